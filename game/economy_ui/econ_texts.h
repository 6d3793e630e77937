#pragma once
// Text ids of the economy screens' own labels (rows of the text table added for these screens).
#include <cstdint>
#include <string>

class RewardDataRow;

namespace econtext {

inline constexpr int32_t kLevelTrackTitle = 52001;  // "Level rewards"
inline constexpr int32_t kClaimed = 52002;          // a claimed reward's mark
inline constexpr int32_t kProfileTitle = 52003;     // the profile popup's title
inline constexpr int32_t kQuestTitle = 51104;       // "Quests": the quest board's title
inline constexpr int32_t kLevelUpTitle = 52004;     // the level-up popup's title
inline constexpr int32_t kPremiumTitle = 1497;      // "Premium pass": the premium offer's title
inline constexpr int32_t kIdleBonusTitle = 4104;    // "Tax Office": the idle bonus's title
inline constexpr int32_t kGemMineTitle = 6217;      // "Gem Mine Package"
inline constexpr int32_t kSignInTitle = 52010;      // the sign-in calendar's title
inline constexpr int32_t kSignInDay = 52011;        // "Day {0}"
inline constexpr int32_t kSignInTomorrow = 52012;   // "Come back tomorrow"
inline constexpr int32_t kSignInTimes = 52013;      // "Claim x{0}"
inline constexpr int32_t kSignInClaim = 1310;       // "Take"
inline constexpr int32_t kDailyGiftTitle = 52014;   // the daily gift's title
inline constexpr int32_t kPathPremium = 52020;      // a premium reward's or mission's lock
inline constexpr int32_t kPathRewards = 52021;      // the reward tab
inline constexpr int32_t kPathMissions = 52022;     // the mission tab
inline constexpr int32_t kPathBuyPremium = 51230;   // "Buy": the premium button's buy look
inline constexpr int32_t kSeasonToken = 52030;      // season path experience
inline constexpr int32_t kChestTicket = 52031;      // a loot-box ticket, by its number
inline constexpr int32_t kLootScore = 52032;
inline constexpr int32_t kQuestScore = 52033;
inline constexpr int32_t kBlockTokens = 52034;      // a chest's block-token bucket
inline constexpr int32_t kLootScoreTip = 52035;     // what the loot score does
inline constexpr int32_t kFreeToday = 52040;        // "Free today: {0}/{1}"
inline constexpr int32_t kSoldOut = 52041;
inline constexpr int32_t kFreeIn = 52042;           // "Free in {0}"
inline constexpr int32_t kFreeAds = 52043;          // "Free {0}/{1}": the gem-mine package's ads watched

// What a reward row grants, named for the player: the currency, the chest, block, commander or
// equipment piece; empty for a missing row.
std::string RewardName(const RewardDataRow* row);

}  // namespace econtext
