/*
 * Runs the settings popup with its switch rows, the lobby badge, and the review, credits and
 * language popups. Each popup creates its children in code once, behind a built_ flag, and
 * afterwards only redraws them. A tap on a switch changes the live value, and UpdateInfo then
 * draws the rows from SoundManager, Global and AccountManager rather than from the widgets.
 * InvokeUpdateInfo is the static action through which changes made elsewhere reach the settings
 * popup. The close handlers keep one order: check isShow, pop the command, then hide.
 */
#include "game/shell_ui/popup_setting.h"

#include "engine/application.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_tweens.h"
#include "game/data/config_data.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/framework/sound_manager.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/lobby/ui_menu_group.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/services/account_manager.h"
#include "game/services/app_settings.h"
#include "game/services/command_manager.h"
#include "game/services/global.h"
#include "game/services/haptic_wrapper.h"
#include "game/services/infra.h"
#include "game/shell_ui/dev_console_page.h"
#include "game/shell_ui/popup_notice.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/shell_ui/tip_panel.h"
#include "game/ui_kit/panel_base.h"
#include "game/ui_kit/panel_slider.h"
#include "game/ui_kit/popup_frame.h"
#include "game/ui_kit/ui_build.h"
#include "game/ui_kit/ui_item_button.h"
#include "game/ui_kit/ui_localized_text.h"

namespace ui = engine::ui;
using engine::Ease;
using engine::Tweens;

namespace {

void Sfx(const char* key) {
  if (SoundManager* s = SoundManager::instance.Get()) s->PlaySFX(key);
}

void Haptic() { HapticWrapper::Haptic(HapticTypes::Selection); }

// Handed to Hide as its completion callback, so the lobby page behind picks up what was changed in
// the popup.
void PostPopupHook() {
  if (UIManager_Outgame* m = UIManager_Outgame::instance()) m->UpdateCurrentPanel();
}

// A labelled button row under the popup's body; its label is the returned button's "txt".
ui::Button* Row(engine::Transform* body, const std::string& name, const std::string& label, engine::Vector2 pos,
                engine::Delegate<> onClick) {
  engine::GameObject* go = uibuild::Node(name, body, {240, 56}, pos);
  uibuild::AddImage(go, engine::Color(0.3f, 0.4f, 0.6f, 1), true);
  ui::Button* b = uibuild::AddButton(go, std::move(onClick));
  uibuild::AddText(uibuild::Fill("txt", go->transform()), 24)->SetText(label);
  return b;
}

// Gives null for a null button or one without a "txt" child, so callers can pass the result on and
// test it once.
ui::Text* LabelOf(ui::Button* b) {
  engine::Transform* t = b ? b->transform()->Find("txt") : nullptr;
  return t ? t->gameObject()->GetComponent<ui::Text>() : nullptr;
}

// The frame's title of a popup built by the lobby; empty for none.
ui::Text* FrameTitle(PopupBase* p) {
  engine::Transform* t = p->transform()->Find("rtBody/txtTitle");
  return t ? t->gameObject()->GetComponent<ui::Text>() : nullptr;
}

// Texts of the settings popup and its small popups.
constexpr int32_t kTextSettings = 52100, kTextOn = 52101, kTextOff = 52102, kTextNotiAll = 52103,
                  kTextNotiDetail = 52104, kTextCredits = 52105, kTextSupport = 52106, kTextTerms = 52107,
                  kTextCoupon = 52108, kTextBind = 52109, kTextSwitch = 52110, kTextNotices = 52111,
                  kTextLanguage = 52112, kTextCreditsBody = 52125;

// A popup without its own rtBody gets its children directly under its root.
engine::Transform* Body(PopupBase* p) { return p->rtBody ? p->rtBody->transform() : p->transform(); }

}  // namespace

// ---- the toggle row ----

void UIItemToggle::SetInfo(const engine::Sprite& icon, const std::string& title) {
  if (ui::Text* t = txtTitle.Get()) t->SetText(title);
  if (ui::Image* i = imgIcon.Get()) {
    i->SetSprite(icon);
    // The picture's own size replaces the 48 by 48 that Build gave the icon.
    i->SetNativeSize();
  }
}

// Changes only the look and isOn_; it neither saves anything nor calls the click handler, so
// UpdateInfo can call it freely without starting a loop.
void UIItemToggle::Toggle(bool on) {
  isOn_ = on;
  if (ui::Image* bg = imgBg.Get()) bg->SetColor(on ? colBgOn : colBgOff);
  if (ui::Text* t = txtState.Get()) {
    t->SetColor(on ? colStateOn : colStateOff);
    t->SetText(ModuleText::Get(on ? kTextOn : kTextOff));
  }
  // Knob and state text swap sides so they don't overlap. When on, the 50 wide knob at 50 covers
  // 25 to 75, and the 100 wide text at -60 covers -110 to -10; off mirrors both.
  if (ui::RectTransform* k = rtBtn.Get()) k->SetAnchoredPosition({on ? 50.0f : -50.0f, k->anchoredPosition().y});
  if (ui::RectTransform* s = rtState.Get()) s->SetAnchoredPosition({on ? -60.0f : 60.0f, s->anchoredPosition().y});
}

// Creates the row and its parts under parent. The click handler goes on the switch at the right,
// not on the whole row, and the row starts without title or state until SetInfo and Toggle are
// called.
UIItemToggle* UIItemToggle::Build(engine::Transform* parent, const std::string& name, engine::Vector2 pos,
                                  engine::Delegate<> onClick) {
  engine::GameObject* root = uibuild::Node(name, parent, {520, 64}, pos);
  auto* t = root->AddComponent<UIItemToggle>();
  t->rtBody = uibuild::RectOf(root);
  t->imgIcon = uibuild::AddImage(uibuild::Node("imgIcon", root->transform(), {48, 48}, {-230, 0}));
  t->txtTitle = uibuild::AddText(uibuild::Node("txtTitle", root->transform(), {220, 50}, {-80, 0}), 26);
  // The switch a player taps, named after its row: toggleSfx's is btnSfx.
  const std::string row = name.rfind("toggle", 0) == 0 ? name.substr(6) : name;
  // A name without the "toggle" prefix is used whole, so "toggleBgm" gives "btnBgm" and "Row"
  // would give "btnRow".
  engine::GameObject* sw = uibuild::Node("btn" + row, root->transform(), {200, 56}, {150, 0});
  t->imgBg = uibuild::AddImage(sw, engine::Color::white(), true);
  uibuild::AddButton(sw, std::move(onClick));
  t->rtBtn = uibuild::RectOf(uibuild::Node("rtBtn", sw->transform(), {50, 50}, {-50, 0}));
  uibuild::AddImage(t->rtBtn->gameObject(), engine::Color(1, 1, 1, 1))->SetSprite(Assets::GetSprite("UI/BG/ui_box_r30"));
  engine::GameObject* state = uibuild::Node("txtState", sw->transform(), {100, 50}, {60, 0});
  t->rtState = uibuild::RectOf(state);
  t->txtState = uibuild::AddText(state, 22);
  return t;
}

// ---- the settings popup ----

void PopupSetting::EnsureBuilt() {
  // Show calls this on each opening; without the flag every row and click handler would be added
  // again.
  if (built_) return;
  built_ = true;
  engine::Transform* body = Body(this);
  // A body taller than the plain frame's: the rows sit 110 apart, clear of each other's icons
  // (shown at their pictures' size), and the tip bar fits under the buttons.
  const engine::Vector2 size{620, 960};
  if (rtBody) rtBody->SetSizeDelta(size);
  // Half the size less 45 on each axis: 620 by 960 gives {265, 435}, measured from the body's
  // centre.
  const engine::Vector2 corner{size.x / 2 - 45, size.y / 2 - 45};
  if (engine::Transform* t = body->Find("txtTitle"))
    uibuild::RectOf(t->gameObject())->SetAnchoredPosition({0, size.y / 2 - 50});
  if (ui::Button* close = popupframe::CloseButton(this)) uibuild::RectOf(close)->SetAnchoredPosition(corner);
  // Each label is stored with its text id, not its text, so UpdateInfo can write it again after a
  // language change. A missing title leaves an empty reference, which UpdateInfo skips.
  labels_.emplace_back(FrameTitle(this), kTextSettings);
  toggleSfx = UIItemToggle::Build(body, "toggleSfx", {0, 350}, engine::Delegate<>::Bind(this, &PopupSetting::OnClick_SFX));
  toggleBgm = UIItemToggle::Build(body, "toggleBgm", {0, 240}, engine::Delegate<>::Bind(this, &PopupSetting::OnClick_BGM));
  toggleFastStartButtonAppear = UIItemToggle::Build(
      body, "toggleFastStartButtonAppear", {0, 130}, engine::Delegate<>::Bind(this, &PopupSetting::OnClick_FastStartButtonAppear));
  // The haptic row shows only on an iPhone, in the place the rows below start from.
  toggleHaptic = UIItemToggle::Build(body, "toggleHaptic", {0, 20}, engine::Delegate<>::Bind(this, &PopupSetting::OnClick_Haptic));
  // Kept as an object so that Show can switch off the row as a whole.
  goHpatic = toggleHaptic->gameObject();
  struct Button {
    const char* name;
    int32_t text;
    engine::Vector2 pos;
    void (PopupSetting::*handler)();
  } buttons[] = {
      {"btnNotiAll", kTextNotiAll, {-140, -20}, &PopupSetting::OnClick_NotiAll},
      {"btnNotiDetail", kTextNotiDetail, {140, -20}, &PopupSetting::OnClick_NotiDetailSetting},
      {"btnLanguage", kTextLanguage, {-140, -82}, &PopupSetting::OnClick_Language},
      {"btnCredit", kTextCredits, {140, -82}, &PopupSetting::OnClick_Credit},
      {"btnSupport", kTextSupport, {-140, -144}, &PopupSetting::OnClick_Support},
      {"btnTerms", kTextTerms, {140, -144}, &PopupSetting::OnClick_Terms},
      {"btnCoupon", kTextCoupon, {-140, -206}, &PopupSetting::OnClick_Coupon},
      {"btnNotice", kTextNotices, {140, -206}, &PopupSetting::OnClick_Notice},
      {"btnBindAccount", kTextBind, {-140, -268}, &PopupSetting::OnClick_BindAccount},
      {"btnSwitchAccount", kTextSwitch, {140, -268}, &PopupSetting::OnClick_SwitchAccount},
  };
  // The buttons start with empty labels; UpdateInfo fills them through labels_. A new entry in the
  // table needs only a name, a text id, a place and a handler.
  for (const Button& b : buttons) {
    ui::Button* button = Row(body, b.name, "", b.pos, engine::Delegate<>::Bind(this, b.handler));
    labels_.emplace_back(LabelOf(button), b.text);
    // Kept because UpdateInfo shows this button only while there is no local open ID.
    if (std::string(b.name) == "btnBindAccount") goBindAccount = button->gameObject();
    if (std::string(b.name) == "btnSwitchAccount") goSwitchAccount = button->gameObject();
  }
  // The check mark of the all-notifications switch, on its button's right end.
  engine::GameObject* mark = uibuild::Node("goNotiAll", body, {36, 36}, {-40, -20});
  uibuild::AddImage(mark, engine::Color(0.3f, 0.8f, 0.3f, 1));
  // UpdateInfo switches this object on and off to show whether all notifications are on.
  goNotiAll = mark;
  engine::GameObject* tip = TipPanel::Build(body);
  uibuild::RectOf(tip)->SetAnchoredPosition({0, -390});
  tipPanel = tip->GetComponent<TipPanel>();
  if (ui::Button* close = popupframe::CloseButton(this)) close->onClick += engine::Delegate<>::Bind(this, &PopupSetting::OnClick_Close);
#if BLOCKHOLD_DEV_TOOLS
  // The developer page, in the corner facing the close button.
  engine::GameObject* dev = uibuild::Node("btnDevTools", body, {70, 70}, {-corner.x, corner.y});
  uibuild::AddImage(dev, engine::Color(0.2f, 0.5f, 0.3f, 1), true);
  // The page opens under this popup's parent, which makes it a sibling of the popup and not a
  // child of it.
  uibuild::AddButton(dev, engine::Delegate<>::Owned(this, [this] { DebugConsolePage::Open(transform()->parent()); }));
  uibuild::AddText(uibuild::Fill("txt", dev->transform()), 22)->SetText("Dev");
#endif
}

void PopupSetting::Show(Callback completeEvent, float duration) {
  // The children must exist before UpdateInfo and the tip panel are used below.
  EnsureBuilt();
  PopupBase::Show(std::move(completeEvent), duration);
  // The haptic row is an iPhone's; this platform has no haptics.
  if (engine::GameObject* g = goHpatic.Get()) g->SetActive(false);
  // Needed on each opening: before the first one the popup is not yet subscribed to
  // InvokeUpdateInfo, so earlier changes have not reached it.
  UpdateInfo();
  if (TipPanel* t = tipPanel.Get()) t->Show(duration, 0.0f);
  // Subscribes on the first opening only; a second subscription would run UpdateInfo twice for
  // each change.
  if (!mInit) {
    mInit = true;
    InvokeUpdateInfo += engine::Delegate<>::Bind(this, &PopupSetting::UpdateInfo);
    // A bind or switch that keeps the device's save redraws the open popup.
    AccountManager::onAccountInfoChanged = [] { InvokeUpdateInfo.Invoke(); };
  }
}

void PopupSetting::Hide(Callback completeEvent, float duration) {
  PopupBase::Hide(std::move(completeEvent), duration);
  // The tip panel is animated separately from the popup, so it gets the same duration to leave
  // together with it.
  if (TipPanel* t = tipPanel.Get()) t->Hide(duration);
}

// Bind with the same object and method names the subscription to remove; the static action would
// otherwise keep calling a destroyed popup.
void PopupSetting::OnDestroy() { InvokeUpdateInfo -= engine::Delegate<>::Bind(this, &PopupSetting::UpdateInfo); }

// Draws the whole popup from the current settings. It changes no setting, so it can be called
// after any change, including one of language, since texts and titles are looked up again by id.
void PopupSetting::UpdateInfo() {
  for (auto& [label, text] : labels_)
    if (ui::Text* t = label.Get()) t->SetText(ModuleText::Get(text));
  // The table holds references to the toggle members, and each is resolved with Get() in the loop,
  // so a row that is gone is skipped.
  struct Row {
    engine::Ref<UIItemToggle>& toggle;
    const char* icon;
    int32_t text;
  } rows[] = {{toggleSfx, "sound", 1025}, {toggleBgm, "music", 1026}, {toggleFastStartButtonAppear, "fast", 1380},
              {toggleHaptic, "haptic", 1061}};
  for (const Row& r : rows)
    if (UIItemToggle* t = r.toggle.Get()) t->SetInfo(Assets::GetIconSprite(r.icon), ModuleText::Get(r.text));
  // Without a SoundManager both sound rows are drawn as off.
  SoundManager* s = SoundManager::instance.Get();
  if (UIItemToggle* t = toggleSfx.Get()) t->Toggle(s && s->SfxVolume() > 0);
  if (UIItemToggle* t = toggleBgm.Get()) t->Toggle(s && s->BgmVolume() > 0);
  if (UIItemToggle* t = toggleHaptic.Get()) t->Toggle(Global::isHapticOn);
  if (UIItemToggle* t = toggleFastStartButtonAppear.Get()) t->Toggle(Global::isFastStartOn);
  if (engine::GameObject* g = goNotiAll.Get()) g->SetActive(Global::GetAllLocalNoti());
  // The bind button disappears once an open ID is stored.
  if (engine::GameObject* g = goBindAccount.Get()) g->SetActive(AccountManager::LocalOpenID().empty());
}

void PopupSetting::OnClick_SFX() {
  // Played before the volume changes, so the click that turns effects off still starts at the old
  // volume.
  Sfx("sfx_toggle");
  SoundManager* s = SoundManager::instance.Get();
  // Any volume above 0 becomes 0, and 0 becomes 0.75. The former level is not kept: 0.4 goes to 0
  // and then to 0.75.
  const float v = s && s->SfxVolume() > 0 ? 0.0f : 0.75f;
  if (s) s->SetSfxVolume(v);
  Haptic();
  // Saved even when there is no SoundManager to apply it to.
  engine::PlayerPrefs::SetFloat("VolumeSFX", v);
  UpdateInfo();
}

void PopupSetting::OnClick_BGM() {
  Sfx("sfx_toggle");
  SoundManager* s = SoundManager::instance.Get();
  // Works as for the effects, with 0.7 as the level that switching on gives.
  const float v = s && s->BgmVolume() > 0 ? 0.0f : 0.7f;
  if (s) s->SetBgmVolume(v);
  Haptic();
  engine::PlayerPrefs::SetFloat("VolumeBGM", v);
  UpdateInfo();
}

void PopupSetting::OnClick_Haptic() {
  Sfx("sfx_toggle");
  const bool on = !Global::isHapticOn;
  engine::PlayerPrefs::SetInt("Haptic", on ? 1 : 0);
  // Asked for while isHapticOn still holds the old value; the flag changes on the next line.
  Haptic();
  Global::isHapticOn = on;
  UpdateInfo();
}

void PopupSetting::OnClick_FastStartButtonAppear() {
  Sfx("sfx_toggle");
  const bool on = !Global::isFastStartOn;
  // The stored number has the same sense as isFastStartOn: 1 for on, 0 for off.
  engine::PlayerPrefs::SetInt("IsSkipStartButton", on ? 1 : 0);
  Haptic();
  Global::isFastStartOn = on;
  UpdateInfo();
}

void PopupSetting::OnClick_NotiAll() {
  Sfx("sfx_toggle");
  Global::SetAllLocalNoti(!Global::GetAllLocalNoti());
  Haptic();
  // Goes through the action instead of calling UpdateInfo directly, so that the notification list
  // popup redraws its boxes too.
  InvokeUpdateInfo.Invoke();
}

void PopupSetting::OnClick_NotiDetailSetting() {
  Sfx("sfx_select_btn");
  if (UIManager_Outgame* m = UIManager_Outgame::instance()) m->ShowPopupNoticeDetail();
}

void PopupSetting::OnClick_Language() {
  Sfx("sfx_select_btn");
  Haptic();
  if (UIManager_Outgame* m = UIManager_Outgame::instance()) m->ShowPopupLanguage();
}

void PopupSetting::OnClick_Account() {
  Sfx("sfx_select_btn");
  if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable)
    StaticCanvasManager::ShowToast(1046);
}

void PopupSetting::OnClick_Support() {
  Sfx("sfx_select_btn");
  Infra::SendEmail(ModuleText::Get(1137), ModuleText::Get(1138));
}

void PopupSetting::OnClick_Credit() {
  Sfx("sfx_select_btn");
  if (UIManager_Outgame* m = UIManager_Outgame::instance()) m->ShowPopupCredit();
}

void PopupSetting::OnClick_Coupon() {
  Sfx("sfx_select_btn");
  if (UIManager_Outgame* m = UIManager_Outgame::instance()) m->ShowPopupCoupon();
}

void PopupSetting::OnClick_Terms() {
  Sfx("sfx_select_btn");
  Infra::OpenTerms();
}

void PopupSetting::OnClick_BindAccount() { AccountManager::OnClick_BindAccount(); }

void PopupSetting::OnClick_SwitchAccount() { AccountManager::OnClick_SwitchAccount(); }

void PopupSetting::OnClick_Notice() {
  Sfx("sfx_select_btn");
  PopupNoticeBoard* board = nullptr;
  // Looks among this popup's siblings for a board made earlier and builds one only if none is
  // found, so repeated taps reuse the same board. Without a parent layer nothing opens.
  if (engine::Transform* layer = transform()->parent()) {
    if (engine::Transform* built = layer->Find("PopupNoticeBoard"))
      board = built->gameObject()->GetComponent<PopupNoticeBoard>();
    if (!board) board = PopupNoticeBoard::Build(layer);
  }
  if (board) board->Open();
}

void PopupSetting::OnClick_Close() {
  // Stops a tap on a popup already closed from popping a command that belongs to something else.
  if (!isShow()) return;
  CommandManager::Pop();
  Hide(PostPopupHook, 0.2f);
}

// ---- the badge ----

void UIItemSettingIcon::SetInfo() {
  // The badge counts one open matter, the account not yet bound: an empty open ID gives 1 and
  // shows it, any other gives 0 and hides it.
  const int32_t count = AccountManager::LocalOpenID().empty() ? 1 : 0;
  if (engine::GameObject* g = goNoti.Get()) g->SetActive(count > 0);
  if (ui::Text* t = txtNoti.Get()) t->SetText(std::to_string(count));
}

// ---- the store-review prompt ----

void PopupReviewFlow::EnsureBuilt() {
  if (built_) return;
  built_ = true;
  engine::Transform* body = Body(this);
  // The prompt's own title line says what it asks.
  if (ui::Text* t = FrameTitle(this)) t->SetText("");
  txtTitleMessage = uibuild::AddText(uibuild::Node("txtTitleMessage", body, {520, 60}, {0, 200}), 30);
  txtMessage = uibuild::AddText(uibuild::Node("txtMessage", body, {520, 160}, {0, 60}), 24);
  trBard = uibuild::RectOf(uibuild::Node("trBard", body, {120, 120}, {0, -80}));
  // Both faces are children of trBard, so they turn with it when UpdateInfo tilts it.
  goHappyFace = uibuild::Node("goHappyFace", trBard->transform(), {60, 60});
  goSadFace = uibuild::Node("goSadFace", trBard->transform(), {60, 60});
  // The three buttons get no text here, because the wording depends on process and is set by
  // UpdateInfo.
  trBtnConfirm = Row(body, "btnConfirm", "", {0, -200}, engine::Delegate<>::Bind(this, &PopupReviewFlow::OnClick_Confirm))->gameObject();
  trBtnDeny = Row(body, "btnDeny", "", {-150, -270}, engine::Delegate<>::Bind(this, &PopupReviewFlow::OnClick_Deny))->gameObject();
  trBtnLater = Row(body, "btnLater", "", {150, -270}, engine::Delegate<>::Bind(this, &PopupReviewFlow::OnClick_Later))->gameObject();
  // Follows the pointers without checks; this holds because Row gives each button a "txt" child
  // with a Text on it.
  auto label = [](engine::GameObject* go) { return go->transform()->Find("txt")->gameObject()->GetComponent<ui::Text>(); };
  txtConfirm = label(trBtnConfirm.Get());
  txtDeny = label(trBtnDeny.Get());
  txtLater = label(trBtnLater.Get());
  if (ui::Button* close = popupframe::CloseButton(this)) close->onClick += engine::Delegate<>::Bind(this, &PopupReviewFlow::OnClick_Close);
}

void PopupReviewFlow::Show(Callback completeEvent, float duration) {
  EnsureBuilt();
  PopupBase::Show(std::move(completeEvent), duration);
  // Goes back to the asking stage, so a popup closed at the second stage starts again with the
  // question.
  process = 0;
  UpdateInfo();
}

// Draws one of two stages. While process is 0 the question, the happy face and three buttons show;
// after that the texts change and only the confirm button is left.
void PopupReviewFlow::UpdateInfo() {
  const bool asking = process == 0;
  if (engine::GameObject* g = goHappyFace.Get()) g->SetActive(asking);
  if (engine::GameObject* g = goSadFace.Get()) g->SetActive(false);
  ModuleText::Set(txtTitleMessage.Get(), asking ? 1381 : 1389);
  ModuleText::Set(txtMessage.Get(), asking ? 1385 : 1390);
  ModuleText::Set(txtConfirm.Get(), asking ? 1386 : 1391);
  ModuleText::Set(txtDeny.Get(), 1387);
  ModuleText::Set(txtLater.Get(), 1388);
  if (engine::GameObject* g = trBtnDeny.Get()) g->SetActive(asking);
  if (engine::GameObject* g = trBtnLater.Get()) g->SetActive(asking);
  if (asking)
    if (ui::RectTransform* bard = trBard.Get()) {
      engine::Transform* t = bard->transform();
      Tweens::Rotate(t, {0, 0, -11}, 0.15f).SetEase(Ease::InOutSine);
    }
}

// Means two things by stage. The first tap opens the store page and moves process to 1, leaving
// the popup open; the second records the answer and closes. An empty address opens nothing, but
// the stage still moves on.
void PopupReviewFlow::OnClick_Confirm() {
  if (process == 0) {
    const std::string url = AppSettings::GetString("links", "store_review_url");
    if (!url.empty()) engine::Application::OpenURL(url);
    process = 1;
    UpdateInfo();
    return;
  }
  NeverShowPopupAgain();
}

void PopupReviewFlow::OnClick_Deny() { NeverShowPopupAgain(); }

void PopupReviewFlow::NeverShowPopupAgain() {
  // Deny and the second confirm both end here and store -1, whereas OnClick_Later stores 0.
  if (UserData* u = UserDataManager::userData()) u->reviewProcess = -1;
  UserDataManager::SaveUserData();
  OnClick_Close();
}

void PopupReviewFlow::OnClick_Later() {
  // Writes 0 and not -1, which keeps "later" apart from a final answer in the saved data.
  if (UserData* u = UserDataManager::userData()) u->reviewProcess = 0;
  UserDataManager::SaveUserData();
  OnClick_Close();
}

void PopupReviewFlow::OnClick_Close() {
  if (!isShow()) return;
  CommandManager::Pop();
  // Passes no callback, so unlike the settings popup this one does not refresh the lobby page on
  // closing.
  Hide(nullptr, 0.2f);
}

// ---- the credits ----

void PopupCredit::EnsureBuilt() {
  if (built_) return;
  built_ = true;
  // The group's alpha fades the popup with everything in it, in both Show and Hide.
  canvasGroup = gameObject()->AddComponent<ui::CanvasGroup>();
  engine::Transform* body = Body(this);
  engine::GameObject* content = uibuild::Node("rtContent", body, {520, 400}, {0, 0});
  rtContent = uibuild::RectOf(content);
  uibuild::AddText(content, 26)->SetText(ModuleText::ReplaceLineBreaks(ModuleText::Get(kTextCreditsBody)));
  if (ui::Text* t = FrameTitle(this)) t->SetText(ModuleText::Get(kTextCredits));
  engine::GameObject* area = uibuild::Fill("goCreditsArea", body);  // a press holds the scroll, a tap closes
  uibuild::AddImage(area, engine::Color(0, 0, 0, 0), true);
  uibuild::AddButton(area, engine::Delegate<>::Bind(this, &PopupCredit::OnClick_Hide));
  if (ui::Button* close = popupframe::CloseButton(this)) close->onClick += engine::Delegate<>::Bind(this, &PopupCredit::OnClick_Hide);
}

// Does not call PopupBase::Show, so it sets the shown flag and activates the object itself. A call
// while the popup is already shown returns at once, without running completeEvent.
void PopupCredit::Show(Callback completeEvent, float duration) {
  if (isShow()) return;
  EnsureBuilt();
  SetIsShow(true);
  gameObject()->SetActive(true);
  // The last run leaves the text scrolled up, so each opening puts it back to the start.
  if (ui::RectTransform* c = rtContent.Get()) c->SetAnchoredPosition({0, 0});
  if (ui::CanvasGroup* cg = canvasGroup.Get()) {
    // A fade-out from Hide may still be running; if left alone, its completion would deactivate
    // the popup just opened again.
    Tweens::Kill(cg);
    cg->SetAlpha(0.0f);
    ui::UiTweens::Fade(cg, 1.0f, duration).SetUpdate(true).OnComplete([completeEvent] {
      if (completeEvent) completeEvent();
    });
  }
  // Comes last, when the object is active and the text is back at 0.
  StartProcess();
}

void PopupCredit::Hide(Callback completeEvent, float duration) {
  if (!isShow()) return;
  // Cleared before the fade and not after it, so a second tap during the fade returns above and
  // the closing steps run once.
  SetIsShow(false);
  if (process) StopCoroutine(process);
  process.Reset();
  if (PopupBase::onHide) PopupBase::onHide();
  // The fade can outlast the popup. The reference then gives null and the deactivation is skipped,
  // while completeEvent still runs.
  engine::Ref<PopupCredit> self(this);
  if (ui::CanvasGroup* cg = canvasGroup.Get()) {
    Tweens::Kill(cg);
    ui::UiTweens::Fade(cg, 0.0f, duration).SetUpdate(true).OnComplete([self, completeEvent] {
      // Waits for the end of the fade, as an inactive object would vanish at once.
      if (PopupCredit* p = self.Get()) p->gameObject()->SetActive(false);
      if (completeEvent) completeEvent();
    });
  }
}

void PopupCredit::StartProcess() {
  // Keeps a single scroll running; two would each move the text every frame and double its speed.
  if (process) StopCoroutine(process);
  process = StartCoroutine(CoScroll());
}

// Moves the text up by 30 units a second until y is 2000, about 67 seconds from the start. At 60
// frames a second one step is 0.5.
engine::Routine PopupCredit::CoScroll() {
  while (true) {
    ui::RectTransform* c = rtContent.Get();
    if (!c || c->anchoredPosition().y >= 2000.0f) break;
    engine::Vector2 p = c->anchoredPosition();
    // The clamp makes the last step land exactly on 2000: from 1999.8, a step of 0.5 gives 2000
    // and the next check ends the loop.
    p.y = std::min(2000.0f, p.y + engine::Time::deltaTime() * 30.0f);
    c->SetAnchoredPosition(p);
    co_await engine::NextFrame{};
  }
  // Empties the handle so that a later Hide or press does not try to stop a scroll that has ended.
  process.Reset();
}

// Stops the scroll but leaves the position in rtContent, so StartProcess goes on from the same
// place.
void PopupCredit::OnPress_Scroll() {
  if (process) StopCoroutine(process);
  process.Reset();
}

// After the end of the text the new scroll stops at its first check, because y is already 2000.
void PopupCredit::OnRelease_Scroll() { StartProcess(); }

void PopupCredit::OnClick_Hide() {
  if (!isShow()) return;
  CommandManager::Pop();
  Hide(PostPopupHook, 0.2f);
}

// ---- the languages ----

void PopupLanguage::EnsureBuilt() {
  if (built_) return;
  built_ = true;
  engine::Transform* body = Body(this);
  // The loop index doubles as the Country value, so the order of the buttons must follow that
  // enum. They sit at y 150, 40 and -70.
  for (int32_t i = 0; i < 3; ++i) {
    engine::GameObject* go = UIItemButton::Build(body, "btnLanguage" + std::to_string(i));
    uibuild::RectOf(go)->SetAnchoredPosition({0, 150.0f - 110.0f * i});
    engine::Ref<PopupLanguage> self(this);
    if (auto* b = go->GetComponent<ui::Button>())
      b->onClick += engine::Delegate<>::Owned(this, [self, i] {
        if (PopupLanguage* p = self.Get()) p->OnClick_Language(i);
      });
    btnList.emplace_back(go->GetComponent<UIItemButton>());
  }
  if (ui::Button* close = popupframe::CloseButton(this)) close->onClick += engine::Delegate<>::Bind(this, &PopupLanguage::OnClick_Hide);
}

void PopupLanguage::UpdateInfo() {
  // This popup has no Show of its own, so the buttons come into being with the first UpdateInfo;
  // it has to be called for the popup to have any content.
  EnsureBuilt();
  if (ui::Text* t = FrameTitle(this)) t->SetText(ModuleText::Get(kTextLanguage));
  const int32_t current = static_cast<int32_t>(ModuleText::country());
  for (size_t i = 0; i < btnList.size(); ++i) {
    UIItemButton* b = btnList[i].Get();
    if (!b) continue;
    // Simplified Chinese is a language the text table holds: it is named like the others.
    const std::string name = static_cast<Country>(i) == Country::SC ? ModuleText::Get(51400)
                                                                    : ModuleText::GetLanguageName(static_cast<Country>(i));
    b->SetCond(name, engine::Color::white());
    // The language in use gets background 8 and the others 2, which is the only mark of the
    // current choice.
    b->SetBg(static_cast<int32_t>(i) == current ? 8 : 2);
  }
  // The open page and the tab names are drawn again in the language now in use.
  if (UIManager_Outgame* m = UIManager_Outgame::instance()) {
    // Slider, page and menu are each checked, so the popup also works when the lobby has no page
    // open.
    if (PanelSlider* slider = m->panelSlider.Get())
      if (PanelBase* page = slider->GetCurrentPanel()) {
        page->Init();
        page->UpdateInfo();
      }
    if (UIMenuGroup* menu = m->menuGroup.Get()) menu->RefreshMenuName();
  }
}

void PopupLanguage::OnClick_Language(int32_t index) {
  // The index is cast to Country below, so anything outside the three buttons' range 0 to 2 is
  // dropped before the sound plays.
  if (index < 0 || index > 2) return;
  Sfx("sfx_select_btn");
  Haptic();
  // The text column changes at once, as --lang chooses it at start.
  ModuleText::ChangeCountry(static_cast<Country>(index));
  // The order matters: ChangeCountry comes first, because this call and the two after it look
  // their texts up again and would otherwise draw the old language.
  UILocalizedText::RefreshAll();
  UpdateInfo();
  // Redraws the settings popup, whose labels are kept by text id, and the other subscribers.
  PopupSetting::InvokeUpdateInfo.Invoke();
}

void PopupLanguage::OnClick_Hide() {
  // Without this check a second tap during the closing animation could pop one command too many.
  if (!isShow()) return;
  CommandManager::Pop();
  Sfx("sfx_select_btn");
  Hide(PostPopupHook, 0.2f);
}
