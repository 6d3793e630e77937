#pragma once
// The shared message popup of the overlay: a title, a text, an optional picture and one or two
// buttons, whose look and actions the caller sets before it opens. The setters return the popup
// so calls chain. Two ways of closing: the close path (OnClick_Close: the close action, then
// ClosePopup) and the quiet close (ClosePopup alone).
#include <functional>
#include <string>

#include "engine/action.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"

class UIItemButton;

class CommonPopup : public engine::Behaviour {
 public:
  enum class CustomPopupEase : int32_t { ScaleInOutBack = 0, PositionInOutBack = 1 };
  using Callback = std::function<void()>;
  using ButtonSetup = std::function<void(UIItemButton*)>;
  static constexpr float kLineHeight = 40.0f;
  static constexpr float kBodyExtra = 385.0f;
  static constexpr float kButtonOffsetX = 140.0f;

  engine::Ref<engine::ui::RectTransform> rtBg;
  engine::Ref<engine::ui::RectTransform> rtImage;
  engine::Ref<engine::ui::RectTransform> rtTextContent;
  engine::Ref<engine::ui::RectTransform> rtContent;
  engine::Ref<engine::ui::ScrollRect> scrollRect;
  engine::Ref<engine::ui::Text> txtContent;
  engine::Ref<engine::ui::Text> txtTitle;
  engine::Ref<engine::ui::Image> imgMain;
  engine::Ref<engine::ui::Image> imgBackground;
  engine::Ref<UIItemButton> button1;
  engine::Ref<UIItemButton> button2;
  CustomPopupEase ease = CustomPopupEase::ScaleInOutBack;
  float fPopupAnimDuration = 0.3f;
  float fPopupCloseAnimDuration = 0.2f;
  float fMaxPopupHeight = 1000.0f;
  float fMaxSafeAreaHeight = 400.0f;
  int32_t nMaxContentLineCount = 10;
  engine::Ref<engine::GameObject> goBackBtn;
  engine::Ref<engine::ui::Button> btnBackground;
  Callback callbackBtn1;
  Callback callbackBtn2;
  Callback callbackClose;
  Callback callbackCloseComplete;
  bool isShow = false;

  // True while the popup's object is active.
  bool isOpen() const { return gameObject()->activeSelf(); }

  CommonPopup* InitPopup();
  CommonPopup* SetCloseAction(Callback action);
  CommonPopup* SetCloseCompleteAction(Callback action);
  CommonPopup* SetButton1(const ButtonSetup& setup, Callback action);
  CommonPopup* SetButton2(const ButtonSetup& setup, Callback action);
  CommonPopup* SetImage(const engine::Sprite& sprite, bool nativeSize);
  // Hides the back button and disables the backdrop: only the buttons and the back key close it.
  CommonPopup* SetForce();
  CommonPopup* SetEase(CustomPopupEase e);
  void OpenPopup(const std::string& title, const std::string& content);
  void ClosePopup();
  void OnClick_Button1();
  void OnClick_Button2();
  void OnClick_Close();

  // The back-key entry the factories push for this popup, and the removal of that entry alone.
  engine::Delegate<> QuietCloseEntry() { return engine::Delegate<>::Bind(this, &CommonPopup::ClosePopup); }
  engine::Delegate<> ClosePathEntry() { return engine::Delegate<>::Bind(this, &CommonPopup::OnClick_Close); }
  void PushBackEntry(engine::Delegate<> entry);
  // Takes the popup's own back-key entry off the top of the stack (nothing when another entry is
  // on top: that one belongs to someone else).
  void PopOwnEntry();

  // The template: "btnBackground" (the backdrop), the body "rtBg" with "txtTitle", "rtImage"
  // ("imgMain"), the scrolled text "rtTextContent"/"rtContent"/"txtContent", "goBackBtn" and the
  // buttons "button1" and "button2".
  static engine::GameObject* Build(engine::Transform* parent);

 private:
  engine::Routine CoFitBody();
  engine::RoutineHandle layout_;
  engine::Delegate<> backEntry_;
};
