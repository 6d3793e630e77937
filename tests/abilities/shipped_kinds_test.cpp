// Every block kind with its shipped definition and table numbers: placed on a fixture board, it
// acts as its collection text says (what it does, to whom, within its range, every so many turns).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "abilities/shipped_fixture.h"
#include "game/units/block_action_slot.h"

namespace {

using namespace BlockSystem;

// What a block's text says it does.
enum class Does {
  Strike,     // "strikes / shoots / casts a spell on an enemy within {0} tiles every {1} turns"
  StrikeAll,  // "strikes every enemy within {0} tiles every {1} turns"
  Silver,     // "produces silver every {1} turns"
  Cheer,      // "cheers an ally within {0} tiles every {1} turns: its next attack strikes once more"
  SpeedUp,    // "speeds up the next action of an ally within {0} tiles every {1} turns"
  Heal,       // "heals the most wounded ally within {0} tiles every {1} turns"
  Shield,     // "shields the least shielded ally within {0} tiles every {1} turns"
  LayMine,    // "lays a mine on an empty tile every {1} turns"
  Bite,       // "bites an enemy within {0} tiles every {1} turns"
  Explode,    // "explodes when an enemy comes within {0} tiles"
  Walk,       // the travelling merchant walks to the castle
};

struct Kind {
  int32_t id;
  Does does;
};

const Kind kKinds[] = {
    {1, Does::Strike},     {2, Does::Strike},    {3, Does::Strike},     {4, Does::Strike},   {5, Does::Strike},
    {6, Does::Strike},     {7, Does::Silver},    {8, Does::Cheer},      {9, Does::Heal},     {10, Does::Strike},
    {11, Does::Strike},    {12, Does::Strike},   {13, Does::Strike},    {14, Does::Strike},  {15, Does::Strike},
    {16, Does::Heal},      {17, Does::Strike},   {18, Does::Strike},    {19, Does::Strike},  {20, Does::Strike},
    {21, Does::Strike},    {22, Does::Strike},   {23, Does::Strike},    {24, Does::Shield},  {25, Does::Strike},
    {26, Does::Strike},    {27, Does::Strike},   {28, Does::LayMine},   {29, Does::Strike},  {30, Does::Silver},
    {31, Does::SpeedUp},   {32, Does::Strike},   {33, Does::StrikeAll}, {34, Does::Shield},  {35, Does::Strike},
    {36, Does::Strike},    {37, Does::Strike},   {38, Does::Strike},    {39, Does::Heal},    {40, Does::Cheer},
    {1000, Does::Bite},    {1001, Does::Explode}, {1002, Does::Walk},   {1003, Does::Bite},
};

constexpr int32_t kX = 2, kY = 1;          // where the block under test stands
constexpr int32_t kTarget = 1;             // the swordsman: an enemy or ally without defensive abilities
constexpr int32_t kSlowAlly = 5;           // the crossbowman acts every 2 turns

class ShippedKindsTest : public ShippedBlocksTest, public ::testing::WithParamInterface<Kind> {
 protected:
  // Turns of the block without the settling time, then the time for shots to land.
  static void TurnsOf(BlockActor* b, int count) {
    for (int i = 0; i < count; ++i) b->TurnAction();
  }
  static void Settle() { engine::Engine::StepSeconds(3.0); }
  int32_t CountOnBoard(int32_t id) const {
    return static_cast<int32_t>(std::count_if(battle->manager->allBlocks.begin(), battle->manager->allBlocks.end(),
                                              [id](const BlockActor* b) { return b->ID() == id; }));
  }
  bool OnBoard(const BlockActor* b) const {
    const auto& all = battle->manager->allBlocks;
    return std::find(all.begin(), all.end(), b) != all.end();
  }

  // Allies on every tile around the block but (freeX, freeY), where the test's own ally stands.
  std::vector<BlockActor*> Decoys(int32_t freeX, int32_t freeY) {
    std::vector<BlockActor*> decoys;
    for (int32_t x = kX - 1; x <= kX + 1; ++x)
      for (int32_t y = kY - 1; y <= kY + 1; ++y)
        if ((x != kX || y != kY) && (x != freeX || y != freeY)) decoys.push_back(Place(kTarget, x, y));
    return decoys;
  }

  // The block acts on its interval-th turn and not before: `before` holds until then, `after` once it has.
  template <class Before, class After>
  void ActsOnItsInterval(BlockActor* b, int32_t interval, Before before, After after) {
    TurnsOf(b, interval - 1);
    Settle();
    before();
    TurnsOf(b, 1);
    Settle();
    after();
  }

  void CheckStrike(BlockActor* b, const BlockInfoDataRow* row) {
    const int32_t range = row->rangeValue();
    BlockActor* near = Place(kTarget, kX, kY + range, TeamType::Enemy);
    ASSERT_NE(near, nullptr);
    const int64_t full = near->HP();
    ActsOnItsInterval(
        b, row->actionInterval(), [&] { EXPECT_EQ(near->HP(), full) << "acted before its interval"; },
        [&] { EXPECT_EQ(near->HP(), full - b->Attack()) << "one hit for its attack at range " << range; });
    near->RemoveBlock();
    BlockActor* far = Place(kTarget, kX, kY + range + 1, TeamType::Enemy);
    TurnsOf(b, row->actionInterval());
    Settle();
    EXPECT_EQ(far->HP(), far->MaxHP()) << "hit beyond its range";
  }

  void CheckStrikeAll(BlockActor* b, const BlockInfoDataRow* row) {
    ASSERT_EQ(row->blockRangeType, RangeType::Cross);
    std::vector<BlockActor*> inRange = {Place(kTarget, kX, kY + 1, TeamType::Enemy),
                                        Place(kTarget, kX - 1, kY, TeamType::Enemy),
                                        Place(kTarget, kX + 1, kY, TeamType::Enemy)};
    BlockActor* diagonal = Place(kTarget, kX + 1, kY + 1, TeamType::Enemy);
    TurnsOf(b, row->actionInterval());
    Settle();
    for (BlockActor* e : inRange) EXPECT_EQ(e->HP(), e->MaxHP() - b->Attack());
    EXPECT_EQ(diagonal->HP(), diagonal->MaxHP());
  }

  void CheckSilver(BlockActor* b, const BlockInfoDataRow* row) {
    const int32_t start = battle->game->Silver();
    ActsOnItsInterval(
        b, row->actionInterval(), [&] { EXPECT_EQ(battle->game->Silver(), start); },
        [&] { EXPECT_EQ(battle->game->Silver(), start + b->Attack()) << "its silver value"; });
  }

  void CheckCheer(BlockActor* b, const BlockInfoDataRow* row) {
    // The cheer goes to the one ally not cheered yet, whatever its place around the block.
    for (BlockActor* cheered : Decoys(kX, kY - 1)) cheered->BasicActionSlot->AdditionalActionCount = 1;
    BlockActor* behind = Place(kTarget, kX, kY - 1);
    ActsOnItsInterval(
        b, row->actionInterval(), [&] { EXPECT_EQ(behind->BasicActionSlot->AdditionalActionCount, 0); },
        [&] { EXPECT_EQ(behind->BasicActionSlot->AdditionalActionCount, 1) << "the ally in range is cheered"; });
    // A cheered ally's next attack strikes once more, and only that one.
    const int32_t id = row->id();
    Fresh();  // new tables: the row is read again
    row = Row(id);
    b = Place(id, kX, kY);
    BlockActor* ally = Place(kTarget, kX, kY + 1);
    BlockActor* enemy = Place(kTarget, kX, kY + 2, TeamType::Enemy);
    TurnsOf(b, row->actionInterval());
    TurnsOf(ally, 1);
    Settle();
    EXPECT_EQ(enemy->HP(), enemy->MaxHP() - 2 * ally->Attack()) << "its next attack strikes once more";
    TurnsOf(ally, 1);
    Settle();
    EXPECT_EQ(enemy->HP(), enemy->MaxHP() - 3 * ally->Attack()) << "only the next attack";
  }

  void CheckSpeedUp(BlockActor* b, const BlockInfoDataRow* row) {
    Decoys(kX, kY - 1);  // they act every turn: a speed-up would bring them nothing
    BlockActor* ally = Place(kSlowAlly, kX, kY - 1);
    ASSERT_EQ(Row(kSlowAlly)->actionInterval(), 2);
    BlockActor* enemy = Place(kTarget, kX, kY + 2, TeamType::Enemy);
    TurnsOf(b, row->actionInterval());
    TurnsOf(ally, 1);  // its first turn of two: sped up, it acts already
    Settle();
    EXPECT_EQ(enemy->HP(), enemy->MaxHP() - ally->Attack());
  }

  void CheckHeal(BlockActor* b, const BlockInfoDataRow* row) {
    BlockActor* worst = Place(kTarget, kX, kY + 1);
    BlockActor* lighter = Place(kTarget, kX + 1, kY);
    worst->SetHP(worst->MaxHP() / 4);
    lighter->SetHP(lighter->MaxHP() / 2);
    const int64_t worstHP = worst->HP(), lighterHP = lighter->HP();
    ActsOnItsInterval(
        b, row->actionInterval(), [&] { EXPECT_EQ(worst->HP(), worstHP); },
        [&] {
          EXPECT_EQ(worst->HP(), worstHP + b->Attack()) << "the most wounded ally, by its heal value";
          EXPECT_EQ(lighter->HP(), lighterHP);
        });
  }

  void CheckShield(BlockActor* b, const BlockInfoDataRow* row) {
    b->ApplyShield(1000);  // the guard is not the least shielded
    BlockActor* bare = Place(kTarget, kX, kY + 1);
    BlockActor* shielded = Place(kTarget, kX + 1, kY);
    shielded->ApplyShield(5);
    ActsOnItsInterval(
        b, row->actionInterval(), [&] { EXPECT_EQ(bare->Shield(), 0); },
        [&] {
          EXPECT_EQ(bare->Shield(), b->Attack()) << "the least shielded ally, by its shield value";
          EXPECT_EQ(shielded->Shield(), 5);
        });
  }

  void CheckLayMine(BlockActor* b, const BlockInfoDataRow* row) {
    ActsOnItsInterval(
        b, row->actionInterval(), [&] { EXPECT_EQ(CountOnBoard(1001), 0); },
        [&] { EXPECT_EQ(CountOnBoard(1001), 1) << "one mine"; });
  }

  void CheckBite(BlockActor* b, const BlockInfoDataRow* row) {
    BlockActor* enemy = Place(kTarget, kX, kY + row->rangeValue(), TeamType::Enemy);
    b->SetHP(b->MaxHP() / 2);
    const int64_t hurt = b->HP();
    TurnsOf(b, row->actionInterval());
    Settle();
    EXPECT_EQ(enemy->HP(), enemy->MaxHP() - b->Attack());
    EXPECT_EQ(b->HP(), std::min(b->MaxHP(), hurt + b->Attack())) << "the bite heals the biter";
  }

  void CheckExplode(BlockActor* b, const BlockInfoDataRow* row) {
    TurnsOf(b, row->actionInterval());
    Settle();
    ASSERT_TRUE(OnBoard(b)) << "no enemy near: the mine waits";
    BlockActor* enemy = Place(kTarget, kX, kY + row->rangeValue(), TeamType::Enemy);
    BlockActor* diagonal = Place(kTarget, kX + 1, kY + 1, TeamType::Enemy);
    const int64_t blast = b->Attack();
    TurnsOf(b, 1);
    Settle();
    EXPECT_EQ(enemy->HP(), enemy->MaxHP() - blast);
    EXPECT_EQ(diagonal->HP(), diagonal->MaxHP());
    EXPECT_FALSE(OnBoard(b)) << "the mine is spent";
  }

  void CheckWalk(BlockActor* b) {
    // From the top row down its column to the bottom row, along it to the castle tile (2, 0), then
    // off the board.
    int turns = 0;
    while (OnBoard(b) && turns < 20) {
      b->TurnAction();
      ++turns;
    }
    EXPECT_FALSE(OnBoard(b));
    EXPECT_EQ(turns, 8 + 2 + 1);
    EXPECT_TRUE(battle->game->isRescueTrader);
  }
};

TEST_P(ShippedKindsTest, ActsAsItsTextSays) {
  const Kind kind = GetParam();
  const BlockInfoDataRow* row = Row(kind.id);
  ASSERT_NE(row, nullptr);
  const int32_t x = kind.does == Does::Walk ? 0 : kX;
  const int32_t y = kind.does == Does::Walk ? 8 : kY;  // the merchant comes in on the top row
  BlockActor* b = Place(kind.id, x, y);
  ASSERT_NE(b, nullptr);
  switch (kind.does) {
    case Does::Strike: CheckStrike(b, row); break;
    case Does::StrikeAll: CheckStrikeAll(b, row); break;
    case Does::Silver: CheckSilver(b, row); break;
    case Does::Cheer: CheckCheer(b, row); break;
    case Does::SpeedUp: CheckSpeedUp(b, row); break;
    case Does::Heal: CheckHeal(b, row); break;
    case Does::Shield: CheckShield(b, row); break;
    case Does::LayMine: CheckLayMine(b, row); break;
    case Does::Bite: CheckBite(b, row); break;
    case Does::Explode: CheckExplode(b, row); break;
    case Does::Walk: CheckWalk(b); break;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryBlockKind, ShippedKindsTest, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& info) { return "Block" + std::to_string(info.param.id); });

TEST_F(ShippedBlocksTest, TheKindTableNamesEveryBlockOfTheContent) {
  std::vector<int32_t> all, tested;
  for (const BlockInfoDataRow* r : *DataManager::blockInfoData()) all.push_back(r->id());
  for (const Kind& kind : kKinds) tested.push_back(kind.id);
  std::sort(all.begin(), all.end());
  std::sort(tested.begin(), tested.end());
  EXPECT_EQ(tested, all);
}

}  // namespace
