#pragma once
// The daily-reward NPC standing in the town, hopping on the spot while the daily gift can be
// taken and zigzagging away once it was accepted, and its entry on the town page that slides in
// and out with the gift's availability. Both open the daily-gift popup.
#include <cstdint>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"

class TownDailyRewardCitizen : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> rtBody;
  float duration = 0.3f;
  float jump = 0.12f;
  engine::Ease ease = engine::Ease::OutQuad;
  engine::Vector3 originPos{};
  engine::Vector2 currentPos{};
  bool isAnimAvaliable = true;
  bool initialized = true;
  float x = 1.0f;

  // Brings the NPC back once the gift is available again after an accepted one.
  void SetDailyRewardCitizen();
  // The daily-gift popup's report: accepted sends the NPC away.
  void OnAccept(bool accepted);
  // A tap on the NPC: the daily-gift popup while the gift is available.
  void OnClick();
  bool isRoutineRunning() const { return handle_.IsRunning(); }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  // A local jump of t to end: `jumps` arcs of `height` over `duration`.
  static engine::Tween LocalJump(engine::Transform* t, engine::Vector3 end, float height, int32_t jumps,
                                 float duration, engine::Ease ease);

 private:
  engine::Routine CoIdle();
  engine::Routine CoExit();
  void Restart(bool idle);
  engine::RoutineHandle handle_;
  bool started_ = false;
};

class UIDailyRewardChecker : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::RectTransform> rtBody, rtPivot, rtDailyNpc;

  void SetDailyObject();
  void OnClick_Reward();
};
