// The Commander, Loot and Shop pages and the forge built by code inside the lobby's page bodies
// (720 x 1010, centred). Parts are named as the pages' fields; buttons by their handler's subject.
#include <algorithm>
#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/mask.h"
#include "game/battle_ui/item_clock.h"
#include "game/collection_ui/collection_util.h"
#include "game/collection_ui/commander_card.h"
#include "game/collection_ui/commander_cells.h"
#include "game/collection_ui/commander_widgets.h"
#include "game/collection_ui/equipment_screens.h"
#include "game/data/data_manager.h"
#include "game/data/rows.h"
#include "game/economy_ui/econ_texts.h"
#include "game/economy_ui/shop_cells.h"
#include "game/framework/module_text.h"
#include "game/lobby/page_widgets.h"
#include "game/lobby/panel_commander.h"
#include "game/lobby/panel_forge.h"
#include "game/lobby/panel_loot.h"
#include "game/lobby/panel_shop.h"
#include "game/player/profile_tables.h"
#include "game/ui_kit/sui_loop_scroll.h"
#include "game/ui_kit/ui_build.h"
#include "game/ui_kit/ui_item_button.h"
#include "game/ui_kit/ui_item_tooltip.h"
#include "game/ui_kit/ui_localized_text.h"

namespace ui = engine::ui;
using collectionui::Group;
using collectionui::Img;
using collectionui::Label;
using collectionui::Rgba;
using collectionui::TextButton;
using pagewidgets::ItemButton;

namespace {

// Text ids for ModuleText::Get. Each is looked up once while the widgets are built and set as a
// plain string.
constexpr int32_t kTextForge = 51240;
constexpr int32_t kTextLocked = 51241;
constexpr int32_t kTextParticipation = 51242;
constexpr int32_t kTextBack = 51202;
constexpr int32_t kTextIron = 51203;
constexpr int32_t kTextTypeUnknown = 51201;
constexpr int32_t kTextShopLocked = 51243;
constexpr int32_t kTextTerms = 51245;

engine::Transform* BodyOf(PanelBase* page) { return page->transform(); }

// The loot page's horseman slots: as many as the stall's highest level gives (its effect value),
// 1 to 8.
int32_t StallSlots() {
  // A row belongs to the stall when its id divided by 100 gives this number, so ids 1100 to 1199
  // count and the last two digits do not matter.
  constexpr int32_t kStall = 11;
  int32_t most = 0;
  if (const auto* table = DataManager::buildingLevelData())
    for (const auto& entry : table->dataList())
      if (const BuildingLevelDataRow* row = profile_tables::Ptr(entry); row && row->id() / 100 == kStall)
        most = std::max(most, static_cast<int32_t>(std::clamp(row->effectValue(), 0.0f, 100.0f)));
  // A missing table or a stall without rows leaves 0 here and takes the fallback too. A value of 9
  // also becomes 5, not 8, so the page shows fewer slots than the nearest allowed count. Fractions
  // were cut by the cast: 5.9 counts as 5.
  if (most < 1 || most > 8) {
    engine::Debug::LogWarning("PanelLoot: stall horsemen out of range, using 5: " + std::to_string(most));
    return 5;
  }
  return most;
}

// The lock cover: a dark cover over the whole page that takes the page's taps, with a lock and
// the unlock notice in its middle.
engine::GameObject* Cover(engine::Transform* parent, const std::string& name, int32_t textId) {
  // The cover is returned hidden, so its page must activate it to lock. Callers create it after
  // the page's content and under the same body, so it lies over the widgets and can be shown or
  // hidden without touching them.
  engine::GameObject* go = uibuild::Fill(name, parent);
  uibuild::AddImage(go, engine::Color(0.05f, 0.05f, 0.08f, 0.88f), true);
  engine::GameObject* lock = Group(go->transform(), "imgLock", {90, 110}, {0, 80});
  uibuild::AddImage(lock, Rgba(200, 170, 90));
  Label(go->transform(), "txtLock", {0, -30}, {600, 60}, 32)->SetText(ModuleText::Get(textId));
  go->SetActive(false);
  return go;
}

}  // namespace

// ---- the commander page ----

void PanelCommander::Build(PanelCommander* page) {
  if (!page) return;
  engine::Transform* body = BodyOf(page);
  engine::GameObject* content = uibuild::Fill("goContent", body);
  // goContent is the field lobbypages::BuildOnce tests: once it is set, a further call through
  // there makes nothing. Calling Build directly has no such guard and would add a second set of
  // widgets.
  page->goContent = content;
  engine::Transform* c = content->transform();
  page->txtProfile = Label(c, "txtProfile", {0, 395}, {500, 50}, 34);
  // The stars run left to right at x -60, -30, 0, 30 and 60, so an index in goStars is also the
  // star's place in the row.
  for (int32_t i = 0; i < 5; ++i)
    page->goStars.emplace_back(Img(c, "star" + std::to_string(i), {30, 30}, {-60.0f + 30.0f * static_cast<float>(i), 358},
                                   Rgba(255, 210, 60))
                                   ->gameObject());
  engine::GameObject* figure = UIItemCommander::Build(c, "itemCommander");
  uibuild::RectOf(figure)->SetAnchoredPosition({-170, 245});
  page->itemCommander = figure->GetComponent<UIItemCommander>();
  // The image is fully clear: it gives the figure a rectangle that takes taps without drawing over
  // the commander.
  uibuild::AddImage(figure, engine::Color(0, 0, 0, 0), true);
  uibuild::AddButton(figure, engine::Delegate<>::Bind(page, &PanelCommander::OnClick_Commander));
  engine::GameObject* flag = Group(c, "goEquipFlag", {70, 40}, {-300, 340});
  uibuild::AddImage(flag, Rgba(80, 200, 90));
  page->goEquipFlag = flag;
  page->rtEquipFlag = uibuild::RectOf(flag);
  engine::GameObject* noti = Group(c, "goUpgradableNoti", {30, 30}, {-60, 340});
  uibuild::AddImage(noti, Rgba(230, 60, 60));
  page->goUpgradableNoti = noti;
  page->txtHp = Label(c, "txtHp", {160, 325}, {260, 40}, 28);
  page->txtAtk = Label(c, "txtAtk", {160, 280}, {260, 40}, 28);
  page->txtBlockBonus = Label(c, "txtBlockBonus", {160, 235}, {260, 40}, 28);
  page->imgActive = Img(c, "imgActive", {60, 60}, {90, 180});
  page->imgPassive = Img(c, "imgPassive", {60, 60}, {170, 180});

  engine::GameObject* equip = Group(c, "btnEquipmentSlot", {90, 90}, {270, 180});
  uibuild::AddImage(equip, engine::Color(0.2f, 0.2f, 0.25f, 1), true);
  uibuild::AddButton(equip, engine::Delegate<>::Bind(page, &PanelCommander::OnClick_EquipmentSlot));
  auto* equipBtn = equip->AddComponent<UIItemEquipmentBtn>();
  // The picture, the empty mark and the dark lock share one square and are stacked in this order,
  // the lock on top. All three start active, unlike the forge slots below, whose picture starts
  // hidden.
  equipBtn->imgEquipment = Img(equip->transform(), "imgEquipment", {80, 80});
  equipBtn->goEmptySlot = Group(equip->transform(), "goEmptySlot", {80, 80});
  equipBtn->goLock = Group(equip->transform(), "goLock", {80, 80});
  uibuild::AddImage(equipBtn->goLock.Get(), engine::Color(0, 0, 0, 0.6f));
  page->itemEquipmentBtn = equipBtn;

  page->btnShowDetail = ItemButton(c, "btnShowDetail", {-200, 100}, {220, 80}, ModuleText::Get(1372),
                                   engine::Delegate<>::Bind(page, &PanelCommander::OnClick_ShowDetail));
  // The purchase and equip buttons, the participation badge and the unlock hint all have their
  // centre at (100, 100), and all are created active. They are alternatives: showing one means
  // hiding the other three, or they overlap and the wrong one may take the tap.
  page->btnPurchase = ItemButton(c, "btnPurchase", {100, 100}, {260, 80}, ModuleText::Get(1155),
                                 engine::Delegate<>::Bind(page, &PanelCommander::OnClick_Purchase));
  page->btnEquip = ItemButton(c, "btnEquip", {100, 100}, {260, 80}, ModuleText::Get(1373),
                              engine::Delegate<>::Bind(page, &PanelCommander::OnClick_Equip));
  engine::GameObject* badge = Group(c, "goBtnParticipation", {260, 80}, {100, 100});
  uibuild::AddImage(badge, Rgba(80, 160, 90));
  Label(badge->transform(), "txtParticipation", {0, 0}, {240, 60}, 26)->SetText(ModuleText::Get(kTextParticipation));
  page->goBtnParticipation = badge;
  engine::GameObject* hint = TextButton(c, "btnUnlockHint", {100, 100}, {320, 80}, "",
                                        engine::Delegate<>::Bind(page, &PanelCommander::OnClick_Lock))
                                 ->gameObject();
  page->goUnpurchasable = hint;
  // The caption is taken as the first child of the text button, so anything inserted before it
  // there would break this lookup. It starts empty and is filled through txtUnpurchasable.
  page->txtUnpurchasable = hint->transform()->GetChild(0)->gameObject()->GetComponent<ui::Text>();

  page->txtMeleeBonus = Label(c, "txtMeleeBonus", {-270, 20}, {160, 40}, 26);
  page->txtRangeBonus = Label(c, "txtRangeBonus", {-90, 20}, {160, 40}, 26);
  page->txtSupportBonus = Label(c, "txtSupportBonus", {90, 20}, {160, 40}, 26);
  page->txtMagicBonus = Label(c, "txtMagicBonus", {270, 20}, {160, 40}, 26);
  page->txtHonor = Label(c, "txtHonor", {-260, -40}, {180, 40}, 26);
  page->txtAwaitingCommanders = Label(c, "txtAwaitingCommanders", {260, -40}, {180, 40}, 26);
  TextButton(c, "btnForge", {0, -40}, {220, 70}, ModuleText::Get(kTextForge),
             engine::Delegate<>::Bind(page, &PanelCommander::OnClick_Forge));
  // The list is 420 high around y -290, so it spans -80 to -500: just under the forge button,
  // which ends at -75, and inside the body, which ends at -505.
  SUILoopScroll* roster = collectionui::ScrollList(c, "scrollRectCommander", {700, 420},
                                                   engine::Template(CellCommander::kTemplatePath, &CellCommander::Build), 3);
  uibuild::RectOf(roster)->SetAnchoredPosition({0, -290});
  page->scrollRectCommander = roster;
  // The cover and the forge hang on the body, not on goContent, so hiding the content leaves them
  // alone. The forge is created last and so comes after both among the body's children.
  page->goLock = Cover(body, "goLock", kTextLocked);
  page->panelForge = PanelForge::Build(body, page);
}

// ---- the forge ----

PanelForge* PanelForge::Build(engine::Transform* parent, PanelCommander* page) {
  // Builds the whole forge under the parent and returns it hidden. The component sits on the root
  // that it also keeps as goForgePanel, so switching that object off switches off the component's
  // own object. The page is stored as the way back to the commander page.
  engine::GameObject* root = uibuild::Fill("goForgePanel", parent);
  // Opaque and tap-taking, so the commander page beneath neither shows through nor reacts while
  // the forge is open.
  uibuild::AddImage(root, Rgba(60, 50, 70), true);
  auto* forge = root->AddComponent<PanelForge>();
  forge->panelCommander = page;
  forge->goForgePanel = root;
  engine::Transform* f = root->transform();
  TextButton(f, "btnForgeBack", {-270, 460}, {160, 70}, ModuleText::Get(kTextBack),
             engine::Delegate<>::Bind(forge, &PanelForge::OnClick_Commander));
  Img(f, "imgIron", {40, 40}, {160, 460}, Rgba(170, 170, 180));
  forge->txtMaterialCount = Label(f, "txtMaterialCount", {260, 460}, {160, 50}, 30);

  // The smithy: the blacksmith, the furnace and the anvil move within it.
  engine::GameObject* scene = Group(f, "rtSmithy", {700, 380}, {0, 220});
  // Cuts off whatever leaves the 700 by 380 scene, which is what lets its parts wait outside and
  // move in. Removing the mask would draw them over the rest of the forge.
  scene->AddComponent<ui::RectMask2D>();
  engine::Transform* s = scene->transform();
  engine::GameObject* smith = Group(s, "rtBlacksmith", {120, 160}, {-88, 80});
  uibuild::AddImage(smith, Rgba(120, 90, 60));
  forge->rtBlacksmith = uibuild::RectOf(smith);
  engine::GameObject* talk = Group(s, "animTalkbox", {180, 60}, {40, 170});
  uibuild::AddImage(talk, engine::Color(1, 1, 1, 0.9f));
  forge->animTalkbox = talk->AddComponent<engine::Animator>();
  // The furnace and the anvil start hidden and parked outside the scene, whose half size is 350 by
  // 190. The furnace's left edge is at 800 - 80 = 720, well past the right side.
  engine::GameObject* furnace = Group(s, "rtFurnace", {160, 160}, {800, 800});
  uibuild::AddImage(furnace, Rgba(200, 80, 40));
  forge->rtFurnace = uibuild::RectOf(furnace);
  furnace->SetActive(false);
  engine::GameObject* anvil = Group(s, "rtAnvil", {160, 100}, {1000, 400});
  uibuild::AddImage(anvil, Rgba(110, 110, 120));
  forge->rtAnvil = uibuild::RectOf(anvil);
  anvil->SetActive(false);

  // The composition slots.
  engine::GameObject* slots = Group(f, "goSlotGroup", {600, 120}, {0, 60});
  // Slots start at x -225 and step by 150, which centres a row of four: the fourth lands at 225.
  // Another slot count needs another start value to stay centred.
  for (int32_t i = 0; i < kSlotCount; ++i) {
    engine::GameObject* go = Group(slots->transform(), "slot" + std::to_string(i), {110, 110},
                                   {-225.0f + 150.0f * static_cast<float>(i), 0});
    uibuild::AddImage(go, engine::Color(0, 0, 0, 0.4f), true);
    auto* slot = go->AddComponent<UIItemEquipmentSlot>();
    // The index equals the slot's place in equipSlotGroup. The tap below is bound to the slot
    // itself, not to the forge, so this number is how the slot can tell which one it is.
    slot->index = i;
    uibuild::AddButton(go, engine::Delegate<>::Bind(slot, &UIItemEquipmentSlot::OnClick_ClearSlot));
    slot->goEmptySlot = Group(go->transform(), "goEmptySlot", {100, 100});
    slot->imgEquipment = Img(go->transform(), "imgEquipment", {100, 100});
    slot->imgEquipment->gameObject()->SetActive(false);
    forge->equipSlotGroup.emplace_back(slot);
  }
  slots->SetActive(false);
  forge->goSlotGroup = slots;

  // The outcome of a composition: a row per equipment type and the cycling preview.
  engine::GameObject* expected = Group(f, "goExpectedGroup", {700, 160}, {0, 230});
  uibuild::AddImage(expected, engine::Color(0, 0, 0, 0.6f));
  // The array order is the order on screen and in expectedTypeGroup. The loop's count of 5 is
  // written out separately, so a new type needs both changed, and room as well: the columns end at
  // x 125 and the preview begins at 195.
  const EquipItemType types[] = {EquipItemType::Sword, EquipItemType::Bow, EquipItemType::Harp, EquipItemType::Staff,
                                 EquipItemType::Book};
  for (size_t i = 0; i < 5; ++i) {
    engine::GameObject* rowGo = Group(expected->transform(), std::string("expected") + std::string(EnumName(types[i])), {90, 120},
                                      {-300.0f + 95.0f * static_cast<float>(i), 0});
    // The component sits on the outer object, which stays active, while only the inner goType is
    // hidden. A column can thus appear and vanish without its own component being switched off.
    auto* row = rowGo->AddComponent<UIItemExpectedResultType>();
    row->equipType = types[i];
    engine::GameObject* type = Group(rowGo->transform(), "goType", {90, 120});
    row->goType = type;
    row->imgItemType = Img(type->transform(), "imgItemType", {50, 50}, {0, 20});
    row->txtResultType = Label(type->transform(), "txtResultType", {0, -35}, {90, 36}, 24);
    type->SetActive(false);
    forge->expectedTypeGroup.emplace_back(row);
  }
  // The preview is stacked back to front from three images of 130, 110 and 100 units, so each
  // leaves a rim of the one behind it. The question mark has the picture's size and place and
  // stands in for it when the result is not known.
  engine::GameObject* preview = Group(expected->transform(), "goExpectedEquipment", {130, 130}, {260, 0});
  forge->goExpectedEquipment = preview;
  forge->imgExpectedEquipGra = Img(preview->transform(), "imgExpectedEquipGra", {130, 130});
  forge->imgExpectedEquipMask = Img(preview->transform(), "imgExpectedEquipMask", {110, 110});
  forge->imgExpectedEquip = Img(preview->transform(), "imgExpectedEquip", {100, 100});
  engine::GameObject* question = Group(preview->transform(), "goExpectedEquipQuestion", {100, 100});
  Label(question->transform(), "txtQuestion", {0, 0}, {100, 100}, 60)->SetText("?");
  question->SetActive(false);
  forge->goExpectedEquipQuestion = question;
  preview->SetActive(false);
  // The notice spans x -305 to 145 and so lies across the type columns. It and the columns are
  // meant to be shown one at a time.
  engine::GameObject* unknown = Group(expected->transform(), "goTypeUnknown", {450, 60}, {-80, 0});
  Label(unknown->transform(), "txtTypeUnknown", {0, 0}, {450, 60}, 26)->SetText(ModuleText::Get(kTextTypeUnknown));
  unknown->SetActive(false);
  forge->goTypeUnknown = unknown;
  expected->SetActive(false);
  forge->goExpectedGroup = expected;

  // Placed at the same point as goExpectedGroup, since a forge action has either an equipment
  // outcome or an iron yield. Both start hidden, and showing both would draw one over the other.
  engine::GameObject* iron = Group(f, "goExpectedDisassambledEquipValueGroup", {300, 80}, {0, 230});
  uibuild::AddImage(iron, engine::Color(0, 0, 0, 0.6f));
  Label(iron->transform(), "txtIron", {-60, 0}, {140, 60}, 26)->SetText(ModuleText::Get(kTextIron));
  forge->txtExpectedMaterial = Label(iron->transform(), "txtExpectedMaterial", {80, 0}, {120, 60}, 30);
  iron->SetActive(false);
  forge->goExpectedDisassambledEquipValueGroup = iron;

  // The board: its resting row holds the dismantle and compose buttons; slid down by 130 it shows
  // the cancel and action buttons instead.
  engine::GameObject* window = Group(f, "forgeBoardWindow", {700, 110}, {0, -40});
  // The window shows y -55 to 55 of the board. At rest the second row begins at 130 - 45 = 85,
  // above the window; after the slide of 130 the first row ends at -130 + 45 = -85, below it. A
  // shorter slide or a taller window would let both rows show.
  window->AddComponent<ui::RectMask2D>();
  engine::GameObject* board = Group(window->transform(), "rtForgeBoard", {700, 110}, {0, 0});
  forge->rtForgeBoard = uibuild::RectOf(board);
  forge->btnDisassemble = ItemButton(board->transform(), "btnDisassemble", {-170, 0}, {260, 90}, ModuleText::Get(1433),
                                     engine::Delegate<>::Bind(forge, &PanelForge::OnClick_Disassemble));
  forge->btnCompose = ItemButton(board->transform(), "btnCompose", {170, 0}, {260, 90}, ModuleText::Get(1432),
                                 engine::Delegate<>::Bind(forge, &PanelForge::OnClick_Compose));
  forge->btnCancel = ItemButton(board->transform(), "btnCancel", {-170, 130}, {260, 90}, ModuleText::Get(1435),
                                engine::Delegate<>::Bind(forge, &PanelForge::OnClick_Cancel));
  // One button serves both forge actions through a single handler. It starts with the compose
  // button's caption, so dismantling needs another caption set before the board slides.
  forge->btnForgeFunction = ItemButton(board->transform(), "btnForgeFunction", {170, 130}, {260, 90}, ModuleText::Get(1432),
                                       engine::Delegate<>::Bind(forge, &PanelForge::OnClick_InvokeForgeFunction));

  forge->txtEquipCount = Label(f, "txtEquipCount", {-180, -125}, {340, 40}, 26);
  // Only the caption is kept, again as the button's first child, because it is the part that
  // changes with the sort order; the tap is already bound.
  forge->txtSort = TextButton(f, "btnSort", {250, -125}, {180, 56}, "",
                              engine::Delegate<>::Bind(forge, &PanelForge::OnClick_Sort))
                       ->transform()
                       ->GetChild(0)
                       ->gameObject()
                       ->GetComponent<ui::Text>();
  // The list spans y -160 to -500, which leaves 7 units under the sort button's lower edge at
  // -153.
  SUILoopScroll* list = collectionui::ScrollList(f, "scrollRectEquipment", {700, 340},
                                                 engine::Template(UIItemEquipment::kTemplatePath, &UIItemEquipment::Build), 4);
  uibuild::RectOf(list)->SetAnchoredPosition({0, -330});
  forge->scrollRectEquipment = list;
  // Hidden only after every field is set, so whoever opens the forge finds it complete.
  root->SetActive(false);
  return forge;
}

// ---- the loot page ----

void PanelLoot::Build(PanelLoot* page) {
  // Builds the loot page from top to bottom: score bar and horseman count, wagon row, yard, then
  // the box list. The wagons and the yard's lanes use one slot count and one x formula, so they
  // stay lined up.
  if (!page) return;
  engine::Transform* body = BodyOf(page);
  engine::GameObject* root = uibuild::Fill("goLootContent", body);
  engine::Transform* c = root->transform();
  // The loot-score bar: a fill growing from the bar's left edge, the score over it.
  engine::GameObject* bar = Group(c, "lootBoxProgress", {300, 44}, {-170, 390});
  uibuild::AddImage(bar, engine::Color(0, 0, 0, 0.5f));
  auto* progress = bar->AddComponent<UIItemLootBoxProgress>();
  // Must equal the bar's width above, as it is the length of a full fill. The fill's start at -150
  // is half of it, so a change of width touches all three numbers.
  progress->width = 300;
  engine::GameObject* fill = Group(bar->transform(), "rtFill", {0, 44}, {-150, 0});
  uibuild::AddImage(fill, Rgba(230, 180, 60));
  // With the pivot on the left edge a change of width moves only the right end: a width of 150
  // covers x -150 to 0, half the bar. A centred pivot would grow the fill both ways and out of the
  // bar.
  uibuild::RectOf(fill)->SetPivot({0, 0.5f});
  progress->rtFill = uibuild::RectOf(fill);
  progress->txtValue = Label(bar->transform(), "txtValue", {0, 0}, {300, 44}, 26);
  // The tooltip's target sits at the bar's right end; its bubble tells what the score does.
  engine::GameObject* tip = UIItemTooltip::Build(bar->transform());
  uibuild::RectOf(tip)->SetAnchoredPosition({180, 0});
  uibuild::RectOf(tip)->SetSizeDelta({44, 44});
  // The tap target is looked up by its built name and then renamed, so a later search for btnDesc
  // under this tooltip finds nothing. Each of these lookups skips its step when the part is
  // absent.
  if (engine::Transform* target = tip->transform()->Find("btnDesc")) {
    target->gameObject()->SetName("btnLootScoreInfo");
  }
  if (engine::Transform* text = tip->transform()->Find("goTalkBox/txtDesc")) {
    auto* localized = text->gameObject()->AddComponent<UILocalizedText>();
    localized->textID = econtext::kLootScoreTip;
    // The id is set only after the component was added, so the text has to be refreshed by hand to
    // show it.
    localized->Refresh();
  }
  if (engine::Transform* box = tip->transform()->Find("goTalkBox"))
    uibuild::RectOf(box->gameObject())->SetAnchoredPosition({-120, -90});
  progress->tooltip = tip->GetComponent<UIItemTooltip>();
  page->lootBoxProgress = progress;
  page->txtHorsemanCount = Label(c, "txtHorsemanCount", {260, 390}, {160, 44}, 30);
  const int32_t kSlots = StallSlots();
  // The slots share a width of 680. Five slots give a step of 136, with centres at -272, -136, 0,
  // 136 and 272.
  const float step = 680.0f / static_cast<float>(kSlots);
  auto slotX = [&](int32_t i) { return -340.0f + step * (static_cast<float>(i) + 0.5f); };
  for (int32_t i = 0; i < kSlots; ++i) {
    const engine::Vector2 at{slotX(i), 320};
    engine::GameObject* bg = Group(c, "goWagonBg" + std::to_string(i), {120, 60}, at);
    uibuild::AddImage(bg, engine::Color(0, 0, 0, 0.4f));
    // The wagon is a child of its background, so hiding the background hides both, while hiding
    // the wagon leaves an empty place. The two lists grow together, so one index means the same
    // slot in each.
    engine::GameObject* wagon = Group(bg->transform(), "goWagon" + std::to_string(i), {100, 50});
    uibuild::AddImage(wagon, Rgba(190, 140, 80));
    page->goWagonBgList.emplace_back(bg);
    page->goWagonList.emplace_back(wagon);
  }
  engine::GameObject* yard = Group(c, "traderAnimGroup", {700, 180}, {0, 180});
  // The mask is on the yard, not on the lanes, so a rider may cross neighbouring lanes and is cut
  // only at the yard's edge. With five lanes the last one's end point is at x 272 + 160 = 432,
  // beyond that edge at 350.
  yard->AddComponent<ui::RectMask2D>();
  auto* group = yard->AddComponent<UIItemTraderAnimGroup>();
  for (int32_t i = 0; i < kSlots; ++i) {
    engine::GameObject* lane = Group(yard->transform(), "horseman" + std::to_string(i), {step, 180}, {slotX(i), 0});
    auto* h = lane->AddComponent<UIItemHorseman>();
    // One canvas group on the lane covers the building, the rider and the trader, so they can be
    // faded together.
    h->canvasGroup = lane->AddComponent<ui::CanvasGroup>();
    engine::GameObject* building = Group(lane->transform(), "rtBuilding", {70, 90}, {50, 30});
    uibuild::AddImage(building, Rgba(150, 110, 80));
    h->rtBuilding = uibuild::RectOf(building);
    auto marker = [&](const char* name, engine::Vector2 at) {
      return uibuild::RectOf(Group(lane->transform(), name, {10, 10}, at));
    };
    // The markers have no image and serve only as positions. They share the lane as parent with
    // the rider and the trader, so their coordinates can be used for either directly. The rider is
    // created at pivotRest's point and the trader at pivotStart's, so move each pair together.
    h->pivotRest = marker("pivotRest", {-40, -40});
    h->pivotEnter = marker("pivotEnter", {40, -10});
    h->pivotStart = marker("pivotStart", {40, -60});
    h->pivotEnd = marker("pivotEnd", {160, -60});
    // The rider is two nested rectangles with the image on the inner one: moving the body carries
    // the rider along the lane, while the inner pivot can move or turn on its own without
    // disturbing that path.
    engine::GameObject* bodyGo = Group(lane->transform(), "rtBody", {50, 70}, {-40, -40});
    h->rtBody = uibuild::RectOf(bodyGo);
    engine::GameObject* pivot = Group(bodyGo->transform(), "rtHorsmanPivot", {50, 70});
    uibuild::AddImage(pivot, Rgba(220, 190, 140));
    h->rtHorsmanPivot = uibuild::RectOf(pivot);
    engine::GameObject* trader = Group(lane->transform(), "goTrader", {70, 50}, {40, -60});
    uibuild::AddImage(trader, Rgba(170, 120, 70));
    h->goTrader = trader;
    h->rtTrader = uibuild::RectOf(trader);
    h->animTrader = trader->AddComponent<engine::Animator>();
    trader->SetActive(false);
    group->horsemanList.emplace_back(h);
  }
  page->traderAnimGroup = group;
  // The lambda is there because this cell's Build also wants a name, while the template passes
  // only a parent.
  SUILoopScroll* list = collectionui::ScrollList(
      c, "scrollRectLoot", {700, 560},
      engine::Template("UI/Cell/CellLootBox", [](engine::Transform* p) { return CellLootBox::Build(p, "CellLootBox"); }));
  uibuild::RectOf(list)->SetAnchoredPosition({0, -200});
  page->scrollRect = list;
}

// ---- the shop page ----

void PanelShop::Build(PanelShop* page) {
  if (!page) return;
  engine::Transform* body = BodyOf(page);
  // sizeDelta is the page's real size only while its anchors coincide. On a stretched page it
  // would be the difference from the parent, and the section offsets below would be wrong.
  const engine::Vector2 size = uibuild::RectOf(page)->sizeDelta();
  // The sections lie in the page's scroll view, top first. Its content reaches far enough below
  // the page for a quick jump to bring any section to the top of the view.
  ui::ScrollRect* scroll = page->verticalScrollRect.Get();
  // Without a scroll view the sections go straight onto the body and the page does not scroll; the
  // later steps that use the list check for this.
  ui::RectTransform* list = scroll ? scroll->content() : nullptr;
  engine::GameObject* content = uibuild::Node("goContent", list ? list->transform() : body, size);
  ui::RectTransform* contentRect = uibuild::RectOf(content);
  // The content hangs from the top centre of its parent, so making the list taller further down
  // adds room below and does not move the sections. Its children still use coordinates from the
  // centre of a page-sized area.
  contentRect->SetAnchors({0.5f, 1}, {0.5f, 1});
  contentRect->SetPivot({0.5f, 1});
  contentRect->SetAnchoredPosition({0, 0});
  page->goContent = content;
  engine::Transform* c = content->transform();
  // Section marks (the quick-jump targets), each at the top edge of its section: 0 gems, 1 daily
  // (with its refresh row), 2 sales, 3 packages, 4 coins.
  const float tops[] = {-67, 420, 123, 172, -247};
  float reach = 0;
  for (size_t i = 0; i < 5; ++i) {
    // Turns a height from the centre into a distance from the top. On a page 1010 high the daily
    // mark at 420 becomes 505 - 420 = 85, and the coins at -247 become 752, the largest, which
    // sets the reach.
    const float fromTop = size.y / 2 - tops[i];
    reach = std::max(reach, fromTop);
    engine::GameObject* mark = Group(list ? list->transform() : c, "rtItem" + std::to_string(i), {10, 10});
    ui::RectTransform* rt = uibuild::RectOf(mark);
    rt->SetAnchors({0.5f, 1}, {0.5f, 1});
    rt->SetAnchoredPosition({-350, -fromTop});
    page->rtItemList.emplace_back(rt);
  }
  if (list) {
    list->SetAnchors({0, 1}, {1, 1});
    list->SetPivot({0.5f, 1});
    // The width follows the view, as the anchors stretch across it and the difference is 0. The
    // height of 1010 + 752 = 1762 leaves 752 to scroll in a view as high as the page, just enough
    // to bring the coins to the top.
    list->SetSizeDelta({0, size.y + reach});
    list->SetAnchoredPosition({0, 0});
    // The page's name keeps its place at the top.
    if (engine::Transform* name = list->transform()->Find("txtPage"))
      if (ui::RectTransform* rt = uibuild::RectOf(name->gameObject())) {
        // Read before the anchors change, since the same number then means something else. Half
        // the page's height turns an offset from the centre into one from the top: a name at 450
        // ends up at -55.
        const float y = rt->anchoredPosition().y;
        rt->SetAnchors({0.5f, 1}, {0.5f, 1});
        rt->SetAnchoredPosition({0, y - size.y / 2});
      }
    // Sections scrolled out of the view must be cut off. The mask is added only when the scroll
    // view has none yet.
    if (!scroll->gameObject()->GetComponent<ui::RectMask2D>()) scroll->gameObject()->AddComponent<ui::RectMask2D>();
  }
  engine::GameObject* refresh = TextButton(c, "btnRefresh", {-200, 385}, {260, 70}, "",
                                           engine::Delegate<>::Bind(page, &PanelShop::OnClick_RefreshDailyShop))
                                    ->gameObject();
  // The button's image and its caption are kept separately, so the look and the text can change
  // apart from each other.
  page->imgRefreshBtn = refresh->GetComponent<ui::Image>();
  page->txtRefresh = refresh->transform()->GetChild(0)->gameObject()->GetComponent<ui::Text>();
  engine::GameObject* clock = ItemClock::Build(c);
  uibuild::RectOf(clock)->SetAnchoredPosition({60, 385});
  uibuild::RectOf(clock)->SetSizeDelta({60, 60});
  page->itemClock = clock->GetComponent<ItemClock>();
  page->txtDailyShopRemainTime = Label(c, "txtDailyShopRemainTime", {200, 385}, {200, 44}, 28);
  // The cells, shrunk to fit the page: a row of daily offers, the sale offers beside two
  // packages, and two rows of fixed products.
  auto place = [](engine::GameObject* go, engine::Vector2 at, float scale) {
    // Positions are the cells' centres on the page. Scaling leaves each cell's inner layout at its
    // built size and shrinks the whole, so children need no adjustment. The object is returned so
    // the call can wrap a Build.
    uibuild::RectOf(go)->SetAnchoredPosition(at);
    go->transform()->SetLocalScale({scale, scale, 1});
    return go;
  };
  // Daily offers stand at x -255, -85, 85 and 255. The two sale offers reuse the first two
  // columns, which leaves the right half for the packages stacked at y 117 and -3.
  for (int32_t i = 0; i < 4; ++i) {
    engine::GameObject* go = place(UIItemShopProductDaily::Build(c, "daily" + std::to_string(i)),
                                   {-255.0f + 170.0f * static_cast<float>(i), 265}, 0.72f);
    page->dailyProductList.emplace_back(go->GetComponent<UIItemShopProductDaily>());
  }
  for (int32_t i = 0; i < 2; ++i) {
    engine::GameObject* go = place(UIItemShopProductSale::Build(c, "sale" + std::to_string(i)),
                                   {-255.0f + 170.0f * static_cast<float>(i), 57}, 0.55f);
    page->saleProductList.emplace_back(go->GetComponent<UIItemShopProductSale>());
  }
  for (int32_t i = 0; i < 2; ++i) {
    engine::GameObject* go =
        place(UIItemShopProductSpecial::Build(c, "special" + std::to_string(i)), {170, 117.0f - 120.0f * static_cast<float>(i)}, 0.5f);
    page->specialProductList.emplace_back(go->GetComponent<UIItemShopProductSpecial>());
  }
  // Product ids skip 7, so a place in shopProductList is not an id: index 6 holds product 8, which
  // lands in column 6 % 4 = 2 at x 90, in the lower row.
  const int32_t products[] = {1, 2, 3, 4, 5, 6, 8, 9};
  for (int32_t i = 0; i < 8; ++i) {
    engine::GameObject* go = place(UIItemShopProduct::Build(c, "product" + std::to_string(products[i]), products[i]),
                                   {-270.0f + 180.0f * static_cast<float>(i % 4), i < 4 ? -145.0f : -325.0f}, 0.6f);
    page->shopProductList.emplace_back(go->GetComponent<UIItemShopProduct>());
  }
  // The terms line and the quick group occupy the same strip at the bottom, and both start hidden.
  engine::GameObject* term = Group(c, "goTerm", {600, 40}, {0, -480});
  Label(term->transform(), "txtTerm", {0, 0}, {600, 40}, 20)->SetText(ModuleText::Get(kTextTerms));
  term->SetActive(false);
  page->goTerm = term;
  engine::GameObject* quick = Group(c, "goQuickGroup", {600, 60}, {0, -470});
  quick->SetActive(false);
  page->goQuickGroup = quick;
  // Placed on the page's body and not in the scrolled list, so the lock stays put and covers the
  // view wherever the sections are scrolled to.
  page->goLock = Cover(body, "goLock", kTextShopLocked);
}
