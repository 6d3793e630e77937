// The block cells, the block card and its level-up popup over the lobby.
#include <gtest/gtest.h>

#include <set>

#include "collection_ui/collection_fixture.h"
#include "engine/ui/canvas.h"
#include "game/collection_ui/block_card_widgets.h"
#include "game/collection_ui/ceremonies.h"
#include "game/collection_ui/collection_util.h"
#include "game/collection_ui/item_block.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/rows.h"
#include "game/data/text_format.h"
#include "game/framework/assets.h"
#include "game/ui_kit/keyword_tooltip.h"
#include "game/ui_kit/ui_item_button.h"

namespace {

using collectionui::Rgba;

// Builds inventory cells, deck slots, the range grid and the block card under the fixture's host,
// drives them mostly by direct calls, and compares their texts, colours, sizes and active flags
// with the expected state. Tests usually put a block record in the wanted state with Own, show it
// through a widget or CollectionPopups, then tap and read the outcome from the widget, the record
// and the user data. The cell selection, the tap hooks, the card's cached record, the scene type
// and the back key stack are static state shared between widgets, so several tests clear or
// restore what they set. The level-up popup is reached through the card's upgrade tap, which needs
// an open card and enough xp and coins.
class BlockScreensTest : public CollectionTest {
 protected:
  CellInvenBlock* MakeCell() {
    return CellInvenBlock::Build(host_->transform())->GetComponent<CellInvenBlock>();
  }
  PopupBlockDetailInfo* Card() { return host_->popupBlockDetailInfo.Get(); }
  PopupBlockLevelUp* LevelUp() { return host_->popupBlockLevelUp.Get(); }
  // The plate grows with the cell's menu, so its height tells a closed menu from one with one or
  // two buttons.
  static float PlateHeight(CellInvenBlock* c) { return c->rtInfoBg->sizeDelta().y; }
};

TEST_F(BlockScreensTest, InventoryCellStatesAndMenuHeights) {
  // Block 1 is in the first deck and owned; block 3 (rare) is not owned.
  CellInvenBlock* owned = MakeCell();
  // Own takes the block's id, level, xp and the player's coins, and returns the player's record of
  // that block.
  owned->DisplayItem(Own(1, 2, 0, 0));
  CellInvenBlock* locked = MakeCell();
  locked->DisplayItem(Block(3));
  // The lock, the grey figure and the one-button menu expected below rest on level 0, so the test
  // stops here if the profile owns block 3.
  ASSERT_EQ(Block(3)->level, 0);

  EXPECT_TRUE(owned->isEquip());
  EXPECT_EQ(owned->colInfoBg, Rgba(71, 159, 56));
  EXPECT_EQ(Text(owned->txtLevel), "Lv 2");
  EXPECT_FLOAT_EQ(owned->canvasGroup->alpha(), 1.0f);
  EXPECT_FALSE(owned->imgLight->gameObject()->activeSelf()) << "no glow for a common block";
  EXPECT_FLOAT_EQ(PlateHeight(owned), CellInvenBlock::BG_HEIGHT_DEFAULT);

  EXPECT_TRUE(locked->isLock());
  EXPECT_FALSE(locked->isEquip());
  EXPECT_EQ(Text(locked->txtLevel), T(1235));
  EXPECT_FLOAT_EQ(locked->canvasGroup->alpha(), 0.35f);
  EXPECT_TRUE(locked->imgLight->gameObject()->activeSelf()) << "a rare block glows";
  EXPECT_EQ(locked->colInfoBg, engine::Color(0, 0, 0, 0.2f));
  EXPECT_NE(locked->itemBlock->imgBlock->material(), nullptr) << "grey figure";

  // The locked menu has the info button only; the owned one both, with the in-deck label.
  CellInvenBlock::SetSelected(locked);
  EXPECT_EQ(CellInvenBlock::selected(), locked);
  EXPECT_TRUE(locked->goBtnGroup->activeSelf());
  EXPECT_FALSE(locked->goBtnUse->activeSelf());
  EXPECT_FLOAT_EQ(PlateHeight(locked), CellInvenBlock::BG_HEIGHT_BTN_ONE);
  CellInvenBlock::SetSelected(owned);
  EXPECT_FALSE(locked->goBtnGroup->activeSelf()) << "the old menu closes";
  EXPECT_FLOAT_EQ(PlateHeight(locked), CellInvenBlock::BG_HEIGHT_DEFAULT);
  EXPECT_TRUE(owned->goBtnUse->activeSelf());
  EXPECT_EQ(Text(owned->txtEquip), T(1082));
  EXPECT_FLOAT_EQ(PlateHeight(owned), CellInvenBlock::BG_HEIGHT_BTN_TWO);
  // Selecting the open cell again closes it and leaves no selection.
  CellInvenBlock::SetSelected(owned);
  EXPECT_EQ(CellInvenBlock::selected(), nullptr);
  EXPECT_FALSE(owned->goBtnGroup->activeSelf());

  // Re-binding the selected cell to another block clears the selection.
  CellInvenBlock::SetSelected(owned);
  owned->DisplayItem(Block(2));
  EXPECT_EQ(CellInvenBlock::selected(), nullptr);
}

TEST_F(BlockScreensTest, CellDicHoldsWeakHandles) {
  CellInvenBlock* cell = MakeCell();
  cell->DisplayItem(Block(1));
  EXPECT_EQ(CellInvenBlock::GetCell(1), cell);
  engine::Object::Destroy(cell->gameObject());
  engine::Engine::StepFrames(1);
  EXPECT_EQ(CellInvenBlock::GetCell(1), nullptr) << "a destroyed cell is never reached";
  // The key stays in the dictionary with a dead handle: at(1) would throw if the entry had been
  // erased. Code that walks cellDic must therefore test each handle before using it.
  EXPECT_FALSE(CellInvenBlock::cellDic.at(1));
}

TEST_F(BlockScreensTest, CellTapsRunTheirHooks) {
  CellInvenBlock* cell = MakeCell();
  cell->DisplayItem(Block(1));
  std::vector<std::string> taps;
  cell->OnClick_Use();  // no hook: nothing happens
  CellInvenBlock::onClickBlock = [&](int32_t id) { taps.push_back("block " + std::to_string(id)); };
  CellInvenBlock::onClickUse = [&](int32_t id) { taps.push_back("use " + std::to_string(id)); };
  CellInvenBlock::onClickInfo = [&](int32_t id) { taps.push_back("info " + std::to_string(id)); };
  // The list is compared whole and in order, so each tap must run its own hook exactly once and
  // pass the id of the bound block.
  cell->OnClick_Block();
  cell->OnClick_Use();
  cell->OnClick_Info();
  EXPECT_EQ(taps, (std::vector<std::string>{"block 1", "use 1", "info 1"}));
}

TEST_F(BlockScreensTest, DeckSlotsArrowAndTaps) {
  auto* slot = UIItemDeckSlot::Build(host_->transform())->GetComponent<UIItemDeckSlot>();
  slot->Init(2);
  slot->SetEmpty();
  // The arrow depends on both the equip mode and whether the slot is free, so the same call is
  // made again once a block is bound and must then hide it.
  slot->SetEquipMode(true);
  EXPECT_TRUE(slot->goArrow->activeSelf()) << "a free slot shows the arrow";
  slot->SetInfo(Block(1));
  slot->SetEquipMode(true);
  EXPECT_FALSE(slot->goArrow->activeSelf());
  EXPECT_EQ(Text(slot->txtCost), "10");
  slot->SetEquipMode(false);
  EXPECT_EQ(slot->rtBlock->anchoredPosition(), (engine::Vector2{0, 10}));
  UIItemDeckSlot* tapped = nullptr;
  UIItemDeckSlot::onClickSlot = [&](UIItemDeckSlot* s) { tapped = s; };
  slot->OnClick();
  EXPECT_EQ(tapped, slot);
  // The hook is static and holds a reference to the local variable above, so it is cleared before
  // that variable goes out of scope.
  UIItemDeckSlot::onClickSlot = nullptr;

  auto* entry = UIItemDeckSlotBattlefield::Build(host_->transform())->GetComponent<UIItemDeckSlotBattlefield>();
  int32_t calls = 0;
  UserBlockData* passed = nullptr;
  // Unlike the deck slot, which passes itself, the battlefield slot passes the bound block record,
  // so an empty slot has nothing to hand over.
  UIItemDeckSlotBattlefield::onClickSlot = [&](UserBlockData* d) {
    ++calls;
    passed = d;
  };
  entry->SetEmpty();
  entry->OnClick();
  EXPECT_EQ(calls, 0) << "an empty slot ignores taps";
  entry->SetInfo(Block(1));
  entry->OnClick();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(passed, Block(1));
  UIItemDeckSlotBattlefield::onClickSlot = nullptr;
}

TEST_F(BlockScreensTest, RangeGridPerRangeType) {
  auto* grid = UIItemRange::Build(host_->transform())->GetComponent<UIItemRange>();
  // The grid has 7 columns (x 0 to 6) and 9 rows (y 0 to 8), with the block at (3, 5) and "ahead"
  // towards row 0.
  ASSERT_EQ(grid->rangeTileList.size(), 63u);
  struct Case {
    const char* name;
    std::function<void()> set;
    size_t tiles;
    std::vector<std::pair<int, int>> in;
    std::vector<std::pair<int, int>> out;
  };
  // The counts include the centre for cross, front, around, diamond and box, but not for a line.
  // Cross 2 is 1 + 4 x 2 = 9; cross 5 is clipped by the edges to 9 in the column plus 7 in the row
  // less the shared centre, 15. Front 9 is 3 columns by rows 0 to 5, 18. The overload with two
  // integers takes -1 and a length for a line ahead, or a half width and half height for a box: 4
  // and 6 reach past each edge, so all 63 tiles are set.
  const std::vector<Case> cases = {
      {"cross 2", [&] { grid->SetRange(RangeType::Cross, 2); }, 9, {{1, 5}, {5, 5}, {3, 3}, {3, 7}}, {{3, 8}, {0, 5}}},
      {"cross 5", [&] { grid->SetRange(RangeType::Cross, 5); }, 15, {{0, 5}, {6, 5}, {3, 0}, {3, 8}}, {{2, 4}}},
      {"front 1", [&] { grid->SetRange(RangeType::Front, 1); }, 6, {{2, 4}, {4, 5}}, {{3, 6}, {3, 3}, {1, 5}}},
      {"front 9", [&] { grid->SetRange(RangeType::Front, 9); }, 18, {{2, 0}}, {{3, 6}}},
      {"around 1", [&] { grid->SetRange(RangeType::Around, 1); }, 9, {{2, 4}, {4, 6}}, {{3, 7}, {3, 3}}},
      {"diamond 2", [&] { grid->SetRange(RangeType::Diamond, 2); }, 13, {{3, 3}, {1, 5}, {2, 4}}, {{1, 4}, {5, 7}}},
      {"back", [&] { grid->SetRange(RangeType::Back, 3); }, 0, {}, {{3, 5}}},
      {"none", [&] { grid->SetRange(RangeType::None, 3); }, 0, {}, {}},
      {"line ahead 3", [&] { grid->SetRange(-1, 3); }, 3, {{3, 4}, {3, 2}}, {{3, 1}, {3, 5}}},
      {"line stops at row 0", [&] { grid->SetRange(-1, 9); }, 5, {{3, 0}}, {{3, 5}}},
      {"box 1 x 1", [&] { grid->SetRange(1, 1); }, 9, {{2, 4}, {4, 6}}, {{3, 7}}},
      {"box clipped", [&] { grid->SetRange(4, 6); }, 63, {{0, 0}, {6, 8}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set();
    // The exact count catches extra tiles that the sampled coordinates would miss. As one grid
    // serves each case in turn, it also shows that SetRange drops the previous range.
    EXPECT_EQ(grid->activeSet.size(), c.tiles);
    for (auto [x, y] : c.in) EXPECT_TRUE(grid->IsActive(x, y)) << x << "," << y;
    for (auto [x, y] : c.out) EXPECT_FALSE(grid->IsActive(x, y)) << x << "," << y;
    // The centre always shows the block itself, in white.
    EXPECT_EQ(grid->rangeTile(3, 5)->sprite().name(), grid->sprCenter.name());
    EXPECT_EQ(grid->rangeTile(3, 5)->color(), engine::Color::white());
  }
  grid->SetRange(RangeType::Around, 1, BlockStatType::Attack);
  EXPECT_EQ(grid->rangeTile(2, 4)->color(), engine::Color(1, 0, 0, 1));
  EXPECT_EQ(grid->rangeTile(0, 0)->color(), engine::Color::white());
  grid->SetRange(RangeType::Around, 1, BlockStatType::Buff);
  EXPECT_EQ(grid->rangeTile(2, 4)->color(), Rgba(82, 211, 36));
  // This check depends on the Buff call just before it: Coin sets no colour of its own, so the
  // green seen here is the one left by Buff.
  grid->SetRange(RangeType::Around, 1, BlockStatType::Coin);
  EXPECT_EQ(grid->rangeTile(2, 4)->color(), Rgba(82, 211, 36)) << "coin keeps the colour";
}

TEST_F(BlockScreensTest, CardNumbersWithBonusesPreviewAndGains) {
  // Worked example: block 1 (HP 160, attack 16, cost 10) at level 3 (status bonus 0.2).
  UserBlockData* b = Own(1, 3, 0, 0);
  BlockSystem::AbilityPreview::Element e;
  e.HPMultiplier = 0.125f;     // 232 x 0.125 = 29
  e.AttackMultiplier = 0.125f;  // 20 x 0.125 = 2.5, to even: 2
  e.CostSubtractor = 3;
  e.CooldownSubtractor = 1;
  // The 0.25 is the HP bonus and the 0.1 the stat bonus. Both are taken from the base value, not
  // the levelled one: 0.25 x 160 = 40, not 0.25 x 192 = 48. The preview multiplier comes last and
  // works on the sum, here 192 + 40 = 232 for HP and 19 + 1 = 20 for the stat.
  const collectionui::BlockCardNumbers n = collectionui::ComputeBlockCardNumbers(*b, 3, 0.25f, 0.1f, e);
  EXPECT_EQ(n.hp, 192 + 40 + 29);  // 160 + trunc(32) at level 3, + trunc(0.25 x 160), + preview
  EXPECT_EQ(n.stat, 19 + 1 + 2);   // 16 + trunc(3.2), + trunc(1.6), + round-half-even(2.5)
  EXPECT_EQ(n.cost, 7);
  EXPECT_EQ(n.interval, 0);

  // The card: the lobby's bonuses and, while a level-up is affordable, the next level's gains.
  UserDataManager::commanderBuffDic[static_cast<int32_t>(BlockType::Melee)] = 0.25f;
  const float building = UserDataManager::GetBuildingBonusByBlockType(BlockType::Melee);
  const float player = User()->levelData()->blockHpBonus();
  const BlockSystem::AbilityPreview::Element none;
  // The player level's bonus goes into HP only, while the building and commander bonuses go into
  // both HP and the stat. The same bonuses are used at levels 3 and 4, so the difference between
  // the two results is the pure gain of the level.
  const auto at3 = collectionui::ComputeBlockCardNumbers(*b, 3, building + player + 0.25f, building + 0.25f, none);
  const auto at4 = collectionui::ComputeBlockCardNumbers(*b, 4, building + player + 0.25f, building + 0.25f, none);
  CollectionPopups::ShowPopupBlockDetailInfo(b);
  PopupBlockDetailInfo* card = Card();
  EXPECT_EQ(Text(card->txtHp), std::to_string(at3.hp)) << "not affordable: plain values";
  EXPECT_EQ(Text(card->txtCost), T(1194) + " 10");
  // The bonus shown is the player xp the level-up would give, the current level squared: 3 x 3 =
  // 9.
  EXPECT_EQ(Text(card->txtLevelUpBonus), "9");
  b->xp = 100;
  User()->SetCoin(1000);
  // The texts are built in SetInfo, so the card is bound again after xp and coins change. The cast
  // picks the overload that takes an ability row; the calls with -1 take the other one.
  card->SetInfo(b, static_cast<const BlockAbilityDataRow*>(nullptr));
  EXPECT_EQ(Text(card->txtHp),
            textfmt::Format("{0}<color=#7fff30><size=25>+{1}</size></color>", at3.hp, at4.hp - at3.hp));
  EXPECT_EQ(Text(card->txtStat),
            textfmt::Format("{0}<color=#7fff30><size=25>+{1}</size></color>", at3.stat, at4.stat - at3.stat));
  EXPECT_TRUE(card->btnLevelUp->gameObject()->activeSelf());

  // An enemy's record in battle: base values, no bonuses, no gains, no level-up button.
  UserBlockData enemy;
  // This record is a plain local, not one of the player's own, and the scene is switched to battle
  // before it is bound. The card must then show the record's own hp and stat, without the
  // commander buff still set above.
  enemy.id = 1;
  enemy.level = 3;
  Global::currentSceneType = SceneType::Ingame;
  card->SetInfo(&enemy, -1);
  EXPECT_EQ(Text(card->txtHp), std::to_string(enemy.hp()));
  EXPECT_EQ(Text(card->txtStat), std::to_string(enemy.statValue()));
  EXPECT_FALSE(card->btnLevelUp->gameObject()->activeSelf());
  EXPECT_EQ(card->itemBlock->imgBlock->material(), Assets::GetMaterial(MaterialType::TeamColorEnemy));
  Global::currentSceneType = SceneType::Home;
}

TEST_F(BlockScreensTest, AbilityPreviewTogglesOnTheSelectedSlot) {
  UserBlockData* b = Own(1, 10, 0, 0);
  CollectionPopups::ShowPopupBlockDetailInfo(b);
  PopupBlockDetailInfo* card = Card();
  // Kept before the first tap, so that the check at the end shows that deselecting also takes the
  // ability's preview out of the HP text.
  const std::string plainHp = Text(card->txtHp);
  UIItemAbilityIcon* slot0 = card->abilityIconList.at(0).Get();
  ASSERT_NE(slot0->abilityData, nullptr);
  slot0->OnClick_Ability();
  EXPECT_EQ(card->currentCotentData, slot0->abilityData);
  EXPECT_TRUE(card->abilityToast->gameObject()->activeSelf());
  EXPECT_EQ(card->abilityToast->TitleText(), T(slot0->abilityData->name()));
  slot0->OnClick_Ability();
  EXPECT_EQ(card->currentCotentData, nullptr) << "a second tap deselects";
  EXPECT_FALSE(card->abilityToast->gameObject()->activeSelf());
  EXPECT_EQ(Text(card->txtHp), plainHp);
}

TEST_F(BlockScreensTest, FourthSlotOfAThreeAbilityBlockShowsLockedNotBlank) {
  UserBlockData* b = Own(1, 10, 0, 0);  // three abilities; level 10 opens a fourth slot
  ASSERT_EQ(b->infoData()->ability().size(), 3u);
  CollectionPopups::ShowPopupBlockDetailInfo(b);
  PopupBlockDetailInfo* card = Card();
  ASSERT_EQ(card->abilityIconList.size(), 4u);
  for (int32_t i = 0; i < 3; ++i) EXPECT_FALSE(card->abilityIconList[i]->goIconLock->activeSelf()) << i;
  UIItemAbilityIcon* fourth = card->abilityIconList[3].Get();
  EXPECT_EQ(fourth->abilityData, nullptr);
  EXPECT_TRUE(fourth->goIconLock->activeSelf());
  EXPECT_EQ(Text(fourth->txtUnlockLevel), "-");
  // The level list's row 10 names the missing slot as locked.
  auto* row = CellLevelProgress::Build(host_->transform())->GetComponent<CellLevelProgress>();
  // The row is given just a level, so the block whose ability it names comes from the card's
  // static cachedData. Opening the card has set it to block 1, which has no fourth ability for
  // level 10.
  row->DisplayItem(DataManager::blockLevelData()->Get(10));
  EXPECT_EQ(Text(row->txtValue), T(1235));
  row->DisplayItem(DataManager::blockLevelData()->Get(4));
  EXPECT_EQ(Text(row->txtValue), T(b->GetAbilityData(1)->name()));
  // A block with four abilities names its mastery at row 10.
  UserBlockData* legend = Own(17, 10, 0, 0);
  // Set directly instead of opening the card again; the same row then reads the new block the next
  // time it is filled.
  PopupBlockDetailInfo::cachedData = legend;
  row->DisplayItem(DataManager::blockLevelData()->Get(10));
  EXPECT_FALSE(Text(row->txtValue).empty());
  EXPECT_NE(Text(row->txtValue), T(1235));
}

TEST_F(BlockScreensTest, UpgradeRefusalsInOrderThenSuccess) {
  struct Case {
    const char* name;
    int32_t level, xp, coins;
    std::string toast;
  };
  // Each case fails a different check, and the toast shows which one came first. At levels 10 and
  // 11 xp and coins are ample, so the level alone refuses; at level 3 both are 0 and the xp text
  // must win.
  const std::vector<Case> cases = {
      {"top level refused first, even with xp and coins", 10, 100000, 1000000, T(1003)},
      {"past the lobby cap, at the table's top", 11, 100000, 1000000, T(1003)},
      {"xp before coins", 3, 0, 0, T(1114)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UserBlockData* b = Own(1, c.level, c.xp, c.coins);
    CollectionPopups::ShowPopupBlockDetailInfo(b);
    ClearToast();
    // The sound count adds up over the cases, so each one is measured against the count just
    // before its tap.
    const int32_t before = Sounds("sfx_select_impossible");
    Card()->OnClick_Upgrade();
    EXPECT_EQ(b->level, c.level);
    EXPECT_EQ(b->xp, c.xp);
    EXPECT_EQ(User()->Coin(), c.coins);
    EXPECT_EQ(Sounds("sfx_select_impossible"), before + 1);
    EXPECT_EQ(ToastText(), c.toast);
  }
  {
    SCOPED_TRACE("coins short");
    UserBlockData* b = Own(1, 3, 1000, 0);
    Card()->SetInfo(b, -1);
    ClearToast();
    Card()->OnClick_Upgrade();
    EXPECT_EQ(b->level, 3);
    EXPECT_EQ(b->xp, 1000);
    // The toast is checked just for not being the xp one, which shows that 1000 xp passed that
    // test and the coins were what stopped the upgrade.
    EXPECT_NE(ToastText(), T(1114));
  }
  // Success from level 3: xp and coins of level 4 spent, player xp + 9, analytics line.
  UserBlockData* b = Own(1, 3, 0, 0);
  // Both prices are read before the tap, because they follow the record's level. The extra 5 xp
  // and 7 coins must be what remains, which proves that the exact price was taken and the rest
  // kept.
  const int32_t reqXp = b->reqXp();
  const int32_t reqCoin = b->reqCoin();
  b->xp = reqXp + 5;
  User()->SetCoin(reqCoin + 7);
  User()->level = 1;
  User()->xp = 0;
  int32_t levelUps = 0;
  PopupBlockDetailInfo::onLevelUp = [&] { ++levelUps; };
  Card()->SetInfo(b, -1);
  Card()->OnClick_Upgrade();
  EXPECT_EQ(b->level, 4);
  EXPECT_EQ(b->xp, 5);
  EXPECT_EQ(User()->Coin(), 7);
  EXPECT_EQ(levelUps, 1);
  EXPECT_EQ(Sounds("sfx_select_btn"), 1);
  // Calling back() on an empty list is undefined, so the test has to stop here if no event was
  // logged.
  ASSERT_FALSE(events_.empty());
  const AnalyticsEvent& e = events_.back();
  EXPECT_EQ(e.name, "pelorin_game_otherlevelup");
  EXPECT_EQ(e.Param("othertype"), "兵种");
  EXPECT_EQ(e.Param("otherid"), "1");
  EXPECT_EQ(e.Param("uptype"), "level");
  EXPECT_EQ(e.Param("bef"), "3");
  EXPECT_EQ(e.Param("af"), "4");
  EXPECT_TRUE(LevelUp()->isShow());
}

TEST_F(BlockScreensTest, LevelUpGivesPlayerXpOfTheLevelSquared) {
  // The level before the upgrade counts: 4 x 4 = 16 points, not 25 for the level reached.
  UserBlockData* b = Own(1, 4, 0, 0);
  b->xp = b->reqXp();
  User()->SetCoin(b->reqCoin());
  // A player far from the next level: the 16 points stay as experience.
  User()->level = 1;
  User()->xp = 0;
  const int32_t need = User()->reqXp();
  CollectionPopups::ShowPopupBlockDetailInfo(b);
  Card()->OnClick_Upgrade();
  EXPECT_EQ(b->level, 5);
  // The need comes from the level table. Above 16 the points stay as xp; at 16 or less they must
  // raise the player's level, and the exact remainder is left unchecked.
  if (need > 16) {
    EXPECT_EQ(User()->level, 1);
    EXPECT_EQ(User()->xp, 16);
  } else {
    EXPECT_GE(User()->level, 2);
  }
}

TEST_F(BlockScreensTest, LevelUpPopupNamesTheSlotTheTableUnlocks) {
  // Rows 3, 4, 7 and 10 unlock slots 0, 1, 2 and 3.
  struct Case {
    int32_t from;
    int32_t slot;  // -1: nothing to reveal
  };
  // The unlock is looked up for the level reached, from + 1: from 2 reaches row 3 and slot 0. From
  // 4 reaches row 5, which unlocks nothing. From 9 reaches row 10 and slot 3, but block 1 has
  // three abilities, so there is nothing to reveal.
  for (const Case c : {Case{2, 0}, Case{3, 1}, Case{6, 2}, Case{4, -1}, Case{9, -1}}) {
    SCOPED_TRACE(c.from);
    UserBlockData* b = Own(1, c.from, 0, 0);
    b->xp = b->reqXp();
    User()->SetCoin(b->reqCoin());
    // Empties the back key stack, so entries left by the previous round cannot take the back key
    // pressed below.
    CommandManager::Clear();
    CollectionPopups::ShowPopupBlockDetailInfo(b);
    Card()->OnClick_Upgrade();
    PopupBlockLevelUp* popup = LevelUp();
    ASSERT_TRUE(popup->isShow());
    EXPECT_EQ(popup->isAbility, c.slot >= 0);
    if (c.slot >= 0) {
      EXPECT_EQ(Text(popup->txtAbility), textfmt::Format(T(1094), T(b->GetAbilityData(c.slot)->name())));
    }
    // OK (or the back key) once reveals the ability, a second time closes.
    popup->OnClick_Ok();
    if (c.slot >= 0) {
      EXPECT_TRUE(popup->isShow());
      EXPECT_TRUE(popup->txtAbility->gameObject()->activeSelf());
      PressBack();
    }
    EXPECT_FALSE(popup->isShow());
    // Lets the popup finish closing before the card under it is hidden, so the next round opens
    // both afresh.
    Settle(0.5);
    Card()->Hide(nullptr, 0.01f);
    Settle(0.2);
  }
}

TEST_F(BlockScreensTest, UseHidesTheCardAndTakesItsBackKeyEntry) {
  UserBlockData* b = Own(2, 1, 0, 0);  // not in the deck
  int32_t used = 0;
  PopupBlockDetailInfo::onClickUse = [&](int32_t id) {
    EXPECT_EQ(id, 2);
    ++used;
  };
  CommandManager::Push(engine::Delegate<>([] {}));  // something under the card
  CollectionPopups::ShowPopupBlockDetailInfo(b);
  // One entry is the dummy, the other was pushed by the opened card and lies on top of it.
  ASSERT_EQ(CommandManager::GetLength(), 2);
  Card()->OnClick_Use();
  EXPECT_EQ(used, 1);
  EXPECT_FALSE(Card()->isShow());
  EXPECT_EQ(CommandManager::GetLength(), 1) << "the next back key is not swallowed by a hidden card";
}

TEST_F(BlockScreensTest, UseInBattleDoesNothing) {
  UserBlockData* b = Own(2, 1, 0, 0);
  int32_t used = 0;
  PopupBlockDetailInfo::onClickUse = [&](int32_t) { ++used; };
  CollectionPopups::ShowPopupBlockDetailInfo(b);
  // The scene changes after the card is open, so the refusal must come from the tap itself reading
  // the current scene.
  Global::currentSceneType = SceneType::Ingame;
  Card()->OnClick_Use();
  Global::currentSceneType = SceneType::Home;
  EXPECT_EQ(used, 0);
  EXPECT_TRUE(Card()->isShow());
}

TEST_F(BlockScreensTest, CardOverHomeShowsItsTextsAndButtons) {
  UserBlockData* b = Own(1, 0, 0, 0);
  CollectionPopups::ShowPopupBlockDetailInfo(b);
  Settle(0.5);
  EXPECT_TRUE(Visible(T(1235))) << "level 0 shows the locked text";
  EXPECT_FALSE(Card()->btnLevelUp->gameObject()->activeInHierarchy()) << "no level-up at level 0";
  EXPECT_TRUE(Visible(T(b->infoData()->name())));
  // Block 1 is in the first deck, and the in-deck label shows even though its level is 0 here.
  EXPECT_TRUE(Visible(T(1082)));
  // The close button through the raycast, then the back key reaches nothing.
  EXPECT_TRUE(Tap("CollectionPopups/popupBlockInfo/rtBody/btnClose"));
  Settle(0.5);
  EXPECT_FALSE(Card()->isShow());
  // Closing by the button must also remove the card's back key entry, otherwise the next back key
  // would be spent on a closed card.
  EXPECT_EQ(CommandManager::GetLength(), 0);
  // The backdrop acts as the back key.
  CollectionPopups::ShowPopupBlockDetailInfo(Own(1, 2, 0, 0));
  Settle(0.5);
  EXPECT_TRUE(Visible("Lv 2"));
  EXPECT_TRUE(Visible(T(1084)));
  PressBack();
  Settle(0.5);
  EXPECT_FALSE(Card()->isShow());
}

}  // namespace
