#include "game/app/pelorin_reporter.h"

#include "game/app/pelorin_sdk_utils.h"

engine::Action<const AnalyticsEvent&> PelorinReporter::onEvent;
std::vector<std::pair<std::string, std::string>> PelorinReporter::adParamDict;
bool PelorinReporter::isFailed = false;
bool PelorinReporter::isRewarded = false;

namespace {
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

void PelorinReporter::ReportAd(const std::string& adEventName, const std::string& adPosition,
                               const std::string& adPositionType, const std::string& param1,
                               const std::string& param2, const std::string& param3, const std::string& param4,
                               const std::string& param5) {
  AnalyticsEvent e;
  e.name = adEventName;
  e.params = {{"ad_type", "激励视频"}, {"rit_id", RewardGroupId()}, {"ad_position", adPosition},
              {"ad_position_type", adPositionType}, {"param1", param1}, {"param2", param2},
              {"param3", param3}, {"param4", param4}, {"param5", param5}};
  onEvent.Invoke(e);
}

void PelorinReporter::SetReportAd(const std::string& adPosition, const std::string& adPositionType) {
  adParamDict = {{"ad_position", adPosition}, {"ad_position_type", adPositionType}};
  isFailed = false;
  isRewarded = false;
}
