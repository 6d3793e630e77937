/*
 * Builds a small, fixed economy in memory and starts a profile on it. The row builders turn short
 * argument lists into table rows, and Economy() adds those rows to the standard tables. Rows refer
 * to each other by id: a trade or shop product names a reward, and that reward names a chest,
 * block, equipment or package, so changing an id means following it through the other tables.
 * EconomyTest loads the tables and sets the clock before it creates the profile, and empties the
 * static queues before and after each test.
 */
#pragma once
// The economy fixture: the standard profile tables plus rewards of every kind, chests with their
// first-opening rows, loot-box trades, forge equipment, the three shops, a season with its path
// and missions, the sign-in sets, quests, milestones and tips. Numbers are the fixture's own.
#include <vector>

#include "engine/random.h"
#include "game/data/config_data.h"
#include "game/economy_ui/ui_item_loot_box_gain_effect.h"
#include "game/economy_ui/ui_item_quest_noti.h"
#include "profile_fixture.h"
#include "sdk/flp_sdk.h"

namespace fixture {

// The list runs in the order block token, common, rare, special, legend, then tiers 1 to 4.
// Callers may stop at the last value they need: {0, 1} sets common alone.
inline ChestDataRow Chest(int32_t id, int32_t coin, int32_t token, std::vector<float> probs, int32_t draws) {
  // Fills a short list with zeros, so the fixed indexes below stay in range; entries past the
  // ninth are dropped.
  probs.resize(9, 0.0f);
  ChestDataRow r;
  r.SetId(id);
  r.SetCoin(coin);
  r.SetToken(token);
  r.SetProbBlockToken(probs[0]);
  r.SetProbCommon(probs[1]);
  r.SetProbRare(probs[2]);
  r.SetProbSpecial(probs[3]);
  r.SetProbLegend(probs[4]);
  r.SetProbTier1(probs[5]);
  r.SetProbTier2(probs[6]);
  r.SetProbTier3(probs[7]);
  r.SetProbTier4(probs[8]);
  r.SetRewardCount(draws);
  return r;
}

// Has eight slots against Chest's nine, as there is no block token here. Positions are therefore
// shifted by one: index 0 is common, and {0, 0, 0, 1} means one legend block.
inline ChestOrderRow ChestOrder(int32_t id, int32_t chest, int32_t order, std::vector<int32_t> numbers) {
  numbers.resize(8, 0);
  ChestOrderRow r;
  r.SetId(id);
  r.SetChestId(chest);
  r.SetOrder(order);
  r.SetCommonNumber(numbers[0]);
  r.SetRareNumber(numbers[1]);
  r.SetSpecialNumber(numbers[2]);
  r.SetLegendNumber(numbers[3]);
  r.SetTier1Number(numbers[4]);
  r.SetTier2Number(numbers[5]);
  r.SetTier3Number(numbers[6]);
  r.SetTier4Number(numbers[7]);
  return r;
}

// Equip fills the common columns; the values needed for merging and the material amount are added
// on top.
inline CommanderEquipDataRow ForgeEquip(int32_t id, int32_t tier, EquipItemType type, int32_t mergeValue,
                                        int32_t mergeCond, int32_t mat) {
  CommanderEquipDataRow r = Equip(id, tier, type);
  r.SetMergeValue(mergeValue);
  r.SetMergeCond(mergeCond);
  r.SetMat(mat);
  return r;
}

// Enums are stored by name, as the table columns hold text. With the defaults a product has no buy
// limit, no interval and no unlock condition.
inline ShopDataRow Product(int32_t id, int32_t rewardId, int32_t value, CurrencyType price, int32_t priceValue,
                           int32_t buyLimit = 0, int32_t interval = 0,
                           UnlockConditionType cond = UnlockConditionType::None, int32_t condValue = 0) {
  ShopDataRow r = Shop(id, rewardId, interval);
  r.SetRewardValue(value);
  r.SetPriceType(Name(price));
  r.SetPriceValue(priceValue);
  r.SetBuyLimit(buyLimit);
  r.SetConditionType(Name(cond));
  r.SetConditionValue(condValue);
  return r;
}

// The price is fixed at 10 coins, so rows differ only in reward, amount range and probability.
inline DailyShopDataRow Daily(int32_t id, int32_t rewardId, int32_t min, int32_t max, float prob) {
  DailyShopDataRow r;
  r.SetId(id);
  r.SetRewardId(rewardId);
  r.SetRewardValueMin(min);
  r.SetRewardValueMax(max);
  r.SetPriceType(Name(CurrencyType::Coin));
  r.SetPriceValue(10);
  r.SetProb(prob);
  return r;
}

// Price and discount weight are the same for every row built here: 100 gems and 0.5.
inline SaleShopDataRow Sale(int32_t id, int32_t rewardId, int32_t value, ShopProductType type, float prob,
                            UnlockConditionType cond = UnlockConditionType::None, int32_t condValue = 0) {
  SaleShopDataRow r;
  r.SetId(id);
  r.SetRewardId(rewardId);
  r.SetRewardValue(value);
  r.SetPriceType(Name(CurrencyType::Gem));
  r.SetPriceValue(100);
  r.SetDiscountWeight(0.5f);
  r.SetProb(prob);
  r.SetProductType(Name(type));
  r.SetConditionType(Name(cond));
  r.SetConditionValue(condValue);
  return r;
}

// The id and the key's name come from the same enum value, so they can't disagree.
inline SeasonEventConfigDataRow Season(SeasonEventKey key, SeasonEventType type, int32_t main, int32_t mainValue,
                                       int32_t sub, int32_t subValue) {
  SeasonEventConfigDataRow r;
  r.SetId(static_cast<int32_t>(key));
  r.SetEventKey(Name(key));
  r.SetEventType(Name(type));
  r.SetMainRewardId(main);
  r.SetMainRewardValue(mainValue);
  r.SetSubRewardId(sub);
  r.SetSubRewardValue(subValue);
  return r;
}

// One goal carries two reward values, default and premium, so a test can tell which was paid.
inline SeasonEventMissionDataRow Mission(int32_t id, QuestConditionType cond, int32_t goal, SeasonEventUserType type,
                                         int32_t defaultValue, int32_t premiumValue) {
  SeasonEventMissionDataRow r;
  r.SetId(id);
  r.SetConditionType(Name(cond));
  r.SetConditionValue(goal);
  r.SetMissionType(Name(type));
  r.SetDefaultRewardValue(defaultValue);
  r.SetPremiumRewardValue(premiumValue);
  return r;
}

// The description is the tip's own id, which lets a test see from the text key which tip was
// chosen.
inline TipDataRow Tip(int32_t id, TipConditionType type, int32_t min = 0, int32_t max = 0) {
  TipDataRow r;
  r.SetId(id);
  r.SetDesc(id);
  r.SetConditionType(Name(type));
  r.SetConditionValueMin(min);
  r.SetConditionValueMax(max);
  return r;
}

// Reward ids of the fixture.
constexpr int32_t kCoin = 1, kGem = 2, kLootScore = 7, kQuestScore = 8, kHonor = 9, kIron = 10, kSeasonToken = 11;
constexpr int32_t kTicket1 = 12;  // 12 .. 15: tickets 1 .. 4; 16: a ticket of grade 5 (nothing)

// Season path: 30 levels; leaving level L needs 5L - 5 experience (5 at level 1).
constexpr int32_t kPathLevels = 30;
// Level 1 is a special case because the formula would give 0 there. Levels 1 and 2 both need 5,
// level 3 needs 10 and level 29 needs 140, so reaching the last level takes 2035 in all. The last
// level returns 0 as there is nothing beyond it.
inline int32_t PathXp(int32_t level) { return level == kPathLevels ? 0 : (level == 1 ? 5 : 5 * level - 5); }

inline Tables Economy() {
  Tables t = Standard();
  std::vector<RewardDataRow> rewards = {
      Reward(kCoin, RewardType::Coin),           Reward(kGem, RewardType::Gem),
      Reward(kLootScore, RewardType::LootScore), Reward(kQuestScore, RewardType::QuestProgressScore),
      Reward(kHonor, RewardType::Honor),         Reward(kIron, RewardType::Iron),
      Reward(kSeasonToken, RewardType::SeasonEventToken)};
  for (int32_t grade = 1; grade <= 5; ++grade) rewards.push_back(Reward(kTicket1 + grade - 1, RewardType::LootBoxTicket, grade));
  // Ids 101 to 125 alternate by parity: 101 is coins, 102 is gems.
  for (int32_t L = 1; L <= 25; ++L) rewards.push_back(Reward(100 + L, L % 2 ? RewardType::Coin : RewardType::Gem));
  // The reward id is 1000 plus the chest id, so 1003 gives chest 3. Trades, both rotating shops
  // and the seasons rely on this.
  for (int32_t c = 1; c <= 9; ++c) rewards.push_back(Reward(1000 + c, RewardType::Chest, c));
  // The same scheme with other bases: 2000 for blocks, 3000 for commanders, 4000 for equipment and
  // 9000 for packages.
  for (int32_t b : {1, 2, 4, 28}) rewards.push_back(Reward(2000 + b, RewardType::Block, b));
  // A second reward for block 4, beside 2004, so a block doesn't map back to a single reward id.
  rewards.push_back(Reward(50, RewardType::Block, 4));
  for (int32_t c : {1, 2}) rewards.push_back(Reward(3000 + c, RewardType::Commander, c));
  // These ids must match the CommanderEquipData rows below.
  for (int32_t e : {21, 22, 31, 32, 35, 41}) rewards.push_back(Reward(4000 + e, RewardType::Equip, e));
  for (int32_t p = 1; p <= 19; ++p) rewards.push_back(Reward(9000 + p, RewardType::Package, p));
  t.Put("RewardData", rewards);

  // The position in each list decides what can drop. Chest 5 has its 1 at index 5, which is tier
  // 1, and chest 6 at index 6, which is tier 2. Chest 3 has no values, coins, tokens or draws, so
  // whatever it gives must come from the ChestOrder rows.
  t.Put("ChestData", std::vector<ChestDataRow>{
                         // 1: coins and experience in three draws
                         Chest(1, 100, 7, {1}, 3),
                         // 2: new blocks only, one draw
                         Chest(2, 0, 0, {0, 1, 1, 1, 1}, 1),
                         // 3: only its first openings give anything
                         Chest(3, 0, 0, {}, 0),
                         // 4: the tutorial's first chest
                         Chest(4, 50, 10, {1, 1, 1, 1, 1}, 2),
                         // 5: experience but no experience draw: all of it goes to one block
                         Chest(5, 0, 9, {0, 0, 0, 0, 0, 1}, 2),
                         // 6: equipment of tier 2 only
                         Chest(6, 0, 0, {0, 0, 0, 0, 0, 0, 1}, 2)});
  // Chest 3: a legendary block at its first opening, a rare one at its second (the later row
  // for the second opening is never read).
  t.Put("ChestOrder", std::vector<ChestOrderRow>{ChestOrder(1, 3, 1, {0, 0, 0, 1}), ChestOrder(2, 3, 2, {0, 1}),
                                                 ChestOrder(3, 3, 2, {0, 0, 1})});
  std::vector<TradeDataRow> trades;
  // Kind 3, for example, points at reward 1003, and so at chest 3, with 1800 as its last value.
  for (int32_t kind = 1; kind <= 6; ++kind) trades.push_back(Trade(kind, 1000 + kind, 1, 600 * kind));
  t.Put("TradeData", trades);
  // The tens digit of the id is the tier. Merge values differ by type, 1 for swords, 5 for bows
  // and 25 for the harp, so a sum shows which pieces went in. The harp alone has a merge
  // condition, 4.
  t.Put("CommanderEquipData",
        std::vector<CommanderEquipDataRow>{
            ForgeEquip(21, 2, EquipItemType::Sword, 1, 0, 3), ForgeEquip(22, 2, EquipItemType::Bow, 5, 0, 7),
            ForgeEquip(31, 3, EquipItemType::Sword, 1, 0, 10), ForgeEquip(32, 3, EquipItemType::Bow, 5, 0, 10),
            ForgeEquip(35, 3, EquipItemType::Harp, 25, 4, 10), ForgeEquip(41, 4, EquipItemType::Sword, 1, 0, 20)});

  // The first rows cover one price type each, and the cash rows with 9000 ids sell packages. Among
  // those, product 14 has a buy limit of 1, while product 15 has no limit but an interval of 1.
  // Product 21 needs user level 10, and 34 has the condition Never. The ids have gaps, so a row's
  // position can't stand in for its id.
  t.Put("ShopData", std::vector<ShopDataRow>{
                        Product(1, kGem, 10, CurrencyType::Ad, 600),
                        Product(3, kGem, 5, CurrencyType::Coin, 100),
                        Product(4, kCoin, 1000, CurrencyType::Gem, 150),
                        Product(6, kCoin, 50, CurrencyType::Iron, 10),
                        Product(7, kCoin, 10, CurrencyType::LootBoxTicket1, 1),
                        Product(11, kGem, 60, CurrencyType::Cash, 6),
                        Product(12, kCoin, 1, CurrencyType::Honor, 5),
                        Product(14, 9006, 1, CurrencyType::Cash, 6, 1),
                        Product(15, 9002, 1, CurrencyType::Cash, 30, 0, 1),
                        Product(16, 9003, 1, CurrencyType::Cash, 68, 0, 1),
                        Product(17, 9004, 1, CurrencyType::Cash, 30, 1),
                        Product(18, 9005, 1, CurrencyType::Cash, 98, 0, 1),
                        Product(19, 9015, 1, CurrencyType::Cash, 98, 0, 1),
                        Product(20, 9007, 1, CurrencyType::Cash, 30, 1),
                        Product(21, 9008, 1, CurrencyType::Cash, 30, 0, 0, UnlockConditionType::UserLevel, 10),
                        Product(26, 9011, 1, CurrencyType::Cash, 68, 1),
                        Product(27, 9012, 1, CurrencyType::Cash, 68, 1),
                        Product(34, 9017, 1, CurrencyType::Cash, 68, 0, 0, UnlockConditionType::Never)});
  // Rows 1 to 4 offer chests 6 to 9 with probability 0, while row 5 has 100, so the weight lies
  // wholly on the last row. Its reward id 0 isn't among the rewards above.
  t.Put("DailyShopData", std::vector<DailyShopDataRow>{Daily(1, 1006, 1, 2, 0), Daily(2, 1007, 1, 2, 0),
                                                       Daily(3, 1008, 1, 2, 0), Daily(4, 1009, 1, 2, 0),
                                                       Daily(5, 0, 100, 101, 100)});
  // Probabilities are equal, so product type and condition decide which rows qualify. Rows 3 and 4
  // have the same type but different chests, 7 and 1; row 5 needs user level 10.
  t.Put("SaleShopData", std::vector<SaleShopDataRow>{
                            Sale(1, 0, 50, ShopProductType::BP, 1),
                            Sale(2, 1001, 1, ShopProductType::Chest, 1),
                            Sale(3, 1007, 1, ShopProductType::NewBlock, 1),
                            Sale(4, 1001, 1, ShopProductType::NewBlock, 1),  // not a new-block reward: never
                            Sale(5, kCoin, 500, ShopProductType::Coin, 1, UnlockConditionType::UserLevel, 10)});

  // Spring and summer use different chests and amounts, 2 and 3 against 4 and 5, so paying out the
  // wrong season or the wrong slot shows in the numbers. Valentine is a Collect event, not a Path
  // one.
  t.Put("SeasonEventConfigData",
        std::vector<SeasonEventConfigDataRow>{
            Season(SeasonEventKey::None, SeasonEventType::None, 1001, 1, 1001, 1),
            Season(SeasonEventKey::SeasonSpring, SeasonEventType::Path, 1002, 2, 1003, 3),
            Season(SeasonEventKey::SeasonSummer, SeasonEventType::Path, 1004, 4, 1005, 5),
            Season(SeasonEventKey::Valentine, SeasonEventType::Collect, 1001, 1, 1001, 1)});
  std::vector<SeasonEventPathDataRow> path;
  // Amounts follow the level: level 10 gives 10 coins on the default track and 20 gems on the
  // premium one, and needs 45 experience to leave.
  for (int32_t L = 1; L <= kPathLevels; ++L) {
    SeasonEventPathDataRow r;
    r.SetId(L);
    r.SetXp(PathXp(L));
    r.SetPriceType(Name(CurrencyType::Gem));
    r.SetDefaultRewardId(kCoin);
    r.SetDefaultRewardValue(L);
    r.SetPremiumRewardId(kGem);
    r.SetPremiumRewardValue(2 * L);
    path.push_back(r);
  }
  t.Put("SeasonEventPathData", path);
  // Mission 2 is for premium users and has a default value of 0; the other two pay on both tracks.
  t.Put("SeasonEventMissionData",
        std::vector<SeasonEventMissionDataRow>{
            Mission(1, QuestConditionType::UseGold, 100, SeasonEventUserType::Normal, 10, 20),
            Mission(2, QuestConditionType::PlayGame, 1, SeasonEventUserType::Premium, 0, 30),
            Mission(3, QuestConditionType::OpenLootbox, 2, SeasonEventUserType::Normal, 40, 60)});

  std::vector<DailyRewardRow> signIn;
  // Two sets of seven days with ids running on from 1 to 14. The amount encodes its origin: day 3
  // of the second set has id 10 and pays 203 coins.
  for (int32_t turn = 1; turn <= 2; ++turn)
    for (int32_t day = 1; day <= 7; ++day) {
      DailyRewardRow r;
      r.SetId((turn - 1) * 7 + day);
      r.SetDay(day);
      r.SetTurn(turn);
      r.SetType(2);
      r.SetRewardId(kCoin);
      r.SetRewardValue(100 * turn + day);
      signIn.push_back(r);
    }
  t.Put("DailyReward", signIn);

  // Quests 6 and 7 share a condition with goals of 2 and 5, as do 31 and 32 with 1 and 3, so a
  // test can have one quest finished while its partner is still open.
  t.Put("QuestData", std::vector<QuestDataRow>{
                         Quest(1, QuestConditionType::PlayGame, 3), Quest(4, QuestConditionType::UseGold, 100),
                         Quest(5, QuestConditionType::PlayGameEndless, 1), Quest(6, QuestConditionType::MakeBlock, 2),
                         Quest(7, QuestConditionType::MakeBlock, 5), Quest(31, QuestConditionType::PlayGameEvent, 1),
                         Quest(32, QuestConditionType::PlayGameEvent, 3)});
  std::vector<QuestProgressRewardDataRow> milestones;
  const int32_t goals[3] = {10, 20, 30};
  const int32_t milestoneRewards[3] = {kCoin, kGem, kHonor};
  // Each goal pays 100 of a different currency: coins at 10, gems at 20 and honor at 30.
  for (int32_t i = 0; i < 3; ++i) {
    QuestProgressRewardDataRow r;
    r.SetId(i + 1);
    r.SetGoalValue(goals[i]);
    r.SetRewardId(milestoneRewards[i]);
    r.SetRewardValue(100);
    milestones.push_back(r);
  }
  t.Put("QuestProgressRewardData", milestones);
  std::vector<EventStageOpenDataRow> open;
  // Stage 7 opens on both days, and Wednesday's list is deliberately out of numeric order. Days
  // other than these two have no row here.
  for (auto [day, stages] : {std::pair<DayOfWeek, std::vector<int32_t>>{DayOfWeek::Monday, {7, 9}},
                             std::pair<DayOfWeek, std::vector<int32_t>>{DayOfWeek::Wednesday, {8, 7}}}) {
    EventStageOpenDataRow r;
    r.SetId(static_cast<int32_t>(day) + 1);
    r.SetDay(Name(day));
    r.SetOpenEvents(stages);
    open.push_back(r);
  }
  t.Put("EventStageOpenData", open);
  // Tips 1 and 113 carry no condition. For the ranged ones the last two numbers are the minimum
  // and maximum: tip 2 covers levels 5 to 10, and tip 6 the single value 1.
  t.Put("TipData", std::vector<TipDataRow>{Tip(1, TipConditionType::None), Tip(2, TipConditionType::UserLevel, 5, 10),
                                           Tip(3, TipConditionType::EnterHome), Tip(4, TipConditionType::EnterStage, 1, 2),
                                           Tip(5, TipConditionType::EnterEndless), Tip(6, TipConditionType::EnterEvent, 1, 1),
                                           Tip(7, TipConditionType::AccountLink), Tip(113, TipConditionType::None)});
  return t;
}

}  // namespace fixture

// The economy tables, a fresh profile at T0 with the server clock in sync, and every queue the
// rules fill emptied.
class EconomyTest : public ProfileTest {
 protected:
  // Tables and server time must be in place before Init, since the new profile is made from them.
  // The user pointer is taken only once Init has run.
  void SetUp() override {
    ProfileTest::SetUp();
    ClearQueues();
    Flp::FlpRewardVideoAd::Reset();
    Tables().Load();
    Infra::SetServerTime(T0());
    UserDataManager::Init();
    u = UserDataManager::userData();
    // The opening tutorial is over: chests open by their own rules.
    UserDataManager::ClearTutorial(TutorialType::End, false);
  }
  void TearDown() override {
    // Scripted random values are static and would otherwise feed the next test's draws.
    engine::Random::ClearScript();
    ClearQueues();
    Flp::FlpRewardVideoAd::Reset();
    ProfileTest::TearDown();
  }
  // A derived fixture overrides this to change the tables; SetUp calls it before the profile
  // exists.
  virtual fixture::Tables Tables() { return fixture::Economy(); }
  // The queues are static members of UI classes, so entries left by one test would be seen by the
  // next.
  static void ClearQueues() {
    UIItemLootBoxGainEffect::gainChestIdQ.clear();
    UIItemQuestNoti::clearQuestIdxQ.clear();
  }
  UserBlockData* Block(int32_t id) { return UserDataManager::GetUserBlockData(id); }
  // Owns every block of the fixture (levels 1 to 4), so no block is left to unlock.
  void OwnEveryBlock() {
    // Sets level 2 on blocks that were already owned as well, so a higher level is lowered.
    for (int32_t id : UserDataManager::blockIdList) Block(id)->level = 2;
  }
  // Null until SetUp has run; it points at the manager's own profile, so writes through it change
  // the state under test.
  UserData* u = nullptr;
};
