#pragma once
// Decorations that animate by themselves: the barracks' soldiers, the stall's birds and the
// construction workers of a building being upgraded.
#include <vector>

#include "engine/anim/animator.h"
#include "engine/object.h"
#include "engine/routine.h"

class TownBuildingDecoBarrack : public engine::Behaviour {
 public:
  static constexpr const char* kAttack1 = "BarrackUnit_Attack1";
  static constexpr const char* kAttack2 = "BarrackUnit_Attack2";
  engine::Ref<engine::Animator> unitAnim;
  void OnEnable() override;

 private:
  engine::Routine CoPlay();
  engine::RoutineHandle handle_;
};

class TownBuildingDecoStall : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> bird1, bird2, bird3;
  // The direction of the next flight.
  bool sequence = true;
  void OnEnable() override;

 private:
  engine::Routine CoPlay();
  engine::RoutineHandle handle_;
};

class TownWorkerGroup : public engine::Behaviour {
 public:
  static constexpr const char* kPattern1 = "Worker_Pattern1";
  static constexpr const char* kPattern2 = "Worker_Pattern2";
  std::vector<engine::Ref<engine::Animator>> unitAnimList;
  std::vector<engine::Ref<engine::Transform>> unitTrnList;
  void OnEnable() override;

 private:
  engine::Routine CoWorker(engine::Ref<engine::Animator> anim);
};
