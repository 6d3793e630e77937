#pragma once
// Reward fly-ins: fragments that fly from a point to a counter, up to five spawned per frame.
// Events are queued app-wide (the queue outlives scenes) and played by the lobby's post-popup
// hook, each reading its target's position when it plays.
#include <deque>
#include <functional>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/sprite.h"
#include "engine/template.h"
#include "game/framework/object_pool.h"
#include "game/framework/scene_singleton.h"
#include "game/ui_kit/item_resource_frag.h"

class ModuleResourceFragEffect : public SceneSingleton<ModuleResourceFragEffect> {
 public:
  static constexpr int32_t kPoolSize = 20;
  static constexpr int32_t kBatch = 5;

  struct ResourceFragShowEvent {
    engine::Vector3 startPos{};
    engine::Ref<engine::Transform> trnTarget;
    engine::Sprite icon;
    int32_t count = 0;
    std::function<void(ItemResourceFrag*)> impactCallback;
  };

  static std::deque<ResourceFragShowEvent>& showEventQ();

  SceneObjectPool<ItemResourceFrag> mEffectPool;
  // The fragment template; the default one when left empty.
  engine::Template src;

  static void AddShowEvent(engine::Vector3 startPos, engine::Transform* trnTarget, const engine::Sprite& icon,
                           int32_t count, std::function<void(ItemResourceFrag*)> impactCallback);
  // Plays every event queued at the call, in order, on the current module (none: they wait).
  static void PlayAllShowEvent();
  static void Show(engine::Vector3 startPos, engine::Vector3 targetPos, const engine::Sprite& icon, int32_t count,
                   std::function<void(ItemResourceFrag*)> impactCallback);
  // Overlay position of a world point. The lobby's widgets live in the overlay's own space (the
  // canvas centre is the origin), so a world point maps to its x and y.
  static engine::Vector2 GetScreenPos(engine::Vector3 world);

  void Awake() override;
  void Update() override;

  static engine::GameObject* Build(engine::Transform* parent);

 private:
  engine::Routine CoSpawn(engine::Vector2 start, engine::Vector2 target, engine::Sprite icon, int32_t count,
                          std::function<void(ItemResourceFrag*)> impact);
};
