#pragma once
// The frame loop. The host calls Step(realDelta) once per frame; each frame runs, in order:
// clocks, pending scene loads, Start of new behaviours, Update, frame hooks (tweens and the like),
// routines, LateUpdate, end-of-frame routines and hooks, then the destruction of objects marked
// with Destroy(). Start, Update and LateUpdate reach behaviours by execution order (see Behaviour).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {

enum class FramePhase : int { Update = 0, LateUpdate = 1, EndOfFrame = 2 };

class Engine {
 public:
  static constexpr double kFixedFrame = 1.0 / 60.0;

  static void Step(double realDelta);
  static void StepFrames(int32_t count, double realDelta = kFixedFrame);
  // Steps fixed frames until the predicate holds or the frame budget runs out; true when it held.
  static bool StepUntil(const std::function<bool()>& done, int32_t maxFrames, double realDelta = kFixedFrame);
  static void StepSeconds(double seconds, double realDelta = kFixedFrame);

  // Sends OnApplicationPause to every live behaviour.
  static void SetApplicationPaused(bool paused);
  // Sends OnApplicationQuit to every live behaviour, then destroys every scene.
  static void Shutdown();
  // Sends OnApplicationQuit to every live behaviour and leaves the scenes standing, for a process
  // that ends right after without freeing them.
  static void SendApplicationQuit();
  // Clears every object, clock, scene registration and routine (for tests).
  static void ResetAll();

  // Hooks run every frame in a phase; an id is returned for removal.
  static int32_t AddFrameHook(FramePhase phase, std::function<void()> fn);
  static void RemoveFrameHook(int32_t id);
  static bool HasFrameHook(int32_t id);

  static size_t liveBehaviourCount();
  static size_t liveRoutineCount();
  static uint64_t frameIndex();

 private:
  friend class Object;
  friend class Behaviour;
  static void RegisterLive(Behaviour* b);
  static void UnregisterLive(Behaviour* b);
  static void QueueStart(Behaviour* b);
  static void QueueDestroy(Object* o);
  static void ForEachLive(const std::function<void(Behaviour*)>& fn);
  static void RunStarts();
  template <class F>
  static void RunPhase(FramePhase which, F&& message);
  static void CompactLive();
  static void ProcessDestroyQueue();
};

}  // namespace engine
