#pragma once
// The cells of the season path popup: a reward row with a normal and a premium button per level,
// and a mission with its progress, claim and gem quick complete.
#include <cstdint>
#include <functional>

#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/data/enums.h"

class RewardDataRow;
class SeasonEventPathDataRow;
class UserSeasonEventMissionData;

class UIItemPathRewardBtn : public engine::Behaviour {
 public:
  enum class State : int32_t { Lock = 0, Rewardable = 1, Rewarded = 2 };
  engine::Ref<engine::ui::Text> txtValue;
  engine::Ref<engine::ui::RectTransform> rtReward;  // the picture's part that pulses
  engine::GameObject* goLock = nullptr;
  engine::GameObject* goCheck = nullptr;
  engine::GameObject* goLight = nullptr;
  bool isPremiumReward = false;
  State state = State::Lock;
  bool pulsing = false;

  void SetRewardInfo(int32_t rewardId, int32_t value);
  void SetState(State s);
};

class CellPathReward : public engine::Behaviour {
 public:
  static inline std::function<void()> onUpdatePath;
  static inline std::function<void(engine::Vector3, const RewardDataRow*)> onClickReward;

  engine::Ref<UIItemPathRewardBtn> rewardPremium;
  engine::Ref<UIItemPathRewardBtn> rewardNormal;
  engine::Ref<engine::ui::Text> txtLevel;
  const SeasonEventPathDataRow* cachedData = nullptr;

  int32_t level() const;
  void DisplayItem(const SeasonEventPathDataRow* data);
  void UpdateInfo();
  bool CheckUnlock() const;
  bool CheckRewardable(SeasonEventUserType type) const;
  // The claim of one track; false when refused (toast 1486 or 1487) or when it did not go ahead.
  bool GetReward(SeasonEventUserType type);
  void OnClick_GetRewardNormal() { GetReward(SeasonEventUserType::Normal); }
  void OnClick_GetRewardPremium() { GetReward(SeasonEventUserType::Premium); }
};

class CellPathMission : public engine::Behaviour {
 public:
  static inline std::function<void(engine::Vector3)> onMissionComplete;

  engine::Ref<engine::ui::Text> txtTitle;
  engine::Ref<engine::ui::Text> txtRate;
  engine::Ref<engine::ui::Text> txtRewardValue;
  engine::GameObject* goLock = nullptr;
  engine::GameObject* goReward = nullptr;
  engine::GameObject* goItems = nullptr;
  engine::GameObject* goClear = nullptr;
  UserSeasonEventMissionData* cachedData = nullptr;

  void DisplayItem(UserSeasonEventMissionData* data);
  void UpdateInfo();
  void SetProgress(int32_t current, int32_t goal);
  // Takes the mission's reward; false (and no token flies) when it was already taken.
  bool Complete();
  void OnClick_Clear();
  // Opens the gem quick complete; refused, spending nothing, on a locked or rewarded mission.
  bool OnClick_QuickComp();
};
