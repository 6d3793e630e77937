#pragma once
// The waits of a tour. A wait on the player's own action (a tap, a purchase, soldiers bought) has
// no time limit: the step waits for the player. A wait on something outside the player's hands
// (the server clock running a build or a trip) gives up past a time limit (real time, so a paused
// battle counts too). A wait on a condition that no screen answers ends at once. A wait that ends
// without its condition logs why and marks the tour `stopped`, and the tour decides whether it
// goes on or ends.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/routine.h"

class TutorialTargets;

namespace TutorialSettings {
// How long a tour waits on something outside the player's hands before it gives up on the step
// (a setting).
inline float waitLimitSeconds = 600.0f;
}  // namespace TutorialSettings

class TourSteps {
 public:
  explicit TourSteps(std::string tour) : tour_(std::move(tour)) {}

  // Until the named condition of the screens holds: the player's action, no time limit.
  engine::Routine Until(std::string condition);
  // Until the rules' condition holds: the player's action, no time limit; `what` names it.
  engine::Routine UntilTrue(std::function<bool()> predicate, std::string what);
  // Until a condition outside the player's hands holds, at most the time limit.
  engine::Routine UntilOutside(std::function<bool()> predicate, std::string what);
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
