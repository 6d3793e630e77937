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
