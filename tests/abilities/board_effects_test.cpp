// Block effects on the board and the battle: levels, silver, heals and shields of others, status
// effects on a chosen target, reflected damage, blasts, the castle, block changes and the storm.
#include <gtest/gtest.h>

#include "abilities/catalog_fixture.h"
#include "engine/log.h"
#include "game/abilities/artifact_manager.h"
#include "game/battle/battle_effects.h"
#include "game/battle/status_effects.h"
#include "game/battle/tile_base.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/global.h"

namespace {

using namespace BlockSystem;
using namespace catalogtest;

const std::vector<float> kNone;

// Fires block effects by id on an owner alone, without a target argument. What an effect hits
// follows from the owner, its cached defense result, the board or a chooser piece, so tests set
// these up between Make and On.
class BoardEffectTest : public CatalogTest {
 protected:
  // A missing id ends this helper but not the test, so later checks may fail as a result of the
  // first message.
  void On(const std::string& id, BlockActor* owner, const std::vector<float>& p = kNone) {
    const BlockEffect* e = Piece<BlockEffect>(id);
    ASSERT_NE(e, nullptr) << id;
    e->On(owner, p);
  }
  // Hooks a new storm into the current battle, so it can be called only after Make. The returned
  // pointer lets a test read what the effects wrote.
  Effect_SnowStorm* Storm() {
    engine::GameObject* go = engine::GameObject::Create("Storm");
    Effect_SnowStorm* storm = go->AddComponent<Effect_SnowStorm>();
    battle->game->snowStorm = storm;
    return storm;
  }
};

// Without a number the effect moves one level, 2 to 3. With {2} and "invert" the knight goes from
// 3 to 1, and a further 1 - 2 falls below the first level, which kills it instead of stopping at
// 1.
TEST_F(BoardEffectTest, AddLevelUpOrDownToDeath) {
  Make(R"("Up": {"$type": "AddLevel"}, "Down": {"$type": "AddLevel", "invert": true})");
  BlockActor* a = Place(kKnight, 1, 1, TeamType::Player, 2);
  BlockActor* b = Place(kKnight, 2, 1, TeamType::Player, 3);
  On("Up", a);
  EXPECT_EQ(a->Level(), 3);
  On("Down", a, {2});
  EXPECT_EQ(a->Level(), 1);
  // Nearly dead on purpose: full HP after the drop then shows that a change of level refills the
  // block.
  b->SetHP(5);
  On("Down", b, {2});
  EXPECT_EQ(b->Level(), 1);
  EXPECT_TRUE(b->IsHPFull());
  On("Down", a, {2});  // level 1 - 2: dies
  EXPECT_FALSE(a->gameObject()->activeSelf());
}

// Silver runs 2, 2, 6, 20, 0. Adding works for a player's block only, while stealing works both
// ways: it pays the player's side and takes from the player when the owner is an enemy. Fractions
// are cut, 2.7 to 2 and 1.5 x 3 = 4.5 to 4.
TEST_F(BoardEffectTest, SilverMovesByTheOwnersSide) {
  Make(R"("Add": {"$type": "AddMoney"}, "Level": {"$type": "ValueLevel"},
          "AddByLevel": {"$type": "AddMoney", "multiplier": "Level"}, "Steal": {"$type": "StealMoney"})");
  BlockActor* knight = Place(kKnight, 2, 2, TeamType::Player, 3);
  BlockActor* goblin = Place(kGoblin, 2, 6, TeamType::Enemy);
  On("Add", knight, {2.7f});
  EXPECT_EQ(battle->game->Silver(), 2);
  On("Add", goblin, {10});
  EXPECT_EQ(battle->game->Silver(), 2);
  On("AddByLevel", knight, {1.5f});  // 4.5 truncated
  EXPECT_EQ(battle->game->Silver(), 6);
  On("Steal", knight, {14});
  EXPECT_EQ(battle->game->Silver(), 20);
  On("Steal", goblin, {30});  // never below 0
  EXPECT_EQ(battle->game->Silver(), 0);
  // The last notice shows the 30 that was asked for, though only 20 were there to lose. The
  // goblin's AddMoney left no entry.
  EXPECT_EQ(battle->screen->moneyGains, (std::vector<int32_t>{2, 4, 14, -30}));
}

TEST_F(BoardEffectTest, HealSelfOrOneHurtAllyFromARandomStart) {
  Make(R"("Self": {"$type": "ApplyHeal"}, "Other": {"$type": "ApplyHeal", "_target": "Other"})");
  BlockActor* cleric = Place(kCleric, 2, 2);
  BlockActor* a = Place(kKnight, 1, 1);
  BlockActor* b = Place(kKnight, 3, 1);
  // A badly hurt enemy on the board shows that the search goes by team and not just by missing HP.
  Place(kGoblin, 2, 6, TeamType::Enemy)->SetHP(10);
  On("Other", cleric, {0.5f});  // everyone at full HP: nothing
  EXPECT_TRUE(a->IsHPFull());
  cleric->SetHP(10);
  On("Self", cleric, {0.25f});
  EXPECT_EQ(cleric->HP(), 35);
  a->SetHP(10);
  b->SetHP(10);
  // Blocks stand in the order they were placed: cleric 0, a 1, b 2, goblin 3. Starting at 2 finds
  // b at once, and one call heals one ally, so a stays at 10.
  engine::Random::ScriptInts({2});  // the walk starts at b
  On("Other", cleric, {0.2f});       // 20 from the healer's max HP
  EXPECT_EQ(b->HP(), 30);
  EXPECT_EQ(a->HP(), 10);
  // Starting at 3 the walk skips the goblin and wraps round to index 0. The healer is hurt too, so
  // "Other" may pick it: 35 + 20 = 55.
  engine::Random::ScriptInts({3});  // at the goblin: the next of the team is the cleric
  On("Other", cleric, {0.2f});
  EXPECT_EQ(cleric->HP(), 55);
}

TEST_F(BoardEffectTest, ShieldForTheOwnerOrTheFrontmostAllyInRange) {
  // The "Other" form takes one as its source and max HP as its multiplier, so 0.25 gives 0.25 x 1
  // x 100 = 25 and the attack does not enter. The plain form uses the attack of 10.
  Make(R"("Self": {"$type": "MyNamespace.ApplyShield"},
          "MaxHP": {"$type": "ValueBlockProperty", "_type": "MaxHP"},
          "Other": {"$type": "MyNamespace.ApplyShield", "_target": "Other", "_source": "One", "_multiplier": "MaxHP"})");
  BlockActor* cleric = Place(kCleric, 2, 2);
  On("Other", cleric, {0.1f});  // only the owner in range: nothing
  EXPECT_EQ(cleric->Shield(), 0);
  On("Self", cleric);  // 1 x attack
  EXPECT_EQ(cleric->Shield(), 10);
  BlockActor* back = Place(kKnight, 2, 1);
  // Row 3 lies further forward than row 1, so this knight gets the shield although it stands in
  // another column.
  BlockActor* front = Place(kKnight, 1, 3);
  On("Other", cleric, {0.25f});  // 0.25 x 100
  EXPECT_EQ(front->Shield(), 25);
  EXPECT_EQ(back->Shield(), 0);
}

// The target comes from a separate chooser piece that reads the owner's cached defense result.
// Until that names an attacker, the effect has nobody to act on. The first number is the turns,
// cut from 2.9 to 2, and the second is the strength.
TEST_F(BoardEffectTest, StatusEffectOnTheFirstTargetOfTheChooser) {
  Make(R"("SE.Poison": {"$type": "StatusEffects.DamageOverTime", "id": "poison"},
          "Attacker": {"$type": "OnGetDamagedTarget"},
          "Poison": {"$type": "ApplyStatusEffect", "_statusEffect": "SE.Poison", "_target": "Attacker"},
          "PoisonByLevel": {"$type": "ApplyStatusEffect", "_statusEffect": "SE.Poison", "_target": "Attacker",
                            "_valueMultiplier": "Level"})");
  BlockActor* knight = Place(kKnight, 2, 2, TeamType::Player, 2);
  On("Poison", knight, {2, 0.5f});  // no attacker: nothing
  BlockActor* goblin = Place(kGoblin, 2, 3, TeamType::Enemy);
  knight->CachedDefenseResult = AttackResult(EAttackResultType::Damaged, 1, 1, goblin, knight, knight->Tile(), TeamType::Player);
  On("Poison", knight, {2.9f, 0.5f});
  ASSERT_EQ(goblin->badStatusEffects.size(), 1u);
  EXPECT_EQ(goblin->badStatusEffects[0].duration, 2);
  EXPECT_FLOAT_EQ(goblin->badStatusEffects[0].value, 10.0f);  // 0.5 x attack 20
  // The multiplier piece takes the place of the attack: 3 x level 2 = 6, not 3 x 20. It lands as a
  // second entry beside the first poison.
  On("PoisonByLevel", knight, {1, 3});
  EXPECT_FLOAT_EQ(goblin->badStatusEffects[1].value, 6.0f);  // 3 x level 2
}

TEST_F(BoardEffectTest, ReflectDamageRoundsTheShareOfTheLostHP) {
  Make(R"("Reflect": {"$type": "ReflectDamage"})");
  BlockActor* knight = Place(kKnight, 2, 2);
  BlockActor* goblin = Place(kGoblin, 2, 3, TeamType::Enemy);
  On("Reflect", knight, {0.5f});  // no attacker: nothing
  // The share is rounded, not cut: 3 x 0.5 = 1.5 becomes 2, while 1 x 0.4 falls to 0.
  struct Case {
    int64_t lost;
    float share;
    int64_t reflected;
  } cases[] = {{3, 0.5f, 2}, {1, 0.4f, 0}, {10, 1.0f, 10}};
  for (const Case& c : cases) {
    // One goblin takes the damage of the whole table, so each case measures the loss from the HP
    // it finds.
    const int64_t before = goblin->HP();
    knight->CachedDefenseResult =
        AttackResult(EAttackResultType::Damaged, c.lost, c.lost, goblin, knight, knight->Tile(), TeamType::Player);
    On("Reflect", knight, {c.share});
    EXPECT_EQ(before - goblin->HP(), c.reflected) << c.lost << " x " << c.share;
  }
}

// Each enemy that shares an edge with the knight takes 1.5 x 10 = 15. The goblin at (3, 3) is
// diagonal and stays whole, and the ally beside the knight is spared. Unlike the mine, the owner
// lives on.
TEST_F(BoardEffectTest, ExplodeHitsTheOtherSideAroundTheOwnerAsDelayedHits) {
  Make(R"("Boom": {"$type": "Explode"})");
  BlockActor* knight = Place(kKnight, 2, 2);
  BlockActor* left = Place(kGoblin, 1, 2, TeamType::Enemy);
  BlockActor* ally = Place(kKnight, 3, 2);
  BlockActor* corner = Place(kGoblin, 3, 3, TeamType::Enemy);
  On("Boom", knight, {1.5f});
  EXPECT_EQ(left->HP(), 50);  // the hit lands through the block's own routine
  // The hits are waiting at this point, and frames have to run before the HP drops from 50 to 35.
  Frames(2);
  EXPECT_EQ(left->HP(), 35);
  EXPECT_TRUE(ally->IsHPFull());
  EXPECT_EQ(corner->HP(), 50);
  EXPECT_TRUE(knight->gameObject()->activeSelf());
}

// The damage is the owner's level times the number: 5 x 0.5 = 2.5, rounded to 2, takes the castle
// from 20 to 18. Without a number the whole level counts, which leaves 13.
TEST_F(BoardEffectTest, CastleDamageAndEventDefeat) {
  Make(R"("Castle": {"$type": "PlayerDamage"}, "Lose": {"$type": "GameOver"})");
  BlockActor* goblin = Place(kGoblin, 2, 6, TeamType::Enemy, 5);
  On("Castle", goblin, {0.5f});  // 2.5 to the even 2
  EXPECT_EQ(battle->game->life(), 18);
  On("Castle", goblin);
  EXPECT_EQ(battle->game->life(), 13);
  On("Lose", goblin);  // a stage battle: nothing
  EXPECT_NE(battle->game->gameState, GameState::Result);
}

// A block already on the board decides what the knight may become: it has to be of another kind
// but of the same side and level. The first two archers each break one of these rules, so only the
// third opens the change.
TEST_F(BoardEffectTest, ChangeBlockBecomesAnotherKindOfTheSameSideAndLevel) {
  Make(R"("Change": {"$type": "ChangeBlock"})");
  BlockActor* knight = Place(kKnight, 2, 2, TeamType::Player, 2);
  Place(kArcher, 0, 0, TeamType::Player, 3);  // other level
  Place(kArcher, 4, 4, TeamType::Enemy, 2);   // other side
  On("Change", knight);                       // nobody fits: the knight stays
  EXPECT_TRUE(knight->gameObject()->activeSelf());
  Place(kArcher, 1, 0, TeamType::Player, 2);
  // The share of HP is carried over, not the amount, so the new archer starts at half of its own
  // maximum.
  knight->SetHP(100);  // half of 200
  On("Change", knight);
  EXPECT_FALSE(knight->gameObject()->activeSelf());
  BlockActor* made = battle->board->GetTile(2, 2)->Block();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ID(), kArcher);
  EXPECT_EQ(made->Level(), 2);
  EXPECT_EQ(made->Team(), TeamType::Player);
  EXPECT_FLOAT_EQ(made->HPRatio(), 0.5f);
}

TEST_F(BoardEffectTest, ChangeBlockKeepsTheOwnerWhenTheNewBlockCannotBePlaced) {
  Make(R"("Change": {"$type": "ChangeBlock"})");
  BlockActor* knight = Place(kKnight, 2, 2, TeamType::Player, 2);
  // This archer plays two parts: it is the only kind the knight can turn into, and its tile is the
  // one the new block would need.
  Place(kArcher, 0, 0, TeamType::Player, 2);
  // The figure stands over another block's tile (mid-move): the new block would find it taken.
  knight->transform()->SetPosition(battle->board->GetTile(0, 0)->position());
  engine::LogCapture logs;
  On("Change", knight);
  EXPECT_TRUE(knight->gameObject()->activeSelf());
  EXPECT_EQ(battle->board->GetTile(2, 2)->Block(), knight);
  EXPECT_TRUE(logs.Contains("ChangeBlock"));
}

// The settings go to separate fields by side and do not start the storm, as isOn stays false after
// them. A cast needs a count, a factor and a level, and uses the average attack of the side: (40 +
// 40 + 10) / 3 = 30, times 0.5 = 15.
TEST_F(BoardEffectTest, StormSettingsAndCastsBySide) {
  Make(R"("Addon": {"$type": "BlizzardAddon"}, "Cast": {"$type": "TryCastBlizzard"})");
  Effect_SnowStorm* storm = Storm();
  BlockActor* a = Place(kKnight, 1, 1, TeamType::Player, 3);    // attack 40
  BlockActor* b = Place(kKnight, 2, 1, TeamType::Player, 3);    // 40
  Place(kKnight, 3, 1, TeamType::Player, 1);                    // 10
  BlockActor* goblin = Place(kGoblin, 2, 6, TeamType::Enemy);
  engine::LogCapture logs;
  On("Addon", a, {2});
  EXPECT_TRUE(logs.Contains("패러미터가 부족함"));
  On("Addon", a, {2.5f, 0.3f});
  EXPECT_EQ(storm->turn, 2);
  EXPECT_FLOAT_EQ(storm->chance, 0.3f);
  On("Addon", goblin, {3, 0.1f});
  EXPECT_EQ(storm->enemyTurn, 3);
  EXPECT_FALSE(storm->isOn);
  On("Cast", a, {2, 0.5f, 3});  // two of three knights reach level 3: 0.5 x (90 / 3)
  EXPECT_TRUE(storm->isOn);
  EXPECT_EQ(storm->dmg, 15);
  // Leaves one knight at level 3 where two are needed. The failed cast does more than nothing: it
  // switches the running storm off.
  b->LevelDown(1);
  On("Cast", a, {2, 0.5f, 3});
  EXPECT_FALSE(storm->isOn);
  On("Cast", a, {2, 0.5f});  // three numbers needed
  EXPECT_FALSE(storm->isOn);
}

// ---- new blocks and artifacts ----

int32_t CountOf(battletest::Battle& b, int32_t id, TeamType team) {
  int32_t n = 0;
  // The comparison is added as 0 or 1, so a block counts when both its kind and its side match.
  for (const BlockActor* block : b.manager->allBlocks) n += block->ID() == id && block->Team() == team;
  return n;
}

TEST_F(BoardEffectTest, MakeBlockPutsTheMineOnFreeGroundWithTheEngineersCardLevel) {
  Make(R"("Lay": {"$type": "MakeBlock"}, "LayGoblin": {"$type": "MakeBlock", "blockID": 100, "userDataID": 1})");
  // Raised before the mine is laid, because the mine takes its record level, 5, from the
  // engineer's record and its battle level, 3, from the engineer on the board.
  UserDataManager::GetUserBlockData(kEngineer)->level = 5;
  BlockActor* engineer = Place(kEngineer, 2, 1, TeamType::Player, 3);
  On("Lay", engineer);
  ASSERT_EQ(CountOf(*battle, kMine, TeamType::Player), 1);
  const BlockActor* mine = battle->manager->allBlocks.back();
  EXPECT_EQ(mine->Level(), 3);
  ASSERT_NE(mine->UserData(), nullptr);
  EXPECT_EQ(mine->UserData()->level, 5);
  ASSERT_NE(mine->Tile(), nullptr);
  EXPECT_NE(mine->Tile()->type, TileType::Possession);
  EXPECT_NE(mine->Tile()->type, TileType::EnemyStartGround);
  // An enemy owner makes the block for its own side.
  BlockActor* goblin = Place(kGoblin, 3, 6, TeamType::Enemy);
  On("LayGoblin", goblin);
  // The owner itself is one of the two, so exactly one goblin was made.
  EXPECT_EQ(CountOf(*battle, kGoblin, TeamType::Enemy), 2);
}

// The copy does not inherit the knight's level of 4. It gets the battle's bonus level plus the
// owner's SummonBonus of 2, and it stands on the player's own land.
TEST_F(BoardEffectTest, MakeSameBlockCopiesTheKindOnFreeLandAtTheBonusLevelPlusTheSummonBonus) {
  Make(R"("Copy": {"$type": "MakeSameBlock"})");
  BlockActor* knight = Place(kKnight, 2, 1, TeamType::Player, 4);
  knight->SummonBonus = 2;
  On("Copy", knight);
  ASSERT_EQ(CountOf(*battle, kKnight, TeamType::Player), 2);
  const BlockActor* copy = battle->manager->allBlocks.back();
  EXPECT_EQ(copy->Level(), battle->game->blockBonusLevel() + 2);
  EXPECT_EQ(copy->Tile()->type, TileType::Possession);
  // No free land: nothing.
  for (int32_t x = 0; x < 5; ++x)
    for (int32_t y = 0; y < 9; ++y)
      if (TileBase* t = battle->Tile(x, y); t && t->type == TileType::Possession && !t->Block()) Place(kArcher, x, y);
  // Counted once the land is full, so the archers placed above do not hide a wrongly made copy.
  const size_t before = battle->manager->allBlocks.size();
  On("Copy", knight);
  EXPECT_EQ(battle->manager->allBlocks.size(), before);
}

// The three calls meet three different stops: no artifact manager yet, an owner on the enemy side,
// and a manager with nothing to draw. Their order matters, because the first works only before the
// manager is created.
TEST_F(BoardEffectTest, ObtainArtifactNeedsAPlayerOwnerAndADrawableArtifact) {
  Make(R"("Obtain": {"$type": "ObtainArtifact"})");
  BlockActor* knight = Place(kKnight, 2, 1);
  BlockActor* goblin = Place(kGoblin, 2, 6, TeamType::Enemy);
  On("Obtain", knight);  // no artifact service: nothing
  ArtifactManager* artifacts = engine::GameObject::Create("Artifacts")->AddComponent<ArtifactManager>();
  artifacts->Init();
  engine::LogCapture logs;
  On("Obtain", goblin);
  EXPECT_FALSE(logs.Contains("이러면 안됨"));  // an enemy owner draws nothing
  On("Obtain", knight);  // nothing can be drawn
  EXPECT_TRUE(artifacts->ArtifactIdList().empty());
}

}  // namespace
