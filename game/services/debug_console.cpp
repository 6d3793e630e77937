/*
 * Holds the console's entries in one list that is sorted again at each registration, so readers
 * can walk it in display order. Set and Run look an entry up by name and return false when it is
 * unknown or lacks the function they need.
 */
#include "game/services/debug_console.h"

#if BLOCKHOLD_DEV_TOOLS

namespace {
std::vector<DebugEntry>& Entries() {
  static std::vector<DebugEntry> e;
  return e;
}
}  // namespace

void DebugConsole::Register(std::vector<DebugEntry> entries) {
  for (auto& e : entries) Entries().push_back(std::move(e));
  // Stable, so entries with equal category and sort number keep their registration order.
  // Registering moves entries; a pointer from Find must not be kept across it.
  std::stable_sort(Entries().begin(), Entries().end(), [](const DebugEntry& a, const DebugEntry& b) {
    return a.category != b.category ? a.category < b.category : a.sort < b.sort;
  });
}
const std::vector<DebugEntry>& DebugConsole::entries() { return Entries(); }
const DebugEntry* DebugConsole::Find(const std::string& name) {
  for (const DebugEntry& e : Entries())
    if (e.name == name) return &e;
  return nullptr;
}
bool DebugConsole::Set(const std::string& name, int64_t value) {
  const DebugEntry* e = Find(name);
  if (!e || !e->set) return false;
  // Both bounds are allowed, and only numbers are checked; a switch passes any value to its
  // setter.
  if (e->kind == DebugEntry::Kind::Number && (value < e->min || value > e->max)) return false;
  e->set(value);
  return true;
}
bool DebugConsole::Run(const std::string& name) {
  const DebugEntry* e = Find(name);
  if (!e || !e->run) return false;
  e->run();
  return true;
}
void DebugConsole::Clear() { Entries().clear(); }

#endif
