/*
 * Turns game moments such as level gains, battles, tutorial steps and ad buttons into named events
 * whose values are all text, then passes each event to the listeners of onEvent. The reporting
 * methods build a fresh event on every call and share no state, so they can be called in any
 * order. SetReportAd sends nothing: it stores a placement for the header's accessors, while
 * ReportAd uses the placement its caller passes in.
 */
#include "game/app/pelorin_reporter.h"

#include "game/app/pelorin_sdk_utils.h"
#include "game/player/user_data_manager.h"
#include "game/player/user_entities.h"

engine::Action<const AnalyticsEvent&> PelorinReporter::onEvent;

namespace {
// The rewarded video's ad unit id, empty without a bridge.
std::string RewardGroupId() {
  PelorinSdkUtils* bridge = PelorinSdkUtils::instance();
  return bridge ? bridge->RewardGroupId_Android : std::string();
}
}  // namespace

std::string AnalyticsEvent::Param(const std::string& key) const {
  // The first match wins if a key occurs twice. An empty result can also mean the parameter is
  // there with empty text, as param1 to param5 are by default.
  for (const auto& [k, v] : params)
    if (k == key) return v;
  return std::string();
}

void PelorinReporter::ReportLevelUp(const std::string& type, int32_t newLevel, int32_t oldLevel) {
  AnalyticsEvent e;
  e.name = kLevelUpEvent;
  // The new level comes before the old one here, unlike in ReportOtherLevelUp: ("x", 5, 4) sends
  // aflevel "5" and beflevel "4".
  e.params = {{"uptype", type}, {"aflevel", std::to_string(newLevel)}, {"beflevel", std::to_string(oldLevel)}};
  onEvent.Invoke(e);
}

void PelorinReporter::ReportBattleStart(const std::string& battleType, int32_t mapChapter, int32_t mapLevel) {
  AnalyticsEvent e;
  e.name = kBattleStartEvent;
  e.params = {{"battletype", battleType}, {"mapchapter", std::to_string(mapChapter)}, {"mapid", std::to_string(mapLevel)}};
  onEvent.Invoke(e);
}

void PelorinReporter::ReportOtherLevelUp(const std::string& type, const std::string& id, const std::string& upType,
                                         int32_t bef, int32_t af) {
  AnalyticsEvent e;
  e.name = kOtherLevelUpEvent;
  e.params = {{"othertype", type}, {"otherid", id}, {"uptype", upType}, {"bef", std::to_string(bef)},
              {"af", std::to_string(af)}};
  onEvent.Invoke(e);
}

void PelorinReporter::ReportBattleEnd(const std::string& battleType, int32_t chapter, int32_t level, int32_t wave,
                                      int32_t result, bool passed, int32_t seconds, const std::vector<int32_t>& deck,
                                      const UserCommanderData* commander) {
  AnalyticsEvent e;
  e.name = kBattleEndEvent;
  e.params = {{"battletype", battleType},          {"mapchapter", std::to_string(chapter)},
              {"mapid", std::to_string(level)},     {"wave", std::to_string(wave)},
              {"battleresult", std::to_string(result)}, {"passed", passed ? "1" : "0"},
              {"costtime", std::to_string(seconds)}};
  // Each slot adds two parameters numbered from 1, so a deck of {12, 0} sends roleid1 "12" with
  // that block's level, then roleid2 "0" and role2level "0".
  for (size_t i = 0; i < deck.size(); ++i) {
    const int32_t id = deck[i];
    // An id of 0 or less skips the lookup; an id without user data is also sent as an empty slot.
    const UserBlockData* block = id > 0 ? UserDataManager::GetUserBlockData(id) : nullptr;
    const std::string n = std::to_string(i + 1);
    e.params.emplace_back("roleid" + n, block ? std::to_string(id) : "0");
    e.params.emplace_back("role" + n + "level", std::to_string(block ? block->level : 0));
  }
  // A null commander is sent as zeros, so the three keys are present in every battle-end event.
  e.params.emplace_back("commander", std::to_string(commander ? commander->id : 0));
  e.params.emplace_back("commanderlevel", std::to_string(commander ? commander->level : 0));
  e.params.emplace_back("commanderequip", std::to_string(commander ? commander->equip : 0));
  onEvent.Invoke(e);
}

void PelorinReporter::ReportTutorial(int32_t guideId, const std::string& label) {
  AnalyticsEvent e;
  e.name = "pelorin_game_guide";
  e.params = {{"guideid", std::to_string(guideId)}, {"guidedesc", label}};
  onEvent.Invoke(e);
}

void PelorinReporter::ReportAd(const std::string& eventName, const std::string& adPosition,
                               const std::string& adPositionType, const std::string& p1, const std::string& p2,
                               const std::string& p3, const std::string& p4, const std::string& p5) {
  AnalyticsEvent e;
  e.name = eventName;
  // The ad unit id is read on each call, so rit_id is empty until the bridge wakes.
  e.params = {{"ad_type", "激励视频"}, {"rit_id", RewardGroupId()}, {"ad_position", adPosition},
              {"ad_position_type", adPositionType}, {"param1", p1}, {"param2", p2}, {"param3", p3},
              {"param4", p4}, {"param5", p5}};
  onEvent.Invoke(e);
}

void PelorinReporter::SetReportAd(const std::string& adPosition, const std::string& adPositionType) {
  adPosition_ = adPosition;
  adPositionType_ = adPositionType;
  adEarned_ = false;
  adFailed_ = false;
}
