#pragma once
// The taps of a program transcript that did not land where they were aimed: the tap's own line
// ("tap NAME: Blocked by PATH", Missed, NotVisible, NotFound) with the command that made it.
#include <sstream>
#include <string>
#include <vector>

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
