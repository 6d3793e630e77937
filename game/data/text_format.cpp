/*
 * Fills "{index,alignment:format}" placeholders in a pattern and turns numbers into text.
 * FormatList scans the pattern and passes each argument to FormatValue, which returns texts and
 * flags directly and wraps numbers in a Number for FormatNumber. From there a short letter format
 * goes to FormatStandard and anything else to FormatCustom. Fixed-point, grouped, percent and
 * custom output work on a decimal digit string, Digits, so scaling moves the point and rounding
 * acts on the digits a reader would see. Bad placeholders and unsupported formats are logged and
 * replaced by fallback text, and no state is kept between calls.
 */
#include "game/data/text_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/log.h"

namespace textfmt {
namespace {

// ---------------------------------------------------------------------------------------
// Decimal digits of a value. Fixed and custom formats round these digits half away from
// zero at the requested place. Floats contribute their 7 significant digits and doubles
// their 15 (the digits the default text shows), integers all of theirs; so 0.125f "F2"
// gives "0.13" and 2.675 "F2" gives "2.68", where rounding the binary value would not.
// ---------------------------------------------------------------------------------------
struct Digits {
  bool negative = false;
  std::string digits;  // significant digits, no leading or trailing zeros; empty = zero
  // May be negative or exceed the number of stored digits: 0.0125 is "125" with -1, and 1200 is
  // "12" with 4.
  int intDigits = 0;   // digits before the decimal point: value = 0.digits * 10^intDigits
  bool IsZero() const { return digits.empty(); }
};

// Restores the no-outer-zeros form that IsZero and RoundAt rely on. Dropping a leading zero moves
// the point, so intDigits shrinks with it, while trailing zeros can go freely: "0050" with
// intDigits 2 becomes "5" with 0, which is still 0.5.
void Normalize(Digits& d) {
  size_t lead = d.digits.find_first_not_of('0');
  if (lead == std::string::npos) {
    d.digits.clear();
    d.intDigits = 0;
    return;
  }
  d.digits.erase(0, lead);
  d.intDigits -= static_cast<int>(lead);
  size_t last = d.digits.find_last_not_of('0');
  d.digits.erase(last + 1);
}

Digits FromInteger(int64_t v) {
  Digits d;
  d.negative = v < 0;
  // Negating in unsigned arithmetic keeps the smallest int64 valid; its magnitude, 2^63, does not
  // fit in a signed 64-bit value.
  uint64_t mag = d.negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  d.digits = std::to_string(mag);
  d.intDigits = static_cast<int>(d.digits.size());
  Normalize(d);
  return d;
}

// Needs a finite value, because the parsing below expects an exponent in the printed text; callers
// sort out NaN and infinity first.
Digits FromFloating(double v, int significant) {
  Digits d;
  d.negative = std::signbit(v);
  char buf[128];
  // %e prints one digit before the point, hence significant - 1. With 7 digits, 0.125 prints as
  // "1.250000e-01", which gives exponent -1, intDigits 0 and, once normalised, "125".
  std::snprintf(buf, sizeof buf, "%.*e", significant - 1, std::fabs(v));
  // buf: "d.ddddde+XX"
  std::string s(buf);
  size_t e = s.find('e');
  std::string mant = s.substr(0, e);
  int exp = std::atoi(s.c_str() + e + 1);
  for (char c : mant) {
    if (c != '.') d.digits.push_back(c);
  }
  d.intDigits = exp + 1;
  Normalize(d);
  // Negative zero loses its sign here, so it prints like plain zero.
  if (d.IsZero()) d.negative = false;
  return d;
}

// Rounds to `decimals` places after the point, half away from zero.
void RoundAt(Digits& d, int decimals) {
  if (d.IsZero()) return;
  // keep is how many stored digits survive. For 2.675 at two places it is 1 + 2 = 3, so the final
  // 5 is dropped and rounds "267" up to "268".
  int keep = d.intDigits + decimals;
  if (keep >= static_cast<int>(d.digits.size())) return;
  // The first dropped place lies before the first stored digit and is therefore a zero, so the
  // value rounds to zero: 0.004 at one place has keep = -1. With keep = 0 the first digit still
  // decides, so 0.06 becomes 0.1.
  if (keep < 0) {
    d.digits.clear();
    d.intDigits = 0;
    return;
  }
  bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.erase(static_cast<size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
      d.digits[static_cast<size_t>(i)] = '0';
      --i;
    }
    // The carry ran through every kept digit, so the number grows by one place: 9.996 at two
    // places goes from "999" to "1000" and intDigits from 1 to 2, giving 10.
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      d.intDigits += 1;
    } else {
      d.digits[static_cast<size_t>(i)] += 1;
    }
  }
  Normalize(d);
}

// The digit at `index` of the digit string, padded with zeros on both sides.
char DigitAt(const Digits& d, int index) {
  if (index < 0 || index >= static_cast<int>(d.digits.size())) return '0';
  return d.digits[static_cast<size_t>(index)];
}

// Empty for magnitudes below 1, so callers add a leading "0" where they want one. Places beyond
// the stored digits are filled with zeros.
std::string IntegerPart(const Digits& d) {
  std::string s;
  for (int i = 0; i < d.intDigits; ++i) s.push_back(DigitAt(d, i));
  return s;
}

// Returns exactly count digits. With a negative intDigits the first indexes fall below zero and
// DigitAt supplies the zeros: 0.0125 with count 4 gives "0125".
std::string FractionPart(const Digits& d, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s.push_back(DigitAt(d, d.intDigits + i));
  return s;
}

// Expects bare digits without a sign, since it counts the characters left to the right: 1234567
// gets commas where 6 and 3 digits remain, giving "1,234,567".
std::string Group(const std::string& intPart) {
  std::string out;
  size_t n = intPart.size();
  for (size_t i = 0; i < n; ++i) {
    out.push_back(intPart[i]);
    size_t left = n - 1 - i;
    if (left > 0 && left % 3 == 0) out.push_back(',');
  }
  return out;
}

// ---------------------------------------------------------------------------------------

std::string SpecialText(double v) {
  if (std::isnan(v)) return "NaN";
  return v < 0 ? "-Infinity" : "Infinity";
}

std::string General(double v, int precision) {
  if (!std::isfinite(v)) return SpecialText(v);
  // Also catches negative zero, which %g would print as "-0".
  if (v == 0.0) return "0";
  char buf[128];
  // %g drops trailing zeros and switches to an exponent once the value reaches 10^precision, so
  // 1e8 at 7 digits becomes "1e+08". Precision is at most 99 here, which fits the buffer.
  std::snprintf(buf, sizeof buf, "%.*g", precision, v);
  std::string s(buf);
  for (char& c : s) {
    if (c == 'e') c = 'E';
  }
  return s;
}

// kind tells which member counts: i for integers, d for both floating kinds. Floats are widened to
// double but keep their own kind, because it decides how many digits are trusted.
struct Number {
  enum class Kind { Integer, Float, Double } kind;
  int64_t i = 0;
  double d = 0;
};

Digits ToDigits(const Number& n) {
  switch (n.kind) {
    case Number::Kind::Integer: return FromInteger(n.i);
    // A widened 0.1f is 0.100000001490116 at 15 digits; stopping at 7 gives back 0.1.
    case Number::Kind::Float: return FromFloating(n.d, 7);
    case Number::Kind::Double: return FromFloating(n.d, 15);
  }
  return {};
}

std::string DefaultText(const Number& n) {
  switch (n.kind) {
    case Number::Kind::Integer: return std::to_string(n.i);
    case Number::Kind::Float: return General(n.d, 7);
    case Number::Kind::Double: return General(n.d, 15);
  }
  return {};
}

std::string Signed(bool negative, std::string body) {
  return negative ? "-" + body : body;
}

// Parses "X12" into letter and precision; precision -1 when absent, false when malformed.
bool ParseStandard(std::string_view fmt, char& letter, int& precision) {
  // One letter and at most two digits, so precision stays within 0 to 99. Anything longer is left
  // to the custom patterns.
  if (fmt.empty() || fmt.size() > 3) return false;
  char c = fmt[0];
  if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  precision = -1;
  if (fmt.size() > 1) {
    precision = 0;
    for (size_t i = 1; i < fmt.size(); ++i) {
      if (fmt[i] < '0' || fmt[i] > '9') return false;
      precision = precision * 10 + (fmt[i] - '0');
    }
  }
  letter = c;
  return true;
}

// Returns false, leaving out untouched, when the letter is unknown or does not suit the kind of
// number, such as "D" with a float; FormatNumber then falls back to the default text.
bool FormatStandard(const Number& n, char letter, int precision, std::string& out) {
  char up = static_cast<char>(letter >= 'a' ? letter - 'a' + 'A' : letter);
  bool finite = n.kind == Number::Kind::Integer || std::isfinite(n.d);
  switch (up) {
    case 'F':
    case 'N':
    case 'P': {
      if (!finite) {
        out = SpecialText(n.d);
        return true;
      }
      int places = precision < 0 ? 2 : precision;
      Digits d = ToDigits(n);
      // Multiplies by 100 by moving the point, and must come before rounding so that the places
      // count on the percentage: 0.1234 with "P1" gives "12.3 %".
      if (up == 'P') d.intDigits += 2;
      RoundAt(d, places);
      std::string ip = IntegerPart(d);
      if (ip.empty()) ip = "0";
      if (up != 'F') ip = Group(ip);
      std::string body = ip;
      if (places > 0) body += "." + FractionPart(d, places);
      if (up == 'P') body += " %";
      // The sign is checked after rounding, so -0.001 with "F2" prints "0.00" without a minus.
      out = Signed(d.negative && !d.IsZero(), body);
      return true;
    }
    case 'D': {
      if (n.kind != Number::Kind::Integer) return false;
      Digits d = FromInteger(n.i);
      std::string body = d.IsZero() ? "0" : IntegerPart(d);
      // Precision is a minimum digit count that leaves out the sign, which is added afterwards: -5
      // with "D3" gives "-005".
      if (precision > 0 && static_cast<int>(body.size()) < precision) {
        body.insert(0, static_cast<size_t>(precision) - body.size(), '0');
      }
      out = Signed(d.negative, body);
      return true;
    }
    case 'X': {
      if (n.kind != Number::Kind::Integer) return false;
      char buf[32];
      // Negative values print their two's complement in the argument's own width.
      uint64_t bits = static_cast<uint64_t>(n.i);
      if (n.i >= INT32_MIN && n.i < 0) bits &= 0xFFFFFFFFull;
      std::snprintf(buf, sizeof buf, letter == 'x' ? "%llx" : "%llX",
                    static_cast<unsigned long long>(bits));
      std::string body(buf);
      if (precision > 0 && static_cast<int>(body.size()) < precision) {
        body.insert(0, static_cast<size_t>(precision) - body.size(), '0');
      }
      out = body;
      return true;
    }
    case 'G':
    case 'R': {
      // "R" ignores its precision, and "G" with none or 0 means the default text. An integer with
      // a precision goes through double, so 12345 with "G3" gives "1.23E+04".
      if (precision <= 0 || up == 'R' || n.kind == Number::Kind::Integer) {
        if (n.kind == Number::Kind::Integer && up == 'G' && precision > 0) {
          out = General(static_cast<double>(n.i), precision);
        } else {
          out = DefaultText(n);
        }
        return true;
      }
      out = General(n.d, precision);
      return true;
    }
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------------------
// Custom patterns.

struct Token {
  enum class Kind { Zero, Hash, Point, Comma, Percent, Literal } kind;
  std::string text;  // for literals
};

// Always returns at least one section, possibly empty. A ';' inside quotes or after a backslash is
// literal text and does not split.
std::vector<std::vector<Token>> ParseCustom(std::string_view fmt) {
  std::vector<std::vector<Token>> sections(1);
  for (size_t i = 0; i < fmt.size(); ++i) {
    char c = fmt[i];
    // Fetched anew for each character, because adding a section can move the vector's storage and
    // invalidate an older reference.
    auto& sec = sections.back();
    switch (c) {
      case '0': sec.push_back({Token::Kind::Zero, {}}); break;
      case '#': sec.push_back({Token::Kind::Hash, {}}); break;
      case '.': sec.push_back({Token::Kind::Point, {}}); break;
      case ',': sec.push_back({Token::Kind::Comma, {}}); break;
      case '%': sec.push_back({Token::Kind::Percent, {}}); break;
      case ';': sections.emplace_back(); break;
      case '\\':
        if (i + 1 < fmt.size()) sec.push_back({Token::Kind::Literal, std::string(1, fmt[++i])});
        break;
      case '\'':
      case '"': {
        size_t end = fmt.find(c, i + 1);
        // An unclosed quote takes the rest of the pattern as literal text.
        if (end == std::string_view::npos) end = fmt.size();
        sec.push_back({Token::Kind::Literal, std::string(fmt.substr(i + 1, end - i - 1))});
        i = end;
        break;
      }
      default: sec.push_back({Token::Kind::Literal, std::string(1, c)}); break;
    }
  }
  return sections;
}

struct Layout {
  int intPlaceholders = 0;
  // Counts placeholders from the first '0' up to the point, later '#' included: "#,##0" gives 1
  // and "0##" gives 3.
  int minInt = 0;
  int maxFrac = 0;
  // Position of the last '0' after the point, so "0.#0" keeps two places and "0.0#" only one.
  int minFrac = 0;
  bool grouping = false;
  int scaleThousands = 0;
  int percents = 0;
  // SIZE_MAX means no point, which makes every token count as part of the integer side.
  size_t pointIndex = SIZE_MAX;  // first '.' token
};

Layout Analyse(const std::vector<Token>& sec) {
  Layout l;
  for (size_t i = 0; i < sec.size(); ++i) {
    if (sec[i].kind == Token::Kind::Point) {
      l.pointIndex = i;
      break;
    }
  }
  bool seenZero = false;
  int pendingCommas = 0;
  for (size_t i = 0; i < sec.size(); ++i) {
    const Token& t = sec[i];
    if (t.kind == Token::Kind::Percent) ++l.percents;
    if (i >= l.pointIndex) continue;
    if (t.kind == Token::Kind::Zero || t.kind == Token::Kind::Hash) {
      // A comma's role depends on what follows it. Between two digit placeholders it turns on
      // grouping; commas with no placeholder after them before the point remain pending and become
      // divisions by 1000.
      if (pendingCommas > 0 && l.intPlaceholders > 0) l.grouping = true;
      pendingCommas = 0;
      ++l.intPlaceholders;
      if (t.kind == Token::Kind::Zero) seenZero = true;
      if (seenZero) ++l.minInt;
    } else if (t.kind == Token::Kind::Comma) {
      if (l.intPlaceholders > 0) ++pendingCommas;
    }
  }
  l.scaleThousands = pendingCommas;
  if (l.pointIndex != SIZE_MAX) {
    int count = 0;
    for (size_t i = l.pointIndex + 1; i < sec.size(); ++i) {
      const Token& t = sec[i];
      if (t.kind == Token::Kind::Zero || t.kind == Token::Kind::Hash) {
        ++count;
        if (t.kind == Token::Kind::Zero) l.minFrac = count;
      }
    }
    l.maxFrac = count;
  }
  return l;
}

// Scales before rounding, since the places apply to the scaled number: 1234567 with "0,,.#" moves
// the point six places and rounds to 1.2. The digits come by value, so the caller's unscaled copy
// can be prepared again for another section.
Digits Prepare(Digits d, const Layout& l) {
  d.intDigits += 2 * l.percents - 3 * l.scaleThousands;
  RoundAt(d, l.maxFrac);
  return d;
}

std::string RenderCustom(const Digits& d, const std::vector<Token>& sec, const Layout& l,
                         bool withSign) {
  std::string intStr = IntegerPart(d);
  if (static_cast<int>(intStr.size()) < l.minInt) {
    intStr.insert(0, static_cast<size_t>(l.minInt) - intStr.size(), '0');
  }
  // Built at full width, then trimmed of trailing zeros down to minFrac: 2.5 with "0.0##" goes
  // from "500" to "5".
  std::string frac = FractionPart(d, l.maxFrac);
  while (static_cast<int>(frac.size()) > l.minFrac && frac.back() == '0') frac.pop_back();

  std::string out;
  const int len = static_cast<int>(intStr.size());
  auto emitInt = [&](int index) {
    out.push_back(intStr[static_cast<size_t>(index)]);
    int left = len - 1 - index;
    if (l.grouping && left > 0 && left % 3 == 0) out.push_back(',');
  };
  int k = 0;      // integer placeholder counter
  int fk = 0;     // fraction placeholder counter
  for (size_t i = 0; i < sec.size(); ++i) {
    const Token& t = sec[i];
    bool inInt = i < l.pointIndex;
    switch (t.kind) {
      case Token::Kind::Zero:
      case Token::Kind::Hash:
        if (inInt) {
          // Digits are matched to placeholders from the right. With "#,##0" and 42 the first two
          // indexes are -2 and -1 and print nothing; with "0" and 123 the first placeholder has
          // index 2, so the surplus digits 1 and 2 are written ahead of it.
          int index = len - (l.intPlaceholders - k);
          if (k == 0) {
            for (int j = 0; j < index; ++j) emitInt(j);
          }
          if (index >= 0) emitInt(index);
          ++k;
        } else {
          if (fk < static_cast<int>(frac.size())) out.push_back(frac[static_cast<size_t>(fk)]);
          ++fk;
        }
        break;
      case Token::Kind::Point:
        if (i == l.pointIndex) {
          // Without integer placeholders the integer digits stand right before the point.
          if (l.intPlaceholders == 0) out += intStr;
          // The point disappears with an empty fraction, so 3 with "0.##" prints "3".
          if (!frac.empty()) out.push_back('.');
        }
        break;
      case Token::Kind::Comma: break;
      case Token::Kind::Percent: out.push_back('%'); break;
      case Token::Kind::Literal: out += t.text; break;
    }
  }
  // The minus goes in front of everything, literals included: -5 with "$0" gives "-$5".
  if (withSign && d.negative && !d.IsZero()) out.insert(0, "-");
  return out;
}

std::string FormatCustom(const Number& n, std::string_view fmt) {
  if (n.kind != Number::Kind::Integer && !std::isfinite(n.d)) return SpecialText(n.d);
  auto sections = ParseCustom(fmt);
  Digits raw = ToDigits(n);
  size_t which = 0;
  bool withSign = true;
  // A filled second section takes over the negative sign, so -5 with "0;(0)" prints "(5)". If it
  // is empty, the first section is used and keeps the minus.
  if (raw.negative && !raw.IsZero() && sections.size() >= 2 && !sections[1].empty()) {
    which = 1;
    withSign = false;
  } else if (raw.IsZero() && sections.size() >= 3 && !sections[2].empty()) {
    which = 2;
  }
  Layout l = Analyse(sections[which]);
  Digits d = Prepare(raw, l);
  // A value can become zero only through rounding, and then the third section applies too: 0.01
  // with "0.0;(0.0);zero" prints "zero". It is prepared again from raw because each section has
  // its own scale and places.
  if (which != 2 && d.IsZero() && sections.size() >= 3 && !sections[2].empty()) {
    which = 2;
    l = Analyse(sections[2]);
    d = Prepare(raw, l);
    withSign = false;
  }
  if (!withSign) d.negative = false;
  return RenderCustom(d, sections[which], l, withSign);
}

bool LooksStandard(std::string_view fmt) {
  char letter = 0;
  int precision;
  return ParseStandard(fmt, letter, precision);
}

std::string FormatNumber(const Number& n, std::string_view fmt) {
  if (fmt.empty()) return DefaultText(n);
  // Standard formats take precedence, so a short pattern such as "x0" means hexadecimal; a literal
  // letter there needs quotes.
  if (LooksStandard(fmt)) {
    char letter = 0;
    int precision;
    ParseStandard(fmt, letter, precision);
    std::string out;
    if (FormatStandard(n, letter, precision, out)) return out;
    engine::Debug::LogWarning("Format string not supported: " + std::string(fmt));
    return DefaultText(n);
  }
  return FormatCustom(n, fmt);
}

std::string Align(std::string s, int alignment) {
  // Widened before negation, because the smallest int has no positive counterpart in 32 bits.
  size_t width = static_cast<size_t>(alignment < 0 ? -static_cast<int64_t>(alignment) : alignment);
  if (s.size() >= width) return s;
  if (alignment > 0) return std::string(width - s.size(), ' ') + s;
  return s + std::string(width - s.size(), ' ');
}

}  // namespace

std::string FormatValue(const FormatArg& arg, std::string_view format) {
  const auto& v = arg.value();
  // Texts and flags ignore the format string; only numbers use it.
  if (auto p = std::get_if<std::string>(&v)) return *p;
  if (auto p = std::get_if<bool>(&v)) return *p ? "True" : "False";
  Number n{Number::Kind::Integer};
  if (auto p = std::get_if<int32_t>(&v)) {
    n.i = *p;
  } else if (auto p = std::get_if<int64_t>(&v)) {
    n.i = *p;
  } else if (auto p = std::get_if<float>(&v)) {
    n.kind = Number::Kind::Float;
    n.d = static_cast<double>(*p);
  } else if (auto p = std::get_if<double>(&v)) {
    n.kind = Number::Kind::Double;
    n.d = *p;
  }
  return FormatNumber(n, format);
}

std::string FormatList(std::string_view pattern, const std::vector<FormatArg>& args) {
  std::string out;
  out.reserve(pattern.size() + 16);
  size_t i = 0;
  while (i < pattern.size()) {
    char c = pattern[i];
    if (c == '{') {
      if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
        out.push_back('{');
        i += 2;
        continue;
      }
      // The first '}' ends the placeholder, even inside a quoted literal, so a format cannot
      // contain one.
      size_t close = pattern.find('}', i + 1);
      if (close == std::string_view::npos) {
        engine::Debug::LogWarning("Format placeholder not closed: " + std::string(pattern));
        out.append(pattern.substr(i));
        break;
      }
      std::string_view item = pattern.substr(i + 1, close - i - 1);
      std::string_view whole = pattern.substr(i, close - i + 1);
      // Moved past the placeholder before it is checked, so each continue below resumes after it
      // and cannot loop on the same text.
      i = close + 1;

      // index
      size_t p = 0;
      while (p < item.size() && item[p] == ' ') ++p;
      size_t start = p;
      int64_t index = 0;
      // Nine digits at most; a tenth is left over and makes the placeholder malformed.
      while (p < item.size() && item[p] >= '0' && item[p] <= '9' && p - start < 9) {
        index = index * 10 + (item[p] - '0');
        ++p;
      }
      bool ok = p > start;
      while (p < item.size() && item[p] == ' ') ++p;
      int alignment = 0;
      if (ok && p < item.size() && item[p] == ',') {
        ++p;
        while (p < item.size() && item[p] == ' ') ++p;
        bool neg = false;
        if (p < item.size() && item[p] == '-') {
          neg = true;
          ++p;
        }
        size_t as = p;
        while (p < item.size() && item[p] >= '0' && item[p] <= '9' && p - as < 6) {
          alignment = alignment * 10 + (item[p] - '0');
          ++p;
        }
        ok = p > as;
        if (neg) alignment = -alignment;
        while (p < item.size() && item[p] == ' ') ++p;
      }
      std::string_view format;
      if (ok && p < item.size()) {
        if (item[p] == ':') {
          format = item.substr(p + 1);
        } else {
          ok = false;
        }
      }
      if (!ok) {
        engine::Debug::LogWarning("Format placeholder malformed: " + std::string(whole));
        out.append(whole);
        continue;
      }
      if (index >= static_cast<int64_t>(args.size())) {
        engine::Debug::LogWarning("Format argument missing: " + std::string(whole));
        out.append(whole);
        continue;
      }
      // Alignment applies to the finished text: "{0,6:F1}" with 2.25 pads "2.3" with three spaces
      // on the left.
      out += Align(FormatValue(args[static_cast<size_t>(index)], format), alignment);
      continue;
    }
    if (c == '}') {
      if (i + 1 < pattern.size() && pattern[i + 1] == '}') {
        i += 2;
      } else {
        engine::Debug::LogWarning("Format brace not opened: " + std::string(pattern));
        i += 1;
      }
      out.push_back('}');
      continue;
    }
    out.push_back(c);
    ++i;
  }
  return out;
}

std::string FloatToString(float value) { return General(static_cast<double>(value), 7); }

std::string DoubleToString(double value) { return General(value, 15); }

}  // namespace textfmt
