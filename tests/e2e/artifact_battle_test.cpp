// A seeded stage battle through the app with a strong profile (every block at its top collection
// level, the town at its top levels, the king at level 30), in which every artifact offered is
// picked: the tile events' finds and the king's skill through the artifact popup, the trader's
// wares bought while silver lasts.
// Each pick's effect shows in the run state: one-off gains at the pick, lasting bonuses at the end.
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/time.h"
#include "game/abilities/artifact_manager.h"
#include "game/abilities/commander_manager.h"
#include "game/battle/ingame_environment.h"
#include "game/battle/trader_manager.h"
#include "game/collection_ui/battle_cards.h"
#include "support/app_battle_fixture.h"

namespace {

constexpr int32_t kKing = 8;  // the commander whose skill grants an artifact

// The run counters one-off artifacts change.
struct Counters {
  int32_t silver = 0, gold = 0, gem = 0, loot = 0, bless = 0, land = 0, players = 0, levels = 0, commander = 0;
  bool trader = false;
};

Counters Read() {
  Counters c;
  const GameManager* gm = GameManager::instance();
  c.silver = gm->Silver();
  c.gold = gm->gold;
  c.gem = gm->gem;
  c.loot = gm->lootScore();
  c.bless = gm->blessCount();
  c.land = gm->tileOpenCount();
  for (const BlockSystem::BlockActor* b : BlockManager::instance()->allBlocks)
    if (b->Team() == TeamType::Player && b->ID() < 1000) {
      ++c.players;
      c.levels += b->Level();
    }
  c.commander = CommanderManager::instance()->ingameCommanderData->activeCooltime();
  c.trader = TraderManager::instance() && TraderManager::instance()->isShowTrader;
  return c;
}

struct Pick {
  int32_t id = 0;
  std::string source;
  Counters before, after;
};

class ArtifactBattleTest : public AppBattleTest {
 protected:
  // Every block at its top collection level, every town building at its top level, the king
  // owned at level 30 and leading.
  static void Strengthen() {
    UserData* u = UserDataManager::userData();
    const int32_t top = static_cast<int32_t>(DataManager::blockLevelData()->size());
    for (const auto& b : u->blockList)
      if (b) b->level = top;
    for (const auto& b : u->buildingList)
      if (b && b->infoData()) b->level = static_cast<int32_t>(b->infoData()->levelDatas().size());
    UserCommanderData* king = UserDataManager::GetUserCommanderData(kKing);
    ASSERT_NE(king, nullptr);
    king->level = 30;
    u->currentCommander = kKing;
    UserDataManager::CalcuCommanderBuff();
    UserDataManager::SaveUserData();
  }

  // Plays to the result: the trader's offer is bought while silver lasts, the scripted player acts
  // and the king's skill fires whenever it is ready. Every acquisition is recorded with the
  // counters before and after it; an acquisition through a popup happens while battle time
  // stands, so nothing else moves the counters between the two.
  void Play() {
    battleplay::ScriptedPlayer player;
    ArtifactManager* artifacts = ArtifactManager::instance();
    IngameEnvironment::instance()->onAddArtifact().Add([this, artifacts] {
      Pick p;
      p.id = artifacts->artifactList.back().id();
      p.source = source_;
      p.before = last_;
      p.after = Read();
      picks.push_back(p);
      last_ = p.after;
    });
    bool popupShown = false;
    for (frames = 0; frames < kBattleFrames && Game()->gameState != GameState::Result; ++frames) {
      engine::Engine::StepFrames(1);
      const bool shown = Screen()->popupArtifact && Screen()->popupArtifact->isShow();
      if (shown && !popupShown) ++offers;
      popupShown = shown;
      BuyFromTrader();
      last_ = Read();
      source_ = "popup";
      // While the trader stands the player saves its silver for the wares: it buys no blocks, and
      // between waves it only answers popups and starts the next wave.
      const TraderManager* trader = TraderManager::instance();
      if (!trader || !trader->isShowTrader)
        player.OnFrame();
      else if (frames % 6 == 0 && !battleplay::AnswerPopup() && Game()->gameState == GameState::Rest)
        StartNextWave();
      if (Game()->gameState == GameState::Result) break;
      last_ = Read();
      CommanderManager* king = CommanderManager::instance();
      if (king->ingameCommanderData->isReadyActiveSkill() && Game()->gameState == GameState::Wave &&
          engine::Time::timeScale() > 0.0f && king->ExecuteActiveSkill() == CommanderSystem::EResultCommanderEffect::Success)
        ++skills;
    }
  }

  // The start button once it shows, past its warnings, as the scripted player taps it.
  static void StartNextWave() {
    GameManager* gm = Game();
    const UIManager_Ingame* ui = Screen();
    if (gm->nextDayTime <= 0.0f || !ui || !ui->waveSkip || !ui->waveSkip->isShow) return;
    if (gm->CheckStartable(Global::currentGameMode) == StageReadyResult::Success)
      gm->DaySkip();
    else
      gm->StartNextWave();
  }

  void BuyFromTrader() {
    TraderManager* trader = TraderManager::instance();
    if (!trader || !trader->isShowTrader) return;
    const std::vector<int32_t> offer = trader->SelectArtifactList();
    for (int32_t id : offer) {
      const ArtifactDataRow* row = DataManager::artifactData()->Get(id);
      if (!row || sold_.count({Game()->Wave(), id}) || Game()->Silver() < trader->GetArtifactPirce(row)) continue;
      last_ = Read();
      source_ = "trader";
      const int32_t price = trader->GetArtifactPirce(row);
      if (trader->OnPurchaseArtifact(row)) {
        sold_.insert({Game()->Wave(), id});
        prices[picks.size() - 1] = price;
      }
    }
  }

  std::vector<Pick> picks;
  std::map<size_t, int32_t> prices;  // pick index -> silver paid to the trader
  int32_t skills = 0;
  int32_t offers = 0;  // artifact popups shown
  int64_t frames = 0;

 private:
  Counters last_;
  std::string source_;
  std::set<std::pair<int32_t, int32_t>> sold_;
};

int32_t Round(float v) { return static_cast<int32_t>(std::nearbyint(v)); }

}  // namespace

TEST_F(ArtifactBattleTest, EveryOfferedArtifactIsPickedAndShowsItsEffect) {
  BootApp(44, "artifacts");  // a seed whose king draws the merchant's whistle and can pay for a ware
  Strengthen();
  EnterBattle();
  UserCommanderData* king = UserDataManager::GetUserCommanderData(kKing);
  EXPECT_EQ(Game()->maxLife, king->hp()) << "the castle holds the commander's HP";
  EXPECT_EQ(Game()->life(), king->hp());
  Play();
  ASSERT_EQ(Game()->gameState, GameState::Result) << "wave " << Game()->Wave() << " after " << frames << " frames";

  ArtifactManager* artifacts = ArtifactManager::instance();
  ASSERT_EQ(picks.size(), artifacts->artifactList.size());
  EXPECT_GT(skills, 0);
  size_t fromPopup = 0, fromTrader = 0;
  for (const Pick& p : picks) (p.source == "trader" ? fromTrader : fromPopup)++;
  // Every popup offered one artifact (each skill use, each find of bought land) and was picked.
  EXPECT_GE(offers, skills);
  EXPECT_EQ(fromPopup, static_cast<size_t>(offers));
  EXPECT_EQ(fromPopup + fromTrader, picks.size());

  const IngameEnvironment* env = IngameEnvironment::instance();
  for (size_t i = 0; i < picks.size(); ++i) {
    const Pick& p = picks[i];
    const ArtifactDataRow* row = DataManager::artifactData()->Get(p.id);
    SCOPED_TRACE("pick " + std::to_string(i) + ": artifact " + std::to_string(p.id) + " from the " + p.source);
    const int32_t paid = prices.count(i) ? prices.at(i) : 0;
    const Counters& a = p.after;
    const Counters& b = p.before;
    switch (p.id) {
      case 1: EXPECT_GE(a.silver - b.silver + paid, Round(row->value1())); break;
      case 14: EXPECT_EQ(a.gold - b.gold, Round(row->value1())); break;
      case 15: EXPECT_EQ(a.gem - b.gem, Round(row->value1())); break;
      case 16: EXPECT_EQ(a.loot - b.loot, Round(row->value1())); break;
      case 17: EXPECT_EQ(a.bless - b.bless, Round(row->value1())); break;
      case 18: EXPECT_EQ(a.land - b.land, Round(row->value1())); break;
      case 12: EXPECT_EQ(a.levels - b.levels, b.players > 0 ? Round(row->value1()) : 0); break;
      case 13: EXPECT_LE(a.players - b.players, 1); break;
      case 25: EXPECT_TRUE(a.trader); break;
      case 26: EXPECT_GT(a.commander, b.commander); break;
      default: EXPECT_EQ(a.silver - b.silver + paid, 0) << "only the price changes silver"; break;
    }
  }

  // The lasting bonuses of everything held, by stack, are on the artifact party effect and the
  // battle environment at the end.
  std::map<int32_t, int32_t> stacks;
  for (const Pick& p : picks) ++stacks[p.id];
  const auto value = [](int32_t id, int which) {
    const ArtifactDataRow* r = DataManager::artifactData()->Get(id);
    return which == 1 ? r->value1() : which == 2 ? r->value2() : r->value3();
  };
  const auto sum = [&](std::initializer_list<int32_t> ids, int which) {
    float s = 0.0f;
    for (int32_t id : ids) s += static_cast<float>(stacks[id]) * value(id, which);
    return s;
  };
  BlockSystem::PartyEffect& party = const_cast<IngameEnvironment*>(env)->PartyEffectArtifact;
  EXPECT_NEAR(party.GetAttackModifier(BlockType::Melee)->Multiplier, sum({2, 7}, 2), 1e-4f);
  EXPECT_NEAR(party.GetAttackModifier(BlockType::Range)->Multiplier, sum({3, 7}, 2), 1e-4f);
  EXPECT_NEAR(party.GetAttackModifier(BlockType::Magic)->Multiplier, sum({4, 7}, 2), 1e-4f);
  EXPECT_NEAR(party.GetAttackModifier(BlockType::Support)->Multiplier, sum({7}, 2), 1e-4f);
  EXPECT_NEAR(party.GetHPModifier(BlockType::Support)->Multiplier, sum({5, 6}, 2), 1e-4f);
  EXPECT_NEAR(party.GetHPModifier(BlockType::Melee)->Multiplier, sum({6}, 2), 1e-4f);
  EXPECT_NEAR(party.GetDamageReductionModifier(BlockType::Melee)->Adder, sum({23}, 2), 1e-4f);
  EXPECT_NEAR(party.GetRangeModifier(BlockType::Range)->Adder, sum({24}, 1), 1e-4f);
  EXPECT_EQ(env->BlockPriceDiscount, Round(sum({8}, 1)));
  EXPECT_NEAR(env->SilverWeight, sum({9}, 2), 1e-4f);
  EXPECT_NEAR(env->BountyMultiplier, sum({28}, 2), 1e-4f);
  EXPECT_NEAR(env->HealMultiplier, sum({29}, 2), 1e-4f);
  EXPECT_EQ(env->conditionedDiscounts.size(), stacks[32] > 0 ? 1u : 0u);
  for (const auto& [id, n] : stacks) EXPECT_EQ(artifacts->GetArtifactSlotStack(id), n) << "artifact " << id;

  // Each pick is recorded for the result screen and the snapshot, in the order it was made.
  std::vector<int32_t> ids;
  for (const Pick& p : picks) ids.push_back(p.id);
  EXPECT_EQ(artifacts->ArtifactIdList(), ids);
}

// Every commander of the content brings its own HP to the castle, through the real battle entry.
TEST_F(ArtifactBattleTest, TheCastleHoldsEachCommandersHP) {
  BootApp(3, "castle");
  UserData* u = UserDataManager::userData();
  for (const CommanderDataRow* row : *DataManager::commanderData()) {
    SCOPED_TRACE("commander " + std::to_string(row->id()));
    UserCommanderData* c = UserDataManager::GetUserCommanderData(row->id());
    ASSERT_NE(c, nullptr);
    c->level = 10 + row->id();
    u->currentCommander = row->id();
    EnterBattle();
    EXPECT_EQ(Game()->maxLife, c->hp());
    EXPECT_EQ(Game()->life(), c->hp());
    const int32_t expected = static_cast<int32_t>(std::nearbyint(
        static_cast<double>(static_cast<float>(c->levelData()->hp()) * row->hpWeight())));
    EXPECT_EQ(c->hp(), expected);
  }
}
