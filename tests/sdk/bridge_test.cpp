// The SDK bridge over the local SDK: module registration, one start, one ready event with its
// time limit, notices moved to the main thread, the login facade and the ad modules' loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/ui/rect_transform.h"
#include "game/services/pelorin_sdk_utils.h"
#include "sdk/flp_sdk.h"
#include "support/engine_fixture.h"

namespace {

using engine::Engine;
using Pelorin::SDK::AdsBase;
using Pelorin::SDK::RewardVideoAdManager;

// The SDK and the bridge keep static state that outlives a test, so both are reset before and
// after each one. Handlers in these tests capture local variables by reference; one left
// subscribed would later write to variables that are gone.
class BridgeTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Flp::FleetplaySDK::Reset();
    PelorinSdkUtils::ResetStatics();
  }
  void TearDown() override {
    EngineTest::TearDown();
    Flp::FleetplaySDK::Reset();
    PelorinSdkUtils::ResetStatics();
    // This event belongs to the ad manager and not to the bridge, so it is cleared separately.
    RewardVideoAdManager::Mediation_RewardVideoAd_OnRequest.Clear();
  }
  // A bridge whose switches the test sets before it starts.
  static PelorinSdkUtils* Bridge(const std::function<void(PelorinSdkUtils&)>& set = {}) {
    engine::GameObject* go = engine::GameObject::Create("PelorinSdkUtils");
    // The order matters: the object is inactive while the component is added and its switches are
    // set, and is activated last. Activation then starts the bridge with the test's values.
    go->SetActive(false);
    PelorinSdkUtils* b = go->AddComponent<PelorinSdkUtils>();
    if (set) set(*b);
    go->SetActive(true);
    return b;
  }
  // Matches the parameter of Bridge, so a test can pass it directly as the setup step.
  static void AllModules(PelorinSdkUtils& b) {
    b.Account_Login = b.Account_RealName = b.Ads_Splash = b.Ads_RewardVideo = b.Ads_FullScreen = true;
  }
};

TEST_F(BridgeTest, ModulesRegisterInTheFixedOrderAndInitOnceOnReady) {
  int readies = 0;
  PelorinSdkUtils::OnSdkInitFinished += [&] { ++readies; };
  // The delay leaves a gap between Init and the ready notice, in which the modules are registered
  // but must not yet count as available.
  Flp::FleetplaySDK::local().readyFrames = 3;
  PelorinSdkUtils* b = Bridge(AllModules);
  Engine::StepFrames(1);  // Start: Init
  ASSERT_TRUE(b->IsInitialized);
  std::vector<SDKModule> order;
  // Walking the container gives the order in which the bridge holds the modules, which is what the
  // test pins down.
  for (const auto& [key, module] : b->modules()) order.push_back(key);
  EXPECT_EQ(order, (std::vector<SDKModule>{SDKModule::Login, SDKModule::RealName, SDKModule::SplashAD,
                                           SDKModule::RewardVideo, SDKModule::FullScreenAd}));
  // A second Init on the same bridge does nothing: no second SDK start, no new modules.
  b->Init();
  // The static entry point meets the same guard as Init: different arguments do not start the SDK
  // again.
  PelorinSdkUtils::Initialize("x", "y", "z", 0);
  EXPECT_EQ(Flp::FleetplaySDK::Instance().initCount(), 1);
  EXPECT_EQ(b->modules().size(), 5u);
  EXPECT_FALSE(PelorinSdkUtils::IsAccoutModuleAvailable());  // not yet ready
  Engine::StepFrames(5);
  EXPECT_TRUE(PelorinSdkUtils::IsSdkInitFinished());
  EXPECT_TRUE(PelorinSdkUtils::IsAccoutModuleAvailable());
  EXPECT_EQ(PelorinSdkUtils::Did, "local-device");
  EXPECT_EQ(PelorinSdkUtils::UserUniqueID, PelorinSdkUtils::Did);
  EXPECT_EQ(readies, 1);
  // A part that subscribes after the event reads the flag instead; the event is not raised again.
  int late = 0;
  PelorinSdkUtils::OnSdkInitFinished += [&] { ++late; };
  Engine::StepSeconds(30.0);
  EXPECT_EQ(late, 0);
  EXPECT_EQ(readies, 1);
}

// The configuration object records the name of each setter as it is called, so both the set of
// calls and their order are checked. The values are then checked field by field, including those
// the bridge has to convert.
TEST_F(BridgeTest, TheSdkIsStartedWithItsConfigurationInOrder) {
  PelorinSdkUtils* b = Bridge([](PelorinSdkUtils& s) {
    s.AppId_Android = "app";
    s.AppName_Android = "Blockhold";
    s.AppChannel_Android = "ch";
    s.LoginMode_Android = 0;
    s.PrivacyTime_UpdateDate = "2024-3-7";  // no leading zeros
    s.PrivacyTime_ValidDate = "2024-03-08";
    s.HideLoginLogo = true;
    s.PerfMonitor_Android = true;
  });
  Engine::StepFrames(1);
  (void)b;
  const Flp::FleetplaySDK& sdk = Flp::FleetplaySDK::Instance();
  const Flp::FleetplayConfig& c = sdk.config();
  EXPECT_EQ(c.calls, (std::vector<std::string>{"AppID", "AppName", "AppCompanyName", "AppPrivacyTime",
                                                "AppCompanyRegisterAddress", "Channel", "Debug", "LoginMode",
                                                "OneKeyLogin", "EnableFloatBall", "ShowDefaultLogo",
                                                "RequestNickSystem"}));
  EXPECT_EQ(c.appId, "app");
  // The mode set as the number 0 on the bridge arrives as this enum value.
  EXPECT_EQ(c.loginMode, Flp::FleetplayConfig::LoginMode::SLIENT);
  // The date has no leading zeros, so the parts must be split at the dashes and not taken from
  // fixed positions.
  EXPECT_EQ(c.privacyUpdate.month, 3);
  EXPECT_EQ(c.privacyUpdate.day, 7);
  EXPECT_EQ(c.privacyValid.day, 8);
  // The two switches have opposite senses: hiding the logo on the bridge turns the SDK's show flag
  // off.
  EXPECT_FALSE(c.showDefaultLogo);
  EXPECT_EQ(c.oneKeyLogin.order, (std::vector<std::string>{"CM", "CU", "CT"}));
  EXPECT_TRUE(sdk.perfMonitorStarted);
  // Only dates with dashes are understood. Slashes or an empty string give no value, not a date
  // made up from what could be read.
  EXPECT_FALSE(PelorinSdkUtils::GetPrivacyTime("2024/03/08").has_value());
  EXPECT_FALSE(PelorinSdkUtils::GetPrivacyTime("").has_value());
  EXPECT_EQ(Flp::FleetplaySDK::Instance().AskPrivacyPolicy().front(), "android.permission.READ_PHONE_STATE");
  EXPECT_EQ(Flp::FleetplaySDK::Instance().AskPrivacyPolicy().size(), 5u);
}

// With the switch off, frames alone do not start the SDK; the static Initialize call does, at once
// and without another frame.
TEST_F(BridgeTest, WithoutAutoInitTheSdkWaitsForInitialize) {
  Bridge([](PelorinSdkUtils& s) { s.AutoInitSdk = false; });
  Engine::StepFrames(5);
  EXPECT_FALSE(Flp::FleetplaySDK::Instance().initCalled());
  PelorinSdkUtils::Initialize();
  EXPECT_TRUE(Flp::FleetplaySDK::Instance().initCalled());
}

// The SDK gives no failure notice for its start: past the time limit the game goes on without it,
// once; a ready notice that comes later brings the modules up without a second event.
TEST_F(BridgeTest, TheReadyEventHasATimeLimit) {
  engine::LogCapture logs;
  Flp::FleetplaySDK::local().readyFrames = -1;  // never ready
  int readies = 0;
  PelorinSdkUtils::OnSdkInitFinished += [&] { ++readies; };
  PelorinSdkUtils* b = Bridge([](PelorinSdkUtils& s) {
    s.Ads_RewardVideo = true;
    s.ReadyTimeoutSeconds = 2.0f;
  });
  // The limit is 2 seconds: 1.9 falls just short of it and the further 0.2 brings the total to
  // 2.1, so the event must fall between the two checks.
  Engine::StepSeconds(1.9);
  EXPECT_EQ(readies, 0);
  EXPECT_FALSE(PelorinSdkUtils::IsRewardVideoAvailable());
  Engine::StepSeconds(0.2);
  EXPECT_EQ(readies, 1);
  // Giving up has its own flag. The event has been raised, yet the SDK does not count as started,
  // so code that needs it must ask IsSdkInitFinished and not rely on the event.
  EXPECT_TRUE(PelorinSdkUtils::readyTimedOut());
  EXPECT_FALSE(PelorinSdkUtils::IsSdkInitFinished());
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, "going on without it"));
  EXPECT_FALSE(PelorinSdkUtils::IsRewardVideoAvailable());  // no module is up
  // The notice after all: modules up, no second event.
  ASSERT_EQ(b->modules().size(), 1u);
  // The module was registered before the time limit and is still waiting, so a late notice can
  // bring it up. The event has had its one turn, and the count stays at 1.
  Flp::FleetplaySDK::Instance().RaiseReady();
  Engine::StepFrames(2);
  EXPECT_TRUE(PelorinSdkUtils::IsSdkInitFinished());
  EXPECT_TRUE(PelorinSdkUtils::IsRewardVideoAvailable());
  EXPECT_EQ(readies, 1);
}

// The ready notice may come from a thread of the SDK's own: it is handled on the main thread.
TEST_F(BridgeTest, AReadyNoticeFromAnotherThreadIsHandledOnTheMainThread) {
  Flp::FleetplaySDK::local().readyFromSdkThread = true;
  const std::thread::id main = std::this_thread::get_id();
  // A default thread id belongs to no running thread, so the comparison below also fails if the
  // handler did not run.
  std::thread::id seen;
  PelorinSdkUtils::OnSdkInitFinished += [&] { seen = std::this_thread::get_id(); };
  Bridge();
  Engine::StepFrames(3);  // Init: the SDK's thread posts the notice
  EXPECT_TRUE(PelorinSdkUtils::IsSdkInitFinished());
  EXPECT_EQ(seen, main);
}

TEST_F(BridgeTest, AntiAddictionNoticesFromTheSdkThreadReachTheMainThread) {
  Bridge();
  Engine::StepFrames(3);
  std::vector<std::string> texts;
  const std::thread::id main = std::this_thread::get_id();
  bool onMain = false;
  PelorinSdkUtils::OnSdkAntiAddiction += [&](const std::string& t) {
    texts.push_back(t);
    onMain = std::this_thread::get_id() == main;
  };
  Flp::FlpAntiAddictionGlobalResult r;
  r.ExitApp = true;
  r.Errno = 7;
  r.ErrMsg = "late";
  // The thread is joined before the first check, so the notice has certainly been raised. The list
  // is still empty because the bridge only queues the notice; the next frame hands it on.
  std::thread sdkThread([&] { Flp::FleetplaySDK::Instance().RaiseAntiAddiction(r); });
  sdkThread.join();
  EXPECT_TRUE(texts.empty());
  Engine::StepFrames(1);
  ASSERT_EQ(texts.size(), 1u);
  // The text is put together from the result's three fields, with the flag written as True. The
  // whole string is compared, separators included.
  EXPECT_EQ(texts[0], "是否关闭应用：True-- errno : 7-- errorMsg : late");
  EXPECT_TRUE(onMain);
}

// A switched-off module means the facade calls do nothing and their callbacks are dropped. A
// caller must therefore ask for availability first and must not wait for an answer.
TEST_F(BridgeTest, MissingModulesAnswerNeutrallyAndNeverCallBack) {
  Bridge();  // no module switched on
  Engine::StepFrames(3);
  EXPECT_TRUE(PelorinSdkUtils::IsSdkInitFinished());  // still raised with no module
  bool called = false;
  PelorinSdkUtils::AccountLogin([&](bool, const Pelorin::SDK::LoginResult&) { called = true; });
  PelorinSdkUtils::ShowRewardVideo([&](bool, bool) { called = true; });
  PelorinSdkUtils::ShowFullScreenAd([&](bool) { called = true; });
  PelorinSdkUtils::RealNameVerified([&](bool, std::variant<bool, Flp::FlpSDKBaseResult>) { called = true; });
  Engine::StepSeconds(5.0);
  EXPECT_FALSE(called);
  // With no account module the player counts as a visitor and there is no user object, so GetUser
  // must be checked for null.
  EXPECT_TRUE(PelorinSdkUtils::IsVisitor());
  EXPECT_EQ(PelorinSdkUtils::GetUser(), nullptr);
  EXPECT_FALSE(PelorinSdkUtils::IsRewardVideoAvailable());
  EXPECT_FALSE(PelorinSdkUtils::IsShowFullScreenAdAvailable());
  EXPECT_FALSE(PelorinSdkUtils::IsSplashAdAvailable());
  EXPECT_FALSE(PelorinSdkUtils::IsAccoutModuleAvailable());
  bool idfa = false;
  // Unlike the calls above, this one answers without a module, at once and with true; no frame is
  // stepped in between.
  PelorinSdkUtils::RequireIDFA([&](bool v) { idfa = v; });
  EXPECT_TRUE(idfa);
}

// A second boot-scene load brings a second bridge object: the first one stays the bridge.
TEST_F(BridgeTest, ASecondBridgeIsRemoved) {
  PelorinSdkUtils* first = Bridge([](PelorinSdkUtils& s) { s.Ads_RewardVideo = true; });
  Engine::StepFrames(3);
  // The weak reference gives null once its object is destroyed. A plain pointer to the removed
  // second bridge could not be checked.
  engine::Ref<PelorinSdkUtils> second(Bridge([](PelorinSdkUtils& s) { s.Ads_RewardVideo = true; }));
  Engine::StepFrames(3);
  EXPECT_EQ(PelorinSdkUtils::instance(), first);
  // The second bridge must go away before it starts the SDK again, and must not take the first
  // one's modules with it.
  EXPECT_EQ(Flp::FleetplaySDK::Instance().initCount(), 1);
  EXPECT_EQ(second.Get(), nullptr);
  EXPECT_TRUE(PelorinSdkUtils::IsRewardVideoAvailable());
}

TEST_F(BridgeTest, LoginAnswersGoOnlyToTheRequestThatWaits) {
  Bridge([](PelorinSdkUtils& s) { s.Account_Login = true; });
  Engine::StepFrames(3);
  std::vector<std::string> got;
  // The result is a variant: a user on success, an error result on failure. The flag has to be
  // looked at first, as std::get throws when asked for the type that is not held.
  PelorinSdkUtils::AccountLogin([&](bool ok, const Pelorin::SDK::LoginResult& r) {
    got.push_back(std::string("login ") + (ok ? std::get<Flp::FlpUser>(r).OpenID : "failed"));
  });
  Engine::StepFrames(2);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], "login visitor-local-device");
  EXPECT_EQ(PelorinSdkUtils::OpenId, "visitor-local-device");
  // A result the SDK reports later, nobody having asked, reaches no earlier caller.
  Flp::FlpUser other;
  other.OpenID = "someone";
  // Raises the SDK's own success callback with no request open. The first caller must not hear of
  // it, but the bridge still takes the user in, which the last check shows by finding someone.
  Flp::FlpAccountService::Login_Success_Callback.Invoke(other, Flp::FlpApiLoginType::Login);
  EXPECT_EQ(got.size(), 1u);
  // A failed switch tells its own caller; the last good user stays.
  Flp::FleetplaySDK::local().loginFails = true;
  // The failed switch reaches its caller with the error number and does not clear the user held
  // from before.
  PelorinSdkUtils::AccountSwitch([&](bool ok, const Pelorin::SDK::LoginResult& r) {
    got.push_back(std::string("switch ") + (ok ? "ok" : std::to_string(std::get<Flp::FlpSDKBaseResult>(r).Errno)));
  });
  Engine::StepFrames(2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1], "switch -1");
  ASSERT_NE(PelorinSdkUtils::GetUser(), nullptr);
  EXPECT_EQ(PelorinSdkUtils::GetUser()->OpenID, "someone");
}

// The feedback page and code redemption go through the account module: the local SDK's page
// opens and closes without feedback, and it knows no code.
TEST_F(BridgeTest, FeedbackAndRedemptionAnswerThroughTheAccountModule) {
  std::vector<std::string> got;
  // Asked before there is a bridge, this callback must not run: the list compared below has no
  // entry for it.
  PelorinSdkUtils::OpenUserFeedback([&](int32_t, bool) { got.push_back("no module"); });
  Bridge([](PelorinSdkUtils& s) { s.Account_Login = true; });
  Engine::StepFrames(3);
  // The feedback callback runs twice for one call, first with stage 0 and true when the page
  // opens, then with stage 1 and false when it closes. It must therefore stay valid after its
  // first run.
  PelorinSdkUtils::OpenUserFeedback([&](int32_t stage, bool flag) {
    got.push_back("feedback " + std::to_string(stage) + (flag ? " true" : " false"));
  });
  PelorinSdkUtils::InquireRedeemCode("CODE", [&](bool ok, const std::string& text) {
    got.push_back(std::string("inquire ") + (ok ? "ok " : "failed ") + text);
  });
  PelorinSdkUtils::ConfirmRedeemCode("CODE", [&](bool ok, const std::string& text) {
    got.push_back(std::string("confirm ") + (ok ? "ok " : "failed ") + text);
  });
  EXPECT_TRUE(got.empty()) << "answers come on a later frame";
  Engine::StepFrames(2);
  EXPECT_EQ(got, (std::vector<std::string>{"feedback 0 true", "feedback 1 false", "inquire failed 404", "confirm failed 404"}));
  EXPECT_EQ(Flp::FleetplaySDK::Instance().GetFeedbackService().opened, 1);
}

// Runs without a bridge: reports and settings go straight to the local SDK, which needs only a
// data folder and its settings.
TEST_F(BridgeTest, EventsAreAppendedAsJsonLinesAndAbValuesComeFromTheSettings) {
  const std::string dir = ::testing::TempDir() + "/bh_sdk_events_" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  Flp::FleetplaySDK::local().dataDir = dir;
  Flp::FleetplaySDK::local().Read(nlohmann::json::parse(R"({"ab_config": {"ShopAdCdTime": {"ShopData": "_B"}}})"));
  PelorinSdkUtils::Report("", "{\"a\":1}");  // nothing
  // Empty parameters still make a full line, with an empty object in their place; an event without
  // a name writes no line at all.
  PelorinSdkUtils::Report("pelorin_game_init", "");
  PelorinSdkUtils::Report("x", "{\"z\":1,\"a\":\"é\"}");
  std::ifstream in(dir + "/sdk_events.jsonl");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // The parameters are parsed and written anew, not copied as text: z came before a in the call
  // and comes after it in the file.
  EXPECT_EQ(lines, (std::vector<std::string>{R"({"event":"pelorin_game_init","params":{}})",
                                             R"({"event":"x","params":{"a":"é","z":1}})"}));
  EXPECT_EQ(PelorinSdkUtils::GetAbConfig("ShopAdCdTime", "{}"), R"({"ShopData":"_B"})");
  // A name the settings do not hold gives back the caller's default.
  EXPECT_EQ(PelorinSdkUtils::GetAbConfig("StageLevelDifficulty", "{}"), "{}");
  std::filesystem::remove_all(dir);
}

TEST_F(BridgeTest, TheTimerQueueRunsOnScaledTime) {
  Bridge();
  Engine::StepFrames(1);
  bool ran = false;
  // Delays in this queue follow the scaled game clock. Five seconds at scale 0 add nothing, then
  // 0.9 falls short of the 1.0 asked for and 0.2 more passes it.
  Flp::UnitThreadUtil::QueueOnMainThread([&] { ran = true; }, 1.0f);
  engine::Time::SetTimeScale(0.0f);
  Engine::StepSeconds(5.0);
  EXPECT_FALSE(ran);  // the game clock stands still
  engine::Time::SetTimeScale(1.0f);
  Engine::StepSeconds(0.9);
  EXPECT_FALSE(ran);
  Engine::StepSeconds(0.2);
  EXPECT_TRUE(ran);
}

// ---- the ad modules ----

class AdModuleTest : public BridgeTest {
 protected:
  // Null until the bridge has registered the module, which is why Start checks it.
  RewardVideoAdManager* Module() { return PelorinSdkUtils::GetModule<RewardVideoAdManager>(SDKModule::RewardVideo); }
  // Counts load requests through the list the local ad service keeps. The SDK is reset for each
  // test, so the count starts from zero.
  size_t Requests() { return Flp::FleetplaySDK::Instance().GetMediationAdService().rewardRequests.size(); }
  // The settings come before the bridge, because the first load is asked for within the three
  // frames stepped here and would otherwise use the old outcome. The final assertion ends only
  // this helper when it fails, not the test that called it.
  void Start(Flp::FlpRewardVideoResult result) {
    Flp::FlpRewardVideoAd::SetSettings({result, 1.0});
    Bridge([](PelorinSdkUtils& s) {
      s.Ads_RewardVideo = true;
      s.RewardGroupId_Android = "unit-1";
    });
    Engine::StepFrames(3);
    ASSERT_NE(Module(), nullptr);
  }
};

TEST_F(AdModuleTest, FailedLoadsRetryTenTimesFiveGameSecondsApartThenStop) {
  int requestEvents = 0;
  // Subscribed before Start so that the very first request is counted too.
  RewardVideoAdManager::Mediation_RewardVideoAd_OnRequest += [&] { ++requestEvents; };
  Start(Flp::FlpRewardVideoResult::NoFill);
  EXPECT_EQ(Requests(), 1u);
  Engine::StepSeconds(4.9);
  EXPECT_EQ(Requests(), 1u);
  Engine::StepSeconds(0.2);
  EXPECT_EQ(Requests(), 2u);
  // Sixty seconds would have room for twelve more retries, but only nine are left of the ten. The
  // total stops at 11 and the module calls itself exhausted.
  Engine::StepSeconds(60.0);
  EXPECT_EQ(Requests(), 11u);  // the first and 10 retries
  EXPECT_TRUE(Module()->IsExhausted());
  EXPECT_FALSE(PelorinSdkUtils::IsRewardVideoAvailable());
  const auto& r = Flp::FleetplaySDK::Instance().GetMediationAdService().rewardRequests.back();
  EXPECT_EQ(r.android_AdId, "unit-1");
  EXPECT_EQ(r.userID, "jnqj866");
  EXPECT_TRUE(r.isExpressAd);
  EXPECT_EQ(r.videoPlayOrientation, 1);
  // An exhausted module loads again on the next request for an ad, with a fresh count.
  Flp::FlpRewardVideoAd::SetSettings({Flp::FlpRewardVideoResult::Rewarded, 1.0});
  // The load is asked for and completes inside this call, with no frame in between. The success
  // also puts the retry count back to 0.
  PelorinSdkUtils::RetryRewardVideoLoad();
  EXPECT_EQ(Requests(), 12u);
  EXPECT_TRUE(PelorinSdkUtils::IsRewardVideoAvailable());
  EXPECT_EQ(Module()->curRetryCount, 0);
  // One event for each request: 11 before the module gave up and one for the new start.
  EXPECT_EQ(requestEvents, 12);
}

TEST_F(AdModuleTest, ARetryWaitsWhileTheGameClockStands) {
  Start(Flp::FlpRewardVideoResult::NoFill);
  engine::Time::SetTimeScale(0.0f);
  // The wait between retries runs on game time, so 30 seconds with the clock stopped bring no
  // request. Once it runs again, 5.1 seconds are enough for one.
  Engine::StepSeconds(30.0);
  EXPECT_EQ(Requests(), 1u);
  engine::Time::SetTimeScale(1.0f);
  Engine::StepSeconds(5.1);
  EXPECT_EQ(Requests(), 2u);
}

TEST_F(AdModuleTest, TenFailuresThenASuccessResetTheCount) {
  Start(Flp::FlpRewardVideoResult::NoFill);
  // Requests go out at 0, 5, 10 and so on up to 45 seconds, ten in all by 45.5, each of them
  // without an ad. The eleventh, at 50 seconds, meets the new settings and succeeds.
  Engine::StepSeconds(5.0 * 9 + 0.5);
  EXPECT_EQ(Requests(), 10u);
  Flp::FlpRewardVideoAd::SetSettings({Flp::FlpRewardVideoResult::Rewarded, 1.0});
  Engine::StepSeconds(5.0);
  EXPECT_EQ(Requests(), 11u);
  EXPECT_TRUE(PelorinSdkUtils::IsRewardVideoAvailable());
  EXPECT_EQ(Module()->curRetryCount, 0);
}

// Reward and jump are two separate answers: a click sets the second whether or not the video was
// watched to the end. All cases share one module, so each relies on the show before it having
// loaded the next video.
TEST_F(AdModuleTest, ShowOutcomes) {
  struct Case {
    const char* what;
    Flp::FlpRewardVideoSettings settings;
    bool rewarded, jumped;
  } cases[] = {
      {"watched", {Flp::FlpRewardVideoResult::Rewarded, 1.0}, true, false},
      {"clicked and closed early", {Flp::FlpRewardVideoResult::Skipped, 1.0, 0.0, true}, false, true},
      {"clicked and watched", {Flp::FlpRewardVideoResult::Rewarded, 1.0, 0.0, true}, true, true},
      {"video error", {Flp::FlpRewardVideoResult::VideoError, 1.0}, false, false},
  };
  Start(Flp::FlpRewardVideoResult::Rewarded);
  for (const Case& c : cases) {
    // The video is already loaded at this point; the settings made here decide how its show goes.
    Flp::FlpRewardVideoAd::SetSettings(c.settings);
    ASSERT_TRUE(PelorinSdkUtils::IsRewardVideoAvailable()) << c.what;
    // Empty until the callback runs, which keeps no answer apart from an answer of false and
    // false.
    std::optional<std::pair<bool, bool>> got;
    PelorinSdkUtils::ShowRewardVideo([&](bool r, bool j) { got = std::make_pair(r, j); });
    // A shown video is used up at once, so availability drops before the show has ended.
    EXPECT_FALSE(PelorinSdkUtils::IsRewardVideoAvailable()) << c.what;
    Engine::StepSeconds(1.1);
    ASSERT_TRUE(got.has_value()) << c.what;
    EXPECT_EQ(got->first, c.rewarded) << c.what;
    EXPECT_EQ(got->second, c.jumped) << c.what;
  }
  // A reward notice that says "not verified" leaves the show unrewarded.
  Module()->isRewarded = false;
  Module()->OnVideoRewardVerify(false, 1, "x");
  EXPECT_FALSE(Module()->isRewarded);
}

TEST_F(AdModuleTest, AShowWithNothingLoadedAnswersAtOnceAndLoadsAgain) {
  Start(Flp::FlpRewardVideoResult::Rewarded);
  // Loading now takes 2 seconds, so when the first video has closed after 1.1 seconds the next one
  // is still on its way.
  Flp::FlpRewardVideoAd::settings().loadSeconds = 2.0;
  PelorinSdkUtils::ShowRewardVideo([](bool, bool) {});
  Engine::StepSeconds(1.1);  // closed: the next video is loading
  const size_t before = Requests();
  std::optional<std::pair<bool, bool>> got;
  // Called on the module itself. With nothing loaded the callback must run before ShowAd returns,
  // as no frame is stepped before the check.
  Module()->ShowAd([&](bool r, bool j) { got = std::make_pair(r, j); });
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, std::make_pair(false, false));
  EXPECT_EQ(Requests(), before + 1);  // a request already under way is not tracked
}

TEST_F(AdModuleTest, ALandscapeScreenAsksForLandscapeVideos) {
  // Has to come before Start: the orientation is fixed in the request, and the first request goes
  // out there. A wide screen asks for 2, the upright one in the retry test for 1.
  engine::ui::Screen::SetResolution(1280, 720);
  Start(Flp::FlpRewardVideoResult::Rewarded);
  EXPECT_EQ(Flp::FleetplaySDK::Instance().GetMediationAdService().rewardRequests.back().videoPlayOrientation, 2);
  // The resolution is static too, so the screen is set upright again for the tests that follow.
  engine::ui::Screen::SetResolution(720, 1280);
}

}  // namespace
