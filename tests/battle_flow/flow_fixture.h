#pragma once
// Battles of the app with the shipped tables, shaped by the test: wave rows and spawn patterns
// of its own, buildings at the levels it needs.
#include <cstdint>
#include <map>
#include <vector>

#include "game/battle/time_scale_manager.h"
#include "game/data/data_manager.h"
#include "support/app_battle_fixture.h"

class FlowTest : public AppBattleTest {
 protected:
  static constexpr int32_t kFirstTestWave = 95000;

  void SetUp() override {
    AppBattleTest::SetUp();
    BootApp(7, "flow");
  }
  // The shipped tables stay loaded for the whole test process: the level rows a test gave its own
  // waves get theirs back.
  void TearDown() override {
    for (const auto& [id, row] : savedStageLevels_)
      if (StageLevelDataRow* level = DataManager::stageLevelData()->Get(id)) *level = row;
    for (const auto& [id, row] : savedEventLevels_)
      if (EventStageLevelDataRow* level = DataManager::eventStageLevelData()->Get(id)) *level = row;
    savedStageLevels_.clear();
    savedEventLevels_.clear();
    AppBattleTest::TearDown();
  }

  // The stage level row plays these waves, each a list of pattern ids.
  static void UseWaves(const std::vector<std::vector<int32_t>>& waves, int32_t levelRowId = 101) {
    std::vector<int32_t> ids;
    for (const auto& patterns : waves) {
      const int32_t id = kFirstTestWave + static_cast<int32_t>(nextWave_++);
      WaveDataRow row;
      row.SetId(id);
      row.SetPatternList(patterns);
      DataManager::waveData()->Add(id, row);
      ids.push_back(id);
    }
    if (StageLevelDataRow* level = DataManager::stageLevelData()->Get(levelRowId)) {
      savedStageLevels_.emplace(levelRowId, *level);
      level->SetWaveDatas(ids);
    }
    if (EventStageLevelDataRow* level = DataManager::eventStageLevelData()->Get(levelRowId)) {
      savedEventLevels_.emplace(levelRowId, *level);
      level->SetWaveDatas(ids);
    }
  }
  // A spawn pattern of entry ids for columns 0 to 4.
  static void AddPattern(int32_t id, std::vector<int32_t> entries) {
    WavePatternDataRow row;
    row.SetId(id);
    row.SetEnemyId1(entries[0]);
    row.SetEnemyId2(entries[1]);
    row.SetEnemyId3(entries[2]);
    row.SetEnemyId4(entries[3]);
    row.SetEnemyId5(entries[4]);
    DataManager::wavePatternData()->Add(id, row);
  }
  static void SetBuilding(BuildingType type, int32_t level) {
    if (UserBuildingData* b = UserDataManager::GetUserBuildingData(type)) b->level = level;
  }
  static bool StepToWave(int32_t wave, int32_t maxFrames = 60 * 600) {
    return StepUntil([wave] { battleplay::AnswerPopup(); return Game()->gameState == GameState::Wave && Game()->Wave() == wave; }, maxFrames);
  }
  // Starts the next wave from the rest phase and steps into it.
  static bool NextWave() {
    const int32_t next = Game()->Wave() + 1;
    Game()->StartNextWave();
    return StepToWave(next);
  }
  // An enemy that neither moves nor acts, so that a wave lasts.
  static BlockSystem::BlockActor* Statue(int32_t x, int32_t y, int32_t id = 19, int32_t level = 1) {
    BlockSystem::BlockActor* b = PlaceEnemy(x, y, level, id);
    if (b) {
      b->movementDisableFactors.push_back("test");
      b->actionDisableFactors.push_back("test");
    }
    return b;
  }

 private:
  static inline size_t nextWave_ = 0;
  static inline std::map<int32_t, StageLevelDataRow> savedStageLevels_;
  static inline std::map<int32_t, EventStageLevelDataRow> savedEventLevels_;
};
