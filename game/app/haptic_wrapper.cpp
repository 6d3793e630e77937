/*
 * Records the last pulse and the count while switched on.
 */
#include "game/app/haptic_wrapper.h"

void HapticWrapper::Haptic(HapticTypes type) {
  if (!isOn) return;
  lastType = type;
  ++count;
}
