// Integrity of the shipped economy tables and of the text table: the compiled content is
// loaded through DataManager and every id a row refers to must resolve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/resources.h"
#include "game/data/data_manager.h"

namespace {

class EconomyContent : public ::testing::Test {
 protected:
  void SetUp() override {
    DataManager::Reset();
    engine::Resources::SetRoot(BLOCKHOLD_RESOURCE_DIR);
    try {
      DataManager::LoadBinary();
    } catch (const TableLoadError& e) {
      FAIL() << "content does not load: " << e.what();
    }
  }
  void TearDown() override { DataManager::Reset(); }

  static bool HasReward(int32_t id) { return DataManager::rewardData()->Get(id) != nullptr; }
  static bool IsPlayerBlock(const BlockInfoDataRow* b) {
    return b && (b->blockType == BlockType::Melee || b->blockType == BlockType::Range ||
                 b->blockType == BlockType::Magic || b->blockType == BlockType::Support);
  }
  static bool HasText(int32_t id) {
    auto* row = DataManager::textData()->Get(id);
    return row && !row->chinese().empty() && !row->eng().empty();
  }
};

// Ids must run 1..N in file order for tables indexed by level.
template <typename TableT>
void ExpectOneToN(const TableT* table, const char* name) {
  ASSERT_NE(table, nullptr) << name;
  ASSERT_GT(table->size(), 0u) << name;
  int32_t expected = 1;
  for (auto* row : *table) EXPECT_EQ(row->id(), expected++) << name;
}

TEST_F(EconomyContent, LevelTablesRunFromOneWithoutGaps) {
  ExpectOneToN(DataManager::playerLevelData(), "PlayerLevelData");
  ExpectOneToN(DataManager::seasonEventPathData(), "SeasonEventPathData");
  ExpectOneToN(DataManager::questProgressRewardData(), "QuestProgressRewardData");

  // Player levels: row 1 needs nothing, every later level needs experience; the level column
  // repeats the id.
  for (auto* row : *DataManager::playerLevelData()) {
    EXPECT_EQ(row->level(), row->id());
    if (row->id() == 1)
      EXPECT_EQ(row->xp(), 0);
    else
      EXPECT_GT(row->xp(), 0) << "player level " << row->id();
    EXPECT_GE(row->blockHpBonus(), 0.0f);
    // The level-up popup shows the reward's chest picture.
    auto* reward = DataManager::rewardData()->Get(row->rewardId());
    ASSERT_NE(reward, nullptr) << "player level " << row->id();
    EXPECT_EQ(reward->rewardItemType, RewardType::Chest) << "player level " << row->id();
    EXPECT_GT(row->rewardValue(), 0) << "player level " << row->id();
  }
  // The season path holds at least 30 levels (20 and 30 carry the event's own rewards) and
  // every level below the top needs experience.
  const auto* path = DataManager::seasonEventPathData();
  ASSERT_GE(path->size(), 30u);
  for (auto* row : *path)
    if (row->id() < static_cast<int32_t>(path->size())) { EXPECT_GT(row->xp(), 0) << "path " << row->id(); }

  // Three quest milestones with rising goals, the last one at 100 points.
  const auto& milestones = DataManager::questProgressRewardData()->dataList();
  ASSERT_EQ(milestones.size(), 3u);
  EXPECT_LT(milestones[0]->goalValue(), milestones[1]->goalValue());
  EXPECT_LT(milestones[1]->goalValue(), milestones[2]->goalValue());
  EXPECT_EQ(milestones[2]->goalValue(), 100);
}

// Player experience comes from levelling blocks (the square of the level left) and finishing
// building upgrades (the square of the new level less one): the top player level must be
// reachable with what the collection and the town can give.
TEST_F(EconomyContent, TopPlayerLevelIsReachable) {
  int64_t needed = 0;
  for (auto* row : *DataManager::playerLevelData()) needed += row->xp();
  int64_t available = 0;
  const int64_t blockTop = DataManager::blockLevelData()->maxLevel();
  for (auto* b : *DataManager::blockInfoData()) {
    if (!IsPlayerBlock(b)) continue;
    for (int64_t level = 1; level < blockTop; ++level) available += level * level;
  }
  for (auto* b : *DataManager::buildingInfoData())
    for (int64_t level = 2; level <= b->maxLevel(); ++level) available += (level - 1) * (level - 1);
  EXPECT_GT(needed, 0);
  EXPECT_LE(needed, available);
}

TEST_F(EconomyContent, RewardRowsNameExistingItems) {
  for (auto* r : *DataManager::rewardData()) {
    const int32_t item = r->itemId();
    switch (r->rewardItemType) {
      case RewardType::Block:
        EXPECT_TRUE(IsPlayerBlock(DataManager::blockInfoData()->Get(item))) << "reward " << r->id();
        break;
      case RewardType::Chest:
        EXPECT_NE(DataManager::chestData()->Get(item), nullptr) << "reward " << r->id();
        break;
      case RewardType::Commander:
        EXPECT_NE(DataManager::commanderData()->Get(item), nullptr) << "reward " << r->id();
        break;
      case RewardType::Equip:
        EXPECT_NE(DataManager::commanderEquipData()->Get(item), nullptr) << "reward " << r->id();
        break;
      case RewardType::Package:
        EXPECT_TRUE(item >= 1 && item <= 19) << "reward " << r->id();
        break;
      case RewardType::LootBoxTicket:
        EXPECT_TRUE(item >= 1 && item <= 4) << "reward " << r->id();
        break;
      default:
        break;
    }
  }
  // Rows the rules name by a fixed id.
  const std::map<int32_t, RewardType> fixed = {
      {1, RewardType::Coin},   {2, RewardType::Gem},   {9, RewardType::Honor},
      {10, RewardType::Iron},  {11, RewardType::SeasonEventToken}};
  for (auto [id, type] : fixed) {
    auto* r = DataManager::rewardData()->Get(id);
    ASSERT_NE(r, nullptr) << "reward " << id;
    EXPECT_EQ(r->rewardItemType, type) << "reward " << id;
  }
  for (int32_t id = 1001; id <= 1015; ++id) {
    auto* r = DataManager::rewardData()->Get(id);
    ASSERT_NE(r, nullptr) << "reward " << id;
    EXPECT_EQ(r->rewardItemType, RewardType::Chest) << "reward " << id;
  }
  // Every player block has its experience reward (2000 + id), every commander its unlock
  // reward (3000 + id).
  for (auto* b : *DataManager::blockInfoData())
    if (IsPlayerBlock(b)) { EXPECT_TRUE(HasReward(2000 + b->id())) << "block " << b->id(); }
  for (auto* c : *DataManager::commanderData())
    EXPECT_TRUE(HasReward(3000 + c->id())) << "commander " << c->id();
}

TEST_F(EconomyContent, NewBlockRewardsOpenOneBlockOfTheirRarity) {
  // Rewards 1006..1009 grant one new block of Common..Legend: a chest whose only weight is the
  // bucket of that rarity, one draw, no coins or experience.
  for (int32_t k = 0; k < 4; ++k) {
    auto* r = DataManager::rewardData()->Get(1006 + k);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->rewardItemType, RewardType::Chest);
    auto* c = DataManager::chestData()->Get(r->itemId());
    ASSERT_NE(c, nullptr);
    const float rarity[4] = {c->probCommon(), c->probRare(), c->probSpecial(), c->probLegend()};
    for (int32_t j = 0; j < 4; ++j) EXPECT_EQ(rarity[j] > 0.0f, j == k) << "reward " << 1006 + k;
    EXPECT_EQ(c->probBlockToken() + c->probTier1() + c->probTier2() + c->probTier3() + c->probTier4(), 0.0f);
    EXPECT_EQ(c->rewardCount(), 1);
    EXPECT_EQ(c->coin(), 0);
  }
}

TEST_F(EconomyContent, EveryRewardColumnResolves) {
  auto check = [](const char* table, int32_t rowId, int32_t rewardId) {
    EXPECT_TRUE(HasReward(rewardId)) << table << " row " << rowId << " names reward " << rewardId;
  };
  for (auto* r : *DataManager::playerLevelData()) check("PlayerLevelData", r->id(), r->rewardId());
  for (auto* r : *DataManager::tradeData()) check("TradeData", r->id(), r->rewardId());
  for (auto* r : *DataManager::shopData()) check("ShopData", r->id(), r->rewardId());
  for (auto* r : *DataManager::dailyRewardData()) check("DailyReward", r->id(), r->rewardId());
  for (auto* r : *DataManager::questData()) check("QuestData", r->id(), r->rewardId());
  for (auto* r : *DataManager::questProgressRewardData())
    check("QuestProgressRewardData", r->id(), r->rewardId());
  for (auto* r : *DataManager::seasonEventConfigData()) {
    check("SeasonEventConfigData", r->id(), r->mainRewardId());
    check("SeasonEventConfigData", r->id(), r->subRewardId());
  }
  for (auto* r : *DataManager::seasonEventPathData()) {
    check("SeasonEventPathData", r->id(), r->defaultRewardId());
    check("SeasonEventPathData", r->id(), r->premiumRewardId());
  }
  // Sale and daily rows without a reward id are block-experience offers (2000 + chosen block).
  for (auto* r : *DataManager::saleShopData()) {
    if (r->shopProductType == ShopProductType::BP)
      EXPECT_EQ(r->rewardId(), 0) << "sale " << r->id();
    else
      check("SaleShopData", r->id(), r->rewardId());
  }
  for (auto* r : *DataManager::dailyShopData())
    if (r->id() != 5) check("DailyShopData", r->id(), r->rewardId());
  for (auto* r : *DataManager::chestOrderData())
    EXPECT_NE(DataManager::chestData()->Get(r->chestId()), nullptr) << "chest order " << r->id();
  // Every trade (loot-box kind 1..6) opens a chest.
  for (int32_t kind = 1; kind <= 6; ++kind) {
    auto* t = DataManager::tradeData()->Get(kind);
    ASSERT_NE(t, nullptr) << "trade " << kind;
    auto* r = DataManager::rewardData()->Get(t->rewardId());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->rewardItemType, RewardType::Chest) << "trade " << kind;
    EXPECT_GT(t->duration(), 0);
  }
}

TEST_F(EconomyContent, TownBuildingsCoverEveryBuildingType) {
  const auto* info = DataManager::buildingInfoData();
  ASSERT_EQ(info->size(), 12u);
  const auto* castle = info->Get(static_cast<int32_t>(BuildingType::Castle));
  ASSERT_NE(castle, nullptr);
  const int32_t castleMax = castle->maxLevel();
  for (int32_t id = 1; id <= 12; ++id) {
    auto* b = info->Get(id);
    ASSERT_NE(b, nullptr) << "building " << id;
    ASSERT_GT(b->maxLevel(), 0) << "building " << id;
    float previous = -1.0f;
    int32_t level = 1;
    for (int32_t rowId : b->levelDatas()) {
      auto* lv = DataManager::buildingLevelData()->Get(rowId);
      ASSERT_NE(lv, nullptr) << "building " << id << " level row " << rowId;
      EXPECT_EQ(lv->level(), level) << "building " << id;
      EXPECT_GE(lv->tier(), 1);
      EXPECT_GE(lv->effectValue(), previous) << "building " << id << " level " << level;
      previous = lv->effectValue();
      EXPECT_GE(lv->priceValue(), 0);
      EXPECT_GT(lv->duration(), 0);
      if (lv->buildingConditionType == UnlockConditionType::CastleLevel) {
        EXPECT_LE(static_cast<int32_t>(lv->conditionValue()), castleMax) << "building " << id;
      }
      ++level;
    }
  }
  // Trade wagons never exceed the wagon slots of the profile.
  for (int32_t rowId : info->Get(static_cast<int32_t>(BuildingType::Stall))->levelDatas())
    EXPECT_LE(DataManager::buildingLevelData()->Get(rowId)->effectValue(), 5.0f);
}

TEST_F(EconomyContent, ShopProductsWithFixedRoles) {
  const auto* shop = DataManager::shopData();
  // Only the products with an ad-cooldown entry may be priced by ad.
  const std::set<int32_t> adProducts = {1, 2, 5, 8};
  for (auto* r : *shop)
    if (r->productPriceType == CurrencyType::Ad) { EXPECT_TRUE(adProducts.count(r->id())) << "shop " << r->id(); }
  for (int32_t id : adProducts) {
    ASSERT_NE(shop->Get(id), nullptr) << "shop " << id;
    EXPECT_EQ(shop->Get(id)->productPriceType, CurrencyType::Ad) << "shop " << id;
    EXPECT_GT(shop->Get(id)->priceValue(), 0) << "ad cooldown of shop " << id;
  }
  for (int32_t id = 1; id <= 10; ++id) EXPECT_NE(shop->Get(id), nullptr) << "fixed shop cell " << id;
  // Product 17 is the gem-mine package, 34 the premium season pass.
  auto packageOf = [&](int32_t productId) -> int32_t {
    auto* row = shop->Get(productId);
    if (!row || row->rewardId() <= 8999) return -1;
    auto* reward = DataManager::rewardData()->Get(row->rewardId());
    return reward && reward->rewardItemType == RewardType::Package ? reward->itemId() : -1;
  };
  EXPECT_EQ(packageOf(17), 4);
  EXPECT_EQ(packageOf(34), 17);
  // Every row above 8999 is a package reward.
  for (auto* r : *shop)
    if (r->rewardId() > 8999) { EXPECT_GT(packageOf(r->id()), 0) << "shop " << r->id(); }
}

// The special-offer locks name products by id: 14 opens 15 and 19, 15 opens 16, 16 opens 18;
// 26 to 29 and 36 are the packs of commanders 2 to 5 and 7, each locked once its commander is
// owned. Every one of those ids must be the special offer the lock means, and no other product
// may sell a commander's pack, or it would stay on sale after the commander is owned.
TEST_F(EconomyContent, SpecialOfferLocksNameTheirProducts) {
  const auto* shop = DataManager::shopData();
  auto packageOf = [&](int32_t productId) -> int32_t {
    auto* row = shop->Get(productId);
    if (!row || row->rewardId() <= 8999) return -1;
    auto* reward = DataManager::rewardData()->Get(row->rewardId());
    return reward && reward->rewardItemType == RewardType::Package ? reward->itemId() : -1;
  };
  for (int32_t id : {14, 15, 16, 18, 19}) EXPECT_GT(packageOf(id), 0) << "offer chain product " << id;
  EXPECT_EQ(shop->Get(14)->unlockConditionType, UnlockConditionType::None) << "the chain must be reachable";

  // The packages that grant a commander (their fixed contents), by the product that must sell each.
  struct CommanderPack {
    int32_t product, package, commander;
  };
  const CommanderPack packs[] = {{26, 11, 2}, {27, 12, 3}, {28, 13, 4}, {29, 14, 5}, {36, 19, 7}};
  std::set<int32_t> commanderPackages;
  for (const auto& p : packs) {
    commanderPackages.insert(p.package);
    if (!DataManager::commanderData()->Get(p.commander)) {
      // Without the commander its pack cannot be sold at all.
      EXPECT_EQ(shop->Get(p.product), nullptr) << "product " << p.product;
      EXPECT_EQ(DataManager::rewardData()->Get(9000 + p.package), nullptr) << "package " << p.package;
      continue;
    }
    EXPECT_EQ(packageOf(p.product), p.package) << "product " << p.product;
    EXPECT_TRUE(HasReward(3000 + p.commander)) << "commander " << p.commander;
  }
  for (auto* r : *shop) {
    const int32_t package = packageOf(r->id());
    if (!commanderPackages.count(package)) continue;
    bool named = false;
    for (const auto& p : packs) named = named || (p.product == r->id() && p.package == package);
    EXPECT_TRUE(named) << "product " << r->id() << " sells commander package " << package;
  }
  // The lock's "always locked" product is the premium pass, bought from its own popup.
  EXPECT_EQ(packageOf(34), 17);
}

// Texts and rewards that other screens and tours name by id.
TEST_F(EconomyContent, FixedRewardAndChestTextIds) {
  // The package cells name each package's chest by a fixed text.
  const std::pair<int32_t, int32_t> chestTexts[] = {{1004, 5003}, {1005, 5004}, {1012, 5007}};
  for (auto [rewardId, text] : chestTexts) {
    auto* r = DataManager::rewardData()->Get(rewardId);
    ASSERT_NE(r, nullptr) << rewardId;
    ASSERT_EQ(r->rewardItemType, RewardType::Chest) << rewardId;
    EXPECT_EQ(DataManager::chestData()->Get(r->itemId())->name(), text) << "reward " << rewardId;
  }
  // The forge tour gives one piece of equipment through reward 3110.
  auto* gift = DataManager::rewardData()->Get(3110);
  ASSERT_NE(gift, nullptr);
  EXPECT_EQ(gift->rewardItemType, RewardType::Equip);
  // A daily experience pack without a block reads reward 2000: it must grant nothing.
  EXPECT_EQ(DataManager::rewardData()->Get(2000), nullptr);
}

// The "ShopAdCdTime" A/B value can pick the ShopData_X variant: it must load with the same
// products and only differ in its ad cooldowns.
TEST_F(EconomyContent, ShopVariantKeepsTheProducts) {
  std::map<int32_t, const ShopDataRow*> standard;
  for (auto* r : *DataManager::shopData()) standard[r->id()] = r;
  std::map<int32_t, std::pair<int32_t, CurrencyType>> before;
  std::map<int32_t, int32_t> cooldowns;
  for (auto [id, r] : standard) {
    before[id] = {r->rewardId(), r->productPriceType};
    if (r->productPriceType == CurrencyType::Ad) cooldowns[id] = r->priceValue();
  }

  DataManager::Reset();
  DataManager::LoadABConfig(R"({"ShopData":"_X"})");
  ASSERT_EQ(DataManager::GetBinarySuffix("ShopDataTable"), "_X");
  DataManager::LoadBinary();
  std::map<int32_t, std::pair<int32_t, CurrencyType>> after;
  bool cooldownDiffers = false;
  for (auto* r : *DataManager::shopData()) {
    after[r->id()] = {r->rewardId(), r->productPriceType};
    if (cooldowns.count(r->id()) && cooldowns[r->id()] != r->priceValue()) cooldownDiffers = true;
  }
  EXPECT_EQ(before, after);
  // The standard file stands in for a missing variant; a differing cooldown shows the variant
  // file itself was read.
  EXPECT_TRUE(cooldownDiffers);
}

TEST_F(EconomyContent, DailyAndSaleShopPools) {
  const auto& daily = DataManager::dailyShopData()->dataList();
  ASSERT_GE(daily.size(), 5u);
  for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(daily[k]->rewardId(), 1006 + k) << "daily row " << k;
  ASSERT_NE(DataManager::dailyShopData()->Get(5), nullptr);
  for (auto* r : daily) {
    EXPECT_LT(r->rewardValueMin(), r->rewardValueMax()) << "daily " << r->id();
    EXPECT_GE(r->rewardValueMin(), 1) << "daily " << r->id();
    EXPECT_GT(r->priceValue(), 0) << "daily " << r->id();
  }
  float weights = 0.0f;
  for (auto* r : *DataManager::saleShopData()) {
    EXPECT_GE(r->discountWeight(), 0.0f);
    EXPECT_LE(r->discountWeight(), 1.0f);
    EXPECT_GT(r->rewardValue(), 0) << "sale " << r->id();
    if (r->shopProductType == ShopProductType::NewBlock) {
      EXPECT_TRUE(r->rewardId() >= 1006 && r->rewardId() <= 1009) << "sale " << r->id();
    }
    if (r->unlockConditionType == UnlockConditionType::None && r->shopProductType != ShopProductType::BP &&
        r->shopProductType != ShopProductType::NewBlock)
      weights += r->prob();
  }
  // A fresh player always has an offer to draw.
  EXPECT_GT(weights, 0.0f);
}

TEST_F(EconomyContent, SignInRunsSevenDaysPerTurn) {
  std::map<int32_t, std::vector<int32_t>> days;
  for (auto* r : *DataManager::dailyRewardData()) {
    days[r->turn()].push_back(r->day());
    EXPECT_GT(r->rewardValue(), 0);
  }
  ASSERT_TRUE(days.count(1));
  int32_t expectedTurn = 1;
  for (auto& [turn, list] : days) {
    EXPECT_EQ(turn, expectedTurn++);
    EXPECT_EQ(list, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7})) << "turn " << turn;
  }
}

TEST_F(EconomyContent, QuestPoolKeepsADrawableQuest) {
  const auto* quests = DataManager::questData();
  ASSERT_NE(quests->Get(1), nullptr);  // the quest tutorial's first quest
  EXPECT_EQ(quests->Get(5)->questConditionType, QuestConditionType::PlayGameEndless);
  EXPECT_EQ(quests->Get(31)->questConditionType, QuestConditionType::PlayGameEvent);
  EXPECT_EQ(quests->Get(32)->questConditionType, QuestConditionType::PlayGameEvent);
  // At level 1 quests 5, 31 and 32 are held back; a slot must still find a quest other than
  // its previous one.
  int32_t drawable = 0;
  for (auto* q : *quests) {
    EXPECT_GT(q->conditionValue(), 0) << "quest " << q->id();
    EXPECT_GE(q->prob(), 0.0f);
    if (q->id() != 5 && q->id() != 31 && q->id() != 32 && q->prob() > 0.0f) ++drawable;
  }
  EXPECT_GE(drawable, 2);
}

TEST_F(EconomyContent, SeasonRowsMatchTheirKeys) {
  for (int32_t key = static_cast<int32_t>(SeasonEventKey::None);
       key <= static_cast<int32_t>(SeasonEventKey::Valentine); ++key) {
    auto* row = DataManager::seasonEventConfigData()->Get(key);
    ASSERT_NE(row, nullptr) << "season key " << key;
    EXPECT_EQ(static_cast<int32_t>(row->seasonEventKey), key);
  }
  EXPECT_NE(DataManager::seasonEventPathData()->Get(20), nullptr);
  EXPECT_NE(DataManager::seasonEventPathData()->Get(30), nullptr);
  for (auto* m : *DataManager::seasonEventMissionData()) {
    EXPECT_GT(m->conditionValue(), 0) << "mission " << m->id();
    EXPECT_GT(m->premiumRewardValue(), 0) << "mission " << m->id();
  }
}

TEST_F(EconomyContent, TipsCoverEveryScene) {
  const auto* tips = DataManager::tipData();
  for (int32_t id : {1, 113, 114}) EXPECT_NE(tips->Get(id), nullptr) << "tip " << id;
  // Outside the loading screen the picker leaves out 113 and 114 and the tip shown last, so
  // at least two other tips must fit every scene.
  int32_t always = 0;
  for (auto* t : *tips) {
    if (t->id() == 113 || t->id() == 114) continue;
    if (t->tipCondtionType == TipConditionType::None || t->tipCondtionType == TipConditionType::AccountLink)
      ++always;
    if (t->tipCondtionType != TipConditionType::None && t->tipCondtionType != TipConditionType::AccountLink &&
        t->tipCondtionType != TipConditionType::EnterHome && t->tipCondtionType != TipConditionType::EnterEndless) {
      EXPECT_LE(t->conditionValueMin(), t->conditionValueMax()) << "tip " << t->id();
    }
  }
  EXPECT_GE(always, 2);
}

// Int columns named name, desc or ...Desc hold text ids; every id above 0 must have a text.
TEST_F(EconomyContent, EveryTextIdOfEveryTableExists) {
  std::vector<std::string> missing;
  auto scan = [&](const char* table, const auto* t) {
    if (!t) return;
    using Row = typename std::decay_t<decltype(*t)>::RowType;
    for (const Row* row : *t) {
      for (const ColumnDesc& c : Row::Schema()) {
        std::string_view n = c.name;
        bool isText = n == "name" || n == "desc" || (n.size() > 4 && n.substr(n.size() - 4) == "Desc");
        if (!isText || c.type != ColumnType::Int) continue;
        int32_t id = *static_cast<const int32_t*>(c.ConstCell(row));
        if (id > 0 && !HasText(id))
          missing.push_back(std::string(table) + " " + std::to_string(row->id()) + "." + std::string(n) + " -> " +
                            std::to_string(id));
      }
    }
  };
#define BH_SCAN_(T, R, N, P) scan(N, DataManager::P());
  BH_ALL_TABLES(BH_SCAN_)
#undef BH_SCAN_
  EXPECT_TRUE(missing.empty()) << missing.size() << " missing texts, first: " << missing.front();
}

// Texts that code asks for by a fixed id, with the placeholders the callers fill in.
TEST_F(EconomyContent, FixedTextsCarryTheirPlaceholders) {
  struct Case {
    int32_t id;
    int32_t placeholders;  // {0} .. {n-1} must appear
  };
  const Case cases[] = {
      {1200, 2}, {1201, 2}, {1202, 2}, {1203, 1}, {1417, 0}, {1187, 2}, {1301, 1}, {1303, 1},
      {1425, 2}, {1439, 1}, {1440, 1}, {1452, 1}, {1459, 3}, {1517, 1}, {1411, 1}, {1412, 1},
      {1413, 1}, {1414, 1}, {1415, 0}, {50109, 2}, {50110, 1}, {50111, 1}, {50117, 1}, {50112, 0},
      {1090, 1}, {1091, 1}, {1270, 0}, {1141, 0}, {1001, 0}, {1071, 0}, {1044, 0}, {1013, 0},
      {1072, 0}, {1073, 0}, {1074, 0}, {1075, 0}, {1254, 0}, {1255, 0}, {1256, 0}, {1257, 0},
      {1313, 0}, {1314, 0}, {1297, 0}, {1153, 0}, {1156, 0}, {1199, 0}, {1174, 0}, {1176, 0},
      {1259, 0}, {12101, 0}, {12102, 0}, {6009, 0}, {6109, 0}, {5001, 0}, {5002, 0}, {5003, 0},
  };
  for (const Case& c : cases) {
    auto* row = DataManager::textData()->Get(c.id);
    ASSERT_NE(row, nullptr) << "text " << c.id;
    EXPECT_FALSE(row->chinese().empty()) << "text " << c.id;
    for (int32_t i = 0; i < c.placeholders; ++i) {
      std::string p = "{" + std::to_string(i) + "}";
      EXPECT_NE(row->chinese().find(p), std::string::npos) << "text " << c.id << " lacks " << p;
      EXPECT_NE(row->eng().find(p), std::string::npos) << "text " << c.id << " lacks " << p;
    }
  }
  // Enum-name texts of the localisation service.
  for (int32_t id = 1322; id <= 1328; ++id) EXPECT_TRUE(HasText(id)) << "weekday text " << id;
  for (int32_t id = 4200; id <= 4211; ++id) {
    ASSERT_TRUE(HasText(id)) << "building effect text " << id;
    EXPECT_NE(DataManager::textData()->Get(id)->chinese().find("{0}"), std::string::npos) << id;
  }
  for (int32_t id = 1427; id <= 1431; ++id) EXPECT_TRUE(HasText(id)) << "equipment type text " << id;
}

// A translation must keep the placeholders of its text: the callers fill the same slots in
// every language.
TEST_F(EconomyContent, TranslationsKeepTheirPlaceholders) {
  auto slots = [](const std::string& text) {
    std::set<std::string> found;
    for (size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at + 1)) {
      size_t end = text.find('}', at);
      if (end == std::string::npos) break;
      std::string inner = text.substr(at + 1, end - at - 1);
      if (!inner.empty() && std::all_of(inner.begin(), inner.end(), [](char c) { return c >= '0' && c <= '9'; }))
        found.insert(inner);
    }
    return found;
  };
  for (auto* row : *DataManager::textData()) {
    EXPECT_EQ(slots(row->eng()), slots(row->chinese())) << "text " << row->id();
    EXPECT_FALSE(row->chinese().empty()) << "text " << row->id();
  }
}

// The loot-box names come from the chests 2 to 5 named in the loot-box descriptions.
TEST_F(EconomyContent, ChestsOfLootBoxesAndMilestonesHaveNames) {
  for (int32_t id = 1; id <= 15; ++id) {
    auto* c = DataManager::chestData()->Get(id);
    ASSERT_NE(c, nullptr) << "chest " << id;
    EXPECT_TRUE(HasText(c->name())) << "chest " << id;
  }
  // The milestone bubble names rewards 4, 5 and 6 by texts 5001..5003: those are the names of
  // the chests the rewards open.
  for (int32_t rid = 4; rid <= 6; ++rid) {
    auto* r = DataManager::rewardData()->Get(rid);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->rewardItemType, RewardType::Chest);
    EXPECT_EQ(DataManager::chestData()->Get(r->itemId())->name(), 5001 + (rid - 4));
  }
}

}  // namespace
