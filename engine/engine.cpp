#include "engine/engine.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace engine {
void RunStartsFor(Behaviour* b);

namespace {

struct Hook {
  int32_t id;
  FramePhase phase;
  std::function<void()> fn;
};

struct LoopState {
  std::vector<Behaviour*> live;  // nulls are holes, compacted after each frame
  bool liveHoles = false;
  size_t liveCount = 0;
  std::vector<Ref<Behaviour>> startQueue;
  std::vector<Ref<Object>> destroyQueue;
  std::vector<Hook> hooks;
  int32_t nextHookId = 1;
  uint64_t frames = 0;
};

LoopState& L() {
  static LoopState* state = new LoopState();
  return *state;
}

void RunHooks(FramePhase phase) {
  LoopState& l = L();
  if (l.hooks.empty()) return;
  auto copy = l.hooks;
  for (auto& h : copy)
    if (h.phase == phase) {
      bool stillThere = std::any_of(l.hooks.begin(), l.hooks.end(), [&](const Hook& x) { return x.id == h.id; });
      if (stillThere) h.fn();
    }
}

void RunStarts() {
  LoopState& l = L();
  if (l.startQueue.empty()) return;
  auto queue = std::move(l.startQueue);
  l.startQueue.clear();
  // A behaviour disabled before its Start is queued again when it is enabled.
  for (auto& r : queue) {
    Behaviour* b = r.Get();
    if (!b || b->started() || !b->isActiveAndEnabled() || b->IsDestroyPending()) continue;
    RunStartsFor(b);
  }
}

void CompactLive() {
  LoopState& l = L();
  if (!l.liveHoles) return;
  size_t w = 0;
  for (size_t i = 0; i < l.live.size(); ++i) {
    Behaviour* b = l.live[i];
    if (!b) continue;
    b->updateSlot = static_cast<int32_t>(w);
    l.live[w++] = b;
  }
  l.live.resize(w);
  l.liveHoles = false;
}

void ProcessDestroyQueue() {
  LoopState& l = L();
  while (!l.destroyQueue.empty()) {
    auto queue = std::move(l.destroyQueue);
    l.destroyQueue.clear();
    for (auto& r : queue) {
      Object* o = r.Get();
      if (!o) continue;
      if (auto* go = dynamic_cast<GameObject*>(o)) {
        go->DestroyNow();
      } else if (auto* c = dynamic_cast<Component*>(o)) {
        if (c->gameObject()) c->gameObject()->RemoveComponentNow(c);
      }
    }
  }
}

}  // namespace

void RunStartsFor(Behaviour* b) {
  b->started_ = true;
  b->Start();
}

void Engine::Step(double realDelta) {
  LoopState& l = L();
  ++l.frames;
  Time::Advance(realDelta);
  SceneManager::ProcessPendingLoads();
  RunStarts();

  const size_t n = l.live.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = l.live[i];
    if (b && b->started_) b->Update();
  }
  RunHooks(FramePhase::Update);
  RoutineScheduler::Get().RunFramePhase();

  const size_t n2 = l.live.size();
  for (size_t i = 0; i < n2; ++i) {
    Behaviour* b = l.live[i];
    if (b && b->started_) b->LateUpdate();
  }
  RunHooks(FramePhase::LateUpdate);
  RoutineScheduler::Get().RunEndOfFrame();
  RunHooks(FramePhase::EndOfFrame);
  ProcessDestroyQueue();
  CompactLive();
}

void Engine::StepFrames(int32_t count, double realDelta) {
  for (int32_t i = 0; i < count; ++i) Step(realDelta);
}

bool Engine::StepUntil(const std::function<bool()>& done, int32_t maxFrames, double realDelta) {
  for (int32_t i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Step(realDelta);
  }
  return done();
}

void Engine::StepSeconds(double seconds, double realDelta) {
  if (realDelta <= 0) return;
  const double target = Time::unscaledTimeAsDouble() + seconds;
  while (Time::unscaledTimeAsDouble() + 1e-9 < target) Step(realDelta);
}

void Engine::SetApplicationPaused(bool paused) {
  ForEachLive([paused](Behaviour* b) { b->OnApplicationPause(paused); });
}

void Engine::Shutdown() {
  ForEachLive([](Behaviour* b) { b->OnApplicationQuit(); });
  SceneManager::Reset();
  RoutineScheduler::Get().Clear();
  L().startQueue.clear();
  L().destroyQueue.clear();
}

void Engine::ResetAll() {
  Shutdown();
  LoopState& l = L();
  l.live.clear();
  l.liveHoles = false;
  l.hooks.clear();
  l.frames = 0;
  Time::Reset();
  Random::ClearScript();
}

int32_t Engine::AddFrameHook(FramePhase phase, std::function<void()> fn) {
  LoopState& l = L();
  int32_t id = l.nextHookId++;
  l.hooks.push_back(Hook{id, phase, std::move(fn)});
  return id;
}

void Engine::RemoveFrameHook(int32_t id) {
  auto& h = L().hooks;
  h.erase(std::remove_if(h.begin(), h.end(), [id](const Hook& x) { return x.id == id; }), h.end());
}

bool Engine::HasFrameHook(int32_t id) {
  const auto& h = L().hooks;
  return std::any_of(h.begin(), h.end(), [id](const Hook& x) { return x.id == id; });
}

size_t Engine::liveBehaviourCount() {
  LoopState& l = L();
  return static_cast<size_t>(std::count_if(l.live.begin(), l.live.end(), [](Behaviour* b) { return b != nullptr; }));
}

uint64_t Engine::frameIndex() { return L().frames; }

void Engine::RegisterLive(Behaviour* b) {
  LoopState& l = L();
  b->updateSlot = static_cast<int32_t>(l.live.size());
  l.live.push_back(b);
}

void Engine::UnregisterLive(Behaviour* b) {
  LoopState& l = L();
  if (b->updateSlot >= 0 && static_cast<size_t>(b->updateSlot) < l.live.size() &&
      l.live[static_cast<size_t>(b->updateSlot)] == b) {
    l.live[static_cast<size_t>(b->updateSlot)] = nullptr;
    l.liveHoles = true;
  }
  b->updateSlot = -1;
}

void Engine::QueueStart(Behaviour* b) { L().startQueue.push_back(Ref<Behaviour>(b)); }

void Engine::QueueDestroy(Object* o) { L().destroyQueue.push_back(Ref<Object>(o)); }

void Engine::ForEachLive(const std::function<void(Behaviour*)>& fn) {
  auto copy = L().live;
  for (Behaviour* b : copy)
    if (b) fn(b);
}

}  // namespace engine
