// The analytics events as the SDK receives them: golden JSON of the battle end and of the
// rewarded-video funnel, and the argument-pair form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/engine.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"
#include "game/services/ad_wrapper.h"
#include "game/services/pelorin_reporter.h"
#include "game/services/pelorin_sdk_utils.h"
#include "sdk/flp_sdk.h"
#include "support/engine_fixture.h"

namespace {

using engine::Engine;

// The SDK's list of sent events and the reporter's ad placement are static and outlive a test, so
// they are cleared on both sides of it. A test can then compare the whole list instead of
// searching it.
class AnalyticsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Flp::FleetplaySDK::Reset();
    PelorinSdkUtils::ResetStatics();
    PelorinReporter::ClearReportAd();
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  }
  void TearDown() override {
    EngineTest::TearDown();
    UserDataManager::ResetForTests();
    Flp::FleetplaySDK::Reset();
    PelorinReporter::ClearReportAd();
  }
  // Joins each event's name and JSON with a space, in the order the SDK received them. Comparing
  // these strings checks the order of the events, the order of the JSON members and the form of
  // each value at once.
  static std::vector<std::string> Sent() {
    std::vector<std::string> out;
    for (const auto& [name, json] : Flp::FlpLogManager::sentEvents()) out.push_back(name + " " + json);
    return out;
  }
};

TEST_F(AnalyticsTest, BattleEndGolden) {
  auto u = std::make_shared<UserData>();
  // The battle report is given ids alone, so the role levels in it come from this list: 12 is at
  // level 3 and 7 at level 1.
  for (auto [id, level] : {std::pair{12, 3}, std::pair{7, 1}}) {
    auto b = std::make_shared<UserBlockData>();
    b->id = id;
    b->level = level;
    u->blockList.push_back(b);
  }
  UserDataManager::SetUserData(u);
  UserDataManager::ResetUserItemDic();
  // In the JSON the commander id 2 and the equipment 0 become quoted strings, while the level 4
  // stays a number.
  const BattleCommander commander{2, 4, 0};
  // 95.8 s of battle reports 95.
  PelorinReporter::ReportBattleEnd("休闲模式", 3, 2, 7, 4, false, static_cast<int32_t>(95.8f), {12, 0, 7, 0}, commander);
  ASSERT_EQ(Sent().size(), 1u);
  // The team {12, 0, 7, 0} fills the four role slots by position. An empty slot is not skipped: it
  // is written with id "0" and level 0, so 7 stays in the third slot. The flag false is written as
  // the number 0.
  EXPECT_EQ(Sent()[0],
            "pelorin_game_battleend "
            R"({"battletype":"休闲模式","mapchapter":3,"mapid":2,"wave":7,"battleresult":4,"passed":0,"costtime":95,)"
            R"("roleid1":"12","role1level":3,"roleid2":"0","role2level":0,"roleid3":"7","role3level":1,)"
            R"("roleid4":"0","role4level":0,"commander":"2","commanderlevel":4,"commanderequip":"0"})");
}

TEST_F(AnalyticsTest, TextsAreEscapedAndPairsAreReadTwoByTwo) {
  PelorinReporter::ReportTutorial(101, "a \"quoted\"\\ label\n");
  // Three values give one pair: "k" takes 1 as its value, and "lone" has no partner and is left
  // out.
  PelorinReporter::Report("pair", std::vector<AnalyticsEvent::Value>{std::string("k"), int64_t{1}, std::string("lone")});
  // No values still sends an event, with an empty object.
  PelorinReporter::Report("none", std::vector<AnalyticsEvent::Value>{});
  // An empty event name sends nothing, so these four calls leave three events.
  PelorinReporter::Report("", std::vector<AnalyticsEvent::Value>{std::string("k"), int64_t{1}});
  EXPECT_EQ(Sent(), (std::vector<std::string>{R"(pelorin_game_guide {"guideid":101,"guidedesc":"a \"quoted\"\\ label\n"})",
                                              R"(pair {"k":1})", "none {}"}));
}

// One action that gains several levels reports the level before the gain.
TEST_F(AnalyticsTest, OtherLevelUpReportsTheLevelBeforeTheGain) {
  // The gain from 3 to 6 is one event holding both ends, not one event for each level.
  PelorinReporter::ReportOtherLevelUp("兵种", "5", "level", 3, 6);
  EXPECT_EQ(Sent(), (std::vector<std::string>{
                        R"(pelorin_game_otherlevelup {"othertype":"兵种","otherid":"5","uptype":"level","bef":3,"af":6})"}));
}

// The funnel of one rewarded ad: load request and result, the button shown and tapped, the video
// shown and closed, in that order; a video error reports failure even after a reward notice.
TEST_F(AnalyticsTest, RewardedVideoFunnelGolden) {
  // The object stays inactive until the ad settings and the reporter are in place. The bridge's
  // start-up loads a video, and that load must already find the group id and be seen by the
  // reporter.
  engine::GameObject* go = engine::GameObject::Create("PelorinSdkUtils");
  go->SetActive(false);
  PelorinSdkUtils* bridge = go->AddComponent<PelorinSdkUtils>();
  bridge->Ads_RewardVideo = true;
  bridge->RewardGroupId_Android = "rv1";
  go->AddComponent<PelorinReporter>();
  go->SetActive(true);
  // These frames let the first load finish. Its request and result therefore stand ahead of the
  // button events in the expected list.
  Engine::StepFrames(4);
  PelorinReporter::ReportAd(AdEventName::pelorin_game_button_show, "物品_每日商店刷新", "物品");
  PelorinReporter::ReportAd(AdEventName::pelorin_game_button_click, "物品_每日商店刷新", "物品");
  // The button events take the placement as arguments, but ShowAd is given only an ad type. The
  // placement stored here is what the later show and show_end events carry.
  PelorinReporter::SetReportAd("物品_每日商店刷新", "物品");
  std::optional<bool> earned;
  AdWrapper::Inst()->ShowAd(AdType::DailyShopRefresh, [&](bool e) { earned = e; });
  Engine::StepSeconds(1.2);
  ASSERT_EQ(earned, std::optional<bool>(true));
  // This part is shared by the button, show and show_end events. The load events carry only the ad
  // type and the group id, as a video is loaded before its placement is known.
  const std::string pos = R"("ad_type":"激励视频","rit_id":"rv1","ad_position":"物品_每日商店刷新","ad_position_type":"物品")";
  const std::string params = R"(,"param1":"","param2":"","param3":"","param4":"","param5":"")";
  EXPECT_EQ(Sent(), (std::vector<std::string>{
                        R"(pelorin_game_request {"ad_type":"激励视频","rit_id":"rv1"})",
                        R"(pelorin_game_send {"ad_type":"激励视频","rit_id":"rv1","ad_code":"2000"})",
                        "pelorin_game_button_show {" + pos + params + "}",
                        "pelorin_game_button_click {" + pos + params + "}",
                        "pelorin_game_show {" + pos + R"(,"rit_scene":"0","rit_scene_describe":"物品_每日商店刷新"})",
                        "pelorin_game_show_end {" + pos + R"(,"result":"成功"})",
                        // the next video is requested at the close
                        R"(pelorin_game_request {"ad_type":"激励视频","rit_id":"rv1"})",
                        R"(pelorin_game_send {"ad_type":"激励视频","rit_id":"rv1","ad_code":"2000"})"}));

  // Skipped, and failed after a reward notice.
  for (auto [setting, result] : {std::pair{Flp::FlpRewardVideoResult::Skipped, "跳过"},
                                 std::pair{Flp::FlpRewardVideoResult::VideoError, "失败"}}) {
    // The next video was already loaded at the previous close, so an outcome set here has to take
    // effect for a video that is loaded but not yet shown.
    Flp::FlpRewardVideoAd::SetSettings({setting, 1.0});
    PelorinReporter::SetReportAd("x", "y");
    // The notice is raised by hand, ahead of the video that ends in an error. The close must still
    // report 失败 and not a success.
    if (setting == Flp::FlpRewardVideoResult::VideoError)
      Flp::AbsMediationRewardVideoAd::MediationRewardAd_OnRewardVerify_Interaction.Invoke(true, 1, "r");
    AdWrapper::Inst()->ShowAd(AdType::DailyShopRefresh, [](bool) {});
    Engine::StepSeconds(1.2);
    bool found = false;
    // The list is not cleared between rounds, so the result is searched for in all of it. This
    // works because the two rounds expect different texts, and neither is the 成功 of the first ad.
    for (const std::string& line : Sent())
      if (line.find("pelorin_game_show_end") == 0 && line.find(std::string("\"result\":\"") + result + "\"") != std::string::npos)
        found = true;
    EXPECT_TRUE(found) << result;
  }
  // A load failure reports its code, minus sign and all.
  PelorinReporter* reporter = go->GetComponent<PelorinReporter>();
  // The handler is called directly, so no failing load has to be staged.
  reporter->OnLoadFail(-2001, "no fill");
  EXPECT_EQ(Sent().back(), R"(pelorin_game_send {"ad_type":"激励视频","rit_id":"rv1","ad_code":"-2001"})");
}

}  // namespace
