// Passive abilities (trigger and on/off), the shared rule of IngameUtil, filters and stable sorts,
// and the block-type flags.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "support/battle_fixture.h"

namespace {

using namespace BlockSystem;
using battletest::kArcher;
using battletest::kGoblin;
using battletest::kKnight;
using battletest::TestStatEffect;

// Exercises passive abilities on a placed block, then the on/off rule behind them, and finally
// block filters, sorts and type flags. The definitions here give the block with id 1 two passives:
// Rage switches 10 attack on and off by a half-HP condition, checked at callback 4, while Rally
// has no condition and runs at callback 2 and after a successful basic action. The tests drive
// these through damage, wave starts and slot invokes, then read Attack() and the counters of
// TestStatEffect. Those counters are static and shared by both passives, so tests compare them
// with a value taken earlier.
const char* kPieces = R"(
  "Low": {"$type": "TestHPBelow"},
  "AtkUp": {"$type": "TestStatEffect", "property": "Attack"},
  "OnDamaged": {"$type": "GeneralCallback", "index": 4},
  "OnWave": {"$type": "GeneralCallback", "index": 2},
  "OnBasic": {"$type": "OnSuccessActionSlot", "_slotType": "BasicAction"},
  "Rage": {"$type": "BlockAbility", "_passives": [{
    "_evocationType": "OnOff", "evaluateOnInitialize": false,
    "_conditionSlots": [{"Content": "Low", "BuiltIn": true, "BuiltinParameters": [0.5]}],
    "_effects": [{"Effect": "AtkUp", "UseBuiltinValue": true, "BuiltinParameters": [10]}],
    "_updateTimes": ["OnDamaged"]}]},
  "Rally": {"$type": "BlockAbility", "_passives": [{
    "_effects": [{"Effect": "AtkUp", "UseBuiltinValue": true, "BuiltinParameters": [1]}],
    "_updateTimes": ["OnWave", "OnBasic"]}]},
  "Angry": {"$type": "BlockData", "id": 1, "basicAttackType": "Melee", "defaultAction": "Action.Hit",
    "actorAbilities": [{"Index": -1, "Ability": "Rage"}, {"Index": -1, "Ability": "Rally"}]},
  "Blocks4": {"$type": "BlockDataList", "blockDatas": ["Angry", "Archer", "Goblin"]}
)";

class PassiveTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    MakeBattle(kPieces);
    // The list must be swapped before Place, so that the block is built from the definition that
    // carries Rage and Rally.
    battle->manager->_allBlocks = battle->library.Get<BlockDataList>("Blocks4");
    block = battle->Place(kKnight, 2, 1);
    ASSERT_NE(block, nullptr);
    // Read after Place, so whatever Rally's evaluation at set-up added is already in the base, and
    // later differences come from Rage.
    base = block->Attack();
    onsAtStart = TestStatEffect::ons;  // the trigger passive evaluated once when it was set up
  }
  BlockActor* block = nullptr;
  int64_t base = 0;
  int32_t onsAtStart = 0;
};

TEST_F(PassiveTest, OnOffSwitchesOnceEachWayAndTriggerRunsEveryTime) {
  EXPECT_EQ(block->Attack(), base);  // no evaluation at set-up, no condition held yet
  IngameLogic::ApplyDamage(block, AttackInfo(10, AttackType::None));
  EXPECT_EQ(block->Attack(), base);  // 90 % HP: the condition does not hold
  IngameLogic::ApplyDamage(block, AttackInfo(50, AttackType::None));
  EXPECT_EQ(block->Attack(), base + 10);
  IngameLogic::ApplyDamage(block, AttackInfo(10, AttackType::None));
  EXPECT_EQ(onsAtStart, 1);
  EXPECT_EQ(TestStatEffect::ons, onsAtStart + 1);  // still holding: no second On
  block->SetHP(block->MaxHP());
  // Rage is evaluated when the block is damaged, so after the refill a hit of 1 is what makes it
  // notice 99 % HP and switch off.
  IngameLogic::ApplyDamage(block, AttackInfo(1, AttackType::None));
  EXPECT_EQ(block->Attack(), base);
  EXPECT_EQ(TestStatEffect::offs, 1);
  // From 99 HP down to 9: an Off leaves the passive ready to switch on again.
  IngameLogic::ApplyDamage(block, AttackInfo(90, AttackType::None));
  EXPECT_EQ(block->Attack(), base + 10);

  // Taken after Rage's second On, so the difference counts Rally alone.
  const int32_t before = TestStatEffect::ons;
  block->OnWaveStart();
  block->OnWaveStart();
  EXPECT_EQ(TestStatEffect::ons, before + 2);  // a trigger passive never undoes itself
  EXPECT_EQ(TestStatEffect::offs, 1);
}

TEST_F(PassiveTest, AfterSuccessSubscriptionsSurviveOnlyOnTheBasicSlot) {
  BlockActor* foe = battle->Place(kGoblin, 2, 2, TeamType::Enemy);
  ASSERT_NE(foe, nullptr);
  // The range is refreshed once the goblin stands on the next tile, and timer and stack are set by
  // hand, so the slot can be invoked at once without playing turns.
  block->UpdateRangeTile();
  const int32_t before = TestStatEffect::ons;
  block->BasicActionSlot->SetTimerAndStack(1, 1);
  ASSERT_TRUE(block->BasicActionSlot->TryInvoke());
  EXPECT_EQ(TestStatEffect::ons, before + 1);
}

// The second argument says whether the effect is already on. Trigger ignores it: it may always go
// on and never off. OnOff allows just the change of state, and an undefined type is refused with
// an error in the log.
TEST(IngameUtilTest, TriggerAndOnOffRules) {
  engine::LogCapture logs;
  EXPECT_TRUE(IngameUtil::TryOn(EEvocationType::Trigger, true));
  EXPECT_FALSE(IngameUtil::TryOff(EEvocationType::Trigger, true));
  EXPECT_TRUE(IngameUtil::TryOn(EEvocationType::OnOff, false));
  EXPECT_FALSE(IngameUtil::TryOn(EEvocationType::OnOff, true));
  EXPECT_TRUE(IngameUtil::TryOff(EEvocationType::OnOff, true));
  EXPECT_FALSE(IngameUtil::TryOn(static_cast<EEvocationType>(5), false));
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "정의되지않음"));
}

// Selects blocks whose type is Range.
class RangeOnly : public BlockFilter {
 public:
  bool Select(BlockActor* b) const override { return b->BlockType() == BlockType::Range; }
};
// Selects blocks below full HP.
class Hurt : public BlockFilter {
 public:
  bool Select(BlockActor* b) const override { return !b->IsHPFull(); }
};

class FilterTest : public BattleTest {};

TEST_F(FilterTest, FiltersInOrderThenAStableSort) {
  auto& b = MakeBattle();
  BlockActor* full = b.Place(kArcher, 1, 0);
  BlockActor* a30 = b.Place(kArcher, 2, 0);
  BlockActor* knight = b.Place(kKnight, 3, 0);
  BlockActor* b30 = b.Place(kArcher, 1, 1);
  a30->SetHPRatio(0.3f);
  b30->SetHPRatio(0.3f);
  knight->SetHPRatio(0.1f);
  RangeOnly range;
  Hurt hurt;
  // Exclude inverts the filter's answer, so blocks at full HP pass and the two archers at 0.3 drop
  // out.
  hurt._mode = BlockFilter::EMode::Exclude;
  BlockFilterAndSortMethod method;
  method._filters = {&range, &hurt};
  std::vector<BlockActor*> list{full, a30, knight, b30};
  method.Select(&list);
  EXPECT_EQ(list, (std::vector<BlockActor*>{full}));  // Range, and not hurt

  method._filters = {&range};
  method._useSort = true;
  method._sortMethod = EBlockSortMethod::HPRatio;
  // Select edits the list in place, so it is filled again. The knight's ratio of 0.1 would sort
  // first, and its absence shows that filtering still applies when sorting is on.
  list = {full, a30, knight, b30};
  method.Select(&list);
  EXPECT_EQ(list, (std::vector<BlockActor*>{a30, b30, full}));  // equal keys keep their order

  list = {full, a30, b30};
  // Ties keep their order in the descending sort too; reversing an ascending result would put b30
  // before a30.
  BlockUtil::Sort(&list, EBlockSortMethod::HPRatioDescending);
  EXPECT_EQ(list, (std::vector<BlockActor*>{full, a30, b30}));
  a30->SetShield(5);
  full->SetShield(9);
  BlockUtil::Sort(&list, EBlockSortMethod::ShieldDescending);
  EXPECT_EQ(list, (std::vector<BlockActor*>{full, a30, b30}));
  BlockUtil::Sort(&list, EBlockSortMethod::Shield);
  EXPECT_EQ(list, (std::vector<BlockActor*>{b30, a30, full}));
  engine::LogCapture logs;
  // An undefined sort method logs a message and leaves the order as it was.
  BlockUtil::Sort(&list, static_cast<EBlockSortMethod>(7));
  EXPECT_EQ(list, (std::vector<BlockActor*>{b30, a30, full}));
  EXPECT_TRUE(logs.Contains("구현안됐다."));
  // An undefined mode rejects even an archer that the filter itself would select.
  range._mode = static_cast<BlockFilter::EMode>(3);
  EXPECT_FALSE(range.CanPass(full));
  EXPECT_TRUE(logs.Contains("구현안됨"));
  EXPECT_EQ(BlockUtil::Sort(nullptr, EBlockSortMethod::HPRatio), nullptr);
}

TEST_F(FilterTest, BlockTypeFlagsLetFightingTypesThrough) {
  auto& b = MakeBattle();
  BlockActor* melee = b.Place(kKnight, 1, 0);
  BlockActor* range = b.Place(kArcher, 2, 0);
  BlockActor* enemy = b.Place(kGoblin, 2, 7, TeamType::Enemy);
  // The goblin passes GetFiltered for Melee, yet CheckFilter refuses it even for All, so one call
  // cannot stand in for the other where enemies are involved.
  EXPECT_EQ(BlockTypeUtil::GetFiltered({melee, range, enemy}, EBlockTypeFlag::Melee),
            (std::vector<BlockActor*>{melee, enemy}));
  EXPECT_FALSE(BlockTypeUtil::CheckFilter(enemy, EBlockTypeFlag::All));
  // Flags combine as bits: 2 | 8 admits the archer and refuses the knight.
  EXPECT_TRUE(BlockTypeUtil::CheckFilter(range, static_cast<EBlockTypeFlag>(2 | 8)));
  EXPECT_FALSE(BlockTypeUtil::CheckFilter(melee, static_cast<EBlockTypeFlag>(2 | 8)));
}

}  // namespace
