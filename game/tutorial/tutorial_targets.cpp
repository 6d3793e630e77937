/*
 * Keeps what the screens registered in four maps, one each for rectangles, positions, checks and
 * actions, and answers the tours' questions by name. An entry pairs a callback with the object it
 * belongs to, and the lookups go through Find, which treats an entry without a living owner as
 * absent. Callers come in through Current, so an installed fake takes over all four questions at
 * once.
 */
#include "game/tutorial/tutorial_targets.h"

TutorialTargets& TutorialTargets::Current() {
  if (fake_) return *fake_;
  return TargetRegistry::Get();
}

TargetRegistry& TargetRegistry::Get() {
  static TargetRegistry registry;
  return registry;
}

// A dead owner's entry is erased by the lookup that meets it. The returned pointer leads into the
// map, so it is good only until that entry is erased or replaced.
template <class F>
const F* TargetRegistry::Find(std::map<std::string, Entry<F>, std::less<>>& map, std::string_view name) {
  auto it = map.find(name);
  if (it == map.end()) return nullptr;
  if (!it->second.owner.Get()) {
    map.erase(it);
    return nullptr;
  }
  return &it->second.fn;
}

// A name holds one entry: registering it again replaces both callback and owner, so a later
// RemoveOwner of the former owner leaves the new entry alone.
void TargetRegistry::AddRect(std::string name, const engine::Object* owner,
                             std::function<std::optional<TutorialSpot>()> fn) {
  rects_[std::move(name)] = {engine::Ref<const engine::Object>(owner), std::move(fn)};
}

void TargetRegistry::AddPosition(std::string name, const engine::Object* owner,
                                 std::function<std::optional<engine::Vector3>()> fn) {
  positions_[std::move(name)] = {engine::Ref<const engine::Object>(owner), std::move(fn)};
}

void TargetRegistry::AddCheck(std::string name, const engine::Object* owner, std::function<bool()> fn) {
  checks_[std::move(name)] = {engine::Ref<const engine::Object>(owner), std::move(fn)};
}

void TargetRegistry::AddAction(std::string name, const engine::Object* owner, std::function<void()> fn) {
  actions_[std::move(name)] = {engine::Ref<const engine::Object>(owner), std::move(fn)};
}

void TargetRegistry::RemoveOwner(const engine::Object* owner) {
  auto drop = [owner](auto& map) {
    // Entries whose owner is already gone are swept out too. erase returns the next iterator,
    // which keeps the loop valid.
    for (auto it = map.begin(); it != map.end();)
      it = it->second.owner.Get() == owner || !it->second.owner.Get() ? map.erase(it) : std::next(it);
  };
  drop(rects_);
  drop(positions_);
  drop(checks_);
  drop(actions_);
}

void TargetRegistry::Clear() {
  rects_.clear();
  positions_.clear();
  checks_.clear();
  actions_.clear();
}

std::optional<TutorialSpot> TargetRegistry::Rect(std::string_view name) {
  const auto* fn = Find(rects_, name);
  return fn && *fn ? (*fn)() : std::nullopt;
}

std::optional<engine::Vector3> TargetRegistry::Position(std::string_view name) {
  const auto* fn = Find(positions_, name);
  return fn && *fn ? (*fn)() : std::nullopt;
}

std::optional<bool> TargetRegistry::Holds(std::string_view name) {
  const auto* fn = Find(checks_, name);
  // An unknown condition gives nullopt, which differs from a known one that is false. Calling an
  // empty std::function would throw, hence the second test.
  if (!fn || !*fn) return std::nullopt;
  return (*fn)();
}

bool TargetRegistry::Act(std::string_view name) {
  const auto* fn = Find(actions_, name);
  if (!fn || !*fn) return false;
  // A copy: the action may register or drop entries.
  const std::function<void()> run = *fn;
  run();
  return true;
}

namespace TargetName {
std::string Tab(int32_t menuType) { return "lobby.tab." + std::to_string(menuType); }
std::string PagerPage(int32_t page) { return "lobby.pager.page." + std::to_string(page); }
std::string ShowPage(int32_t page) { return "lobby.page." + std::to_string(page); }
// PopupShown("quest") gives "popup.quest.shown".
std::string PopupShown(std::string_view popup) { return "popup." + std::string(popup) + ".shown"; }
std::string PopupClose(std::string_view popup) { return "popup." + std::string(popup) + ".close"; }
std::string Building(int32_t buildingId) { return "town.building." + std::to_string(buildingId); }
std::string BlockCellAt(int32_t index) { return "block.cell.index." + std::to_string(index); }
std::string BlockCellOf(int32_t blockId) { return "block.cell.block." + std::to_string(blockId); }
std::string ForgeState(std::string_view state) { return "forge.state." + std::string(state); }
std::string DeckSlot(int32_t slot) { return "block.deckSlot." + std::to_string(slot); }
}  // namespace TargetName
