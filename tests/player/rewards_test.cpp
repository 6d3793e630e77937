// Grants by reward type, packages, chest openings, loot boxes and the forge.
#include <gtest/gtest.h>

#include <functional>

#include "economy_fixture.h"

namespace {

using namespace fixture;

// Checks how grants change one player profile, reached through the fixture pointer u. A test sets
// up balances, owned counts or a random script, makes a call on UserDataManager and compares what
// it left behind. Results are read in four places: the profile's own fields, the reveal records of
// the latest chest opening, the queue of package contents, and whether a save was written. State
// carries over between the cases of a loop, so the loops measure differences or reset what the
// next case depends on. Scripted draws have to be set before the call that consumes them.
int32_t CountOf(RewardType type) {
  int32_t n = 0;
  for (const auto& r : UserDataManager::cachedRewardDataList) n += r.rewardType == type ? 1 : 0;
  return n;
}

// Returns the first match or null, so callers assert before reading a field. The pointer leads
// into the live list, which a chest opening refills, so a record has to be looked up again after
// each opening. Coins from a chest are recorded under id 0, unlike the coin entries of packages,
// which carry id 1.
const CachedRewardData* Record(RewardType type, int32_t id) {
  for (const auto& r : UserDataManager::cachedRewardDataList)
    if (r.rewardType == type && r.rewardId == id) return &r;
  return nullptr;
}

// Tells whether a save exists, not what it contains or when it was written. A test that wants to
// see a new save has to delete the key first, as the package loop does.
bool Saved() { return engine::SaveStore::HasKey("UserData"); }

// All cases run on one profile in the order listed, so a later case starts from what earlier ones
// granted. Comparing the reading before and after the grant keeps them independent of starting
// balances.
TEST_F(EconomyTest, EachRewardTypeGrants) {
  // Fetches the path object anew at each reading, so no pointer is held across a grant.
  auto path = [&] { return u->seasonEventPathData.get(); };
  struct Case {
    const char* what;
    // In these cases the thousands give the kind of reward and the rest its own id: 1001 opens
    // chest 1, 2002 names block 2, 3002 commander 2 and 4021 equipment 21.
    int32_t rewardId;
    int32_t amount;
    // Readings are 64-bit so that neither the ticket sum nor the difference taken in the loop can
    // overflow, even with balances close to the 32-bit limit.
    std::function<int64_t()> read;
    // The expected change, which need not equal the amount: commander 2 arrives at level 1 for an
    // amount of 5, and the package queues its two entries once although the amount is 9.
    int64_t gain;
  };
  const Case cases[] = {
      {"coins", kCoin, 40, [&] { return u->coin; }, 40},
      {"gems", kGem, 7, [&] { return u->gem; }, 7},
      {"loot score", kLootScore, 12, [&] { return u->lootScore; }, 12},
      {"quest score", kQuestScore, 5, [&] { return u->questProgressScore; }, 5},
      {"honor", kHonor, 3, [&] { return u->honor; }, 3},
      {"iron", kIron, 9, [&] { return u->iron; }, 9},
      {"ticket 1", kTicket1, 2, [&] { return u->lootBoxTicket1; }, 2},
      {"ticket 4", kTicket1 + 3, 4, [&] { return u->lootBoxTicket4; }, 4},
      {"a ticket of no grade", kTicket1 + 4, 2,
       [&] { return int64_t{u->lootBoxTicket1} + u->lootBoxTicket2 + u->lootBoxTicket3 + u->lootBoxTicket4; }, 0},
      {"season path experience", kSeasonToken, 3, [&] { return path()->pathXp; }, 3},
      {"equipment pieces", 4021, 2, [&] { return UserDataManager::GetUserCommanderEquipData(21)->count; }, 2},
      {"a new commander, whatever the amount", 3002, 5, [&] { return UserDataManager::GetUserCommanderData(2)->level; }, 1},
      {"an owned commander gains nothing", 3001, 5, [&] { return UserDataManager::GetUserCommanderData(1)->level; }, 0},
      {"a package queues its contents", 9006, 9, [&] { return static_cast<int64_t>(u->cachedPackageDataList.size()); }, 2},
      {"a chest opens once per unit", 1001, 2, [&] { return UserDataManager::GetChestOpenCount(1); }, 2},
      {"a negative amount takes nothing", kCoin, -50, [&] { return u->coin; }, 0},
      {"a negative block amount does not unlock", 2002, -1, [&] { return Block(2)->level; }, 0},
      {"no row", 777, 5, [&] { return u->coin; }, 0},
  };
  for (const Case& c : cases) {
    // Has to be read before the grant; reading the same value again afterwards gives the gain.
    const int64_t before = c.read();
    UserDataManager::GetReward(c.rewardId, c.amount, 0.0f);
    EXPECT_EQ(c.read() - before, c.gain) << c.what;
  }
  // Equipment also marks its encyclopedia entry.
  EXPECT_TRUE(UserDataManager::GetUserEncyclopEquipData(21)->isCollected);
}

TEST_F(EconomyTest, GrantsSaturate) {
  // Five below the limit, a grant of 100 would overshoot by 95. Signed overflow is undefined in
  // C++, so the grant has to clamp before or instead of adding in 32 bits. Honor covers the other
  // edge, a balance already at the limit.
  u->coin = INT32_MAX - 5;
  u->honor = INT32_MAX;
  UserDataManager::GetReward(kCoin, 100, 0.0f);
  UserDataManager::GetReward(kHonor, INT32_MAX, 0.0f);
  EXPECT_EQ(u->coin, INT32_MAX);
  EXPECT_EQ(u->honor, INT32_MAX);
}

TEST_F(EconomyTest, AHugeChestGrantOpensABoundedNumber) {
  // A chest grant opens one chest per unit, so without a bound this amount would mean more than
  // two billion openings. The count stops at 100, and the surplus is not opened.
  UserDataManager::GetReward(1003, INT32_MAX, 0.0f);
  EXPECT_EQ(UserDataManager::GetChestOpenCount(3), 100);
}

TEST_F(EconomyTest, AChestGrantedThreeTimesKeepsTheLastOpeningsRecords) {
  UserDataManager::GetReward(1001, 2, 0.0f);
  // Read between the two grants, because the record checked below must describe the third opening
  // alone and not the sum of all three.
  const int32_t coinsBefore = u->coin;
  UserDataManager::GetReward(1001, 1, 0.0f);
  EXPECT_EQ(UserDataManager::GetChestOpenCount(1), 3);
  // Three openings leave one coin record, which shows that each opening replaces the records of
  // the one before it.
  EXPECT_EQ(CountOf(RewardType::Coin), 1);
  const CachedRewardData* coins = Record(RewardType::Coin, 0);
  ASSERT_NE(coins, nullptr);
  EXPECT_EQ(coins->beforeValue, coinsBefore);
  EXPECT_EQ(coins->afterValue, u->coin);
}

TEST_F(EconomyTest, ResultGrantsAreRecordedUnmerged) {
  UserDataManager::GetRewardAndCaching(kCoin, 30);
  UserDataManager::GetRewardAndCaching(kCoin, 20);
  ASSERT_EQ(UserDataManager::cachedRewardDataList.size(), 2u);
  // The second record ends at 20, the size of its own grant, and not at 50. Grants of the same
  // type stay separate entries here, while chest records for one block are merged.
  EXPECT_EQ(UserDataManager::cachedRewardDataList[1].afterValue, 20);
  EXPECT_EQ(u->coin, 100);
  UserDataManager::ClearCachedRewardData();
  EXPECT_TRUE(UserDataManager::cachedRewardDataList.empty());
}

// ---- packages ----

TEST_F(EconomyTest, PackagesQueueTheirFixedContentsAndSave) {
  // One expected queue entry. Order counts, since entries are compared by position, and repeated
  // chests are listed one by one: package 3 queues four entries of one chest each, not one entry
  // with an amount of 4.
  struct Entry {
    RewardType type;
    int32_t rewardId, amount;
  };
  // Package 99 has no contents and stands for an id that queues nothing.
  struct Case {
    int32_t package;
    std::vector<Entry> contents;
  };
  const Case cases[] = {
      {1, {{RewardType::Coin, 1, 500}, {RewardType::Gem, 2, 100}, {RewardType::Chest, 1004, 1}}},
      {3, {{RewardType::Gem, 2, 300}, {RewardType::Chest, 1004, 1}, {RewardType::Chest, 1004, 1},
           {RewardType::Chest, 1004, 1}, {RewardType::Chest, 1004, 1}}},
      {10, {{RewardType::Block, 2028, 200}, {RewardType::Coin, 1, 2000}}},
      {16, {{RewardType::Gem, 2, 50}, {RewardType::Chest, 1012, 1}, {RewardType::Chest, 1012, 1},
            {RewardType::Chest, 1012, 1}}},
      {19, {{RewardType::Commander, 3007, 1}, {RewardType::Honor, 9, 50}, {RewardType::Coin, 1, 1000}}},
      {99, {}},
  };
  for (const Case& c : cases) {
    // The queue grows with each package and the save key outlives a case, so both are cleared.
    // Otherwise the size would include earlier packages and an old save would satisfy the check.
    u->cachedPackageDataList.clear();
    engine::SaveStore::DeleteKey("UserData");
    UserDataManager::GetPackage(c.package);
    // This holds for package 99 too: the save happens even when nothing was queued.
    EXPECT_TRUE(Saved()) << "package " << c.package;
    // Stops the test on a mismatch, because the loop below indexes the queue by the expected size
    // and could read past its end.
    ASSERT_EQ(u->cachedPackageDataList.size(), c.contents.size()) << "package " << c.package;
    for (size_t i = 0; i < c.contents.size(); ++i) {
      const CachedPackagedData& got = *u->cachedPackageDataList[i];
      EXPECT_EQ(got.rewardType, c.contents[i].type) << "package " << c.package << " entry " << i;
      EXPECT_EQ(got.rewardId, c.contents[i].rewardId) << "package " << c.package << " entry " << i;
      EXPECT_EQ(got.value, c.contents[i].amount) << "package " << c.package << " entry " << i;
      EXPECT_EQ(got.bonusWeight, 0.0f);
      EXPECT_TRUE(got.titleEnable);
    }
  }
}

TEST_F(EconomyTest, GemMinePackageBuildsTheMineAndStartsAnUpgrade) {
  UserBuildingData* mine = UserDataManager::GetUserBuildingData(BuildingType::GemMine);
  ASSERT_EQ(mine->level, 0);
  // Taken before the purchase, since building the mine also raises the town level by one.
  const int32_t town = UserDataManager::townLevel();
  // Moves the clock away from the profile's starting moment, so that the idle timer can match the
  // server time only if the package stamps it.
  engine::Engine::StepSeconds(10.0);
  UserDataManager::GetPackage(4);
  EXPECT_EQ(mine->level, 1);
  EXPECT_EQ(UserDataManager::townLevel(), town + 1);
  EXPECT_EQ(u->idleRewardTimeGem, Infra::serverTime());
  EXPECT_TRUE(mine->isBuildProcess);
  // The full duration remains, so the upgrade begins at the moment of purchase.
  EXPECT_EQ(mine->currentRemainTime(), mine->maxTime());
  ASSERT_EQ(u->cachedPackageDataList.size(), 1u);
  EXPECT_EQ(u->cachedPackageDataList[0]->value, 150);
  // A built mine keeps its level; the upgrade starts again.
  const engine::DateTime timer = u->idleRewardTimeGem;
  // Lets the running upgrade lose ten seconds. Without this step the remaining time would equal
  // the maximum anyway, and the restart could not be told from an untouched timer. The idle timer
  // must not move, so the gems gathered since the first purchase stay due.
  engine::Engine::StepSeconds(10.0);
  UserDataManager::GetPackage(4);
  EXPECT_EQ(mine->level, 1);
  EXPECT_EQ(u->idleRewardTimeGem, timer);
  EXPECT_EQ(mine->currentRemainTime(), mine->maxTime());
}

// The pass and its levels are applied to the path at once, so unlike the packages with contents
// this one leaves the queue empty.
TEST_F(EconomyTest, PremiumPassPackageAddsTheBonusLevels) {
  UserSeasonEventPathData& path = *u->seasonEventPathData;
  UserDataManager::GetPackage(17);
  EXPECT_TRUE(path.isPremium());
  EXPECT_EQ(path.pathLevel, 1 + 3);  // no season time has passed
  EXPECT_TRUE(u->cachedPackageDataList.empty());
}

// ---- chests ----

TEST_F(EconomyTest, ChestCoinsAreDrawnAroundTheRowAndRaisedByTheBonus) {
  // The row holds 100 coins. A draw of 0.75 gives 90 + 0.75 x 20 = 105, and a bonus of 0.4 adds
  // 105 x 0.4 = 42 on top, so the bonus is worked out from the drawn amount and not from the row.
  struct Case {
    float draw;  // share of the way from 90 % to 110 % of the row's coins
    float bonus;
    int32_t coins;
  } cases[] = {
      {0.0f, 0.0f, 90}, {1.0f, 0.0f, 110}, {0.75f, 0.4f, 105 + 42},
      {0.75f, 0.5f, 105 + 52},  // 52.5 rounds to the even neighbour
      {0.5f, -1.0f, 100},       // a bonus at or below 0 adds nothing
  };
  for (const Case& c : cases) {
    // The first float decides the coins. The zeros keep the later draws of the same opening fixed,
    // so they cannot vary between cases.
    engine::Random::ScriptFloats({c.draw, 0.0f, 0.0f, 0.0f});
    // Coins pile up over the cases, so each is judged by its difference, and the record must show
    // the same starting balance.
    const int32_t before = u->coin;
    UserDataManager::OpenChest(1, c.bonus);
    EXPECT_EQ(u->coin - before, c.coins) << c.draw << " " << c.bonus;
    const CachedRewardData* record = Record(RewardType::Coin, 0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->beforeValue, before);
    EXPECT_EQ(record->afterValue, before + c.coins);
    // Drops draws that were not consumed, which would otherwise be read by the next case.
    engine::Random::ClearScript();
  }
}

TEST_F(EconomyTest, ChestExperienceIsHalvedDrawByDrawAndTheRestGoesToTheLastBlock) {
  // Chest 1: 7 tokens, three experience draws: 3, 2 and 1, then the last 1; only block 1 is owned.
  UserDataManager::OpenChest(1, 0.0f);
  // Each draw takes half of what is left, rounded down: 7 gives 3, 4 gives 2, 2 gives 1, and the
  // final 1 goes to the last block drawn. With one owned block all of it lands there.
  EXPECT_EQ(Block(1)->totalXp, 7);
  const CachedRewardData* record = Record(RewardType::Block, 1);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->beforeValue, 0);
  EXPECT_EQ(record->afterValue, 7);
  EXPECT_FALSE(record->isNew);

  // A block that can take only 3 gets the first half and then no longer qualifies: the draws stop
  // and nothing else is handed out.
  Block(1)->totalXp = ConfigData::blockXpMax - 3;
  // totalXp decides how much room is left under the cap, while xp is zeroed so that it reads
  // directly as the gain of the next opening.
  Block(1)->xp = 0;
  UserDataManager::OpenChest(1, 0.0f);
  // The first half of 7 is 3, which fills the block exactly. The remaining 4 tokens are dropped,
  // not forced past the cap.
  EXPECT_EQ(Block(1)->xp, 3);
  // Below a half's worth of room the block is filled to the cap, and the record shows what it took.
  Block(1)->totalXp = ConfigData::blockXpMax - 2;
  // The first half would be 3 but there is room for 2, so 2 is taken.
  Block(1)->xp = 0;
  UserDataManager::OpenChest(1, 0.0f);
  EXPECT_EQ(Block(1)->xp, 2);
  record = Record(RewardType::Block, 1);
  ASSERT_NE(record, nullptr);
  // The record has to agree with the experience really added; showing the drawn 3 would announce
  // more than the block received.
  EXPECT_EQ(record->afterValue, 2);

  // Bonus tokens: 7 + round(7 x 0.5) = 11 (3.5 rounds to 4).
  Block(1)->totalXp = 0;
  Block(1)->xp = 0;
  UserDataManager::OpenChest(1, 0.5f);
  EXPECT_EQ(Block(1)->xp, 11);
}

TEST_F(EconomyTest, AChestWithoutDrawableContentsGivesAllItsExperienceToOneBlock) {
  // Chest 5 has no experience weight and its only other weight names equipment that does not exist.
  UserDataManager::OpenChest(5, 0.0f);
  // With no draw to halve the tokens, the whole 9 arrives in one step. The opening still counts,
  // although no equipment came out.
  EXPECT_EQ(Block(1)->xp, 9);
  EXPECT_EQ(CountOf(RewardType::Equip), 0);
  EXPECT_EQ(UserDataManager::GetChestOpenCount(5), 1);
}

TEST_F(EconomyTest, WithEveryBlockOwnedAndFullOnlyEquipmentIsDrawn) {
  OwnEveryBlock();
  // A block at the cap no longer qualifies for experience, and with all of them owned there is
  // none to unlock, so both kinds of block draw drop out.
  for (int32_t id : UserDataManager::blockIdList) Block(id)->totalXp = ConfigData::blockXpMax;
  UserDataManager::OpenChest(6, 0.0f);
  EXPECT_EQ(CountOf(RewardType::Equip), 2);  // one record per piece
  // Which of the two items comes out is left to chance, so the sum is checked instead of either
  // count.
  EXPECT_EQ(UserDataManager::GetUserCommanderEquipData(21)->count + UserDataManager::GetUserCommanderEquipData(22)->count, 2);
  // The new-block chest then has nothing to draw.
  UserDataManager::OpenChest(2, 0.0f);
  // An opening that yields nothing still clears the records of the chest before it, so the two
  // equipment records are gone.
  EXPECT_TRUE(UserDataManager::cachedRewardDataList.empty());
}

TEST_F(EconomyTest, NewBlockDrawsUnlockAMissingBlock) {
  // Level 0 means not owned. Leaving a single candidate makes the result certain without scripting
  // the random draws.
  for (int32_t id : {2, 4}) Block(id)->level = 1;  // only the legendary block 28 is missing
  UserDataManager::OpenChest(2, 0.0f);
  EXPECT_EQ(Block(28)->level, 1);
  EXPECT_TRUE(Block(28)->isNew);
  const CachedRewardData* record = Record(RewardType::Block, 28);
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->isNew);
}

// The number of earlier openings of this chest selects the guaranteed row, so the three calls must
// run in this order on a fresh count.
TEST_F(EconomyTest, ChestOrderRowsGuaranteeTheFirstOpenings) {
  UserDataManager::OpenChest(3, 0.0f);
  EXPECT_EQ(Block(28)->level, 1);  // first opening: a legendary block
  EXPECT_EQ(Block(2)->level, 0);
  UserDataManager::OpenChest(3, 0.0f);
  EXPECT_EQ(Block(2)->level, 1);  // second opening: the first row for order 2, a rare block
  // Order 2 has more than one row; block 4 staying locked shows that the later one is not applied
  // as well.
  EXPECT_EQ(Block(4)->level, 0);
  UserDataManager::OpenChest(3, 0.0f);
  EXPECT_EQ(Block(4)->level, 0);  // no row for the third opening
  EXPECT_EQ(UserDataManager::GetChestOpenCount(3), 3);
  UserDataManager::OpenChest(404, 0.0f);  // no such chest: nothing, not counted
  EXPECT_EQ(UserDataManager::GetChestOpenCount(404), 0);
}

TEST_F(EconomyTest, TheTutorialsFirstChestIsScripted) {
  // This entry at 0 marks the tutorial as unfinished, which is what selects the scripted opening,
  // so it has to be set before the chest is opened.
  UserDataManager::tutorial()->tutorialList[static_cast<size_t>(TutorialType::End)] = 0;
  const int32_t before = u->coin;
  // A draw of 0.5 is the middle of the range and gives the row's 50 coins. If the bonus of 0.5
  // applied, the gain would be 75.
  engine::Random::ScriptFloats({0.5f});
  UserDataManager::OpenChest(4, 0.5f);  // the bonus does not apply
  EXPECT_EQ(u->coin - before, 50);
  EXPECT_EQ(Block(1)->xp, 10);  // 5 at the first draw, the other 5 at the end
  EXPECT_EQ(Block(4)->level, 1);
  EXPECT_TRUE(Block(4)->isNew);
  EXPECT_EQ(UserDataManager::GetChestOpenCount(4), 0);  // the next opening is the first counted one
  // The reveal lists coins first, then blocks by rarity; block 1 shows its whole gain once.
  const auto& list = UserDataManager::cachedRewardDataList;
  // Guards the fixed positions read below. The two gains of 5 for block 1 are merged into one
  // entry, which is why three entries suffice.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].rewardType, RewardType::Coin);
  EXPECT_EQ(list[1].rewardId, 1);
  EXPECT_EQ(list[1].afterValue, 10);
  EXPECT_EQ(list[2].rewardId, 4);
  EXPECT_TRUE(list[2].isNew);

  // Block 4 already owned keeps its level.
  Block(4)->level = 3;
  UserDataManager::OpenChest(4, 0.0f);
  EXPECT_EQ(Block(4)->level, 3);
}

TEST_F(EconomyTest, AnUnlockedBlockThatGainsExperienceShowsOnceAsNew) {
  UserDataManager::ClearCachedRewardData();
  // Unlocks rare block 2 and records it as new. The experience record added next names the same
  // block, and its isNew is false, so merging must keep the flag from either side.
  UserDataManager::GetBlock(RarityType::Rare, 1);
  UserDataManager::AddCachedRewardData(CachedRewardData(RewardType::Block, 2, 0, 12, false));
  // Also protects the next line, which dereferences the first element.
  ASSERT_EQ(UserDataManager::cachedRewardDic.size(), 1u);
  const CachedRewardData& merged = UserDataManager::cachedRewardDic.begin()->second;
  EXPECT_TRUE(merged.isNew);
  EXPECT_EQ(merged.beforeValue, 0);
  EXPECT_EQ(merged.afterValue, 12);
  // A rarity with nothing left to unlock skips the unit.
  UserDataManager::GetBlock(RarityType::Rare, 2);
  EXPECT_EQ(UserDataManager::cachedRewardDic.size(), 1u);
}

// ---- loot boxes ----

TEST_F(EconomyTest, LootScoreBuysHumbleBoxesFirst) {
  // The first box costs 10, which leaves 2. The next one costs 15, so the purchase loop ends
  // there.
  u->lootScore = 12;
  UserDataManager::CalcuLootScore();
  EXPECT_EQ(u->humbleBoxCount, 1);
  EXPECT_EQ(u->lootScore, 2);
  EXPECT_EQ(u->tradeList[0]->id, 1);
  EXPECT_EQ(u->tradeList[0]->isTradeProcess, false);
  // The queue feeds the gain effect and holds chest ids, not trade ids.
  ASSERT_EQ(UIItemLootBoxGainEffect::gainChestIdQ.size(), 1u);
  EXPECT_EQ(UIItemLootBoxGainEffect::gainChestIdQ.front(), 1);  // the chest of trade 1
  EXPECT_FALSE(Saved());  // the first five boxes do not save
  // Thresholds 10, 15, 20, 25, 30, then 50.
  for (int32_t humble = 0; humble <= 6; ++humble) {
    u->humbleBoxCount = humble;
    EXPECT_EQ(UserDataManager::GetMaxLootBoxScore(), humble <= 4 ? 10 + 5 * humble : 50) << humble;
  }
}

TEST_F(EconomyTest, RegularBoxesCostFiftyAndSave) {
  u->humbleBoxCount = 5;
  // From the sixth box on the price is 50: 130 pays for two and leaves 30. Each box raises the
  // index by one and fills one wagon.
  u->lootScore = 130;
  UserDataManager::CalcuLootScore();
  EXPECT_EQ(u->lootScore, 30);
  EXPECT_EQ(u->lootBoxIndex, 4);  // a new profile starts at 2
  EXPECT_EQ(u->currentLootBoxCount(), 2);
  EXPECT_TRUE(Saved());
}

TEST_F(EconomyTest, TheBoxKindFollowsTheBoxIndex) {
  const std::pair<int32_t, int32_t> cases[] = {{6, 3},  {15, 6}, {20, 4}, {30, 6},
                                               {35, 5}, {60, 4}, {70, 5}, {7, 2}};
  u->humbleBoxCount = 5;
  for (auto [index, kind] : cases) {
    // An id of 0 empties the first wagon. Without this the box of the previous case would still
    // occupy it and the new one would go elsewhere.
    u->tradeList[0]->id = 0;
    // The index is raised before the kind is chosen, so the stored value is one lower: 59 is
    // stored to get the kind for 60, which is 4.
    u->lootBoxIndex = index - 1;
    // Exactly the price of one regular box, so a successful purchase leaves 0.
    u->lootScore = 50;
    EXPECT_EQ(UserDataManager::GetLootBox(-1), kind) << index;
    EXPECT_EQ(u->tradeList[0]->id, kind) << index;
    EXPECT_EQ(u->lootScore, 0);
  }
}

TEST_F(EconomyTest, FullWagonsTakeStarsUntilThree) {
  u->humbleBoxCount = 5;
  // Every wagon starts loaded and at the top star. The lines after the loop then lower two of
  // them, and since wagon 1 is travelling, wagon 3 is the single one that can be raised.
  for (auto& w : u->tradeList) {
    w->id = 2;
    w->star = 3;
  }
  u->tradeList[1]->star = 1;
  u->tradeList[1]->isTradeProcess = true;  // travelling: never raised
  u->tradeList[3]->star = 2;
  u->lootScore = 130;
  UserDataManager::CalcuLootScore();
  EXPECT_EQ(u->tradeList[3]->star, 3);
  EXPECT_EQ(u->tradeList[1]->star, 1);
  // 130 - 50 for the star, then no wagon can take one: the score is capped at one box.
  EXPECT_EQ(u->lootScore, 50);
  // A star also queues the gain effect, with the chest of the wagon that was raised. The part of
  // the score cut off by the cap queues nothing.
  ASSERT_EQ(UIItemLootBoxGainEffect::gainChestIdQ.size(), 1u);
  EXPECT_EQ(UIItemLootBoxGainEffect::gainChestIdQ.front(), 2);
  // The score still covers a box, so the 0 comes from the lack of a wagon and not from the price.
  EXPECT_EQ(UserDataManager::GetLootBox(-1), 0);
  EXPECT_FALSE(Saved());
  // With no wagons at all the call has to return the same 0 without touching an element.
  u->tradeList.clear();
  EXPECT_EQ(UserDataManager::GetLootBox(-1), 0);
}

// ---- forge ----

TEST_F(EconomyTest, ForgeMergeByExactSumOrByItemType) {
  auto equip = [](int32_t id) { return UserDataManager::GetUserCommanderEquipData(id); };
  // Four swords of value 1 sum to 4: the tier-3 row whose condition is 4.
  equip(21)->count = 4;
  EXPECT_EQ(UserDataManager::MergeCommanderEquipment({21, 21, 21, 21}), 35);
  EXPECT_EQ(equip(21)->count, 0);
  EXPECT_EQ(equip(35)->count, 1);
  EXPECT_TRUE(Saved());

  // No exact match: a tier-3 piece of a type drawn among the four pieces.
  struct Case {
    // Position within the list of four: 0 picks a piece of id 21 and leads to 31, while 3 picks
    // one of id 22 and leads to 32.
    int32_t pieceDraw;
    int32_t result;
  } cases[] = {{0, 31}, {3, 32}};
  for (const Case& c : cases) {
    // The merge before has consumed the pieces, so the stock is filled again for each case.
    equip(21)->count = 2;
    equip(22)->count = 2;
    engine::Random::ScriptInts({c.pieceDraw, 0, 1});  // the piece, then a shuffle that keeps the order
    EXPECT_EQ(UserDataManager::MergeCommanderEquipment({21, 21, 22, 22}), c.result);
    EXPECT_EQ(equip(21)->count + equip(22)->count, 0);
    engine::Random::ClearScript();
  }
}

TEST_F(EconomyTest, ForgeMergeThatCannotBePaidChangesNothing) {
  auto equip = [](int32_t id) { return UserDataManager::GetUserCommanderEquipData(id); };
  // Stock for all cases below. Because a refused merge takes nothing, it stays valid from one case
  // to the next.
  equip(21)->count = 1;
  equip(22)->count = 2;
  equip(41)->count = 4;
  struct Case {
    const char* what;
    // Each list breaks a single condition. The three pieces, for example, are all owned, so just
    // their number is wrong, and the four tier-4 pieces are owned as well.
    std::vector<int32_t> ids;
  } cases[] = {{"a piece owned once, listed twice", {21, 21, 22, 22}},
               {"three pieces", {22, 22, 21}},
               {"an unknown piece", {21, 22, 22, 999}},
               {"tier 4 has no tier above", {41, 41, 41, 41}}};
  for (const Case& c : cases) {
    EXPECT_EQ(UserDataManager::MergeCommanderEquipment(c.ids), -1) << c.what;
    // Demand has to be counted over the whole list before anything is removed. Taking pieces one
    // at a time would lose the first 21 before the second is found missing.
    EXPECT_EQ(equip(21)->count, 1) << c.what;
    EXPECT_EQ(equip(22)->count, 2) << c.what;
    EXPECT_EQ(equip(41)->count, 4) << c.what;
  }
  EXPECT_FALSE(Saved());
}

TEST_F(EconomyTest, ForgeDismantlePaysIronForWholeLists) {
  auto equip = [](int32_t id) { return UserDataManager::GetUserCommanderEquipData(id); };
  // An empty list pays nothing and writes no save.
  EXPECT_EQ(UserDataManager::DisassembleCommanderEquipment({}), 0);
  EXPECT_FALSE(Saved());
  equip(21)->count = 1;
  equip(22)->count = 2;
  // Two of the three pieces are owned, yet none is paid for: the list is settled as a whole or not
  // at all.
  EXPECT_EQ(UserDataManager::DisassembleCommanderEquipment({22, 22, 22}), 0);  // one piece short
  EXPECT_EQ(equip(22)->count, 2);
  EXPECT_EQ(u->iron, 0);
  EXPECT_FALSE(Saved());
  // Piece 21 is worth 3 iron and piece 22 is worth 7, so the list pays 17.
  EXPECT_EQ(UserDataManager::DisassembleCommanderEquipment({21, 22, 22}), 3 + 7 + 7);
  EXPECT_EQ(u->iron, 17);
  EXPECT_EQ(equip(21)->count + equip(22)->count, 0);
  EXPECT_TRUE(Saved());
}

}  // namespace
