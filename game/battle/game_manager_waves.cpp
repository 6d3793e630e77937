// The wave loops of the run controller: waves, spawning, the rest phase, the start button and the
// battle tutorial steps the loops drive.
#include <cmath>

#include "engine/log.h"
#include "engine/random.h"
#include "engine/time.h"
#include "game/battle/battle_fx.h"
#include "game/battle/battle_offers.h"
#include "game/battle/battle_tutorial_view.h"
#include "game/battle/battle_view.h"
#include "game/battle/enemy_manager.h"
#include "game/battle/game_manager.h"
#include "game/battle/ingame_environment.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_manager.h"
#include "game/battle/trader_manager.h"
#include "game/battle/unit_commander.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/text_format.h"
#include "game/framework/module_text.h"
#include "game/framework/my_util.h"
#include "game/framework/numeric.h"
#include "game/framework/sound_manager.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/global.h"
#include "game/services/haptic_wrapper.h"
#include "game/services/pelorin_reporter.h"
#include "game/services/shell_view.h"
#include "game/units/block_manager.h"

namespace {

BattleView* Screen() { return BattleView::instance(); }
BattleOffers* Offers() { return BattleOffers::instance(); }

bool Due(TutorialType t) { return UserDataManager::CheckNeedTutorial(t); }

void UnpauseScreen() {
  if (BattleView* ui = Screen()) ui->Pause(false);
}

void PauseScreen() {
  if (BattleView* ui = Screen()) ui->Pause(true);
}

// Stages whose start brings the farmer offer: any stage but the first, or its levels above 2.
bool IsFarmerStage(const UserStageData* stage) { return stage && (stage->id > 1 || stage->level > 2); }

}  // namespace

// ---- the start button ----

StageReadyResult GameManager::CheckStartable(GameMode mode) const {
  // The fast-start setting skips both warnings. Otherwise a stage or event battle warns only while
  // land-opening mode is on and a locked tile is left, and an endless one while the trader manager
  // shows its trader. That flag is separate from this class's own isShowTrader, which
  // MakeTraderBlock sets.
  if (Global::isFastStartOn) return StageReadyResult::Success;
  switch (mode) {
    case GameMode::Stage:
    case GameMode::Event: {
      const TileManager* board = TileManager::instance();
      return bTileEditMode_ && board && board->CheckLockTile() ? StageReadyResult::Tile : StageReadyResult::Success;
    }
    case GameMode::Endless: {
      const TraderManager* trader = TraderManager::instance();
      return trader && trader->isShowTrader ? StageReadyResult::Trader : StageReadyResult::Success;
    }
    default: return StageReadyResult::Success;
  }
}

void GameManager::DaySkip() {
  const StageReadyResult r = CheckStartable(Global::currentGameMode);
  if (r == StageReadyResult::Success) {
    StartNextWave();
    return;
  }
  // The popup's callback may run after the battle has gone, so it holds a Ref and does nothing
  // without the controller. Without a shell view the press has no effect and the battle keeps
  // waiting.
  engine::Ref<GameManager> self(this);
  if (ShellView* shellView = ShellView::instance()) {
    shellView->ShowFastStartPopup(r, [self] {
      if (GameManager* gm = self.Get()) gm->StartNextWave();
    });
  }
}

void GameManager::StartNextWave() {
  HapticWrapper::Haptic(HapticTypes::Success);
  battle_fx::PlaySFX("sfx_battle_fanfare");
  if (BattleView* ui = Screen()) ui->HideMessage();
  // This is the whole signal: CoReadyNextWave leaves its loop when it next finds the time at 0,
  // and its caller goes on to the wave.
  nextDayTime = 0.0f;
}

engine::Routine GameManager::CoReadyNextWave() {
  // The clock isn't meant to start the wave; it times the reminder. With a waveWaitTurn of 60 the
  // time would run from 60 down to 45, show the toast for whatever still holds the start, and jump
  // back to 60. This needs a waveWaitTurn clearly above 15: at 15 or less the limit is not above
  // 0, and the wait would run out by itself.
  waitingForStart_ = true;
  while (nextDayTime > 0.0f) {
    const StageReadyResult r = CheckStartable(Global::currentGameMode);
    BattleView* ui = Screen();
    // Refreshed each frame, so the button follows as soon as the last land is opened or the trader
    // leaves.
    if (ui) ui->SetWaveSkipState(r == StageReadyResult::Success);
    if (nextDayTime <= static_cast<float>(ConfigData::waveWaitTurn) - reminder_period) {
      if (ui && r == StageReadyResult::Trader) ui->ShowToast(1444);
      if (ui && r == StageReadyResult::Tile) ui->ShowToast(1443);
      nextDayTime = static_cast<float>(ConfigData::waveWaitTurn);
    } else {
      nextDayTime -= engine::Time::deltaTime();
    }
    co_await engine::NextFrame{};
  }
  waitingForStart_ = false;
}

void GameManager::NextWavePreamble() {
  BattleView* ui = Screen();
  if (ui) ui->HideWaveSkip();
  if (BattleOffers* offers = Offers()) offers->WithdrawLand();
  isUseTileAd = false;
  if (ui) ui->HideAllNewBlockNoti();
  if (BattleOffers* offers = Offers()) offers->HideMergeBoostIcon();
  SetWave(wave_ + 1);
  if (TraderManager* trader = TraderManager::instance(); trader && trader->isShowTrader) trader->HideTrader();
}

// ---- spawning ----

void GameManager::SpawnPattern(int32_t patternId) {
  const WavePatternDataTable* patterns = DataManager::wavePatternData();
  const WavePatternDataRow* p = patterns ? patterns->Get(patternId) : nullptr;
  if (!p) {
    engine::Debug::LogError("No spawn pattern " + std::to_string(patternId));
    return;
  }
  // Patterns with an id of 6000 or more are dealt out in random order. With an order of 3, 0, 4,
  // 1, 2 the first column gets the pattern's slot 3 and the second its slot 0. The list is
  // shuffled in place and must remain a permutation of 0 to 4, so that each slot is used once.
  const bool shuffled = p->id() >= 6000;
  if (shuffled) MyUtill::Randomize(enemyOrderList);
  const WaveEnemyDataTable* entries = DataManager::waveEnemyData();
  BlockManager* blocks = BlockManager::instance();
  EnemyManager* enemies = EnemyManager::instance();
  if (!entries || !blocks) return;
  for (int32_t c = 0; c < 5; ++c) {
    const int32_t slot = shuffled ? enemyOrderList[static_cast<size_t>(c)] : c;
    const WaveEnemyDataRow* entry = entries->Get((*p)[slot]);
    if (entry) blocks->MakeEnemyBlock(entry, c, enemies ? enemies->mergeLevelBonus : 0);
  }
}

void GameManager::TraderEvent() {
  // Only waves 6 to 9 and 11 to 14 qualify, as wave 10 falls out as a multiple of 5. While
  // isShowTrader is set, no second merchant comes.
  if (isShowTrader || wave_ < 6 || wave_ > 14 || wave_ % 5 == 0) return;
  if (!MyUtill::CheckProb(ConfigData::ingameTraderEventProb)) return;
  MakeTraderBlock();
}

void GameManager::MakeTraderBlock() {
  isShowTrader = true;
  battle_fx::PlaySFX("sfx_merchant_appear");
  const int32_t column = Due(TutorialType::Merchant) ? 2 : engine::Random::Range(0, 5);
  BlockManager* blocks = BlockManager::instance();
  TileManager* board = TileManager::instance();
  EnemyManager* enemies = EnemyManager::instance();
  if (!blocks || !board) return;
  blocks->MakeBlock(blocks->GetUserBlockData(trader_block_id), (enemies ? enemies->mergeLevelBonus : 0) + 1, column,
                    board->tileLengthY - 1, 0, 0.0f, TeamType::Player);
}

// ---- waves ----

void GameManager::StartWave() {
  gameState = GameState::Wave;
  SetTileEditMode(false);
  const WaveDataRow* row = CurrentWaveRow();
  if (!row) engine::Debug::LogError("No wave row for wave index " + std::to_string(waveIndex));
  // The row's bonus adds up over the battle: rows with bonuses 1 and 2 together raise later spawns
  // by 3. It is added before CoWave spawns, so this wave's own enemies already get it.
  if (EnemyManager* enemies = EnemyManager::instance(); enemies && row)
    enemies->mergeLevelBonus = numeric::SaturateToInt32(static_cast<int64_t>(enemies->mergeLevelBonus) + row->levelBonus());
  IngameEnvironment::OnWaveStart();
}

engine::Routine GameManager::CoWave(bool eventWave) {
  const WaveDataRow* row = CurrentWaveRow();
  // A copy, so the loop doesn't depend on the data row across its waits. Without a row the list is
  // empty, nothing is spawned, and the wave ends as soon as the board has no enemies.
  const std::vector<int32_t> patterns = row ? row->patternList() : std::vector<int32_t>{};
  for (int32_t patternId : patterns) {
    co_await engine::WaitForSeconds(3.0f * gameTempoWeight);
    SpawnPattern(patternId);
  }
  // The wait starts only after the last pattern is out, so an empty board between patterns doesn't
  // end the wave. A missing block manager counts as cleared, which keeps the wait from hanging.
  engine::WaitUntil cleared([] {
    const BlockManager* blocks = BlockManager::instance();
    return !blocks || blocks->GetEnemyCount() == 0;
  });
  co_await cleared;
  // waveIndex counts from 0, so with a maxWave of 10 the last wave has index 9. The mode test is
  // needed: maxWave is -1 in endless mode, where the comparison alone would make every wave the
  // last.
  const bool lastWave = (eventWave || Global::currentGameMode == GameMode::Stage) && waveIndex + 1 >= maxWave();
  if (lastWave) StartCoroutine(CoClearProcess());
  co_await engine::WaitForSeconds(0.1f);
  if (BattleView* ui = Screen()) ui->WaveStart(ModuleText::Get(50112), false);
  battle_fx::PlaySFX("sfx_get_star");
  if (!eventWave) {
    const IngameEnvironment* env = IngameEnvironment::instance();
    const float gain = (1.0f + (env ? env->LootScoreMultiplier : 0.0f)) * static_cast<float>(ConfigData::ingameIncreaseLootScore);
    SetLootScore(numeric::SaturateToInt32(static_cast<int64_t>(lootScore_) + numeric::RoundToEven(gain)));
  }
  co_await engine::WaitForSeconds(2.0f);
  if (lastWave) {
    if (eventWave) {
      SetResult();
      isClear = true;
      if (BattleView* ui = Screen()) ui->ShowGameOver();
    } else {
      StageVictory();
    }
  }
}

void GameManager::StageVictory() {
  SetResult();
  isClear = true;
  // In a guided battle the closing scenario comes first and its end callback opens the result
  // screen. Without a scenario view the code falls through and opens it directly.
  if (Due(TutorialType::End)) {
    PelorinReporter::ReportTutorial(506, "太棒了");
    if (BattleScenarioView* scenario = BattleScenarioView::instance()) {
      scenario->SetScenario(TutorialType::Ingame_1, [] {
        if (BattleView* ui = Screen()) ui->ShowGameOver();
      }, true, nullptr);
      return;
    }
  }
  if (BattleView* ui = Screen()) ui->ShowGameOver();
}

engine::Routine GameManager::CoGameProcess() {
  // A battle that may be resumed holds back the first wave's quest report: the saved battle
  // reported its waves when they were played.
  restoring_ = continueRequested;
  SetWave(1);
  restoring_ = false;
  co_await engine::NextFrame{};
  BattleView* ui = Screen();
  if (ui) ui->UpdateAllHud();
  if (TileManager* board = TileManager::instance()) board->UpdateTileState();
  const bool stage = Global::currentGameMode == GameMode::Stage;
  const bool endless = Global::currentGameMode == GameMode::Endless;
  // CoRestPhase writes the snapshot, so a resumed battle starts in a rest phase as well: it shows
  // the offers again, waits for the start button, and NextWavePreamble raises the restored wave
  // number. It skips the opening tutorials and doesn't raise the bonus level a second time.
  if (LoadSaveData()) {
    nextDayTime = static_cast<float>(ConfigData::waveWaitTurn);
    if (endless)
      if (TraderManager* trader = TraderManager::instance()) trader->ShowTrader();
    if (stage) SetTileEditMode(tileOpenCount_ > 0);
    if (BattleOffers* offers = Offers(); offers && wave_ % 5 == 0) offers->ShowMergeBoostIcon();
    ui = Screen();
    if (ui) ui->ShowWaveSkip();
    co_await CoReadyNextWave();
    NextWavePreamble();
  } else {
    // The resume was asked for but not applied, so this is a new battle after all and the report
    // held back above is made now.
    if (continueRequested) UserDataManager::ReportQuest(QuestConditionType::ProgressDay, 1, 0);
    // Start has to be tested first, because End can still be pending too in the first battle.
    if (Due(TutorialType::Start)) {
      co_await CoOpeningFirstBattle();
      co_await engine::WaitForSeconds(2.0f);
    } else if (Due(TutorialType::End)) {
      co_await CoOpeningSecondBattle();
      co_await engine::WaitForSeconds(2.0f);
    } else {
      co_await engine::WaitForSeconds(2.0f);
    }
  }
  const bool farmer = stage && IsFarmerStage(cachedStageData);
  if (farmer)
    if (BattleOffers* offers = Offers()) offers->ShowStartFarmerIcon();
  while (true) {
    StartWave();
    if (routinesStopped) co_return;
    battle_fx::PlaySFX("sfx_battle_start");
    if (endless) {
      // The table is read up to row 100, so wave 137 uses row 100. The deck is renewed on each
      // fifth wave, and before the level and weight are set, so that a new deck receives them.
      const int32_t w = std::min(wave_, 100);
      const EndlessModeDataTable* table = DataManager::endlessModeData();
      const EndlessModeDataRow* e = table ? table->Get(w) : nullptr;
      if (EnemyManager* enemies = EnemyManager::instance()) {
        if (wave_ % 5 == 0) enemies->ResetEnemyDeck(w);
        if (e) {
          enemies->SetAllEnemyLevel(e->blockLevelBonus());
          enemies->SetAllEnemyStatWeight(e->statBonusWeight());
        }
      }
    }
    // A resumed battle is past wave 1 at this point, so it shows the icon but makes no second
    // offer.
    if (farmer && wave_ == 1)
      if (BattleOffers* offers = Offers()) offers->OfferStartFarmer();
    co_await CoWave(false);
    // Needed because CoRestPhase sets the state to Rest without looking; a won battle would
    // otherwise go on into another wave.
    if (gameState == GameState::Result) co_return;
    co_await CoRestPhase();
    if (routinesStopped) co_return;
  }
}

engine::Routine GameManager::CoRestPhase() {
  const bool endless = Global::currentGameMode == GameMode::Endless;
  gameState = GameState::Rest;
  BattleView* ui = Screen();
  if (ui) ui->HideBlockDetail();
  const WaveDataRow* row = CurrentWaveRow();
  const int32_t nextWaveId = row ? row->nextWaveID() : waveIndex;
  IngameEnvironment::OnWaveEnd();
  const int32_t supply = SupplyValue();
  SetSilver(numeric::SaturateToInt32(static_cast<int64_t>(silver_) + supply));
  ShowSupplyGain(supply);
  nextDayTime = static_cast<float>(ConfigData::waveWaitTurn);
  BlockManager* blocks = BlockManager::instance();
  // The rewind is offered at the first rest phase with enough dead blocks, and then not again
  // while the flag stays set. The flag is set even when there is no offers object to show it.
  if (!isUseRewind && blocks && static_cast<int32_t>(blocks->deadBlockList.size()) >= ConfigData::reviveBlockMinCount) {
    if (BattleOffers* offers = Offers()) offers->OfferTimeRewind();
    isUseRewind = true;
  }
  if (wave_ % 5 == 0) {
    if (BattleOffers* offers = Offers()) offers->ShowMergeBoostIcon();
    // From the initial level 1, one step on each fifth wave reaches the cap of 10 at wave 45. The
    // blocks are told only when the level rises.
    if (blockBonusLevel_ < max_block_bonus_level) {
      SetBlockBonusLevel(blockBonusLevel_ + 1);
      if (blocks) blocks->SetBlockMakeLevelAllBlock(blockBonusLevel_);
    }
    if (Due(TutorialType::BlockMakeLevel)) TutorialBlockMakeLevel();
  }
  // At 0.03 s for each active block, 30 blocks take 0.9 s. It is awaited before the save, so the
  // snapshot is taken after the shields are removed.
  co_await RemoveAllShield(shield_remove_interval);
  StartCoroutine(CoSaveIndicatorProcess(1.0f));
  if (endless) {
    waveIndex = nextWaveId;
    if (TraderManager* trader = TraderManager::instance()) trader->ShowTrader();
    if (Due(TutorialType::IngameTrader)) co_await CoTutorialTrader();
  } else {
    TileManager* board = TileManager::instance();
    // Each wave adds one land opening and unused ones are kept, as long as a locked tile is left:
    // 2 unused become 3. With no locked tile the count drops to 0, which also ends the
    // land-opening mode.
    SetTileOpenCount(board && board->CheckLockTile() ? tileOpenCount_ + 1 : 0);
    SetTileEditMode(tileOpenCount_ > 0);
    ++waveIndex;
  }
  // Saved after waveIndex has moved on but while wave_ is still the finished wave: after wave 4 of
  // a stage, whose index was 3, both are 4. CoGameProcess relies on this when a resumed battle
  // raises only the wave number.
  UserDataManager::SaveIngameData();
  UserDataManager::SaveUserData();
  if (Due(TutorialType::TileBuy)) co_await CoTutorialTileBuy();
  // The lesson starts at Commander1, but the rest phase is held until Commander3 is done, so no
  // wave can begin in the middle. It stays out of the first battle.
  if (!Due(TutorialType::Start) && Due(TutorialType::Commander3)) {
    if (BattleTutorialView* tutorial = BattleTutorialView::instance())
      tutorial->StartTutorialProcess(TutorialType::Commander1);
    engine::WaitUntil taught([] { return !UserDataManager::CheckNeedTutorial(TutorialType::Commander3); });
    co_await taught;
  }
  ui = Screen();
  if (ui) ui->ShowWaveSkip();
  if (Due(TutorialType::DaySkip)) TutorialDaySkip();
  co_await CoReadyNextWave();
  NextWavePreamble();
}

void GameManager::ShowSupplyGain(int32_t amount) {
  BattleView* ui = Screen();
  UnitCommander* unit = unitCommander();
  if (!ui) return;
  const engine::Vector3 p = unit ? unit->Position() : engine::Vector3::zero();
  ui->ShowMoneyGain(amount, {p.x, p.y}, 1.0f);
}

engine::Routine GameManager::RemoveAllShield(float interval) {
  BlockManager* blocks = BlockManager::instance();
  if (!blocks) co_return;
  // A copy: blocks that leave the board during the waits are skipped.
  const std::vector<BlockActor*> list = blocks->allBlocks;
  for (BlockActor* b : list) {
    if (!b->gameObject()->activeSelf()) continue;  // left the board meanwhile
    b->SetShield(0);
    co_await engine::WaitForSeconds(interval);
  }
}

engine::Routine GameManager::CoSaveIndicatorProcess(float duration) {
  shell::SetSave(true);
  co_await engine::WaitForSecondsRealtime(duration);
  shell::SetSave(false);
}

engine::Routine GameManager::CoGameProcessEvent() {
  // There is no resume here and no SetWave at the start: the wave text is blanked while the event
  // goal is shown, and wave 1 is set only after the wait for the start button.
  co_await engine::NextFrame{};
  BattleView* ui = Screen();
  if (ui) ui->UpdateAllHud();
  if (TileManager* board = TileManager::instance()) board->UpdateTileState();
  const EventStageDataRow* row = cachedEventStageData ? cachedEventStageData->infoData() : nullptr;
  if (ui) {
    ui->SetWaveText(std::string());
    ui->ShowEventGoal(row ? row->goalDesc() : 0);
  }
  co_await engine::WaitForSeconds(3.0f);
  if (tileOpenCount_ > 0) SetTileEditMode(true);
  nextDayTime = static_cast<float>(ConfigData::waveWaitTurn);
  if (BattleOffers* offers = Offers()) {
    offers->ShowStartFarmerIcon();
    offers->OfferStartFarmer();
  }
  ui = Screen();
  if (ui) ui->ShowWaveSkip();
  co_await CoReadyNextWave();
  ui = Screen();
  if (ui) ui->HideWaveSkip();
  if (ui) ui->HideAllNewBlockNoti();
  SetWave(1);
  while (true) {
    StartWave();
    if (routinesStopped) co_return;
    co_await engine::WaitForSeconds(gameTempoWeight);
    battle_fx::PlaySFX("sfx_battle_start");
    co_await CoWave(true);
    if (gameState == GameState::Result) co_return;
    // The event rest phase is shorter than CoRestPhase: no save, shield removal, bonus level or
    // new land opening. Supply is computed before OnWaveEnd here and after it there, so moving
    // either call can change the amount.
    gameState = GameState::Rest;
    ui = Screen();
    if (ui) ui->HideBlockDetail();
    const int32_t supply = SupplyValue();
    SetSilver(numeric::SaturateToInt32(static_cast<int64_t>(silver_) + supply));
    ShowSupplyGain(supply);
    IngameEnvironment::OnWaveEnd();
    ++waveIndex;
    nextDayTime = static_cast<float>(ConfigData::waveWaitTurn);
    ui = Screen();
    if (ui) ui->ShowWaveSkip();
    co_await CoReadyNextWave();
    ui = Screen();
    if (ui) ui->HideWaveSkip();
    if (ui) ui->HideAllNewBlockNoti();
    SetWave(wave_ + 1);
  }
}

// ---- tutorial steps of the loops ----

engine::Routine GameManager::CoBlockInput(float seconds) {
  if (BattleScenarioView* scenario = BattleScenarioView::instance()) scenario->SetBlock(true);
  co_await engine::WaitForSeconds(seconds);
  if (BattleScenarioView* scenario = BattleScenarioView::instance()) scenario->SetBlock(false);
}

engine::Routine GameManager::CoOpeningFirstBattle() {
  co_await CoBlockInput(1.0f);
  BattleScenarioView* scenario = BattleScenarioView::instance();
  if (!scenario) co_return;
  // Held by shared pointer, so that copies of the callback go on with the same count. The first
  // two calls are reported and later ones ignored.
  auto steps = std::make_shared<int32_t>(0);
  scenario->SetScenario(
      TutorialType::Start,
      [] {
        BattleScenarioView* s = BattleScenarioView::instance();
        BattleView* ui = Screen();
        if (!s) return;
        const engine::Vector3 button = ui ? ui->FirstBuyButtonPosition() : engine::Vector3::zero();
        s->SetDim(button, 140.0f, 130.0f, 0.5f).SetBlock(true).SetEndCallback(UnpauseScreen);
        s->SetTalkbox(TutorialType::MakeBlock, button + engine::Vector3{0.0f, 1.0f, 0.0f});
        PauseScreen();
        if (BattleTutorialView* tutorial = BattleTutorialView::instance())
          tutorial->StartTutorialProcess(TutorialType::Start);
      },
      true,
      [steps] {
        const int32_t n = (*steps)++;
        if (n == 0) PelorinReporter::ReportTutorial(401, "欢迎您新国王");
        if (n == 1) PelorinReporter::ReportTutorial(402, "很快敌人将到来");
      });
  // Keeps CoGameProcess from starting the first wave until the Merge step is done.
  engine::WaitUntil merged([] { return !UserDataManager::CheckNeedTutorial(TutorialType::Merge); });
  co_await merged;
}

engine::Routine GameManager::CoOpeningSecondBattle() {
  co_await CoBlockInput(1.0f);
  BattleScenarioView* scenario = BattleScenarioView::instance();
  if (!scenario) co_return;
  PelorinReporter::ReportTutorial(1001, "扩展领土有机会获得宝藏");
  auto pages = std::make_shared<int32_t>(0);
  if (BattleView* ui = Screen())
    ui->ShowTutorial([pages] {
      const int32_t n = (*pages)++;
      if (n == 0) PelorinReporter::ReportTutorial(1002, "将人物拖动到需要的位置");
      if (n == 1) PelorinReporter::ReportTutorial(1003, "点击人物可查看信息");
    });
  PauseScreen();
  engine::WaitUntil tipped([] { return !UserDataManager::CheckNeedTutorial(TutorialType::QuickTip); });
  co_await tipped;
  // The view is looked up again after each wait, because it may have gone meanwhile; without it
  // the opening ends early.
  if ((scenario = BattleScenarioView::instance()) == nullptr) co_return;
  scenario->SetBlock(true);
  co_await engine::WaitForSeconds(1.0f);
  PauseScreen();
  if ((scenario = BattleScenarioView::instance()) == nullptr) co_return;
  scenario->SetBlock(false);
  PelorinReporter::ReportTutorial(1004, "战斗介绍");
  scenario->SetScenario(TutorialType::Ingame_3, UnpauseScreen, true, nullptr);
}

void GameManager::TutorialBlockMakeLevel() {
  BattleScenarioView* scenario = BattleScenarioView::instance();
  BattleView* ui = Screen();
  if (!scenario) return;
  const engine::Vector3 group = ui ? ui->BuyGroupPosition() : engine::Vector3::zero();
  // Nothing waits for this step: the caller goes on with the rest phase, and the end callback
  // lifts the pause. The lit area is 480 by 90.
  scenario->SetDim(group, 0.8f * 600.0f, 0.75f * 120.0f, 0.5f).SetBlock(true).SetEndCallback(UnpauseScreen);
  scenario->SetTalkbox(TutorialType::BlockMakeLevel, group);
  PauseScreen();
}

engine::Routine GameManager::CoTutorialTrader() {
  co_await CoBlockInput(1.0f);
  BattleScenarioView* scenario = BattleScenarioView::instance();
  if (!scenario) co_return;
  // The step is cleared only when the scenario ends, so a player who leaves earlier still has it
  // pending. The routine itself returns once the scenario has been set, without waiting for that
  // end.
  scenario->SetScenario(TutorialType::IngameTrader,
                        [] { UserDataManager::ClearTutorial(TutorialType::IngameTrader, true); }, true, nullptr);
}

engine::Routine GameManager::CoTutorialTileBuy() {
  co_await engine::WaitForSeconds(0.5f);
  BattleScenarioView* scenario = BattleScenarioView::instance();
  if (!scenario) co_return;
  PauseScreen();
  scenario->SetDim({0.0f, 0.25f, 0.0f}, 600.0f, 600.0f, 0.5f);
  PelorinReporter::ReportTutorial(502, "wave1完成");
  PelorinReporter::ReportTutorial(503, "扩张一块领土");
  scenario->SetBlock(true).SetEndCallback([] {
    UnpauseScreen();
    BattleScenarioView* s = BattleScenarioView::instance();
    TileManager* board = TileManager::instance();
    if (s && board && board->GetTile(2, 2))
      s->SetCursor(board->GetTile(2, 2)->position() + engine::Vector3{1.0f, 0.8f, 0.0f}, 145.0f, 1.0f);
    PelorinReporter::ReportTutorial(504, "点击扩张");
  });
  scenario->SetTalkbox(TutorialType::TileBuy, {0.0f, 1.5f, 0.0f});
  engine::Ref<GameManager> self(this);
  // The wait ends when the land-opening mode goes off, as it does when the last opening is spent.
  // A controller that has gone ends it too, which is why the check goes through a Ref.
  engine::WaitUntil opened([self] {
    const GameManager* gm = self.Get();
    return !gm || !gm->bTileEditMode();
  });
  co_await opened;
  if (BattleScenarioView* s = BattleScenarioView::instance()) s->HideCursor();
}

void GameManager::TutorialDaySkip() {
  BattleScenarioView* scenario = BattleScenarioView::instance();
  BattleView* ui = Screen();
  if (!scenario) return;
  // The lit area lies 1.5 to the left of the skip button's position and the talk box 1 to the left
  // (-1.5 + 0.5). CoRestPhase shows the button just before calling this, and that order has to
  // stay.
  const engine::Vector3 p = (ui ? ui->WaveSkipPosition() : engine::Vector3::zero()) +
                            engine::Vector3{-1.5f, 0.0f, 0.0f};
  scenario->SetDim(p, 230.0f, 100.0f, 0.5f).SetBlock(true).SetEndCallback([] {
    PelorinReporter::ReportTutorial(505, "点击开始下一波抵御");
    UnpauseScreen();
  });
  scenario->SetTalkbox(TutorialType::DaySkip, p + engine::Vector3{0.5f, 0.0f, 0.0f});
  PauseScreen();
}
