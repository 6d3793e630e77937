#pragma once
// The lobby scene's controller. It sends a lobby opened without a profile back to Init, plays the
// town intro on the first lobby visit of an app run (the plain start on later ones), and in
// StopIntro brings the lobby to life: bars shown, the fly-ins of what the last battle granted,
// the offer to resume a saved battle, then the lobby's post-popup hook. It owns the three battle
// launchers; a launcher pressed again while its scene change runs does and spends nothing.
#include <map>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "game/data/enums.h"
#include "game/framework/scene_singleton.h"

class UserStageData;
class UserEventStageData;
struct CachedRewardData;

class HomeManager : public SceneSingleton<HomeManager> {
 public:
  // True until the first lobby start of the app run has played the intro.
  static inline bool isFirst = true;
  static constexpr float kTownRestY = -640.0f;

  engine::Ref<engine::Transform> trnTown;
  std::map<SeasonEventKey, engine::Color> cameraColorDic{{SeasonEventKey::None, engine::Color::FromBytes(13, 187, 177, 255)}};

  void Awake() override;
  void Start() override;

  void StopIntro();
  // A deck with at least one block; otherwise toast 1180 and false.
  bool CheckStartable();
  virtual void GameStart(UserStageData* stageData);
  virtual void GameStartEndless();
  virtual void GameStartEventStage(UserEventStageData* stageData);

  // A launcher's scene change is under way: further launches do nothing.
  bool isLaunching() const { return launching_; }
  // Whether this lobby started (a lobby without a profile does not).
  bool started() const { return started_; }

 private:
  engine::Routine CoStart();
  void QueueFlyIn(const CachedRewardData& grant);
  bool BeginLaunch();
  void ChangeToBattle();
  bool noProfile_ = false;
  bool launching_ = false;
  bool started_ = false;
};
