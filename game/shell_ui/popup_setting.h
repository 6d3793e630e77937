#pragma once
// The lobby's settings popup and the small popups it opens: the sound, music, haptic and
// fast-start switches, all local notifications at once and their list, the language list, the
// credits, the support mail, the terms page and the store-review prompt.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/action.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/ui_kit/popup_base.h"

class TipPanel;
class UIItemButton;

// One switch row: icon, title, a knob and the on/off state text.
class UIItemToggle : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Text> txtTitle;
  engine::Ref<engine::ui::Text> txtState;
  engine::Ref<engine::ui::Image> imgIcon;
  engine::Ref<engine::ui::Image> imgBg;
  engine::Ref<engine::ui::RectTransform> rtBody;
  engine::Ref<engine::ui::RectTransform> rtBtn;
  engine::Ref<engine::ui::RectTransform> rtState;
  engine::Color colBgOn{0.3f, 0.7f, 0.35f, 1}, colBgOff{0.45f, 0.45f, 0.45f, 1};
  engine::Color colStateOn{1, 1, 1, 1}, colStateOff{0.8f, 0.8f, 0.8f, 1};

  void SetInfo(const engine::Sprite& icon, const std::string& title);
  void Toggle(bool isOn);
  bool isOn() const { return isOn_; }

  static UIItemToggle* Build(engine::Transform* parent, const std::string& name, engine::Vector2 pos,
                             engine::Delegate<> onClick);

 private:
  bool isOn_ = false;
};

class PopupSetting : public PopupBase {
 public:
  // Redraws the open settings popup; other popups call it after they change a setting.
  static inline engine::Action<> InvokeUpdateInfo;

  engine::Ref<UIItemToggle> toggleSfx, toggleBgm, toggleHaptic, toggleFastStartButtonAppear;
  engine::Ref<engine::GameObject> goHpatic;
  engine::Ref<engine::GameObject> goNotiAll;
  engine::Ref<engine::GameObject> goBindAccount;
  engine::Ref<TipPanel> tipPanel;
  bool mInit = false;

  void Show(Callback completeEvent, float duration) override;
  void Hide(Callback completeEvent, float duration) override;
  void UpdateInfo();

  void OnClick_SFX();
  void OnClick_BGM();
  void OnClick_Haptic();
  void OnClick_FastStartButtonAppear();
  void OnClick_NotiAll();
  void OnClick_NotiDetailSetting();
  void OnClick_Language();
  void OnClick_Account();
  void OnClick_Support();
  void OnClick_Credit();
  void OnClick_Coupon();
  void OnClick_Terms();
  void OnClick_Close();

  void OnDestroy() override;

 private:
  void EnsureBuilt();
  bool built_ = false;
};

// The settings button's badge in the lobby.
class UIItemSettingIcon : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Text> txtNoti;
  engine::Ref<engine::GameObject> goNoti;
  void SetInfo();
};

class PopupReviewFlow : public PopupBase {
 public:
  engine::Ref<engine::ui::Text> txtTitleMessage, txtMessage, txtConfirm, txtDeny, txtLater;
  engine::Ref<engine::GameObject> trBtnConfirm, trBtnDeny, trBtnLater;
  engine::Ref<engine::ui::RectTransform> trBard;
  engine::Ref<engine::GameObject> goHappyFace, goSadFace;
  int32_t process = 0;

  void Show(Callback completeEvent, float duration) override;
  void UpdateInfo();
  void OnClick_Confirm();
  void OnClick_Deny();
  void OnClick_Later();
  void OnClick_Close();
  void NeverShowPopupAgain();

 private:
  void EnsureBuilt();
  bool built_ = false;
};

class PopupCredit : public PopupBase {
 public:
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  engine::Ref<engine::ui::RectTransform> rtContent;
  engine::RoutineHandle process;

  void Show(Callback completeEvent, float duration) override;
  void Hide(Callback completeEvent, float duration) override;
  void StartProcess();
  void OnPress_Scroll();
  void OnRelease_Scroll();
  void OnClick_Hide();

 private:
  engine::Routine CoScroll();
  void EnsureBuilt();
  bool built_ = false;
};

class PopupLanguage : public PopupBase {
 public:
  // One button per language, indexed by Country (KR 0, US 1, SC 2).
  std::vector<engine::Ref<UIItemButton>> btnList;

  void UpdateInfo();
  void OnClick_Language(int32_t index);
  void OnClick_Hide();

 private:
  void EnsureBuilt();
  bool built_ = false;
};
