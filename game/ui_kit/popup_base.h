#pragma once
// Base of every popup: Show pops the body in from 0.6 (back-out, real time) over a backdrop
// fading to 0.75 black; Hide shrinks it back (back-in, real time) while the backdrop fades on the
// game clock. Two app-wide hooks let the current screen turn its blur on and off.
#include <functional>

#include "engine/object.h"
#include "engine/ui/graphic.h"

class PopupBase : public engine::Behaviour {
 public:
  using Callback = std::function<void()>;

  // Run when a popup opens (not for full-screen popups) and when any popup closes.
  static inline Callback onShow;
  static inline Callback onHide;

  // Taken from the object-pool library: a hidden popup goes back to it instead of deactivating.
  bool poolMode = false;
  bool fullscreen = false;
  engine::Ref<engine::ui::Image> imgBg;
  engine::Ref<engine::ui::RectTransform> rtBody;

  bool isShow() const { return isShow_; }
  void SetIsShow(bool v) { isShow_ = v; }

  virtual void Show(Callback completeEvent, float duration);
  virtual void Hide(Callback completeEvent, float duration);
  // Draws the popup above every shown popup beside it (one opened over another takes the taps);
  // Show does it, and openers of popups whose Show is their own.
  void BringAboveShown();

  // The template of a plain popup: a full-screen backdrop "imgBg" and a body "rtBody".
  static engine::GameObject* Build(engine::Transform* parent, const std::string& name = "PopupBase");

 protected:
  // Hands the popup back to the pool library or deactivates it.
  void PutAway();

 private:
  bool isShow_ = false;
};
