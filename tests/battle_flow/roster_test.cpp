// The roster: buying and its prices, making blocks, wave spawns onto the top row, the pointer's
// pick-up and drop, selling, and the dead-block list with its revives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/input.h"
#include "game/battle/time_scale_manager.h"
#include "game/battle_ui/ingame_widgets.h"
#include "game/data/data_manager.h"
#include "game/player/ingame_records.h"
#include "support/battle_fixture.h"

namespace {

using BlockSystem::BlockActor;

// Checks how blocks enter, move about and leave the roster, with the block manager driven directly
// in RosterTest and through simulated mouse input in DragTest. Make builds a battle with plenty of
// silver, and the tests then lower it where a price matters. Results are read back from the tiles,
// the silver, the dead-block list and the ids of the messages shown. The fixture also holds the
// battle as a member, which is how the drag tests reach it after set-up.
class RosterTest : public BattleTest {
 protected:
  battletest::Battle& Make() {
    auto& b = MakeBattle();
    b.game->SetSilver(1000);
    return b;
  }
  static engine::Vector2 At(const TileBase* t) { return {t->position().x, t->position().y}; }
  // Gives 0 before the first message. The list keeps growing through a test, so read this straight
  // after the call whose message is wanted.
  int32_t LastToast() const { return battle->screen->toasts.empty() ? 0 : battle->screen->toasts.back(); }
};

TEST_F(RosterTest, BuyPricesDoubleByLevelLessTheirDiscounts) {
  auto& b = Make();
  UserBlockData* knight = b.Record(battletest::kKnight);  // cost 10
  struct Case {
    const char* name;
    int32_t flat;        // the roster's discount of the id
    float typeShare;     // the battle's share off the block type
    int32_t level;
    int32_t price;
  };
  // The price is the base, less its flat discount and at least 1, doubled for each level above the
  // first. With 4 off, level 3 costs (10 - 4) x 4 = 24; with 50 off, the base stops at 1 instead
  // of going negative.
  const Case cases[] = {
      {"level 1 is the base", 0, 0.0f, 1, 10},
      {"level 2 doubles", 0, 0.0f, 2, 20},
      {"level 3 four times", 0, 0.0f, 3, 40},
      {"a flat discount comes off the base", 4, 0.0f, 3, 24},
      {"the base is at least 1", 50, 0.0f, 1, 1},
      {"the type cut rounds half to even", 0, 0.25f, 1, 8},  // 10 - round(2.5)
  };
  for (const Case& c : cases) {
    // The cases share one battle, so both kinds of discount are cleared or they would add up from
    // case to case.
    b.manager->discountDictionary.clear();
    b.environment->_blockPriceDiscountModifier.clear();
    if (c.flat) b.manager->AddDiscount(knight->id, c.flat);
    if (c.typeShare > 0) IngameEnvironment::SetBlockPriceDiscountModifier(BlockType::Melee, c.typeShare);
    EXPECT_EQ(b.manager->GetBuyPrice(knight, c.level), c.price) << c.name;
  }
  b.manager->discountDictionary.clear();
  b.environment->_blockPriceDiscountModifier.clear();
  b.environment->BlockPriceDiscount = 3;
  EXPECT_EQ(b.manager->GetBlockPrice(knight), 7) << "the battle's flat discount";
}

TEST_F(RosterTest, BuyingPaysPlacesAndCountsTheBlock) {
  auto& b = Make();
  UserBlockData* knight = b.Record(battletest::kKnight);
  // Level 3 costs 10 x 4 = 40, so this purchase uses up the silver to the last coin.
  b.game->SetSilver(40);
  b.game->blockMakeCountDic[knight->id] = 0;
  BlockActor* bought = b.manager->TryBuyBlock(knight, b.Tile(2, 0), 3);
  ASSERT_NE(bought, nullptr);
  EXPECT_EQ(b.game->Silver(), 0) << "silver exactly equal to the price is enough";
  EXPECT_EQ(bought->Level(), 3);
  EXPECT_EQ(bought->Team(), TeamType::Player);
  EXPECT_EQ(b.Tile(2, 0)->Block(), bought);
  EXPECT_EQ(b.game->blockMakeCountDic[knight->id], 1);

  // 10 silver pays for level 1 but not for level 2, which costs 20. The purchase can only succeed
  // if the bless level is added after the price is set.
  b.game->SetSilver(10);
  b.game->SetBlessCount(1);
  BlockActor* blessed = b.manager->TryBuyBlock(knight, nullptr, 1);
  ASSERT_NE(blessed, nullptr);
  EXPECT_EQ(blessed->Level(), 2) << "a bless charge adds a level";
  EXPECT_EQ(b.game->Silver(), 0) << "at the price of the lower level";
  EXPECT_EQ(b.game->blessCount(), 0);
  EXPECT_TRUE(blessed->Tile()->isEmpty(false)) << "a random free owned tile";
}

TEST_F(RosterTest, RefusedPurchasesChangeNothing) {
  auto& b = Make();
  UserBlockData* knight = b.Record(battletest::kKnight);
  b.Place(battletest::kArcher, 2, 0);

  // Two reasons to refuse hold at once here, one silver too few and an archer on the tile, so the
  // message shows which is tested first.
  b.game->SetSilver(9);
  EXPECT_EQ(b.manager->TryBuyBlock(knight, b.Tile(2, 0), 1), nullptr);
  EXPECT_EQ(LastToast(), 1141) << "silver is tested before the tile";

  b.game->SetSilver(100);
  EXPECT_EQ(b.manager->TryBuyBlock(knight, b.Tile(2, 0), 1), nullptr);
  EXPECT_EQ(LastToast(), 1071) << "an occupied tile";
  EXPECT_EQ(b.manager->TryBuyBlock(knight, b.Tile(2, 5), 1), nullptr);
  EXPECT_EQ(LastToast(), 1071) << "a tile that is not owned land";

  // Fills the owned land, columns 1 to 3 of rows 0 and 1. With the archer already there, five
  // knights bring the count to the 6 checked below.
  for (int32_t x = 1; x <= 3; ++x)
    for (int32_t y = 0; y <= 1; ++y)
      if (!b.Tile(x, y)->Block()) b.Place(battletest::kKnight, x, y);
  EXPECT_EQ(b.manager->TryBuyBlock(knight, nullptr, 1), nullptr);
  EXPECT_EQ(LastToast(), 1001) << "no free owned tile";
  EXPECT_EQ(b.game->Silver(), 100);
  EXPECT_EQ(b.manager->GetAllyBlockCount(), 6);
}

TEST_F(RosterTest, MakeBlockRefusesAnOccupiedTileAndSetsHp) {
  auto& b = Make();
  UserBlockData* knight = b.Record(battletest::kKnight);
  // The last numbers before the team are the HP and the HP ratio. A ratio of 0 leaves the HP of 30
  // in force, while the 0.5 further down overrides it.
  BlockActor* wounded = b.manager->MakeBlock(knight, 1, 2, 0, 30, 0.0f, TeamType::Player);
  ASSERT_NE(wounded, nullptr);
  EXPECT_EQ(wounded->HP(), 30);
  EXPECT_EQ(b.manager->MakeBlock(knight, 1, 2, 0, 0, 0.0f, TeamType::Player), nullptr);
  EXPECT_EQ(LastToast(), 1071);
  BlockActor* both = b.manager->MakeBlock(knight, 1, 3, 0, 30, 0.5f, TeamType::Player);
  ASSERT_NE(both, nullptr);
  EXPECT_EQ(both->HP(), both->MaxHP() / 2) << "the ratio wins over the HP";
  // Unlike TryBuyBlock, which turned down (2, 5) as unowned, MakeBlock just needs the tile to be
  // free. Callers that care about ownership have to test it themselves.
  BlockActor* outside = b.manager->MakeBlock(knight, 1, 2, 6, 0, 0.0f, TeamType::Player);
  ASSERT_NE(outside, nullptr) << "the tile's type plays no part";
}

TEST_F(RosterTest, AWaveSpawnOntoAnOccupiedTopTileAddsNoUnit) {
  auto& b = Make();
  b.enemies->enemyDeckList = {battletest::kGoblin};
  WaveEnemyDataRow entry;
  entry.SetLevel(1);
  BlockActor* spawned = b.manager->MakeEnemyBlock(&entry, 0, 2);
  ASSERT_NE(spawned, nullptr);
  EXPECT_EQ(spawned->Level(), 4) << "bonus 2 + the entry's level 1 + 1";
  EXPECT_EQ(spawned->Tile(), b.Tile(0, 8));
  EXPECT_EQ(spawned->Team(), TeamType::Enemy);

  // A null result does not mean that nothing happened: the spawn is absorbed by the enemy on the
  // tile, which goes from level 4 to 5 while the count stays at 1.
  EXPECT_EQ(b.manager->MakeEnemyBlock(&entry, 0, 2), nullptr);
  EXPECT_EQ(spawned->Level(), 5) << "the enemy there gains a level";
  EXPECT_EQ(b.manager->GetEnemyCount(), 1);

  BlockActor* player = b.Place(battletest::kKnight, 1, 8);
  // The spawn is used up by killing the player's block: the tile ends empty, no enemy takes it,
  // and the dead block is listed for revival.
  EXPECT_EQ(b.manager->MakeEnemyBlock(&entry, 1, 2), nullptr);
  EXPECT_TRUE(player->IsDead()) << "a player block there dies";
  EXPECT_EQ(b.Tile(1, 8)->Block(), nullptr);
  ASSERT_EQ(b.manager->deadBlockList.size(), 1u);

  b.enemies->enemyDeckList.clear();
  EXPECT_EQ(b.manager->MakeEnemyBlock(&entry, 3, 0), nullptr) << "an empty deck spawns nothing";
}

// ---- the pointer ----

class DragTest : public RosterTest {
 protected:
  void SetUp() override {
    RosterTest::SetUp();
    Make();
    // The sell zone takes no drop during the second tutorial battle.
    UserDataManager::ClearTutorial(TutorialType::End, false);
    // Made after the battle, since the screen has to exist before the sell group can be handed to
    // it.
    sell = UISellGroup::Build(nullptr)->GetComponent<UISellGroup>();
    battle->screen->sellGroup = sell;
  }
  engine::Vector2 SellPoint() const {
    const engine::Vector3 p = sell->AreaWorldPosition();
    return {p.x, p.y};
  }
  // The mouse position is given in screen coordinates while the tests think in world points, so
  // each point goes through the battle's main camera first.
  engine::Vector2 Screen(engine::Vector2 world) const {
    const engine::Vector3 p = battle->camera->mainCamera->WorldToScreenPoint({world.x, world.y, 0.0f});
    return {p.x, p.y};
  }
  // Position and button are set before the frame runs, so that frame sees the press already at the
  // right place.
  void Press(engine::Vector2 world) {
    engine::Input::SetMousePosition(Screen(world));
    engine::Input::SetMouseButton(0, true);
    Frames(1);
  }
  void MoveTo(engine::Vector2 world) {
    engine::Input::SetMousePosition(Screen(world));
    Frames(1);
  }
  // The last move and the button's release fall in the same frame, so the drop is judged at this
  // point and not at the previous one.
  void Release(engine::Vector2 world) {
    engine::Input::SetMousePosition(Screen(world));
    engine::Input::SetMouseButton(0, false);
    Frames(1);
  }
  void Drag(const TileBase* from, engine::Vector2 to) {
    Press(At(from));
    MoveTo(to);
    Release(to);
  }
  UISellGroup* sell = nullptr;
};

TEST_F(DragTest, PickingUpSlowsTheGameAndShowsTheSellZone) {
  BlockActor* knight = battle->Place(battletest::kKnight, 2, 0);
  Press(At(knight->Tile()));
  EXPECT_EQ(battle->manager->selectedBlock.Get(), knight);
  EXPECT_FLOAT_EQ(TimeScaleManager::SubTimeScale(), 0.1f);
  EXPECT_TRUE(sell->isShow);
  MoveTo(SellPoint());
  EXPECT_TRUE(sell->isIconShown()) << "over the zone the block's icon shows";
  MoveTo(At(battle->Tile(1, 1)));
  EXPECT_FALSE(sell->isIconShown());
  // The block is let go over the tile it came from, which ends the drag, restores the speed and
  // hides the sell zone without moving it.
  Release(At(knight->Tile()));
  EXPECT_EQ(battle->manager->selectedBlock.Get(), nullptr);
  EXPECT_FLOAT_EQ(TimeScaleManager::SubTimeScale(), 1.0f);
  EXPECT_FALSE(sell->isShow);
  EXPECT_EQ(knight->Tile(), battle->Tile(2, 0)) << "dropped on its own tile it stays";

  Press(At(battle->Tile(1, 1)));
  EXPECT_EQ(battle->manager->selectedBlock.Get(), nullptr) << "nothing under the pointer";
}

// Drags a level 1 knight from (2, 0) onto a different target in each case and compares the board
// with the outcome named in the table.
TEST_F(DragTest, TheDropMovesMergesSwapsSellsOrSnapsBack) {
  struct Case {
    const char* name;
    int32_t otherId;  // 0: no block at the target
    TeamType otherTeam;
    int32_t tx, ty;   // the target tile, or -1 for the sell zone
    const char* expect;
  };
  const Case cases[] = {
      {"an empty owned tile", 0, TeamType::None, 1, 1, "moved"},
      {"an equal block", battletest::kKnight, TeamType::Player, 3, 1, "merged"},
      {"an unequal block on owned land", battletest::kArcher, TeamType::Player, 3, 1, "swapped"},
      {"an enemy's tile", battletest::kGoblin, TeamType::Enemy, 2, 5, "back"},
      {"land that is not owned", 0, TeamType::None, 0, 0, "back"},
      {"the sell zone", 0, TeamType::None, -1, -1, "sold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the board and lets a frame pass, so that blocks left by the previous case cannot
    // occupy the tiles used next.
    battle->manager->Dispose();
    Frames(1);
    BlockActor* s = battle->Place(battletest::kKnight, 2, 0);
    BlockActor* other = c.otherId ? battle->Place(c.otherId, c.tx, c.ty, c.otherTeam) : nullptr;
    // Read anew for each case, so that the sale is measured against the silver held just before
    // the drag.
    const int32_t silver = battle->game->Silver();
    const engine::Vector2 to = c.tx < 0 ? SellPoint() : At(battle->Tile(c.tx, c.ty));
    Drag(s->Tile() ? s->Tile() : battle->Tile(2, 0), to);
    const std::string expect = c.expect;
    if (expect == "moved") {
      EXPECT_EQ(battle->Tile(c.tx, c.ty)->Block(), s);
      EXPECT_EQ(battle->Tile(2, 0)->Block(), nullptr);
    } else if (expect == "merged") {
      // The block at the target survives and gains the level, and the dragged one is gone, which
      // is why one ally is left.
      EXPECT_EQ(other->Level(), 2);
      EXPECT_EQ(battle->manager->GetAllyBlockCount(), 1);
      EXPECT_EQ(battle->Tile(2, 0)->Block(), nullptr);
    } else if (expect == "swapped") {
      EXPECT_EQ(battle->Tile(c.tx, c.ty)->Block(), s);
      EXPECT_EQ(battle->Tile(2, 0)->Block(), other);
    } else if (expect == "back") {
      EXPECT_EQ(battle->Tile(2, 0)->Block(), s);
      if (other) {
        EXPECT_EQ(battle->Tile(c.tx, c.ty)->Block(), other);
      }
    } else if (expect == "sold") {
      EXPECT_EQ(battle->manager->GetAllyBlockCount(), 0);
      EXPECT_EQ(battle->game->Silver(), silver + 5) << "ceil(1 x 10 x 0.5)";
      EXPECT_TRUE(battle->manager->deadBlockList.empty()) << "a sold block is not dead";
    }
    EXPECT_EQ(battle->manager->selectedBlock.Get(), nullptr);
  }
}

TEST_F(DragTest, AHeldBlockThatLeavesOrChangesSideEndsTheDrag) {
  struct Case {
    const char* name;
    void (*change)(BlockActor*);
  };
  const Case cases[] = {
      {"removed", [](BlockActor* b) { b->RemoveBlock(); }},
      {"killed", [](BlockActor* b) { b->Dead(true); }},
      {"charmed", [](BlockActor* b) { b->Charm(TeamType::Enemy, 1.0f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    battle->manager->Dispose();
    Frames(1);
    BlockActor* s = battle->Place(battletest::kKnight, 2, 0);
    Press(At(s->Tile()));
    ASSERT_EQ(battle->manager->selectedBlock.Get(), s);
    // The change happens while the button is still down. The move that follows runs the frame in
    // which the manager has to notice it and end the drag.
    c.change(s);
    MoveTo(At(battle->Tile(1, 1)));
    EXPECT_EQ(battle->manager->selectedBlock.Get(), nullptr);
    EXPECT_FLOAT_EQ(TimeScaleManager::SubTimeScale(), 1.0f);
    EXPECT_FALSE(sell->isShow);
    // An empty owned tile, where a block still held would be accepted; finding it empty afterwards
    // proves that the drag really ended.
    Release(At(battle->Tile(1, 1)));
    EXPECT_EQ(battle->Tile(1, 1)->Block(), nullptr) << "nothing is dropped later";
  }
}

// Two equal knights at level 10 would match by id and level, so it is the cap alone that keeps
// them from merging.
TEST_F(DragTest, ABlockAtItsMergeCapGreysTheWholeBoard) {
  BlockActor* capped = battle->Place(battletest::kKnight, 2, 0, TeamType::Player, 10);
  BlockActor* twin = battle->Place(battletest::kKnight, 3, 0, TeamType::Player, 10);
  battle->manager->MergeableBlockVisible(capped, true);
  EXPECT_FALSE(twin->Merge(capped)) << "never a merge target";
  // Leaves time for the colour change to show before it is read; the same wait follows when the
  // marking is lifted.
  Frames(30);
  for (const BlockActor* b : {capped, twin})
    EXPECT_LT(const_cast<BlockActor*>(b)->Controller()->blockRenderer->color().r, 0.7f);
  battle->manager->MergeableBlockVisible(capped, false);
  Frames(30);
  EXPECT_FLOAT_EQ(capped->Controller()->blockRenderer->color().r, 1.0f);
}

// ---- selling and the dead-block list ----

TEST_F(RosterTest, ASoldBlockIsWorthHalfItsLevelledCost) {
  auto& b = Make();
  BlockActor* level3 = b.Place(battletest::kKnight, 2, 0, TeamType::Player, 3);
  // The sale value grows in step with the level, 3 x 10 x 0.5 = 15, whereas the buying price
  // doubles and would be 40 for level 3.
  EXPECT_EQ(b.manager->GetBlockPrice(level3, 0.5f), 15);
  b.environment->SilverWeight = 0.5f;
  const int32_t before = b.game->Silver();
  b.manager->SellBlock(level3);
  EXPECT_EQ(b.game->Silver(), before + 22) << "the gain weight applies: trunc(1.5 x 15)";
  // The screen is told the amount before the weight, 15, although 22 is what reaches the purse.
  EXPECT_EQ(b.screen->moneyGains.back(), 15);
  EXPECT_EQ(b.Tile(2, 0)->Block(), nullptr);
}

TEST_F(RosterTest, TheDeadListKeepsLevelsAscendingAndRevivesTheLowest) {
  auto& b = Make();
  // The level 3 knight dies before the level 1 archer, so finding level 1 in front shows that the
  // list is ordered by level and not by time of death.
  b.Place(battletest::kKnight, 1, 0, TeamType::Player, 3)->Dead(true);
  b.Place(battletest::kArcher, 2, 0, TeamType::Player, 1)->Dead(true);
  b.Place(battletest::kTrader, 3, 0, TeamType::Player, 1)->Dead(true);
  ASSERT_EQ(b.manager->deadBlockList.size(), 2u) << "a dead trader is not recorded";
  EXPECT_EQ(b.manager->deadBlockList[0].level, 1);
  EXPECT_EQ(b.manager->deadBlockList[1].level, 3);

  Frames(1);
  // Revival takes the front entry, here the archer, removes it from the list and brings the block
  // back at full HP.
  BlockActor* revived = b.manager->ReviveBlock();
  ASSERT_NE(revived, nullptr);
  EXPECT_EQ(revived->ID(), battletest::kArcher);
  EXPECT_EQ(revived->Level(), 1);
  EXPECT_EQ(revived->HP(), revived->MaxHP());
  ASSERT_EQ(b.manager->deadBlockList.size(), 1u);

  UserIngameDeadBlockData saved;
  saved.id = battletest::kKnight;
  saved.level = 1;
  // AddDeadBlock appends as it is: level 1 lands behind the knight's level 3. The ascending order
  // therefore holds for deaths in battle, not for entries added this way.
  b.manager->AddDeadBlock(saved);
  EXPECT_EQ(b.manager->deadBlockList.back().level, 1) << "saved entries come back unsorted";
}

TEST_F(RosterTest, ARevivalWithoutRoomOrLevelKeepsTheEntry) {
  auto& b = Make();
  // Fills all five columns of rows 0 to 6, 35 tiles, so that the revival finds no place.
  for (int32_t x = 0; x < 5; ++x)
    for (int32_t y = 0; y <= 6; ++y) b.Place(battletest::kKnight, x, y);
  b.manager->deadBlockList.emplace_back(battletest::kKnight, 2);
  EXPECT_EQ(b.manager->ReviveBlock(), nullptr);
  EXPECT_EQ(b.manager->deadBlockList.size(), 1u) << "no free tile: the entry waits";

  // Put in front so that the level 0 entry is the one tried first.
  b.manager->deadBlockList.insert(b.manager->deadBlockList.begin(), BlockSystem::DeadBlockInfo(battletest::kKnight, 0));
  engine::LogCapture log;
  // Frees an owned tile, so that lack of room can no longer explain the refusal. The level 0 entry
  // is refused with a log line, and both entries stay in the list.
  b.Tile(2, 0)->Block()->RemoveBlock();
  Frames(1);
  EXPECT_EQ(b.manager->ReviveBlock(), nullptr);
  EXPECT_EQ(b.manager->deadBlockList.size(), 2u);
  EXPECT_TRUE(log.Contains("죽은블럭 레벨이 0임."));
}

TEST_F(RosterTest, ARevivalOnATouchedTileMakesMergesOrRefuses) {
  auto& b = Make();
  auto revive = [&](int32_t x, int32_t y) { b.manager->ReviveBlock(At(b.Tile(x, y))); };
  // Three equal entries, used up one at a time: the first makes a block, the second merges into
  // it, and the third is left for the refusals.
  b.manager->deadBlockList = {{battletest::kKnight, 2}, {battletest::kKnight, 2}, {battletest::kKnight, 2}};
  revive(2, 0);
  ASSERT_NE(b.Tile(2, 0)->Block(), nullptr);
  EXPECT_EQ(b.Tile(2, 0)->Block()->Level(), 2);
  revive(2, 0);
  EXPECT_EQ(b.Tile(2, 0)->Block()->Level(), 3) << "the same block and level merges";
  revive(2, 6);
  EXPECT_EQ(LastToast(), 1071) << "not owned land";
  EXPECT_EQ(b.manager->deadBlockList.size(), 1u);
  // The block on the tile is now level 3 and the entry level 2, so they do not merge. Unlike the
  // refusal on unowned land, this one takes the entry off the list.
  revive(2, 0);
  EXPECT_EQ(LastToast(), 1005) << "another block";
  EXPECT_TRUE(b.manager->deadBlockList.empty());
}

}  // namespace
