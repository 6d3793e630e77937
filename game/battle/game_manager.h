#pragma once
// The battle's run controller: the run state of one battle (silver, wave, castle life, bless
// charges, loot score, block bonus level, land openings, game state, tempo, the run's gold, gems
// and iron), its set-up from the battle entry in Global, the resume from the battle snapshot, the
// wave loop with its rest phase, the turn tick, castle damage, victory and defeat. Every counter
// it holds is written to the battle screen when it changes.
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"
#include "game/data/enums.h"
#include "game/framework/scene_singleton.h"

namespace BlockSystem {
class BlockActor;
}
class Effect_SnowStorm;
class UnitCommander;
class UserBlockData;
class UserIngameData;
class UserStageData;
class UserEventStageData;
class WaveDataRow;
class TileBase;

class GameManager : public SceneSingleton<GameManager> {
 public:
  using BlockActor = BlockSystem::BlockActor;

  // 0 slow, 1 normal, 2 fast; kept for the app run, never saved.
  static inline int32_t gameTempoIndex = 1;
  static constexpr float actionDealy = 0.15f;
  static constexpr float shield_remove_interval = 0.03f;
  // The wave escalation: at the 91st turn of a wave, then every 21 turns.
  static constexpr int32_t escalation_turn = 91;
  static constexpr int32_t escalation_reset = 70;
  static constexpr int32_t max_block_bonus_level = 10;
  static constexpr float reminder_period = 15.0f;
  static constexpr int32_t trader_block_id = 1002;
  static constexpr int32_t first_endless_wave = 500;

  // Registration: back to Init without a profile; the time scale is reset.
  void Awake() override;
  // A battle started without an entry (as an editor starts a scene) plays the player's current
  // stage in stage mode: the last played stage when it is unlocked, else the last unlocked one.
  // An event battle without its event stage and a stage battle without its stage get the same.
  static void EnsureBattleEntry();
  // Set-up from the battle entry.
  void Start() override;
  // The HUD bars follow their blocks.
  void Update() override;
  // Sent to the background during a wave: the pause popup opens.
  void OnApplicationPause(bool paused) override;

  // ---- run state; every setter ignores an unchanged value ----
  int32_t Silver() const { return silver_; }
  // A gain is scaled by 1 + the environment's silver weight (truncated), then the result is held
  // to 0..maxSilver (the counter flashes at the cap).
  void SetSilver(int32_t value);
  int32_t Wave() const { return wave_; }
  // Shows the wave banner and text and reports one step of ProgressDay.
  void SetWave(int32_t value);
  int32_t life() const { return life_; }
  // A value below the previous one fires the castle-damaged hook; life is floored at 0.
  void SetLife(int32_t value);
  int32_t blessCount() const { return blessCount_; }
  void SetBlessCount(int32_t value);
  int32_t lootScore() const { return lootScore_; }
  void SetLootScore(int32_t value);
  int32_t blockBonusLevel() const { return blockBonusLevel_; }
  void SetBlockBonusLevel(int32_t value);
  int32_t tileOpenCount() const { return tileOpenCount_; }
  // At 0 or below the land-opening mode is switched off.
  void SetTileOpenCount(int32_t value);
  bool bTileEditMode() const { return bTileEditMode_; }
  // A new value redraws every tile's state.
  void SetTileEditMode(bool value);
  // The tempo button: an index above 2 wraps to 0; the periods are 1.6, 0.8 and 0.4 s.
  void SetGameTempoIndex(int32_t index);

  // Waves of the stage's (or event stage's) level; -1 in endless; 0 in any other mode.
  int32_t maxWave() const;
  UnitCommander* unitCommander() const;
  float TimeSinceBattleStart() const;
  // True the first time a block kind is asked about in this battle.
  bool CheckBlockNoti(UserBlockData* data);

  // ---- set-up and resume ----
  // Resumes from the snapshot when a resume was asked for and the snapshot passes its check;
  // true when it was applied.
  bool LoadSaveData();

  // ---- waves ----
  StageReadyResult CheckStartable(GameMode mode) const;
  // The battle waits on the start button for its next wave (the wait runs until StartNextWave).
  bool waitingForStart() const { return waitingForStart_ && nextDayTime > 0.0f; }
  // The start button: starts the next wave, or warns first while land can be opened or the
  // trader waits.
  void DaySkip();
  void StartNextWave();
  // Wave-start merchant of stage battles with a tax office.
  void TraderEvent();
  void MakeTraderBlock();
  // Puts one spawn pattern on the top row.
  void SpawnPattern(int32_t patternId);
  // The wave row the battle plays now; none when the data has none.
  const WaveDataRow* CurrentWaveRow() const;

  // ---- the end of a battle ----
  // The castle loses life; at 0 or below the battle is lost.
  virtual void LifeDamage(int32_t amount);
  // An enemy reached the castle.
  virtual void EnemyEncounter(BlockActor* block);
  // Defeat: once per battle, never after a victory.
  virtual void GameOver();
  // Immediate victory (an artifact's clear effect).
  void GameClear();
  // Giving up: the battle ends here, with no result and nothing granted or counted. A saved
  // endless run closes endless mode for the repair time (saved); the snapshot and the recorded
  // grants are dropped. False (nothing done) once the battle has its result.
  bool GiveUp();

  // ---- state ----
  int32_t maxSilver = std::numeric_limits<int32_t>::max();
  int32_t maxLife = 1;
  GameState gameState = GameState::Ready;
  float gameTempoWeight = 0.95f;
  bool isClear = false;
  bool isRescueTrader = false;
  bool isShowTrader = false;
  bool isUseRewind = false;
  bool isUseTileAd = false;
  float nextDayTime = 0.0f;
  int32_t waveIndex = 0;
  int32_t iron = 0;
  int32_t gold = 0;
  int32_t gem = 0;
  engine::Ref<Effect_SnowStorm> snowStorm;
  // The encounter motion of an enemy at the castle; may be absent.
  std::function<void(BlockActor*)> enemyEncounterMotion;
  UserStageData* cachedStageData = nullptr;
  UserEventStageData* cachedEventStageData = nullptr;
  StageFieldType fieldType = StageFieldType::Normal;
  // Per block id of the current deck: blocks bought in this run.
  std::map<int32_t, int32_t> blockMakeCountDic;
  std::vector<UserBlockData*> blockNotiList;
  std::vector<int32_t> enemyOrderList{0, 1, 2, 3, 4};
  float battleStartTime = 0.0f;
  // The event stage's id in event battles, else -1.
  int32_t eventStageId = -1;
  // The set-up took a resume request from Global (which it clears).
  bool continueRequested = false;
  // The battle's routines were stopped by a defeat or an immediate victory.
  bool routinesStopped = false;

 private:
  void SetUpTempo();
  void InitStageMode();
  void InitEndlessMode();
  void InitEventMode();
  void LoadBackground();
  void StageLandCallback(TileBase* tile);
  void SetUpEventLand(int32_t eventId);
  int32_t SupplyValue() const;
  void ShowSupplyGain(int32_t amount);
  void NextWavePreamble();
  void StartWave();
  void StopBattleRoutines();
  // The battle is decided (won or lost): the Result state, and the battle snapshot is deleted so
  // that no finished battle is offered for resuming, whatever screen shows the result.
  void SetResult();

  engine::Routine CoGameProcess();
  engine::Routine CoGameProcessEvent();
  engine::Routine CoWave(bool eventWave);
  engine::Routine CoRestPhase();
  engine::Routine CoReadyNextWave();
  engine::Routine RemoveAllShield(float interval);
  engine::Routine CoSaveIndicatorProcess(float duration);
  // The tutorial's input blocker for a while.
  engine::Routine CoBlockInput(float seconds);
  engine::Routine CoOpeningFirstBattle();
  engine::Routine CoOpeningSecondBattle();
  engine::Routine CoTutorialTileBuy();
  engine::Routine CoTutorialTrader();
  void TutorialBlockMakeLevel();
  void TutorialDaySkip();
  void StageVictory();

  engine::Routine CoAutoTurnProcess();
  engine::Routine CoGameOverProcess();
  engine::Routine CoBlockClear(float interval);
  engine::Routine CoClearProcess();

  int32_t silver_ = 0;
  int32_t wave_ = -1;
  int32_t life_ = -1;
  int32_t blessCount_ = 0;
  int32_t lootScore_ = -1;
  int32_t blockBonusLevel_ = 1;
  int32_t tileOpenCount_ = 0;
  bool bTileEditMode_ = false;
  // Values restored from the snapshot pass the setters without repeating their effects.
  bool restoring_ = false;
  bool gameOverStarted_ = false;
  bool waitingForStart_ = false;
  int32_t turnCounter_ = 0;
  int32_t turnCounterWave_ = -1;  // the wave whose turns turnCounter_ counts
};
