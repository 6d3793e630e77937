/*
 * Lets a developer try the ad, account and identity calls of PelorinSdkUtils from test buttons and
 * read the answers in the log. Update keeps the two ad buttons in step with whether an ad is
 * ready, and the other methods start one call each. The answers are logged at error level whether
 * they succeeded or not, so the True or False in the text is the result, not the level.
 */
#include "game/services/test_ads.h"

#if BLOCKHOLD_DEV_TOOLS

#include <optional>
#include <string>
#include <variant>

#include "engine/log.h"
#include "game/services/pelorin_sdk_utils.h"
#include "sdk/flp_sdk.h"

void TestAds::Update() {
  // Get may give null when no button is set, so each one is checked by itself and a missing one
  // does not stop the other.
  if (engine::ui::Button* b = ShowVideoBtn.Get()) b->SetInteractable(PelorinSdkUtils::IsRewardVideoAvailable());
  if (engine::ui::Button* b = ShowFullScreenBtn.Get()) b->SetInteractable(PelorinSdkUtils::IsShowFullScreenAdAvailable());
}

void TestAds::ShowVideoAd() {
  // Asked again at the tap, since the ad may have gone since the last Update.
  if (!PelorinSdkUtils::IsRewardVideoAvailable()) {
    engine::Debug::LogError("ShowRewardVideo 激励视频广告没准备好！");
    return;
  }
  PelorinSdkUtils::ShowRewardVideo([](bool r, bool j) {
    engine::Debug::LogError(std::string("ShowRewardVideo isReward = ") + (r ? "True" : "False") +
                            ", isJumpLink = " + (j ? "True" : "False"));
  });
}
void TestAds::ShowFullScreen() {
  // The same check at the tap as for the video ad.
  if (!PelorinSdkUtils::IsShowFullScreenAdAvailable()) {
    engine::Debug::LogError("ShowFullScreenAd 没准备好！");
    return;
  }
  PelorinSdkUtils::ShowFullScreenAd(
      [](bool j) { engine::Debug::LogError(std::string("ShowFullScreenAd, isJumpLink = ") + (j ? "True" : "False")); });
}
void TestAds::Login() {
  PelorinSdkUtils::AccountLogin([](bool ok, const Pelorin::SDK::LoginResult& r) {
    engine::Debug::LogError(std::string("Login isSuc = ") + (ok ? "True" : "False"));
    if (ok) {
      // The result holds an FlpUser only on success; std::get throws on another alternative, so it
      // stays inside the check.
      const auto& u = std::get<Flp::FlpUser>(r);
      engine::Debug::LogError("OpenID = " + u.OpenID + ", NickName = " + u.NickName);
    }
  });
}
void TestAds::AccountSwitch() {
  PelorinSdkUtils::AccountSwitch([](bool ok, const Pelorin::SDK::LoginResult&) {
    engine::Debug::LogError(std::string("Switch isSuc = ") + (ok ? "True" : "False"));
  });
}
void TestAds::AccountBind() {
  PelorinSdkUtils::AccountBind([](bool ok, const Pelorin::SDK::LoginResult&) {
    engine::Debug::LogError(std::string("Bind isSuc = ") + (ok ? "True" : "False"));
  });
}
void TestAds::RealName() {
  PelorinSdkUtils::RealNameVerified([](bool ok, std::variant<bool, Flp::FlpSDKBaseResult> r) {
    engine::Debug::LogError(std::string("RealName isSuc = ") + (ok ? "True" : "False"));
    // The bool is read only on success, as the variant may hold the SDK's result object otherwise.
    if (ok) engine::Debug::LogError(std::string("RealName isAdult = ") + (std::get<bool>(r) ? "True" : "False"));
  });
}
void TestAds::RealNameCheck() {
  // The adult flag is optional, and an absent one is printed as False, so that word can mean
  // either a minor or no answer.
  PelorinSdkUtils::RealNameCheck([](bool ok, std::variant<bool, Flp::FlpSDKBaseResult> r, std::optional<bool> adult) {
    engine::Debug::LogError(std::string("RealNameCheck isSuc = ") + (ok ? "True" : "False"));
    if (ok)
      engine::Debug::LogError(std::string("RealNameCheck isRealNameVerified = ") + (std::get<bool>(r) ? "True" : "False") +
                              ", isAdult = " + (adult.value_or(false) ? "True" : "False"));
  });
}
void TestAds::IDFA() {
  PelorinSdkUtils::RequireIDFA([](bool v) { engine::Debug::LogError(std::string("RequireIDFA = ") + (v ? "True" : "False")); });
}

#endif
