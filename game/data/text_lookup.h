#pragma once
// Texts of the text table by id, in the text language. The data layer reads its texts here;
// ModuleText (the UI kit) builds its widgets and formatters on top of the same lookup.
#include <cstdint>
#include <string>

#include "game/data/enums.h"

class TextLookup {
 public:
  TextLookup() = delete;

  // The language texts are read in (ModuleText::mCountry names the same value).
  static inline Country language = Country::KR;

  // The text language's text of the id; empty for id <= 0 or a missing row.
  static std::string Get(int32_t id);
  // The given language's text; a missing row gives the fallback (when not empty).
  static std::string Get(int32_t id, Country language, const std::string& fallback);
};
