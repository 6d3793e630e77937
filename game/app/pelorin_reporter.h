#pragma once
// The game's analytics calls. Each call builds one named event with its text parameters and hands
// it to the listeners of onEvent (where the publisher SDK picks events up).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/action.h"

struct AnalyticsEvent {
  std::string name;
  std::vector<std::pair<std::string, std::string>> params;  // in the order they are sent

  // The value of a parameter, empty when the event has none of that name.
  std::string Param(const std::string& key) const;
};

class PelorinReporter {
 public:
  static constexpr const char* kLevelUpEvent = "pelorin_game_levelup";

  // A level gained: uptype names what levelled up, aflevel the level after, beflevel the one before.
  static void ReportLevelUp(const std::string& type, int32_t newLevel, int32_t oldLevel);
  // A tutorial step reached: "pelorin_game_guide" with guideid and guidedesc.
  static void ReportTutorial(int32_t guideId, const std::string& label);
  // An ad button shown or tapped ("pelorin_game_button_show" or "pelorin_game_button_click") with
  // its placement and up to five extra parameters.
  static void ReportAd(const std::string& eventName, const std::string& adPos, const std::string& adPosType,
                       const std::vector<std::string>& params = {});
  // The placement of the ad about to be shown, for the ad service's own events.
  static void SetReportAd(const std::string& adPos, const std::string& adPosType);

  static inline std::string reportAdPos;
  static inline std::string reportAdPosType;

  static engine::Action<const AnalyticsEvent&> onEvent;
};
