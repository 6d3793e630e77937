#include "engine/engine.h"

#include <algorithm>
#include <map>
#include <utility>

#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace engine {

namespace detail {
// The live behaviours of one execution order, in the order enabled; nulls are holes, compacted
// after each frame.
struct LiveBucket {
  std::vector<Behaviour*> live;
  bool holes = false;
};
}  // namespace detail

namespace {

struct Hook {
  int32_t id;
  FramePhase phase;
  std::function<void()> fn;
};

struct LoopState {
  std::map<int32_t, detail::LiveBucket> buckets;  // by execution order
  bool liveHoles = false;
  std::vector<std::pair<detail::LiveBucket*, size_t>> phase;  // reused by each phase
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

}  // namespace

void Engine::RunStarts() {
  LoopState& l = L();
  if (l.startQueue.empty()) return;
  auto queue = std::move(l.startQueue);
  l.startQueue.clear();
  std::stable_sort(queue.begin(), queue.end(), [](const Ref<Behaviour>& a, const Ref<Behaviour>& b) {
    return (a ? a->executionOrder() : 0) < (b ? b->executionOrder() : 0);
  });
  // A behaviour disabled before its Start is queued again when it is enabled.
  for (auto& r : queue) {
    Behaviour* b = r.Get();
    if (!b || b->started_ || !b->isActiveAndEnabled() || b->IsDestroyPending()) continue;
    b->started_ = true;
    b->Start();
  }
}

// Sends a message to every started behaviour live when the phase begins, by execution order.
// Behaviours enabled during the phase wait for the next frame.
template <class F>
void Engine::RunPhase(F&& message) {
  LoopState& l = L();
  auto phase = std::move(l.phase);
  phase.clear();
  for (auto& [order, bucket] : l.buckets) phase.emplace_back(&bucket, bucket.live.size());
  for (auto [bucket, n] : phase)
    for (size_t i = 0; i < n; ++i) {
      Behaviour* b = bucket->live[i];
      if (b && b->started_) message(b);
    }
  l.phase = std::move(phase);
}

void Engine::CompactLive() {
  LoopState& l = L();
  if (!l.liveHoles) return;
  for (auto it = l.buckets.begin(); it != l.buckets.end();) {
    detail::LiveBucket& bucket = it->second;
    if (bucket.holes) {
      size_t w = 0;
      for (Behaviour* b : bucket.live) {
        if (!b) continue;
        b->liveSlot_ = static_cast<int32_t>(w);
        bucket.live[w++] = b;
      }
      bucket.live.resize(w);
      bucket.holes = false;
    }
    it = bucket.live.empty() ? l.buckets.erase(it) : std::next(it);
  }
  l.liveHoles = false;
}

void Engine::ProcessDestroyQueue() {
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

void Engine::Step(double realDelta) {
  LoopState& l = L();
  ++l.frames;
  Time::Advance(realDelta);
  SceneManager::ProcessPendingLoads();
  RunStarts();
  RunPhase([](Behaviour* b) { b->Update(); });
  RunHooks(FramePhase::Update);
  detail::RoutineScheduler::Get().RunFramePhase();
  RunPhase([](Behaviour* b) { b->LateUpdate(); });
  RunHooks(FramePhase::LateUpdate);
  detail::RoutineScheduler::Get().RunEndOfFrame();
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
  detail::RoutineScheduler::Get().Clear();
  L().startQueue.clear();
  L().destroyQueue.clear();
}

void Engine::ResetAll() {
  Shutdown();
  LoopState& l = L();
  for (auto& [order, bucket] : l.buckets)
    for (Behaviour* b : bucket.live)
      if (b) {
        b->liveBucket_ = nullptr;
        b->liveSlot_ = -1;
      }
  l.buckets.clear();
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
  size_t n = 0;
  for (auto& [order, bucket] : L().buckets)
    n += static_cast<size_t>(std::count_if(bucket.live.begin(), bucket.live.end(), [](Behaviour* b) { return b; }));
  return n;
}

size_t Engine::liveRoutineCount() { return detail::RoutineScheduler::Get().liveCount(); }

uint64_t Engine::frameIndex() { return L().frames; }

void Engine::RegisterLive(Behaviour* b) {
  detail::LiveBucket& bucket = L().buckets[b->executionOrder_];
  b->liveBucket_ = &bucket;
  b->liveSlot_ = static_cast<int32_t>(bucket.live.size());
  bucket.live.push_back(b);
}

void Engine::UnregisterLive(Behaviour* b) {
  detail::LiveBucket* bucket = b->liveBucket_;
  const auto slot = static_cast<size_t>(b->liveSlot_);
  if (bucket && b->liveSlot_ >= 0 && slot < bucket->live.size() && bucket->live[slot] == b) {
    bucket->live[slot] = nullptr;
    bucket->holes = true;
    L().liveHoles = true;
  }
  b->liveBucket_ = nullptr;
  b->liveSlot_ = -1;
}

void Engine::QueueStart(Behaviour* b) { L().startQueue.push_back(Ref<Behaviour>(b)); }

void Engine::QueueDestroy(Object* o) { L().destroyQueue.push_back(Ref<Object>(o)); }

void Engine::ForEachLive(const std::function<void(Behaviour*)>& fn) {
  // By handle: a message may destroy other behaviours.
  std::vector<Ref<Behaviour>> copy;
  for (auto& [order, bucket] : L().buckets)
    for (Behaviour* b : bucket.live)
      if (b) copy.emplace_back(b);
  for (auto& r : copy)
    if (Behaviour* b = r.Get()) fn(b);
}

}  // namespace engine
