// The battle snapshot: what the running battle writes into it, the check a stored snapshot passes
// before a battle is rebuilt from it, and a resume that repeats no effect.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "battle_flow/flow_fixture.h"
#include "engine/log.h"
#include "engine/save_store.h"
#include "game/abilities/artifact_manager.h"
#include "game/battle/ingame_environment.h"
#include "game/battle/trader_manager.h"
#include "game/player/ingame_snapshot.h"

namespace {

using BlockSystem::BlockActor;

// Follows a battle snapshot round its whole path: the running battle fills it, the save store
// keeps it, a check accepts, corrects or refuses it, and a new battle is rebuilt from it.
// PlayToFirstRest brings a battle to the point where a snapshot is in the store, and Saved reads
// that copy back, so the first has to run before the second. Tests then edit the copy and either
// pass it to the checks or store it again and enter the battle with the continue request set.
// Check judges against the running battle, while CheckStored judges without the battle's mode and
// stage.
class SnapshotTest : public FlowTest {
 protected:
  // A stage battle in its first rest phase with blocks, dead blocks, artifacts and land bought.
  void PlayToFirstRest() {
    // Four waves without enemies let the rest phase come without a fight. They also set the limits
    // that later tests step past: wave indexes run from 0 to 3 and days from 1 to 4.
    UseWaves({{}, {}, {}, {}});
    StartBattle();
    ASSERT_TRUE(StepToWave(1));
    BlockActor* hurt = PlaceOwn(2, 0, 3);
    // A block at a third of its HP tells a saved current HP apart from one refilled to the
    // maximum.
    hurt->SetHP(hurt->MaxHP() / 3);
    PlaceOwn(3, 1, 1);
    Blocks()->deadBlockList = {{1, 1}, {1, 4}};
    const ArtifactDataRow* artifact = DataManager::artifactData()->Get(2);
    // The same artifact is added twice so that the saved list has to keep duplicates, giving {2,
    // 2}.
    ArtifactManager::instance()->AddArtifact(artifact, false);
    ArtifactManager::instance()->AddArtifact(artifact, false);
    // The snapshot is in the store once the rest phase is reached, so everything it should contain
    // has to be set up above this step.
    ASSERT_TRUE(StepToRest());
  }
  // Enters the battle again, counting the castle-damaged hooks from the moment the scene wakes.
  void LoadSceneAndCount() {
    // The listener is registered before the scene is entered. Hooking on after EnterBattle would
    // miss a damage event fired while the battle is being restored.
    engine::SceneManager::sceneLoaded().Add([this](engine::Scene*) {
      if (IngameEnvironment* env = IngameEnvironment::instance()) env->onPlayerDamaged().Add([this] { ++damagedHooks_; });
    });
    EnterBattle();
    engine::Engine::StepFrames(3);
  }
  int32_t damagedHooks_ = 0;

  static UserIngameData Saved() {
    UserIngameData d;
    EXPECT_TRUE(engine::SaveStore::Load("UserIngameData", d));
    return d;
  }
};

TEST_F(SnapshotTest, TheRunningBattleFillsEveryField) {
  PlayToFirstRest();
  const UserIngameData d = Saved();
  GameManager* gm = Game();
  EXPECT_EQ(d.gameMode, static_cast<int32_t>(GameMode::Stage));
  EXPECT_EQ(d.stageId, 1);
  EXPECT_EQ(d.day, 1);
  EXPECT_EQ(d.life, gm->life());
  EXPECT_EQ(d.silver, gm->Silver());
  EXPECT_EQ(d.lootScore, 5);
  EXPECT_EQ(d.tileOpenCount, 1);
  // During the rest phase the index already points at the coming wave: day 1 is over and
  // zero-based index 1 is the second wave.
  EXPECT_EQ(d.waveIndex, 1);
  EXPECT_EQ(d.blockBonusLevel, 1);
  EXPECT_EQ(d.enemyLevel, Enemies()->mergeLevelBonus);
  EXPECT_EQ(d.traderRefresh, 1);
  // The 45 tiles are 5 columns by 9 rows, stored row by row. Entry 2 is therefore column 2 of row
  // 0, and entry 44 is column 4 of row 8.
  ASSERT_EQ(d.tileList.size(), 45u);
  EXPECT_EQ(d.tileList[2].indexX, 2);
  EXPECT_EQ(d.tileList[2].type, static_cast<int32_t>(TileType::Possession));
  EXPECT_EQ(d.tileList[44].type, static_cast<int32_t>(TileType::EnemyStartGround));
  ASSERT_EQ(d.blockList.size(), 2u) << "player blocks only";
  EXPECT_EQ(d.blockList[0].indexX, 2);
  EXPECT_EQ(d.blockList[0].level, 3);
  EXPECT_EQ(d.blockList[0].curHp, Blocks()->allBlocks[0]->HP());
  ASSERT_EQ(d.deadBlockList.size(), 2u);
  EXPECT_EQ(d.deadBlockList[1].level, 4);
  EXPECT_EQ(d.blockMakeCountList, (std::vector<int32_t>{0, 0, 0, 0})) << "empty deck slots count 0";
  EXPECT_EQ(d.artifactIdList, (std::vector<int32_t>{2, 2})) << "one entry per acquisition";
  EXPECT_EQ(d.traderArtifactIdList.size(), 3u) << "the trader's offer is drawn for the save";
  EXPECT_EQ(d.enemyDeckList, Enemies()->enemyDeckList);

  // A second save goes over the same snapshot, so a list that was appended to instead of rebuilt
  // would grow to {2, 2, 2, 2}.
  UserDataManager::SaveIngameData();
  EXPECT_EQ(Saved().artifactIdList, (std::vector<int32_t>{2, 2})) << "saving again adds nothing";
}

// The snapshot is written as text straight from its fields: the save file holds the same bytes as
// when it was written from a JSON document (blocks, dead blocks, tiles, artifacts and the
// trader's offer included).
TEST_F(SnapshotTest, TheSnapshotTextIsTheDocumentsText) {
  PlayToFirstRest();
  ASSERT_NE(UserDataManager::ingameData(), nullptr);
  // The bytes have to be read before the next save, which writes the same key again through the
  // generic path. The comparison covers the whole store, so a difference in another key would fail
  // it too.
  const std::vector<uint8_t> asText = engine::SaveStore::ReadAllBytes();
  ASSERT_TRUE(engine::SaveStore::Save("UserIngameData", *UserDataManager::ingameData()));
  EXPECT_EQ(std::string(asText.begin(), asText.end()), [] {
    const std::vector<uint8_t> b = engine::SaveStore::ReadAllBytes();
    return std::string(b.begin(), b.end());
  }());
}

TEST_F(SnapshotTest, ABattleWithoutAStageKeepsTheStoredStageId) {
  UserIngameData d;
  d.stageId = 3;
  StartBattle(GameMode::Endless);
  // An endless battle has no stage to write, so Fill leaves the field as it finds it: 3 stays 3,
  // and a fresh record keeps its default of 0.
  IngameSnapshot::Fill(d);
  EXPECT_EQ(d.stageId, 3);
  EXPECT_EQ(d.gameMode, static_cast<int32_t>(GameMode::Endless));
  UserIngameData fresh;
  IngameSnapshot::Fill(fresh);
  EXPECT_EQ(fresh.stageId, 0);
}

TEST_F(SnapshotTest, HpBeyondThirtyTwoBitsSurvivesTheStore) {
  UserIngameData d;
  UserIngameBlockData b;
  // This is above the signed 32-bit maximum of 2147483647. Cut to 32 bits it would come back as
  // -1294967296.
  b.curHp = 3000000000LL;
  d.blockList.push_back(b);
  ASSERT_TRUE(engine::SaveStore::Save("UserIngameData", d));
  EXPECT_EQ(Saved().blockList.at(0).curHp, 3000000000LL);
}

// A tampered snapshot is refused with its reason, and the check at start (no battle running)
// refuses it with the same reason unless the refusal is about the battle being started, so the
// lobby never offers what the battle would then refuse.
TEST_F(SnapshotTest, ATamperedSnapshotIsRefusedWithItsReason) {
  PlayToFirstRest();
  const UserIngameData good = Saved();
  std::string problem;
  // The untouched snapshot has to pass both checks first. Otherwise a refusal below could come
  // from the set-up and not from the edit under test.
  ASSERT_TRUE(IngameSnapshot::Check(good, &problem).has_value()) << problem;
  ASSERT_TRUE(IngameSnapshot::CheckStored(good, &problem).has_value()) << problem;
  struct Case {
    const char* name;
    std::function<void(UserIngameData&)> tamper;
    // Set for the mode and stage cases, which are wrong only in comparison with the battle being
    // entered. CheckStored has no such battle to compare with, so it is not asked about them.
    bool ofTheBattleStarted = false;  // only the battle being started can tell
  };
  // Many edits go just one step past a limit: column 5 where columns are 0 to 4, wave index 4 and
  // day 5 with four waves, 46 tiles on a board of 45, and 5 make counts for 4 deck slots. A few
  // edit the profile instead of, or as well as, the snapshot.
  const Case cases[] = {
      {"another game mode", [](UserIngameData& d) { d.gameMode = static_cast<int32_t>(GameMode::Endless); }, true},
      {"another stage", [](UserIngameData& d) { d.stageId = 4; }, true},
      {"a block off the board", [](UserIngameData& d) { d.blockList[0].indexX = 5; }},
      {"a block below the board", [](UserIngameData& d) { d.blockList[0].indexY = -1; }},
      {"two blocks on one tile", [](UserIngameData& d) { d.blockList[1] = d.blockList[0]; }},
      {"an unknown block", [](UserIngameData& d) { d.blockList[0].blockId = 77777; }},
      {"a block of level 0", [](UserIngameData& d) { d.blockList[0].level = 0; }},
      {"an unknown artifact", [](UserIngameData& d) { d.artifactIdList.push_back(77777); }},
      {"an unknown offered artifact", [](UserIngameData& d) { d.traderArtifactIdList[0] = -3; }},
      {"an unknown enemy", [](UserIngameData& d) { d.enemyDeckList.push_back(77777); }},
      {"a wave past the level", [](UserIngameData& d) { d.waveIndex = 4; }},
      {"a day past the stage's waves", [](UserIngameData& d) { d.day = 5; }},
      {"a wave before the first", [](UserIngameData& d) { d.day = 0; }},
      {"a castle without life", [](UserIngameData& d) { d.life = 0; }},
      {"an unknown tile type", [](UserIngameData& d) { d.tileList[3].type = 9; }},
      {"more tiles than the board", [](UserIngameData& d) { d.tileList.resize(46); }},
      {"more make counts than deck slots", [](UserIngameData& d) { d.blockMakeCountList.resize(5); }},
      {"a block the profile does not own",
       [](UserIngameData& d) {
         // Block 40 is a known kind, so the refusal has to come from ownership: level 0 in the
         // profile means the player does not have it.
         d.blockList[0].blockId = 40;
         UserDataManager::GetUserBlockData(40)->level = 0;
       }},
      {"an enemy kind on the player's side", [](UserIngameData& d) { d.blockList[0].blockId = 1003; }},
      {"a player block on the enemy rows", [](UserIngameData& d) { d.blockList[0].indexY = 7; }},
      {"negative HP", [](UserIngameData& d) { d.blockList[0].curHp = -1; }},
      {"HP beyond any the block can have", [](UserIngameData& d) { d.blockList[0].curHp = 9000000000000000000LL; }},
      {"a stage not unlocked", [](UserIngameData&) { UserDataManager::GetUserStageData(1)->level = 0; }},
      {"silver beyond its cap", [](UserIngameData& d) { d.silver = Game()->maxSilver + 1; }},
      {"silver at the largest number", [](UserIngameData& d) { d.silver = std::numeric_limits<int32_t>::max(); }},
  };
  const int32_t level40 = UserDataManager::GetUserBlockData(40)->level;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case edits its own copy, so edits do not add up from one case to the next.
    UserIngameData bad = good;
    c.tamper(bad);
    // Cleared so that the non-empty check sees a reason written for this case and not one left by
    // the case before.
    problem.clear();
    EXPECT_FALSE(IngameSnapshot::Check(bad, &problem).has_value());
    EXPECT_FALSE(problem.empty());
    if (!c.ofTheBattleStarted) {
      std::string atStart;
      EXPECT_FALSE(IngameSnapshot::CheckStored(bad, &atStart).has_value());
      EXPECT_EQ(atStart, problem);
    }
    // Some cases change the profile, which outlives the copied snapshot. Without putting the
    // levels back, later cases would be refused for the wrong reason.
    UserDataManager::GetUserBlockData(40)->level = level40;
    UserDataManager::GetUserStageData(1)->level = 1;
  }
}

// The mine an engineer lays stands on the player's side and is saved; a mine resumes only while
// the player may field the engineer, and no other kind outside the collection resumes at all.
TEST_F(SnapshotTest, AMineResumesOnlyWithItsEngineer) {
  PlayToFirstRest();
  UserBlockData* engineer = UserDataManager::GetUserBlockData(IngameSnapshot::mine_layer_id);
  ASSERT_NE(engineer, nullptr);
  // With the engineer outside the current deck, a mine that is kept shows that owning the engineer
  // is enough and that deploying it is not required.
  for (int32_t id : UserDataManager::userData()->currentDeck()) ASSERT_NE(id, engineer->id);
  const int32_t level = engineer->level;
  // The enemy kind is tried with the engineer owned, so its refusal cannot be put down to a
  // missing engineer.
  const struct {
    const char* name;
    int32_t blockId;
    int32_t engineerLevel;
    bool kept;
  } cases[] = {
      {"a mine of an owned engineer", IngameSnapshot::mine_id, 1, true},
      {"a mine without the engineer", IngameSnapshot::mine_id, 0, false},
      {"an enemy kind", 1000, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engineer->level = c.engineerLevel;
    UserIngameData d = Saved();
    // Starts from a block that already passes the check, then moves it to a free tile, so that
    // only the kind and the engineer's level decide the result.
    UserIngameBlockData mine = d.blockList.at(0);
    mine.indexX = 4;
    mine.indexY = 5;
    mine.blockId = c.blockId;
    mine.level = 1;
    mine.curHp = 1;
    d.blockList.push_back(mine);
    std::string problem;
    EXPECT_EQ(IngameSnapshot::Check(d, &problem).has_value(), c.kept) << problem;
    EXPECT_EQ(IngameSnapshot::CheckStored(d, &problem).has_value(), c.kept) << problem;
  }
  // The record belongs to the profile and not to the snapshot, so its level is put back by hand.
  engineer->level = level;
}

// A snapshot left in the store (another battle's, or a hostile one) is read at start; the next
// battle's own snapshot carries nothing of it and resumes.
TEST_F(SnapshotTest, AStaleSnapshotNeverPoisonsTheNext) {
  const struct {
    const char* name;
    std::function<void(UserIngameData&)> stale;
  } cases[] = {
      {"5 make counts", [](UserIngameData& d) { d.blockMakeCountList = {1, 2, 3, 4, 5}; }},
      {"90 tiles", [](UserIngameData& d) { d.tileList.resize(90); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // As the snapshot in memory since start (the read now refuses such a file; the writer does
    // not count on it).
    auto stale = std::make_shared<UserIngameData>();
    stale->gameMode = 1;
    stale->stageId = 1;
    c.stale(*stale);
    // Placed straight in memory, so neither the store nor its reading check stands between these
    // oversized lists and the battle's own writer.
    UserDataManager::SetIngameData(stale);
    PlayToFirstRest();
    const UserIngameData d = Saved();
    // The lists have to be rebuilt at the battle's own size: 4 counts, not the 5 left over, and 45
    // tiles, not 90.
    EXPECT_EQ(d.blockMakeCountList.size(), 4u);
    EXPECT_EQ(d.tileList.size(), 45u);
    std::string problem;
    EXPECT_TRUE(IngameSnapshot::Check(d, &problem).has_value()) << problem;
  }
}

TEST_F(SnapshotTest, CountersAreHeldToTheirRangesAndUselessDeadEntriesDropped) {
  PlayToFirstRest();
  UserIngameData d = Saved();
  // Being out of range is not always a refusal. Negative silver is raised to 0 and too much life
  // is cut to the maximum, whereas silver above the cap and a life of 0 are refused in the test of
  // edited snapshots.
  d.silver = -40;
  d.blockBonusLevel = 99;
  d.life = 100000;
  d.blockList[0].level = 1000;
  // Three dead entries: a known block at level 0, an unknown id at level 2, and a known block at
  // level 2. The last one alone can be revived, so it alone is kept.
  d.deadBlockList = {{}, {}, {}};
  d.deadBlockList[0].id = 1;
  d.deadBlockList[0].level = 0;  // would block every later revive
  d.deadBlockList[1].id = 77777;
  d.deadBlockList[1].level = 2;
  d.deadBlockList[2].id = 1;
  d.deadBlockList[2].level = 2;
  std::string problem;
  const std::optional<UserIngameData> held = IngameSnapshot::Check(d, &problem);
  ASSERT_TRUE(held.has_value()) << problem;
  EXPECT_EQ(held->silver, 0);
  EXPECT_EQ(held->blockBonusLevel, 10);
  EXPECT_EQ(held->life, Game()->maxLife);
  // Block levels are held to 50 from above, while a level of 0 makes the whole snapshot invalid.
  EXPECT_EQ(held->blockList[0].level, 50);
  ASSERT_EQ(held->deadBlockList.size(), 1u);
  EXPECT_EQ(held->deadBlockList[0].level, 2);
}

TEST_F(SnapshotTest, ATamperedStoredSnapshotIsDroppedAndTheBattleStartsFresh) {
  PlayToFirstRest();
  UserIngameData d = Saved();
  d.blockList[0].blockId = 77777;
  ASSERT_TRUE(engine::SaveStore::Save("UserIngameData", d));
  // The copy in memory still holds the unedited snapshot. Clearing it leaves the edited one in the
  // store as the source for the resume.
  UserDataManager::SetIngameData(nullptr);
  // Capturing has to begin before the battle starts, because the removal is logged during
  // start-up.
  engine::LogCapture log;
  Global::isContinue = true;
  StartBattle();
  engine::Engine::StepFrames(3);
  EXPECT_TRUE(log.Contains("Battle snapshot removed, unknown block id 77777"));
  EXPECT_FALSE(engine::SaveStore::HasKey("UserIngameData"));
  EXPECT_EQ(Game()->Wave(), 1);
  EXPECT_EQ(Blocks()->GetAllyBlockCount(), 0);
  EXPECT_TRUE(StepToWave(1)) << "a fresh battle starts its first wave by itself";
}

TEST_F(SnapshotTest, AResumeRestoresTheRunWithoutRepeatingItsEffects) {
  // Accepted before the first wave, so that progress is already being counted when the snapshot is
  // made.
  UserQuestData* quest = AcceptProgressDayQuest();
  ASSERT_NE(quest, nullptr);
  PlayToFirstRest();
  UserIngameData d = Saved();
  // Life below the maximum makes the restore set a lower value, which would fire the
  // castle-damaged hook if it went through the ordinary damage path.
  d.life = 40;  // below the maximum
  // Day 2 with index 2 is again a rest phase: the second wave is done and the third is next.
  d.day = 2;
  d.waveIndex = 2;
  UserIngameBlockData merchant;  // not a collection block: the profile holds no record of it
  merchant.indexX = 4;
  merchant.indexY = 3;
  merchant.blockId = GameManager::trader_block_id;
  merchant.level = 2;
  d.blockList.push_back(merchant);
  ASSERT_TRUE(engine::SaveStore::Save("UserIngameData", d));
  const UserData* u = UserDataManager::userData();
  const int32_t coin = u->coin;
  // Taken after the first battle and before the resume, so that any extra report made by the
  // restore shows up as a difference.
  const int32_t reported = quest->currentValue;

  Global::isContinue = true;
  Global::currentGameMode = GameMode::Stage;
  LoadSceneAndCount();
  EXPECT_EQ(damagedHooks_, 0) << "the castle-damaged hook is not fired again";
  EXPECT_EQ(Game()->life(), 40);
  EXPECT_EQ(Game()->Wave(), 2);
  EXPECT_EQ(Game()->waveIndex, 2);
  EXPECT_EQ(quest->currentValue, reported) << "the resumed wave is not reported again";
  EXPECT_EQ(ArtifactManager::instance()->ArtifactIdList(), (std::vector<int32_t>{2, 2}));
  // The two blocks placed before the rest phase and the merchant added to the snapshot.
  EXPECT_EQ(Blocks()->GetAllyBlockCount(), 3);
  const BlockActor* restored = Board()->Item(4, 3)->Block();
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->UserData(), Blocks()->GetUserBlockData(GameManager::trader_block_id))
      << "the fallback record it was made with";
  // The record's level and the block's level are separate: the fallback record stays at 1 while
  // the block takes level 2 from the snapshot.
  EXPECT_EQ(restored->UserData()->level, 1);
  EXPECT_EQ(restored->Level(), 2);
  EXPECT_EQ(Board()->Item(2, 0)->Block()->UserData(), UserDataManager::GetUserBlockData(1)) << "the player's own";
  EXPECT_EQ(Blocks()->deadBlockList.size(), 2u);
  EXPECT_EQ(u->coin, coin);
  EXPECT_TRUE(Screen()->waveSkip->isShow) << "the next wave waits for the start button";
  // A resumed battle waits in the rest phase, unlike a fresh one, whose first wave starts by
  // itself.
  Game()->StartNextWave();
  ASSERT_TRUE(StepToWave(3));
  EXPECT_EQ(quest->currentValue, reported + 1) << "a new wave is reported";
}

}  // namespace
