// Battles built without their screen: the rules play to the end with no battle screen and no
// tutorial presenter, and many of them in one process leave memory where it was.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "game/app/headless_battle.h"
#include "game/battle/battle_tutorial_view.h"
#include "game/battle/battle_view.h"
#include "game/battle/game_manager.h"
#include "game/battle_ui/ui_manager_ingame.h"
#include "game/units/block_manager.h"

namespace {

constexpr int64_t kBattleFrames = 60LL * 60 * 60;  // an hour of play

// Resident memory of the process in KiB.
int64_t ResidentKb() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return -1;
  long size = 0;
  long resident = 0;
  const int n = std::fscanf(f, "%ld %ld", &size, &resident);
  std::fclose(f);
  if (n != 2) return -1;
  return static_cast<int64_t>(resident) * ::sysconf(_SC_PAGESIZE) / 1024;
}

class RulesOnlyBattleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetSinkNone();
    dir_ = ::testing::TempDir() + "/blockhold_rules_only_" + std::to_string(::getpid());
    std::filesystem::remove_all(dir_);
    HeadlessBattle::Setup setup;
    setup.dataDir = dir_;
    setup.seed = 5;
    setup.resourceDir = BLOCKHOLD_RESOURCE_DIR;
    ASSERT_TRUE(HeadlessBattle::Boot(setup));
  }
  void TearDown() override {
    engine::Engine::ResetAll();
    std::filesystem::remove_all(dir_);
  }

  std::string dir_;
};

TEST_F(RulesOnlyBattleTest, ABattleWithoutItsScreenPlaysToItsEnd) {
  ASSERT_TRUE(HeadlessBattle::Enter(GameMode::Stage, 1, false));
  EXPECT_EQ(UIManager_Ingame::instance(), nullptr);
  EXPECT_EQ(BattleView::instance(), nullptr);
  EXPECT_EQ(BattleScenarioView::instance(), nullptr);
  ASSERT_NE(BlockManager::instance(), nullptr);
  const HeadlessBattle::Outcome o = HeadlessBattle::RunToEnd(kBattleFrames);
  ASSERT_TRUE(o.finished) << "wave " << o.wave << " after " << o.frames << " frames";
  EXPECT_FALSE(o.cleared);  // nobody defends the castle
  EXPECT_EQ(o.life, 0);
  EXPECT_GE(o.wave, 1);

  // The next battle of the app run has its screen again.
  ASSERT_TRUE(HeadlessBattle::Enter(GameMode::Stage, 1, true));
  EXPECT_NE(UIManager_Ingame::instance(), nullptr);
  EXPECT_EQ(BattleView::instance(), UIManager_Ingame::instance());
}

TEST_F(RulesOnlyBattleTest, FiftyBattlesInOneProcessDoNotGrowMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer keeps freed memory in quarantine, so resident memory grows";
#endif
  constexpr int32_t kWarmUp = 5;
  constexpr int32_t kBattles = 50;
  // Generous: a few frames' worth of scratch per battle, far below a battle's scene.
  constexpr int64_t kMaxGrowthKbPerBattle = 64;
  int64_t before = 0;
  for (int32_t i = 0; i < kBattles; ++i) {
    if (i == kWarmUp) before = ResidentKb();
    ASSERT_TRUE(HeadlessBattle::Enter(GameMode::Stage, 1, false)) << "battle " << i;
    const HeadlessBattle::Outcome o = HeadlessBattle::RunToEnd(kBattleFrames);
    ASSERT_TRUE(o.finished) << "battle " << i;
  }
  const int64_t after = ResidentKb();
  ASSERT_GT(before, 0);
  const int64_t perBattle = (after - before) / (kBattles - kWarmUp);
  RecordProperty("rss_growth_kb_per_battle", static_cast<int>(perBattle));
  EXPECT_LE(perBattle, kMaxGrowthKbPerBattle) << before << " KiB -> " << after << " KiB";
}

}  // namespace
