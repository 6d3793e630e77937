/*
 * Keeps one non-owning pointer, null until Register, which replaces any earlier one.
 */
#include "game/services/profile_link.h"

namespace {
ProfileLink*& Slot() {
  static ProfileLink* link = nullptr;
  return link;
}
}  // namespace

ProfileLink* ProfileLink::instance() { return Slot(); }
void ProfileLink::Register(ProfileLink* link) { Slot() = link; }
