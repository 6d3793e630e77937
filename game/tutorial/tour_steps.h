#pragma once
// The waits of a tour. Every wait on the player has a time limit (real time, so a paused battle
// counts too); a wait on a condition that no screen answers ends at once. Either way the wait
// logs why and marks the tour `stopped`, and the tour decides whether it goes on or ends: nothing
// stays blocked.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/routine.h"

class TutorialTargets;

namespace TutorialSettings {
// How long a tour waits for the player before it gives up on the step (a setting).
inline float waitLimitSeconds = 600.0f;
}  // namespace TutorialSettings

class TourSteps {
 public:
  explicit TourSteps(std::string tour) : tour_(std::move(tour)) {}

  // Until the named condition of the screens holds.
  engine::Routine Until(std::string condition);
  // Until the rules' condition holds; `what` names it in the log.
  engine::Routine UntilTrue(std::function<bool()> predicate, std::string what);
  // Seconds of scaled game time / of real time (no limit: they end by themselves).
  static engine::Routine Wait(float seconds);
  static engine::Routine WaitReal(float seconds);

  // A wait ran out or found no screen to answer.
  bool stopped = false;
  std::string why;
  const std::string& tour() const { return tour_; }

 private:
  void Stop(std::string reason);
  std::string tour_;
};
