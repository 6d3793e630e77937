// The town page's widgets built by code: the town content with its empty-ground catcher, one
// element per building named "hud" + the building ("hudCastle") with its collect bubble
// ("btnCollectTaxOffice"), the citizen's bubble ("btnCitizenReward") and the building menu
// ("btnUpgrade", "btnSpecial").
#include <string>

#include "engine/ui/graphic.h"
#include "game/battle_ui/item_clock.h"
#include "game/data/enums.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/lobby/lobby_pages.h"
#include "game/lobby/town/building_menu.h"
#include "game/lobby/town/town_daily_reward.h"
#include "game/lobby/town/town_hud.h"
#include "game/ui_kit/keyword_tooltip.h"
#include "game/ui_kit/ui_build.h"

namespace ui = engine::ui;
using engine::Color;
using engine::Vector2;

namespace {

// The buildings in the profile's order (the building table's).
constexpr BuildingType kBuildings[] = {
    BuildingType::Castle,   BuildingType::GoddessStatue, BuildingType::Inn,        BuildingType::TaxOffice,
    BuildingType::GemMine,  BuildingType::Hospital,      BuildingType::WatchTower, BuildingType::WizardTower,
    BuildingType::Monastery, BuildingType::Barracks,     BuildingType::Stall,      BuildingType::SupplyBase,
};

// Takes the name before the size and position, unlike uibuild::Node, and returns the text rather
// than its object, so a caller can store it or set its string in the same expression.
ui::Text* Label(engine::Transform* parent, const std::string& name, Vector2 size, Vector2 pos, int32_t font) {
  return uibuild::AddText(uibuild::Node(name, parent, size, pos), font);
}

// Both anchors get the same point, so the rect keeps its fixed size and follows that point of its
// parent. The position comes last because it is the distance from the anchor to the pivot, and
// both must be settled first.
ui::RectTransform* Anchor(engine::GameObject* go, Vector2 anchor, Vector2 pivot, Vector2 pos) {
  ui::RectTransform* rt = uibuild::RectOf(go);
  rt->SetAnchors(anchor, anchor);
  rt->SetPivot(pivot);
  rt->SetAnchoredPosition(pos);
  return rt;
}

// The bar's own object is its background, with the fill and then the text as children, so the text
// draws over the fill. The same builder serves the small bar over a building and the wide one in
// the menu.
UIItemBuildProgress* Progress(engine::Transform* parent, const std::string& name, Vector2 size, Vector2 pos) {
  engine::GameObject* go = uibuild::Node(name, parent, size, pos);
  auto* p = go->AddComponent<UIItemBuildProgress>();
  uibuild::AddImage(go, Color(0.1f, 0.1f, 0.1f, 0.8f));
  p->rtBg = uibuild::RectOf(go);
  // The fill starts with no width and is pinned by its left middle, so code that widens rtFill
  // makes it grow to the right from the bar's left edge.
  engine::GameObject* fill = uibuild::Node("rtFill", go->transform(), {0, size.y});
  Anchor(fill, {0, 0.5f}, {0, 0.5f}, {0, 0});
  uibuild::AddImage(fill, Color(0.3f, 0.85f, 0.35f, 1));
  p->rtFill = uibuild::RectOf(fill);
  p->txtValue = Label(go->transform(), "txtValue", {size.x, size.y + 10}, {0, 0}, 18);
  return p;
}

// The enum's name goes into both object names, so Castle gives "hudCastle" and "btnCollectCastle";
// renaming an enumerator changes what a lookup by name has to ask for. The HudBuilding is added
// before the buttons because their delegates bind to it.
HudBuilding* MakeHud(engine::Transform* parent, BuildingType type) {
  const std::string name(EnumName(type));
  engine::GameObject* go = uibuild::Node("hud" + name, parent, {150, 150});
  // The image is fully transparent: it gives the button a 150 by 150 surface without covering the
  // building that is seen through the page.
  uibuild::AddImage(go, Color(1, 1, 1, 0), true);
  auto* hud = go->AddComponent<HudBuilding>();
  uibuild::AddButton(go, engine::Delegate<>::Bind(hud, &HudBuilding::OnClick));
  hud->txtName = Label(go->transform(), "txtName", {170, 30}, {0, -62}, 18);
  engine::GameObject* cursor = uibuild::Node("goCursor", go->transform(), {160, 160});
  uibuild::AddImage(cursor, Color(1, 0.9f, 0.3f, 0.25f));
  cursor->SetActive(false);
  hud->goCursor = cursor;
  hud->buildProgress = Progress(go->transform(), "buildProgress", {120, 18}, {0, 62});
  hud->buildProgress->gameObject()->SetActive(false);
  // The clock is a child of the progress bar, so hiding the bar hides it too. The bar is 120 wide
  // and its left edge lies at -60, so x -78 puts the clock's centre 18 outside it.
  if (engine::GameObject* clock = ItemClock::Build(hud->buildProgress->transform())) {
    ui::RectTransform* rt = uibuild::RectOf(clock);
    rt->SetAnchoredPosition({-78, 0});
    rt->SetLocalScale({0.4f, 0.4f, 1});
    hud->itemClock = clock->GetComponent<ItemClock>();
  }
  // The bubble hangs on the building's element and not on the progress bar, so the two can be
  // shown independently. It has its own button, which keeps a press on the bubble apart from a
  // press on the building.
  engine::GameObject* speech = uibuild::Node("btnCollect" + name, go->transform(), {70, 70}, {45, 75});
  uibuild::AddImage(speech, Color(1, 1, 1, 0.9f), true);
  uibuild::AddButton(speech, engine::Delegate<>::Bind(hud, &HudBuilding::OnClick_Speech));
  engine::GameObject* icon = uibuild::Node("imgIcon", speech->transform(), {48, 48});
  hud->imgIcon = uibuild::AddImage(icon);
  hud->rtSpeechPivot = uibuild::RectOf(speech);
  speech->SetActive(false);
  hud->goSpeech = speech;
  return hud;
}

engine::GameObject* Group(engine::Transform* parent, const std::string& name, Vector2 size, Vector2 pos) {
  return uibuild::Node(name, parent, size, pos);
}

// Builds the menu hidden and hands its parts to two owners: the menu gets the widgets it fills,
// while the page gets the description button and card that its keyword methods use. Nothing is
// filled in here except fixed labels and the card's text.
void BuildMenu(PanelTown* page) {
  // This has to come before the description text is set up, since its KeywordProcessor takes the
  // component as its holder. An existing one is kept, so the page and the processor work on the
  // same keywords.
  if (!page->GetComponent<KeywordBehavior>()) page->gameObject()->AddComponent<KeywordBehavior>();
  engine::Transform* pageRoot = page->transform();
  engine::GameObject* root = uibuild::Fill("UIItemBuildingMenu", pageRoot);
  auto* menu = root->AddComponent<UIItemBuildingMenu>();
  engine::GameObject* body = uibuild::Node("rtBody", root->transform(), {720, 470});
  // The body hangs from the bottom centre by its own bottom edge. At y -700 and 470 tall its top
  // lies at -230, below the parent's lower edge, so the menu starts out of view and has to be
  // moved up when it opens.
  menu->rtBody = Anchor(body, {0.5f, 0}, {0.5f, 0}, {0, -700});
  uibuild::AddImage(body, Color(0.16f, 0.2f, 0.3f, 0.97f), true);
  engine::Transform* b = body->transform();
  menu->imgBuildingIcon = uibuild::AddImage(Group(b, "imgBuildingIcon", {90, 90}, {-290, 170}));
  menu->txtTitle = Label(b, "txtTitle", {480, 50}, {-10, 190}, 32);
  menu->txtDesc = Label(b, "txtDesc", {640, 90}, {0, 110}, 22);
  auto* keywords = menu->txtDesc->gameObject()->AddComponent<KeywordProcessor>();
  keywords->m_text = menu->txtDesc;
  keywords->holder = page->GetComponent<KeywordBehavior>();
  engine::GameObject* descBtn = Group(b, "btnDescription", {56, 56}, {320, 170});
  uibuild::AddImage(descBtn, Color(0.35f, 0.55f, 0.85f, 1), true);
  uibuild::AddButton(descBtn, engine::Delegate<>::Bind(page, &PanelTown::OnClickDescription));
  Label(descBtn->transform(), "txt", {56, 56}, {0, 0}, 28)->SetText("?");
  // PanelTown::ShowDescriptionButton turns it on once the keyword component holds tags.
  descBtn->SetActive(false);
  page->goBtnDescription = descBtn;
  // The card the keyword cards stack on, above the menu.
  if (engine::GameObject* card = SimplePanel::Build(b)) {
    card->SetName("description");
    ui::RectTransform* rt = uibuild::RectOf(card);
    // The card's bottom right corner sits on the body's top right corner, moved 10 left and 10 up.
    // With the pivot at the bottom, a taller card grows upward and does not cover the menu.
    rt->SetAnchors({1, 1}, {1, 1});
    rt->SetPivot({1, 0});
    rt->SetAnchoredPosition({-10, 10});
    auto* panel = card->GetComponent<SimplePanel>();
    panel->SetTitleAndDescription(ModuleText::Get(95000), ModuleText::Get(95001));
    card->SetActive(false);
    page->description = panel;
  }
  engine::GameObject* info = Group(b, "goUpgradeInfo", {640, 80}, {0, 30});
  menu->goUpgradeInfo = info;
  menu->txtNextLevel = Label(info->transform(), "txtNextLevel", {640, 36}, {0, 18}, 24);
  menu->txtUpgradeTime = Label(info->transform(), "txtUpgradeTime", {640, 30}, {0, -20}, 22);
  // This group takes the same rectangle as goUpgradeInfo, so the two would overlap if shown
  // together. The process starts hidden, which leaves the next-level texts as the first state.
  engine::GameObject* process = Group(b, "goBuildProcess", {640, 80}, {0, 30});
  menu->goBuildProcess = process;
  menu->buildProgress = Progress(process->transform(), "buildProgress", {420, 28}, {0, 0});
  engine::GameObject* arrows = Group(process->transform(), "rtArrowGroup", {40, 20}, {-250, 0});
  menu->rtArrowGroup = uibuild::RectOf(arrows);
  process->SetActive(false);

  // The condition, price and statue groups below all lie at y -22 under the button's caption. They
  // share that one strip, so only one of them can be readable at a time.
  engine::GameObject* upgrade = Group(b, "btnUpgrade", {300, 120}, {0, -120});
  menu->rtBtnUpgrade = uibuild::RectOf(upgrade);
  menu->imgBtn = uibuild::AddImage(upgrade, Color::white(), true);
  uibuild::AddButton(upgrade, engine::Delegate<>::Bind(menu, &UIItemBuildingMenu::OnClick_Upgrade));
  engine::Transform* u = upgrade->transform();
  menu->txtBtn = Label(u, "txtBtn", {280, 40}, {0, 28}, 28);
  engine::GameObject* cond = Group(u, "goCondGroup", {280, 40}, {0, -22});
  menu->goCondGroup = cond;
  menu->txtCond = Label(cond->transform(), "txtCond", {280, 40}, {0, 0}, 20);
  engine::GameObject* price = Group(u, "goPriceGroup", {280, 40}, {0, -22});
  menu->goPriceGroup = price;
  menu->imgBtnIcon = uibuild::AddImage(Group(price->transform(), "imgBtnIcon", {36, 36}, {-60, 0}));
  menu->txtPrice = Label(price->transform(), "txtPrice", {200, 40}, {30, 0}, 24);
  engine::GameObject* statue = Group(u, "goStatueGroup", {280, 40}, {0, -22});
  menu->goStatueGroup = statue;
  menu->txtStatueValue = Label(statue->transform(), "txtStatueValue", {280, 40}, {0, 0}, 24);
  // The button is 120 high with its top edge at 60, so y 70 lets this mark straddle that edge
  // instead of crowding the caption.
  engine::GameObject* xp = Group(u, "goXp", {120, 30}, {100, 70});
  menu->goXp = xp;
  menu->txtXp = Label(xp->transform(), "txtXp", {120, 30}, {0, 0}, 18);

  // Both buttons are 300 wide: this one covers x -315 to -15 and btnUpgrade, as built, -150 to
  // 150. They overlap by 135, so showing both calls for moving the upgrade button through
  // rtBtnUpgrade.
  engine::GameObject* special = Group(b, "btnSpecial", {300, 120}, {-165, -120});
  menu->goBtnSpecial = special;
  menu->imgBtn2 = uibuild::AddImage(special, Color::white(), true);
  uibuild::AddButton(special, engine::Delegate<>::Bind(menu, &UIItemBuildingMenu::OnClick_Special));
  menu->txtSpecial = Label(special->transform(), "txtSpecial", {280, 40}, {0, 28}, 28);
  engine::GameObject* specialCond = Group(special->transform(), "goBtnSpecialCond", {280, 40}, {0, -22});
  menu->goBtnSpecialCond = specialCond;
  menu->imgBtnIcon2 = uibuild::AddImage(Group(specialCond->transform(), "imgBtnIcon2", {36, 36}, {-80, 0}));
  menu->txtSpecialValue = Label(specialCond->transform(), "txtSpecialValue", {200, 40}, {20, 0}, 24);
  // Shares its place with goBtnSpecialCond, so the two are alternatives for the strip under the
  // caption.
  menu->goBtnSpecialBoost = Group(special->transform(), "goBtnSpecialBoost", {280, 40}, {0, -22});
  special->SetActive(false);
  // The root is switched off only after its parts are built and wired; showing the menu then takes
  // just this one object and the body's position.
  root->SetActive(false);
  page->buildingMenu = menu;
}

// A mode button with its icon, lock mark and count badge.
PanelTown::ModeButton MakeModeButton(engine::Transform* parent, const std::string& name, const std::string& label,
                                     Vector2 size, Vector2 pos, engine::Delegate<> onClick) {
  PanelTown::ModeButton b;
  engine::GameObject* go = uibuild::Node(name, parent, size, pos);
  // The button's own background serves as imgIcon, so a caller can give it a sprite or, as for the
  // quest button, make it transparent without touching the label and marks.
  b.imgIcon = uibuild::AddImage(go, Color::white(), true);
  uibuild::AddButton(go, std::move(onClick));
  b.rtBtn = uibuild::RectOf(go);
  Label(go->transform(), "txt", size, {0, 0}, 22)->SetText(label);
  // The offsets follow the button's size. For 130 by 100 the lock mark's centre is (-50, 35),
  // flush in the top left corner, and the count badge's is (53, 38), which lets the 34-wide badge
  // stick out 5 past the top right corner.
  b.goOpenCond = uibuild::Node("goOpenCond", go->transform(), {30, 30}, {-size.x / 2 + 15, size.y / 2 - 15});
  uibuild::AddImage(b.goOpenCond.Get(), Color(0.3f, 0.3f, 0.3f, 1));
  engine::GameObject* noti = uibuild::Node("goNoti", go->transform(), {34, 34}, {size.x / 2 - 12, size.y / 2 - 12});
  uibuild::AddImage(noti, Color(0.9f, 0.2f, 0.2f, 1));
  b.goNoti = noti;
  b.txtNotiCount = Label(noti->transform(), "txtNotiCount", {34, 34}, {0, 0}, 20);
  noti->SetActive(false);
  return b;
}

}  // namespace

// Needs verticalScrollRect, and expects btnBattle, rtQuest and rtSeasonPath to be there already if
// they are to be used; each of those may be missing. Call it once per page, since hudList is
// appended to and not cleared first.
void PanelTown::BuildTown(PanelTown* page) {
  if (!page || !page->verticalScrollRect) return;
  // The town world shows through the page: it has no background picture of its own.
  if (ui::Image* bg = page->GetComponent<ui::Image>()) engine::Object::DestroyImmediate(bg);
  engine::Transform* list = page->verticalScrollRect->content()->transform();
  engine::GameObject* content = uibuild::Fill("townContent", list);
  // As first sibling the town content draws beneath what the list already holds, so the buildings'
  // elements do not cover the battle button or the side icons.
  content->transform()->SetAsFirstSibling();
  page->rtContent = uibuild::RectOf(content);
  page->rtTownScrollRect = page->rtContent;
  // Made before rtHud, so it lies behind the building elements and receives only the presses that
  // none of them takes.
  engine::GameObject* empty = uibuild::Fill("btnTownEmpty", content->transform());
  uibuild::AddImage(empty, Color(0, 0, 0, 0), true);
  uibuild::AddButton(empty, engine::Delegate<>::Bind(page, &PanelTown::OnClick_Empty));
  engine::GameObject* hud = uibuild::Fill("rtHud", content->transform());
  page->rtHud = uibuild::RectOf(hud);
  // The elements are appended in kBuildings order, so reordering that table also changes which
  // index in hudList belongs to which building.
  for (BuildingType type : kBuildings) page->hudList.emplace_back(MakeHud(hud->transform(), type));
  engine::GameObject* citizen = uibuild::Node("btnCitizenReward", hud->transform(), {70, 70});
  uibuild::AddImage(citizen, Color(1, 1, 1, 0.95f), true);
  auto* bubble = citizen->AddComponent<HudCitizen>();
  uibuild::AddButton(citizen, engine::Delegate<>::Bind(bubble, &HudCitizen::OnClick_Speech));
  bubble->imgIcon = uibuild::AddImage(uibuild::Node("imgIcon", citizen->transform(), {48, 48}));
  bubble->rtSpeechPivot = uibuild::RectOf(citizen);
  bubble->offset = {0, 0.7f, 0};
  citizen->SetActive(false);
  page->hudCitizen = bubble;
  // The mode buttons beside the battle button; the quest button over the quest icon.
  // The mode buttons stand a little lower than the battle button, clear of the front row's names.
  page->endlessBtn = MakeModeButton(list, "btnEndless", ModuleText::Get(51102), {130, 100}, {-270, -320},
                                    engine::Delegate<>::Bind(page, &PanelTown::OnClick_EndlessMode));
  page->endlessBtn.imgIcon->SetSprite(Assets::GetSprite("UI/Button/ui_btn_01"));
  page->eventStageBtn = MakeModeButton(list, "btnEventStage", ModuleText::Get(51103), {130, 100}, {270, -320},
                                       engine::Delegate<>::Bind(page, &PanelTown::OnClick_EventStage));
  page->eventStageBtn.imgIcon->SetSprite(Assets::GetSprite("UI/Button/ui_btn_06"));
  if (engine::ui::RectTransform* quest = page->rtQuest.Get()) {
    // The button takes the quest icon's size and sits on it as a child. Without rtQuest, questBtn
    // keeps its default state, so its members can be empty.
    page->questBtn = MakeModeButton(quest, "btnQuest", ModuleText::Get(51104), quest->sizeDelta(), {0, 0},
                                    engine::Delegate<>::Bind(page, &PanelTown::OnClick_Quest));
    // Clear background, so the quest icon underneath stays visible while the label and badge still
    // draw.
    page->questBtn.imgIcon->SetColor(Color(1, 1, 1, 0));
  }
  // The bottom group: the battle button between the endless and event-stage buttons.
  engine::GameObject* under = uibuild::Node("rtUnderBtnGroup", list, {720, 140});
  page->rtUnderBtnGroup = Anchor(under, {0.5f, 0}, {0.5f, 0.5f}, {0, 110});
  // This is the group's centre measured from the list's centre. With a list 1280 high it is -640 +
  // 110 = -530, so a mode button at y -320 gets -320 + 530 = 210 inside the group and stays where
  // it was on screen.
  const float restY = -uibuild::RectOf(list->gameObject())->rect().height * 0.5f + 110.0f;
  for (const char* name : {"btnBattle", "btnEndless", "btnEventStage"}) {
    engine::Transform* t = list->Find(name);
    if (!t) continue;
    ui::RectTransform* rt = uibuild::RectOf(t->gameObject());
    // Read before the move to the new parent, because the position set afterwards is worked out
    // from the place the button had in the list.
    const Vector2 p = rt->anchoredPosition();
    t->SetParent(under->transform(), false);
    rt->SetAnchoredPosition({p.x, p.y - restY});
    if (std::string(name) == "btnBattle") {
      engine::GameObject* badge = uibuild::Node("goReward", t, {34, 34}, {165, 45});
      uibuild::AddImage(badge, Color(0.9f, 0.2f, 0.2f, 1));
      badge->SetActive(false);
      // PanelTown::CheckStageReward switches this badge; until it runs the badge stays hidden.
      page->goReward = badge;
    }
  }
  // The daily-reward entry, at the season-path icon's place while no season path runs.
  engine::Transform* seasonSlot = page->rtSeasonPath ? page->rtSeasonPath->transform() : nullptr;
  const Vector2 slot = page->rtSeasonPath ? page->rtSeasonPath->anchoredPosition() : Vector2{-280, 180};
  // The anchor stands 4 below the slot and the checker 4 above the anchor, so the entry lands
  // exactly on the slot: 180 - 4 + 4 = 180. UpdateSeasonPath later moves only the checker, and the
  // anchor keeps the slot's place.
  engine::GameObject* anchor = uibuild::Node("dailyRewardAnchor", list, {90, 90}, {slot.x, slot.y - 4});
  (void)seasonSlot;
  engine::GameObject* checkerGo = uibuild::Node("dailyRewardChecker", anchor->transform(), {90, 90}, {0, 4});
  auto* checker = checkerGo->AddComponent<UIDailyRewardChecker>();
  checker->rtBody = uibuild::RectOf(checkerGo);
  // It starts 200 to the left and inactive, which is the same resting state that
  // UIDailyRewardChecker::SetDailyObject slides it back to. Change one of the two values and the
  // other must follow.
  engine::GameObject* pivot = uibuild::Node("btnDailyReward", checkerGo->transform(), {90, 90}, {-200, 0});
  uibuild::AddImage(pivot, Color(0.95f, 0.75f, 0.9f, 1), true);
  uibuild::AddButton(pivot, engine::Delegate<>::Bind(checker, &UIDailyRewardChecker::OnClick_Reward));
  checker->rtPivot = uibuild::RectOf(pivot);
  engine::GameObject* npc = uibuild::Node("rtDailyNpc", pivot->transform(), {64, 64});
  uibuild::AddImage(npc)->SetSprite(Assets::GetSprite("Town/Citizen/cha_citizen_00"));
  checker->rtDailyNpc = uibuild::RectOf(npc);
  pivot->SetActive(false);
  page->dailyRewardChecker = checker;
  // The NPC's touch surface, bound to it by the page's first Init.
  engine::GameObject* npcHud = uibuild::Node("btnDailyRewardCitizen", hud->transform(), {80, 110});
  uibuild::AddImage(npcHud, Color(1, 1, 1, 0), true);
  npcHud->AddComponent<HudObject>();
  npcHud->SetActive(false);
  page->hudDailyRewardCitizen = uibuild::RectOf(npcHud);
  // The battle-bonus overview's button, at the top left (the quest button stands under the side menu).
  engine::GameObject* stat = uibuild::Node("btnTownStat", list, {120, 60}, {-270, 310});
  uibuild::AddImage(stat, Color(0.45f, 0.6f, 0.85f, 1), true);
  uibuild::AddButton(stat, engine::Delegate<>::Bind(page, &PanelTown::OnClick_StatInfo));
  Label(stat->transform(), "txt", {90, 60}, {0, 0}, 20)->SetText(ModuleText::Get(95004));
  // Built last and directly under the page, so the menu draws over the town content and the
  // buttons made above.
  BuildMenu(page);
}
