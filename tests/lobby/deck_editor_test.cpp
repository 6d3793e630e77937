// The deck editor over a booted lobby: its six orders, the sort cycle and its preference across a
// restart, presets, equip mode and the saves of deck edits.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/prefs.h"
#include "engine/save_store.h"
#include "game/collection_ui/block_cells.h"
#include "game/data/rows.h"
#include "game/framework/module_text.h"
#include "game/lobby/lobby_pages.h"
#include "game/lobby/panel_block_manage.h"
#include "game/player/user_entities.h"
#include "lobby/lobby_fixture.h"

namespace {

using deckedit::SortKey;

// The deck flag and the owned flag decide before the chosen key, whatever the direction. After the
// key come fixed tie-breakers that do not turn with it: rarity up, level down and at last the
// lower id.
TEST(DeckEditorOrders, EachOrderComparesItsKeysInTurn) {
  // Keys: inDeck, owned, rarity, level, cost, id.
  const SortKey deck{true, true, 3, 1, 9, 50};
  // By rarity alone this block (0) would precede the deck block (3) under RarityAsc, so that row
  // passes only if the deck flag is compared first.
  const SortKey owned{false, true, 0, 9, 1, 1};
  const SortKey locked{false, false, 0, 0, 0, 0};
  const SortKey common{false, true, 0, 5, 4, 10}, rare{false, true, 1, 5, 4, 11};
  // Each pair differs in one key and the id. Here high has the larger id, 13 against 12, so "then
  // level down" cannot pass by the id alone.
  const SortKey low{false, true, 1, 2, 4, 12}, high{false, true, 1, 7, 4, 13};
  const SortKey cheap{false, true, 1, 5, 2, 14}, dear{false, true, 1, 5, 6, 15};
  const SortKey first{false, true, 1, 5, 4, 16}, second{false, true, 1, 5, 4, 17};
  using T = BlockSortType;
  // The field before is the expected answer for a standing ahead of b. Equal keys must answer
  // false, as a strict ordering requires, and so must MAX, which names no order.
  struct Case {
    T type;
    SortKey a, b;
    bool before;
    const char* why;
  } cases[] = {
      {T::RarityAsc, deck, owned, true, "deck first"},        {T::CostDesc, deck, owned, true, "deck first"},
      {T::LevelDesc, owned, locked, true, "owned first"},     {T::CostAsc, locked, owned, false, "owned first"},
      {T::RarityAsc, common, rare, true, "rarity up"},        {T::RarityDesc, common, rare, false, "rarity down"},
      {T::RarityAsc, high, low, true, "then level down"},     {T::RarityDesc, high, low, true, "then level down"},
      {T::LevelAsc, low, high, true, "level up"},             {T::LevelDesc, low, high, false, "level down"},
      {T::LevelAsc, common, rare, true, "then rarity up"},    {T::LevelDesc, rare, common, false, "then rarity up"},
      {T::CostAsc, cheap, dear, true, "cost up"},             {T::CostDesc, cheap, dear, false, "cost down"},
      {T::CostAsc, common, rare, true, "then rarity up"},     {T::CostDesc, high, low, true, "then level down"},
      {T::RarityAsc, first, second, true, "id settles a tie"}, {T::LevelAsc, second, first, false, "id settles a tie"},
      {T::CostAsc, first, second, true, "id settles a tie"},  {T::CostDesc, first, first, false, "equal keys"},
      {T::MAX, first, second, false, "not an order"},
  };
  for (const Case& c : cases) EXPECT_EQ(deckedit::Before(c.type, c.a, c.b), c.before) << EnumName(c.type) << ": " << c.why;
}

TEST(DeckEditorOrders, TheCycleAndItsLabels) {
  using T = BlockSortType;
  // RarityAsc stands at both ends, so the loop checks the wrap after CostDesc along with the other
  // steps.
  const T cycle[] = {T::RarityAsc, T::RarityDesc, T::LevelAsc, T::LevelDesc, T::CostAsc, T::CostDesc, T::RarityAsc};
  for (size_t i = 0; i + 1 < std::size(cycle); ++i) EXPECT_EQ(deckedit::NextSortType(cycle[i]), cycle[i + 1]) << i;
  // A value outside the enum must not be stepped on from; the cycle restarts at its first order.
  EXPECT_EQ(deckedit::NextSortType(static_cast<T>(42)), T::RarityAsc);
  // The label names the key only. LevelAsc and LevelDesc share 1193, as the restart test shows,
  // and IsAscending tells them apart.
  EXPECT_EQ(deckedit::SortLabelId(T::RarityDesc), 1192);
  EXPECT_EQ(deckedit::SortLabelId(T::LevelAsc), 1193);
  EXPECT_EQ(deckedit::SortLabelId(T::CostDesc), 1194);
  EXPECT_TRUE(deckedit::IsAscending(T::CostAsc));
  EXPECT_FALSE(deckedit::IsAscending(T::LevelDesc));
}

// User() is the live profile and Saved() the stored copy. Comparing the two is how these tests
// tell a saved edit from one that is only in memory.
class DeckEditorTest : public LobbyTest {
 protected:
  PanelBlockManage* Page() { return Lobby()->panelBlockManage.Get(); }
  // ASSERT returns from this helper alone, so a failed tap marks the test as failed but does not
  // stop it. The two seconds let the page finish opening.
  void OpenPage() {
    ASSERT_TRUE(engine::ui::UiQuery::Tap("tabBlockManage").ok());
    engine::Engine::StepSeconds(2.0);
  }
  // Reads the store anew on each call. A missing record, or one that is not an object, becomes an
  // empty object, so value() returns its default instead of throwing.
  static nlohmann::json Saved() {
    auto j = engine::SaveStore::GetJson(UserDataManager::GetTableName(UserDataManager::UserDataType::UserData));
    return j && j->is_object() ? *j : nlohmann::json::object();
  }
  // Owns the first `n` blocks of the profile's list (by id order) at level 1.
  std::vector<int32_t> Own(size_t n) {
    std::vector<int32_t> ids;
    for (auto& b : User()->blockList) ids.push_back(b->id);
    // Sorting the page reorders blockList itself, so the ids are sorted here to make the choice
    // independent of the current order.
    std::sort(ids.begin(), ids.end());
    // An n larger than the list is cut down, so the result can be shorter than asked. Blocks
    // beyond the first n keep the level they had.
    ids.resize(std::min(n, ids.size()));
    for (int32_t id : ids) UserDataManager::GetUserBlockData(id)->level = 1;
    return ids;
  }
};

TEST_F(DeckEditorTest, EveryOrderPutsTheDeckThenOwnedThenLockedBlocks) {
  BootLobby();
  Own(4);
  OpenPage();
  // Values 0 to 5 are the six orders of BlockSortType, from RarityAsc to CostDesc.
  for (int32_t t = 0; t < 6; ++t) {
    Page()->SortBlockList(static_cast<BlockSortType>(t), false);
    const auto& deck = User()->currentDeck();
    int32_t stage = 0;  // 0 deck, 1 owned, 2 locked
    for (const auto& b : User()->blockList) {
      const bool inDeck = std::find(deck.begin(), deck.end(), b->id) != deck.end();
      const int32_t s = inDeck ? 0 : (b->level > 0 ? 1 : 2);
      // The group number may stay or rise but not fall. The sequence 0, 0, 1, 2 passes, while 0,
      // 1, 0 fails at its third block because 0 is below the highest group seen, 1.
      EXPECT_GE(s, stage) << "order " << t << " block " << b->id;
      stage = std::max(stage, s);
    }
  }
  // The first number counts owned blocks. It is 4 only if the new profile owns nothing outside the
  // first four ids.
  const std::string count = Page()->txtInvenCount->text();
  EXPECT_EQ(count, "4 / " + std::to_string(User()->blockList.size()));
}

TEST_F(DeckEditorTest, TheSortCycleIsKeptAcrossARestart) {
  BootLobby();
  OpenPage();
  EXPECT_EQ(Page()->currentSortType, BlockSortType::RarityAsc) << "no preference yet";
  // Three presses lead over RarityDesc and LevelAsc to LevelDesc, which is stored as 3. The
  // default of -1 below tells a preference never written from a stored 0.
  for (int i = 0; i < 3; ++i) Page()->OnClick_Sort();
  EXPECT_EQ(Page()->currentSortType, BlockSortType::LevelDesc);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("BlockSortType", -1), 3);

  BootLobby();
  OpenPage();
  EXPECT_EQ(Page()->currentSortType, BlockSortType::LevelDesc) << "read back from the preference file";
  // Changing the preset must redraw the deck without resetting the chosen order.
  Page()->OnClick_Preset(1);
  engine::Engine::StepSeconds(1.0);
  EXPECT_EQ(Page()->currentSortType, BlockSortType::LevelDesc);
  EXPECT_EQ(Page()->txtSort->text(), ModuleText::Get(1193));
  // The label would be the same for LevelAsc, so the direction is checked on the arrow, whose x
  // scale is negative here.
  EXPECT_FLOAT_EQ(Page()->rtSortArrow->localScale().x, -0.8f);
  for (int i = 0; i < 3; ++i) Page()->OnClick_Sort();
  EXPECT_EQ(Page()->currentSortType, BlockSortType::RarityAsc) << "past CostDesc the cycle starts again";
}

TEST_F(DeckEditorTest, AStoredOrderOutOfRangeReadsAsTheFirst) {
  BootLobby();
  // Set before the page opens, because opening reads it. The valid orders end at 5, so 9 must be
  // replaced by RarityAsc and not cast as it is.
  engine::PlayerPrefs::SetInt("BlockSortType", 9);
  OpenPage();
  EXPECT_EQ(Page()->currentSortType, BlockSortType::RarityAsc);
  Page()->OnClick_Sort();
  EXPECT_EQ(Page()->currentSortType, BlockSortType::RarityDesc);
  // The page stands at RarityDesc when the preference changes. The press reads the preference
  // again, takes -4 as RarityAsc and steps to RarityDesc. Stepping from the page's own value would
  // have given LevelAsc.
  engine::PlayerPrefs::SetInt("BlockSortType", -4);
  Page()->OnClick_Sort();
  EXPECT_EQ(Page()->currentSortType, BlockSortType::RarityDesc) << "the cycle starts from a sound value";
}

TEST_F(DeckEditorTest, DeckEditsAreSavedAtOnceAndAPresetSwitchAloneIsNot) {
  BootLobby();
  const std::vector<int32_t> owned = Own(3);
  UserData* u = User();
  // A deck has four positions and 0 marks an empty one. Positions are kept, not packed: the block
  // placed in slot 2 below leaves slot 1 at 0.
  u->deckList = {owned[0], 0, 0, 0};
  UserDataManager::SaveUserData();
  OpenPage();

  // Use on a block outside the deck: equip mode; a slot tap places it and saves.
  Page()->OnClickBlockUse(owned[1]);
  EXPECT_TRUE(Page()->isEquipMode());
  // Equip mode swaps the two groups: the slots' overlay takes input and the inventory stops taking
  // it until a slot or the background is tapped.
  EXPECT_TRUE(Page()->equipModeGroup->blocksRaycasts());
  EXPECT_FALSE(Page()->invenGroup->blocksRaycasts());
  Page()->OnClickSlot(Page()->deckSlotList[2].Get());
  EXPECT_FALSE(Page()->isEquipMode());
  EXPECT_EQ(u->deckList, (std::vector<int32_t>{owned[0], 0, owned[1], 0}));
  // If the key were missing, [] would yield null, which cannot equal the list, so an unsaved edit
  // fails here.
  EXPECT_EQ(Saved()["deckList"], nlohmann::json(u->deckList));

  // Placing on a filled slot replaces its block.
  Page()->OnClickBlockUse(owned[2]);
  Page()->OnClickSlot(Page()->deckSlotList[0].Get());
  EXPECT_EQ(u->deckList, (std::vector<int32_t>{owned[2], 0, owned[1], 0}));
  EXPECT_EQ(Saved()["deckList"], nlohmann::json(u->deckList));

  // Use on a deck block takes it out, saved.
  Page()->OnClickBlockUse(owned[1]);
  EXPECT_FALSE(Page()->isEquipMode()) << "a deck block never enters equip mode";
  EXPECT_EQ(u->deckList, (std::vector<int32_t>{owned[2], 0, 0, 0}));
  EXPECT_EQ(Saved()["deckList"], nlohmann::json(u->deckList));

  // The background leaves equip mode without a change.
  Page()->OnClickBlockUse(owned[0]);
  // The replacement above pushed owned[0] out of the deck, so using it enters equip mode, and this
  // tap has something to cancel.
  Page()->OnClick_Empty();
  EXPECT_FALSE(Page()->isEquipMode());
  EXPECT_EQ(u->deckList, (std::vector<int32_t>{owned[2], 0, 0, 0}));

  // A preset switch stays in memory.
  const int32_t savedIndex = Saved().value("currentDeckIndex", -1);
  Page()->OnClick_Preset(2);
  engine::Engine::StepSeconds(0.5);
  EXPECT_EQ(u->currentDeckIndex, 2);
  EXPECT_EQ(Saved().value("currentDeckIndex", -1), savedIndex);
  EXPECT_EQ(Page()->imgPreset[2]->material(), nullptr);
  // Preset index 2 is the third deck, so the slots must now be drawn from deckList3 and no longer
  // from the deck edited above.
  EXPECT_EQ(Page()->deckSlotList[0]->cachedDataId(), u->deckList3[0]);
}

TEST_F(DeckEditorTest, ABlockNotOwnedNeverEntersADeck) {
  BootLobby();
  UserData* u = User();
  // Zero means none found, as block ids are above 0. The loop keeps the last locked block.
  int32_t lockedId = 0;
  for (auto& b : u->blockList)
    if (b->level == 0) lockedId = b->id;
  ASSERT_NE(lockedId, 0);
  OpenPage();
  const std::vector<int32_t> before = u->currentDeck();
  Page()->OnClickBlockUse(lockedId);
  EXPECT_FALSE(Page()->isEquipMode());
  // The slot is tapped although equip mode never began, to show that no pending block was left
  // behind by the refused use.
  Page()->OnClickSlot(Page()->deckSlotList[1].Get());
  EXPECT_EQ(u->currentDeck(), before);
  // Equip mode begun with an owned block that is lost before the tap places nothing.
  const int32_t ownedId = Own(2)[1];
  Page()->OnClickBlockUse(ownedId);
  ASSERT_TRUE(Page()->isEquipMode());
  // Ownership has to be tested again at the slot tap. A check made only on entering equip mode
  // would place a block that is no longer owned.
  UserDataManager::GetUserBlockData(ownedId)->level = 0;
  Page()->OnClickSlot(Page()->deckSlotList[1].Get());
  EXPECT_EQ(u->currentDeck(), before);
}

TEST_F(DeckEditorTest, ASlotTapOutsideEquipModeSelectsItsBlocksCell) {
  BootLobby();
  OpenPage();
  const int32_t id = User()->currentDeck()[0];
  ASSERT_GT(id, 0);
  Page()->OnClickSlot(Page()->deckSlotList[0].Get());
  // Selecting the cell goes with a scroll to it, so time has to pass before the selection is read.
  engine::Engine::StepSeconds(0.6);
  ASSERT_NE(CellInvenBlock::selected(), nullptr);
  EXPECT_EQ(CellInvenBlock::selected()->cachedData->id, id);
  // An empty slot ignores the tap.
  Page()->OnClickSlot(Page()->deckSlotList[3].Get());
  engine::Engine::StepSeconds(0.6);
  EXPECT_NE(CellInvenBlock::selected(), nullptr) << "no scroll, no change";
}

}  // namespace
