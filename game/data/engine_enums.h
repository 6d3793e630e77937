/*
 * Gives the engine's tween ease and loop type enums a name table each, so that ParseEnum and
 * EnumName work on them as on the game's own enums.
 */
#pragma once
// Name tables of engine enums that definitions name: tween eases and loop types.
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "game/data/enums.h"

// The numbers are unused here, as the table takes each value from engine::Ease by name. A renamed
// member stops compiling, and a new one that raises Count fails the check below.
#define BH_ENGINE_EASE(X)                                                                               \
  X(Linear, 0) X(InSine, 1) X(OutSine, 2) X(InOutSine, 3) X(InQuad, 4) X(OutQuad, 5) X(InOutQuad, 6)    \
  X(InCubic, 7) X(OutCubic, 8) X(InOutCubic, 9) X(InQuart, 10) X(OutQuart, 11) X(InOutQuart, 12)       \
  X(InCirc, 13) X(OutCirc, 14) X(InOutCirc, 15) X(InBack, 16) X(OutBack, 17) X(InOutBack, 18)          \
  X(InElastic, 19) X(OutElastic, 20) X(InOutElastic, 21) X(InBounce, 22) X(OutBounce, 23)              \
  X(InOutBounce, 24)
BH_DEFINE_ENUM_NAMES(engine::Ease, BH_ENGINE_EASE)

#define BH_ENGINE_LOOP_TYPE(X) X(Restart, 0) X(Yoyo, 1)
BH_DEFINE_ENUM_NAMES(engine::LoopType, BH_ENGINE_LOOP_TYPE)
static_assert(sizeof(EnumTraits<engine::Ease>::names) / sizeof(EnumTraits<engine::Ease>::names[0]) ==
                  static_cast<size_t>(engine::Ease::Count),
              "every ease has a name");
