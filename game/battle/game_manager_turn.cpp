// The turn tick of the run controller, castle damage, defeat and victory.
#include <algorithm>
#include <limits>

#include "engine/log.h"
#include "engine/time.h"
#include "game/abilities/commander_manager.h"
#include "game/battle/battle_effects.h"
#include "game/battle/battle_fx.h"
#include "game/battle/battle_tutorial_view.h"
#include "game/battle/battle_view.h"
#include "game/battle/camera_controller.h"
#include "game/battle/enemy_manager.h"
#include "game/battle/game_manager.h"
#include "game/battle/ingame_environment.h"
#include "game/battle/ingame_logic.h"
#include "game/battle/time_scale_manager.h"
#include "game/battle/unit_commander.h"
#include "game/framework/numeric.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/global.h"
#include "game/services/haptic_wrapper.h"
#include "game/units/block_controller.h"
#include "game/units/block_manager.h"

namespace {

BattleView* Screen() { return BattleView::instance(); }

void ShakeCamera(float speed = 5.0f) {
  if (CameraController* cam = CameraController::instance()) cam->Shake(0.5f, 0.7f, engine::Vector3{0, -1, 0}, speed, false);
}

void ImpactTime(float scale, float wait, float fade) {
  if (TimeScaleManager* time = TimeScaleManager::instance()) time->ChangeScaleImpact(scale, wait, fade, true);
}

}  // namespace

// ---- the turn tick ----

engine::Routine GameManager::CoAutoTurnProcess() {
  // One turn of a wave is storm damage, enemy moves, environment, a pause of actionDealy, then the
  // block update. The closing wait is shortened by the same 0.15 s, so at the default weight of
  // 0.95 a wave turn lasts 0.95 s (0.15 + 0.80), while a tick outside a wave comes round after
  // 0.80 s.
  turnCounter_ = 0;
  co_await engine::WaitForSeconds(gameTempoWeight - actionDealy);
  while (true) {
    // The storm is handled before the state check, so it also strikes while no wave is running.
    if (snowStorm && (snowStorm->isOn || snowStorm->isEnemyOn)) snowStorm->ApplyStormDamage();
    if (routinesStopped) co_return;
    if (gameState == GameState::Wave) {
      // The escalation counts the turns of one wave, also when no tick fell in a short rest phase.
      if (turnCounterWave_ != Wave()) {
        turnCounterWave_ = Wave();
        turnCounter_ = 0;
      }
      BlockManager* blocks = BlockManager::instance();
      if (blocks) blocks->MoveAllEnemyBlock();
      if (routinesStopped) co_return;
      IngameEnvironment::OnTurn();
      if (routinesStopped) co_return;
      co_await engine::WaitForSeconds(actionDealy);
      if ((blocks = BlockManager::instance()) != nullptr) blocks->UpdateAllBlock();
      if (routinesStopped) co_return;
      if (++turnCounter_ >= escalation_turn) {
        // Restarting from 70 leaves 21 increments to the next 91, so the escalation falls on turns
        // 91, 112, 133 and so on.
        turnCounter_ = escalation_reset;
        if (BattleView* ui = Screen()) ui->ShowToast(1270);
        // The raised bonus outlives this turn: SpawnPattern and MakeTraderBlock read it, so later
        // arrivals are stronger too, while EnemyLevelUp deals with the enemies already on the
        // board.
        if (EnemyManager* enemies = EnemyManager::instance())
          enemies->mergeLevelBonus = numeric::SaturateToInt32(static_cast<int64_t>(enemies->mergeLevelBonus) + 1);
        if (blocks) blocks->EnemyLevelUp();
        if (routinesStopped) co_return;
      }
    } else {
      turnCounter_ = 0;
    }
    co_await engine::WaitForSeconds(gameTempoWeight - actionDealy);
  }
}

// ---- castle damage ----

void GameManager::EnemyEncounter(BlockActor* enemy) {
  // The pending tutorials decide the case. With End done, the castle pays and the commander
  // strikes back. With End and Start both pending, the screen pauses for a talk box. While End is
  // pending, the enemy is then removed without castle damage.
  if (!enemy || gameState == GameState::Result) return;
  if (enemyEncounterMotion) enemyEncounterMotion(enemy);
  UnitCommander* unit = unitCommander();
  if (!UserDataManager::CheckNeedTutorial(TutorialType::End)) {
    // The cost is the enemy's level plus 9, so a level 3 enemy takes 12 life. The sum is made in
    // 64 bits and clamped, so a huge level can't wrap into a negative cost.
    LifeDamage(numeric::SaturateToInt32(static_cast<int64_t>(enemy->Level()) + 9));
    // LifeDamage may have just lost the battle through GameOver; the strike back is then left out,
    // since the board now belongs to the defeat sequence.
    if (gameState != GameState::Result) {
      const UserData* u = UserDataManager::userData();
      const UserCommanderData* commander = u ? u->currentCommanderData() : nullptr;
      IngameLogic::ApplyDamage(enemy, AttackInfo(commander ? commander->atk() : 0, AttackType::None));
    }
  } else if (UserDataManager::CheckNeedTutorial(TutorialType::Start)) {
    if (BattleView* ui = Screen()) ui->Pause(true);
    if (BattleScenarioView* scenario = BattleScenarioView::instance()) {
      const engine::Vector3 at = enemy->blockPosition();
      scenario->SetBlock(true).SetDim(at, 80.0f, 80.0f, 0.5f).SetEndCallback([] {
        if (BattleView* screen = Screen()) screen->Pause(false);
        ShakeCamera();
        ImpactTime(0.1f, 0.2f, 0.3f);
      });
      scenario->SetTalkbox(TutorialType::DefendEnemy, at);
    } else if (BattleView* ui = Screen()) {
      ui->Pause(false);
    }
  }
  if (UserDataManager::CheckNeedTutorial(TutorialType::End) && !enemy->IsDead()) {
    // The guided battles cannot be lost, and an enemy left standing at the castle would hold its
    // wave open for ever while every escalation made it stronger: the castle takes no damage and
    // the enemy falls.
    const int64_t hp = std::max<int64_t>(enemy->HP(), 1), shield = std::max<int64_t>(enemy->Shield(), 0);
    const int64_t whole = hp > std::numeric_limits<int64_t>::max() - shield ? std::numeric_limits<int64_t>::max() : hp + shield;
    IngameLogic::ApplyDamage(enemy, AttackInfo(whole, AttackType::None));
    if (!enemy->IsDead()) enemy->Dead(true);
  }
  battle_fx::PlaySFX("sfx_weapon_crash");
  if (unit) {
    unit->Shake();
    battle_fx::ShowEffect(EffectType::Swing, unit->Position() + engine::Vector3{0.0f, 0.0f, -1.2f});
  }
  if (BattleView* ui = Screen()) ui->ShowCastleHitEffect();
  HapticWrapper::Haptic(HapticTypes::Failure);
}

void GameManager::LifeDamage(int32_t amount) {
  // A finished battle takes no more damage: a victory stays a victory and a defeat happens once.
  if (gameState == GameState::Result) return;
  // With 4 life left and an amount of 12 the difference is -8, which SetLife floors at 0; the test
  // at the end then starts the defeat, so the life has to be set before it.
  SetLife(numeric::SaturateToInt32(static_cast<int64_t>(life_) - amount));
  if (BattleView* ui = Screen()) {
    UnitCommander* unit = unitCommander();
    const engine::Vector3 p = (unit ? unit->Position() : engine::Vector3::zero()) + engine::Vector3{0.0f, 0.1f, 0.0f};
    ui->ShowDamageEffect(-static_cast<int64_t>(amount), {p.x, p.y});
  }
  ShakeCamera();
  ImpactTime(0.1f, 0.2f, 0.3f);
  if (life_ <= 0) GameOver();
}

// ---- defeat ----

void GameManager::StopBattleRoutines() {
  routinesStopped = true;
  // Safe from inside a running routine: the routine stops at its next wait, and every caller
  // checks routinesStopped before going on.
  StopAllCoroutines();
}

void GameManager::SetResult() {
  // A victory on the last wave comes through here twice, first from CoClearProcess and about two
  // seconds later from the end of CoWave; this return makes the second call do nothing.
  if (gameState == GameState::Result) return;
  gameState = GameState::Result;
  UserDataManager::DeleteIngameData();
}

void GameManager::GameOver() {
  if (gameOverStarted_ || gameState == GameState::Result) return;
  gameOverStarted_ = true;
  if (BlockManager* blocks = BlockManager::instance()) blocks->CancelDrag();
  if (BattleView* ui = Screen(); ui) ui->HideBlockDetail();
  SetResult();
  // The order matters: the old routines are stopped first and the defeat sequence is started
  // afterwards, or StopAllCoroutines would end it as well.
  StopBattleRoutines();
  StartCoroutine(CoGameOverProcess());
}

engine::Routine GameManager::CoGameOverProcess() {
  BlockManager* blocks = BlockManager::instance();
  if (blocks)
    for (BlockActor* b : blocks->allBlocks)
      if (BlockSystem::BlockController* c = b->Controller())
        c->PlayUnitAnim(b->Team() == TeamType::Enemy ? BlockSystem::BlockUnitAnimType::RoundJump
                                                     : BlockSystem::BlockUnitAnimType::ImpactJump,
                        b->Team() == TeamType::Enemy);
  // The battle controls fade out over 0.5 s of real time and stop taking touches.
  co_await engine::WaitForSecondsRealtime(0.5f);
  co_await engine::WaitForSeconds(1.0f);
  StartCoroutine(CoBlockClear(2.0f));
  CameraController* cam = CameraController::instance();
  const engine::Vector3 start = cam ? cam->camPos() : engine::Vector3{0, 0, -10};
  // t counts down from 2, and t / 2.2 is the share of the starting position still kept: about 0.91
  // at the beginning, 0.45 after one second and 0 at the end, when the camera rests at (0, -1.5,
  // -10). The clamp keeps the last frame from overshooting.
  float t = 2.0f;
  while (t > 0.0f) {
    t -= engine::Time::deltaTime();
    if ((cam = CameraController::instance()) != nullptr)
      cam->SetCamPos(engine::Vector3::Lerp({0.0f, -1.5f, -10.0f}, start, std::max(t, 0.0f) / 2.2f));
    co_await engine::NextFrame{};
  }
  if (UnitCommander* unit = unitCommander()) unit->Boom();
  co_await engine::WaitForSeconds(2.0f);
  UserDataManager::LoadUserIngameData();
  if (BattleView* ui = Screen()) {
    if (Global::currentGameMode == GameMode::Endless)
      ui->ShowEndlessResult(wave_, lootScore_);
    else
      ui->ShowGameOver();
  }
}

engine::Routine GameManager::CoBlockClear(float interval) {
  BlockManager* blocks = BlockManager::instance();
  if (!blocks) co_return;
  const std::vector<BlockActor*> list = blocks->allBlocks;
  // The time is shared among all blocks, but enemies are skipped without a wait: with 40 blocks
  // the step is 0.05 s, and if 10 of them are enemies the sweep takes 1.5 s instead of 2.
  const float step = list.empty() ? interval : interval / static_cast<float>(list.size());
  for (size_t i = list.size(); i-- > 0;) {
    BlockActor* b = list[i];
    if (!b->gameObject()->activeSelf()) continue;  // left the board meanwhile
    if (b->Team() == TeamType::Enemy) continue;
    b->Dead(false);
    ShakeCamera();
    co_await engine::WaitForSeconds(step);
  }
}

// ---- victory ----

engine::Routine GameManager::CoClearProcess() {
  // CoWave starts this beside itself when the last wave is cleared. SetResult comes before the
  // first wait, so nothing can turn the win into a defeat during the two seconds until CoWave
  // shows the result.
  if (BlockManager* blocks = BlockManager::instance()) blocks->CancelDrag();
  if (BattleView* ui = Screen(); ui) ui->HideBlockDetail();
  SetResult();
  ShakeCamera(4.8f);
  ImpactTime(0.01f, 0.3f, 0.5f);
  co_await engine::WaitForSeconds(1.0f);
  BlockManager* blocks = BlockManager::instance();
  if (!blocks) co_return;
  const std::vector<BlockActor*> list = blocks->allBlocks;
  for (size_t i = list.size(); i-- > 0;) {
    BlockActor* b = list[i];
    if (b->Team() != TeamType::Player || !b->gameObject()->activeSelf()) continue;
    co_await engine::WaitForSeconds(0.05f);
    if (BlockSystem::BlockController* c = b->Controller()) c->PlayUnitAnim(BlockSystem::BlockUnitAnimType::RoundJump, true);
  }
}

void GameManager::GameClear() {
  if (gameState == GameState::Result) return;
  // The result is fixed before the routines stop, so GameOver and LifeDamage refuse from here on.
  // isClear is set before the screen opens, because victory and defeat both open ShowGameOver and
  // GameOver doesn't set the flag.
  SetResult();
  isClear = true;
  if (BlockManager* blocks = BlockManager::instance()) blocks->CancelDrag();
  StopBattleRoutines();
  if (BattleView* ui = Screen()) ui->ShowGameOver();
}
