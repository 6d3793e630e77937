#pragma once
// Static owner of every data table and of the A/B dictionary. The tables are loaded once by
// LoadBinary and kept for the run; before that every table getter returns null.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "game/data/tables.h"

class DataManager {
 public:
  DataManager() = delete;

  // Table name (class name without "Table") -> suffix of its variant file; null until the
  // first LoadABConfig.
  static const std::map<std::string, std::string>* abDict();

  // Merges one A/B configuration text, a JSON object of text values, into abDict (later
  // values win). Empty text: nothing. Text that is no such object is ignored with a warning.
  static void LoadABConfig(std::string_view config);

  // The variant suffix abDict gives for a table class name ("StageLevelDataTable" -> "_B"),
  // else the empty text.
  static std::string GetBinarySuffix(std::string_view tableClassName);

  // Loads all tables in their fixed order, with row and table initialisation. A malformed or
  // missing table throws TableLoadError; the tables loaded before it stay set.
  static void LoadBinary();

  // Drops every table and the A/B dictionary (tests and tools).
  static void Reset();

#define BH_DM_GETTER_(T, R, N, P) static T* P();
  BH_ALL_TABLES(BH_DM_GETTER_)
#undef BH_DM_GETTER_
};

// True when `suffix` may name a variant file: '_' and 1 to 16 ASCII letters or digits.
bool IsValidTableSuffix(std::string_view suffix);
