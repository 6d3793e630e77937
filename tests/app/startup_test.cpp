// The start-up of a run: the app-wide state, the title's route and its bounded waits, the
// first-run rule, the intro's narration and the loading scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/anim/animator.h"
#include "engine/fileio.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/save_store.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/ui_query.h"
#include "game/app/boot.h"
#include "game/data/data_manager.h"
#include "game/data/definitions.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/services/account_manager.h"
#include "game/services/global.h"
#include "game/services/haptic_wrapper.h"
#include "game/shell_ui/loading_manager.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/shell_ui/ui_manager_intro.h"
#include "game/shell_ui/ui_manager_title.h"
#include "sdk/flp_sdk.h"
#include "support/engine_fixture.h"
#include "support/scene_steps.h"

namespace {

using engine::Engine;

// ---- pure rules ----

TEST(GlobalRules, ReferenceSizeAndBackdropScale) {
  struct Case {
    int32_t w, h;
    float refW, refH, scale;
    bool longScreen;
  } cases[] = {
      {1080, 2400, 720, 1600, 1600.0f / 1560.0f * 1.005f, true},
      {1536, 2048, 960, 1280, 1.005f, false},
      {720, 1280, 720, 1280, 1280.0f / 1560.0f * 1.005f, false},
      {1280, 720, 1280.0f * 1280.0f / 720.0f, 1280, 1280.0f * 1280.0f / 720.0f / 960.0f * 1.005f, false},
  };
  for (const Case& c : cases) {
    const engine::Vector2 size = Global::ReferenceSize(c.w, c.h);
    EXPECT_FLOAT_EQ(size.x, c.refW) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(size.y, c.refH) << c.w << "x" << c.h;
    EXPECT_NEAR(Global::BackdropScale(size), c.scale, 1e-4) << c.w << "x" << c.h;
    EXPECT_EQ(size.y / size.x >= 2.1f, c.longScreen) << c.w << "x" << c.h;
  }
}

TEST(TitleRules, RouteTable) {
  struct Case {
    bool start, end;
    SceneType target;
    bool black;
    float fade;
    bool firstStage;
  } cases[] = {
      {true, true, SceneType::Intro, true, 0.5f, false},
      {false, true, SceneType::Ingame, true, 0.3f, true},
      {false, false, SceneType::Home, false, 0.75f, false},
      {true, false, SceneType::Home, false, 0.75f, false},
  };
  for (const Case& c : cases) {
    const UIManager_Title::Route r = UIManager_Title::RouteFor(c.start, c.end);
    EXPECT_EQ(r.target, c.target) << c.start << c.end;
    EXPECT_EQ(r.black, c.black) << c.start << c.end;
    EXPECT_FLOAT_EQ(r.fade, c.fade) << c.start << c.end;
    EXPECT_EQ(r.firstStage, c.firstStage) << c.start << c.end;
  }
}

TEST(IntroRules, NarrationIsAFunctionOfTime) {
  const std::string forty(40, 'a');
  EXPECT_FLOAT_EQ(UIManager_Intro::NarrationSeconds(forty), 1.0f);
  EXPECT_EQ(UIManager_Intro::NarrationText(forty, 1.0f), forty);
  EXPECT_EQ(UIManager_Intro::NarrationText("", 0.0f), "");
  // At 0.5 s of "abcdefgh" (0.2 s): k = 8 x 0.5 / 0.2 = 20 past the end -> the plain text.
  EXPECT_EQ(UIManager_Intro::NarrationText("abcdefgh", 0.5f), "abcdefgh");
  // At 0.1 s: k = 4: three characters shown, two at the front, the rest laid out but transparent.
  EXPECT_EQ(UIManager_Intro::NarrationText("abcdefgh", 0.1f),
            "abc<color=#ffffff55>de</color><color=#ffffff00>fgh</color>");
  EXPECT_EQ(UIManager_Intro::NarrationText("abcdefgh", 0.0f), "<color=#ffffff55>a</color><color=#ffffff00>bcdefgh</color>");
  // Characters, not bytes: a Chinese text splits between whole characters.
  EXPECT_EQ(UIManager_Intro::NarrationText("很久以前", 0.05f), "很<color=#ffffff55>久以</color><color=#ffffff00>前</color>");
}

TEST(LoadingRules, RandomCountNeverShowsEveryFigure) {
  std::set<int32_t> seen;
  for (uint32_t seed = 0; seed < 200; ++seed) {
    engine::Random::InitState(seed);
    const int32_t n = LoadingManager::RandomCount(5);
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 4);
    seen.insert(n);
  }
  EXPECT_EQ(seen, (std::set<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(LoadingManager::RandomCount(1), 1);
  EXPECT_EQ(LoadingManager::RandomCount(0), 1);
}

TEST(HapticRules, EveryKindReturnsAtOnceAndChangesNothing) {
  for (bool on : {true, false}) {
    Global::isHapticOn = on;
    for (int32_t k = 0; k <= 9; ++k) HapticWrapper::Haptic(static_cast<HapticTypes>(k));
    EXPECT_EQ(Global::isHapticOn, on);
  }
  Global::isHapticOn = true;
}

// ---- runs of the app ----

class StartupTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    UserDataManager::ResetForTests();
    DataManager::Reset();
    Definitions::Reset();
    Global::ResetBattleEntry();
    dataDir = ::testing::TempDir() + "/blockhold_startup_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dataDir);
    engine::Resources::SetRoot(BLOCKHOLD_RESOURCE_DIR);
  }
  void TearDown() override {
    EngineTest::TearDown();
    UIManager_Title::startVersionCheck = nullptr;
    Flp::FleetplaySDK::Reset();
    std::filesystem::remove_all(dataDir);
  }
  void Boot() {
    Boot::Options opt;
    opt.dataDir = dataDir;
    opt.titleSeconds = 0.2f;
    Boot::Start(opt);
  }
  // A save file of the given keys (profile and tutorial record from a first run's save).
  void WriteSave(const nlohmann::json& store) {
    std::filesystem::create_directories(dataDir);
    ASSERT_TRUE(engine::WriteFileAtomic(dataDir + "/save.json", store.dump()));
  }
  // A first run's save, as the program leaves it: a profile and a tutorial record.
  nlohmann::json FirstRunSave() {
    Boot();
    EXPECT_TRUE(RunUntilScene(SceneType::Intro, 1200));
    EXPECT_TRUE(UserDataManager::SaveUserData());
    UserDataManager::SaveTutorial();
    auto text = engine::ReadFileText(dataDir + "/save.json");
    Engine::ResetAll();
    UserDataManager::ResetForTests();
    DataManager::Reset();
    Definitions::Reset();
    return nlohmann::json::parse(text.value_or("{}"));
  }
  std::string dataDir;
};

// A new player: an empty data folder routes to the intro; tapping through reaches stage 1.
TEST_F(StartupTest, ANewPlayersFirstRunGoesThroughTheIntroToTheFirstBattle) {
  Boot();
  ASSERT_TRUE(RunUntilScene(SceneType::Title));
  ASSERT_TRUE(RunUntilScene(SceneType::Intro, 1200));
  EXPECT_TRUE(UserDataManager::isInit());
  for (int tap = 0; tap < 2; ++tap) {
    ASSERT_TRUE(Engine::StepUntil([] { return engine::ui::UiQuery::Tap("goTouchScreen").ok(); }, 600)) << tap;
  }
  ASSERT_TRUE(RunUntilScene(SceneType::Ingame, 600));
  EXPECT_EQ(Global::currentGameMode, GameMode::Stage);
  ASSERT_NE(Global::currentStage, nullptr);
  EXPECT_EQ(Global::currentStage->id, 1);
}

// Each story scene plays its clip: the narration starts at half of it, the tap layer shows at its
// end, and a tap starts the next scene's clip from its start.
TEST_F(StartupTest, TheStoryScenesAreTimedByTheirClips) {
  Boot();
  ASSERT_TRUE(RunUntilScene(SceneType::Intro, 1200));
  auto* intro = engine::FindObjectOfType<UIManager_Intro>();
  ASSERT_NE(intro, nullptr);
  ASSERT_NE(intro->anim.Get(), nullptr);
  auto controller = engine::AnimatorControllers::Get("Intro");
  ASSERT_NE(controller, nullptr);
  for (const char* state : {"Intro_Scene1", "Intro_Scene2"}) {
    SCOPED_TRACE(state);
    const engine::AnimatorState* clip = controller->FindState(engine::Animator::StringToHash(state));
    ASSERT_NE(clip, nullptr);
    ASSERT_GT(clip->clip.length, 1.0f);
    ASSERT_TRUE(Engine::StepUntil([intro, state] {
      return intro->anim->GetCurrentAnimatorStateInfo(0).IsName(state) && !intro->goTouchScreen->activeSelf();
    }, 120));
    const double start = engine::Time::timeAsDouble() - intro->anim->GetCurrentAnimatorStateInfo(0).normalizedTime * clip->clip.length;
    ASSERT_TRUE(Engine::StepUntil([intro] { return intro->narration.IsRunning(); }, 600));
    EXPECT_NEAR(engine::Time::timeAsDouble() - start, clip->clip.length * 0.5, 0.1);
    ASSERT_TRUE(Engine::StepUntil([intro] { return intro->goTouchScreen->activeSelf(); }, 600));
    EXPECT_NEAR(engine::Time::timeAsDouble() - start, clip->clip.length, 0.1);
    ASSERT_TRUE(engine::ui::UiQuery::Tap("goTouchScreen").ok());
  }
  // The backdrop's distortion scrolled by its speed, and its shared material is put back after.
  engine::MaterialPtr mat = intro->mat;
  ASSERT_NE(mat, nullptr);
  EXPECT_GT(mat->GetFloat(UIManager_Intro::TEX_ID + ".x"), 0.0f);
  ASSERT_TRUE(RunUntilScene(SceneType::Ingame, 600));
  EXPECT_EQ(mat->GetFloat(UIManager_Intro::TEX_ID + ".x"), 0.0f);
}

TEST_F(StartupTest, AReturningPlayersProfileRoutesToHome) {
  nlohmann::json save = FirstRunSave();
  save["UserTutorialData"]["tutorialList"] = std::vector<int32_t>(UserDataManager::kTutorialCount, 1);
  save["UserData"]["coin"] = 777;
  WriteSave(save);
  Boot();
  ASSERT_TRUE(RunUntilScene(SceneType::Home, 1200));
  EXPECT_EQ(UserDataManager::userData()->coin, 777);
}

// A profile that lost only its tutorial record keeps the profile, and its tutorial counts as done.
TEST_F(StartupTest, AProfileWithoutItsTutorialRecordIsKept) {
  nlohmann::json save = FirstRunSave();
  save.erase("UserTutorialData");
  save["UserData"]["coin"] = 4321;
  save["UserData"]["tutorialList"] = std::vector<int32_t>{};
  WriteSave(save);
  engine::LogCapture logs;
  Boot();
  ASSERT_TRUE(RunUntilScene(SceneType::Home, 1200));
  EXPECT_EQ(UserDataManager::userData()->coin, 4321);
  EXPECT_FALSE(UserDataManager::CheckNeedTutorial(TutorialType::Start));
  EXPECT_FALSE(UserDataManager::CheckNeedTutorial(TutorialType::End));
  EXPECT_TRUE(engine::SaveStore::HasKey("UserTutorialData"));
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, "the profile is kept"));
}

// Only a store with neither a profile nor a tutorial record is cleared: a snapshot left alone in
// it goes; a store whose profile and record both say the opening is due keeps the profile.
TEST_F(StartupTest, TheFirstRunRuleDeletesOnlyAStoreWithoutProfileAndRecord) {
  nlohmann::json save = FirstRunSave();
  WriteSave({{"UserIngameData", {{"wave", 1}}}});
  Boot();
  ASSERT_TRUE(RunUntilScene(SceneType::Intro, 1200));
  EXPECT_FALSE(engine::SaveStore::HasKey("UserIngameData"));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("StartTutorial", -1), 0);

  Engine::ResetAll();
  UserDataManager::ResetForTests();
  DataManager::Reset();
  Definitions::Reset();
  save["UserData"]["coin"] = 99;
  WriteSave(save);
  Boot();
  ASSERT_TRUE(RunUntilScene(SceneType::Intro, 1200));
  EXPECT_EQ(UserDataManager::userData()->coin, 99);
}

// The account step never answers: the title waits its time limit, says why, and goes on offline.
TEST_F(StartupTest, TheAccountWaitHasATimeLimit) {
  engine::LogCapture logs;
  Boot();
  Flp::FleetplaySDK::local().loginAnswers = false;
  UIManager_Title::accountWaitSeconds = 4.0f;
  ASSERT_TRUE(RunUntilScene(SceneType::Title));
  const double entered = engine::Time::unscaledTimeAsDouble();
  Engine::StepSeconds(3.5);
  EXPECT_FALSE(AccountManager::IsAccountSuccess());
  EXPECT_FALSE(UserDataManager::isInit());  // still waiting
  ASSERT_TRUE(Engine::StepUntil([] { return UserDataManager::isInit(); }, 120));
  EXPECT_GE(engine::Time::unscaledTimeAsDouble() - entered, 4.0);
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, "did not answer within 4 s"));
  EXPECT_TRUE(RunUntilScene(SceneType::Intro, 1200));
}

// The version reply never comes: the title goes on as current at the time limit; an outdated
// build stays on the forced-update popup.
TEST_F(StartupTest, TheVersionWaitHasATimeLimitAndAnOutdatedBuildStays) {
  engine::LogCapture logs;
  UIManager_Title::startVersionCheck = [](std::function<void(bool)>) {};
  Boot();
  UIManager_Title::versionWaitSeconds = 3.0f;
  ASSERT_TRUE(Engine::StepUntil([] { return UserDataManager::isInit(); }, 600));
  Engine::StepSeconds(2.5);
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Title");
  ASSERT_TRUE(RunUntilScene(SceneType::Intro, 600));
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, "no version reply within 3 s"));

  Engine::ResetAll();
  UserDataManager::ResetForTests();
  DataManager::Reset();
  Definitions::Reset();
  UIManager_Title::startVersionCheck = [](std::function<void(bool)> done) { done(false); };
  Boot();
  ASSERT_TRUE(Engine::StepUntil([] { return UserDataManager::isInit(); }, 600));
  Engine::StepSeconds(40.0);
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Title");
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Info, "VersionCheck Complete : NeedUpdate"));
}

// The loading scene: a tip, 1 to n - 1 figures, night tints and roasts; its one change to the
// target, also when the change that brought the player there outlasts the loading time.
TEST_F(StartupTest, TheLoadingSceneShowsItsCampAndChangesOnce) {
  Boot::Options opt;
  opt.dataDir = dataDir;
  opt.titleSeconds = 0.2f;
  opt.afterProfile = [] {
    for (int32_t i = 0; i < UserDataManager::kTutorialCount; ++i) UserDataManager::ClearTutorial(static_cast<TutorialType>(i), true);
  };
  Boot::Start(opt);
  ASSERT_TRUE(RunUntilScene(SceneType::Home, 1200));
  Engine::StepSeconds(2.0);
  bool sawDay = false, sawNight = false;
  for (int visit = 0; visit < 8 && !(sawDay && sawNight); ++visit) {
    const SceneType target = visit % 2 == 0 ? SceneType::Ingame : SceneType::Home;
    // The second visit comes over a curtain slower than the loading time.
    StaticCanvasManager::SceneChange(target, visit == 1 ? 4.5f : 0.5f, false);
    ASSERT_TRUE(RunUntilScene(SceneType::Loading, 600)) << visit;
    Engine::StepFrames(2);
    LoadingManager* m = engine::FindObjectOfType<LoadingManager>();
    ASSERT_NE(m, nullptr);
    EXPECT_GE(m->randomCount, 1);
    EXPECT_LE(m->randomCount, static_cast<int32_t>(m->npcList.size()) - 1);
    EXPECT_FALSE(m->txtTip->text().empty());
    int shown = 0;
    for (auto& ref : m->npcList) {
      LoadingNpcs* npc = ref.Get();
      if (!npc->gameObject()->activeSelf()) continue;
      ++shown;
      EXPECT_EQ(npc->imgBBQ->gameObject()->activeSelf(), !m->bDaytime) << visit;
    }
    EXPECT_EQ(shown, m->randomCount);
    EXPECT_EQ(m->goNightMode->activeSelf(), !m->bDaytime);
    (m->bDaytime ? sawDay : sawNight) = true;
    ASSERT_TRUE(RunUntilScene(target, 900)) << "stranded in the loading scene on visit " << visit;
    Engine::StepSeconds(5.0);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->buildIndex(), static_cast<int32_t>(target)) << "one change only";
  }
  EXPECT_TRUE(sawDay);
  EXPECT_TRUE(sawNight);
}

TEST_F(StartupTest, NotificationSwitchesComeFromPreferences) {
  Boot();
  ASSERT_TRUE(RunUntilScene(SceneType::Title));
  // A fresh device: kinds 0 to 3 on, 4 to 6 off.
  for (int32_t k = 0; k < 7; ++k) EXPECT_EQ(Global::GetLocalNoti(k), k <= 3) << k;
  EXPECT_FALSE(Global::GetAllLocalNoti());
  Global::SetAllLocalNoti(true);
  EXPECT_TRUE(Global::GetAllLocalNoti());
  for (int32_t k = 0; k < 7; ++k) EXPECT_EQ(engine::PlayerPrefs::GetInt("LocalNoti" + std::to_string(k), -1), 1);
  Global::SetLocalNoti(5, false);
  EXPECT_FALSE(Global::GetAllLocalNoti());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LocalNoti5", -1), 0);
  EXPECT_FALSE(Global::GetLocalNoti(7));
  EXPECT_FALSE(Global::GetLocalNoti(-1));
}

}  // namespace

namespace {

TEST(TipRules, ATipOfAHundredCharactersTakesOneAndAHalfSeconds) {
  const std::string hundred(100, 'x');
  EXPECT_EQ(UIManager_Intro::RevealText(hundred, 1.5f, 0.015f, "#C0BDB455", "#C0BDB400"), hundred);
  const std::string mid = UIManager_Intro::RevealText(hundred, 0.75f, 0.015f, "#C0BDB455", "#C0BDB400");
  EXPECT_EQ(mid.find("<color=#C0BDB455>"), 49u);  // 50 shown, the two at the front fading in
}

}  // namespace
