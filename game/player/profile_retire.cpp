#include "game/player/profile_retire.h"

#include <utility>
#include <vector>

#include "game/services/global.h"

namespace profile_retire {

namespace {

std::vector<std::shared_ptr<const void>>& Kept() {
  static std::vector<std::shared_ptr<const void>> kept;
  return kept;
}

}  // namespace

void Retire(std::shared_ptr<const void> profile) {
  if (!profile) return;
  Global::currentStage = nullptr;
  Global::currentEventStage = nullptr;
  std::vector<std::shared_ptr<const void>> before = std::exchange(Kept(), {});
  Kept().push_back(std::move(profile));
  // What was kept before goes last, after the new holder is in place.
  before.clear();
}

void Keep(std::shared_ptr<const void> record) {
  if (record) Kept().push_back(std::move(record));
}

void Clear() { Kept().clear(); }

}  // namespace profile_retire
