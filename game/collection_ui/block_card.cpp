/*
 * Fills and drives the block detail card, and supplies the level, ability and stat helpers behind
 * it. SetInfo is the central refresh: it stores the block, works out bonuses and the selected
 * ability's preview, and repaints the figure, numbers, range grid, buttons and sub-page. Tapping
 * an ability goes through UpdateContent, which toggles the selection and calls SetInfo again.
 * Using or upgrading the block works on the stored block, and both are refused in battle. The
 * frame is built early, while its contents are made only when the card is first filled or shown.
 */
#include "game/collection_ui/block_card.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/log.h"
#include "engine/template.h"
#include "engine/ui/selectable.h"
#include "game/battle_ui/ui_manager_ingame.h"
#include "game/collection_ui/block_card_widgets.h"
#include "game/collection_ui/collection_popups.h"
#include "game/collection_ui/collection_util.h"
#include "game/collection_ui/item_block.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/definitions.h"
#include "game/data/rows.h"
#include "game/data/text_format.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/framework/my_util.h"
#include "game/framework/numeric.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/pelorin_reporter.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/ui_kit/keyword_tooltip.h"
#include "game/ui_kit/ui_item_button.h"
#include "game/ui_kit/ui_item_xp_gauge.h"
#include "game/units/block_data.h"

namespace ui = engine::ui;
using collectionui::AbilityIcon;
using collectionui::AbilityRow;

namespace collectionui {

// The cap is 10 or the number of level rows, whichever is smaller: 8 rows give 8 and 15 rows give
// 10. Without a table it is 0, so the level tests made against it fail and no level-up is offered.
int32_t BlockTopLevel() {
  const BlockLevelDataTable* table = DataManager::blockLevelData();
  const int32_t rows = table ? static_cast<int32_t>(table->size()) : 0;
  return std::min(10, rows);
}

// Asks the block registry first and falls back to a linear search through the loaded definitions.
// Returns null when neither knows the id or the definitions are not loaded yet, so callers have to
// test the result.
const BlockSystem::BlockData* BlockDefinition(int32_t id) {
  if (const BlockSystem::BlockData* def = BlockSystem::Blocks::GetBlockData(id)) return def;
  if (!Definitions::loaded()) return nullptr;
  for (const BlockSystem::BlockData* def : Definitions::All<BlockSystem::BlockData>())
    if (def && def->id == id) return def;
  return nullptr;
}

// Gives the zero-based ability slot that a level row opens, or -1 when it opens none. The
// dictionary value wins over the row's plain tech value, and the stored number counts from 1, so 3
// means slot 2.
int32_t UnlockedSlotAt(const BlockLevelDataRow* row) {
  if (!row || row->blockTechType != TechType::AbilityUnlock) return -1;
  auto it = row->blockTechValueDic.find(TechType::AbilityUnlock);
  const float open = it == row->blockTechValueDic.end() ? row->techValue() : it->second;
  return numeric::TruncToInt32(open) - 1;
}

namespace {
// The fraction is dropped: a bonus of 0.25 on a base of 250 is 62.5 and adds 62.
int32_t TruncBonus(float bonus, int32_t base) { return numeric::TruncToInt32(bonus * static_cast<float>(base)); }
// The multiplier is the share added on top, not the final factor: 0.5 turns 200 into 300, and 0
// leaves the value as it is.
int32_t WithPreview(int32_t value, float multiplier) {
  return numeric::SaturatingAdd(value, numeric::RoundToEven(multiplier * static_cast<float>(value)));
}
}  // namespace

// Bonuses are taken from the row's base value, not from the value at this level, and the preview
// is then applied to the sum. With 300 HP at the level, a base of 200 and a bonus of 0.25, the sum
// is 350; a preview multiplier of 0.5 makes it 525. Cost and interval depend on the row and the
// preview alone, so the level does not change them. Without a row the default numbers come back.
BlockCardNumbers ComputeBlockCardNumbers(const UserBlockData& data, int32_t level, float hpBonus, float statBonus,
                                         const BlockSystem::AbilityPreview::Element& e) {
  BlockCardNumbers n;
  const BlockInfoDataRow* row = data.infoData();
  if (!row) return n;
  const int32_t hp = numeric::SaturatingAdd(data.GetHpByLevel(level), TruncBonus(hpBonus, row->hp()));
  const int32_t stat = numeric::SaturatingAdd(data.GetStatValueByLevel(level), TruncBonus(statBonus, row->statValue()));
  n.hp = WithPreview(hp, e.HPMultiplier);
  n.stat = WithPreview(stat, e.AttackMultiplier);
  n.cost = numeric::SaturatingSub(row->cost(), e.CostSubtractor);
  n.interval = numeric::SaturatingSub(row->actionInterval(), e.CooldownSubtractor);
  return n;
}

// The slot is a position in the block's ability list, and the id found there is then looked up in
// the ability table. A negative slot, one past the end of the list, or missing data gives null.
const BlockAbilityDataRow* AbilityRow(const UserBlockData* data, int32_t slot) {
  const BlockInfoDataRow* info = data ? data->infoData() : nullptr;
  if (!info || slot < 0 || slot >= static_cast<int32_t>(info->ability().size())) return nullptr;
  const BlockAbilityDataTable* table = DataManager::blockAbilityData();
  return table ? table->Get(info->ability()[static_cast<size_t>(slot)]) : nullptr;
}

// Returns an empty sprite when the block has no definition.
engine::Sprite AbilityIcon(const UserBlockData* data, int32_t slot) {
  const BlockSystem::BlockData* def = data ? BlockDefinition(data->id) : nullptr;
  return def ? def->GetAbilityIcon(slot) : engine::Sprite();
}

}  // namespace collectionui

namespace {

// Only a gain of 1 or more is written out: 120 with a gain of 15 reads 120 followed by a smaller
// green +15, while a zero or negative gain leaves the plain number.
std::string Gain(int32_t value, int32_t gain) {
  if (gain >= 1) return textfmt::Format("{0}<color=#7fff30><size=25>+{1}</size></color>", value, gain);
  return std::to_string(value);
}

void SetProcessorText(KeywordProcessor* p, const std::string& text) {
  if (p) p->SetText(text);
}

}  // namespace

// ---- PopupBlockDetailInfo ----

void PopupBlockDetailInfo::ResetStatics() {
  // Drops the stored block together with the callbacks, the back-key entry and the ability tap
  // handler, so none of them keeps reaching into earlier user data or an earlier screen.
  cachedData = nullptr;
  onClickUse = nullptr;
  onLevelUp = nullptr;
  closeEntry = {};
  UIItemAbilityIcon::onClockAbility = nullptr;
}

bool PopupBlockDetailInfo::isIngame() const { return collectionui::IsIngame(); }

bool PopupBlockDetailInfo::isEquip() const {
  UserData* u = UserDataManager::userData();
  if (!u || !cachedData) return false;
  const std::vector<int32_t>& deck = u->currentDeck();
  return std::find(deck.begin(), deck.end(), cachedData->id) != deck.end();
}

// Tests the payment only. The level cap, ownership and being in battle are not covered, so callers
// add those tests themselves.
bool PopupBlockDetailInfo::isUpgradeble() const {
  const UserData* u = UserDataManager::userData();
  return cachedData && u && u->Coin() >= cachedData->reqCoin() && cachedData->xp >= cachedData->reqXp();
}

void PopupBlockDetailInfo::DespawnKeywords() {
  if (m_keyword) m_keyword->DespawnAllKeywords();
}

// An index outside 0 to 2 shows the block with no ability selected.
void PopupBlockDetailInfo::SetInfo(UserBlockData* data, int32_t abilityIndex) {
  SetInfo(data, abilityIndex >= 0 && abilityIndex <= 2 ? AbilityRow(data, abilityIndex) : nullptr);
}

// Repaints the whole card. The block is stored before the early returns because SetContentField,
// UpdateButton and UpdateSubInfo read it from there. With null data or a missing row the widgets
// keep what they showed before. A null ability means no preview and also closes the ability toast.
void PopupBlockDetailInfo::SetInfo(UserBlockData* data, const BlockAbilityDataRow* selectAbility) {
  // Made while the card is still hidden, as it was when built with its screen.
  BuildContent();
  cachedData = data;
  if (!data) return;
  const BlockInfoDataRow* row = data->infoData();
  if (!row) {
    engine::Debug::LogWarning("PopupBlockDetailInfo: no block row " + std::to_string(data->id));
    return;
  }
  // Ownership is decided by pointer, not by id: an enemy's block with the same id as one of the
  // player's is a different object and counts as not owned.
  const bool own = UserDataManager::GetUserBlockData(data->id) == data;
  // 2. Rarity, background quarters, type.
  if (imgBlockRarityIcon) MyUtill::SetSprite(imgBlockRarityIcon.Get(), Assets::GetBlockRarityIcon(row->blockRarityType), true);
  for (ui::Image* up : {imgBlockBgLU.Get(), imgBlockBgRU.Get()})
    if (up) up->SetSprite(Assets::GetBlockRarityBg(row->blockRarityType, true));
  for (ui::Image* down : {imgBlockBgLD.Get(), imgBlockBgRD.Get()})
    if (down) down->SetSprite(Assets::GetBlockRarityBg(row->blockRarityType, false));
  const engine::Sprite typeIcon = Assets::GetBlockTypeIcon(row->blockType);
  if (imgBlockTypeIcon) MyUtill::SetSprite(imgBlockTypeIcon.Get(), typeIcon, true);
  if (imgBlockTypeIcon2) MyUtill::SetSprite(imgBlockTypeIcon2.Get(), typeIcon, true);
  if (txtType) txtType->SetText(ModuleText::GetBlockTypeText(row->blockType));
  // 3. Figure in its team colour.
  if (ItemBlock* item = itemBlock.Get()) {
    // The figure uses battle levels, so the collection level is converted first.
    item->Set(data->id, ConfigData::GetBlockLevelByOutgameLevel(data->level));
    item->SetMaterial(Assets::GetMaterial(own ? MaterialType::TeamColorFriend : MaterialType::TeamColorEnemy), true);
  }
  // 4. Experience.
  if (xpGauge) xpGauge->Set(data->xp, data->reqXp(), false);
  // 5. Bonuses (none for an enemy's block in battle).
  float hpBonus = 0.0f;
  float statBonus = 0.0f;
  if (!(isIngame() && !own)) {
    const float building = UserDataManager::GetBuildingBonusByBlockType(row->blockType);
    const float commander = UserDataManager::GetCommanderBuffByBlockType(row->blockType);
    const UserData* u = UserDataManager::userData();
    const PlayerLevelDataRow* playerLevel = u ? u->levelData() : nullptr;
    // The player level raises HP only. With 0.1 from buildings, 0.05 from the commander and 0.02
    // from the player level, HP gets 0.17 and the stat gets 0.15.
    hpBonus = building + (playerLevel ? playerLevel->blockHpBonus() : 0.0f) + commander;
    statBonus = building + commander;
  }
  // 6. The selected ability's preview.
  BlockSystem::AbilityPreview::Element e;
  // Stays false when the selected ability is not among the block's first three, and the preview
  // element then keeps its defaults.
  bool found = false;
  if (selectAbility) {
    for (int32_t slot = 0; slot <= 2 && slot < static_cast<int32_t>(row->ability().size()); ++slot) {
      if (row->ability()[static_cast<size_t>(slot)] != selectAbility->id()) continue;
      if (const BlockSystem::BlockData* def = collectionui::BlockDefinition(data->id))
        e = def->GetPreviewElement(slot, selectAbility);
      found = true;
      break;
    }
  } else {
    // UpdateContent relies on this branch to hide the toast when the selection is cleared.
    DespawnKeywords();
    if (abilityToast) abilityToast->gameObject()->SetActive(false);
  }
  // 7. Range grid.
  if (UIItemRange* grid = range.Get()) {
    // A preview with a named range type needs one size; without a type the grid takes separate
    // extents for the two axes.
    if (found && e.UseTilePreview) {
      if (e.RangeType != RangeType::None)
        grid->SetRange(e.RangeType, e.TileRange);
      else
        grid->SetRange(e.TileRange, e.TileRangeY);
      grid->SetTargetColor(engine::Color(0, 0, 1, 1));
    } else {
      // The block's own range, widened by whatever the selected ability adds.
      grid->SetRange(row->blockRangeType, numeric::SaturatingAdd(row->rangeValue(), e.RangeAdder), row->blockStatType);
    }
  }
  // 8. Rarity and name.
  if (txtBlockRarity) {
    txtBlockRarity->SetText(ModuleText::GetRarityText(row->blockRarityType));
    txtBlockRarity->SetColor(Assets::GetRarityFontColor(row->blockRarityType));
  }
  if (txtBlockName) txtBlockName->SetText(ModuleText::Get(row->name()));
  SetContentField();
  // 9. Stat icon and name.
  if (imgStatIcon) imgStatIcon->SetSprite(Assets::GetBlockStatIconSprite(row->blockStatType));
  // Coin and buff blocks have their own stat names; the other stat types share the last one.
  const int32_t statName = row->blockStatType == BlockStatType::Coin ? 1422 : row->blockStatType == BlockStatType::Buff ? 1420 : 1078;
  if (txtStatName) txtStatName->SetText(ModuleText::Get(statName));
  // 10, 11. Level and cost.
  if (txtBlockLevel)
    txtBlockLevel->SetText(data->level < 1 ? ModuleText::Get(1235) : textfmt::Format("Lv {0}", data->level));
  const collectionui::BlockCardNumbers now =
      collectionui::ComputeBlockCardNumbers(*data, data->level, hpBonus, statBonus, e);
  if (txtCost) txtCost->SetText(textfmt::Format("{0} {1}", ModuleText::Get(1194), now.cost));
  // 12, 13. HP and stat, with the next level's gains while a level-up is possible.
  if (isUpgradeble() && !isIngame() && data->level < collectionui::BlockTopLevel()) {
    // Uses the same bonuses and preview as the current numbers, so the difference is the effect of
    // the level alone: 350 now and 372 next shows a gain of 22.
    const collectionui::BlockCardNumbers next =
        collectionui::ComputeBlockCardNumbers(*data, data->level + 1, hpBonus, statBonus, e);
    if (txtHp) txtHp->SetText(Gain(now.hp, next.hp - now.hp));
    if (txtStat) txtStat->SetText(Gain(now.stat, next.stat - now.stat));
  } else {
    if (txtHp) txtHp->SetText(std::to_string(now.hp));
    if (txtStat) txtStat->SetText(std::to_string(now.stat));
  }
  // 14. Interval and the player experience of the next level-up.
  if (txtSpd) txtSpd->SetText(std::to_string(now.interval));
  // The level squared, the same amount OnClick_Upgrade grants: level 7 shows 49. It is widened to
  // 64 bits before multiplying so the product cannot overflow.
  if (txtLevelUpBonus) txtLevelUpBonus->SetText(std::to_string(static_cast<int64_t>(data->level) * data->level));
  // 15.
  subInfoIndex = 0;
  // These two read the stored block and the page index, so they run after both are set. As the
  // index was just put back to 0, each refresh returns to the ability page.
  UpdateButton();
  UpdateSubInfo();
  for (const auto& slot : abilityIconList)
    if (slot && slot->rtBody) slot->rtBody->SetAnchoredPosition({slot->rtBody->anchoredPosition().x, 0});
  // The tap handler is shared by the ability icons and can outlast this card, so it holds a
  // reference that it tests before use. Each refresh replaces it, which sends taps to the card
  // filled last.
  engine::Ref<PopupBlockDetailInfo> self(this);
  UIItemAbilityIcon::onClockAbility = [self](const BlockAbilityDataRow* r) {
    if (self) self->UpdateContent(r);
  };
}

// Writes the description from the stored block. OnClickContentField calls it again after clearing
// the tags, and does nothing more if there is no block row.
void PopupBlockDetailInfo::SetContentField() {
  SimplePanel* panel = blockDescription.Get();
  const BlockInfoDataRow* row = cachedData ? cachedData->infoData() : nullptr;
  if (!panel || !row) return;
  panel->SetTitle(ModuleText::Get(row->name()));
  SetProcessorText(panel->descriptionProcessor.Get(), ConfigData::GetBlockDesc(*row));
}

// The use button is hidden in battle. The level-up button appears in the lobby for owned blocks
// below the cap, so with a cap of 10 that is levels 1 to 9.
void PopupBlockDetailInfo::UpdateButton() {
  if (!cachedData) return;
  const bool inDeck = isEquip();
  if (imgBtnUse) imgBtnUse->SetSprite(Assets::GetSprite(inDeck ? "UI/Button/ui_btn_06" : "UI/Button/ui_btn_07"));
  if (txtEquip) txtEquip->SetText(ModuleText::Get(inDeck ? 1082 : 1081));
  collectionui::SetShown(goBtnUse, !isIngame());
  const bool shown = cachedData->level >= 1 && cachedData->level < collectionui::BlockTopLevel() && !isIngame();
  if (btnLevelUp) btnLevelUp->gameObject()->SetActive(shown);
  if (!shown) {
    collectionui::SetShown(goLevelUpBonus, false);
    return;
  }
  // The button stays visible when the player cannot pay; the last price argument carries whether
  // the payment is covered.
  btnLevelUp->SetPrice(CurrencyType::Coin, cachedData->reqCoin(), ModuleText::Get(1084), isUpgradeble())->SetBg(1);
  const UserData* u = UserDataManager::userData();
  collectionui::SetShown(goLevelUpBonus, u && u->Coin() >= cachedData->reqCoin() && cachedData->xp >= cachedData->reqXp());
}

// Shows one page and fills only that one: index 0 is the abilities, index 1 the level list.
void PopupBlockDetailInfo::UpdateSubInfo() {
  collectionui::SetShown(goAbilityPage, subInfoIndex == 0);
  collectionui::SetShown(goLevelPage, subInfoIndex == 1);
  if (subInfoIndex == 1) {
    SUILoopScroll* list = scrollRect.Get();
    const BlockLevelDataTable* table = DataManager::blockLevelData();
    if (!list || !table) return;
    std::vector<ScrollItem> rows;
    for (const BlockLevelDataRow* r : table->dataList()) rows.push_back(std::make_shared<BlockLevelItem>(r));
    list->SetData(rows);
    list->UpdateAll();
    const BlockLevelDataRow* current = cachedData ? cachedData->levelData() : nullptr;
    // Row ids count from 1 and list positions from 0, so the row with id 4 scrolls to position 3.
    // Without a current row the list goes to its start.
    list->Move(std::max(0, (current ? current->id() : 1) - 1), true, 0.5f);
    return;
  }
  // The icon's position in the list is the ability slot it shows.
  for (size_t i = 0; i < abilityIconList.size(); ++i)
    if (abilityIconList[i]) abilityIconList[i]->SetAbility(cachedData, static_cast<int32_t>(i));
}

void PopupBlockDetailInfo::OnClick_Tap(int32_t index) {
  uibuild::PlaySfx("sfx_touch");
  // Anything other than 1 falls back to the ability page.
  subInfoIndex = index == 1 ? 1 : 0;
  UpdateSubInfo();
}

// Selects an ability, or clears the selection when the same one is tapped again or null is passed.
// The toast is moved and filled first, and SetInfo at the end repaints the numbers and the range
// with or without the preview.
void PopupBlockDetailInfo::UpdateContent(const BlockAbilityDataRow* row) {
  currentCotentData = row == currentCotentData ? nullptr : row;
  SimplePanel* toast = abilityToast.Get();
  if (toast && currentCotentData) {
    for (size_t i = 0; i < abilityIconList.size(); ++i) {
      UIItemAbilityIcon* slot = abilityIconList[i].Get();
      if (!slot || slot->abilityData != currentCotentData) continue;
      // The toast becomes a child of the tapped icon, so the offsets below are relative to that
      // icon. With four icons, slot 0 uses the left offset, slot 3 the right one, and slots 1 and
      // 2 the centre.
      toast->transform()->SetParent(slot->transform(), false);
      const bool first = i == 0;
      const bool last = i + 1 == abilityIconList.size();
      toast->SetAnchorPosition(first ? engine::Vector2{-105, 32.4f} : last ? engine::Vector2{105, 32.4f} : engine::Vector2{0, 32.4f});
      toast->Align(first ? 0 : last ? 2 : 1);
      toast->transform()->SetLocalScale({1, 1, 1});
      break;
    }
  }
  // Cards of the previous selection are removed before new ones are spawned further down.
  DespawnKeywords();
  if (currentCotentData && toast) {
    if (blockDescription) blockDescription->ClearAddOns();
    // The holder is shared with the block description, so its tags are cleared before the ability
    // text is set. Otherwise keywords of the earlier text would get cards here too.
    if (m_keyword) m_keyword->ClearTags();
    toast->SetTitle(ModuleText::Get(currentCotentData->name()));
    SetProcessorText(toast->descriptionProcessor.Get(), ConfigData::GetBlockAbilityDesc(*currentCotentData));
    toast->gameObject()->SetActive(true);
    // Empties the toast's list of attached cards before this ability's keyword cards are added.
    toast->ClearAddOns();
    if (m_keyword && toast->AddOnParent())
      for (SimplePanel* card : m_keyword->SpawnKeywordAddons(toast->AddOnParent()))
        if (card) toast->AddOn(card->rectTransform());
  }
  SetInfo(cachedData, currentCotentData);
}

// Toggles the keyword cards under the block description. The tags are cleared before the text is
// set again, so they belong to the description and not to an ability read earlier. Any selected
// ability is dropped and its toast hidden.
void PopupBlockDetailInfo::OnClickContentField() {
  if (m_keyword) m_keyword->ClearTags();
  SetContentField();
  currentCotentData = nullptr;
  DespawnKeywords();
  if (abilityToast) abilityToast->gameObject()->SetActive(false);
  SimplePanel* panel = blockDescription.Get();
  if (!panel) return;
  // Cards already attached mean this tap closes them, so nothing new is spawned.
  if (panel->HasAddOns()) {
    panel->ClearAddOns();
    return;
  }
  if (m_keyword && !m_keyword->tags.empty() && panel->AddOnParent())
    for (SimplePanel* card : m_keyword->SpawnKeywordAddons(panel->AddOnParent()))
      if (card) panel->AddOn(card->rectTransform());
}

void PopupBlockDetailInfo::OnClick_Info() {
  uibuild::PlaySfx("sfx_touch");
  // Null clears the selected ability, which hides the toast and brings back the numbers without a
  // preview.
  UpdateContent(nullptr);
}

void PopupBlockDetailInfo::OnClick_Close() {
  // In battle the battle screen hides the card, so the lobby's back-key entry and panel refresh
  // are skipped.
  if (isIngame()) {
    if (UIManager_Ingame* screen = UIManager_Ingame::instance()) screen->HideBlockInfo();
    return;
  }
  // The back-key entry goes first, so a later back key does not act on a card that is already
  // closed.
  CommandManager::Pop();
  closeEntry = {};
  uibuild::PlaySfx("sfx_touch");
  Hide([] { collectionui::UpdateCurrentPanel(); }, 0.2f);
}

void PopupBlockDetailInfo::OnClick_Use() {
  // The battle's card never edits the lobby deck.
  if (isIngame() || !cachedData) return;
  // Adding the block to the deck closes the card, while a block already in the deck leaves it open
  // with its button refreshed.
  if (!isEquip()) {
    Hide(nullptr, 0.05f);
    // The card is gone: its back-key entry goes with it, so the next back key reaches what is under it.
    if (closeEntry) collectionui::RemoveEntry(closeEntry);
    closeEntry = {};
  }
  // Hide does not clear the stored block, so its id is still available here.
  if (onClickUse) onClickUse(cachedData->id);
  UpdateButton();
}

// Checks the cap, ownership, experience and coins in that order, and each refusal returns before
// anything has been changed. Only then are the costs taken, the level raised and the result saved.
void PopupBlockDetailInfo::OnClick_Upgrade() {
  UserData* u = UserDataManager::userData();
  UserBlockData* data = cachedData;
  if (!u || !data || isIngame()) return;
  const int32_t top = collectionui::BlockTopLevel();
  if (data->level >= top) {
    uibuild::PlaySfx("sfx_select_impossible");
    StaticCanvasManager::ShowToast(1003);
    return;
  }
  if (data->level < 1) {
    // A block not owned is unlocked by a reward, never by the level-up.
    uibuild::PlaySfx("sfx_select_impossible");
    return;
  }
  // Read once before the level changes, so the tests and the payment use the same figures.
  const int32_t reqXp = data->reqXp();
  const int32_t reqCoin = data->reqCoin();
  if (data->xp < reqXp) {
    uibuild::PlaySfx("sfx_select_impossible");
    StaticCanvasManager::ShowToast(1114);
    return;
  }
  if (u->Coin() < reqCoin) {
    uibuild::PlaySfx("sfx_select_impossible");
    StaticCanvasManager::MsgPurchaseFail(CurrencyType::Coin);
    return;
  }
  // The level being left is kept because the experience reward and the report need it after the
  // level has gone up.
  const int32_t before = data->level;
  uibuild::PlaySfx("sfx_select_btn");
  // Only the required part is spent: 70 experience with 50 required leaves 20 for the next level.
  data->xp = numeric::SaturatingSub(data->xp, reqXp);
  u->UseCurrency(CurrencyType::Coin, reqCoin);
  // Going from level 4 to 5 grants the player 4 × 4 = 16 experience, added with saturation so a
  // full counter does not wrap.
  u->SetXp(numeric::SaturatingAdd(u->Xp(), static_cast<int64_t>(before) * before));
  data->level = before + 1;
  // Saved after the payment, the reward and the new level are all in place, so the stored data
  // never holds just some of them.
  UserDataManager::SaveUserData();
  CollectionPopups::ShowPopupBlockLevelUp(data);
  // Repaints the card with the new level and its next costs, without an ability preview.
  SetInfo(data, static_cast<const BlockAbilityDataRow*>(nullptr));
  if (onLevelUp) onLevelUp();
  PelorinReporter::ReportOtherLevelUp("兵种", std::to_string(data->id), "level", before, before + 1);
}

void PopupBlockDetailInfo::Show(Callback onComplete, float duration) {
  // Covers a card that is shown before SetInfo has made its contents.
  BuildContent();
  // Over the event-stage popup the card shows the coins its level-up costs.
  if (!isIngame()) collectionui::SwapTokenForCurrency();
  PopupBase::Show(std::move(onComplete), duration);
}

// Reverses the currency swap made by Show and clears what an open ability left behind.
void PopupBlockDetailInfo::Hide(Callback onComplete, float duration) {
  if (!isIngame()) collectionui::SwapCurrencyForToken();
  // If the selection were kept, the first tap on the same ability after reopening would clear it
  // instead of selecting it.
  currentCotentData = nullptr;
  DespawnKeywords();
  if (abilityToast) abilityToast->gameObject()->SetActive(false);
  PopupBase::Hide(std::move(onComplete), duration);
}

// Makes only the frame and the keyword holder, and leaves the card inactive. The holder has to
// exist before MakeContent, which hands it to the text processors.
engine::GameObject* PopupBlockDetailInfo::Build(engine::Transform* parent) {
  auto* p = collectionui::PopupFrame<PopupBlockDetailInfo>(parent, "popupBlockInfo", {640, 1100});
  p->m_keyword = p->gameObject()->AddComponent<KeywordBehavior>();
  p->gameObject()->SetActive(false);
  return p->gameObject();
}

// Creates the widgets inside the body and stores references to them. It needs the body and the
// keyword holder made by Build, and the placement is relative to the body.
void PopupBlockDetailInfo::MakeContent() {
  PopupBlockDetailInfo* p = this;
  engine::Transform* body = p->rtBody->transform();
  p->imgBlockBgLU = collectionui::Img(body, "imgBlockBgLU", {300, 200}, {-150, 400});
  p->imgBlockBgRU = collectionui::Img(body, "imgBlockBgRU", {300, 200}, {150, 400});
  p->imgBlockBgLD = collectionui::Img(body, "imgBlockBgLD", {300, 200}, {-150, 200});
  p->imgBlockBgRD = collectionui::Img(body, "imgBlockBgRD", {300, 200}, {150, 200});
  p->txtBlockName = collectionui::Label(body, "txtBlockName", {0, 500}, {420, 56}, 36);
  p->imgBlockRarityIcon = collectionui::Img(body, "imgBlockRarityIcon", {50, 50}, {-250, 500});
  p->txtBlockRarity = collectionui::Label(body, "txtBlockRarity", {-180, 460}, {140, 36}, 24);
  p->imgBlockTypeIcon = collectionui::Img(body, "imgBlockTypeIcon", {50, 50}, {250, 500});
  p->imgBlockTypeIcon2 = collectionui::Img(body, "imgBlockTypeIcon2", {36, 36}, {140, 230});
  p->txtType = collectionui::Label(body, "txtType", {200, 460}, {140, 36}, 24);
  engine::GameObject* figure = collectionui::Group(body, "itemBlock", {200, 200}, {-150, 320});
  p->itemBlock = ItemBlock::Build(figure->transform())->GetComponent<ItemBlock>();
  p->txtBlockLevel = collectionui::Label(body, "txtBlockLevel", {-150, 200}, {200, 36}, 26);
  engine::GameObject* gauge = UIItemXpGauge::Build(body);
  if (ui::RectTransform* rt = uibuild::RectOf(gauge)) rt->SetAnchoredPosition({-150, 160});
  p->xpGauge = gauge->GetComponent<UIItemXpGauge>();
  p->range = UIItemRange::Build(body)->GetComponent<UIItemRange>();
  p->range->transform()->SetLocalPosition({170, 330, 0});
  p->txtCost = collectionui::Label(body, "txtCost", {-200, 100}, {200, 36}, 24);
  p->txtHp = collectionui::Label(body, "txtHp", {-200, 60}, {200, 36}, 24);
  p->imgStatIcon = collectionui::Img(body, "imgStatIcon", {30, 30}, {40, 60});
  p->txtStatName = collectionui::Label(body, "txtStatName", {100, 100}, {160, 36}, 24);
  p->txtStat = collectionui::Label(body, "txtStat", {100, 60}, {200, 36}, 24);
  p->txtSpd = collectionui::Label(body, "txtSpd", {240, 60}, {100, 36}, 24);
  // The block description card, a tap on it toggles its keyword cards.
  engine::GameObject* desc = SimplePanel::Build(body);
  desc->SetName("blockDescription");
  if (ui::RectTransform* rt = uibuild::RectOf(desc)) rt->SetAnchoredPosition({0, -40});
  p->blockDescription = desc->GetComponent<SimplePanel>();
  // The description and the ability toast write into the same holder, which is why their handlers
  // clear its tags before setting text.
  p->blockDescription->descriptionProcessor->holder = p->m_keyword;
  uibuild::AddButton(desc, engine::Delegate<>::Bind(p, &PopupBlockDetailInfo::OnClickContentField));
  // The two sub-pages and their tabs.
  collectionui::TextButton(body, "btnTapAbility", {-120, -150}, {200, 50}, ModuleText::Get(1095),
                           engine::Delegate<>([p] { p->OnClick_Tap(0); }));
  collectionui::TextButton(body, "btnTapLevel", {120, -150}, {200, 50}, ModuleText::Get(1089).substr(0, 2),
                           engine::Delegate<>([p] { p->OnClick_Tap(1); }));
  engine::GameObject* abilityPage = collectionui::Group(body, "goAbilityPage", {600, 200}, {0, -260});
  p->goAbilityPage = abilityPage;
  // The index passed to each icon matches its place in the list, which UpdateSubInfo uses as the
  // slot. A block with fewer abilities yields no row for the remaining slots.
  for (int32_t i = 0; i < 4; ++i)
    p->abilityIconList.emplace_back(UIItemAbilityIcon::Build(abilityPage->transform(), i)->GetComponent<UIItemAbilityIcon>());
  engine::GameObject* toast = SimplePanel::Build(abilityPage->transform());
  toast->SetName("abilityToast");
  p->abilityToast = toast->GetComponent<SimplePanel>();
  p->abilityToast->descriptionProcessor->holder = p->m_keyword;
  // Hidden until an ability is selected; UpdateContent then moves it under the tapped icon.
  toast->SetActive(false);
  collectionui::TextButton(abilityPage->transform(), "btnInfo", {250, 80}, {60, 50}, "i",
                           engine::Delegate<>::Bind(p, &PopupBlockDetailInfo::OnClick_Info));
  engine::GameObject* levelPage = collectionui::Group(body, "goLevelPage", {520, 260}, {0, -300});
  p->goLevelPage = levelPage;
  p->scrollRect = collectionui::ScrollList(levelPage->transform(), "scrollRect", {520, 260},
                                          engine::Template(CellLevelProgress::kTemplatePath, &CellLevelProgress::Build));
  // Matches the ability page being the first one shown.
  levelPage->SetActive(false);
  // The buttons.
  ui::Button* use = collectionui::TextButton(body, "btnUse", {-150, -480}, {240, 80}, ModuleText::Get(1081),
                                             engine::Delegate<>::Bind(p, &PopupBlockDetailInfo::OnClick_Use));
  p->goBtnUse = use->gameObject();
  p->imgBtnUse = use->GetComponent<ui::Image>();
  // The label is a child of the button, so it is looked up once here and UpdateButton can change
  // its text later.
  p->txtEquip = use->gameObject()->GetComponentInChildren<ui::Text>(true);
  engine::GameObject* levelUp = UIItemButton::Build(body, "btnLevelUp");
  if (ui::RectTransform* rt = uibuild::RectOf(levelUp)) rt->SetAnchoredPosition({150, -480});
  p->btnLevelUp = levelUp->GetComponent<UIItemButton>();
  // The price button brings its own button component, so the upgrade is added to its click event.
  if (ui::Button* b = p->btnLevelUp->button()) b->onClick.Add(engine::Delegate<>::Bind(p, &PopupBlockDetailInfo::OnClick_Upgrade));
  engine::GameObject* bonus = collectionui::Group(body, "goLevelUpBonus", {120, 40}, {280, -420});
  p->goLevelUpBonus = bonus;
  p->txtLevelUpBonus = collectionui::Label(bonus->transform(), "txtLevelUpBonus", {0, 0}, {120, 40}, 22);
  collectionui::TextButton(body, "btnClose", {280, 510}, {70, 70}, "X",
                           engine::Delegate<>::Bind(p, &PopupBlockDetailInfo::OnClick_Close));
}
