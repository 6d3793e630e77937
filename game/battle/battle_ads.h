#pragma once
// A rewarded ad asked for by a battle offer: the placement its events report, the ad button's show
// and click events, the spinner while it plays and the answer.
#include <array>
#include <functional>
#include <string>

#include "game/data/enums.h"

namespace battle_ads {

// The placement an ad offer reports: the ad position text, its type and five parameters.
struct Placement {
  std::string position;
  std::string type;
  std::array<std::string, 5> params{};
};

// "pelorin_game_button_show" for the offer's ad button.
void ReportShown(const Placement& placement);
// The ad button's tap: reports the click, sets the placement for the ad's own events, shows the
// spinner and asks for the rewarded ad. The answer hides the spinner, clears the sound manager's
// ad flag and runs onEarned or onFailed.
void Request(AdType type, const Placement& placement, std::function<void()> onEarned, std::function<void()> onFailed);

}  // namespace battle_ads
