/*
 * Builds analytics events as ordered name and value lists, turns them into JSON and passes them to
 * PelorinSdkUtils. The typed Report methods all end in Report(const AnalyticsEvent&), which also
 * tells onEvent listeners. The component half subscribes to the ad callbacks and follows one
 * rewarded ad at a time: SetReportAd names the placement, later callbacks record the outcome, and
 * the close reports it and clears the state.
 */
#include "game/services/pelorin_reporter.h"

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "game/services/pelorin_sdk_modules.h"
#include "game/services/pelorin_sdk_utils.h"
#include "game/services/profile_link.h"
#include "sdk/flp_sdk.h"

// Raised after the event has been handed to PelorinSdkUtils, and only for reports that pass
// through an AnalyticsEvent.
engine::Action<const AnalyticsEvent&> PelorinReporter::onEvent;

namespace {

// Sent as the ad_type value of every ad event, so changing the text changes the reported data.
constexpr const char* kAdType = "激励视频";

// The result includes the surrounding quotes and escapes what JSON requires, so Json() can append
// it directly. Under the library's default strict handling, invalid UTF-8 would throw.
std::string Quoted(const std::string& text) {
  // Characters as they are; invalid UTF-8 bytes are replaced rather than ending the report.
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

AnalyticsEvent Event(const std::string& name, std::vector<std::pair<std::string, AnalyticsEvent::Value>> params) {
  AnalyticsEvent e;
  e.name = name;
  e.params = std::move(params);
  return e;
}

AnalyticsEvent::Value Int(int64_t v) { return AnalyticsEvent::Value(v); }
AnalyticsEvent::Value Text(std::string v) { return AnalyticsEvent::Value(std::move(v)); }

}  // namespace

// The first match wins if a key is repeated. Integers come back as decimal text, and a missing key
// gives the same empty string as an empty text value.
std::string AnalyticsEvent::Param(const std::string& key) const {
  for (const auto& [k, v] : params)
    if (k == key) return std::holds_alternative<int64_t>(v) ? std::to_string(std::get<int64_t>(v)) : std::get<std::string>(v);
  return std::string();
}

// Written by hand to keep the parameters in insertion order; a default nlohmann object would sort
// its keys. Integers stay unquoted and texts are quoted, as in {"uptype":"x","aflevel":5}. No
// parameters give {}.
std::string AnalyticsEvent::Json() const {
  std::string out = "{";
  bool first = true;
  for (const auto& [k, v] : params) {
    if (!first) out += ",";
    first = false;
    out += Quoted(k);
    out += ":";
    out += std::holds_alternative<int64_t>(v) ? std::to_string(std::get<int64_t>(v)) : Quoted(std::get<std::string>(v));
  }
  out += "}";
  return out;
}

void PelorinReporter::Report(const AnalyticsEvent& e) {
  if (e.name.empty()) return;
  PelorinSdkUtils::Report(e.name, e.Json());
  onEvent.Invoke(e);
}

// Passes on JSON the caller has already built. There is no AnalyticsEvent here, so onEvent
// listeners don't hear of it.
void PelorinReporter::Report(const std::string& eventName, const std::string& paramJson) {
  PelorinSdkUtils::Report(eventName, paramJson);
}

void PelorinReporter::Report(const std::string& eventName, const std::vector<AnalyticsEvent::Value>& args) {
  if (eventName.empty()) return;
  AnalyticsEvent e;
  e.name = eventName;
  // Arguments are read as key, value, key, value. Testing i + 1 drops a last key without a value,
  // so five arguments give two parameters, and it avoids the unsigned wrap that size() - 1 would
  // have on an empty list.
  for (size_t i = 0; i + 1 < args.size(); i += 2) {
    const AnalyticsEvent::Value& key = args[i];
    // Keys must be text in the event, so an integer key such as 7 becomes "7". The value keeps its
    // own type.
    std::string k = std::holds_alternative<int64_t>(key) ? std::to_string(std::get<int64_t>(key)) : std::get<std::string>(key);
    e.params.emplace_back(std::move(k), args[i + 1]);
  }
  Report(e);
}

// Without a bridge the id is empty, and ad events still go out with an empty rit_id.
std::string PelorinReporter::GetRewardGroupId() {
  PelorinSdkUtils* bridge = PelorinSdkUtils::instance();
  return bridge ? bridge->RewardGroupId_Android : std::string();
}

void PelorinReporter::ReportLevelUp(const std::string& type, int32_t newLevel, int32_t oldLevel) {
  Report(Event(kLevelUpEvent, {{"uptype", Text(type)}, {"aflevel", Int(newLevel)}, {"beflevel", Int(oldLevel)}}));
}

void PelorinReporter::ReportBattleStart(const std::string& battleType, int32_t mapChapter, int32_t mapLevel) {
  Report(Event(kBattleStartEvent, {{"battletype", Text(battleType)}, {"mapchapter", Int(mapChapter)}, {"mapid", Int(mapLevel)}}));
}

void PelorinReporter::ReportOtherLevelUp(const std::string& type, const std::string& id, const std::string& upType,
                                         int32_t bef, int32_t af) {
  Report(Event(kOtherLevelUpEvent, {{"othertype", Text(type)}, {"otherid", Text(id)}, {"uptype", Text(upType)},
                                    {"bef", Int(bef)}, {"af", Int(af)}}));
}

void PelorinReporter::ReportBattleEnd(const std::string& battleType, int32_t chapter, int32_t level, int32_t wave,
                                      int32_t result, bool passed, int32_t seconds, const std::vector<int32_t>& deck,
                                      std::optional<BattleCommander> commander) {
  AnalyticsEvent e = Event(kBattleEndEvent, {{"battletype", Text(battleType)}, {"mapchapter", Int(chapter)},
                                             {"mapid", Int(level)}, {"wave", Int(wave)}, {"battleresult", Int(result)},
                                             {"passed", Int(passed ? 1 : 0)}, {"costtime", Int(seconds)}});
  const ProfileLink* profile = ProfileLink::instance();
  for (size_t i = 0; i < deck.size(); ++i) {
    const int32_t id = deck[i];
    // A level exists only with a profile, a positive id and an owned block. Any other case leaves
    // this empty.
    const std::optional<int32_t> owned = profile && id > 0 ? profile->OwnedBlockLevel(id) : std::nullopt;
    // Slots count from 1, and an empty or unowned one is still reported, so later slots keep their
    // numbers. For a deck of {12, 0} with block 12 owned at level 5, the event gets roleid1 "12",
    // role1level 5, roleid2 "0" and role2level 0.
    const std::string n = std::to_string(i + 1);
    e.params.emplace_back("roleid" + n, Text(owned ? std::to_string(id) : "0"));
    e.params.emplace_back("role" + n + "level", Int(owned.value_or(0)));
  }
  // The three commander fields are always present. Without a commander they are "0", 0 and "0": id
  // and equip go as text, the level as an integer.
  e.params.emplace_back("commander", Text(std::to_string(commander ? commander->id : 0)));
  e.params.emplace_back("commanderlevel", Int(commander ? commander->level : 0));
  e.params.emplace_back("commanderequip", Text(std::to_string(commander ? commander->equip : 0)));
  Report(e);
}

void PelorinReporter::ReportTutorial(int32_t guideId, const std::string& label) {
  engine::Debug::Log("ReportTutorial " + std::to_string(guideId) + " " + label);
  Report(Event("pelorin_game_guide", {{"guideid", Int(guideId)}, {"guidedesc", Text(label)}}));
}

// Uses the placement passed in, neither reading nor changing the one stored by SetReportAd.
void PelorinReporter::ReportAd(const std::string& eventName, const std::string& adPosition,
                               const std::string& adPositionType, const std::string& p1, const std::string& p2,
                               const std::string& p3, const std::string& p4, const std::string& p5) {
  Report(Event(eventName, {{"ad_type", Text(kAdType)}, {"rit_id", Text(GetRewardGroupId())},
                           {"ad_position", Text(adPosition)}, {"ad_position_type", Text(adPositionType)},
                           {"param1", Text(p1)}, {"param2", Text(p2)}, {"param3", Text(p3)}, {"param4", Text(p4)},
                           {"param5", Text(p5)}}));
}

// Call this before the ad is shown: OnShow and OnClose report nothing without a placement. Both
// outcome flags are reset so that an earlier ad's result can't carry over to this one.
void PelorinReporter::SetReportAd(const std::string& adPosition, const std::string& adPositionType) {
  adPosition_ = adPosition;
  adPositionType_ = adPositionType;
  hasPlacement_ = true;
  isRewarded_ = false;
  isFailed_ = false;
}

void PelorinReporter::ClearReportAd() {
  adPosition_.clear();
  adPositionType_.clear();
  hasPlacement_ = false;
  isRewarded_ = false;
  isFailed_ = false;
}

// ---- the component ----

namespace {
// Each subscription is identified by this component plus one of these keys. Awake and OnDestroy
// must use the same key for the same event.
constexpr uintptr_t kReq = 11, kErr = 12, kSuc = 13, kShow = 14, kFail = 15, kVerify = 16, kClose = 17;
}

// The ad events are static and the handlers capture this, so each subscription added here needs
// its counterpart in OnDestroy.
void PelorinReporter::Awake() {
  using S = Flp::AbsMediationAdService;
  using A = Flp::AbsMediationRewardVideoAd;
  Pelorin::SDK::RewardVideoAdManager::Mediation_RewardVideoAd_OnRequest +=
      engine::Delegate<>::Keyed(this, kReq, [this] { OnRequest(); });
  S::Mediation_RewardVideoAd_OnError += engine::Delegate<int32_t, const std::string&>::Keyed(
      this, kErr, [this](int32_t c, const std::string& m) { OnLoadFail(c, m); });
  S::Mediation_RewardVideoAd_OnRewardVideoAdCached += engine::Delegate<std::shared_ptr<A>>::Keyed(
      this, kSuc, [this](std::shared_ptr<A>) { OnLoadSuc(); });
  A::MediationRewardAd_OnRewardedAdShow_Interaction += engine::Delegate<>::Keyed(this, kShow, [this] { OnShow(); });
  A::MediationRewardAd_OnVideoError_Interaction += engine::Delegate<>::Keyed(this, kFail, [this] { OnShowFailed(); });
  A::MediationRewardAd_OnRewardVerify_Interaction += engine::Delegate<bool, int32_t, const std::string&>::Keyed(
      this, kVerify, [this](bool v, int32_t a, const std::string& n) { OnVideoRewardVerify(v, a, n); });
  A::MediationRewardAd_OnRewardedAdClosed_Interaction += engine::Delegate<>::Keyed(this, kClose, [this] { OnClose(); });
}

// Removes by owner and key, which is why the delegates built here have empty bodies. A
// subscription left behind would call into a destroyed component.
void PelorinReporter::OnDestroy() {
  using S = Flp::AbsMediationAdService;
  using A = Flp::AbsMediationRewardVideoAd;
  Pelorin::SDK::RewardVideoAdManager::Mediation_RewardVideoAd_OnRequest -= engine::Delegate<>::Keyed(this, kReq, [] {});
  S::Mediation_RewardVideoAd_OnError -= engine::Delegate<int32_t, const std::string&>::Keyed(this, kErr, [](int32_t, const std::string&) {});
  S::Mediation_RewardVideoAd_OnRewardVideoAdCached -= engine::Delegate<std::shared_ptr<A>>::Keyed(this, kSuc, [](std::shared_ptr<A>) {});
  A::MediationRewardAd_OnRewardedAdShow_Interaction -= engine::Delegate<>::Keyed(this, kShow, [] {});
  A::MediationRewardAd_OnVideoError_Interaction -= engine::Delegate<>::Keyed(this, kFail, [] {});
  A::MediationRewardAd_OnRewardVerify_Interaction -=
      engine::Delegate<bool, int32_t, const std::string&>::Keyed(this, kVerify, [](bool, int32_t, const std::string&) {});
  A::MediationRewardAd_OnRewardedAdClosed_Interaction -= engine::Delegate<>::Keyed(this, kClose, [] {});
}

void PelorinReporter::OnRequest() {
  Report(Event(AdEventName::pelorin_game_request, {{"ad_type", Text(kAdType)}, {"rit_id", Text(GetRewardGroupId())}}));
}

// Only the code is reported, as text; the error message is dropped. Success uses the same event
// name, so ad_code is what tells the two apart.
void PelorinReporter::OnLoadFail(int32_t code, const std::string&) {
  Report(Event(AdEventName::pelorin_game_send,
               {{"ad_type", Text(kAdType)}, {"rit_id", Text(GetRewardGroupId())}, {"ad_code", Text(std::to_string(code))}}));
}

void PelorinReporter::OnLoadSuc() {
  Report(Event(AdEventName::pelorin_game_send,
               {{"ad_type", Text(kAdType)}, {"rit_id", Text(GetRewardGroupId())}, {"ad_code", Text("2000")}}));
}

// An ad shown without a placement is not reported. The placement is kept afterwards because
// OnClose needs it, and the position is sent twice, also as rit_scene_describe.
void PelorinReporter::OnShow() {
  if (!hasPlacement_) return;
  Report(Event(AdEventName::pelorin_game_show,
               {{"ad_type", Text(kAdType)}, {"rit_id", Text(GetRewardGroupId())}, {"ad_position", Text(adPosition_)},
                {"ad_position_type", Text(adPositionType_)}, {"rit_scene", Text("0")},
                {"rit_scene_describe", Text(adPosition_)}}));
}

// Only notes the failure; nothing is sent until OnClose reads the flag.
void PelorinReporter::OnShowFailed() { isFailed_ = true; }

// The latest verification replaces any earlier one, so a false after a true ends as not rewarded.
void PelorinReporter::OnVideoRewardVerify(bool rewardVerify, int32_t, const std::string&) { isRewarded_ = rewardVerify; }

void PelorinReporter::OnClose() {
  if (!hasPlacement_) return;
  // A playback failure outranks a reward: with both flags set the result is "失败" (failed). A
  // reward alone gives "成功" (succeeded), and neither gives "跳过" (skipped).
  const char* result = isFailed_ ? "失败" : isRewarded_ ? "成功" : "跳过";
  Report(Event(AdEventName::pelorin_game_show_end,
               {{"ad_type", Text(kAdType)}, {"rit_id", Text(GetRewardGroupId())}, {"ad_position", Text(adPosition_)},
                {"ad_position_type", Text(adPositionType_)}, {"result", Text(result)}}));
  // Clearing comes after the report, which still reads the placement. A second close then reports
  // nothing until SetReportAd is called again.
  ClearReportAd();
}
