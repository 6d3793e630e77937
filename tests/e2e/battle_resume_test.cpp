// Leaving a battle between waves and resuming it in a new app run.
#include <string>
#include <tuple>
#include <vector>

#include "support/app_battle_fixture.h"
#include "game/battle/enemy_manager.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_manager.h"
#include "game/battle_ui/ingame_widgets.h"
#include "game/battle_ui/ui_manager_ingame.h"
#include "game/player/user_entities.h"
#include "game/units/block_manager.h"

namespace {

// Everything of a battle the snapshot carries, with the profile's currencies and quest counters.
struct RunState {
  // Compared by position: twelve run values in a fixed order, then one make count for each entry
  // of blockMakeCountDic.
  std::vector<int64_t> counters;
  std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t, int64_t>> blocks;  // x, y, id, level, hp
  std::vector<std::pair<int32_t, int32_t>> dead;
  std::vector<int32_t> tiles;
  std::vector<int32_t> enemyDeck;
  std::vector<int64_t> profile;

  bool operator==(const RunState&) const = default;
};

// Reads the battle's managers without null checks, so call it only once a battle has been entered.
// Lists are compared in order, so the resumed run must also hold its blocks and dead blocks in the
// same sequence.
RunState Capture() {
  RunState s;
  const GameManager* gm = GameManager::instance();
  const EnemyManager* enemies = EnemyManager::instance();
  const TileManager* board = TileManager::instance();
  const BlockManager* blocks = BlockManager::instance();
  s.counters = {gm->Wave(), gm->life(), gm->Silver(), gm->lootScore(), gm->gold, gm->gem, gm->iron, gm->blessCount(),
                gm->tileOpenCount(), gm->waveIndex, gm->blockBonusLevel(), enemies->mergeLevelBonus};
  for (const auto& [id, count] : gm->blockMakeCountDic) s.counters.push_back(count);
  for (const BlockSystem::BlockActor* b : blocks->allBlocks)
    if (b->Team() == TeamType::Player)
      s.blocks.emplace_back(b->Tile()->indexX, b->Tile()->indexY, b->ID(), b->Level(), b->HP());
  for (const auto& d : blocks->deadBlockList) s.dead.emplace_back(d.id, d.level);
  // Row by row: on a board 5 tiles wide, tile x 2, y 1 lands at index 7.
  for (int32_t y = 0; y < board->tileLengthY; ++y)
    for (int32_t x = 0; x < board->tileLengthX; ++x) s.tiles.push_back(static_cast<int32_t>(board->Item(x, y)->type));
  s.enemyDeck = enemies->enemyDeckList;
  const UserData* u = UserDataManager::userData();
  s.profile = {u->coin, u->gem, u->lootScore, u->iron};
  // A null quest still takes a slot, as -1, so the quests after it keep their positions.
  for (const auto& q : u->questList) s.profile.push_back(q ? q->currentValue : -1);
  return s;
}

// The profile part alone, for the lobby, where no battle managers are needed. Its order must match
// Capture's, since the two vectors are compared directly.
RunState CaptureProfile() {
  RunState s;
  const UserData* u = UserDataManager::userData();
  s.profile = {u->coin, u->gem, u->lootScore, u->iron};
  for (const auto& q : u->questList) s.profile.push_back(q ? q->currentValue : -1);
  return s;
}

class BattleResumeTest : public AppBattleTest {};

TEST_F(BattleResumeTest, AResumedBattleFindsTheRunItLeftAndRepeatsNoGrant) {
  BootApp(31, "resume");
  AcceptProgressDayQuest();
  UserDataManager::SaveUserData();
  EnterBattle();

  // Play into the rest phase after wave 2, up to the moment the start button shows (the snapshot
  // and the profile are saved just before).
  battleplay::ScriptedPlayer player;
  int64_t frames = 0;
  auto waiting = [] {
    const GameManager* gm = GameManager::instance();
    const UIManager_Ingame* ui = UIManager_Ingame::instance();
    return gm->gameState == GameState::Rest && gm->Wave() >= 2 && ui->waveSkip->isShow;
  };
  while (!waiting() && frames < kBattleFrames) {
    engine::Engine::StepFrames(1);
    ++frames;
    // Checked again after the step: on the frame that meets the condition the player must not act,
    // or the board would move on from the saved snapshot.
    if (!waiting()) player.OnFrame();
  }
  ASSERT_TRUE(waiting()) << "no rest phase after " << frames << " frames";
  const RunState left = Capture();
  ASSERT_FALSE(left.blocks.empty());
  // Copied as a plain id because the next BootApp resets the engine and the user data.
  const int32_t stageId = GameManager::instance()->cachedStageData->id;

  // A new app run on the same save: the continue offer relaunches the saved stage.
  BootApp(99, "resume");
  const RunState lobby = CaptureProfile();
  // Set after BootApp, which calls ResetBattleEntry, and before EnterBattle.
  Global::isContinue = true;
  Global::currentGameMode = GameMode::Stage;
  // The pointer must come from the new run's stageList, which owns the stage.
  for (const auto& s : UserDataManager::userData()->stageList)
    if (s->id == stageId) Global::currentStage = s.get();
  EnterBattle();
  engine::Engine::StepFrames(3);
  const RunState resumed = Capture();

  EXPECT_FALSE(Global::isContinue);
  // The second run boots on seed 99 instead of 31, so matching values come from the save and not
  // from repeated random draws.
  EXPECT_EQ(resumed.counters, left.counters);
  EXPECT_EQ(resumed.blocks, left.blocks);
  EXPECT_EQ(resumed.dead, left.dead);
  EXPECT_EQ(resumed.tiles, left.tiles);
  EXPECT_EQ(resumed.enemyDeck, left.enemyDeck);
  // Matching the lobby shows that entering the battle granted nothing again; matching the left
  // battle shows that nothing was lost or added across the restart.
  EXPECT_EQ(resumed.profile, lobby.profile);
  EXPECT_EQ(resumed.profile, left.profile);
  EXPECT_EQ(GameManager::instance()->gameState, GameState::Ready);
  EXPECT_GT(GameManager::instance()->nextDayTime, 0.0f);
}

}  // namespace
