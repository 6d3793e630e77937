#pragma once
// Haptic pulses. Each pulse is counted; the device's vibration belongs to the platform layer.
#include <cstdint>

#include "game/data/enums.h"

#define BH_HAPTIC_TYPES(X)                                                                            \
  X(Selection, 0) X(Success, 1) X(Warning, 2) X(Failure, 3) X(LightImpact, 4) X(MediumImpact, 5) \
  X(HeavyImpact, 6) X(RigidImpact, 7) X(SoftImpact, 8) X(None, -1)
BH_DEFINE_ENUM(HapticTypes, BH_HAPTIC_TYPES)

class HapticWrapper {
 public:
  // A pulse, only while haptics are switched on.
  static void Haptic(HapticTypes type);

  // The haptic switch (the "Haptic" preference).
  static inline bool isOn = true;
  static inline HapticTypes lastType = HapticTypes::None;
  static inline int32_t count = 0;
};
