#pragma once
// One flying reward fragment: bursts out in a random direction, then steers towards its target,
// speeding up to 20 overlay units per frame; within 14 units it arrives (impact, then return).
#include <functional>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/sprite.h"
#include "engine/ui/graphic.h"
#include "game/framework/object_pool.h"

class ItemResourceFrag : public engine::Behaviour, public IPooledObject {
 public:
  static constexpr const char* kTemplatePath = "UI/Common/ItemResourceFrag";
  static constexpr float kTopSpeed = 20.0f;
  static constexpr float kArriveDistance = 14.0f;

  engine::Ref<engine::ui::RectTransform> rtBody;
  engine::Ref<engine::ui::Image> image;
  std::function<void(ItemResourceFrag*)> impactAction;
  std::function<void(ItemResourceFrag*)> returnAction;

  bool isInPool() const override { return isInPool_; }
  void SetIsInPool(bool value) override { isInPool_ = value; }
  bool flying() const { return flight_.IsRunning(); }

  // Starts a flight from `start` to `target` (overlay positions); the first move is made now.
  void Show(const engine::Sprite& icon, engine::Vector2 start, engine::Vector2 target);

  static engine::GameObject* Build(engine::Transform* parent);

 private:
  engine::Routine CoFly(engine::Vector2 target);
  bool isInPool_ = false;
  engine::RoutineHandle flight_;
};
