// The rewarded-ad service over the SDK bridge and the local SDK's rewarded video.
#include <gtest/gtest.h>

#include <optional>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/time.h"
#include "game/app/ad_wrapper.h"
#include "game/app/pelorin_sdk_utils.h"
#include "game/framework/sound_manager.h"
#include "sdk/flp_sdk.h"
#include "support/engine_fixture.h"

namespace {

using engine::Engine;
using engine::Time;

// Runs the ad service against the local SDK with a one-second video that ends in a reward, a
// reachable network and a bridge with its rewarded-video module on. A test then changes the one
// condition it is about.
class AdServiceTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Flp::FlpRewardVideoAd::Reset();
    Flp::FlpRewardVideoAd::SetSettings({Flp::FlpRewardVideoResult::Rewarded, 1.0});
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    bridge = engine::GameObject::Create("PelorinSdkUtils")->AddComponent<PelorinSdkUtils>();
    bridge->Ads_RewardVideo = true;
  }
  // The SDK settings and the reachability are static state that outlives the fixture, so they are
  // put back for the next test.
  void TearDown() override {
    Flp::FlpRewardVideoAd::Reset();
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    EngineTest::TearDown();
  }
  // Asks for an ad; the answer lands in `answer`.
  void Ask() {
    // Clearing the old answer first lets a test tell a refusal, which answers inside the call,
    // from a video still running, which leaves it empty.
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
  // Game time is frozen by the zero time scale, yet the video must still run out. Half a second is
  // too short for the one-second video; the further 0.6 brings it to 1.1 and past its end.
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

// The service has to restore the time scale it found, not set it to 1. A pause of 0 and a slowed
// 0.5 both tell the two apart.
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
      {"no video loaded", [] { Flp::FlpRewardVideoAd::SetSettings({Flp::FlpRewardVideoResult::NoFill, 1.0}); }},
      {"no rewarded-video module", [this] { bridge->Ads_RewardVideo = false; }},
  };
  // Each case breaks one condition and the end of the loop restores all three, so no case leans on
  // the one before. No time is stepped before the checks, which makes the refusal immediate.
  for (const Case& c : cases) {
    c.setUp();
    Ask();
    ASSERT_TRUE(answer.has_value()) << c.what;
    EXPECT_FALSE(*answer) << c.what;
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f) << c.what;
    EXPECT_FALSE(Flp::FlpRewardVideoAd::isShowing()) << c.what;
    Flp::FlpRewardVideoAd::SetSettings({Flp::FlpRewardVideoResult::Rewarded, 1.0});
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    bridge->Ads_RewardVideo = true;
  }
}

// The refused request must leave the clock alone: restoring it would restart the game behind the
// first video, which still runs to its end and earns its reward.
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
  // Both endings still answer, with false, and give the clock back, so the caller is not left
  // waiting in a stopped game.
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
  // Destruction takes effect with the frame step, after which the bridge pointer must not be used.
  Engine::StepFrames(1);
  ASSERT_EQ(PelorinSdkUtils::instance(), nullptr);
  EXPECT_FALSE(PelorinSdkUtils::IsRewardVideoAvailable());
  bool called = false;
  PelorinSdkUtils::ShowRewardVideo([&](bool, bool) { called = true; });
  Engine::StepSeconds(2.0);
  EXPECT_FALSE(called);  // the bridge's facade without a module never calls back
  // The service answers false at once where the bridge's own call stays silent, so callers of the
  // service can rely on an answer even without a bridge.
  Ask();
  EXPECT_EQ(answer, std::optional<bool>(false));
}

}  // namespace
