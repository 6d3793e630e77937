#pragma once
// The haptic request that battle, lobby and screen code make after a tap, a merge, a drop or a hit.
// This platform gives no haptic feedback: the request returns at once and changes nothing, whatever
// the kind and the player's haptic switch.
#include <cstdint>

#include "game/data/enums.h"

#define BH_HAPTIC_TYPES(X)                                                                                \
  X(Selection, 0) X(Success, 1) X(Warning, 2) X(Failure, 3) X(LightImpact, 4) X(MediumImpact, 5) \
  X(HeavyImpact, 6) X(RigidImpact, 7) X(SoftImpact, 8) X(None, 9)
BH_DEFINE_ENUM(HapticTypes, BH_HAPTIC_TYPES)

class HapticWrapper {
 public:
  static void Haptic(HapticTypes) {}
};
