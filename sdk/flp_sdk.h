#pragma once
// Local stand-in for the publisher SDK. The bridge talks to this interface only.
#include <cstdint>
#include <functional>

namespace Flp {

class FlpSdk {
 public:
  static const char* sdkVersion() { return "local-0.1"; }
};

// The SDK's main-thread dispatcher: tasks run on the engine's main thread at a later frame.
class FlpDispatcher {
 public:
  // Runs the task at the next frame.
  static void PostTask(std::function<void()> task);
  // Runs the task at the first frame once the given real seconds have passed.
  static void PostTaskAfter(double realSeconds, std::function<void()> task);
  // Tasks not run yet.
  static size_t pendingCount();
};

// How the local rewarded video ends. A setting: the deployment (or a test) chooses it.
enum class FlpRewardVideoResult : int32_t {
  Rewarded = 0,  // watched to the end: the reward is verified, then the video closes
  Skipped = 1,   // closed before the reward was verified
  VideoError = 2,  // the video failed while showing
  NoFill = 3,    // no video is ever loaded
};

struct FlpRewardVideoSettings {
  FlpRewardVideoResult result = FlpRewardVideoResult::Rewarded;
  // Real seconds the video shows before it closes.
  double showSeconds = 1.0;
};

// The rewarded video of the local SDK's mediation service. One video is loaded at a time; it is
// loaded again as soon as the previous one has closed.
class FlpRewardVideoAd {
 public:
  static FlpRewardVideoSettings& settings();
  static void SetSettings(const FlpRewardVideoSettings& s);

  // A video is loaded and not showing.
  static bool IsLoaded();
  // Shows the loaded video; onClosed runs once on the main thread when it closes with (the
  // reward was verified, the player clicked through). Nothing loaded: onClosed(false, false) at
  // the next frame.
  static void Show(std::function<void(bool isRewarded, bool isJumpLink)> onClosed);
  static bool isShowing();
  // Back to the first-use state (tests).
  static void Reset();
};

}  // namespace Flp
