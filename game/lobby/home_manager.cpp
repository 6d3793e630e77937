/*
 * Starts the lobby, hands the last battle's results to it and launches the next battle. Start runs
 * CoStart, which either leaves the first-visit intro on screen or goes on to StopIntro after one
 * frame. StopIntro can also cut the intro short, so it sets the final state of the town and the
 * bars itself rather than relying on what CoStart reached. The launchers share BeginLaunch as
 * their gate and ChangeToBattle as their exit; between the two they fill the Global fields, so
 * mode and stage are set before the scene change is asked for.
 */
#include "game/lobby/home_manager.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/camera.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "game/data/config_data.h"
#include "game/economy_ui/ui_item_player_level.h"
#include "game/framework/sound_manager.h"
#include "game/lobby/lobby_pages.h"
#include "game/lobby/panel_intro.h"
#include "game/lobby/reward_flight.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/lobby/ui_menu_group.h"
#include "game/player/ingame_snapshot.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/command_manager.h"
#include "game/services/global.h"
#include "game/services/infra.h"
#include "game/services/pelorin_reporter.h"
#include "game/services/scene_type.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/shell_ui/ui_item_currency.h"
#include "game/tutorial/outgame_tutorial_manager.h"
#include "game/tutorial/scenario_manager.h"
#include "game/ui_kit/module_resource_frag_effect.h"
#include "game/ui_kit/panel_slider.h"
#include "game/ui_kit/ui_build.h"

using engine::Ease;
using engine::Tweens;

namespace {

UIManager_Outgame* Lobby() { return UIManager_Outgame::instance(); }

void Bgm(FadeType fade, float duration) {
  if (SoundManager* s = SoundManager::instance.Get()) s->PlayBGM("bgm_town", fade, duration);
}

}  // namespace

void HomeManager::Awake() {
  // A lobby started without a loaded profile goes back to Init and starts nothing.
  noProfile_ = !UserDataManager::isInit();
  SceneSingleton<HomeManager>::Awake();
}

void HomeManager::Start() {
  // The load is asked for once the lobby's own load has finished, so it is not lost to it.
  if (noProfile_) {
    engine::Debug::LogWarning("HomeManager: no profile, back to Init");
    engine::SceneManager::LoadScene(static_cast<int32_t>(SceneType::Init));
    return;
  }
  started_ = true;
  StartCoroutine(CoStart());
}

// The first visit ends at co_return with the intro panel up, and StopIntro is then left to a later
// caller. Later visits reach StopIntro by themselves one frame after the start.
engine::Routine HomeManager::CoStart() {
  if (engine::Camera* cam = engine::Camera::main()) cam->SetBackgroundColor(cameraColorDic[SeasonEventKey::None]);
  UIManager_Outgame* lobby = Lobby();
  if (isFirst) {
    if (ScenarioManager* s = ScenarioManager::instance()) s->SetBlock(true);
    Bgm(FadeType::Cross, 0.3f);
    isFirst = false;
    if (engine::Transform* town = trnTown.Get()) {
      const engine::Vector3 p = town->localPosition();
      // The town starts 360 units below its rest height, at -1000 against -640, and glides up over
      // ten seconds. StopIntro kills this tween if it is still running.
      town->SetLocalPosition({0, -1000, p.z});
      Tweens::LocalMoveY(town, kTownRestY, 10.0f).SetEase(Ease::OutSine);
    }
    if (lobby && lobby->menuGroup) lobby->menuGroup->Hide(0);
    if (lobby) lobby->HidePanelGroup(0);
    co_await engine::NextFrame{};
    // Fetched again because the lobby screen may have gone during the frame that was waited.
    lobby = Lobby();
    if (lobby && lobby->panelIntro) lobby->panelIntro->Show();
    if (lobby && lobby->currency) lobby->currency->Hide();
    if (lobby && lobby->playerLevel) lobby->playerLevel->Hide();
    if (ScenarioManager* s = ScenarioManager::instance()) s->SetBlock(false);
    co_return;
  }
  Bgm(FadeType::None, 1.0f);
  UserDataManager::UpdateSeasonEvent();
  co_await engine::NextFrame{};
  StopIntro();
}

void HomeManager::QueueFlyIn(const CachedRewardData& grant) {
  // A grant that has no flight yields an empty optional and queues nothing. Queued flights wait
  // for PlayAllShowEvent in StopIntro.
  const std::optional<rewardflight::Flight> f =
      rewardflight::Of(rewardflight::From::Home, grant.rewardType, grant.afterValue, grant.rewardId);
  if (f) ModuleResourceFragEffect::AddShowEvent({0, 0, 0}, f->target, f->icon, f->count, f->arrival);
}

void HomeManager::StopIntro() {
  // Ends a CoStart that is still waiting, so it cannot show the intro panel or hide the bars after
  // they have been brought in below.
  StopAllCoroutines();
  if (engine::Time::timeScale() != 1.0f) engine::Time::SetTimeScale(1.0f);
  UIManager_Outgame* lobby = Lobby();
  if (engine::Transform* town = trnTown.Get()) {
    // The long intro glide has to go first, or two tweens would write the town's height at once.
    // The short one starts from wherever the town stands.
    Tweens::Kill(town);
    // The building HUD is moved on each tween step, and only while the town page is the slider's
    // current one. The lobby is looked up on each step because the tween may outlive it.
    Tweens::LocalMoveY(town, kTownRestY, 0.5f).SetEase(Ease::OutCubic).OnUpdate([] {
      UIManager_Outgame* m = Lobby();
      if (m && m->panelSlider && m->panelTown && m->panelSlider->currentItemIndex() == static_cast<int32_t>(MenuType::Town))
        m->panelTown->UpdateBuildingHudPos();
    });
  }
  if (lobby) {
    if (lobby->menuGroup) lobby->menuGroup->Show(0.5f);
    lobby->ShowPanelGroup(0.5f);
    if (lobby->currency) lobby->currency->Show();
    if (lobby->playerLevel) lobby->playerLevel->Show();
  }
  CommandManager::Clear();
  if (OutgameTutorialManager::FirstVisitDue()) {
    if (lobby && lobby->panelSlider)
      if (PanelBase* page = lobby->panelSlider->GetCurrentPanel()) page->SetDispenser(false);
    OutgameTutorialManager::StartTutorialProcess(TutorialType::Start);
  }
  UserDataManager::CheckDailyWork(false);

  // Walked over a copy: an arrival may record more.
  const std::vector<CachedRewardData> grants = UserDataManager::cachedRewardDataList;
  for (const CachedRewardData& g : grants) QueueFlyIn(g);
  ModuleResourceFragEffect::PlayAllShowEvent();
  // Cleared once the flights are queued, so that a later StopIntro does not play the same grants
  // again.
  UserDataManager::ClearCachedRewardData();

  if (UserIngameData* snapshot = UserDataManager::LoadUserIngameData()) {
    const GameMode mode = static_cast<GameMode>(snapshot->gameMode);
    // A saved endless or stage battle ends the method here: the loot score, the trade sorting and
    // the page update below are skipped while the resume offer is made. A snapshot of another mode
    // falls through to them.
    if (mode == GameMode::Endless || mode == GameMode::Stage) {
      if (lobby) lobby->ShowPopupContinue(mode);
      return;
    }
  }
  UserDataManager::CalcuLootScore();
  if (UserData* u = UserDataManager::userData()) {
    auto& trades = u->tradeList;
    // Highest id first, with a null entry counting as id 0: ids 3, null, 7 become 7, 3, null.
    std::stable_sort(trades.begin(), trades.end(), [](const auto& a, const auto& b) {
      const int32_t ia = a ? a->id : 0, ib = b ? b->id : 0;
      return ia > ib;
    });
  }
  if (lobby) lobby->UpdateCurrentPanel();
}

bool HomeManager::CheckStartable() {
  UserData* u = UserDataManager::userData();
  if (u) {
    for (int32_t id : u->currentDeck())
      if (id > 0) return true;
  }
  StaticCanvasManager::ShowToast(1180);
  return false;
}

// The flag is set only after the deck check, so a launch refused for an empty deck can be tried
// again. Nothing in this class clears it afterwards.
bool HomeManager::BeginLaunch() {
  if (launching_ || StaticCanvasManager::ChangingNow()) {
    engine::Debug::LogWarning("HomeManager: a battle is already being launched");
    return false;
  }
  if (!CheckStartable()) return false;
  launching_ = true;
  return true;
}

void HomeManager::ChangeToBattle() {
  StaticCanvasManager::SetSceneChangerMaterial(nullptr);
  StaticCanvasManager::SetSceneChangeColor(engine::Color::black());
  StaticCanvasManager::SceneChange(SceneType::Ingame, 0.5f, false);
}

void HomeManager::GameStart(UserStageData* stageData) {
  if (!stageData) {
    engine::Debug::LogError("HomeManager.GameStart: no stage");
    return;
  }
  if (!BeginLaunch()) return;
  Global::currentStage = stageData;
  Global::currentGameMode = GameMode::Stage;
  // Recorded before the save so that it is part of it; PanelTown::CurrentStage reads it to pick
  // the stage for the battle button.
  if (UserData* u = UserDataManager::userData()) u->lastPlayStageId = stageData->id;
  UserDataManager::SaveUserData(true);
  ChangeToBattle();
  PelorinReporter::ReportBattleStart("休闲模式", stageData->id, stageData->level);
}

void HomeManager::GameStartEndless() {
  if (!BeginLaunch()) return;
  Global::currentGameMode = GameMode::Endless;
  ChangeToBattle();
  PelorinReporter::ReportBattleStart("无尽模式", 0, 0);
}

void HomeManager::GameStartEventStage(UserEventStageData* stageData) {
  if (!stageData) {
    engine::Debug::LogError("HomeManager.GameStartEventStage: no event stage");
    return;
  }
  UserData* u = UserDataManager::userData();
  // The token is checked before it is spent: none held, no launch.
  if (!u || u->GetCurrency(CurrencyType::EventStageToken) < 1) {
    engine::Debug::LogWarning("HomeManager.GameStartEventStage: no event-stage token");
    return;
  }
  // Comes before the token is spent, so a second press during the scene change costs nothing.
  if (!BeginLaunch()) return;
  Global::currentEventStage = stageData;
  Global::currentGameMode = GameMode::Event;
  u->UseCurrency(CurrencyType::EventStageToken, 1);
  // True when this spend took the count from the maximum to one below it, which is when the refill
  // time is stamped. With a maximum of 5, going from 5 to 4 stamps it, while 4 to 3 leaves the
  // earlier stamp alone.
  if (u->GetCurrency(CurrencyType::EventStageToken) == ConfigData::eventStageTokenMaxCount - 1)
    u->eventStageTokenFillTime = Infra::serverTime();
  u->lastPlayEventStageId = stageData->id;
  UserDataManager::SaveUserData();
  ChangeToBattle();
  PelorinReporter::ReportBattleStart("挑战模式", stageData->id, stageData->selectLevel);
}
