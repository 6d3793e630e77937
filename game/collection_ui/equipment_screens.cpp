/*
 * Lets the player browse, compare, put on and take off commander equipment, and draws the cells
 * for this and for the forge. The list popup turns owned stacks into one adapter per copy, marks
 * the worn ones, then filters and sorts them; tapping a free copy opens the change popup, which
 * writes the choice to the commander through ChangeEquip. Cells share the adapters and repaint
 * from them, so state is changed in the adapter first and UpdateInfo follows. Both popups build
 * their widgets at the first show and pop their command entry before hiding.
 */
#include "game/collection_ui/equipment_screens.h"

#include <algorithm>
#include <string>

#include "engine/log.h"
#include "engine/template.h"
#include "engine/ui/selectable.h"
#include "game/collection_ui/collection_popups.h"
#include "game/collection_ui/collection_util.h"
#include "game/collection_ui/commander_card.h"
#include "game/data/rows.h"
#include "game/data/text_format.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/lobby/panel_forge.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/command_manager.h"
#include "game/ui_kit/keyword_tooltip.h"
#include "game/ui_kit/star_layout_group.h"

namespace ui = engine::ui;
using collectionui::Rgba;
using collectionui::SetShown;
using collectionui::WithAlpha;

namespace collectionui {

// Owned copies minus those worn by commanders other than the excepted one. With a count of 3 and
// two other wearers the result is 1. Passing the commander about to change keeps its own copy from
// counting against it; passing null counts every wearer. An unknown id, an id of 0 or below, or a
// profile not loaded gives 0.
int32_t FreeCopies(int32_t equipId, const UserCommanderData* except) {
  const UserCommanderEquipData* entity = equipId > 0 ? UserDataManager::GetUserCommanderEquipData(equipId) : nullptr;
  const UserData* u = UserDataManager::userData();
  if (!entity || !u) return 0;
  int32_t worn = 0;
  for (const auto& c : u->commanderList)
    if (c && c.get() != except && c->equip == equipId) ++worn;
  // More wearers than owned copies would make the difference negative, so it is held at 0.
  return std::max(0, entity->count - worn);
}

// Orders by free before worn, then by tier in the chosen direction, then by ascending id. The
// direction affects the tier alone, so worn copies stay at the end either way. Copies of one stack
// compare equal when both are free or both worn, and the stable sort keeps their earlier order.
void SortEquipList(std::vector<std::shared_ptr<EquipAdapterItem>>& list, bool highFirst) {
  std::stable_sort(list.begin(), list.end(), [highFirst](const auto& a, const auto& b) {
    const UserCommanderEquipDataAdapter* x = a ? a->adapter.get() : nullptr;
    const UserCommanderEquipDataAdapter* y = b ? b->adapter.get() : nullptr;
    // Entries without an adapter go last. Two such entries compare equal, which the sort needs for
    // a consistent ordering.
    if (!x || !y) return x && !y;
    if (x->isEquipped != y->isEquipped) return !x->isEquipped;
    if (x->tier() != y->tier()) return highFirst ? x->tier() > y->tier() : x->tier() < y->tier();
    const int32_t xi = x->equipData ? x->equipData->id : 0;
    const int32_t yi = y->equipData ? y->equipData->id : 0;
    return xi < yi;
  });
}

}  // namespace collectionui

namespace {

// Multiplies channel by channel: white leaves a colour as it is, and a grey of 0.5 with alpha 1
// turns a channel of 0.8 into 0.4 without touching the alpha.
engine::Color Times(engine::Color a, engine::Color b) { return engine::Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }

// Gives null both for empty data and for an item of another type. The cells' UpdateInfo then
// returns at once and leaves the previous look in place.
std::shared_ptr<UserCommanderEquipDataAdapter> SharedAdapterOf(const ScrollItem& data) {
  auto* item = dynamic_cast<const EquipAdapterItem*>(data.get());
  return item ? item->adapter : nullptr;
}

}  // namespace

// ---- UIItemEquipment (forge cell) ----

void UIItemEquipment::DisplayItem(const ScrollItem& data) {
  cachedData = SharedAdapterOf(data);
  // The colours must be ready before UpdateInfo, because SetColor reads them for a selected cell.
  Init();
  UpdateInfo();
}

// Runs its body once per cell, however often the cell is given new data.
void UIItemEquipment::Init() {
  if (mInit) return;
  mInit = true;
  bgColor = collectionui::Hex("#126182");
  typeColor = collectionui::Hex("#166F95");
  patternColor = collectionui::Hex("#115B7A");
}

// Repaints the whole cell from its adapter, so call it after any change to the selected or dimmed
// flag.
void UIItemEquipment::UpdateInfo() {
  if (!cachedData) return;
  SetState();
  const UserCommanderEquipData* e = cachedData->equipData;
  if (imgEquipment && e) imgEquipment->SetSprite(Assets::GetCommanderEquipSprite(e->id));
  if (imgEquipmentType) imgEquipmentType->SetSprite(Assets::GetCommanderEquipTypeSprite(cachedData->type()));
  // Star i is lit while i is below the tier: tier 3 shows stars 0, 1 and 2 and hides 3 and 4.
  for (size_t i = 0; i < goStars.size(); ++i) SetShown(goStars[i], static_cast<int32_t>(i) < cachedData->tier());
}

void UIItemEquipment::SetState() {
  if (!cachedData) return;
  // The selected look needs a selected adapter and the change-popup mode switched off. In that
  // mode a tap opens a popup instead of choosing the cell, so no cell is drawn as selected.
  cachedData->state = !cachedData->isSelected || enableChangePopupOpen ? EquipmentState::none : EquipmentState::selected;
  SetColor(cachedData->isDimmed, cachedData->state);
}

// Dimming wins over selection: a dimmed cell is greyed, loses its pattern and returns before the
// state is looked at.
void UIItemEquipment::SetColor(bool dimmed, EquipmentState state) {
  const engine::Color tier = Assets::GetEquipTypeColor(cachedData ? cachedData->tier() : 1);
  if (dimmed) {
    SetShown(goBgPattern, false);
    SetDim(engine::Color(0.5f, 0.5f, 0.5f, 1));
    return;
  }
  // White undoes an earlier dimming. The picture and the stars depend on this call, since
  // SetColorSpecific does not touch them; the other images are coloured again just below.
  SetDim(engine::Color::white());
  if (state == EquipmentState::none) {
    SetColorSpecific(tier, bgNormal, tier);
    SetShown(goBgPattern, false);
  } else {
    SetColorSpecific(typeColor, bgColor, patternColor);
    SetShown(goBgPattern, true);
  }
  if (imgEquipmentBg) imgEquipmentBg->SetRaycastTarget(true);
}

// The type icon, gradient and pattern get the tier colour times c, the background its normal
// colour times c, while the picture and stars take c directly. Each result is computed from the
// base colour and not from the current one, so repeated calls do not darken the cell further.
void UIItemEquipment::SetDim(engine::Color c) {
  const engine::Color tier = Assets::GetEquipTypeColor(cachedData ? cachedData->tier() : 1);
  for (ui::Image* img : {imgEquipmentType.Get(), imgEquipGra.Get(), imgPattern.Get()})
    if (img) img->SetColor(Times(tier, c));
  if (imgEquipmentBg) imgEquipmentBg->SetColor(Times(bgNormal, c));
  if (imgEquipment) imgEquipment->SetColor(c);
  for (const auto& star : imgStars)
    if (star) star->SetColor(c);
}

void UIItemEquipment::SetColorSpecific(engine::Color type, engine::Color bg, engine::Color pattern) {
  if (imgEquipmentType) imgEquipmentType->SetColor(WithAlpha(type, 0.6f));
  if (imgEquipGra) imgEquipGra->SetColor(WithAlpha(type, 0.6f));
  if (imgEquipmentBg) imgEquipmentBg->SetColor(bg);
  if (imgPattern) imgPattern->SetColor(pattern);
}

// A tap has two meanings. In change-popup mode it opens the change popup for this equipment, with
// a null commander so that SetInfo there falls back to the current one; otherwise the cell passes
// itself to the forge's handler, if one is set.
void UIItemEquipment::OnClick_Select() {
  uibuild::PlaySfx("sfx_touch");
  if (enableChangePopupOpen) {
    if (cachedData) CollectionPopups::ShowPopupEquipmentChange(cachedData->equipData, nullptr, false);
  } else if (PanelForge::onEquipmentClick) {
    PanelForge::onEquipmentClick(this);
  }
  // Comes after the handler, which may have changed the adapter's flags, so that the cell shows
  // the outcome of the tap.
  UpdateInfo();
}

// Creates the widgets only; sprites, tier colours and star visibility come with the first
// DisplayItem.
engine::GameObject* UIItemEquipment::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Node("UIItemEquipment", parent, {140, 160});
  auto* cell = root->AddComponent<UIItemEquipment>();
  cell->imgEquipmentBg = uibuild::AddImage(root, engine::Color(0, 0, 0, 0.4f), true);
  uibuild::AddButton(root, engine::Delegate<>::Bind(cell, &UIItemEquipment::OnClick_Select));
  engine::GameObject* pattern = collectionui::Group(root->transform(), "goBgPattern", {140, 160});
  cell->goBgPattern = pattern;
  cell->imgPattern = uibuild::AddImage(pattern);
  cell->imgEquipGra = collectionui::Img(root->transform(), "imgEquipGra", {130, 130});
  cell->imgEquipment = collectionui::Img(root->transform(), "imgEquipment", {100, 100});
  cell->imgEquipmentType = collectionui::Img(root->transform(), "imgEquipmentType", {36, 36}, {-45, 55});
  for (int32_t i = 0; i < 5; ++i) {
    // The five stars sit 18 apart and centred, at x = -36, -18, 0, 18 and 36.
    ui::Image* star = collectionui::Img(root->transform(), "star" + std::to_string(i), {18, 18},
                                        {-36.0f + 18.0f * static_cast<float>(i), -65}, Rgba(255, 210, 60));
    cell->imgStars.emplace_back(star);
    cell->goStars.emplace_back(star->gameObject());
  }
  return root;
}

// ---- UIItemEquipmentInList ----

void UIItemEquipmentInList::DisplayItem(const ScrollItem& data) {
  cachedData = SharedAdapterOf(data);
  if (!mInit) {
    mInit = true;
    // Set before the first UpdateInfo, since SetColorNone paints the background with it.
    bgNormal = collectionui::Hex("#36250F");
  }
  UpdateInfo();
}

void UIItemEquipmentInList::UpdateInfo() {
  if (!cachedData) return;
  const UserCommanderEquipData* e = cachedData->equipData;
  if (imgEquipment && e) imgEquipment->SetSprite(Assets::GetCommanderEquipSprite(e->id));
  if (imgEquipmentType) imgEquipmentType->SetSprite(Assets::GetCommanderEquipTypeSprite(cachedData->type()));
  for (size_t i = 0; i < goStars.size(); ++i) SetShown(goStars[i], static_cast<int32_t>(i) < cachedData->tier());
  // A worn copy stops taking touches on its background and is drawn at half opacity under its
  // label. All three are set on each repaint, so a cell moved from a worn copy to a free one
  // recovers fully.
  if (imgEquipmentBg) imgEquipmentBg->SetRaycastTarget(!cachedData->isEquipped);
  SetShown(goEquippedText, cachedData->isEquipped);
  SetColorNone(cachedData->isEquipped ? 0.5f : 1.0f);
}

// The opacity goes to the canvas group, which fades the cell's children together, so the image
// colours below need not allow for it.
void UIItemEquipmentInList::SetColorNone(float alpha) {
  if (canvasGroup) canvasGroup->SetAlpha(alpha);
  const engine::Color tier = Assets::GetEquipTypeColor(cachedData ? cachedData->tier() : 1);
  if (imgEquipmentType) imgEquipmentType->SetColor(WithAlpha(tier, 0.6f));
  if (imgEquipGra) imgEquipGra->SetColor(WithAlpha(tier, 0.6f));
  if (imgEquipmentBg) imgEquipmentBg->SetColor(bgNormal);
}

void UIItemEquipmentInList::OnClick_Select() {
  // A worn copy cannot be picked.
  if (!cachedData || cachedData->isEquipped) return;
  uibuild::PlaySfx("sfx_touch");
  // Undo comes before the next popup is opened; the other way round it would meet whatever that
  // popup had put on the command stack.
  CommandManager::Undo();
  CollectionPopups::ShowPopupEquipmentChange(cachedData->equipData, nullptr, false);
}

engine::GameObject* UIItemEquipmentInList::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Node("UIItemEquipmentInList", parent, {140, 160});
  auto* cell = root->AddComponent<UIItemEquipmentInList>();
  cell->canvasGroup = root->AddComponent<ui::CanvasGroup>();
  cell->imgEquipmentBg = uibuild::AddImage(root, collectionui::Hex("#36250F"), true);
  uibuild::AddButton(root, engine::Delegate<>::Bind(cell, &UIItemEquipmentInList::OnClick_Select));
  cell->imgEquipGra = collectionui::Img(root->transform(), "imgEquipGra", {130, 130});
  cell->imgEquipment = collectionui::Img(root->transform(), "imgEquipment", {100, 100});
  cell->imgEquipmentType = collectionui::Img(root->transform(), "imgEquipmentType", {36, 36}, {-45, 55});
  for (int32_t i = 0; i < 5; ++i)
    cell->goStars.emplace_back(collectionui::Img(root->transform(), "star" + std::to_string(i), {18, 18},
                                                 {-36.0f + 18.0f * static_cast<float>(i), -65}, Rgba(255, 210, 60))
                                   ->gameObject());
  engine::GameObject* worn = collectionui::Label(root->transform(), "goEquippedText", {0, 0}, {130, 30}, 20)->gameObject();
  worn->GetComponent<ui::Text>()->SetText(ModuleText::Get(1436));
  cell->goEquippedText = worn;
  return root;
}

// ---- UIItemEquipmentSlot, UIItemExpectedResultType, UIItemBtnEquipFilter ----

void UIItemEquipmentSlot::SetSlot(std::shared_ptr<UserCommanderEquipDataAdapter> wrapper, bool enable) {
  cachedData = std::move(wrapper);
  // The flag, not the adapter, decides between the empty mark and the picture. A null adapter
  // therefore leaves the old sprite in place, and hiding it takes enable = false.
  SetShown(goEmptySlot, !enable);
  SetShown(imgEquipment, enable);
  if (cachedData) {
    // The adapter gets a pointer back to its slot, so code holding the adapter can find where it
    // is shown. The slot in turn shares ownership of the adapter.
    cachedData->itemEquipmentSlot = this;
    if (imgEquipment && cachedData->equipData)
      imgEquipment->SetSprite(Assets::GetCommanderEquipSprite(cachedData->equipData->id));
  }
}

void UIItemEquipmentSlot::OnClick_ClearSlot() {
  uibuild::PlaySfx("sfx_touch");
  if (PanelForge::onEquipmentSlotClick) PanelForge::onEquipmentSlotClick(this);
}

// Clears the percentage as well as the icon, so a later SetText starts from 0 until
// expectedPercent is set again.
void UIItemExpectedResultType::Init() {
  expectedPercent = 0;
  SetShown(goType, false);
}

void UIItemExpectedResultType::EnableType() {
  SetShown(goType, true);
  if (imgItemType) imgItemType->SetSprite(Assets::GetCommanderEquipTypeSprite(equipType));
}

// The shown figure is the factor times the stored percentage: with expectedPercent at 20, a factor
// of 2 gives 40%.
void UIItemExpectedResultType::SetText(int32_t factor) {
  if (txtResultType) txtResultType->SetText(textfmt::Format("{0}%", factor * expectedPercent));
}

void UIItemBtnEquipFilter::UpdateInfo() {
  SetShown(goBtnIdle, !isSelected());
  SetShown(goBtnPressed, isSelected());
}

// Works as a toggle: tapping the active filter clears it and lists everything. selectedBtn is
// changed before Filter is called, because Filter ends by repainting every button, and each one
// reads its state from that shared pointer.
void UIItemBtnEquipFilter::OnClick_Filter() {
  uibuild::PlaySfx("sfx_touch");
  if (isSelected()) {
    selectedBtn = nullptr;
    if (popupEquipmentList) popupEquipmentList->Filter(EquipItemType::None);
  } else {
    selectedBtn = this;
    if (popupEquipmentList) popupEquipmentList->Filter(itemType);
  }
}

// The pointer is static and would otherwise outlive the button it names.
void UIItemBtnEquipFilter::OnDestroy() {
  if (selectedBtn == this) selectedBtn = nullptr;
}

// ---- EquipmentInfoPanel ----

void EquipmentInfoPanel::Init(UserCommanderEquipData* equipment, bool isEquip) {
  // The background, heading and stars are set even without equipment or a data row. The rest needs
  // the row, so after the early return below those widgets keep their previous contents.
  cachedData = equipment;
  if (currentEquipBG) currentEquipBG->SetColor(isEquip ? equipColor : selectedColor);
  if (currentEquipText) currentEquipText->SetText(ModuleText::Get(isEquip ? currentEquipTextID : selectedTextID));
  const CommanderEquipDataRow* row = equipment ? equipment->infoData() : nullptr;
  if (_star) _star->SetStar(equipment ? equipment->tier() : 0);
  if (!row) return;
  if (equipmentIcon) equipmentIcon->SetSprite(Assets::GetCommanderEquipSprite(row->id()));
  if (typeIcon) typeIcon->SetSprite(Assets::GetCommanderEquipTypeSprite(row->itemType));
  if (equipmentType) equipmentType->SetText(ModuleText::GetEquipTypeName(row->itemType));
  if (equipmentName) equipmentName->SetText(ModuleText::Get(row->name()));
  if (attack) attack->SetText(std::to_string(row->atk()));
  if (hp) hp->SetText(std::to_string(row->hp()));
  // Pairs each option id with its text, in the order in which Build adds the panels: the option
  // first, the private option second. A non-null row implies a non-null equipment, so the calls
  // here need no test of their own.
  const std::array<std::pair<int32_t, std::string>, 2> options{
      std::pair{row->option(), equipment->optionDesc()}, std::pair{row->privateOption(), equipment->privateOptionDesc()}};
  for (size_t i = 0; i < abilities.size() && i < options.size(); ++i) {
    SimplePanel* panel = abilities[i].Get();
    if (!panel) continue;
    panel->AutoProcessDescription(options[i].second);
    const bool has = options[i].first > 0;
    // Picks from the two presets stored by Build, so their order there matters: 0 for an option
    // that exists, 1 for an id of 0 or below. The alignment follows, left for a real description
    // and centred for the placeholder.
    panel->SetPreset(has ? 0 : 1);
    panel->SetDescriptionAlignment(has ? static_cast<int32_t>(ui::TextAnchor::MiddleLeft)
                                       : static_cast<int32_t>(ui::TextAnchor::MiddleCenter));
  }
}

void EquipmentInfoPanel::DespawnAllKeywords() {
  for (const auto& k : keywords)
    if (k) k->DespawnAllKeywords();
}

// Returns the component and not its object, because the change popup keeps typed references to its
// two panels.
EquipmentInfoPanel* EquipmentInfoPanel::Build(engine::Transform* parent, const std::string& name, engine::Vector2 pos) {
  engine::GameObject* root = uibuild::Node(name, parent, {300, 620}, pos);
  auto* p = root->AddComponent<EquipmentInfoPanel>();
  p->currentEquipBG = uibuild::AddImage(root, p->selectedColor);
  p->currentEquipText = collectionui::Label(root->transform(), "currentEquipText", {0, 280}, {280, 36}, 24);
  engine::GameObject* stars = collectionui::Group(root->transform(), "_star", {150, 30}, {0, 240});
  p->_star = stars->AddComponent<StarLayoutGroup>();
  for (int32_t i = 0; i < 5; ++i)
    p->_star->_stars.emplace_back(collectionui::Img(stars->transform(), "star" + std::to_string(i), {24, 24},
                                                    {-48.0f + 24.0f * static_cast<float>(i), 0}, Rgba(255, 210, 60))
                                      ->gameObject());
  p->equipmentIcon = collectionui::Img(root->transform(), "equipmentIcon", {120, 120}, {0, 150});
  p->typeIcon = collectionui::Img(root->transform(), "typeIcon", {36, 36}, {-110, 200});
  p->equipmentName = collectionui::Label(root->transform(), "equipmentName", {0, 70}, {280, 36}, 26);
  p->equipmentType = collectionui::Label(root->transform(), "equipmentType", {0, 35}, {280, 30}, 22);
  p->hp = collectionui::Label(root->transform(), "hp", {-70, 0}, {130, 30}, 22);
  p->attack = collectionui::Label(root->transform(), "attack", {70, 0}, {130, 30}, 22);
  for (int32_t i = 0; i < 2; ++i) {
    engine::GameObject* panel = SimplePanel::Build(root->transform());
    panel->SetName(i == 0 ? "option" : "privateOption");
    if (ui::RectTransform* rt = uibuild::RectOf(panel)) {
      rt->SetSizeDelta({280, 130});
      rt->SetAnchoredPosition({0, -100.0f - 150.0f * static_cast<float>(i)});
    }
    auto* sp = panel->GetComponent<SimplePanel>();
    // An option the equipment has, and the empty one: light texts on dark grounds.
    sp->_presets = {SimplePanel::ColorPreset{Rgba(204, 153, 77), Rgba(38, 31, 26), engine::Color::white(), engine::Color::white()},
                    SimplePanel::ColorPreset{Rgba(128, 128, 128), Rgba(51, 51, 51), Rgba(179, 179, 179), Rgba(179, 179, 179)}};
    // The holder is attached to the description's processor and also kept in keywords;
    // DespawnAllKeywords goes through that list when the popup hides.
    auto* holder = panel->AddComponent<KeywordBehavior>();
    sp->descriptionProcessor->holder = holder;
    p->abilities.emplace_back(sp);
    p->keywords.emplace_back(holder);
  }
  return p;
}

// ---- PopupEquipmentChange ----

bool PopupEquipmentChange::isChange() const {
  // Without a commander, worn equipment or equipment to show there is nothing to compare, so the
  // answer is no.
  if (!cachedCommanderData || cachedCommanderData->equip <= 0 || !cachedData) return false;
  // True when the popup compares two different pieces outside the forge: a commander wearing 7 and
  // looking at 9 gives true, looking at 7 gives false.
  return cachedCommanderData->equip != cachedData->id && !PanelForge::isForgeOpen;
}

// Stores what to show without drawing it, so it has to run before Show, which paints from these
// fields. A null commander is replaced by the one in the commander info popup, looked up again by
// id; if there is none, it stays null.
void PopupEquipmentChange::SetInfo(UserCommanderEquipData* equipment, UserCommanderData* commander, bool infoOnly) {
  isInfoOnly = infoOnly;
  cachedData = equipment;
  if (!commander) {
    UserCommanderData* current = PopupCommanderInfo::currentCommanderData();
    commander = current ? UserDataManager::GetUserCommanderData(current->id) : nullptr;
  }
  cachedCommanderData = commander;
}

void PopupEquipmentChange::Show(Callback completeEvent, float duration) {
  // Made while the popup is still inactive, as it was when built with the lobby.
  BuildContent();
  PopupBase::Show(std::move(completeEvent), duration);
  collectionui::ShowLobbyCurrency(false);
  collectionui::ShowLobbyPlayerLevel(false);
  // Has to follow BuildContent, which creates the labels and panels that are filled here.
  UpdateInfo();
}

// Chooses the layout. Info-only mode hides the buttons and the worn panel. Otherwise the worn
// panel appears beside the selected one when the two differ, and the unequip button appears when
// the shown piece is the one being worn.
void PopupEquipmentChange::UpdateInfo() {
  const bool wears = cachedCommanderData && cachedCommanderData->equip > 0;
  if (txtBtnChange) txtBtnChange->SetText(ModuleText::Get(wears ? 1464 : 1426));
  if (isInfoOnly) {
    if (txtTitle) txtTitle->SetText(ModuleText::Get(1466));
    SetShown(goBtnArea, false);
    SetShown(_equipped, false);
  } else {
    const bool change = isChange();
    if (txtTitle) txtTitle->SetText(ModuleText::Get(change ? 1463 : 1466));
    SetShown(goBtnArea, !PanelForge::isForgeOpen);
    SetShown(goBtnUnequip, !change && wears && cachedData && cachedCommanderData->equip == cachedData->id);
    if (!wears) {
      SetShown(_equipped, false);
    } else {
      SetShown(_equipped, change);
      if (change && _equipped) _equipped->Init(cachedCommanderData->equipData(), true);
    }
  }
  SetShown(_selected, true);
  // The selected panel takes the worn heading and colour when it shows the very entry the
  // commander wears.
  if (_selected)
    _selected->Init(cachedData, cachedCommanderData && cachedData && cachedCommanderData->equipData() == cachedData);
}

// Keyword tooltips are removed separately from the popup, and the lobby's currency and level
// displays, hidden by Show, are brought back.
void PopupEquipmentChange::Hide(Callback completeEvent, float duration) {
  PopupBase::Hide(std::move(completeEvent), duration);
  if (_equipped) _equipped->DespawnAllKeywords();
  if (_selected) _selected->DespawnAllKeywords();
  collectionui::ShowLobbyCurrency(true);
  collectionui::ShowLobbyPlayerLevel(true);
}

// Writes the new equipment id to the commander and saves; 0 takes the equipment off. Returns false
// and changes nothing when there is no commander or no free copy.
bool PopupEquipmentChange::ChangeEquip(int32_t id) {
  UserCommanderData* c = cachedCommanderData;
  if (!c) return false;
  // The check applies only to putting on a piece the commander does not already wear. If two
  // copies are owned and two other commanders wear them, FreeCopies gives 0 and the request is
  // refused.
  if (id > 0 && c->equip != id && collectionui::FreeCopies(id, c) <= 0) {
    engine::Debug::LogWarning("PopupEquipmentChange: no free copy of equipment " + std::to_string(id));
    uibuild::PlaySfx("sfx_select_impossible");
    return false;
  }
  c->equip = id;
  uibuild::PlaySfx("sfx_get_item");
  UserDataManager::SaveUserData(true);
  // The commander popup may be open beneath this one and shows the equipment, so it is repainted
  // after the id has changed.
  if (CollectionPopups* host = CollectionPopups::instance())
    if (host->popupCommanderInfo && host->popupCommanderInfo->isShow()) host->popupCommanderInfo->UpdateInfo();
  return true;
}

void PopupEquipmentChange::OnClick_Close() {
  uibuild::PlaySfx("sfx_touch");
  // Read before closing begins. Leaving a comparison brings the player back to the list to choose
  // another piece; leaving the worn piece or an info-only view just closes.
  const bool reopen = isChange() && !isInfoOnly;
  CommandManager::Pop();
  Hide([] { collectionui::UpdateCurrentPanel(); }, 0.2f);
  if (reopen) CollectionPopups::ShowPopupEquipmentList();
}

void PopupEquipmentChange::OnClick_Change() {
  const bool wears = cachedCommanderData && cachedCommanderData->equip > 0;
  // Both flags are taken before ChangeEquip can run, since it alters the very id they are computed
  // from.
  const bool change = isChange();
  CommandManager::Pop();
  Hide([] { collectionui::UpdateCurrentPanel(); }, 0.2f);
  // A commander with nothing on, or one comparing another piece, puts on the shown equipment.
  // Otherwise the shown piece is already worn and the button leads to the list. ChangeEquip plays
  // its own sound, so the touch sound belongs to the second branch.
  if (!wears || change) {
    if (cachedData) ChangeEquip(cachedData->id);
  } else {
    uibuild::PlaySfx("sfx_touch");
    CollectionPopups::ShowPopupEquipmentList();
  }
}

void PopupEquipmentChange::OnClick_Unequip() {
  ChangeEquip(0);
  CommandManager::Pop();
  Hide([] { collectionui::UpdateCurrentPanel(); }, 0.2f);
}

// Makes only an inactive frame; the panels and buttons wait for the first Show.
engine::GameObject* PopupEquipmentChange::Build(engine::Transform* parent) {
  auto* p = collectionui::PopupFrame<PopupEquipmentChange>(parent, "popupEquipmentChange", {680, 900});
  p->gameObject()->SetActive(false);
  return p->gameObject();
}

void PopupEquipmentChange::MakeContent() {
  PopupEquipmentChange* p = this;
  engine::Transform* body = p->rtBody->transform();
  p->txtTitle = collectionui::Label(body, "txtTitle", {0, 400}, {500, 50}, 32);
  p->_equipped = EquipmentInfoPanel::Build(body, "_equipped", {-165, 20});
  p->_selected = EquipmentInfoPanel::Build(body, "_selected", {165, 20});
  engine::GameObject* area = collectionui::Group(body, "goBtnArea", {640, 90}, {0, -380});
  p->goBtnArea = area;
  ui::Button* change = collectionui::TextButton(area->transform(), "btnChange", {120, 0}, {220, 80}, ModuleText::Get(1426),
                                                engine::Delegate<>::Bind(p, &PopupEquipmentChange::OnClick_Change));
  // The label is a child of the button. It is kept because UpdateInfo rewrites the text depending
  // on whether the commander wears anything.
  p->txtBtnChange = change->gameObject()->GetComponentInChildren<ui::Text>(true);
  ui::Button* unequip = collectionui::TextButton(area->transform(), "btnUnequip", {-120, 0}, {220, 80}, "-",
                                                 engine::Delegate<>::Bind(p, &PopupEquipmentChange::OnClick_Unequip));
  p->goBtnUnequip = unequip->gameObject();
  collectionui::TextButton(body, "btnClose", {300, 410}, {70, 70}, "X",
                           engine::Delegate<>::Bind(p, &PopupEquipmentChange::OnClick_Close));
}

// ---- PopupEquipmentList ----

void PopupEquipmentList::Show(Callback completeEvent, float duration) {
  // Made while the popup is still inactive, as it was when built with the lobby.
  BuildContent();
  PopupBase::Show(std::move(completeEvent), duration);
  // Each opening starts unfiltered. The reset has to precede UpdateInfo, whose repaint of the
  // filter buttons reads this pointer, and it matches the full list that SetInfo loads.
  UIItemBtnEquipFilter::selectedBtn = nullptr;
  SetInfo();
  UpdateInfo();
}

// Rebuilds the list from the profile: first it counts how many commanders wear each id, then it
// adds one entry per owned copy.
void PopupEquipmentList::SetInfo() {
  commanderEquipCountDic.clear();
  const UserData* u = UserDataManager::userData();
  if (u)
    for (const auto& c : u->commanderList)
      if (c && c->equip > 0) commanderEquipCountDic[c->equip] += 1;
  originEquipList.clear();
  // A working copy, because the loop below uses up the counts while the member keeps the totals.
  std::map<int32_t, int32_t> worn = commanderEquipCountDic;
  constexpr int32_t kMaxListed = 10000;  // a hostile count never builds an endless list
  if (u)
    for (const auto& e : u->commanderEquipList) {
      if (!e) continue;
      // A negative count becomes 0 and adds no entries.
      const int32_t copies = std::clamp(e->count, 0, kMaxListed);
      // The limit also holds for the whole list: with 9990 entries present, a stack of 50 adds
      // only 10.
      for (int32_t i = 0; i < copies && static_cast<int32_t>(originEquipList.size()) < kMaxListed; ++i) {
        auto adapter = std::make_shared<UserCommanderEquipDataAdapter>(e.get());
        // Copies of one stack share the same profile entry, so the position in the unfiltered list
        // is what tells them apart.
        adapter->hash = static_cast<int32_t>(originEquipList.size());
        auto it = worn.find(e->id);
        // Marks the first copies of a stack as worn until the count is used up: with 3 owned and 2
        // worn, the first two are marked and the third stays free.
        if (it != worn.end() && it->second > 0) {
          it->second -= 1;
          adapter->isEquipped = true;
        }
        originEquipList.push_back(std::make_shared<EquipAdapterItem>(adapter));
      }
    }
  // Copies the pointers, not the adapters. Sorting or filtering this list leaves originEquipList
  // in its built order, yet both see the same adapter flags.
  filteredEquipList = originEquipList;
  if (scrollRect) scrollRect->SetData(filteredEquipList);
}

// Refreshes the texts, order and buttons for the current filteredEquipList. It does not choose the
// entries; SetInfo and Filter do that beforehand.
void PopupEquipmentList::UpdateInfo() {
  if (txtPossessionCount) txtPossessionCount->SetText(textfmt::Format(ModuleText::Get(1456), mEquipmentCount()));
  if (txtSort) txtSort->SetText(textfmt::Format("{0} {1}", ModuleText::Get(1457), sortMode ? "▼" : "▲"));
  collectionui::SortEquipList(filteredEquipList, sortMode);
  if (SUILoopScroll* list = scrollRect.Get()) {
    std::vector<ScrollItem> items(filteredEquipList.begin(), filteredEquipList.end());
    list->SortData(items, true);
    list->UpdateAll();
  }
  for (const auto& f : filterList)
    if (f) f->UpdateInfo();
  SetShown(goEmpty, filteredEquipList.empty());
}

// Always selects from the full list, so going from one type to another needs no reset in between.
// None restores everything.
void PopupEquipmentList::Filter(EquipItemType type) {
  if (type == EquipItemType::None) {
    filteredEquipList = originEquipList;
  } else {
    filteredEquipList.clear();
    for (const auto& w : originEquipList)
      if (w && w->adapter && w->adapter->type() == type) filteredEquipList.push_back(w);
  }
  // The set of entries has changed, so the list gets it anew; UpdateInfo then puts it in the
  // current sort direction.
  if (scrollRect) scrollRect->SetData(filteredEquipList);
  UpdateInfo();
}

// Flips the direction and keeps the active filter, since UpdateInfo sorts the entries already
// chosen.
void PopupEquipmentList::OnClick_Sort() {
  sortMode = !sortMode;
  UpdateInfo();
}

void PopupEquipmentList::OnClick_Close() {
  CommandManager::Pop();
  Hide([] { collectionui::UpdateCurrentPanel(); }, 0.2f);
}

engine::GameObject* PopupEquipmentList::Build(engine::Transform* parent) {
  auto* p = collectionui::PopupFrame<PopupEquipmentList>(parent, "popupEquipmentList", {680, 1000});
  p->gameObject()->SetActive(false);
  return p->gameObject();
}

void PopupEquipmentList::MakeContent() {
  PopupEquipmentList* p = this;
  engine::Transform* body = p->rtBody->transform();
  p->txtPossessionCount = collectionui::Label(body, "txtPossessionCount", {-150, 450}, {320, 40}, 24);
  ui::Button* sort = collectionui::TextButton(body, "btnSort", {130, 450}, {200, 50}, ModuleText::Get(1457),
                                              engine::Delegate<>::Bind(p, &PopupEquipmentList::OnClick_Sort));
  p->txtSort = sort->gameObject()->GetComponentInChildren<ui::Text>(true);
  const EquipItemType types[] = {EquipItemType::Sword, EquipItemType::Bow, EquipItemType::Harp, EquipItemType::Staff,
                                 EquipItemType::Book};
  // The buttons stand 120 apart, from x = -240 for the first type to 240 for the fifth.
  for (int32_t i = 0; i < 5; ++i) {
    const EquipItemType t = types[i];
    // Created without a handler: the click goes to the filter component, which can only be added
    // once the button's object exists, and is bound further down.
    ui::Button* b = collectionui::TextButton(body, "btnFilter" + std::string(EnumName(t)),
                                             {-240.0f + 120.0f * static_cast<float>(i), 380}, {110, 50},
                                             ModuleText::GetEquipTypeName(t), {});
    auto* f = b->gameObject()->AddComponent<UIItemBtnEquipFilter>();
    f->popupEquipmentList = p;
    f->itemType = t;
    f->goBtnIdle = collectionui::Group(b->transform(), "goBtnIdle", {10, 10});
    f->goBtnPressed = collectionui::Img(b->transform(), "goBtnPressed", {110, 6}, {0, -24}, Rgba(248, 184, 48))->gameObject();
    b->onClick.Add(engine::Delegate<>::Bind(f, &UIItemBtnEquipFilter::OnClick_Filter));
    // Only buttons in this list are repainted by UpdateInfo, so a filter left out would keep its
    // pressed mark after another one is chosen.
    p->filterList.emplace_back(f);
  }
  p->scrollRect = collectionui::ScrollList(
      body, "scrollRect", {640, 740},
      engine::Template(UIItemEquipmentInList::kTemplatePath, &UIItemEquipmentInList::Build), 4);
  p->scrollRect->transform()->SetLocalPosition({0, -40, 0});
  // Shown in place of the cells when the current filter leaves no entries; UpdateInfo switches it
  // on and off.
  p->goEmpty = collectionui::Label(body, "goEmpty", {0, 0}, {400, 40}, 24)->gameObject();
  p->goEmpty->GetComponent<ui::Text>()->SetText(ModuleText::Get(1410));
  collectionui::TextButton(body, "btnClose", {295, 455}, {70, 70}, "X",
                           engine::Delegate<>::Bind(p, &PopupEquipmentList::OnClick_Close));
}
