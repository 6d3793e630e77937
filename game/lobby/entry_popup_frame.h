#pragma once
// What the three battle-entry popups (stage selection, endless, event stage) share: the fade in
// and out of the whole popup on real time, the three deck preset buttons, the commander slot and
// the four read-only deck slots, the shared static hooks of the deck and commander widgets, and a
// first-time offer to switch a kind of notification on.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "game/data/enums.h"
#include "game/player/profile_enums.h"
#include "game/ui_kit/build_once.h"
#include "game/ui_kit/popup_base.h"

class UIItemCommanderSlot;
class UIItemDeckSlotBattlefield;

class EntryPopupFrame : public PopupBase {
 public:
  engine::Ref<UIItemCommanderSlot> itemCommander;
  std::vector<engine::Ref<engine::ui::Image>> imgPreset;
  std::vector<engine::Ref<UIItemDeckSlotBattlefield>> blockList;
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  bool mInit = false;
  uibuild::ContentOnce content;

  // Nothing when shown; else marks it shown, activates it, runs `Init` (then `AfterInit`), fades
  // in over half the duration on real time, takes input, and lets a closing commander card run
  // `SetDeck`. Neither scales a body nor runs the app-wide show hook.
  void Show(Callback completeEvent, float duration) override;
  // Nothing when hidden; else runs the app-wide hide hook, clears the commander card's action,
  // runs `completeEvent` at once, fades out and deactivates, and stops taking input at once.
  void Hide(Callback completeEvent, float duration) override;
  virtual void Init() = 0;
  // Nothing while hidden; else selects the preset (kept in memory), greys the other preset
  // buttons and runs `SetDeck`.
  void SetPreset(int32_t idx);
  // The current commander (with its impact) and the current deck's four slots.
  virtual void SetDeck();
  virtual void OnClick_Preset(int32_t idx);
  void OnClick_Close();

 protected:
  // What `Show` runs after `Init` (the endless entry draws its entry state).
  virtual void AfterInit() {}
  // The popup's widgets under its root, made at the first `Show` (before `Init`) rather than with
  // the lobby.
  virtual void BuildContent() {}
  // The deck and commander widgets open the lobby's cards; a level-up on either re-runs
  // `SetPreset` with the current preset. The popup that set them last owns them.
  void PointHooks();
  // On the first call only (`mInit`): when that kind of notification is off, its tutorial flag is
  // still due and `waiting` holds, offers to switch it on and marks the flag done (not saved).
  void OfferNotification(LocalNotiType kind, TutorialType flag, bool waiting);
  // The preset buttons (1 to 3) above the deck slots, the commander slot at the left and the four
  // deck slots in a row, in a 680 x 280 group centred at y.
  void BuildDeckRow(engine::Transform* parent, float y);

  // What stage selection and the event-stage entry share.
  // The stage-coloured backdrop tweens over 0.3 s to the row's HTML colours: the background, the
  // pattern with its alpha forced to 0.25, and the gradient.
  static void TintBackdrop(engine::ui::Image* background, engine::ui::Image* pattern, engine::ui::Image* gradient,
                           const std::string& bgColor, const std::string& patternColor, const std::string& graColor);
  // The full-screen background and pattern and the gradient strip below, in their first colours.
  static void BuildBackdrop(engine::Transform* parent, engine::Color background, engine::Color pattern, engine::Color gradient,
                            engine::Ref<engine::ui::Image>& imgStageBg, engine::Ref<engine::ui::Image>& imgPattern,
                            engine::Ref<engine::ui::Image>& imgGra);
  // The info panel pops: from the squashed scale back to 1 over 0.6 s (out-elastic).
  static void PopInfo(engine::ui::RectTransform* rtInfo, engine::Vector3 from);
  // A stage arrow (sign -1: the mirrored previous one) grows to 1.5 over 0.3 s (out-circ) while
  // held, and pops from 1.5 back to 1 over 0.6 s (out-elastic).
  static void GrowArrow(engine::ui::RectTransform* arrow, float sign);
  static void PopArrow(engine::ui::RectTransform* arrow, float sign);
};

// The press and release of a button, as the scene's pointer-down and pointer-up bindings of the
// entry popups' stage arrows hand them on (the arrow grows while held).
class UIPointerPress : public engine::Behaviour,
                       public engine::ui::IPointerDownHandler,
                       public engine::ui::IPointerUpHandler {
 public:
  std::function<void()> onDown;
  std::function<void()> onUp;
  void OnPointerDown(engine::ui::PointerEventData&) override {
    if (onDown) onDown();
  }
  void OnPointerUp(engine::ui::PointerEventData&) override {
    if (onUp) onUp();
  }
  // Adds the component to the object, calling the popup's two operations.
  template <class P>
  static UIPointerPress* Bind(engine::GameObject* go, P* popup, void (P::*down)(), void (P::*up)()) {
    auto* press = go->AddComponent<UIPointerPress>();
    engine::Ref<P> self(popup);
    press->onDown = [self, down] {
      if (P* p = self.Get()) (p->*down)();
    };
    press->onUp = [self, up] {
      if (P* p = self.Get()) (p->*up)();
    };
    return press;
  }
};
