/*
 * Turns block data rows into what the block card's widgets show, and builds their object trees.
 * Each Build makes the node and hooks up its children; later calls only push data into them and
 * skip children that are null. The range grid works in two steps: SetRange collects tile indices
 * in activeSet, then SetProperVisual paints every tile from that set. Ability slots and level rows
 * share AbilityRow and AbilityIcon, and level rows also read the block held in
 * PopupBlockDetailInfo::cachedData, so that must be set before they are displayed.
 */
#include "game/collection_ui/block_card_widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "game/collection_ui/block_card.h"
#include "game/collection_ui/block_cells.h"
#include "game/collection_ui/collection_util.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/rows.h"
#include "game/data/text_format.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/player/user_entities.h"

namespace ui = engine::ui;
using collectionui::AbilityIcon;
using collectionui::AbilityRow;
using collectionui::Rgba;

namespace {

// Returns the number of ability slots open at this level row, as a float. A null row or one
// without the AbilityUnlock entry counts as 0, which leaves every slot locked.
float AbilityUnlockValue(const BlockLevelDataRow* row) {
  if (!row) return 0.0f;
  auto it = row->blockTechValueDic.find(TechType::AbilityUnlock);
  return it == row->blockTechValueDic.end() ? 0.0f : it->second;
}

}  // namespace

// ---- UIItemRange ----

void UIItemRange::Init() {
  if (mInit) return;
  mInit = true;
}

// Tiles are stored row by row, so (3, 5) is index 5 * 7 + 3 = 38. Gives null for a coordinate off
// the grid and also while the tile list is still empty.
ui::Image* UIItemRange::rangeTile(int32_t x, int32_t y) const {
  if (x < 0 || x >= COLUMN_COUNT || y < 0 || y >= ROW_COUNT) return nullptr;
  const size_t i = static_cast<size_t>(y * COLUMN_COUNT + x);
  return i < rangeTileList.size() ? rangeTileList[i].Get() : nullptr;
}

// Drops coordinates off the grid, so callers may loop past the edges. Without the check x = 7 in
// row 0 would become index 7, the first tile of row 1.
void UIItemRange::Add(int32_t x, int32_t y) {
  if (x < 0 || x >= COLUMN_COUNT || y < 0 || y >= ROW_COUNT) return;
  activeSet.insert(y * COLUMN_COUNT + x);
}

// Replaces the active set with a shape around the centre tile and repaints. An unhandled type
// leaves the set empty, so only the centre sprite stands out.
void UIItemRange::SetRange(RangeType type, int32_t range) {
  Init();
  activeSet.clear();
  // The centre has three columns on each side and three rows below it but five rows above, hence
  // two limits: c3 for sideways and down, c5 for up. A range of 4 thus reaches 4 tiles up and 3 in
  // the other directions.
  const int32_t c3 = std::clamp(range, 0, 3);
  const int32_t c5 = std::clamp(range, 0, 5);
  constexpr int32_t cx = CENTER_INDEX_X;
  constexpr int32_t cy = CENTER_INDEX_Y;
  switch (type) {
    case RangeType::Cross:
      for (int32_t x = cx - c3; x <= cx + c3; ++x) Add(x, cy);
      for (int32_t y = cy - c5; y <= cy + c3; ++y) Add(cx, y);
      break;
    // Three columns wide, from the centre's own row upwards. Range 2 covers rows 3 to 5, nine
    // tiles; a negative range makes the row loop empty.
    case RangeType::Front:
      for (int32_t x = cx - 1; x <= cx + 1; ++x)
        for (int32_t y = cy - std::min(range, 5); y <= cy; ++y) Add(x, y);
      break;
    // Both walk the same clipped box, and Diamond then keeps tiles by step distance. With range 2,
    // Around fills 5 x 5 = 25 tiles and Diamond 13. The distance test uses the unclamped range, so
    // a large Diamond is cut by the grid edge rather than shrunk to fit it.
    case RangeType::Around:
    case RangeType::Diamond:
      for (int32_t x = cx - c3; x <= cx + c3; ++x)
        for (int32_t y = cy - c5; y <= cy + c3; ++y)
          if (type == RangeType::Around || std::abs(x - cx) + std::abs(y - cy) <= range) Add(x, y);
      break;
    default:
      break;
  }
  SetProperVisual();
}

// A negative width is a marker for a single line going up from the tile above the centre, height
// tiles long and ending at the top row. Otherwise the shape is a box of 2 * width + 1 by 2 *
// height + 1 with the overhang dropped by Add: width 1 and height 5 ask for 3 x 11 tiles and light
// 3 x 9.
void UIItemRange::SetRange(int32_t width, int32_t height) {
  Init();
  activeSet.clear();
  if (width < 0) {
    for (int32_t i = 1; i <= height && CENTER_INDEX_Y - i >= 0; ++i) Add(CENTER_INDEX_X, CENTER_INDEX_Y - i);
  } else {
    for (int32_t x = CENTER_INDEX_X - width; x <= CENTER_INDEX_X + width; ++x)
      for (int32_t y = CENTER_INDEX_Y - height; y <= CENTER_INDEX_Y + height; ++y) Add(x, y);
  }
  SetProperVisual();
}

void UIItemRange::SetRange(RangeType type, int32_t range, BlockStatType stat) {
  Init();
  // The colour goes first because the repaint at the end of SetRange reads activeColor. The old
  // shape is recoloured for a moment, then painted over.
  SetTargetColor(stat);
  SetRange(type, range);
}

// Stores the colour for later repaints and tints the tiles lit now. The centre is skipped because
// it stays white even when it is in the active set.
void UIItemRange::SetTargetColor(engine::Color color) {
  activeColor = color;
  for (int32_t i : activeSet)
    if (i != CENTER_INDEX && static_cast<size_t>(i) < rangeTileList.size() && rangeTileList[static_cast<size_t>(i)])
      rangeTileList[static_cast<size_t>(i)]->SetColor(color);
}

// Attack is red and Buff green; for any other stat the previous colour is kept.
void UIItemRange::SetTargetColor(BlockStatType stat) {
  if (stat == BlockStatType::Attack) SetTargetColor(engine::Color(1, 0, 0, 1));
  if (stat == BlockStatType::Buff) SetTargetColor(Rgba(82, 211, 36));
}

void UIItemRange::SetProperVisual() {
  for (size_t i = 0; i < rangeTileList.size(); ++i) {
    ui::Image* tile = rangeTileList[i].Get();
    if (!tile) continue;
    const bool on = activeSet.count(static_cast<int32_t>(i)) > 0;
    tile->SetSprite(on ? sprFill : sprEmpty);
    tile->SetColor(on ? activeColor : engine::Color::white());
  }
  // Painted after the loop so that the block's own tile gets its sprite and white tint whether or
  // not the shape contains it.
  if (ui::Image* centre = rangeTile(CENTER_INDEX_X, CENTER_INDEX_Y)) {
    centre->SetSprite(sprCenter);
    centre->SetColor(engine::Color::white());
  }
}

// Tiles must be appended row by row, since each lookup derives the list position from y *
// COLUMN_COUNT + x.
engine::GameObject* UIItemRange::Build(engine::Transform* parent) {
  constexpr float kTile = 22.0f;
  engine::GameObject* root = uibuild::Node("range", parent, {kTile * COLUMN_COUNT, kTile * ROW_COUNT});
  auto* grid = root->AddComponent<UIItemRange>();
  for (int32_t y = 0; y < ROW_COUNT; ++y)
    for (int32_t x = 0; x < COLUMN_COUNT; ++x) {
      // Row 0 is at the top: tile (0, 0) sits at (-66, 88). The grid is centred on the root by its
      // middle tile (3, 4), so the block's tile (3, 5) lies one step lower, at (0, -22).
      const engine::Vector2 pos{(static_cast<float>(x) - 3.0f) * kTile, (4.0f - static_cast<float>(y)) * kTile};
      grid->rangeTileList.emplace_back(
          collectionui::Img(root->transform(), "rangeTile" + std::to_string(y * COLUMN_COUNT + x), {kTile - 2, kTile - 2},
                            pos));
    }
  grid->sprEmpty = Assets::GetSprite("UI/Range/ui_range_empty");
  grid->sprFill = Assets::GetSprite("UI/Range/ui_range_fill");
  grid->sprCenter = Assets::GetSprite("UI/Range/ui_range_center");
  return root;
}

// ---- UIItemAbilityIcon ----

bool UIItemAbilityIcon::isUnlock() const {
  // The value is a count and the index starts at 0, so the comparison is strict: a count of 2
  // opens slots 0 and 1.
  return cachedData && AbilityUnlockValue(cachedData->levelData()) > static_cast<float>(index);
}

// Binds the slot to a block and redraws it. The data and index are stored first because isUnlock
// reads them from the members.
void UIItemAbilityIcon::SetAbility(UserBlockData* data, int32_t idx) {
  cachedData = data;
  index = idx;
  abilityData = AbilityRow(data, idx);
  // Takes the first table row whose open-slot count exceeds this index, so the level shown is the
  // lowest one only while the table lists its rows in rising level order. It stays 0 when no row
  // opens the slot, and the label then shows a dash.
  int32_t unlockLevel = 0;
  if (const BlockLevelDataTable* table = DataManager::blockLevelData())
    for (const BlockLevelDataRow* row : table->dataList())
      if (AbilityUnlockValue(row) > static_cast<float>(idx)) {
        unlockLevel = row->level();
        break;
      }
  // A slot the block has no ability for stays locked, with no unlock level to reach.
  const bool missing = abilityData == nullptr;
  if (txtUnlockLevel) txtUnlockLevel->SetText(missing || unlockLevel <= 0 ? "-" : textfmt::Format("Lv {0}", unlockLevel));
  const bool open = isUnlock() && !missing;
  collectionui::SetShown(goIconLock, !open);
  const engine::Sprite icon = missing ? engine::Sprite() : AbilityIcon(data, idx);
  if (imgAbilityIcon) {
    imgAbilityIcon->SetSprite(icon);
    // With no sprite the image is switched off rather than left as a blank square.
    imgAbilityIcon->SetEnabled(static_cast<bool>(icon));
  }
  const BlockInfoDataRow* info = data ? data->infoData() : nullptr;
  if (open) {
    // Slots 0 to 2 take the block type's tint, later ones plain white. Locked slots get the tint
    // of BlockType::None and a half-transparent icon.
    if (imgBg) imgBg->SetColor(idx <= 2 ? Assets::GetAbilityBgColor(info ? info->blockType : BlockType::None)
                                        : engine::Color::white());
    if (imgAbilityIcon) imgAbilityIcon->SetColor(engine::Color::white());
  } else {
    if (imgBg) imgBg->SetColor(Assets::GetAbilityBgColor(BlockType::None));
    if (imgAbilityIcon) imgAbilityIcon->SetColor(engine::Color(1, 1, 1, 0.5f));
  }
}

// The sound plays on every tap, but an empty slot reports nothing. A locked slot that has an
// ability still reports it, so its details can be opened early.
void UIItemAbilityIcon::OnClick_Ability() {
  uibuild::PlaySfx("sfx_touch");
  if (!abilityData) return;
  if (onClockAbility) onClockAbility(abilityData);
}

engine::GameObject* UIItemAbilityIcon::Build(engine::Transform* parent, int32_t idx) {
  // Slots are 110 apart starting at -165, which centres a row of four: -165, -55, 55, 165.
  engine::GameObject* root = uibuild::Node("abilityIcon" + std::to_string(idx), parent, {100, 100},
                                           {-165.0f + 110.0f * static_cast<float>(idx), 0});
  auto* slot = root->AddComponent<UIItemAbilityIcon>();
  slot->index = idx;
  slot->rtBody = uibuild::RectOf(root);
  slot->imgBg = uibuild::AddImage(root, engine::Color::white(), true);
  uibuild::AddButton(root, engine::Delegate<>::Bind(slot, &UIItemAbilityIcon::OnClick_Ability));
  slot->imgAbilityIcon = collectionui::Img(root->transform(), "imgAbilityIcon", {80, 80});
  slot->goIconLock = collectionui::Img(root->transform(), "goIconLock", {40, 40}, {0, 0}, engine::Color(0, 0, 0, 0.6f))
                         ->gameObject();
  slot->txtUnlockLevel = collectionui::Label(root->transform(), "txtUnlockLevel", {0, -40}, {100, 26}, 20);
  return root;
}

// ---- CellLevelProgress ----

void CellLevelProgress::DisplayItem(const ScrollItem& data) {
  auto* item = dynamic_cast<const BlockLevelItem*>(data.get());
  DisplayItem(item ? item->row : nullptr);
}

void CellLevelProgress::DisplayItem(const BlockLevelDataRow* row) {
  if (!row) return;
  const UserBlockData* block = PopupBlockDetailInfo::cachedData;
  if (txtLevel) txtLevel->SetText(textfmt::Format(ModuleText::Get(1089), row->id()));
  switch (row->blockTechType) {
    case TechType::MergeLevel:
      if (imgIcon) imgIcon->SetSprite(Assets::GetIconSprite("passive_merge"));
      if (txtValue) txtValue->SetText(textfmt::Format(ModuleText::Get(1090), row->techValue()));
      break;
    case TechType::StatusUp:
      if (imgIcon) imgIcon->SetSprite(Assets::GetIconSprite("passive_stats"));
      // The value is stored as a fraction, so 0.05 is passed to the text as 5.
      if (txtValue) txtValue->SetText(textfmt::Format(ModuleText::Get(1091), row->techValue() * 100.0f));
      break;
    case TechType::AbilityUnlock: {
      // UnlockedSlotAt gives the newly opened slot, for example 2 for a count of 3. Its -1 is
      // raised to 0 so that the lookups get a valid index.
      const int32_t slot = std::max(0, collectionui::UnlockedSlotAt(row));
      const BlockAbilityDataRow* ability = AbilityRow(block, slot);
      if (imgIcon) imgIcon->SetSprite(ability ? AbilityIcon(block, slot) : engine::Sprite());
      // A block without an ability in that slot shows the slot as locked, not as a blank row.
      if (txtValue) txtValue->SetText(ability ? ModuleText::Get(ability->name()) : ModuleText::Get(1235));
      break;
    }
    default:
      break;
  }
  // A row counts as reached up to and including the block's level: at level 4, rows 1 to 4 are
  // solid and row 5 onwards is faded. Without a block every row is faded.
  const bool reached = block && row->id() <= block->level;
  if (imgLine) imgLine->SetColor(reached ? Rgba(125, 81, 53) : Rgba(156, 133, 95));
  if (imgLevelRewardBg) imgLevelRewardBg->SetColor(reached ? Rgba(149, 97, 63) : Rgba(186, 159, 113));
  if (imgUnlockLevelBgOut) imgUnlockLevelBgOut->SetColor(reached ? Rgba(240, 230, 204) : Rgba(156, 133, 95));
  if (imgUnlockLevelBgIn) imgUnlockLevelBgIn->SetColor(reached ? Rgba(206, 187, 136) : Rgba(186, 159, 113));
  if (txtLevel) txtLevel->SetColor(reached ? Rgba(100, 78, 40) : Rgba(142, 118, 77));
  if (group) group->SetAlpha(reached ? 1.0f : 0.5f);
}

engine::GameObject* CellLevelProgress::Build(engine::Transform* parent) {
  engine::GameObject* root = uibuild::Node("CellLevelProgress", parent, {480, 70});
  auto* cell = root->AddComponent<CellLevelProgress>();
  cell->group = root->AddComponent<ui::CanvasGroup>();
  cell->imgLine = collectionui::Img(root->transform(), "imgLine", {6, 70}, {-200, 0});
  // Both plates share a centre, so 90 x 50 around 80 x 40 leaves a rim of 5 units.
  cell->imgUnlockLevelBgOut = collectionui::Img(root->transform(), "imgUnlockLevelBgOut", {90, 50}, {-150, 0});
  cell->imgUnlockLevelBgIn = collectionui::Img(root->transform(), "imgUnlockLevelBgIn", {80, 40}, {-150, 0});
  cell->txtLevel = collectionui::Label(root->transform(), "txtLevel", {-150, 0}, {90, 40}, 22);
  cell->imgLevelRewardBg = collectionui::Img(root->transform(), "imgLevelRewardBg", {320, 60}, {60, 0});
  cell->imgIcon = collectionui::Img(root->transform(), "imgIcon", {50, 50}, {-70, 0});
  cell->txtValue = collectionui::Label(root->transform(), "txtValue", {80, 0}, {260, 50}, 22);
  return root;
}

// ---- ItemAbilityInfo ----

void ItemAbilityInfo::SetInfo(const BlockAbilityDataRow* row) {
  // Stored before the null check so that a later click reports the row passed last, even a null
  // one. The texts keep their old content in that case.
  cachedData = row;
  if (!row) return;
  if (txtName) txtName->SetText(ModuleText::Get(row->name()));
  if (txtDesc) txtDesc->SetText(ConfigData::GetBlockAbilityDesc(*row));
}

void ItemAbilityInfo::SetSelectSprite(const engine::Sprite& sprite) {
  if (imgBg) imgBg->SetSprite(sprite);
}

void ItemAbilityInfo::OnClick() {
  if (OnClickCallback) OnClickCallback(cachedData);
}
