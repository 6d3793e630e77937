// The lobby screen built by code: one canvas holding, back to front, the page group (the pager and
// its five pages), the top bar, the tab bar, the intro overlay, the backdrop, the popups and the
// fly-in layers. Parts are named as the manager's fields; tabs are named by their page
// ("tabTown"), the side menu's buttons by their popup ("btnSetting").
#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/mask.h"
#include "engine/ui/scroll_rect.h"
#include "game/collection_ui/block_card.h"
#include "game/collection_ui/ceremonies.h"
#include "game/collection_ui/collection_popups.h"
#include "game/collection_ui/commander_card.h"
#include "game/collection_ui/encyclopedia.h"
#include "game/collection_ui/equipment_screens.h"
#include "game/economy_ui/economy_screens.h"
#include "game/economy_ui/lobby_popups.h"
#include "game/economy_ui/ui_item_event_stage_token.h"
#include "game/economy_ui/ui_item_loot_box_gain_effect.h"
#include "game/economy_ui/ui_item_player_level.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/lobby/entry_popups.h"
#include "game/lobby/lobby_pages.h"
#include "game/lobby/merge_page.h"
#include "game/lobby/panel_intro.h"
#include "game/lobby/panel_shop.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/lobby/ui_menu_group.h"
#include "game/player/user_data_manager.h"
#include "game/shell_ui/lobby_popups.h"
#include "game/shell_ui/mailbox.h"
#include "game/shell_ui/popup_ad_confirm.h"
#include "game/shell_ui/popup_get_product.h"
#include "game/shell_ui/share_screenshot.h"
#include "game/shell_ui/ui_item_currency.h"
#include "game/shell_ui/ui_item_time_sync.h"
#include "game/ui_kit/module_blur_panel.h"
#include "game/ui_kit/module_gain_effect.h"
#include "game/ui_kit/module_resource_frag_effect.h"
#include "game/ui_kit/panel_slider.h"
#include "game/ui_kit/popup_frame.h"
#include "game/ui_kit/ui_build.h"
#include "game/ui_kit/ui_localized_text.h"

namespace ui = engine::ui;

namespace {

// Assembles the lobby's object tree in one pass and returns the manager with its fields pointing
// at the parts. Build creates the root, canvas and manager first, then hangs each section under
// the root; the helpers above it make the repeated shapes: placed rects, labels, buttons, pages
// and popup frames. Sibling order is drawing order, so the sequence of calls decides what covers
// what. Handlers are bound as parts appear, so a component has to exist before the line that binds
// to it. Later sections also rely on earlier ones: the side menu needs the town page, and the
// popup ceiling needs the fly-in layers.
constexpr float kWidth = 720;
constexpr float kHeight = 1280;
// The two bars fix the page height: 1280 - 120 - 150 = 1010. Changing either one resizes the pager
// and the pages, but offsets written as plain numbers inside a page, such as the battle button's
// -300, stay as they are.
constexpr float kTopBar = 120;
constexpr float kTabBar = 150;

// Pins a rect to a single point of its parent: both anchors get the same value, so the rect keeps
// the size it was created with and does not stretch. The position runs from that point to the
// rect's own pivot and replaces the one given when the node was made. With anchor {1, 1}, pivot
// {0.5, 1} and position {80, -33}, the middle of the top edge lies 80 right of and 33 below the
// parent's top right corner.
ui::RectTransform* Place(engine::GameObject* go, engine::Vector2 anchor, engine::Vector2 pivot, engine::Vector2 pos) {
  ui::RectTransform* rt = uibuild::RectOf(go);
  rt->SetAnchors(anchor, anchor);
  rt->SetPivot(pivot);
  rt->SetAnchoredPosition(pos);
  return rt;
}

ui::Text* Label(engine::Transform* parent, const std::string& name, const std::string& text, engine::Vector2 size,
                engine::Vector2 pos, int32_t font = 30) {
  ui::Text* t = uibuild::AddText(uibuild::Node(name, parent, size, pos), font);
  t->SetText(text);
  return t;
}

// The caption goes into a child named "txt" that fills the button. Build finds the battle button's
// caption by that name, so renaming the child here breaks that lookup. An empty text is fine for a
// caption that is written later.
engine::GameObject* Button(engine::Transform* parent, const std::string& name, const std::string& text,
                           engine::Vector2 size, engine::Vector2 pos, engine::Delegate<> onClick,
                           engine::Color color = engine::Color(0.25f, 0.45f, 0.7f, 1)) {
  engine::GameObject* go = uibuild::Node(name, parent, size, pos);
  uibuild::AddImage(go, color, true);
  uibuild::AddButton(go, std::move(onClick));
  uibuild::AddText(uibuild::Fill("txt", go->transform()), 30)->SetText(text);
  return go;
}

// A page: its body, a background, its tab's name and a vertical list over the whole page.
template <class P>
P* Page(engine::Transform* content, MenuType type, engine::Vector2 size, engine::Color color) {
  // The page object is named from the enum, for example "PanelTown". Each page gets the same spot
  // at the left edge of the pager's content, so the pages lie on top of one another when this
  // returns; spreading them out is not done here.
  engine::GameObject* go = uibuild::Node(std::string("Panel") + std::string(EnumName(type)), content, size);
  Place(go, {0, 0.5f}, {0, 0.5f}, {0, 0});
  P* page = go->template AddComponent<P>();
  page->rtBody = uibuild::RectOf(go);
  uibuild::AddImage(go, color);
  engine::GameObject* list = uibuild::Fill("scrollView", go->transform());
  // Alpha 0 draws nothing: the image is there to give the list a surface over the whole page that
  // drags can land on, including the gaps between its items.
  uibuild::AddImage(list, engine::Color(0, 0, 0, 0), true);
  auto* scroll = list->AddComponent<ui::ScrollRect>();
  scroll->SetHorizontal(false);
  scroll->SetVertical(true);
  engine::GameObject* listContent = uibuild::Fill("content", list->transform());
  scroll->SetContent(uibuild::RectOf(listContent));
  page->verticalScrollRect = scroll;
  // The offset counts from the middle of the list: with a page 1010 high, 1010 / 2 - 60 = 445, so
  // the 60-high label is centred 60 below the page's top edge and ends 90 below it.
  ui::Text* name = Label(listContent->transform(), "txtPage", ModuleText::GetMenuName(type), {500, 60}, {0, size.y / 2 - 60}, 40);
  // The page's name follows the text language (the tab names' text ids).
  static const int32_t kMenuTextIds[] = {1341, 1101, 1102, 1103, 1100};
  // The enum value is the index into the five ids, so the table has to follow the order of
  // MenuType, and a type outside 0 to 4 would read past its end. A new page needs an entry here as
  // well.
  name->gameObject()->AddComponent<UILocalizedText>()->textID = kMenuTextIds[static_cast<int32_t>(type)];
  // Pages start inactive, so activating one is a separate, later step. Content that Build adds
  // afterwards goes into an inactive object.
  go->SetActive(false);
  return page;
}

// Builds a framed popup under the given parent and connects its close button, if the frame has
// one; without it no handler is added. The handler keeps an engine Ref instead of the bare pointer
// and closes through ClosePopup, so the popup's back-key entry is popped together with the hide. P
// has to be a complete type derived from PopupBase here, because the Ref's pointer is passed on as
// one.
template <class P>
engine::Ref<P> Frame(engine::Transform* top, const char* name) {
  P* p = popupframe::Build<P>(top, name, name);
  if (ui::Button* close = popupframe::CloseButton(p)) {
    engine::Ref<P> ref(p);
    close->onClick += engine::Delegate<>::Owned(p, [ref] { UIManager_Outgame::ClosePopup(ref.Get()); });
  }
  return engine::Ref<P>(p);
}

// Creates two siblings for each tab: an area that takes the tap and an item that shows icon, title
// and badge. Both are appended in the same loop, so entry i of either list, the area's index and
// the MenuType value i mean the same tab; inserting into one list alone would break that match.
void BuildTabBar(UIManager_Outgame* s, engine::Transform* top) {
  engine::GameObject* bar = uibuild::Node("UIMenuGroup", top, {kWidth, kTabBar});
  Place(bar, {0, 0}, {0, 0}, {0, 0});
  auto* menu = bar->AddComponent<UIMenuGroup>();
  menu->referenceWidth = kWidth;
  menu->canvasGroup = bar->AddComponent<ui::CanvasGroup>();
  uibuild::AddImage(bar, engine::Color(0.12f, 0.14f, 0.2f, 1));
  engine::GameObject* selector = uibuild::Node("rtMenuSelector", bar->transform(), {200, 10});
  menu->rtMenuSelector = Place(selector, {0, 1}, {0, 1}, {0, 0});
  uibuild::AddImage(selector, engine::Color(1, 0.85f, 0.3f, 1));
  for (int32_t i = 0; i < 5; ++i) {
    const MenuType type = static_cast<MenuType>(i);
    const std::string name(EnumName(type));
    // The loop puts each area and item at x = 0 and spreads nothing out. The areas' starting
    // widths add up to 5 x 125 = 625 of the bar's 720, so they do not fill the bar as built.
    engine::GameObject* area = uibuild::Node("tab" + name, bar->transform(), {125, kTabBar});
    Place(area, {0, 0}, {0, 0}, {0, 0});
    uibuild::AddImage(area, engine::Color(1, 1, 1, 0.04f), true);
    auto* tap = area->AddComponent<UIMenuArea>();
    tap->group = menu;
    tap->index = i;
    menu->rtMenuAreaList.emplace_back(uibuild::RectOf(area));

    engine::GameObject* item = uibuild::Node("menu" + name, bar->transform(), {120, kTabBar});
    // The pivots differ: an area's x is its left edge, an item's x is its centre. To sit in the
    // middle of a 125-wide area at x, an item has to go to x + 62.5.
    Place(item, {0, 0}, {0.5f, 0}, {0, 0});
    auto* mi = item->AddComponent<UIMenuItem>();
    mi->menuType = type;
    mi->rtBody = uibuild::RectOf(item);
    // Icon and pivot are separate rects of the same size: moving or scaling the pivot carries the
    // icon along, while changing the icon leaves the pivot where it is.
    engine::GameObject* pivot = uibuild::Node("rtIconPivot", item->transform(), {90, 90}, {0, 20});
    mi->rtIconPivot = uibuild::RectOf(pivot);
    engine::GameObject* icon = uibuild::Node("rtIcon", pivot->transform(), {90, 90});
    mi->rtIcon = uibuild::RectOf(icon);
    mi->imgIcon = uibuild::AddImage(icon);
    // Measured from the item's centre: -150 / 2 + 24 = -51, so the 36-high title spans -69 to -33
    // and stays 6 above the bar's bottom edge at -75.
    mi->txtTitle = Label(item->transform(), "txtTitle", "", {120, 36}, {0, -kTabBar / 2 + 24}, 24);
    engine::GameObject* noti = uibuild::Node("goNoti", item->transform(), {36, 36}, {40, 50});
    uibuild::AddImage(noti, engine::Color(0.9f, 0.2f, 0.2f, 1));
    mi->goNoti = noti;
    mi->txtNoti = Label(noti->transform(), "txtNoti", "0", {36, 36}, {0, 0}, 22);
    noti->SetActive(false);
    menu->menuItemList.emplace_back(mi);
  }
  // Five tabs have four gaps, hence four walls. Each is 150 - 30 = 120 high and centred
  // vertically, which leaves 15 free above and below. A different number of tabs needs this count
  // changed too.
  for (int32_t i = 0; i < 4; ++i) {
    engine::GameObject* wall = uibuild::Node("rtBulkhead" + std::to_string(i), bar->transform(), {2, kTabBar - 30});
    menu->rtBulkheadList.emplace_back(Place(wall, {0, 0.5f}, {0.5f, 0.5f}, {0, 0}));
    uibuild::AddImage(wall, engine::Color(1, 1, 1, 0.2f));
  }
  engine::GameObject* deco = uibuild::Node("UIMenuDeco", bar->transform(), {kWidth, 8});
  Place(deco, {0.5f, 0}, {0.5f, 0}, {0, 2});
  auto* lights = deco->AddComponent<UIMenuDeco>();
  // The x positions run -300, -180, -60, 60, 180, 300, so the six lights are symmetric about the
  // bar's centre.
  for (int32_t i = 0; i < 6; ++i)
    lights->imgLightList.emplace_back(
        uibuild::AddImage(uibuild::Node("imgLight" + std::to_string(i), deco->transform(), {8, 8}, {-300.0f + 120.0f * i, 0})));
  s->menuGroup = menu;
}

// Builds the menu's touch area first and the button with its column after it, all under one root
// that fills the parent. That order matters: the button and column lie above the touch area and
// keep their own taps, while a tap anywhere else on it runs Hide. The finished menu is stored in
// the town page at the end.
void BuildSideMenu(PanelTown* town, engine::Transform* parent) {
  engine::GameObject* root = uibuild::Fill("UIItemSubMenuGroup", parent);
  auto* menu = root->AddComponent<UIItemSubMenuGroup>();
  engine::GameObject* catcher = uibuild::Fill("goTouchArea", root->transform());
  uibuild::AddImage(catcher, engine::Color(0, 0, 0, 0), true);
  uibuild::AddButton(catcher, engine::Delegate<>::Bind(menu, &UIItemSubMenuGroup::Hide));
  // While active, this invisible layer takes the taps meant for the town, so it starts off. The
  // dim is its child and goes on and off with it.
  catcher->SetActive(false);
  menu->goTouchArea = catcher;
  engine::GameObject* dim = uibuild::Fill("imgDim", catcher->transform());
  menu->imgDim = uibuild::AddImage(dim, engine::Color(0, 0, 0, 0));
  // The button and its column beyond the top right edge, where the page slides them in from.
  engine::GameObject* side = uibuild::Node("rtSubMenu", root->transform(), {100, 100});
  // The box is 100 wide with its pivot in the middle, so a centre 80 beyond the right edge puts
  // its left side 30 beyond: no part of the button shows until the page moves it in.
  town->rtSubMenu = Place(side, {1, 1}, {0.5f, 1}, {80, -33});
  engine::GameObject* toggle = Button(side->transform(), "btnSideMenu", "...", {90, 90}, {0, 0},
                                      engine::Delegate<>::Bind(menu, &UIItemSubMenuGroup::OnClick_Toggle));
  engine::GameObject* badge = uibuild::Node("goNoti", toggle->transform(), {34, 34}, {35, 35});
  uibuild::AddImage(badge, engine::Color(0.9f, 0.2f, 0.2f, 1));
  menu->goNoti = badge;
  menu->txtNoti = Label(badge->transform(), "txtNoti", "0", {34, 34}, {0, 0}, 20);
  badge->SetActive(false);
  engine::GameObject* column = uibuild::Node("menuGroup", side->transform(), {100, 745});
  // The column hangs from the button: its top edge sits 5 below the bottom of the button's box,
  // and as a child it slides in and out with the button.
  Place(column, {0.5f, 0}, {0.5f, 1}, {0, -5});
  menu->menuGroup = column->AddComponent<ui::CanvasGroup>();
  // The column starts both inactive and closed to taps. Opening it therefore takes two changes:
  // activating the object and letting the group block raycasts again.
  menu->menuGroup->SetBlocksRaycasts(false);
  // One row per button, so that a single loop can build them. The click handler and the
  // destination field are pointers to members of UIItemSubMenuGroup, applied to the menu inside
  // the loop. The count is a function and not a number, so the badge can ask for the current value
  // whenever it is refreshed; a button with nothing to count returns 0. The order of the rows is
  // the order down the column.
  struct Entry {
    const char* name;
    int32_t label;  // its text
    void (UIItemSubMenuGroup::*click)();
    engine::Ref<UIItemSideMenuIcon> UIItemSubMenuGroup::*field;
    std::function<int32_t()> count;
  } entries[] = {
      {"btnMailbox", 51280, &UIItemSubMenuGroup::OnClick_MailBox, &UIItemSubMenuGroup::mailbox, [] { return MailBadges::MailBadgeNumber(); }},
      {"btnInvite", 51281, &UIItemSubMenuGroup::OnClick_Invite, &UIItemSubMenuGroup::invite,
       [] { return UserDataManager::GetInviteNotiCount(); }},
      {"btnEncyclopedia", 51282, &UIItemSubMenuGroup::OnClick_Encyclopedia, &UIItemSubMenuGroup::encyclopedia,
       [] { return UserDataManager::GetEncyclopNotiCount(); }},
      {"btnSetting", 51283, &UIItemSubMenuGroup::OnClick_Setting, &UIItemSubMenuGroup::setting,
       [] { return UserDataManager::GetSettingNotiCount(); }},
      {"btnQQ", 51284, &UIItemSubMenuGroup::OnClick_QQGroup, &UIItemSubMenuGroup::qq, [] { return 0; }},
      {"btnSignIn", 51285, &UIItemSubMenuGroup::OnClick_SignIn, &UIItemSubMenuGroup::signIn,
       [] { return UserDataManager::GetSignInNotiCount(); }},
  };
  // Button centres go down from the column's top in steps of 105: -50, -155, -260, -365, -470,
  // -575. With 90-high buttons that leaves gaps of 15. After six rows y is -680, which is where
  // the share button goes, still inside the column's 745. Another row would put the share button's
  // centre at -785, below the column, so its height would have to grow.
  float y = -50;
  for (Entry& e : entries) {
    engine::GameObject* b =
        Button(column->transform(), e.name, ModuleText::Get(e.label), {90, 90}, {0, 0}, engine::Delegate<>::Bind(menu, e.click),
               engine::Color(0.3f, 0.3f, 0.4f, 1));
    Place(b, {0.5f, 1}, {0.5f, 0.5f}, {0, y});
    y -= 105;
    auto* icon = b->AddComponent<UIItemSideMenuIcon>();
    icon->count = e.count;
    engine::GameObject* n = uibuild::Node("goNoti", b->transform(), {30, 30}, {35, 35});
    uibuild::AddImage(n, engine::Color(0.9f, 0.2f, 0.2f, 1));
    icon->goNoti = n;
    icon->txtNoti = Label(n->transform(), "txtNoti", "0", {30, 30}, {0, 0}, 18);
    n->SetActive(false);
    // Stores the icon in the field named by its row, such as mailbox or setting, so other code can
    // reach one icon directly while rtMenuList keeps the whole column from top to bottom.
    menu->*(e.field) = icon;
    menu->rtMenuList.emplace_back(uibuild::RectOf(b));
  }
  // The share button closes the column: a capture of the screen handed to the share sheet.
  engine::GameObject* share = ShareButton::Build(column->transform())->gameObject();
  Place(share, {0.5f, 1}, {0.5f, 0.5f}, {0, y});
  menu->rtMenuList.emplace_back(uibuild::RectOf(share));
  column->SetActive(false);
  town->subMenuGroup = menu;
}

}  // namespace

// The manager component is added before its parts exist, so a field is empty until its line has
// run. Code that receives the half-built manager, such as BuildTabBar or EconomyScreens::Build,
// can rely just on the fields assigned above its call. Moving a section changes both what it can
// use and what it covers.
UIManager_Outgame* UIManager_Outgame::Build(engine::Transform* parent) {
  engine::GameObject* root = ui::CreateUIObject("UIManager_Outgame", parent);
  auto* canvas = root->AddComponent<ui::Canvas>();
  canvas->SetReferenceResolution({kWidth, kHeight});
  auto* s = root->AddComponent<UIManager_Outgame>();
  engine::Transform* top = root->transform();

  // The page group and the pager between the top bar and the tab bar.
  engine::GameObject* group = uibuild::Fill("panelGroup", top);
  s->panelCanvasGroup = group->AddComponent<ui::CanvasGroup>();
  engine::GameObject* pager = uibuild::Fill("PanelSlider", group->transform());
  ui::RectTransform* pagerRect = uibuild::RectOf(pager);
  // The pager fills the group and is then pulled in by the height of each bar. The top offset is
  // negative because offsets count upwards from the edge they belong to.
  pagerRect->SetOffsetMin({0, kTabBar});
  pagerRect->SetOffsetMax({0, -kTopBar});
  // Clips the pages to the pager's rect, so a neighbour that is partly scrolled in is not drawn
  // outside it.
  pager->AddComponent<ui::RectMask2D>();
  auto* scroll = pager->AddComponent<ui::ScrollRect>();
  // The pager scrolls sideways and the list in each page scrolls up and down, so the two nested
  // scroll rects never move along the same axis.
  scroll->SetHorizontal(true);
  scroll->SetVertical(false);
  engine::GameObject* content = uibuild::Node("content", pager->transform(), {kWidth, kHeight - kTopBar - kTabBar});
  Place(content, {0, 0.5f}, {0, 0.5f}, {0, 0});
  scroll->SetContent(uibuild::RectOf(content));
  auto* slider = pager->AddComponent<PanelSlider>();
  slider->scrollRect = scroll;
  scroll->onValueChanged += engine::Delegate<engine::Vector2>::Bind(slider, &PanelSlider::OnValueChanged);
  s->panelSlider = slider;
  const engine::Vector2 pageSize{kWidth, kHeight - kTopBar - kTabBar};
  engine::Transform* pages = content->transform();
  s->panelCommander = Page<PanelCommander>(pages, MenuType::Commander, pageSize, engine::Color(0.35f, 0.3f, 0.45f, 1));
  s->panelBlockManage = Page<PanelBlockManage>(pages, MenuType::BlockManage, pageSize, engine::Color(0.3f, 0.4f, 0.5f, 1));
  PanelBlockManage::BuildContent(s->panelBlockManage.Get());
  PanelTown* town = Page<PanelTown>(pages, MenuType::Town, pageSize, engine::Color(0.3f, 0.55f, 0.4f, 1));
  s->panelTown = town;
  s->panelLoot = Page<PanelLoot>(pages, MenuType::Loot, pageSize, engine::Color(0.5f, 0.4f, 0.3f, 1));
  s->panelShop = Page<PanelShop>(pages, MenuType::Shop, pageSize, engine::Color(0.5f, 0.35f, 0.4f, 1));
  // The position in this list is the page's index: Commander 0, BlockManage 1, Town 2, Loot 3,
  // Shop 4. The tab bar numbers its tabs by MenuType value, so the two orders have to agree for a
  // tab to lead to its own page. The casts give the braced list one element type; with five
  // different pointer types the loop would not compile.
  for (PanelBase* p : {static_cast<PanelBase*>(s->panelCommander.Get()), static_cast<PanelBase*>(s->panelBlockManage.Get()),
                       static_cast<PanelBase*>(town), static_cast<PanelBase*>(s->panelLoot.Get()),
                       static_cast<PanelBase*>(s->panelShop.Get())})
    slider->itemList.emplace_back(p);
  // The commander and shop pages fill in at their first activation (PanelCommander::Init,
  // PanelShop::Init): the lobby opens on the town page, which shows neither.
  PanelLoot::Build(s->panelLoot.Get());

  // The town page: the battle button, the quest button and season-path icon the fly-ins aim at,
  // and the side menu.
  engine::Transform* townList = town->verticalScrollRect->content()->transform();
  engine::GameObject* battle = Button(townList, "btnBattle", "", {360, 120}, {0, -300},
                                      engine::Delegate<>::Bind(town, &PanelTown::OnClick_Battle),
                                      engine::Color(0.8f, 0.45f, 0.15f, 1));
  town->txtBattle = battle->transform()->Find("txt")->gameObject()->GetComponent<ui::Text>();
  // The quest button beyond the right edge, where the page slides it in from.
  engine::GameObject* quest = uibuild::Node("rtQuest", townList, {90, 90});
  uibuild::AddImage(quest, engine::Color(0.9f, 0.8f, 0.4f, 1));
  // The icon is 90 wide and centred 80 past the right edge, so its left side is 35 outside the
  // page.
  town->rtQuest = Place(quest, {1, 0.5f}, {0.5f, 0.5f}, {80, 310});
  engine::GameObject* season = uibuild::Node("rtSeasonPath", townList, {90, 90}, {-280, 180});
  uibuild::AddImage(season, engine::Color(0.6f, 0.8f, 1, 1));
  town->rtSeasonPath = uibuild::RectOf(season);
  BuildSideMenu(town, townList);
  // Runs once the page's own fields are set. Anything it appends beside the side menu would be
  // drawn over it, which is why the menu is moved to the end of its siblings right after.
  PanelTown::BuildTown(town);
  // The open side menu, its dim and its tap catcher lie over the town.
  if (town->subMenuGroup) town->subMenuGroup->transform()->SetAsLastSibling();

  // The top bar: the player level, the counters and the event-stage tokens.
  engine::GameObject* topBar = uibuild::Node("topBar", top, {kWidth, kTopBar});
  Place(topBar, {0.5f, 1}, {0.5f, 1}, {0, 0});
  uibuild::AddImage(topBar, engine::Color(0.12f, 0.14f, 0.2f, 1));
  engine::GameObject* level = UIItemPlayerLevel::Build(topBar->transform());
  Place(level, {0, 0.5f}, {0, 0.5f}, {16, 0});
  s->playerLevel = level->GetComponent<UIItemPlayerLevel>();
  engine::GameObject* bar = UIItemCurrency::Build(topBar->transform());
  Place(bar, {0.5f, 0.5f}, {0.5f, 0.5f}, {80, 0});
  s->currency = bar->GetComponent<UIItemCurrency>();
  // Coin and gem counters share one type, so the pointer tells which icon to use. A missing
  // counter is skipped before the comparison, so the remaining one still gets the right icon.
  for (UINumberText* n : {s->currency->coin.Get(), s->currency->gem.Get()}) {
    if (!n) continue;
    const CurrencyType type = n == s->currency->coin.Get() ? CurrencyType::Coin : CurrencyType::Gem;
    uibuild::AddImage(uibuild::Node("imgIcon", n->transform(), {40, 40}, {-100, 0}))->SetSprite(Assets::GetCurrencyIconSprite(type));
  }
  engine::GameObject* token = UIItemEventStageToken::Build(topBar->transform());
  // Same anchor and offset as the currency bar: the two occupy one place and would overlap if
  // shown together, so showing one calls for hiding the other.
  Place(token, {0.5f, 0.5f}, {0.5f, 0.5f}, {80, 0});
  s->eventStageToken = token->GetComponent<UIItemEventStageToken>();
  // The clock's icon while the server time is not read; a tap asks again.
  Place(UIItemTimeSync::Build(topBar->transform()), {1, 0.5f}, {1, 0.5f}, {-40, 0});

  BuildTabBar(s, top);
  s->panelIntro = PanelIntro::Build(top);

  // The backdrop and the popups above it.
  s->blur = ModuleBlurPanel::Build(top)->GetComponent<ModuleBlurPanel>();
  s->popupBuildingLevelUp = Frame<PopupBuildingLevelUp>(top, "PopupBuildingLevelUp");
  PopupBuildingLevelUp::BuildContent(s->popupBuildingLevelUp.Get());
  s->popupLootboxDetailInfo = Frame<PopupLootBoxDetailInfo>(top, "PopupLootBoxDetailInfo");
  s->popupLootBoxOpen = Frame<PopupLootBoxOpen>(top, "PopupLootBoxOpen");
  s->popupProductInfo = Frame<PopupProductInfo>(top, "PopupProductInfo");
  // Popups with a Build of their own do not pass through Frame, so the close handler that Frame
  // attaches is not added to them here.
  s->popupGetProduct = PopupGetProduct::Build(top)->GetComponent<PopupGetProduct>();
  s->popupLanguage = Frame<PopupLanguage>(top, "PopupLanguage");
  s->popupCredit = Frame<PopupCredit>(top, "PopupCredit");
  s->popupAccount = Frame<PopupAccount>(top, "PopupAccount");
  s->popupIdleRewardBonus = Frame<PopupIdleRewardBonus>(top, "PopupIdleRewardBonus");
  s->popupPlayerLevelUp = Frame<PopupPlayerLevelUp>(top, "PopupPlayerLevelUp");
  s->popupBattlefield = PopupBattlefield::Build(top);
  s->popupDailyProductInfo = Frame<PopupDailyProductInfo>(top, "PopupDailyProductInfo");
  s->popupGetNewBlock = Frame<PopupGetNewBlock>(top, "PopupGetNewBlock");
  s->popupGemMinePackage = Frame<PopupGemMinePackage>(top, "PopupGemMinePackage");
  s->popupDataSelect = Frame<PopupDataSelect>(top, "PopupDataSelect");
  s->popupLootboxDesc = Frame<PopupLootBoxDesc>(top, "PopupLootBoxDesc");
  s->popupEndlessMode = PopupEndlessMode::Build(top);
  s->popupAdConfirm = PopupAdConfirm::Build(top);
  s->popupQuest = Frame<PopupQuest>(top, "PopupQuest");
  s->popupReviewFlow = Frame<PopupReviewFlow>(top, "PopupReviewFlow");
  s->popupMailbox = PopupMailbox::Build(top);
  s->popupMailboxOpen = PopupMailboxOpen::Build(top);
  s->popupEventStage = PopupEventStage::Build(top);
  s->popupCoupon = PopupCoupon::Build(top);
  s->popupDailyReward = Frame<PopupDailyReward>(top, "PopupDailyReward");
  s->popupSetting = Frame<PopupSetting>(top, "PopupSetting");
  s->popupNoticeDetail = Frame<PopupNoticeDetail>(top, "PopupNoticeDetail");
  s->popupSignIn = Frame<PopupSignIn>(top, "PopupSignIn");
  s->popupFriendsInvitation = PopupFriendsInvitation::Build(top);
  s->popupRecommenderInputOpen = PopupRecommenderInputOpen::Build(top);
  s->popupLevelProgress = Frame<PopupLevelProgress>(top, "PopupLevelProgress");
  s->popupPlayerLevelProgress = Frame<PopupPlayerLevelProgress>(top, "PopupPlayerLevelProgress");
  s->popupSeasonEventPath = Frame<PopupSeasonEventPath>(top, "PopupSeasonEventPath");
  s->popupPremiumPath = Frame<PopupPremiumPath>(top, "PopupPremiumPath");
  // The collection's popups on their layer above the others: a card opens over any lobby popup.
  CollectionPopups* collection = CollectionPopups::Build(top);
  // These fields refer to the popups the collection layer already holds; nothing is built twice.
  // They let the openers reach these popups through the manager like the rest, but the objects
  // stay children of that layer, so bringing one to the front means moving the layer.
  s->popupBlockDetailInfo = collection->popupBlockDetailInfo;
  s->popupBlockLevelUp = collection->popupBlockLevelUp;
  s->popupCommanderInfo = collection->popupCommanderInfo;
  s->popupCommanderLevelUp = collection->popupCommanderLevelUp;
  s->popupEquipmentList = collection->popupEquipmentList;
  s->popupEquipmentChange = collection->popupEquipmentChange;
  s->popupEquipmentMerge = collection->popupEquipmentMerge;
  s->popupEncyclopedia = collection->popupEncyclopedia;

  // Takes the manager itself and comes after the popup fields are filled. It also has to stay
  // ahead of the ceiling below, which reads lootboxGain, a field no other line here sets, and
  // falls back to the gain effect when it is empty.
  EconomyScreens::Build(s);

  s->gainEffect = ModuleGainEffect::Build(top)->GetComponent<ModuleGainEffect>();
  // Popups come to the front below the fly-in layers, which start here.
  s->popupCeiling_ = s->lootboxGain ? s->lootboxGain->transform() : s->gainEffect->transform();
  // Created after the ceiling layer, so a popup brought to the front stays below this effect too.
  ModuleResourceFragEffect::Build(top);
#if BLOCKHOLD_DEV_TOOLS
  // Built last, so it lies over everything else on the canvas. Without the developer tools
  // mergePage stays empty, and code that uses it has to allow for that.
  s->mergePage = Merge::MergePage::Build(top);
#endif
  return s;
}
