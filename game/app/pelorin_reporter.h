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

class UserCommanderData;

class PelorinReporter {
 public:
  static constexpr const char* kLevelUpEvent = "pelorin_game_levelup";

  static constexpr const char* kButtonShowEvent = "pelorin_game_button_show";
  static constexpr const char* kButtonClickEvent = "pelorin_game_button_click";

  // A level gained: uptype names what levelled up, aflevel the level after, beflevel the one before.
  static void ReportLevelUp(const std::string& type, int32_t newLevel, int32_t oldLevel);
  static constexpr const char* kOtherLevelUpEvent = "pelorin_game_otherlevelup";
  // A block or commander levelled up: othertype the kind label, otherid the item id, uptype what
  // rose ("level"), bef and af the levels before and after.
  static void ReportOtherLevelUp(const std::string& type, const std::string& id, const std::string& upType,
                                 int32_t bef, int32_t af);
  static constexpr const char* kBattleEndEvent = "pelorin_game_battleend";
  static constexpr const char* kBattleStartEvent = "pelorin_game_battlestart";

  // A battle launched from the lobby: its type text, chapter and map.
  static void ReportBattleStart(const std::string& battleType, int32_t mapChapter, int32_t mapLevel);

  // A battle ended, paused or resumed: its type text, chapter and level, the wave, the result
  // code, whether the level counts as passed, the whole seconds it took, the deck's block ids
  // (0 for an empty slot) and the commander.
  static void ReportBattleEnd(const std::string& battleType, int32_t chapter, int32_t level, int32_t wave,
                              int32_t result, bool passed, int32_t seconds, const std::vector<int32_t>& deck,
                              const UserCommanderData* commander);
  // An ad button shown or clicked: the placement (position text and position type) and five
  // parameter texts.
  static void ReportAd(const std::string& eventName, const std::string& adPosition, const std::string& adPositionType,
                       const std::string& p1 = {}, const std::string& p2 = {}, const std::string& p3 = {},
                       const std::string& p4 = {}, const std::string& p5 = {});
  // Remembers the placement of the ad about to be shown and clears its earned and failed marks.
  static void SetReportAd(const std::string& adPosition, const std::string& adPositionType);
  static const std::string& reportAdPosition() { return adPosition_; }
  static const std::string& reportAdPositionType() { return adPositionType_; }
  // A tutorial step reached: "pelorin_game_guide" with guideid and guidedesc.
  static void ReportTutorial(int32_t guideId, const std::string& label);

  static engine::Action<const AnalyticsEvent&> onEvent;

 private:
  static inline std::string adPosition_;
  static inline std::string adPositionType_;
  static inline bool adEarned_ = false;
  static inline bool adFailed_ = false;
};
