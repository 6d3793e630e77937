/*
 * Takes the title screen from the logo to the next scene. Start launches CoTitle, which shows the
 * screen, waits a limited time for the account step and runs loadProfile; only if that succeeds
 * does it start CoComplete, which waits for the version reply and for maintenance to end, then
 * picks a route. The profile has to be in place first, because the route is read from the tutorial
 * records. The version callback and CoComplete share checkVersionState, and whichever moves it off
 * None first settles the outcome. Build assembles the objects and fills in the references these
 * steps use.
 */
#include "game/shell_ui/ui_manager_title.h"

#include <memory>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/save_store.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/framework/sound_manager.h"
#include "game/player/user_data_manager.h"
#include "game/services/account_manager.h"
#include "game/services/global.h"
#include "game/services/haptic_wrapper.h"
#include "game/services/infra.h"
#include "game/services/pelorin_reporter.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/ui_kit/ui_build.h"

namespace ui = engine::ui;
using engine::Ease;
using engine::Tweens;
using engine::ui::UiTweens;

namespace {

// Unscaled time, so the deadlines built on it still pass when the game's time scale is zero.
double Now() { return engine::Time::unscaledTimeAsDouble(); }

// Material and colour are set ahead of SceneChange, so a curtain look left by an earlier change
// does not carry over into this one.
void Change(SceneType target, engine::Color color, float fade) {
  StaticCanvasManager::SetSceneChangerMaterial(nullptr);
  StaticCanvasManager::SetSceneChangeColor(color);
  StaticCanvasManager::SceneChange(target, fade, true);
}

}  // namespace

// endDue is tested first and outranks startDue: (true, false) still goes Home. With the end step
// due, (true, true) gives Intro with a 0.5 fade and (false, true) gives Ingame with a 0.3 fade and
// stage 1.
UIManager_Title::Route UIManager_Title::RouteFor(bool startDue, bool endDue) {
  if (!endDue) return Route{SceneType::Home, false, 0.75f, false};
  if (startDue) return Route{SceneType::Intro, true, 0.5f, false};
  return Route{SceneType::Ingame, true, 0.3f, true};
}

// Decides by whether the two keys exist, not by what they hold. A store that has a tutorial record
// is left alone even while Start is due, and once Start is done the keys are not even looked up.
UIManager_Title::FirstRun UIManager_Title::ApplyFirstRunRule() {
  if (!UserDataManager::CheckNeedTutorial(TutorialType::Start)) return FirstRun::Nothing;
  const bool hasTutorial = engine::SaveStore::HasKey(UserDataManager::GetTableName(UserDataManager::UserDataType::UserTutorialData));
  const bool hasProfile = engine::SaveStore::HasKey(UserDataManager::GetTableName(UserDataManager::UserDataType::UserData));
  // Both keys must be absent before anything is deleted; testing the tutorial key alone would wipe
  // the profile that the next branch keeps.
  if (!hasTutorial && !hasProfile) {
    UserDataManager::DeleteIngameData();
    UserDataManager::DeleteUserData();
    UserDataManager::DeleteTutoData();
    return FirstRun::Deleted;
  }
  if (hasProfile && !hasTutorial) {
    // A profile that lost only its tutorial record is a player who got past it: keep the profile.
    engine::Debug::LogWarning("Title: the save has a profile but no tutorial record; the profile is kept and its tutorial counts as done");
    // Marks each step from 0 to kTutorialCount - 1, then saves once after the loop.
    for (int32_t i = 0; i < UserDataManager::kTutorialCount; ++i) UserDataManager::ClearTutorial(static_cast<TutorialType>(i), false);
    UserDataManager::SaveTutorial();
    return FirstRun::KeptProfile;
  }
  return FirstRun::Nothing;
}

void UIManager_Title::Awake() {
  if (ui::RectTransform* rt = rtTitleBg.Get()) {
    // One factor for x and y, so the backdrop keeps its proportions.
    const float s = Global::BackdropScale(Global::screenSize);
    rt->transform()->SetLocalScale({s, s, 1});
  }
  if (ui::Text* t = txtVer.Get()) {
    t->SetText("v" + engine::Application::version());
    t->SetColor(engine::Color::white());
  }
}

void UIManager_Title::Start() { StartCoroutine(CoTitle()); }

// Kills the running fill before starting the next, since calls overlap: CoTitle's 45 s fill can
// still be moving when CoComplete asks for 0.9, and two tweens would fight over the same amount.
void UIManager_Title::FillBar(float to, float seconds) {
  ui::Image* fill = imgLoadingFill.Get();
  if (!fill) return;
  Tweens::Kill(fill);
  UiTweens::FillAmount(fill, to, seconds).SetEase(Ease::InOutSine).SetUpdate(true);
}

engine::Routine UIManager_Title::CoTitle() {
  // The canvas group sits on the title body only, so the backdrop stays visible while the logo
  // time runs.
  if (ui::CanvasGroup* cg = canvasGroup.Get()) cg->SetAlpha(0.0f);
  co_await engine::NextFrame{};
  co_await engine::WaitForSecondsRealtime(logoSeconds);
  if (SoundManager* s = SoundManager::instance.Get()) s->PlayBGM("bgm_title", FadeType::Cross, 0.5f);
  if (ui::CanvasGroup* cg = canvasGroup.Get()) UiTweens::Fade(cg, 1.0f, 0.6f).SetEase(Ease::OutSine).SetUpdate(true);
  if (engine::GameObject* g = goLoading.Get()) g->SetActive(true);
  // Build leaves this overlay fully transparent; raising it to 0.7 and fading it back to 0 makes
  // the screen clear from dark as the title appears.
  if (ui::Image* bg = imgBg.Get()) {
    engine::Color c = bg->color();
    c.a = 0.7f;
    bg->SetColor(c);
    UiTweens::Fade(bg, 0.0f, 0.7f).SetEase(Ease::OutCubic).SetUpdate(true);
  }
  PelorinReporter::ReportTutorial(101, "加载页面");
  if (ui::Image* fill = imgLoadingFill.Get()) {
    Tweens::Kill(fill);
    fill->SetFillAmount(0.0f);
  }
  // Deliberately slow: 45 s outlasts the default 15 s account wait, so the bar keeps moving
  // throughout. After 15 s the sine ease is at 0.25, which puts the bar near 0.125.
  FillBar(0.5f, 45.0f);

  // The account step, bounded: past the limit the title goes on offline with the local save.
  const double accountDeadline = Now() + accountWaitSeconds;
  auto accountDone = [accountDeadline] { return AccountManager::IsAccountSuccess() || Now() >= accountDeadline; };
  {
    engine::WaitUntil wait_(accountDone);
    co_await wait_;
  }
  // Asks again because the wait ends on success or on the deadline; a success that arrives just at
  // the limit still counts as one.
  if (!AccountManager::IsAccountSuccess())
    AccountManager::GiveUpAccountStep("the account step did not answer within " +
                                      std::to_string(static_cast<int32_t>(accountWaitSeconds)) +
                                      " s; going on offline with the local save");

  if (!loadProfile) {
    engine::Debug::LogError("UIManager_Title: no profile step is set; start-up stops");
    co_return;
  }
  // A false result ends start-up here: no server request is sent, CoComplete never starts and the
  // title stays on screen.
  if (!loadProfile()) co_return;
  // Sent after the profile step because its callback synchronizes user data. The reply is not
  // awaited; CoComplete starts right away.
  APIConnecter::StartGetTimeProcess([] { UserDataManager::SynchronizeAll(); });
  StartCoroutine(CoComplete());
}

engine::Routine UIManager_Title::CoComplete() {
  FillBar(0.9f, 0.3f);
  engine::Debug::Log("Start VersionCheck");
  // The reply can come after the title is gone, so the handler holds a Ref and looks the object up
  // on arrival instead of capturing this.
  engine::Ref<UIManager_Title> self(this);
  auto handler = [self](bool current) {
    if (UIManager_Title* t = self.Get()) t->OnVersionResult(current);
  };
  if (startVersionCheck) startVersionCheck(handler);
  else APIConnecter::StartCheckVersionProcess(handler);
  APIConnecter::StartGetEventScheduleProcess([] { UserDataManager::UpdateSeasonEvent(); });

  // The version reply, bounded: no answer in time counts as current. An outdated build stays on
  // the forced-update popup, whose every way out opens the store page and quits.
  const double versionDeadline = Now() + versionWaitSeconds;
  // NeedUpdate meets neither condition, even past the deadline, so an outdated build never gets
  // beyond this wait.
  auto versionDone = [this, versionDeadline] {
    return checkVersionState == CheckVersionState::Success ||
           (checkVersionState == CheckVersionState::None && Now() >= versionDeadline);
  };
  {
    engine::WaitUntil wait_(versionDone);
    co_await wait_;
  }
  if (checkVersionState == CheckVersionState::None) {
    engine::Debug::LogWarning("Title: no version reply within " + std::to_string(static_cast<int32_t>(versionWaitSeconds)) +
                              " s; going on as current (offline)");
    // Leaving None also shuts out a late reply: OnVersionResult ignores it, so the update popup
    // cannot appear over a route already under way.
    checkVersionState = CheckVersionState::Success;
  }
  // A server under maintenance holds the title on its notice; closing it asks again, and only an
  // answer that is not maintenance lets the player on.
  while (Infra::IsServerMaintenance()) {
    engine::Debug::LogWarning("Title: the server is under maintenance; holding the title");
    auto retried = std::make_shared<bool>(false);
    Infra::ShowMaintenanceNotice([retried] { *retried = true; });
    {
      engine::WaitUntil wait_([retried] { return *retried; });
      co_await wait_;
    }
    // Shared ownership keeps the flag alive if the reply comes after the deadline, and a new flag
    // on each pass stops a late reply from ending a later wait. The flag only ends the wait; the
    // loop condition decides whether the title goes on.
    auto answered = std::make_shared<bool>(false);
    APIConnecter::StartCheckVersionProcess([answered](bool) { *answered = true; });
    const double retryDeadline = Now() + versionWaitSeconds;
    {
      engine::WaitUntil wait_([answered, retryDeadline] { return *answered || Now() >= retryDeadline; });
      co_await wait_;
    }
  }

  FillBar(1.0f, 0.3f);
  // Gives the 0.3 s fill time to reach the end before the bar is replaced.
  co_await engine::WaitForSeconds(1.0f);
  if (SoundManager* s = SoundManager::instance.Get()) s->PlaySFX("sfx_path_levelup");
  if (engine::GameObject* g = goLoading.Get()) g->SetActive(false);
  if (engine::GameObject* g = goComplete.Get()) g->SetActive(true);
  if (ui::RectTransform* rt = rtComplete.Get()) {
    rt->transform()->SetLocalScale({0.8f, 0.8f, 1});
    Tweens::Scale(rt->transform(), engine::Vector3{1, 1, 1}, 0.6f).SetEase(Ease::OutElastic);
  }
  // Shorter than the 0.6 s scale tween, so the scene change begins while the label is still
  // settling.
  co_await engine::WaitForSeconds(0.3f);

  // Read this late so that the answers come from the loaded profile.
  const Route route = RouteFor(UserDataManager::CheckNeedTutorial(TutorialType::Start),
                               UserDataManager::CheckNeedTutorial(TutorialType::End));
  if (route.target == SceneType::Home) {
    OnClick_Town();
    co_return;
  }
  // Stage and mode are set before the scene change is requested, so the battle entry is ready when
  // the scene loads.
  if (route.firstStage) {
    Global::currentStage = UserDataManager::GetUserStageData(1);
    Global::currentGameMode = GameMode::Stage;
  }
  // Black fits both routes that get this far, Intro and Ingame; Home has already left through
  // OnClick_Town with its white curtain.
  Change(route.target, engine::Color::black(), route.fade);
}

// Only the first result counts; a repeated reply, or one after the timeout, changes nothing.
void UIManager_Title::OnVersionResult(bool isCurrent) {
  if (checkVersionState != CheckVersionState::None) return;
  if (isCurrent) {
    checkVersionState = CheckVersionState::Success;
  } else {
    StaticCanvasManager::ShowNeedUpdatePopup();
    checkVersionState = CheckVersionState::NeedUpdate;
  }
  engine::Debug::Log("VersionCheck Complete : " + std::string(EnumName(checkVersionState)));
}

void UIManager_Title::OnClick_Record() { HapticWrapper::Haptic(HapticTypes::Selection); }

void UIManager_Title::OnClick_NewGame() {
  // This flag is the only difference between a new game and a continued one, and it has to be set
  // before GameStart requests the scene.
  Global::isContinue = false;
  HapticWrapper::Haptic(HapticTypes::Selection);
  GameStart();
}

void UIManager_Title::OnClick_Continue() {
  Global::isContinue = true;
  HapticWrapper::Haptic(HapticTypes::Selection);
  GameStart();
}

void UIManager_Title::GameStart() { Change(SceneType::Ingame, engine::Color::black(), 0.35f); }

void UIManager_Title::OnClick_Town() { Change(SceneType::Home, engine::Color::white(), 0.75f); }

void UIManager_Title::OnClick_NeedUpdate() {
  engine::Application::OpenURL(StaticCanvasManager::storePageUrl);
  engine::Application::Quit();
}

engine::GameObject* UIManager_Title::Build() {
  engine::GameObject* root = ui::CreateUIObject("UIManager_Title", nullptr);
  auto* canvas = root->AddComponent<ui::Canvas>();
  canvas->SetReferenceResolution({720, 1280});
  engine::GameObject* bg = uibuild::Fill("rtTitleBg", root->transform());
  uibuild::AddImage(bg, engine::Color(0.12f, 0.16f, 0.3f, 1));
  engine::GameObject* body = uibuild::Fill("title", root->transform());
  auto* cg = body->AddComponent<ui::CanvasGroup>();
  ui::Text* logo = uibuild::AddText(uibuild::Node("txtTitle", body->transform(), {600, 120}, {0, 250}), 64);
  logo->SetText("Blockhold");
  ui::Text* ver = uibuild::AddText(uibuild::Node("txtVer", body->transform(), {200, 40}, {260, -600}), 22);
  engine::GameObject* loading = uibuild::Node("goLoading", body->transform(), {500, 30}, {0, -450});
  uibuild::AddImage(loading, engine::Color(0, 0, 0, 0.5f));
  ui::Image* fill = uibuild::AddImage(uibuild::Fill("imgLoadingFill", loading->transform()), engine::Color(0.9f, 0.8f, 0.3f, 1));
  fill->SetFillAmount(0.0f);
  loading->SetActive(false);
  // Shares its position with the loading bar; both start inactive and CoComplete swaps one for the
  // other.
  engine::GameObject* complete = uibuild::Node("goComplete", body->transform(), {300, 60}, {0, -450});
  uibuild::AddText(complete, 32)->SetText("OK");
  complete->SetActive(false);
  // Added last under the root so that it lies over the title body. It covers the whole screen, so
  // raycasts are off to let taps reach what is below.
  ui::Image* backdrop = uibuild::AddImage(uibuild::Fill("imgBg", root->transform()), engine::Color(0, 0, 0, 0));
  backdrop->SetRaycastTarget(false);

  // Scene builders run before anything wakes: the references are in place by then.
  auto* t = root->AddComponent<UIManager_Title>();
  t->rtTitleBg = uibuild::RectOf(bg);
  t->imgBg = backdrop;
  t->imgLoadingFill = fill;
  t->txtVer = ver;
  t->goLoading = loading;
  t->goComplete = complete;
  t->rtComplete = uibuild::RectOf(complete);
  t->canvasGroup = cg;
  return root;
}
