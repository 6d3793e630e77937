#pragma once
// The taps of a program transcript that did not land where they were aimed: the tap's own line
// ("tap NAME: Blocked by PATH", Missed, NotVisible, NotFound) with the command that made it.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "game/player/user_data_manager.h"

inline std::vector<std::string> RefusedTaps(const std::string& transcript) {
  std::vector<std::string> out;
  std::istringstream in(transcript);
  std::string command;
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("> ", 0) == 0) command = l;
    if (l.rfind("tap ", 0) != 0) continue;
    for (const char* outcome : {": Blocked", ": Missed", ": NotVisible", ": NotFound", ": no land marker"})
      if (l.find(outcome) != std::string::npos) out.push_back(command + " -> " + l);
  }
  return out;
}

// The tutorial flags a program's save holds, or null when the save does not parse or has none.
inline nlohmann::json SavedTutorialFlags(const std::filesystem::path& save) {
  std::ifstream in(save);
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return nullptr;
  const auto table = doc.find(UserDataManager::GetTableName(UserDataManager::UserDataType::UserTutorialData));
  if (table == doc.end() || !table->is_object()) return nullptr;
  const auto flags = table->find("tutorialList");
  return flags == table->end() ? nlohmann::json() : *flags;
}
