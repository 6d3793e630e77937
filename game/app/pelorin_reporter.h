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

// The names of the ad events.
struct AdEventName {
  static constexpr const char* pelorin_game_button_show = "pelorin_game_button_show";
  static constexpr const char* pelorin_game_button_click = "pelorin_game_button_click";
};

class PelorinReporter {
 public:
  static constexpr const char* kLevelUpEvent = "pelorin_game_levelup";

  // An ad button shown or tapped (adEventName one of AdEventName's), with its placement and
  // five extra texts (empty where the caller has none).
  static void ReportAd(const std::string& adEventName, const std::string& adPosition,
                       const std::string& adPositionType, const std::string& param1, const std::string& param2,
                       const std::string& param3, const std::string& param4, const std::string& param5);
  // The placement of the ad about to be shown; clears the pending ad's failed and rewarded marks.
  static void SetReportAd(const std::string& adPosition, const std::string& adPositionType);
  // The pending placement: empty, or "ad_position" and "ad_position_type".
  static std::vector<std::pair<std::string, std::string>> adParamDict;
  static bool isFailed;
  static bool isRewarded;

  // A level gained: uptype names what levelled up, aflevel the level after, beflevel the one before.
  static void ReportLevelUp(const std::string& type, int32_t newLevel, int32_t oldLevel);

  static engine::Action<const AnalyticsEvent&> onEvent;
};
