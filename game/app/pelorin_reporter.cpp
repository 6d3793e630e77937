#include "game/app/pelorin_reporter.h"

engine::Action<const AnalyticsEvent&> PelorinReporter::onEvent;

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

void PelorinReporter::ReportAd(const std::string& eventName, const std::string& adPos, const std::string& adPosType,
                               const std::vector<std::string>& params) {
  AnalyticsEvent e;
  e.name = eventName;
  e.params = {{"adpos", adPos}, {"adpostype", adPosType}};
  for (size_t i = 0; i < params.size() && i < 5; ++i) e.params.emplace_back("param" + std::to_string(i + 1), params[i]);
  onEvent.Invoke(e);
}

void PelorinReporter::SetReportAd(const std::string& adPos, const std::string& adPosType) {
  reportAdPos = adPos;
  reportAdPosType = adPosType;
}
