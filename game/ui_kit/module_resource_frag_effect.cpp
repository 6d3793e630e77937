/*
 * Spawns pooled fragments that fly from a start point to a target, spread over frames in batches.
 * AddShowEvent stores requests in a static queue that can fill before an instance exists, and
 * PlayAllShowEvent drains it through Show once there is one. Show starts CoSpawn on the instance,
 * which requests fragments from the pool that Awake loads; each fragment's returnAction hands it
 * back.
 */
#include "game/ui_kit/module_resource_frag_effect.h"

#include <algorithm>

#include "engine/log.h"
#include "game/ui_kit/ui_build.h"

std::deque<ModuleResourceFragEffect::ResourceFragShowEvent>& ModuleResourceFragEffect::showEventQ() {
  // One queue serves the whole class; it is created on first use and doesn't depend on an instance
  // being alive.
  static std::deque<ResourceFragShowEvent> q;
  return q;
}

void ModuleResourceFragEffect::Awake() {
  SceneSingleton::Awake();
  if (!src) {
    if (!engine::Templates::Has(ItemResourceFrag::kTemplatePath))
      engine::Templates::Register(ItemResourceFrag::kTemplatePath, &ItemResourceFrag::Build);
    src = engine::Templates::Get(ItemResourceFrag::kTemplatePath);
  }
  // The pool and fragment callbacks may run after the module is destroyed, so they capture a Ref
  // and check it instead of using a raw pointer.
  engine::Ref<ModuleResourceFragEffect> self(this);
  mEffectPool.SetParent(transform());
  mEffectPool.Load(src, kPoolSize, [self](ItemResourceFrag* frag) {
    ModuleResourceFragEffect* me = self.Get();
    if (!me) return;
    frag->transform()->SetParent(me->transform(), false);
    if (auto* rt = uibuild::RectOf(frag)) rt->SetAnchoredPosition({0, 0});
    frag->transform()->SetLocalPosition({0, 0, 0});
    frag->transform()->SetLocalRotation(engine::Quaternion{});
    frag->returnAction = [self](ItemResourceFrag* f) {
      if (ModuleResourceFragEffect* m = self.Get()) m->mEffectPool.Return(f);
      // Runs even when the module is gone, so a finished fragment is hidden either way.
      f->gameObject()->SetActive(false);
    };
    frag->gameObject()->SetActive(false);
  });
}

void ModuleResourceFragEffect::Update() { mEffectPool.removeObjectUpdate(); }

void ModuleResourceFragEffect::AddShowEvent(engine::Vector3 startPos, engine::Transform* trnTarget,
                                            const engine::Sprite& icon, int32_t count,
                                            std::function<void(ItemResourceFrag*)> impactCallback) {
  showEventQ().push_back(ResourceFragShowEvent{startPos, engine::Ref<engine::Transform>(trnTarget), icon, count,
                                               std::move(impactCallback)});
}

void ModuleResourceFragEffect::PlayAllShowEvent() {
  if (!instance()) {
    if (!showEventQ().empty()) engine::Debug::LogWarning("ModuleResourceFragEffect is null: fly-ins wait");
    return;
  }
  // The count is taken up front, so events added while this loop runs wait for the next call
  // instead of prolonging this one.
  size_t n = showEventQ().size();
  while (n-- > 0 && !showEventQ().empty()) {
    ResourceFragShowEvent e = std::move(showEventQ().front());
    showEventQ().pop_front();
    // The target is looked up only now, so the fly-in aims at its current position. A target
    // destroyed while its event waited drops that event, and its impactCallback never runs.
    engine::Transform* target = e.trnTarget.Get();
    if (!target) {
      engine::Debug::LogWarning("ModuleResourceFragEffect: fly-in target is gone");
      continue;
    }
    Show(e.startPos, target->position(), e.icon, e.count, std::move(e.impactCallback));
  }
}

// World x and y are used unchanged; only z is dropped.
engine::Vector2 ModuleResourceFragEffect::GetScreenPos(engine::Vector3 world) { return {world.x, world.y}; }

void ModuleResourceFragEffect::Show(engine::Vector3 startPos, engine::Vector3 targetPos, const engine::Sprite& icon,
                                    int32_t count, std::function<void(ItemResourceFrag*)> impactCallback) {
  ModuleResourceFragEffect* m = instance();
  if (!m) {
    engine::Debug::LogWarning("ModuleResourceFragEffect is null");
    return;
  }
  const engine::Vector2 start = GetScreenPos(startPos);
  const engine::Vector2 target = GetScreenPos(targetPos);
  // A spawning fly-in that has not finished stops spawning; its flying fragments go on.
  m->StopAllCoroutines();
  // On an inactive instance the request is dropped, not queued.
  if (m->isActiveAndEnabled()) m->StartCoroutine(m->CoSpawn(start, target, icon, count, std::move(impactCallback)));
}

// The parameters are taken by value because the coroutine lives on across frames, after the
// caller's arguments are gone.
engine::Routine ModuleResourceFragEffect::CoSpawn(engine::Vector2 start, engine::Vector2 target, engine::Sprite icon,
                                                  int32_t count, std::function<void(ItemResourceFrag*)> impact) {
  while (count > 0) {
    const int32_t batch = std::min(count, kBatch);
    for (int32_t i = 0; i < batch; ++i) {
      ItemResourceFrag* frag = mEffectPool.Request();
      // When the pool has nothing to give, the rest of this fly-in is given up, so fewer fragments
      // than count may appear.
      if (!frag) co_return;
      // Set before Show, so the callback is in place when the flight begins.
      frag->impactAction = impact;
      frag->gameObject()->SetActive(true);
      frag->Show(icon, start, target);
    }
    // After a short last batch this goes below zero, which ends the loop just as zero does: with a
    // batch size of 4, a count of 6 spawns 4, then 2, and ends at -2.
    count -= kBatch;
    co_await engine::NextFrame{};
  }
}

engine::GameObject* ModuleResourceFragEffect::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Fill("ModuleResourceFragEffect", parent);
  root->AddComponent<ModuleResourceFragEffect>();
  return root;
}
