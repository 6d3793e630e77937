#pragma once
// The sprite keys the game's code asks for: every key its key builders give over the tables and
// enums they are called with, and the fixed keys written in its sources.
#include <string>
#include <vector>

namespace codekeys {

struct Asked {
  std::string key;
  std::string by;  // who asks: a builder and its argument, or a source file and line
};

// From the key builders, over the loaded tables and every value of their enums.
std::vector<Asked> FromBuilders();

// The fixed keys in the sources below `dir` (*.cpp, *.h): the string literals an icon look-up
// (`GetIconSprite`, `IconKey`) or a sprite look-up (`GetSprite`) is called with. Literals that are
// only a part of a key (joined with `+`, or formats with `{0}`) are the builders' to give.
std::vector<Asked> FromSources(const std::string& dir);

}  // namespace codekeys
