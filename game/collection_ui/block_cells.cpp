/*
 * Draws profile blocks as scroll cells, deck slots and a floating card, and passes taps on to
 * static hooks. Each widget is made by a static Build that creates its node tree and stores
 * handles to the parts; a data pointer handed over later is kept in cachedData, which the click
 * handlers read. The inventory cells also share cellDic and one selection, so opening a menu
 * closes the one open before. Where a cost is drawn, a missing config row gives 0.
 */
#include "game/collection_ui/block_cells.h"

#include <algorithm>

#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/collection_ui/collection_util.h"
#include "game/collection_ui/item_block.h"
#include "game/data/config_data.h"
#include "game/data/rows.h"
#include "game/data/text_format.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/framework/my_util.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/ui_kit/ui_item_xp_gauge.h"

using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;
namespace ui = engine::ui;
using collectionui::Rgba;

namespace collectionui {

// A null item or null data changes nothing, so the figure keeps what it showed before; a widget
// that means empty hides the figure itself, as the SetEmpty methods do.
void SetFigure(ItemBlock* item, const UserBlockData* data) {
  if (!item || !data) return;
  item->Set(data->id, ConfigData::GetBlockLevelByOutgameLevel(data->level));
}

void SetGray(ItemBlock* item, bool gray) {
  if (!item) return;
  item->SetMaterial(gray ? Assets::GetMaterial(MaterialType::GrayscaleUIImage) : nullptr, true);
}

}  // namespace collectionui

namespace {

// An id of 0 or below is turned down before the search, so a deck entry holding 0 cannot match a
// block without an id.
bool InCurrentDeck(int32_t id) {
  UserData* u = UserDataManager::userData();
  if (!u || id <= 0) return false;
  const std::vector<int32_t>& deck = u->currentDeck();
  return std::find(deck.begin(), deck.end(), id) != deck.end();
}

std::string LevelText(const UserBlockData* data) {
  if (!data || data->level < 1) return ModuleText::Get(1235);
  return textfmt::Format("Lv {0}", data->level);
}

ui::RectTransform* FirstUnit(ItemBlock* item) {
  if (!item || item->rtUnitList.empty()) return nullptr;
  return item->rtUnitList.front().Get();
}

}  // namespace

// ---- CellInvenBlock ----

void CellInvenBlock::SetSelected(CellInvenBlock* cell) {
  // With A open, passing B closes A, stores B and opens B; passing A again closes it and clears
  // the selection; passing null closes A and leaves none. Null with nothing open takes the lower
  // path and toggles nothing.
  CellInvenBlock* old = selected_.Get();
  if (cell != old) {
    if (old) old->ToggleMenu(false);
    selected_ = cell;
    if (cell) cell->ToggleMenu(true);
    return;
  }
  if (cell) cell->ToggleMenu(false);
  selected_.Reset();
}

CellInvenBlock* CellInvenBlock::GetCell(int32_t blockId) {
  auto it = cellDic.find(blockId);
  return it == cellDic.end() ? nullptr : it->second.Get();
}

void CellInvenBlock::ResetStatics() {
  // The hooks and the map are static and outlive any one screen, so callbacks that captured a
  // screen have to be dropped here. The selection is cleared without ToggleMenu, so an open menu
  // is not closed by this call.
  onClickBlock = nullptr;
  onClickUse = nullptr;
  onClickInfo = nullptr;
  cellDic.clear();
  selected_.Reset();
}

bool CellInvenBlock::isLock() const { return !cachedData || cachedData->level == 0; }
bool CellInvenBlock::isEquip() const { return cachedData && InCurrentDeck(cachedData->id); }

void CellInvenBlock::DisplayItem(const ScrollItem& data) {
  // An item of another type makes the cast give null, which then goes through the overload below
  // as no data.
  auto* item = dynamic_cast<const UserBlockDataItem*>(data.get());
  DisplayItem(item ? item->data : nullptr);
}

void CellInvenBlock::DisplayItem(UserBlockData* data) {
  // A scroll cell is reused for other blocks. If it holds the selection, the menu is closed while
  // cachedData still names the old block, so the new block does not appear with the old one's menu
  // open.
  if (data != cachedData && selected_.Get() == this) SetSelected(nullptr);
  cachedData = data;
  if (!data) return;
  cellDic[data->id] = engine::Ref<CellInvenBlock>(this);
  UpdateInfo();
  collectionui::SetShown(goNew, data->isNew);
}

void CellInvenBlock::UpdateInfo() {
  if (!cachedData) return;
  collectionui::SetShown(xpGauge, true);
  // The plate colour is kept in the member, not just set, because ToggleMenu paints the plate
  // white while the menu is open and needs this value to restore it.
  colInfoBg = isEquip() ? Rgba(71, 159, 56) : engine::Color(0, 0, 0, 0.2f);
  if (imgInfoBg) imgInfoBg->SetColor(colInfoBg);
  collectionui::SetFigure(itemBlock.Get(), cachedData);
  const BlockInfoDataRow* row = cachedData->infoData();
  if (txtCost) txtCost->SetText(std::to_string(row ? row->cost() : 0));
  if (canvasGroup) canvasGroup->SetAlpha(isLock() ? 0.35f : 1.0f);
  const RarityType rarity = row ? row->blockRarityType : RarityType::Common;
  if (imgLight) {
    imgLight->gameObject()->SetActive(rarity != RarityType::Common);
    imgLight->SetColor(Assets::GetRarityLightColor(rarity));
  }
  engine::Color costColor;
  // Both branches set material, gauge and colour in full, since a reused cell may carry the look
  // of a block in the other state.
  if (isLock()) {
    collectionui::SetGray(itemBlock.Get(), true);
    if (xpGauge) xpGauge->SetLock();
    costColor = Rgba(202, 202, 202);
  } else {
    collectionui::SetGray(itemBlock.Get(), false);
    if (xpGauge) xpGauge->Set(cachedData->xp, cachedData->reqXp(), false);
    costColor = Rgba(233, 224, 195);
  }
  if (txtLevel) txtLevel->SetText(LevelText(cachedData));
  if (imgCostIcon) imgCostIcon->SetColor(costColor);
  if (txtCost) txtCost->SetColor(costColor);
  ToggleMenu(false);
}

// Switches the plate between a compact form and a menu form. The heights are 230 closed, 343 with
// two buttons and 270 when the block is locked and just the info button is left.
void CellInvenBlock::ToggleMenu(bool isShow) {
  ui::RectTransform* plate = rtInfoBg.Get();
  // A pop from an earlier opening may still run; unless it is stopped it would keep writing over
  // the scale set below.
  if (plate) Tweens::Kill(static_cast<engine::Transform*>(plate));
  collectionui::SetShown(goBtnGroup, isShow);
  const float width = plate ? plate->sizeDelta().x : 0.0f;
  if (isShow) {
    // Opening the menu marks the block as seen in the data itself, not just on screen, so
    // DisplayItem does not show the mark again.
    if (cachedData) cachedData->isNew = false;
    collectionui::SetShown(goNew, false);
    const bool inDeck = isEquip();
    if (imgEquipBtn) imgEquipBtn->SetColor(inDeck ? Rgba(235, 184, 37) : Rgba(36, 191, 235));
    if (txtEquip) txtEquip->SetText(ModuleText::Get(inDeck ? 1082 : 1081));
    collectionui::SetShown(goNoti, cachedData && cachedData->isUpgradeble());
    if (txtInfo) {
      txtInfo->SetText(ModuleText::Get(1095));
      txtInfo->SetColor(engine::Color::white());
    }
    if (imgInfoBtn) imgInfoBtn->SetColor(Rgba(117, 185, 28));
    collectionui::SetShown(goBtnUse, !isLock());
    if (imgInfoBg) {
      imgInfoBg->SetColor(engine::Color::white());
      imgInfoBg->SetSprite(Assets::GetSprite(isLock() ? "UI/BG/ui_board_04_270px" : "UI/BG/ui_board_04"));
    }
    // As the last sibling the cell is drawn after its neighbours, so the taller plate and the
    // buttons are not covered by them.
    gameObject()->transform()->SetAsLastSibling();
    collectionui::SetShown(xpGauge, false);
    if (plate) {
      plate->SetLocalScale({1.0f, 0.85f, 1.0f});
      Tweens::Scale(plate, 1.0f, 0.2f).SetEase(Ease::OutBack);
      plate->SetSizeDelta({width, isLock() ? BG_HEIGHT_BTN_ONE : BG_HEIGHT_BTN_TWO});
    }
  } else {
    collectionui::SetShown(xpGauge, true);
    if (plate) {
      plate->SetLocalScale({1.0f, 1.0f, 1.0f});
      plate->SetSizeDelta({width, BG_HEIGHT_DEFAULT});
    }
    if (imgInfoBg) {
      imgInfoBg->SetColor(colInfoBg);
      imgInfoBg->SetSprite(Assets::GetSprite("UI/BG/ui_box_r30"));
    }
  }
}

void CellInvenBlock::OnClick_Block() {
  if (onClickBlock && cachedData) onClickBlock(cachedData->id);
  UpdateInfo();
}

void CellInvenBlock::OnClick_Use() {
  if (onClickUse && cachedData) onClickUse(cachedData->id);
}

void CellInvenBlock::OnClick_Info() {
  if (onClickInfo && cachedData) onClickInfo(cachedData->id);
}

engine::GameObject* CellInvenBlock::Build(engine::Transform* parent) {
  // Parts are created back to front: the plate first, then light, figure and labels, with the menu
  // after them, as later siblings draw on top. The button sits on the figure node, so that part
  // takes the block tap.
  engine::GameObject* root = uibuild::Node("CellInvenBlock", parent, {180, 240});
  auto* cell = root->AddComponent<CellInvenBlock>();
  cell->canvasGroup = root->AddComponent<ui::CanvasGroup>();
  cell->rtBody = uibuild::RectOf(root);
  engine::GameObject* plate = uibuild::Node("rtInfoBg", root->transform(), {170, BG_HEIGHT_DEFAULT});
  cell->imgInfoBg = uibuild::AddImage(plate, engine::Color(0, 0, 0, 0.2f));
  cell->rtInfoBg = uibuild::RectOf(plate);
  cell->imgLight = collectionui::Img(root->transform(), "imgLight", {170, 170}, {0, 30});
  engine::GameObject* figure = uibuild::Node("itemBlock", root->transform(), {130, 130}, {0, 40});
  uibuild::AddButton(figure, engine::Delegate<>::Bind(cell, &CellInvenBlock::OnClick_Block));
  cell->itemBlock = ItemBlock::Build(figure->transform())->GetComponent<ItemBlock>();
  cell->txtLevel = collectionui::Label(root->transform(), "txtLevel", {0, -50}, {160, 30}, 22);
  cell->imgCostIcon = collectionui::Img(root->transform(), "imgCostIcon", {28, 28}, {-50, 100},
                                        Rgba(233, 224, 195));
  cell->txtCost = collectionui::Label(root->transform(), "txtCost", {-20, 100}, {60, 30}, 22);
  engine::GameObject* gauge = UIItemXpGauge::Build(root->transform());
  if (ui::RectTransform* rt = uibuild::RectOf(gauge)) rt->SetAnchoredPosition({0, -85});
  cell->xpGauge = gauge->GetComponent<UIItemXpGauge>();
  engine::GameObject* menu = uibuild::Node("goBtnGroup", root->transform(), {170, 120}, {0, -150});
  cell->goBtnGroup = menu;
  ui::Button* use = collectionui::TextButton(menu->transform(), "btnUse", {0, 30}, {150, 50}, ModuleText::Get(1081),
                                             engine::Delegate<>::Bind(cell, &CellInvenBlock::OnClick_Use));
  cell->goBtnUse = use->gameObject();
  cell->imgEquipBtn = use->GetComponent<ui::Image>();
  cell->txtEquip = use->gameObject()->GetComponentInChildren<ui::Text>();
  ui::Button* info = collectionui::TextButton(menu->transform(), "btnInfo", {0, -30}, {150, 50}, ModuleText::Get(1095),
                                              engine::Delegate<>::Bind(cell, &CellInvenBlock::OnClick_Info));
  cell->imgInfoBtn = info->GetComponent<ui::Image>();
  cell->txtInfo = info->gameObject()->GetComponentInChildren<ui::Text>();
  menu->SetActive(false);
  cell->goNoti = collectionui::Img(root->transform(), "goNoti", {30, 30}, {70, 100}, Rgba(230, 60, 40))->gameObject();
  cell->goNoti->SetActive(false);
  cell->goNew = collectionui::Label(root->transform(), "goNew", {-60, 70}, {60, 30}, 20)->gameObject();
  cell->goNew.Get()->GetComponent<ui::Text>()->SetText("NEW");
  cell->goNew->SetActive(false);
  return root;
}

// ---- UIItemDeckSlot ----

int32_t UIItemDeckSlot::cachedDataId() const { return cachedData ? cachedData->id : 0; }

void UIItemDeckSlot::SetInfo(UserBlockData* data) {
  cachedData = data;
  collectionui::SetShown(goInfo, true);
  if (itemBlock) itemBlock->gameObject()->SetActive(true);
  collectionui::SetFigure(itemBlock.Get(), data);
  if (txtLevel) txtLevel->SetText(textfmt::Format("Lv {0}", data ? data->level : 0));
  const BlockInfoDataRow* row = data ? data->infoData() : nullptr;
  if (txtCost) txtCost->SetText(std::to_string(row ? row->cost() : 0));
}

// Equip mode shakes the block without end; normal mode stops that and lets the first unit breathe
// instead. Each mode kills the other's loop first, as endless loops do not finish by themselves.
void UIItemDeckSlot::SetEquipMode(bool isEquipMode) {
  ui::RectTransform* unit = FirstUnit(itemBlock.Get());
  ui::RectTransform* block = rtBlock.Get();
  if (isEquipMode) {
    if (unit) Tweens::Kill(static_cast<engine::Transform*>(unit));
    if (block) Tweens::Kill(static_cast<engine::Transform*>(block));
    // The arrow marks free slots, told by the id 0 that cachedDataId returns without data.
    collectionui::SetShown(goArrow, cachedDataId() == 0);
    if (block)
      Tweens::ShakePosition(block, 0.5f, {2.0f, 2.0f, 0.0f}, 20, 90.0f, false).SetLoops(-1, engine::LoopType::Restart);
    if (unit) unit->SetLocalScale({UNIT_SCALE, UNIT_SCALE, 1.0f});
    return;
  }
  if (block) {
    Tweens::Kill(static_cast<engine::Transform*>(block));
    // The shake can be cut off at any offset, so the block goes back to the place BuildSlot gave
    // it.
    block->SetAnchoredPosition({0, 10});
  }
  collectionui::SetShown(goArrow, false);
  if (unit) {
    Tweens::Kill(static_cast<engine::Transform*>(unit));
    // The loop starts from the unit's current scale, so the rest scale is set first. It then
    // swings to 0.93 of the width and 1.07 of the height and back, half a second each way; 0.93 x
    // 1.07 is about 0.995, so the unit keeps nearly the same area.
    unit->SetLocalScale({UNIT_SCALE, UNIT_SCALE, 1.0f});
    Tweens::Scale(unit, engine::Vector3{0.93f * UNIT_SCALE, 1.07f * UNIT_SCALE, 1.0f}, 0.5f)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
  }
}

void UIItemDeckSlot::SetEmpty() {
  if (ui::RectTransform* block = rtBlock.Get()) {
    Tweens::Kill(static_cast<engine::Transform*>(block));
    block->SetLocalEulerAngles({0, 0, 0});
  }
  cachedData = nullptr;
  collectionui::SetShown(goInfo, false);
  collectionui::SetShown(goArrow, false);
  if (itemBlock) itemBlock->gameObject()->SetActive(false);
}

void UIItemDeckSlot::OnClick() {
  // The slot itself is passed, and empty slots report too, so the owner can tell from index where
  // the tap landed.
  if (onClickSlot) onClickSlot(this);
}

namespace {
// Slot needs members named rtBlockGroup, rtBlock and itemBlock. The two nested nodes keep
// movements apart: pressTarget and Impact use the outer group, while the equip shake moves the
// inner block.
template <class Slot>
Slot* BuildSlot(engine::Transform* parent, const std::string& name) {
  engine::GameObject* root = uibuild::Node(name, parent, {160, 200});
  auto* slot = root->AddComponent<Slot>();
  engine::GameObject* group = uibuild::Node("rtBlockGroup", root->transform(), {160, 200});
  uibuild::AddImage(group, engine::Color(0, 0, 0, 0.15f), true);
  slot->rtBlockGroup = uibuild::RectOf(group);
  engine::GameObject* block = uibuild::Node("rtBlock", group->transform(), {140, 140}, {0, 10});
  slot->rtBlock = uibuild::RectOf(block);
  slot->itemBlock = ItemBlock::Build(block->transform())->GetComponent<ItemBlock>();
  return slot;
}
}  // namespace

engine::GameObject* UIItemDeckSlot::Build(engine::Transform* parent, const std::string& name) {
  auto* slot = BuildSlot<UIItemDeckSlot>(parent, name);
  engine::Transform* group = slot->rtBlockGroup->transform();
  engine::GameObject* info = uibuild::Node("goInfo", group, {150, 40}, {0, -80});
  slot->goInfo = info;
  slot->txtLevel = collectionui::Label(info->transform(), "txtLevel", {-35, 0}, {80, 36}, 22);
  slot->txtCost = collectionui::Label(info->transform(), "txtCost", {40, 0}, {60, 36}, 22);
  slot->goArrow = collectionui::Label(group, "goArrow", {0, 90}, {60, 40}, 30)->gameObject();
  slot->goArrow->GetComponent<ui::Text>()->SetText("v");
  slot->goArrow->SetActive(false);
  slot->SetEmpty();
  return slot->gameObject();
}

// ---- UIItemDeckSlotBattlefield ----

void UIItemDeckSlotBattlefield::SetInfo(UserBlockData* data) {
  cachedData = data;
  if (itemBlock) itemBlock->gameObject()->SetActive(true);
  collectionui::SetFigure(itemBlock.Get(), data);
  collectionui::SetShown(goNoti, data && data->id > 0 && data->isUpgradeble());
  Impact();
}

void UIItemDeckSlotBattlefield::Impact() {
  ui::RectTransform* rt = rtBlockGroup.Get();
  if (!rt) return;
  // Setting blocks in quick succession restarts the pop from the squashed shape instead of
  // stacking tweens on one transform.
  Tweens::Kill(static_cast<engine::Transform*>(rt));
  rt->SetLocalScale({1.2f, 0.8f, 1.0f});
  Tweens::Scale(rt, 1.0f, 0.6f).SetEase(Ease::OutElastic);
}

void UIItemDeckSlotBattlefield::SetEmpty() {
  collectionui::SetShown(goNoti, false);
  if (ui::RectTransform* block = rtBlock.Get()) {
    Tweens::Kill(static_cast<engine::Transform*>(block));
    block->SetLocalEulerAngles({0, 0, 0});
  }
  cachedData = nullptr;
  if (itemBlock) itemBlock->gameObject()->SetActive(false);
}

void UIItemDeckSlotBattlefield::OnClick() {
  // Unlike the deck editor's slot this one reports the block, so an empty slot stays silent.
  if (cachedData && onClickSlot) onClickSlot(cachedData);
}

engine::GameObject* UIItemDeckSlotBattlefield::Build(engine::Transform* parent, const std::string& name) {
  auto* slot = BuildSlot<UIItemDeckSlotBattlefield>(parent, name);
  slot->goNoti = collectionui::Img(slot->rtBlockGroup->transform(), "goNoti", {30, 30}, {60, 80}, Rgba(230, 60, 40))
                     ->gameObject();
  slot->SetEmpty();
  return slot->gameObject();
}

// ---- UIItemEquipModeBlock ----

void UIItemEquipModeBlock::SetShape(UserBlockData* data) {
  cachedData = data;
  collectionui::SetFigure(itemBlock.Get(), data);
  const BlockInfoDataRow* row = data ? data->infoData() : nullptr;
  if (txtCost) txtCost->SetText(std::to_string(row ? row->cost() : 0));
  if (txtLevel) txtLevel->SetText(textfmt::Format("Lv {0}", data ? data->level : 0));
  const RarityType rarity = row ? row->blockRarityType : RarityType::Common;
  if (imgLight) {
    imgLight->gameObject()->SetActive(rarity != RarityType::Common);
    imgLight->SetColor(Assets::GetRarityLightColor(rarity));
  }
}

void UIItemEquipModeBlock::MoveCenter(engine::Vector3 startPos) {
  ui::RectTransform* rt = rtBody.Get();
  if (!rt) return;
  // The start is a position in the scene, while the target is an anchored one: the body flies from
  // there to zero offset within its own root in 0.3 seconds, slightly overshooting. Killing the
  // old move first keeps two flights from competing.
  Tweens::Kill(static_cast<engine::Transform*>(rt));
  rt->SetPosition(startPos);
  UiTweens::AnchorPos(rt, {0, 0}, 0.3f).SetEase(Ease::OutBack);
}

engine::GameObject* UIItemEquipModeBlock::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Node("UIItemEquipModeBlock", parent, {200, 260});
  auto* card = root->AddComponent<UIItemEquipModeBlock>();
  // Everything visible hangs under the body, since MoveCenter moves the body while the root stays
  // put as its destination.
  engine::GameObject* body = uibuild::Node("rtBody", root->transform(), {200, 260});
  uibuild::AddImage(body, engine::Color(0, 0, 0, 0.3f));
  card->rtBody = uibuild::RectOf(body);
  card->imgLight = collectionui::Img(body->transform(), "imgLight", {180, 180}, {0, 20});
  engine::GameObject* figure = uibuild::Node("itemBlock", body->transform(), {140, 140}, {0, 20});
  card->itemBlock = ItemBlock::Build(figure->transform())->GetComponent<ItemBlock>();
  card->txtLevel = collectionui::Label(body->transform(), "txtLevel", {0, -80}, {160, 30}, 22);
  card->txtCost = collectionui::Label(body->transform(), "txtCost", {0, 100}, {80, 30}, 22);
  return root;
}
