#include "engine/ui/rich_text.h"

#include <algorithm>

namespace engine::ui {

namespace {
bool IsTagName(std::string_view n) {
  return n == "b" || n == "i" || n == "color" || n == "size" || n == "material";
}
}  // namespace

std::string StripRichText(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  size_t i = 0;
  while (i < raw.size()) {
    if (raw[i] == '<') {
      size_t close = raw.find('>', i + 1);
      if (close != std::string_view::npos) {
        std::string_view inner = raw.substr(i + 1, close - i - 1);
        if (!inner.empty() && inner[0] == '/') inner.remove_prefix(1);
        size_t eq = inner.find('=');
        std::string_view name = inner.substr(0, eq);
        bool valueOk = eq == std::string_view::npos ? (raw[i + 1] == '/' || name == "b" || name == "i")
                                                    : eq + 1 < inner.size();
        if (IsTagName(name) && valueOk && inner.find('<') == std::string_view::npos) {
          i = close + 1;
          continue;
        }
      }
    }
    out.push_back(raw[i]);
    ++i;
  }
  return out;
}

size_t Utf8Next(std::string_view s, size_t i, char32_t& cp) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  cp = c;
  if (len <= 1 || i + static_cast<size_t>(len) > s.size()) return 1;
  char32_t v = len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k < len; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((cc >> 6) != 0x2) return 1;
    v = (v << 6) | (cc & 0x3F);
  }
  cp = v;
  return static_cast<size_t>(len);
}

std::vector<char32_t> DecodeUtf8(std::string_view s) {
  std::vector<char32_t> out;
  size_t i = 0;
  while (i < s.size()) {
    char32_t cp;
    i += Utf8Next(s, i, cp);
    out.push_back(cp);
  }
  return out;
}

bool IsWideChar(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) ||   // Hangul Jamo
         (c >= 0x2E80 && c <= 0x303E) ||   // CJK radicals, punctuation
         (c >= 0x3041 && c <= 0x33FF) ||   // kana, CJK symbols
         (c >= 0x3400 && c <= 0x4DBF) ||   // CJK extension A
         (c >= 0x4E00 && c <= 0x9FFF) ||   // CJK unified ideographs
         (c >= 0xA960 && c <= 0xA97F) ||   // Hangul Jamo extended
         (c >= 0xAC00 && c <= 0xD7A3) ||   // Hangul syllables
         (c >= 0xF900 && c <= 0xFAFF) ||   // CJK compatibility
         (c >= 0xFE30 && c <= 0xFE4F) ||   // CJK compatibility forms
         (c >= 0xFF00 && c <= 0xFF60) ||   // full-width forms
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

int32_t CountLines(std::string_view plain, int32_t unitsPerLine) {
  if (plain.empty()) return 0;
  std::vector<char32_t> cps = DecodeUtf8(plain);
  int32_t lines = 1;
  int32_t width = 0;              // units on the current line
  int32_t sinceSpace = -1;        // units after the last space on this line, -1 when none
  for (char32_t c : cps) {
    if (c == '\n') {
      ++lines;
      width = 0;
      sinceSpace = -1;
      continue;
    }
    if (c == '\r') continue;
    const int32_t u = CharUnits(c);
    if (unitsPerLine > 0 && width + u > unitsPerLine && width > 0) {
      if (c == ' ') {
        // A space at the end of a full line is swallowed by the break.
        ++lines;
        width = 0;
        sinceSpace = -1;
        continue;
      }
      ++lines;
      if (sinceSpace >= 0 && !IsWideChar(c)) {
        width = sinceSpace;  // the word moves down with its letters so far
      } else {
        width = 0;
      }
      sinceSpace = -1;
    }
    width += u;
    if (c == ' ')
      sinceSpace = 0;
    else if (sinceSpace >= 0 && !IsWideChar(c))
      sinceSpace += u;
    else if (IsWideChar(c))
      sinceSpace = -1;
  }
  return lines;
}

int32_t WidestLineUnits(std::string_view plain) {
  int32_t best = 0, cur = 0;
  for (char32_t c : DecodeUtf8(plain)) {
    if (c == '\n') {
      best = std::max(best, cur);
      cur = 0;
      continue;
    }
    if (c == '\r') continue;
    cur += CharUnits(c);
  }
  return std::max(best, cur);
}

}  // namespace engine::ui
