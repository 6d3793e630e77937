#pragma once
// The in-game console's options registry, built only with BLOCKHOLD_DEV_TOOLS: each entry has a
// category, a label, a sort number and for numbers a range; the console shows them by category
// and sort number.
#if BLOCKHOLD_DEV_TOOLS

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct DebugEntry {
  std::string category, name, label;
  int32_t sort = 0;
  enum class Kind { Number, Switch, Text, Action } kind = Kind::Action;
  int64_t min = 0, max = 0;
  std::function<int64_t()> get;
  std::function<void(int64_t)> set;
  std::function<std::string()> text;
  std::function<void()> run;
};

class DebugConsole {
 public:
  static void Register(std::vector<DebugEntry> entries);
  static const std::vector<DebugEntry>& entries();
  static const DebugEntry* Find(const std::string& name);
  // Sets a number or switch entry; a value out of its range is refused (false).
  static bool Set(const std::string& name, int64_t value);
  static bool Run(const std::string& name);
  static void Clear();
};

#endif
