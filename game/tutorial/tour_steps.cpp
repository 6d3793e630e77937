/*
 * Runs a tour's waits as coroutines that return once their condition is met or given up. Giving up
 * goes through Stop, which throws nothing and ends no tour: the caller has to read the stopped
 * flag after a wait, and nothing here clears it again.
 */
#include "game/tutorial/tour_steps.h"

#include "engine/log.h"
#include "engine/time.h"
#include "game/tutorial/tutorial_targets.h"

void TourSteps::Stop(std::string reason) {
  stopped = true;
  why = std::move(reason);
  engine::Debug::LogWarning("Tutorial " + tour_ + ": " + why);
}

engine::Routine TourSteps::Until(std::string condition) {
  const std::string name = std::move(condition);
  if (!TutorialTargets::Current().Holds(name).has_value()) {
    Stop("no screen answers the wait on " + name);
    co_return;
  }
  engine::WaitUntil holds([name] {
    const std::optional<bool> h = TutorialTargets::Current().Holds(name);
    // Losing the answer ends the wait too, or the tour would hang on a screen that is gone.
    return !h.has_value() || *h;
  });
  co_await holds;
  if (!TutorialTargets::Current().Holds(name).has_value()) Stop("the screen answering " + name + " went away");
}

engine::Routine TourSteps::UntilTrue(std::function<bool()> predicate, std::string what) {
  (void)what;
  engine::WaitUntil holds([predicate] { return predicate(); });
  co_await holds;
}

engine::Routine TourSteps::UntilOutside(std::function<bool()> predicate, std::string what) {
  const double limit = engine::Time::unscaledTimeAsDouble() + TutorialSettings::waitLimitSeconds;
  engine::WaitUntil holds([predicate, limit] { return predicate() || engine::Time::unscaledTimeAsDouble() >= limit; });
  co_await holds;
  // Asked once more, so a condition that comes true just as the limit passes still counts as met.
  if (!predicate())
    Stop("gave up waiting on " + what + " after " + std::to_string(static_cast<int>(TutorialSettings::waitLimitSeconds)) +
         " s");
}

engine::Routine TourSteps::Wait(float seconds) { co_await engine::WaitForSeconds(seconds); }

engine::Routine TourSteps::WaitReal(float seconds) { co_await engine::WaitForSecondsRealtime(seconds); }
