// The run controller's state, its set-up from the battle entry and the resume from the snapshot.
#include "game/battle/game_manager.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/template.h"
#include "engine/time.h"
#include "game/abilities/artifact_manager.h"
#include "game/abilities/commander_manager.h"
#include "game/battle/battle_offers.h"
#include "game/battle/battle_view.h"
#include "game/battle/camera_controller.h"
#include "game/battle/enemy_manager.h"
#include "game/battle/event_stage_manager.h"
#include "game/battle/ingame_environment.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_event_manager.h"
#include "game/battle/tile_manager.h"
#include "game/battle/time_scale_manager.h"
#include "game/battle/trader_manager.h"
#include "game/battle/unit_commander.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/text_format.h"
#include "game/framework/assets.h"
#include "game/framework/module_text.h"
#include "game/framework/numeric.h"
#include "game/framework/sound_manager.h"
#include "game/player/ingame_snapshot.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/global.h"
#include "game/services/scene_type.h"
#include "game/units/block_actor.h"
#include "game/units/block_manager.h"

namespace {

// Null in a battle built without its screen, so every caller tests the result and the game state
// still changes without a view.
BattleView* Screen() { return BattleView::instance(); }

std::string TextOf(int32_t id) { return ModuleText::Get(id); }

// base is the period shown as x1: 0.8 over a period of 0.4 reads x2. A weight of 0 reads x0
// instead of dividing by zero.
std::string TempoLabel(float base, float weight) {
  return textfmt::Format("x{0}", weight > 0.0f ? base / weight : 0.0f);
}

UserStageData* FindUserStage(int32_t id) {
  UserData* u = UserDataManager::userData();
  if (!u) return nullptr;
  for (const auto& s : u->stageList)
    if (s && s->id == id) return s.get();
  return nullptr;
}

}  // namespace

// ---- registration and set-up ----

void GameManager::EnsureBattleEntry() {
  // A mode counts as ready only with its stage set; endless needs none. Anything else falls back
  // to stage mode, first with the last played stage unless it is locked, then with the one
  // GetLastStageID names.
  const bool stageReady = Global::currentGameMode == GameMode::Stage && Global::currentStage;
  const bool eventReady = Global::currentGameMode == GameMode::Event && Global::currentEventStage;
  if (stageReady || eventReady || Global::currentGameMode == GameMode::Endless) return;
  UserData* u = UserDataManager::userData();
  UserStageData* stage = nullptr;
  if (u && u->lastPlayStageId > 0) {
    stage = FindUserStage(u->lastPlayStageId);
    if (stage && stage->isLock()) stage = nullptr;
  }
  if (!stage) stage = FindUserStage(UserDataManager::GetLastStageID());
  if (!stage) {
    engine::Debug::LogError("Battle entry: the profile has no stage to play");
    return;
  }
  engine::Debug::Log("Battle entry: stage " + std::to_string(stage->id) + " in stage mode");
  Global::currentGameMode = GameMode::Stage;
  Global::currentStage = stage;
  Global::currentEventStage = nullptr;
}

void GameManager::Awake() {
  SceneSingleton<GameManager>::Awake();
  // Without an initialised profile the battle cannot be set up: the Init scene is loaded and Start
  // leaves on the same test. The time scale below is reset either way, as an earlier battle may
  // have left it changed.
  if (!UserDataManager::isInit()) engine::SceneManager::LoadScene(static_cast<int32_t>(SceneType::Init));
  else EnsureBattleEntry();
  TimeScaleManager::ResetTimeScale();
}

void GameManager::Start() {
  if (!UserDataManager::isInit()) return;
  // A resume request is taken once: a battle that finds no snapshot starts fresh and the next
  // battle does not try again.
  continueRequested = Global::isContinue;
  Global::isContinue = false;

  // The order from here on matters: the mode set-up fixes maxLife and the cached stage, which
  // SetLife and the wave queries then rely on, and eventStageId must be final before the board's
  // Init takes it. The process coroutines start last, on a finished set-up.
  SetUpTempo();
  if (Global::isLongScreen())
    if (CameraController* cam = CameraController::instance()) {
      const engine::Vector3 p = cam->camPos();
      cam->SetCamPos({0.0f, 1.0f, p.z});
    }
  // Every deck id starts at a count of 0; emplace leaves an existing entry alone, and slots of 0
  // or below get none.
  UserData* u = UserDataManager::userData();
  if (u)
    for (int32_t id : u->currentDeck())
      if (id > 0) blockMakeCountDic.emplace(id, 0);

  switch (Global::currentGameMode) {
    case GameMode::Event:
      InitEventMode();
      eventStageId = cachedEventStageData ? cachedEventStageData->id : -1;
      break;
    case GameMode::Endless: InitEndlessMode(); break;
    case GameMode::Stage:
      InitStageMode();
      if (UserBuildingData* tax = UserDataManager::GetUserBuildingData(BuildingType::TaxOffice); tax && tax->level > 0)
        if (IngameEnvironment* env = IngameEnvironment::instance())
          env->onWaveStart().Add(engine::Delegate<>::Bind(this, &GameManager::TraderEvent));
      break;
    default: engine::Debug::LogError("Battle started without a game mode"); break;
  }
  if (Global::currentGameMode != GameMode::Event) eventStageId = -1;

  maxSilver = numeric::TruncToInt32(UserDataManager::GetBuildingEffectValue(BuildingType::Castle));
  SetLife(maxLife);

  if (CommanderManager* commander = CommanderManager::instance()) commander->Init(u ? u->currentCommanderData() : nullptr);
  if (ArtifactManager* artifacts = ArtifactManager::instance()) artifacts->Init();

  BattleView* ui = Screen();
  if (ui) ui->InitAllBuyButton();
  if (BlockManager* blocks = BlockManager::instance()) blocks->Init();
  if (ui) ui->Init();

  if (TileManager* board = TileManager::instance()) {
    board->Init(5, 9, Global::currentGameMode, eventStageId);
    board->UpdateTileState();
  }

  if (Global::currentGameMode == GameMode::Event)
    StartCoroutine(CoGameProcessEvent());
  else
    StartCoroutine(CoGameProcess());
  StartCoroutine(CoAutoTurnProcess());
  // Real time, so TimeSinceBattleStart also counts pauses and ignores the game's speed.
  battleStartTime = engine::Time::realtimeSinceStartup();
}

void GameManager::SetUpTempo() {
  // These start periods differ from those SetGameTempoIndex uses, as does the label's base: 0.95 /
  // 1.9, 0.95 / 0.95 and 0.95 / 0.475 still read x0.5, x1 and x2. An index outside 0 to 2 keeps
  // the present weight.
  static constexpr float kStartPeriods[] = {1.9f, 0.95f, 0.475f};
  if (gameTempoIndex >= 0 && gameTempoIndex <= 2) gameTempoWeight = kStartPeriods[gameTempoIndex];
  if (BattleView* ui = Screen())
    ui->SetTempo(Assets::GetIngameTempoIconSprite(gameTempoIndex), TempoLabel(0.95f, gameTempoWeight));
}

void GameManager::SetGameTempoIndex(int32_t index) {
  static constexpr float kPeriods[] = {1.6f, 0.8f, 0.4f};
  // An index past either end becomes 0, so a caller stepping by one cycles 0, 1, 2, 0. The weight
  // is a period, so a higher index means a shorter one.
  if (index > 2 || index < 0) index = 0;
  gameTempoIndex = index;
  gameTempoWeight = kPeriods[index];
  if (BattleView* ui = Screen())
    ui->SetTempo(Assets::GetIngameTempoIconSprite(gameTempoIndex), TempoLabel(0.8f, gameTempoWeight));
}

int32_t GameManager::SupplyValue() const {
  return numeric::TruncToInt32(UserDataManager::GetBuildingEffectValue(BuildingType::SupplyBase));
}

void GameManager::LoadBackground() {
  const char* path = nullptr;
  // A field type without a case leaves path null; like a missing template, that means the battle
  // runs without a background instead of failing.
  switch (fieldType) {
    case StageFieldType::Normal: path = "StageBackground/StageBackground_Normal"; break;
    case StageFieldType::Desert: path = "StageBackground/StageBackground_Desert"; break;
    case StageFieldType::Snow: path = "StageBackground/StageBackground_Snow"; break;
    case StageFieldType::Forest: path = "StageBackground/StageBackground_Forest"; break;
    case StageFieldType::Purple: path = "StageBackground/StageBackground_Purple"; break;
    case StageFieldType::Endless: path = "StageBackground/StageBackground_Endless"; break;
  }
  if (!path || !engine::Templates::Has(path)) return;
  if (engine::GameObject* bg = engine::Templates::Instantiate(path)) bg->transform()->SetPosition(engine::Vector3::zero());
}

void GameManager::InitStageMode() {
  UserCommanderData* commander = UserDataManager::userData() ? UserDataManager::userData()->currentCommanderData() : nullptr;
  // The sum is formed in 64 bits and then saturated, so large values cannot wrap to a negative
  // start.
  SetSilver(numeric::SaturateToInt32(static_cast<int64_t>(ConfigData::startMoney) + SupplyValue()));
  maxLife = commander ? commander->hp() : 1;
  SetLootScore(0);
  BattleView* ui = Screen();
  // The start tutorial hides life, pause and commander skill, the end tutorial only life and
  // skill. Start is tested first, so it wins when both are due.
  if (ui && UserDataManager::CheckNeedTutorial(TutorialType::Start)) {
    ui->SetLifeVisible(false);
    ui->SetPauseVisible(false);
    ui->SetCommanderSkillVisible(false);
  } else if (ui && UserDataManager::CheckNeedTutorial(TutorialType::End)) {
    ui->SetLifeVisible(false);
    ui->SetCommanderSkillVisible(false);
  }
  // Must come before the field type and EnemyManager::SetData, which both take the cached stage.
  cachedStageData = Global::currentStage;
  const StageDataRow* row = cachedStageData ? cachedStageData->infoData() : nullptr;
  fieldType = row ? row->stageFieldType : StageFieldType::Normal;
  LoadBackground();
  if (SoundManager* sound = SoundManager::instance.Get()) sound->PlayBGM("bgm_ingame", FadeType::Cross, 1.0f);
  if (EnemyManager* enemies = EnemyManager::instance()) enemies->SetData(cachedStageData);
  if (TileManager* board = TileManager::instance()) {
    // Cleared first so that a bought tile runs this callback alone, whatever was bound before.
    board->buyTileCallback.Clear();
    board->buyTileCallback.Add(engine::Delegate<TileBase*>::Bind(this, &GameManager::StageLandCallback));
  }
}

void GameManager::InitEndlessMode() {
  UserCommanderData* commander = UserDataManager::userData() ? UserDataManager::userData()->currentCommanderData() : nullptr;
  SetSilver(numeric::SaturateToInt32(static_cast<int64_t>(ConfigData::startMoney) + SupplyValue()));
  maxLife = commander ? commander->hp() : 1;
  SetLootScore(0);
  if (SoundManager* sound = SoundManager::instance.Get()) sound->PlayBGM("bgm_ingame_endless", FadeType::Cross, 1.0f);
  cachedStageData = nullptr;
  fieldType = StageFieldType::Endless;
  // In endless mode waveIndex is itself a wave table id; in the other modes it is a position in
  // the level's wave list. CurrentWaveRow keeps the two apart.
  waveIndex = first_endless_wave;
  LoadBackground();
  if (EnemyManager* enemies = EnemyManager::instance()) enemies->SetData();
}

void GameManager::InitEventMode() {
  cachedEventStageData = Global::currentEventStage;
  const EventStageDataRow* row = cachedEventStageData ? cachedEventStageData->infoData() : nullptr;
  fieldType = row ? row->stageFieldType : StageFieldType::Normal;
  LoadBackground();
  if (SoundManager* sound = SoundManager::instance.Get()) sound->PlayBGM("bgm_ingame", FadeType::Cross, 1.0f);
  SetLootScore(0);
  UserCommanderData* commander = UserDataManager::userData() ? UserDataManager::userData()->currentCommanderData() : nullptr;
  maxLife = commander ? commander->hp() : 1;
  // Pays the start silver before the rules' Init can set SilverWeight, so a silver rule raises
  // later gains but not the starting sum.
  SetUpEventLand(cachedEventStageData ? cachedEventStageData->id : 0);
  if (EventStageManager* rules = EventStageManager::instance()) rules->Init(cachedEventStageData);
  if (EnemyManager* enemies = EnemyManager::instance()) enemies->SetData(cachedEventStageData);
}

void GameManager::SetUpEventLand(int32_t eventId) {
  TileManager* board = TileManager::instance();
  if (eventId < 1 || eventId > 3) return;
  SetSilver(numeric::SaturateToInt32(static_cast<int64_t>(ConfigData::startMoney) + SupplyValue()));
  SetTileOpenCount(eventId == 1 ? 3 : (eventId == 3 ? 1 : 0));
  if (!board) return;
  board->buyTileCallback.Clear();
  if (eventId == 1) {
    // The events differ in the pick: event 1 asks SelectTileEventGoldBox, events 2 and 3
    // SelectTileEvent. The managers are fetched when a tile is bought, so no pointer to them is
    // held from set-up time.
    board->buyTileCallback.Add(engine::Delegate<TileBase*>::Owned(this, [](TileBase* tile) {
      TileEventManager* events = TileEventManager::instance();
      BattleOffers* offers = BattleOffers::instance();
      if (offers && events) offers->FoundOnTile(tile, events->SelectTileEventGoldBox());
    }));
  } else {
    board->buyTileCallback.Add(engine::Delegate<TileBase*>::Owned(this, [](TileBase* tile) {
      TileEventManager* events = TileEventManager::instance();
      BattleOffers* offers = BattleOffers::instance();
      if (offers && events) offers->FoundOnTile(tile, events->SelectTileEvent());
    }));
  }
}

void GameManager::StageLandCallback(TileBase* tile) {
  TileEventManager* events = TileEventManager::instance();
  const TileEventDataRow* picked = events ? events->SelectTileEvent() : nullptr;
  BattleOffers* offers = BattleOffers::instance();
  if (offers && picked) offers->FoundOnTile(tile, picked);
  const UserStageData* stage = cachedStageData;
  // The first stage offers land only from level 3 on, stages with an id above 1 at any level.
  const bool offerStage = stage && (stage->id > 1 || stage->level > 2);
  // A find that carries artifact 1 holds the offer back; no find at all does not.
  const bool noLandEvent = !picked || picked->artifactId() != 1;
  TileManager* board = TileManager::instance();
  // Waits until the open tiles are used up while locked land remains. isUseTileAd then blocks a
  // further offer, and it is set even when BattleOffers is absent.
  if (offerStage && noLandEvent && !isUseTileAd && tileOpenCount_ == 0 && board && board->CheckLockTile()) {
    if (offers) offers->OfferLand();
    isUseTileAd = true;
  }
}

// ---- per-frame and pause ----

void GameManager::Update() {
  if (BattleView* ui = Screen()) {
    ui->UpdateAllHudBlock();
    return;
  }
  // A battle built without its screen never gets one.
  const engine::Scene* scene = gameObject()->scene();
  if (scene && scene->unseen()) SetUpdateIdle(true);
}

void GameManager::OnApplicationPause(bool paused) {
  // A time scale of 0 means the game already stands still, so the pause screen is not opened over
  // it; returning to the app changes nothing.
  if (!paused || gameState != GameState::Wave || engine::Time::timeScale() <= 0.0f) return;
  if (BattleView* ui = Screen()) ui->ShowPause();
}

// ---- properties ----

void GameManager::SetSilver(int32_t value) {
  // The argument is the wanted total, not always the stored one: gains are enlarged by
  // SilverWeight, spending is taken as given. From 100, a call with 200 at weight 0.5 stores 100 +
  // 150 = 250 if the cap allows. Callers should read the silver back rather than assume their
  // value.
  if (value == silver_) return;
  int64_t next = value;
  if (value > silver_) {
    const IngameEnvironment* env = IngameEnvironment::instance();
    const float weight = env ? env->SilverWeight : 0.0f;
    const int64_t increase = static_cast<int64_t>(value) - silver_;
    next = static_cast<int64_t>(silver_) + numeric::TruncToInt64((1.0f + weight) * static_cast<float>(increase));
  }
  // Limited while still 64-bit, since a weighted gain can pass the int range; the cast below needs
  // the result back inside it.
  next = std::max<int64_t>(next, 0);
  const bool atCap = next > maxSilver;
  if (atCap) next = std::max(0, maxSilver);
  silver_ = static_cast<int32_t>(next);
  if (BattleView* ui = Screen()) {
    ui->SetMoney(silver_, atCap);
    ui->UpdateAllBuyButton();
  }
}

void GameManager::SetWave(int32_t value) {
  if (value == wave_) return;
  wave_ = value;
  const int32_t max = maxWave();
  if (BattleView* ui = Screen()) {
    // The last wave is tested before the fifth-wave rule, so wave 10 of 10 gets the final text and
    // music. In endless mode max is -1, which no positive wave number matches.
    if (value == max) {
      ui->WaveStart(textfmt::Format(TextOf(50111), value), true);
      if (SoundManager* sound = SoundManager::instance.Get()) sound->PlayBGM("bgm_final_wave", FadeType::Cross, 0.5f);
    } else if (value % 5 == 0) {
      ui->WaveStart(textfmt::Format(TextOf(50117), value), true);
    } else {
      ui->WaveStart(textfmt::Format(TextOf(50110), value), false);
    }
    // A max of 0 or -1 means no known total, so the label shows the wave number alone.
    ui->SetWaveText(max <= 0 ? textfmt::Format(TextOf(50110), value) : textfmt::Format(TextOf(50109), value, max));
  }
  // A resumed wave was reported when it was first reached.
  if (!restoring_) UserDataManager::ReportQuest(QuestConditionType::ProgressDay, 1, 0);
}

void GameManager::SetLife(int32_t value) {
  if (value == life_) return;
  const int32_t before = life_;
  life_ = value;
  // A resumed life was damaged when the battle was played; the hook has already run for it.
  if (value < before && !restoring_) IngameEnvironment::OnPlayerDamaged();
  // Clamped after the damage test, so a hit beyond the remaining life still counts: from 3 to -2
  // runs the hook and shows 0.
  if (life_ < 0) life_ = 0;
  if (BattleView* ui = Screen())
    ui->SetLifeText(textfmt::Format("{0}<color=#D6F291FF>/{1}</color>", life_, maxLife));
}

void GameManager::SetBlessCount(int32_t value) {
  if (value == blessCount_) return;
  blessCount_ = value;
  if (BattleView* ui = Screen()) {
    ui->SetBlessCount(value);
    ui->UpdateAllBuyButton();
  }
}

void GameManager::SetLootScore(int32_t value) {
  if (value == lootScore_) return;
  lootScore_ = value;
  if (BattleView* ui = Screen()) ui->SetLootScoreText(textfmt::Format("x{0}", value));
}

void GameManager::SetBlockBonusLevel(int32_t value) {
  if (value == blockBonusLevel_) return;
  blockBonusLevel_ = value;
  if (BattleView* ui = Screen()) ui->UpdateAllBuyButton();
}

void GameManager::SetTileOpenCount(int32_t value) {
  if (value == tileOpenCount_) return;
  tileOpenCount_ = value;
  // Edit mode cannot outlast the last open tile; SetTileEditMode then refreshes the board's tile
  // states.
  if (tileOpenCount_ <= 0) SetTileEditMode(false);
  if (BattleView* ui = Screen()) ui->SetTileOpenCount(value);
}

void GameManager::SetTileEditMode(bool value) {
  if (value == bTileEditMode_) return;
  bTileEditMode_ = value;
  if (TileManager* tm = TileManager::instance()) tm->UpdateTileState();
}

// ---- queries ----

int32_t GameManager::maxWave() const {
  // Callers must tell the answers apart: -1 is endless, 0 is a mode without stage data, above 0 a
  // real limit.
  switch (Global::currentGameMode) {
    case GameMode::Stage: return cachedStageData ? cachedStageData->maxWave() : 0;
    case GameMode::Event: return cachedEventStageData ? cachedEventStageData->maxWave() : 0;
    case GameMode::Endless: return -1;
    default: return 0;
  }
}

UnitCommander* GameManager::unitCommander() const {
  CommanderManager* commander = CommanderManager::instance();
  return commander ? commander->unit.Get() : nullptr;
}

float GameManager::TimeSinceBattleStart() const { return engine::Time::realtimeSinceStartup() - battleStartTime; }

bool GameManager::CheckBlockNoti(UserBlockData* data) {
  // Answers true just once for each record, compared by address, and notes it in the same call, so
  // asking changes the next answer.
  if (!data || std::find(blockNotiList.begin(), blockNotiList.end(), data) != blockNotiList.end()) return false;
  blockNotiList.push_back(data);
  return true;
}

const WaveDataRow* GameManager::CurrentWaveRow() const {
  const WaveDataTable* waves = DataManager::waveData();
  if (!waves) return nullptr;
  TableArray<int32_t> list;
  switch (Global::currentGameMode) {
    case GameMode::Endless: return waves->Get(waveIndex);
    case GameMode::Stage:
      if (const StageLevelDataRow* level = cachedStageData ? cachedStageData->levelData() : nullptr)
        list = level->waveDatas();
      break;
    case GameMode::Event:
      if (const EventStageLevelDataRow* level = cachedEventStageData ? cachedEventStageData->levelData() : nullptr)
        list = level->waveDatas();
      break;
    default: break;
  }
  // With a list of 11, 12, 13, index 2 gives row 13 and index 3 null, as does a missing level row,
  // whose list stays empty.
  if (waveIndex < 0 || waveIndex >= static_cast<int32_t>(list.size())) return nullptr;
  return waves->Get(list[static_cast<size_t>(waveIndex)]);
}

// ---- resume ----

bool GameManager::LoadSaveData() {
  // Belongs after Start's set-up: the restore below needs the board's size and overwrites the
  // start values. False tells the caller that nothing was restored and the battle starts fresh.
  if (!continueRequested) return false;
  UserIngameData* stored = UserDataManager::LoadUserIngameData();
  if (!stored) return false;
  std::string problem;
  // Only the checked copy is used from here. Nothing of the battle has been touched yet, so a
  // rejected snapshot can be dropped without undoing anything.
  std::optional<UserIngameData> checked = IngameSnapshot::Check(*stored, &problem);
  if (!checked) {
    engine::Debug::LogError("Battle snapshot dropped, the battle starts fresh: " + problem);
    UserDataManager::DeleteIngameData();
    return false;
  }
  const UserIngameData& s = *checked;
  // Set for the whole restore so that SetWave reports no quest and SetLife runs no damage hook for
  // things that already happened. No return lies between here and the reset; a new early exit must
  // lower it too.
  restoring_ = true;
  SetWave(s.day);
  SetLife(s.life);
  if (CommanderManager* commander = CommanderManager::instance(); commander && commander->ingameCommanderData)
    commander->ingameCommanderData->SetActiveCooltime(s.commanderCooltime);
  SetSilver(s.silver);
  SetLootScore(s.lootScore);
  gold = s.gold;
  gem = s.gem;
  iron = s.iron;
  SetBlessCount(s.blessCount);
  SetTileOpenCount(s.tileOpenCount);
  waveIndex = s.waveIndex;
  if (EnemyManager* enemies = EnemyManager::instance()) enemies->mergeLevelBonus = s.enemyLevel;
  SetBlockBonusLevel(s.blockBonusLevel);
  if (TraderManager* trader = TraderManager::instance())
    trader->LoadState(s.traderPriceBonus, s.traderRefresh != 0, &s.traderArtifactIdList);
  if (ArtifactManager* artifacts = ArtifactManager::instance()) artifacts->LoadArtifactList(s.artifactIdList);
  if (UserData* u = UserDataManager::userData()) {
    const std::vector<int32_t>& deck = u->currentDeck();
    // Counts are stored by deck slot, not by id, so they rely on the deck's order being the saved
    // one; the shorter of the two lists sets the limit.
    for (size_t i = 0; i < s.blockMakeCountList.size() && i < deck.size(); ++i)
      if (deck[i] > 0) blockMakeCountDic[deck[i]] = s.blockMakeCountList[i];
  }
  if (TileManager* board = TileManager::instance())
    for (size_t i = 0; i < s.tileList.size(); ++i) {
      // Tiles are listed row by row: on a board five wide, entry 12 is column 2, row 2. Entries
      // beyond the last row are ignored.
      const int32_t x = static_cast<int32_t>(i) % board->tileLengthX;
      const int32_t y = static_cast<int32_t>(i) / board->tileLengthX;
      if (y < board->tileLengthY) board->Item(x, y)->SetType(static_cast<TileType>(s.tileList[i].type));
    }
  if (BlockManager* blocks = BlockManager::instance()) {
    for (const UserIngameBlockData& b : s.blockList) blocks->MakeBlock(b);
    for (const UserIngameDeadBlockData& d : s.deadBlockList) blocks->AddDeadBlock(d);
  }
  // Replaces the deck that EnemyManager's own set-up filled at the start.
  if (EnemyManager* enemies = EnemyManager::instance()) enemies->LoadEnemyDeck(s.enemyDeckList);
  restoring_ = false;
  engine::Debug::Log("Battle resumed at wave " + std::to_string(s.day));
  return true;
}
