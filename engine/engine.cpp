#include "engine/engine.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace engine {

namespace detail {
// One live behaviour and the per-frame messages it does without: a behaviour whose Update or
// LateUpdate is the base's empty one is not visited for that message again.
struct LiveEntry {
  Behaviour* b = nullptr;
  bool skipUpdate = false;
  bool skipLateUpdate = false;
  bool idleUpdate = false;  // the behaviour said its Update has nothing to do for now
  bool idleLateUpdate = false;  // the same for LateUpdate
};
// The live behaviours of one execution order, in the order enabled; nulls are holes, compacted
// after a frame once they are a good share of the list. updates and lateUpdates are the slots
// visited for each message, in slot order: updates leaves out the idle ones (see SetUpdateIdle),
// which join and leave it as they change, so a frame walks only behaviours with work. Both are
// rebuilt when stale (after a compaction renumbered the slots, or once a behaviour was found to
// keep the base's empty message).
struct LiveBucket {
  std::vector<LiveEntry> live;
  std::vector<uint32_t> updates;
  std::vector<uint32_t> lateUpdates;
  size_t holeCount = 0;
  bool holes = false;
  bool stale = true;
  // The lists no longer match the slots (a compaction renumbered them): only a rebuild mends them.
  bool renumbered = true;
  uint64_t updatesVersion = 0;  // bumped when a slot joins or leaves updates
  uint64_t lateVersion = 0;     // the same for lateUpdates

  void Refresh() {
    if (!stale) return;
    updates.clear();
    lateUpdates.clear();
    for (size_t i = 0; i < live.size(); ++i) {
      const LiveEntry& e = live[i];
      if (!e.b) continue;
      if (!e.skipUpdate && !e.idleUpdate) updates.push_back(static_cast<uint32_t>(i));
      if (!e.skipLateUpdate && !e.idleLateUpdate) lateUpdates.push_back(static_cast<uint32_t>(i));
    }
    stale = false;
    renumbered = false;
    ++updatesVersion;
    ++lateVersion;
  }

  // A slot that became a hole leaves both lists: a walk does not visit it frame after frame until
  // the next compaction.
  void Drop(uint32_t slot) {
    if (renumbered) return;
    auto at = std::lower_bound(updates.begin(), updates.end(), slot);
    if (at != updates.end() && *at == slot) {
      updates.erase(at);
      ++updatesVersion;
    }
    auto late = std::lower_bound(lateUpdates.begin(), lateUpdates.end(), slot);
    if (late != lateUpdates.end() && *late == slot) {
      lateUpdates.erase(late);
      ++lateVersion;
    }
  }

  // An idle behaviour's slot leaves the message's list; a busy one's joins it at its place.
  void SetIdle(uint32_t slot, bool idle, bool late) {
    if (renumbered) return;
    std::vector<uint32_t>& visits = late ? lateUpdates : updates;
    auto at = std::lower_bound(visits.begin(), visits.end(), slot);
    const bool listed = at != visits.end() && *at == slot;
    if (idle == !listed) return;
    if (idle) visits.erase(at);
    else visits.insert(at, slot);
    ++(late ? lateVersion : updatesVersion);
  }
};
}  // namespace detail

namespace {

struct Hook {
  int32_t id;
  FramePhase phase;
  std::function<void()> fn;
  bool removed = false;  // removed while hooks ran; erased once no run is under way
};

struct LoopState {
  std::map<int32_t, detail::LiveBucket> buckets;  // by execution order
  bool liveHoles = false;
  std::vector<std::pair<detail::LiveBucket*, size_t>> phase;  // reused by each phase
  std::vector<Ref<Behaviour>> startQueue;
  std::vector<Ref<Object>> destroyQueue;
  // Each hook on the heap: a hook added or removed by a running hook moves no running function.
  // By phase, so a phase's run reads only its own.
  std::vector<std::unique_ptr<Hook>> hooks[3];
  int32_t hookRuns = 0;  // RunHooks calls under way (a hook may step the engine)
  bool hookHoles = false;
  int32_t nextHookId = 1;
  uint64_t frames = 0;
};

LoopState& L() {
  static LoopState* state = new LoopState();
  return *state;
}

void EraseRemovedHooks() {
  LoopState& l = L();
  if (!l.hookHoles || l.hookRuns > 0) return;
  for (auto& list : l.hooks) std::erase_if(list, [](const std::unique_ptr<Hook>& h) { return h->removed; });
  l.hookHoles = false;
}

// Runs the phase's hooks present when the run begins, in the order added; a hook removed meanwhile
// does not run, one added meanwhile waits for the next run. Nothing is copied or allocated.
void RunHooks(LoopState& l, FramePhase phase) {
  auto& hooks = l.hooks[static_cast<int>(phase)];
  const size_t n = hooks.size();
  if (n == 0) return;
  ++l.hookRuns;
  for (size_t i = 0; i < n && i < hooks.size(); ++i) {
    Hook* h = hooks[i].get();
    if (!h->removed) h->fn();
  }
  --l.hookRuns;
  if (l.hookHoles) EraseRemovedHooks();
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
// Behaviours enabled during the phase wait for the next frame. A behaviour found to keep the base's
// empty message is skipped from then on, without reading the behaviour itself. The walk goes by
// slot: a behaviour made busy during the walk is visited if its slot is still ahead.
template <class F>
void Engine::RunPhase(FramePhase which, F&& message) {
  LoopState& l = L();
  const bool late = which == FramePhase::LateUpdate;
  auto phase = std::move(l.phase);
  phase.clear();
  for (auto& [order, bucket] : l.buckets) {
    bucket.Refresh();
    phase.emplace_back(&bucket, bucket.live.size());
  }
  for (auto [bucket, slots] : phase) {
    size_t k = 0;
    uint64_t version = late ? bucket->lateVersion : bucket->updatesVersion;
    uint32_t last = 0;
    bool visited = false;
    for (;;) {
      const std::vector<uint32_t>& visits = late ? bucket->lateUpdates : bucket->updates;
      if (const uint64_t now = late ? bucket->lateVersion : bucket->updatesVersion; version != now) {
        // The list changed under the walk: go on after the last slot visited.
        version = now;
        k = visited ? static_cast<size_t>(std::upper_bound(visits.begin(), visits.end(), last) - visits.begin()) : 0;
      }
      if (k >= visits.size()) break;
      const size_t i = visits[k++];
      // Slots at or past the phase's start count were enabled during it.
      if (i >= slots) break;
      last = static_cast<uint32_t>(i);
      visited = true;
      if (i >= bucket->live.size()) continue;
      const detail::LiveEntry& e = bucket->live[i];
      Behaviour* b = e.b;
      if (!b || (late ? (e.skipLateUpdate || e.idleLateUpdate) : (e.skipUpdate || e.idleUpdate)) || !b->started_)
        continue;
      b->baseMessage_ = false;
      message(b);
      // The entry is read again: the message may have enabled others (the list grew) or disabled
      // or destroyed this one (its slot is a hole).
      if (i >= bucket->live.size()) continue;
      detail::LiveEntry& after = bucket->live[i];
      if (after.b == b && b->baseMessage_) {
        (late ? after.skipLateUpdate : after.skipUpdate) = true;
        bucket->stale = true;
      }
    }
  }
  l.phase = std::move(phase);
}

void Engine::CompactLive() {
  LoopState& l = L();
  // Looked at again only once a new hole is made: without one, a bucket left as it is stays so
  // (its holes' share only falls as the bucket grows).
  if (!l.liveHoles) return;
  l.liveHoles = false;
  for (auto it = l.buckets.begin(); it != l.buckets.end();) {
    detail::LiveBucket& bucket = it->second;
    // A few holes cost the walk less than moving every entry each frame.
    if (bucket.holes && bucket.holeCount * 4 < bucket.live.size() && bucket.holeCount < 256) {
      ++it;
      continue;
    }
    if (bucket.holes) {
      size_t w = 0;
      for (const detail::LiveEntry& e : bucket.live) {
        if (!e.b) continue;
        e.b->liveSlot_ = static_cast<int32_t>(w);
        bucket.live[w++] = e;
      }
      bucket.live.resize(w);
      bucket.holes = false;
      bucket.holeCount = 0;
      bucket.stale = true;
      bucket.renumbered = true;
    }
    it = bucket.live.empty() ? l.buckets.erase(it) : std::next(it);
  }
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
  RunPhase(FramePhase::Update, [](Behaviour* b) { b->Update(); });
  RunHooks(l, FramePhase::Update);
  detail::RoutineScheduler::Get().RunFramePhase();
  RunPhase(FramePhase::LateUpdate, [](Behaviour* b) { b->LateUpdate(); });
  RunHooks(l, FramePhase::LateUpdate);
  detail::RoutineScheduler::Get().RunEndOfFrame();
  RunHooks(l, FramePhase::EndOfFrame);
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

void Engine::SendApplicationQuit() {
  ForEachLive([](Behaviour* b) { b->OnApplicationQuit(); });
}

void Engine::Shutdown() {
  SendApplicationQuit();
  SceneManager::Reset();
  detail::RoutineScheduler::Get().Clear();
  L().startQueue.clear();
  L().destroyQueue.clear();
}

void Engine::ResetAll() {
  Shutdown();
  LoopState& l = L();
  for (auto& [order, bucket] : l.buckets)
    for (const detail::LiveEntry& e : bucket.live)
      if (e.b) {
        e.b->liveBucket_ = nullptr;
        e.b->liveSlot_ = -1;
      }
  l.buckets.clear();
  l.liveHoles = false;
  if (l.hookRuns > 0) {
    for (auto& list : l.hooks)
      for (auto& h : list) h->removed = true;
    l.hookHoles = true;
  } else {
    for (auto& list : l.hooks) list.clear();
  }
  l.frames = 0;
  Time::Reset();
  Random::ClearScript();
}

int32_t Engine::AddFrameHook(FramePhase phase, std::function<void()> fn) {
  LoopState& l = L();
  int32_t id = l.nextHookId++;
  l.hooks[static_cast<int>(phase)].push_back(std::make_unique<Hook>(Hook{id, phase, std::move(fn)}));
  return id;
}

void Engine::RemoveFrameHook(int32_t id) {
  LoopState& l = L();
  for (auto& list : l.hooks)
    for (auto& h : list)
      if (h->id == id && !h->removed) {
        h->removed = true;
        l.hookHoles = true;
      }
  EraseRemovedHooks();
}

bool Engine::HasFrameHook(int32_t id) {
  for (const auto& list : L().hooks)
    if (std::any_of(list.begin(), list.end(),
                    [id](const std::unique_ptr<Hook>& x) { return x->id == id && !x->removed; }))
      return true;
  return false;
}

size_t Engine::liveBehaviourCount() {
  size_t n = 0;
  for (auto& [order, bucket] : L().buckets)
    n += static_cast<size_t>(
        std::count_if(bucket.live.begin(), bucket.live.end(), [](const detail::LiveEntry& e) { return e.b; }));
  return n;
}

size_t Engine::liveRoutineCount() { return detail::RoutineScheduler::Get().liveCount(); }

uint64_t Engine::frameIndex() { return L().frames; }

void Engine::RegisterLive(Behaviour* b) {
  detail::LiveBucket& bucket = L().buckets[b->executionOrder_];
  b->liveBucket_ = &bucket;
  const auto slot = static_cast<uint32_t>(bucket.live.size());
  b->liveSlot_ = static_cast<int32_t>(slot);
  bucket.live.push_back(
      detail::LiveEntry{b, b->keepsBaseUpdate_, b->keepsBaseLateUpdate_, b->updateIdle_, b->lateUpdateIdle_});
  if (!bucket.renumbered) {
    if (!b->keepsBaseUpdate_ && !b->updateIdle_) {
      bucket.updates.push_back(slot);
      ++bucket.updatesVersion;
    }
    if (!b->keepsBaseLateUpdate_ && !b->lateUpdateIdle_) {
      bucket.lateUpdates.push_back(slot);
      ++bucket.lateVersion;
    }
  }
}

void Engine::UnregisterLive(Behaviour* b) {
  detail::LiveBucket* bucket = b->liveBucket_;
  const auto slot = static_cast<size_t>(b->liveSlot_);
  if (bucket && b->liveSlot_ >= 0 && slot < bucket->live.size() && bucket->live[slot].b == b) {
    const detail::LiveEntry& e = bucket->live[slot];
    // What was learnt stays with the behaviour when it is enabled again.
    b->keepsBaseUpdate_ = e.skipUpdate;
    b->keepsBaseLateUpdate_ = e.skipLateUpdate;
    bucket->live[slot] = detail::LiveEntry{};
    bucket->Drop(static_cast<uint32_t>(slot));
    bucket->holes = true;
    ++bucket->holeCount;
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
    for (const detail::LiveEntry& e : bucket.live)
      if (e.b) copy.emplace_back(e.b);
  for (auto& r : copy)
    if (Behaviour* b = r.Get()) fn(b);
}

namespace {
// Marks the live behaviour's message idle or busy; its slot leaves or joins that message's list.
void MarkIdle(const Behaviour* b, detail::LiveBucket* bucket, int32_t liveSlot, bool late, bool idle) {
  const auto slot = static_cast<size_t>(liveSlot);
  if (!bucket || liveSlot < 0 || slot >= bucket->live.size() || bucket->live[slot].b != b) return;
  detail::LiveEntry& e = bucket->live[slot];
  bool& flag = late ? e.idleLateUpdate : e.idleUpdate;
  if (flag == idle) return;
  flag = idle;
  if (!(late ? e.skipLateUpdate : e.skipUpdate)) bucket->SetIdle(static_cast<uint32_t>(slot), idle, late);
}
}  // namespace

void Behaviour::SetUpdateIdle(bool idle) {
  // The live entry's flag always matches this one (see RegisterLive and MarkIdle).
  if (idle == updateIdle_) return;
  updateIdle_ = idle;
  MarkIdle(this, liveBucket_, liveSlot_, false, idle);
}

void Behaviour::SetLateUpdateIdle(bool idle) {
  if (idle == lateUpdateIdle_) return;
  lateUpdateIdle_ = idle;
  MarkIdle(this, liveBucket_, liveSlot_, true, idle);
}

}  // namespace engine
