#include "game/app/pelorin_reporter.h"

#include "game/app/pelorin_sdk_utils.h"

engine::Action<const AnalyticsEvent&> PelorinReporter::onEvent;

namespace {
// The rewarded video's ad unit id, empty without a bridge.
std::string RewardGroupId() {
  PelorinSdkUtils* bridge = PelorinSdkUtils::instance();
  return bridge ? bridge->RewardGroupId_Android : std::string();
}
}  // namespace

std::string AnalyticsEvent::Param(const std::string& key) const {
  for (const auto& [k, v] : params)
    if (k == key) return v;
  return std::string();
}

void PelorinReporter::ReportLevelUp(const std::string& type, int32_t newLevel, int32_t oldLevel) {
  AnalyticsEvent e;
  e.name = kLevelUpEvent;
  e.params = {{"uptype", type}, {"aflevel", std::to_string(newLevel)}, {"beflevel", std::to_string(oldLevel)}};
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
