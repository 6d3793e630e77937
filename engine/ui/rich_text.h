#pragma once
// Rich-text tags and simple text metrics.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace engine::ui {

// How a stretch of rich text is drawn.
struct RichStyle {
  Color color = Color::white();
  int32_t size = 14;
  bool bold = false;
  bool italic = false;
  bool operator==(const RichStyle& o) const {
    return color == o.color && size == o.size && bold == o.bold && italic == o.italic;
  }
};

// A stretch of visible text in one style.
struct RichRun {
  std::string text;
  RichStyle style;
};

// Removes the tags <b> <i> <color=..> <size=..> <material=..> and their closing forms; any other
// text in angle brackets stays.
std::string StripRichText(std::string_view raw);
// The visible text split into runs of one style, starting from `base`: <color=..> and <size=..>
// nest, <b> and <i> switch on until closed. The runs' texts joined are StripRichText(raw). An
// unknown colour or a size that is not a positive number keeps the style around it.
std::vector<RichRun> ParseRichText(std::string_view raw, const RichStyle& base);
// "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" or a colour name ("red", "white", "orange", ...).
bool ParseHtmlColor(std::string_view text, Color& out);

// UTF-8 decoding; malformed bytes count as one narrow character each.
std::vector<char32_t> DecodeUtf8(std::string_view s);
// Decodes the character at byte i; returns its length in bytes (1 for a malformed byte).
size_t Utf8Next(std::string_view s, size_t i, char32_t& cp);
// CJK ideographs, kana, Hangul and full-width forms.
bool IsWideChar(char32_t c);
// Width units of a character: 1 narrow, 2 wide.
inline int32_t CharUnits(char32_t c) { return IsWideChar(c) ? 2 : 1; }

// Lines of plain text wrapped at `unitsPerLine` (narrow characters; <= 0 means no wrapping).
// Line breaks always start a new line; wrapping breaks after a space when the line has one,
// else before the character that does not fit. An empty text has 0 lines.
int32_t CountLines(std::string_view plain, int32_t unitsPerLine);
// Width in units of the widest line.
int32_t WidestLineUnits(std::string_view plain);

}  // namespace engine::ui
