/*
 * Turns tagged UI text into plain or styled text and measures it in width units. StripRichText and
 * ParseRichText walk the input with the same MatchTag test, so they agree on which brackets are
 * markup and which are visible. ParseRichText tracks open tags and starts a run when a visible
 * byte meets a changed style. CountLines and WidestLineUnits do not know tags and would count them
 * as text, so markup has to be stripped first. Nothing is remembered between calls.
 */
#include "engine/ui/rich_text.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace engine::ui {

namespace {
bool IsTagName(std::string_view n) {
  return n == "b" || n == "i" || n == "color" || n == "size" || n == "material";
}

struct Tag {
  std::string_view name;
  std::string_view value;  // after '=', empty when none
  bool closing = false;
  size_t end = 0;  // index just past '>'
};

// The rich-text tag starting at raw[i] ('<'), if it is one.
bool MatchTag(std::string_view raw, size_t i, Tag& tag) {
  size_t close = raw.find('>', i + 1);
  if (close == std::string_view::npos) return false;
  std::string_view inner = raw.substr(i + 1, close - i - 1);
  const bool closing = !inner.empty() && inner[0] == '/';
  if (closing) inner.remove_prefix(1);
  size_t eq = inner.find('=');
  std::string_view name = inner.substr(0, eq);
  // An opening b or i may stand bare, while the other names need something after '='. A color tag
  // without a value therefore stays visible text, but its closing form matches.
  bool valueOk = eq == std::string_view::npos ? (closing || name == "b" || name == "i") : eq + 1 < inner.size();
  // Refusing an inner '<' keeps an unfinished tag from swallowing the next one: the first bracket
  // becomes plain text and the later tag still matches.
  if (!IsTagName(name) || !valueOk || inner.find('<') != std::string_view::npos) return false;
  tag.name = name;
  tag.value = eq == std::string_view::npos ? std::string_view{} : inner.substr(eq + 1);
  if (tag.value.size() >= 2 && (tag.value.front() == '"' || tag.value.front() == '\'') &&
      tag.value.back() == tag.value.front())
    tag.value = tag.value.substr(1, tag.value.size() - 2);
  tag.closing = closing;
  tag.end = close + 1;
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

// Names match without regard to ASCII case. The result is written on success alone, so a caller's
// earlier value survives a failure.
bool ParseHtmlColor(std::string_view s, Color& out) {
  struct Named {
    std::string_view name;
    Color color;
  };
  static const Named kNamed[] = {
      {"red", Color(1, 0, 0)},           {"cyan", Color(0, 1, 1)},          {"blue", Color(0, 0, 1)},
      {"darkblue", Color(0, 0, 0.627f)}, {"lightblue", Color(0.678f, 0.847f, 0.902f)},
      {"purple", Color(0.502f, 0, 0.502f)}, {"yellow", Color(1, 1, 0)},    {"lime", Color(0, 1, 0)},
      {"fuchsia", Color(1, 0, 1)},       {"white", Color(1, 1, 1)},         {"silver", Color(0.753f, 0.753f, 0.753f)},
      {"grey", Color(0.502f, 0.502f, 0.502f)}, {"gray", Color(0.502f, 0.502f, 0.502f)},
      {"black", Color(0, 0, 0)},         {"orange", Color(1, 0.647f, 0)},   {"brown", Color(0.647f, 0.165f, 0.165f)},
      {"maroon", Color(0.502f, 0, 0)},   {"green", Color(0, 0.502f, 0)},    {"olive", Color(0.502f, 0.502f, 0)},
      {"navy", Color(0, 0, 0.502f)},     {"teal", Color(0, 0.502f, 0.502f)}, {"aqua", Color(0, 1, 1)},
      {"magenta", Color(1, 0, 1)},
  };
  if (s.empty()) return false;
  if (s[0] != '#') {
    std::string lower(s);
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const Named& n : kNamed)
      if (n.name == lower) {
        out = n.color;
        return true;
      }
    return false;
  }
  // Every digit is checked before any is combined, so the lambdas below never see the -1 from
  // HexDigit.
  std::string_view hex = s.substr(1);
  for (char c : hex)
    if (HexDigit(c) < 0) return false;
  auto byteAt = [&](size_t i) { return HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1]); };
  // Multiplying by 17 doubles the digit: 8 becomes 136, which is 88 in hex. So #f80 gives 255,
  // 136, 0 with alpha left at 255.
  auto nibbleAt = [&](size_t i) { return HexDigit(hex[i]) * 17; };
  int r, g, b, a = 255;
  if (hex.size() == 3 || hex.size() == 4) {
    r = nibbleAt(0), g = nibbleAt(1), b = nibbleAt(2);
    if (hex.size() == 4) a = nibbleAt(3);
  } else if (hex.size() == 6 || hex.size() == 8) {
    r = byteAt(0), g = byteAt(2), b = byteAt(4);
    if (hex.size() == 8) a = byteAt(6);
  } else {
    return false;
  }
  out = Color::FromBytes(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
                         static_cast<uint8_t>(a));
  return true;
}

std::string StripRichText(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  size_t i = 0;
  while (i < raw.size()) {
    Tag tag;
    if (raw[i] == '<' && MatchTag(raw, i, tag)) {
      i = tag.end;
      continue;
    }
    out.push_back(raw[i]);
    ++i;
  }
  return out;
}

std::vector<RichRun> ParseRichText(std::string_view raw, const RichStyle& base) {
  std::vector<RichRun> runs;
  std::vector<RichStyle> colors, sizes;  // open tags, innermost last
  // Counters, not flags: two nested b tags need two closings before the text stops being bold.
  int32_t bold = 0, italic = 0;
  RichStyle cur = base;
  auto restyle = [&] {
    cur = base;
    if (!colors.empty()) cur.color = colors.back().color;
    if (!sizes.empty()) cur.size = sizes.back().size;
    cur.bold = base.bold || bold > 0;
    cur.italic = base.italic || italic > 0;
  };
  // A run begins when a byte arrives, not when a tag does, so an empty pair of tags between two
  // letters does not split their run. Valid multi-byte characters stay whole, since '<' never
  // occurs inside one.
  auto append = [&](char c) {
    if (runs.empty() || !(runs.back().style == cur)) runs.push_back(RichRun{{}, cur});
    runs.back().text.push_back(c);
  };
  size_t i = 0;
  while (i < raw.size()) {
    Tag tag;
    if (raw[i] == '<' && MatchTag(raw, i, tag)) {
      i = tag.end;
      if (tag.name == "b") {
        bold = tag.closing ? std::max(0, bold - 1) : bold + 1;
      } else if (tag.name == "i") {
        italic = tag.closing ? std::max(0, italic - 1) : italic + 1;
      } else if (tag.name == "color") {
        if (tag.closing) {
          if (!colors.empty()) colors.pop_back();
        } else {
          // An entry is pushed even when the colour is unknown, so that the closing tag pops this
          // entry and not the colour outside it.
          RichStyle s = cur;
          if (!ParseHtmlColor(tag.value, s.color)) s.color = cur.color;  // an unknown colour keeps the current one
          colors.push_back(s);
        }
      } else if (tag.name == "size") {
        if (tag.closing) {
          if (!sizes.empty()) sizes.pop_back();
        } else {
          RichStyle s = cur;
          char* end = nullptr;
          // strtol needs a terminated string, which a view does not promise. Leading digits are
          // enough, so 20px gives 20, and an overflowing number saturates and ends at the cap of
          // 1000.
          std::string v(tag.value);
          long n = std::strtol(v.c_str(), &end, 10);
          if (end != v.c_str() && n > 0) s.size = static_cast<int32_t>(std::min(n, 1000L));
          sizes.push_back(s);
        }
      }
      // A material tag gets here without a branch of its own: it vanishes from the text and
      // changes no style.
      restyle();
      continue;
    }
    append(raw[i]);
    ++i;
  }
  return runs;
}

// Needs i < s.size(). A stray continuation byte, a cut-off sequence or a bad follower yields the
// first byte's own value, so decoding resumes at the very next byte.
size_t Utf8Next(std::string_view s, size_t i, char32_t& cp) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  cp = c;
  if (len <= 1 || i + static_cast<size_t>(len) > s.size()) return 1;
  char32_t v = len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k < len; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((cc >> 6) != 0x2) return 1;
    // Each follower adds six bits: E2 82 AC goes from 2 to 82 and then to 20AC, in hex.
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

// Wraps greedily in one pass without storing lines. At 4 units, "ab cd" first holds "ab c"; d does
// not fit, so c moves down, width restarts at 1 and d makes it 2, for 2 lines in all.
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
    // Without width > 0, a character wider than the whole line would add a break in front of
    // itself on an empty line.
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
    // A wide character ends the movable word, because a line may break beside it; only narrow
    // characters after a space move down together.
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
