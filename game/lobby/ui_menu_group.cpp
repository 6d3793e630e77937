/*
 * Lays out and animates the lobby's row of menu items, and drives its folding sub-menu, its
 * cycling lights and two moving backgrounds. A press or click reaches UIMenuArea, which passes its
 * index to UIMenuGroup; a click on another item changes the focused index, fires onChangeIndex and
 * lays the row out again with the focused item wider. Init must run first, since it computes the
 * widths and fills the lookup by type. The group and the sub-menu both keep their open state in a
 * canvas group's blocksRaycasts flag, which changes at once while the animation catches up. Most
 * sub-menu clicks open a popup through UIManager_Outgame.
 */
#include "game/lobby/ui_menu_group.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/ui_tweens.h"
#include "game/data/text_format.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/user_data_manager.h"
#include "game/services/haptic_wrapper.h"
#include "game/services/infra.h"
#include "game/services/qq_group.h"
#include "game/ui_kit/ui_build.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;
namespace ui = engine::ui;

namespace {
engine::Transform* T(ui::RectTransform* rt) { return static_cast<engine::Transform*>(rt); }
}  // namespace

// ---- UIMenuItem ----

std::string UIMenuItem::GetMenuName(MenuType type) {
  // These words are parts of asset paths; the displayed titles come from ModuleText. A value
  // outside the cases falls back to "commander".
  switch (type) {
    case MenuType::Commander: return "commander";
    case MenuType::BlockManage: return "deck";
    case MenuType::Town: return "town";
    case MenuType::Loot: return "chest";
    case MenuType::Shop: return "shop";
  }
  return "commander";
}

std::string UIMenuItem::IconKey(MenuType type, bool focused) {
  // Town gives "UI/Icon/ui_icon_town_on" when focused and "UI/Icon/ui_icon_town" otherwise.
  return textfmt::Format(focused ? "UI/Icon/ui_icon_{0}_on" : "UI/Icon/ui_icon_{0}", GetMenuName(type));
}

void UIMenuItem::Init(const std::string& title) {
  if (ui::Text* t = txtTitle.Get()) t->SetText(title);
}

void UIMenuItem::SetIcon(bool focused) {
  ui::Image* img = imgIcon.Get();
  if (!img) return;
  img->SetSprite(Assets::GetSprite(IconKey(menuType, focused)));
  img->SetNativeSize();
}

// An unfocused item shrinks its icon to 0.7 and fades its title out. Tweens from an earlier change
// are killed first, or they would keep pulling toward the old state. The sprite swaps at once,
// without waiting for the tween.
void UIMenuItem::Focus(bool on, float duration) {
  isFocus = on;
  const float scale = on ? 1.0f : 0.7f;
  const float alpha = on ? 1.0f : 0.0f;
  ui::RectTransform* icon = rtIcon.Get();
  ui::Text* t = txtTitle.Get();
  if (icon) Tweens::Kill(T(icon));
  if (t) Tweens::Kill(t);
  // A change without duration is made at once.
  if (duration <= 0) {
    if (icon) icon->SetLocalScale({scale, scale, 1});
    if (t) t->SetColor(engine::Color(t->color().r, t->color().g, t->color().b, alpha));
  } else {
    if (icon) Tweens::Scale(icon, scale, duration).SetEase(on ? Ease::OutBack : Ease::OutSine);
    if (t) UiTweens::Fade(t, alpha, duration).SetEase(Ease::OutSine);
  }
  SetIcon(on);
}

void UIMenuItem::FocusOn(float duration) { Focus(true, duration); }
void UIMenuItem::FocusOff(float duration) { Focus(false, duration); }

void UIMenuItem::SetPos(float x, float duration) {
  ui::RectTransform* body = rtBody.Get();
  if (!body) return;
  // The immediate path needs this too, as a running tween would overwrite the new position.
  Tweens::Kill(T(body));
  if (duration <= 0) {
    body->SetAnchoredPosition({x, body->anchoredPosition().y});
    return;
  }
  UiTweens::AnchorPosX(body, x, duration).SetEase(Ease::OutCubic);
}

void UIMenuItem::SetNoti(int32_t count) {
  if (engine::GameObject* g = goNoti.Get()) g->SetActive(count > 0);
  if (ui::Text* t = txtNoti.Get()) t->SetText(std::to_string(count));
}

void UIMenuItem::Impact() {
  ui::RectTransform* pivot = rtIconPivot.Get();
  if (!pivot) return;
  Tweens::Kill(T(pivot));
  pivot->SetLocalScale({0.9f, 0.9f, 1});
  Tweens::Scale(pivot, 1.0f, 0.7f).SetEase(Ease::OutElastic);
}

// ---- UIMenuGroup ----

UIMenuItem* UIMenuGroup::Item(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(menuItemList.size())) return nullptr;
  return menuItemList[static_cast<size_t>(index)].Get();
}

void UIMenuGroup::SetCurrentFocusItemIndex(int32_t value) {
  if (value == _currentFocusItemIndex) return;
  // Stored before the event, so listeners already read the new index. Setting the same value has
  // returned above, with no event and no new layout.
  _currentFocusItemIndex = value;
  onChangeIndex.Invoke(value);
  UpdateInfo(0.25f);
}

void UIMenuGroup::Init() {
  const float n = static_cast<float>(itemCount());
  // The row is divided into n + 0.75 units, one per normal item and 1.75 for the focused one. With
  // 5 items and a reference width of 1150, a unit is 200 and the focused item 350: 4 * 200 + 350 =
  // 1150.
  itemWidth = referenceWidth / (n + 0.75f);
  focusItemWidth = 1.75f * referenceWidth / (n + 0.75f);
  if (ui::RectTransform* sel = rtMenuSelector.Get()) sel->SetSizeDelta({focusItemWidth, sel->sizeDelta().y});
  selectorPosMin = 0;
  // Left edge of the selector when it covers the last item: 1150 - 350 = 800 in the same example.
  selectorPosMax = referenceWidth - focusItemWidth;
  menuItemDic.clear();
  for (const auto& ref : menuItemList) {
    UIMenuItem* item = ref.Get();
    if (!item) continue;
    menuItemDic[item->menuType] = item;
    item->Init(ModuleText::GetMenuName(item->menuType));
  }
  // This pass only places things. The next one runs with animate set, which at zero duration also
  // stops running moves and fills the notification counts.
  Layout(0.0f, false);
  UpdateInfo(0.0f);
}

void UIMenuGroup::Layout(float duration, bool animate) {
  // x is the left edge of the current area, and items sit at its centre. With widths 200 and 350
  // and index 2 focused, the areas start at 0, 200, 400, 750 and 950, and item 2 sits at 575. The
  // areas jump to their new place; only items and walls are tweened.
  float x = 0;
  for (int32_t i = 0; i < itemCount(); ++i) {
    const bool focus = i == _currentFocusItemIndex;
    const float width = focus ? focusItemWidth : itemWidth;
    // Indexed up to itemCount(), so rtMenuAreaList needs at least that many entries.
    if (ui::RectTransform* area = rtMenuAreaList[static_cast<size_t>(i)].Get()) {
      area->SetAnchoredPosition({x, 0});
      area->SetSizeDelta({width, area->sizeDelta().y});
    }
    if (UIMenuItem* item = Item(i)) {
      if (focus)
        item->FocusOn(duration);
      else
        item->FocusOff(duration);
      if (animate) {
        item->SetPos(x + width / 2, duration);
      } else if (ui::RectTransform* body = item->rtBody.Get()) {
        body->SetAnchoredPosition({x + width / 2, body->anchoredPosition().y});
      }
      // The position is cast to MenuType, so the list order must follow the enum's values for a
      // count to match its item.
      if (animate) item->SetNoti(UserDataManager::GetNotiCount(static_cast<MenuType>(i)));
    }
    x += width;
  }
  for (int32_t i = 0; i < static_cast<int32_t>(rtBulkheadList.size()); ++i) {
    ui::RectTransform* wall = rtBulkheadList[static_cast<size_t>(i)].Get();
    ui::RectTransform* area = i < itemCount() ? rtMenuAreaList[static_cast<size_t>(i)].Get() : nullptr;
    if (!wall || !area) continue;
    // Wall i stands on the right edge of area i, so the loop above must have placed the areas
    // first.
    const float edge = area->anchoredPosition().x + area->sizeDelta().x;
    Tweens::Kill(T(wall));
    if (animate && duration > 0)
      UiTweens::AnchorPosX(wall, edge, duration).SetEase(Ease::OutCubic);
    else
      wall->SetAnchoredPosition({edge, wall->anchoredPosition().y});
  }
}

void UIMenuGroup::UpdateInfo(float duration) { Layout(duration, true); }

void UIMenuGroup::SetMenuSelectorPos(float amount) {
  ui::RectTransform* sel = rtMenuSelector.Get();
  if (!sel) return;
  // An amount outside 0 to 1 stops at the nearer end; with a range of 0 to 800, 0.5 gives 400.
  const float a = std::clamp(amount, 0.0f, 1.0f);
  sel->SetAnchoredPosition({selectorPosMin + (selectorPosMax - selectorPosMin) * a, sel->anchoredPosition().y});
}

bool UIMenuGroup::isShown() const {
  // The flag flips at the start of Show and Hide, so the answer is already the new state while the
  // fade still runs.
  const ui::CanvasGroup* g = canvasGroup.Get();
  return g && g->blocksRaycasts();
}

void UIMenuGroup::Show(float duration) {
  ui::CanvasGroup* g = canvasGroup.Get();
  if (!g || g->blocksRaycasts()) return;
  g->SetBlocksRaycasts(true);
  gameObject()->SetActive(true);
  // Stops a fade-out still running, whose completion would otherwise switch the object off after
  // this.
  Tweens::Kill(g);
  if (duration <= 0)
    g->SetAlpha(1);
  else
    UiTweens::Fade(g, 1.0f, duration);
}

void UIMenuGroup::Hide(float duration) {
  ui::CanvasGroup* g = canvasGroup.Get();
  if (!g || !g->blocksRaycasts()) return;
  g->SetBlocksRaycasts(false);
  Tweens::Kill(g);
  if (duration <= 0) {
    g->SetAlpha(0);
    gameObject()->SetActive(false);
    return;
  }
  // The object stays active until the fade ends; the ref covers a group destroyed before that.
  engine::Ref<UIMenuGroup> self(this);
  UiTweens::Fade(g, 0.0f, duration).OnComplete([self] {
    if (UIMenuGroup* m = self.Get()) m->gameObject()->SetActive(false);
  });
}

ui::RectTransform* UIMenuGroup::GetMenuRectTransform(MenuType type) const {
  // Lookup by type relies on the map that Init fills, while lookup by index reads the list
  // directly.
  auto it = menuItemDic.find(type);
  return it != menuItemDic.end() && it->second ? it->second->GetRectTransform() : nullptr;
}
ui::RectTransform* UIMenuGroup::GetMenuRectTransform(int32_t index) const {
  UIMenuItem* item = Item(index);
  return item ? item->GetRectTransform() : nullptr;
}
ui::RectTransform* UIMenuGroup::GetMenuIconPivot(MenuType type) const {
  auto it = menuItemDic.find(type);
  return it != menuItemDic.end() && it->second ? it->second->GetRectTransformPivot() : nullptr;
}
ui::RectTransform* UIMenuGroup::GetMenuIconPivot(int32_t index) const {
  UIMenuItem* item = Item(index);
  return item ? item->GetRectTransformPivot() : nullptr;
}

void UIMenuGroup::SetImpactMenuItem(MenuType type) {
  auto it = menuItemDic.find(type);
  if (it != menuItemDic.end() && it->second) it->second->Impact();
}

void UIMenuGroup::RefreshMenuName() {
  for (const auto& ref : menuItemList)
    if (UIMenuItem* item = ref.Get()) item->Init(ModuleText::GetMenuName(item->menuType));
}

void UIMenuGroup::OnPointerDown_Area(int32_t index) {
  ui::RectTransform* pivot = GetMenuIconPivot(index);
  if (!pivot) return;
  Tweens::Kill(T(pivot));
  Tweens::Scale(pivot, engine::Vector3{0.85f, 0.85f, 1}, 0.3f).SetEase(Ease::OutCubic).SetUpdate(true);
}

void UIMenuGroup::OnClick_Area(int32_t index) {
  // Compared before the index is set, since afterwards it would match on each click. For the
  // focused item the setter below then does nothing.
  if (index == _currentFocusItemIndex) onClickMenu.Invoke();
  uibuild::PlaySfx("sfx_touch");
  HapticWrapper::Haptic(HapticTypes::Selection);
  SetCurrentFocusItemIndex(index);
  if (ui::RectTransform* pivot = GetMenuIconPivot(index))
    Tweens::Scale(pivot, 1.0f, 0.6f).SetEase(Ease::OutElastic).SetUpdate(true);
}

void UIMenuArea::OnPointerDown(ui::PointerEventData&) {
  if (UIMenuGroup* g = group.Get()) g->OnPointerDown_Area(index);
}
void UIMenuArea::OnPointerClick(ui::PointerEventData&) {
  if (UIMenuGroup* g = group.Get()) g->OnClick_Area(index);
}

// ---- UIMenuDeco ----

void UIMenuDeco::Awake() {
  loopColor.clear();
  for (const std::string& html : loopColorHtml) {
    engine::Color c = engine::Color::white();
    // A string that does not parse is logged but still adds an entry, so loopColor keeps the
    // length and order of loopColorHtml.
    if (!ui::ParseHtmlColor(html, c)) engine::Debug::LogWarning("UIMenuDeco colour " + html);
    loopColor.push_back(c);
  }
}

void UIMenuDeco::OnEnable() {
  StopCoroutine(process);
  process = StartCoroutine(CoChangeColors());
}

engine::Routine UIMenuDeco::CoChangeColors() {
  while (true) {
    const int32_t count = static_cast<int32_t>(loopColor.size());
    if (count > 0) {
      // With 3 colours and index 2, the first three lights get colours 2, 0 and 1, and index then
      // wraps to 0. The colours so move along by one light each second.
      for (size_t k = 0; k < imgLightList.size(); ++k)
        if (ui::Image* img = imgLightList[k].Get())
          img->SetColor(loopColor[static_cast<size_t>((index + static_cast<int32_t>(k)) % count)]);
      index = (index + 1) % count;
    }
    // Outside the count check, so that an empty colour list still yields; otherwise the loop would
    // not hand control back.
    co_await engine::WaitForSeconds(1.0f);
  }
}

// ---- side menu ----

void UIItemSideMenuIcon::SetInfo() {
  // No count function means 0, and a negative result is raised to 0.
  notiCount = count ? std::max(0, count()) : 0;
  if (engine::GameObject* g = goNoti.Get()) g->SetActive(notiCount > 0);
  if (ui::Text* t = txtNoti.Get()) t->SetText(std::to_string(notiCount));
}

bool UIItemSubMenuGroup::isOpen() const {
  const ui::CanvasGroup* g = menuGroup.Get();
  return g && g->blocksRaycasts();
}

void UIItemSubMenuGroup::UpdateInfo() {
  const bool tutorial = UserDataManager::CheckNeedTutorial(TutorialType::End);
  // The setting icon is not in this list, so the tutorial does not hide it.
  for (UIItemSideMenuIcon* icon : {invite.Get(), mailbox.Get(), encyclopedia.Get(), qq.Get(), signIn.Get()})
    if (icon) icon->gameObject()->SetActive(!tutorial);
  if (tutorial) {
    if (engine::GameObject* g = goNoti.Get()) g->SetActive(false);
    if (ui::Text* t = txtNoti.Get()) t->SetText("0");
    return;
  }
  for (UIItemSideMenuIcon* icon :
       {mailbox.Get(), invite.Get(), encyclopedia.Get(), setting.Get(), qq.Get(), signIn.Get()})
    if (icon) {
      icon->SetInfo();
      icon->gameObject()->SetActive(true);
    }
  // Taken from the sources and not from the icons, so a missing icon does not lower it. A
  // mailCount of -1 counts as 0; with 2 invites and 1 sign-in the sum is 3.
  const int32_t sum = std::max(0, Infra::mailCount) + UserDataManager::GetInviteNotiCount() +
                      UserDataManager::GetEncyclopNotiCount() + UserDataManager::GetSettingNotiCount() +
                      UserDataManager::GetSignInNotiCount();
  if (engine::GameObject* g = goNoti.Get()) g->SetActive(sum > 0 && !isOpen());
  if (ui::Text* t = txtNoti.Get()) t->SetText(std::to_string(sum));
}

void UIItemSubMenuGroup::Toggle() {
  if (isOpen())
    Hide();
  else
    Show();
}

void UIItemSubMenuGroup::OnClick_Toggle() {
  uibuild::PlaySfx("sfx_touch");
  Toggle();
}

void UIItemSubMenuGroup::Show() {
  // A hide still running would switch the menu object off in its last step, after this reopened
  // it.
  StopCoroutine(process);
  // Set before UpdateInfo, which reads isOpen() to keep the outer notification mark off while the
  // menu is open.
  if (ui::CanvasGroup* g = menuGroup.Get()) g->SetBlocksRaycasts(true);
  process = StartCoroutine(CoShowProcess());
  UpdateInfo();
}

engine::Routine UIItemSubMenuGroup::CoShowProcess() {
  if (ui::CanvasGroup* g = menuGroup.Get()) g->gameObject()->SetActive(true);
  if (engine::GameObject* t = goTouchArea.Get()) t->SetActive(true);
  if (ui::Image* dim = imgDim.Get()) {
    Tweens::Kill(dim);
    dim->SetColor(engine::Color(dim->color().r, dim->color().g, dim->color().b, 0));
    UiTweens::Fade(dim, 0.5f, 0.25f).SetUpdate(true);
  }
  // All entries are zeroed first, so later ones do not sit at full size while waiting their turn.
  // Starts are 0.06 s apart: with 5 entries, the last starts at about 0.24 s and ends at 0.44 s.
  for (const auto& rt : rtMenuList)
    if (rt) rt->SetLocalScale({0, 0, 1});
  for (const auto& rt : rtMenuList) {
    if (ui::RectTransform* r = rt.Get()) Tweens::Scale(r, 1.0f, 0.2f).SetEase(Ease::OutBack).SetUpdate(true);
    co_await engine::WaitForSeconds(0.06f);
  }
}

void UIItemSubMenuGroup::Hide() {
  StopCoroutine(process);
  if (ui::CanvasGroup* g = menuGroup.Get()) g->SetBlocksRaycasts(false);
  process = StartCoroutine(CoHideProcess());
  UpdateInfo();
}

engine::Routine UIItemSubMenuGroup::CoHideProcess() {
  if (engine::GameObject* t = goTouchArea.Get()) t->SetActive(false);
  for (const auto& rt : rtMenuList) {
    if (ui::RectTransform* r = rt.Get()) Tweens::Scale(r, 0.0f, 0.13f).SetEase(Ease::InBack).SetUpdate(true);
    co_await engine::WaitForSeconds(0.02f);
  }
  // Longer than the 0.13 s tween, so the last entry reaches zero before the object goes off.
  co_await engine::WaitForSeconds(0.2f);
  if (ui::CanvasGroup* g = menuGroup.Get()) g->gameObject()->SetActive(false);
}

// Reaches the closed state without the animation. The entries' scale can stay as it is because
// CoShowProcess zeroes it on the next opening.
void UIItemSubMenuGroup::QuickHide() {
  StopCoroutine(process);
  if (ui::CanvasGroup* g = menuGroup.Get()) {
    g->SetBlocksRaycasts(false);
    g->gameObject()->SetActive(false);
  }
  if (engine::GameObject* t = goTouchArea.Get()) t->SetActive(false);
  UpdateInfo();
}

namespace {
// Fetched on each click; with no manager, the handlers play their sound and open nothing.
UIManager_Outgame* Lobby() { return UIManager_Outgame::instance(); }
}  // namespace

void UIItemSubMenuGroup::OnClick_MailBox() {
  uibuild::PlaySfx("sfx_touch");
  if (UIManager_Outgame* m = Lobby()) m->ShowPopupMailbox();
}
void UIItemSubMenuGroup::OnClick_Invite() {
  uibuild::PlaySfx("sfx_touch");
  if (UIManager_Outgame* m = Lobby()) m->ShowPopupFriendsInvitation();
}
void UIItemSubMenuGroup::OnClick_Setting() {
  uibuild::PlaySfx("sfx_touch");
  if (UIManager_Outgame* m = Lobby()) m->ShowPopupSetting();
}
void UIItemSubMenuGroup::OnClick_Encyclopedia() {
  uibuild::PlaySfx("sfx_touch");
  if (UIManager_Outgame* m = Lobby()) m->ShowPopupEncyclopedia();
}
void UIItemSubMenuGroup::OnClick_SignIn() {
  uibuild::PlaySfx("sfx_touch");
  if (UIManager_Outgame* m = Lobby()) m->ShowPopupSignIn();
}
void UIItemSubMenuGroup::OnClick_QQGroup() {
  uibuild::PlaySfx("sfx_touch");
  const bool joined = QQGroup::JoinQQGroup();
  engine::Debug::Log(textfmt::Format("JoinQQGroup:{0}", joined ? "True" : "False"));
}

// ---- decorations ----

void UIPatternFlower::Update() {
  ui::RectTransform* body = rtBody.Get();
  if (!body) return;
  // spd is added per Update call, while TextureOffsetFlower's speed is per second.
  engine::Vector2 p = body->anchoredPosition() + spd;
  // Jumping by two sizes keeps the overshoot: with size 100, 103 becomes -97 and -103 becomes 97.
  auto wrap = [](float v, float size) {
    if (v >= size) return v - 2 * size;
    if (v <= -size) return v + 2 * size;
    return v;
  };
  p.x = wrap(p.x, patternSize.x);
  p.y = wrap(p.y, patternSize.y);
  body->SetAnchoredPosition(p);
}

void TextureOffsetFlower::Awake() {
  if (img && !mat) mat = img->material();
}

void TextureOffsetFlower::SetOffset(engine::Vector2 p) {
  if (!mat) return;
  mat->SetFloat(std::string(kMainTex) + ".x", p.x);
  mat->SetFloat(std::string(kMainTex) + ".y", p.y);
}

void TextureOffsetFlower::Update() {
  mPos = mPos + speed * engine::Time::deltaTime();
  SetOffset(mPos);
}

// Zeroes the offset so that a material living longer than this component does not keep the last
// scroll position.
void TextureOffsetFlower::OnDestroy() { SetOffset({0, 0}); }
