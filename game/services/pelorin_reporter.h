#pragma once
// The game's analytics events. The static facade builds each event as a name and one JSON object
// (keys in the order written, numbers as numbers, texts as strings) and sends it through the SDK
// bridge; the listeners of onEvent see every event too. As a component on a persistent object it
// also listens to the rewarded-video notices and reports the life of each rewarded ad with the
// placement the calling screen set before showing it.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/action.h"
#include "engine/object.h"

struct AnalyticsEvent {
  using Value = std::variant<int64_t, std::string>;
  std::string name;
  std::vector<std::pair<std::string, Value>> params;  // in the order they are sent

  // The value of a parameter as text, empty when the event has none of that name.
  std::string Param(const std::string& key) const;
  // The event's JSON object: keys in order, integers as numbers, texts as strings (characters as
  // they are, with JSON's escapes for quotes, backslashes and control characters).
  std::string Json() const;
};

// The names of the six ad events.
struct AdEventName {
  static constexpr const char* pelorin_game_request = "pelorin_game_request";
  static constexpr const char* pelorin_game_send = "pelorin_game_send";
  static constexpr const char* pelorin_game_button_show = "pelorin_game_button_show";
  static constexpr const char* pelorin_game_button_click = "pelorin_game_button_click";
  static constexpr const char* pelorin_game_show = "pelorin_game_show";
  static constexpr const char* pelorin_game_show_end = "pelorin_game_show_end";
};

// The commander a battle report names.
struct BattleCommander {
  int32_t id = 0;
  int32_t level = 0;
  int32_t equip = 0;
};

class PelorinReporter : public engine::Behaviour {
 public:
  static constexpr const char* kLevelUpEvent = "pelorin_game_levelup";
  static constexpr const char* kButtonShowEvent = AdEventName::pelorin_game_button_show;
  static constexpr const char* kButtonClickEvent = AdEventName::pelorin_game_button_click;
  static constexpr const char* kOtherLevelUpEvent = "pelorin_game_otherlevelup";
  static constexpr const char* kBattleEndEvent = "pelorin_game_battleend";
  static constexpr const char* kBattleStartEvent = "pelorin_game_battlestart";

  // Sends the event (an empty name sends nothing).
  static void Report(const AnalyticsEvent& e);
  // A ready JSON text, passed on as it is.
  static void Report(const std::string& eventName, const std::string& paramJson);
  // Pairs of key and value read from the list: (0, 1), (2, 3) ...; a lone last key is ignored.
  static void Report(const std::string& eventName, const std::vector<AnalyticsEvent::Value>& args);

  // A level gained: uptype names what levelled up, aflevel the level after, beflevel the one before.
  static void ReportLevelUp(const std::string& type, int32_t newLevel, int32_t oldLevel);
  // A block or commander levelled up: othertype the kind label, otherid the item id, uptype what
  // rose ("level"), bef the level before the gain and af the level after (one action may gain
  // several levels).
  static void ReportOtherLevelUp(const std::string& type, const std::string& id, const std::string& upType,
                                 int32_t bef, int32_t af);
  // A battle launched from the lobby: its type text, chapter and map.
  static void ReportBattleStart(const std::string& battleType, int32_t mapChapter, int32_t mapLevel);
  // A battle ended, paused or resumed: its type text, chapter and level, the wave, the result
  // code, whether the level counts as passed, the whole seconds it took, the deck's block ids
  // (0 for an empty slot; each reported with its owned level) and the commander.
  static void ReportBattleEnd(const std::string& battleType, int32_t chapter, int32_t level, int32_t wave,
                              int32_t result, bool passed, int32_t seconds, const std::vector<int32_t>& deck,
                              std::optional<BattleCommander> commander);
  // An ad button shown or clicked: the placement (position text and position type) and five
  // parameter texts.
  static void ReportAd(const std::string& eventName, const std::string& adPosition, const std::string& adPositionType,
                       const std::string& p1 = {}, const std::string& p2 = {}, const std::string& p3 = {},
                       const std::string& p4 = {}, const std::string& p5 = {});
  // Remembers the placement of the ad about to be shown and clears its earned and failed marks.
  static void SetReportAd(const std::string& adPosition, const std::string& adPositionType);
  static const std::string& reportAdPosition() { return adPosition_; }
  static const std::string& reportAdPositionType() { return adPositionType_; }
  static bool isFailed() { return isFailed_; }
  static bool isRewarded() { return isRewarded_; }
  // A tutorial step reached: "pelorin_game_guide" with guideid and guidedesc.
  static void ReportTutorial(int32_t guideId, const std::string& label);
  // The rewarded video's ad unit id, empty without a bridge.
  static std::string GetRewardGroupId();
  // Forgets the pending placement (tests).
  static void ClearReportAd();

  static engine::Action<const AnalyticsEvent&> onEvent;

  // The component's notices.
  void Awake() override;
  void OnDestroy() override;
  void OnRequest();
  void OnLoadFail(int32_t code, const std::string& message);
  void OnLoadSuc();
  void OnShow();
  void OnShowFailed();
  void OnVideoRewardVerify(bool rewardVerify, int32_t amount, const std::string& name);
  void OnClose();

 private:
  static inline bool hasPlacement_ = false;
  static inline std::string adPosition_;
  static inline std::string adPositionType_;
  static inline bool isRewarded_ = false;
  static inline bool isFailed_ = false;
};
