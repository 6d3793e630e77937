#include "sdk/flp_sdk.h"

#include <deque>
#include <utility>

#include "engine/engine.h"
#include "engine/time.h"

namespace Flp {
namespace {

struct Pending {
  double dueReal = 0;
  std::function<void()> task;
};

struct DispatchState {
  std::deque<Pending> tasks;
  int32_t hookId = 0;
};

DispatchState& D() {
  static DispatchState d;
  return d;
}

void RunDue() {
  DispatchState& d = D();
  const double now = engine::Time::unscaledTimeAsDouble();
  // Tasks posted while these run wait for a later frame.
  std::deque<Pending> due;
  for (auto it = d.tasks.begin(); it != d.tasks.end();) {
    if (it->dueReal <= now + 1e-9) {
      due.push_back(std::move(*it));
      it = d.tasks.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& p : due)
    if (p.task) p.task();
}

void Enqueue(double delay, std::function<void()> task) {
  DispatchState& d = D();
  if (d.hookId == 0 || !engine::Engine::HasFrameHook(d.hookId)) {
    // A reset engine dropped the hook, and with it whatever belonged to the old run.
    d.tasks.clear();
    d.hookId = engine::Engine::AddFrameHook(engine::FramePhase::Update, RunDue);
  }
  d.tasks.push_back(Pending{engine::Time::unscaledTimeAsDouble() + (delay > 0 ? delay : 0), std::move(task)});
}

struct VideoState {
  FlpRewardVideoSettings settings;
  bool showing = false;
};

VideoState& V() {
  static VideoState v;
  return v;
}

}  // namespace

void FlpDispatcher::PostTask(std::function<void()> task) { Enqueue(0, std::move(task)); }
void FlpDispatcher::PostTaskAfter(double realSeconds, std::function<void()> task) {
  Enqueue(realSeconds, std::move(task));
}
size_t FlpDispatcher::pendingCount() { return D().tasks.size(); }

FlpRewardVideoSettings& FlpRewardVideoAd::settings() { return V().settings; }
void FlpRewardVideoAd::SetSettings(const FlpRewardVideoSettings& s) { V().settings = s; }

namespace {
// A show whose close task a reset engine dropped is over.
void DropStaleShow() {
  if (V().showing && (D().hookId == 0 || !engine::Engine::HasFrameHook(D().hookId))) V().showing = false;
}
}  // namespace

bool FlpRewardVideoAd::IsLoaded() {
  DropStaleShow();
  return !V().showing && V().settings.result != FlpRewardVideoResult::NoFill;
}

bool FlpRewardVideoAd::isShowing() {
  DropStaleShow();
  return V().showing;
}

void FlpRewardVideoAd::Show(std::function<void(bool, bool)> onClosed) {
  if (!IsLoaded()) {
    FlpDispatcher::PostTask([onClosed] {
      if (onClosed) onClosed(false, false);
    });
    return;
  }
  V().showing = true;
  const bool rewarded = V().settings.result == FlpRewardVideoResult::Rewarded;
  FlpDispatcher::PostTaskAfter(V().settings.showSeconds, [onClosed, rewarded] {
    V().showing = false;
    if (onClosed) onClosed(rewarded, false);
  });
}

void FlpRewardVideoAd::Reset() {
  V() = VideoState{};
  D().tasks.clear();
}

}  // namespace Flp
