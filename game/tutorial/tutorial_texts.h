#pragma once
// The tutorial's own texts: the tap-to-continue hint and the battle steps' talk boxes.
#include <cstdint>

#include "game/player/profile_enums.h"

namespace TutorialTexts {

inline constexpr int32_t kTapToContinue = 51600;
// Talk box k (the battle steps MakeBlock 0 to Merchant 8) reads text 51601 + k.
inline constexpr int32_t kTalkboxFirst = 51601;

inline int32_t TalkboxText(TutorialType type) { return kTalkboxFirst + static_cast<int32_t>(type); }

}  // namespace TutorialTexts
