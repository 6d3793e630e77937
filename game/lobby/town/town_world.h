#pragma once
// The town world: one building object per building id, standing in rows, with its level flag,
// upgrade marks and press feedback; citizens who wander and stop short of obstacles found by a 2D
// ray cast; and the manager that lays the town out, activates as many citizens as the town level
// allows and hands a reward bubble to one of them now and then. Built by code under the lobby's
// town root.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/sprite_renderer.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics2d.h"
#include "engine/routine.h"
#include "game/data/enums.h"
#include "game/framework/assets.h"
#include "game/framework/scene_singleton.h"
#include "game/lobby/town/town_rules.h"

class UserBuildingData;
class HudCitizen;
class TownDailyRewardCitizen;

// A building's tier models (tier 1 first) and the copy of one into UI images for popups.
class TownBuildingLevel : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> goTierArr;
  engine::Ref<engine::GameObject> currentBuilding;
  // The tier models of the building pressed last; none when that building has none.
  static inline engine::Ref<TownBuildingLevel> currentBuildingLevel;

  // Activates the tier of the building's current level row; a tier without a model logs and
  // changes nothing.
  void SetBuilding(const UserBuildingData* data);
  void EnableBuilding(bool active);
  // A new object holding one UI image per active sprite under the tier's model; null (logged) for
  // a tier without a model. The caller places and destroys it.
  engine::GameObject* GetUICurrentBuilding(int32_t tier);
  // The model of a tier (1-based), or null.
  engine::GameObject* Tier(int32_t tier) const;
};

class TownBuilding : public engine::Behaviour {
 public:
  BuildingType type = BuildingType::None;
  int32_t row = -1;
  engine::Ref<TownBuildingLevel> buildingLevel;
  engine::Ref<engine::SpriteRenderer> sprBuilding, sprTile, sprFlag, sprIcon, sprNum1, sprNum10;
  engine::Ref<engine::Transform> trnBody, trnPivot, trnSprite, trnArrow;
  engine::Ref<engine::GameObject> goLevelGroup, goUpgrade, goDeco, goWorkers, goLight, goIcon, goTileLight, goArrow;
  // The look last applied (what a test or the terminal reads back).
  TownRules::BuildingLook look;

  int32_t id() const { return static_cast<int32_t>(type); }
  virtual void UpdateState(UserBuildingData* data, BuildingState state);
  virtual void SetLevelSprite(int32_t level, bool isMax);
  void SetUpgradableArrow(bool active);
  void OnPress();
  void OnRelease();
  void OnSelect(bool on);
  void Impact();
  std::string GetBuildingSFX() const { return TownRules::BuildingSfx(type); }

  // Next level payable, its condition met and no upgrade shown.
  static bool IsUpgradable(const UserBuildingData* data, BuildingState state);

 protected:
  void ApplyLook(const TownRules::BuildingLook& k, UserBuildingData* data, BuildingState state);
  void StartPivotMotion(TownRules::PivotMotion motion, float amount);
};

class TownBuildingCastle : public TownBuilding {
 public:
  void UpdateState(UserBuildingData* data, BuildingState state) override;
};

class TownCitizen : public engine::Behaviour {
 public:
  static constexpr float MOVE_SPEED = 0.75f;
  static constexpr int32_t kObstacleLayer = 8;
  engine::Ref<engine::SpriteRenderer> sprUnit;
  engine::Ref<engine::Transform> trnBody, trnPivot, trnSprite, trnParent;
  float scale = 0.5f;
  bool mInit = false;

  void Init(bool active);
  void PlayCitizen();
  void Move(engine::Vector2 target);
  void Look(float dir);
  engine::Vector2 GetDestination(engine::Vector2 dir);
  // The 2D physics ray cast on the obstacle layer; tests replace it.
  virtual engine::RaycastHit2D Ray(engine::Vector2 start, engine::Vector2 dir, float distance);
  bool isMoving() const { return moveHandle_.IsRunning(); }

 private:
  engine::Routine CoPlayCitizen();
  engine::Routine CoMove(engine::Vector2 target);
  void StopHop();
  engine::RoutineHandle playHandle_;
  engine::RoutineHandle moveHandle_;
};

class TownManager : public SceneSingleton<TownManager> {
 public:
  std::vector<engine::Ref<TownBuilding>> buildingList;
  std::map<int32_t, engine::Ref<TownBuilding>> buildingDic;
  std::vector<engine::Ref<TownCitizen>> citizenList;
  int32_t citizenCount = 0;
  engine::Ref<HudCitizen> hudCitizen;
  engine::Ref<engine::Transform> trnRoadVertical, trnRoadHorizontal, trnBottom;
  engine::Ref<engine::SpriteRenderer> sprRoadVertical;
  // The daily-reward NPC standing in the town (the town page binds it).
  engine::Ref<TownDailyRewardCitizen> dailyRewardCitizen;
  bool mInit = false;

  void Init();
  // The building of an id; a missing id logs and gives null.
  TownBuilding* GetBuilding(int32_t id) const;
  TownBuilding* GetBuilding(BuildingType type) const { return GetBuilding(static_cast<int32_t>(type)); }
  // Shows the reward bubble on the citizen; false when there is nothing to offer.
  bool MakeCitizenReward(TownCitizen* citizen);
  bool isCitizenRewardWaiting() const { return rewardHandle_.IsRunning(); }

  // The town built under the root: buildings, roads, obstacles and citizens.
  static TownManager* Build(engine::Transform* root);

 private:
  engine::Routine CoCitizenReward();
  engine::RoutineHandle rewardHandle_;
};
