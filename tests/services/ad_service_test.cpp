// The rewarded-ad service over the SDK bridge and the local SDK's rewarded video.
#include <gtest/gtest.h>

#include <optional>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/time.h"
#include "game/framework/sound_manager.h"
#include "game/services/ad_wrapper.h"
#include "game/services/pelorin_sdk_utils.h"
#include "sdk/flp_sdk.h"
#include "support/engine_fixture.h"

namespace {

using engine::Engine;
using engine::Time;

class AdServiceTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Flp::FlpRewardVideoAd::Reset();
    Flp::FlpRewardVideoAd::SetSettings({Flp::FlpRewardVideoResult::Rewarded, 1.0});
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    MakeBridge(true);
  }
  // A new bridge; the SDK reports ready and the module (when on) loads its first video.
  void MakeBridge(bool rewardVideo) {
    if (bridge) engine::Object::Destroy(bridge->gameObject());
    Engine::StepFrames(1);
    PelorinSdkUtils::ResetStatics();
    engine::GameObject* go = engine::GameObject::Create("PelorinSdkUtils");
    go->SetActive(false);
    bridge = go->AddComponent<PelorinSdkUtils>();
    bridge->Ads_RewardVideo = rewardVideo;
    go->SetActive(true);
    Engine::StepFrames(4);
  }
  void TearDown() override {
    Flp::FlpRewardVideoAd::Reset();
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    EngineTest::TearDown();
  }
  // Asks for an ad; the answer lands in `answer`.
  void Ask() {
    answer.reset();
    AdWrapper::Inst()->ShowAd(AdType::ShopAd, [this](bool earned) { answer = earned; });
  }
  PelorinSdkUtils* bridge = nullptr;
  std::optional<bool> answer;
};

TEST_F(AdServiceTest, AWatchedVideoEarnsTheRewardWithTheGameClockStopped) {
  SoundManager::InitializeOnStartup();
  Ask();
  EXPECT_FALSE(answer.has_value());
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(SoundManager::instance->isWatchAd());
  const float gameTime = Time::time();
  Engine::StepSeconds(0.5);
  EXPECT_FLOAT_EQ(Time::time(), gameTime);  // waves and countdowns stand still
  EXPECT_FALSE(answer.has_value());
  Engine::StepSeconds(0.6);
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(*answer);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(SoundManager::instance->isWatchAd());
  // The next video is loaded again.
  EXPECT_TRUE(AdWrapper::Inst()->AdAvailable());
}

TEST_F(AdServiceTest, ARequestWhileTheGameIsPausedRestoresThePause) {
  Time::SetTimeScale(0.0f);
  Ask();
  Engine::StepSeconds(1.1);
  ASSERT_TRUE(answer.has_value());
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
  Time::SetTimeScale(0.5f);
  Ask();
  Engine::StepSeconds(1.1);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
}

TEST_F(AdServiceTest, RefusalsAnswerFalseAtOnceAndLeaveTheClock) {
  struct Case {
    const char* what;
    std::function<void()> setUp;
  } cases[] = {
      {"offline", [] { engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable); }},
      {"no video loaded", [this] {
         Flp::FlpRewardVideoAd::SetSettings({Flp::FlpRewardVideoResult::NoFill, 1.0});
         MakeBridge(true);
       }},
      {"no rewarded-video module", [this] { MakeBridge(false); }},
  };
  for (const Case& c : cases) {
    c.setUp();
    Ask();
    ASSERT_TRUE(answer.has_value()) << c.what;
    EXPECT_FALSE(*answer) << c.what;
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f) << c.what;
    EXPECT_FALSE(Flp::FlpRewardVideoAd::isShowing()) << c.what;
    Flp::FlpRewardVideoAd::SetSettings({Flp::FlpRewardVideoResult::Rewarded, 1.0});
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  }
}

TEST_F(AdServiceTest, ASecondRequestDuringAVideoIsRefused) {
  std::optional<bool> first;
  AdWrapper::Inst()->ShowAd(AdType::ShopAd, [&](bool earned) { first = earned; });
  Ask();
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(*answer);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);  // the open request keeps the clock stopped
  Engine::StepSeconds(1.1);
  EXPECT_TRUE(first.value_or(false));
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(AdServiceTest, AVideoClosedWithoutItsRewardEarnsNothing) {
  for (auto result : {Flp::FlpRewardVideoResult::Skipped, Flp::FlpRewardVideoResult::VideoError}) {
    Flp::FlpRewardVideoAd::SetSettings({result, 1.0});
    Ask();
    Engine::StepSeconds(1.1);
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(*answer);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  }
}

TEST_F(AdServiceTest, WithoutABridgeNothingIsShown) {
  engine::Object::Destroy(bridge->gameObject());
  Engine::StepFrames(1);
  ASSERT_EQ(PelorinSdkUtils::instance(), nullptr);
  EXPECT_FALSE(PelorinSdkUtils::IsRewardVideoAvailable());
  bool called = false;
  PelorinSdkUtils::ShowRewardVideo([&](bool, bool) { called = true; });
  Engine::StepSeconds(2.0);
  EXPECT_FALSE(called);  // the bridge's facade without a module never calls back
  Ask();
  EXPECT_EQ(answer, std::optional<bool>(false));
}

}  // namespace

namespace {

// A video whose close never comes ends at the time limit: the clock comes back, the callback is
// told false once, and a late close changes nothing.
TEST_F(AdServiceTest, AVideoWhoseCloseNeverComesEndsAtTheTimeLimit) {
  engine::LogCapture logs;
  const float limit = AdWrapper::closeTimeoutSeconds;
  AdWrapper::closeTimeoutSeconds = 10.0f;
  Flp::FlpRewardVideoAd::settings().neverCloses = true;
  Time::SetTimeScale(0.5f);
  int calls = 0;
  bool earned = true;
  AdWrapper::Inst()->ShowAd(AdType::ShopAd, [&](bool e) {
    ++calls;
    earned = e;
  });
  Engine::StepSeconds(9.9);
  EXPECT_EQ(calls, 0);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
  Engine::StepSeconds(0.2);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(earned);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, "time limit"));
  // The close after all: nothing more reaches the caller.
  Flp::AbsMediationRewardVideoAd::MediationRewardAd_OnRewardedAdClosed_Interaction.Invoke();
  Engine::StepSeconds(1.0);
  EXPECT_EQ(calls, 1);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
  AdWrapper::closeTimeoutSeconds = limit;
}

// A module whose loads ran out of retries loads again when a request finds no ad, so a later
// request can succeed.
TEST_F(AdServiceTest, AnExhaustedModuleLoadsAgainOnTheNextRequest) {
  Flp::FlpRewardVideoAd::SetSettings({Flp::FlpRewardVideoResult::NoFill, 1.0});
  MakeBridge(true);
  Engine::StepSeconds(60.0);  // eleven failed loads
  Flp::FlpRewardVideoAd::SetSettings({Flp::FlpRewardVideoResult::Rewarded, 1.0});
  Ask();
  EXPECT_EQ(answer, std::optional<bool>(false));
  Ask();
  Engine::StepSeconds(1.1);
  EXPECT_EQ(answer, std::optional<bool>(true));
}

}  // namespace
