#pragma once
// Rich-text tags and simple text metrics.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

// Removes the tags <b> <i> <color=..> <size=..> <material=..> and their closing forms; any other
// text in angle brackets stays.
std::string StripRichText(std::string_view raw);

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
