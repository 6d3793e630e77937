#pragma once
// Widgets made at a screen's first use rather than with the screen that holds it.
#include <utility>

#include "engine/object.h"

namespace uibuild {

// Runs `build` while `go` is inactive: a shown object is deactivated for the build and activated
// after it, so that what it makes wakes on that activation, as when it was made with its screen.
// Made while shown, some widgets wake at once and draw from the game's shared random (a shop
// cell's gauge), which would change the game's random sequence.
template <class F>
void BuildInactive(engine::GameObject* go, F&& build) {
  const bool shown = go && go->activeSelf();
  if (shown) go->SetActive(false);
  std::forward<F>(build)();
  if (shown) go->SetActive(true);
}

// A screen's content, made once by `Build` (inactive, as above), at its first use.
class ContentOnce {
 public:
  bool built() const { return built_; }

  // Nothing once built; else marks it built first (a build that reaches `Build` again does not
  // recurse) and runs `build` with `go` inactive.
  template <class F>
  void Build(engine::GameObject* go, F&& build) {
    if (built_) return;
    built_ = true;
    BuildInactive(go, std::forward<F>(build));
  }

 private:
  bool built_ = false;
};

}  // namespace uibuild
