/*
 * Writes JSON pieces straight into a string and reads JSON through a pull cursor. The Append
 * functions add to the end of the caller's string. A reader looks ahead with Peek, takes values
 * with the Read calls, and walks a container with BeginArray or BeginObject followed by
 * NextElement or NextKey before each value. Cursor keeps a pointer into the text, the nesting
 * depth and the first error; once Fail has run, the pointer sits at the end and later reads fail
 * too. Both sides check UTF-8 with Utf8SequenceLength.
 */
#include "engine/json_text.h"

#include <array>
#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

namespace engine::jsontext {

void AppendInt(std::string& out, int64_t v) {
  // The longest values, -9223372036854775808 and 18446744073709551615, take 20 characters, so the
  // conversion always fits. to_chars writes no terminating zero, hence the length from the
  // returned pointer.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, static_cast<size_t>(r.ptr - buf));
}

void AppendUnsigned(std::string& out, uint64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, static_cast<size_t>(r.ptr - buf));
}

void AppendDouble(std::string& out, double v) {
  // The library routine below expects a finite value, so infinities and NaN must be turned away
  // first.
  if (!std::isfinite(v)) {
    out.append("null", 4);
    return;
  }
  char buf[64];
  // std::to_chars would not do here: it writes 1.0 as "1", while this routine gives "1.0".
  char* end = nlohmann::detail::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, static_cast<size_t>(end - buf));
}

// Reads s[i] straight away, so i must be below s.size().
size_t Utf8SequenceLength(std::string_view s, size_t i) {
  const auto at = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  const uint8_t b0 = at(i);
  const size_t left = s.size() - i;
  auto cont = [&](size_t k, uint8_t lo = 0x80, uint8_t hi = 0xBF) { return at(i + k) >= lo && at(i + k) <= hi; };
  if (b0 < 0x80) return 1;
  // C0 and C1 could only start overlong forms of ASCII, so two-byte leads begin at C2.
  if (b0 >= 0xC2 && b0 <= 0xDF) return left >= 2 && cont(1) ? 2 : 0;
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (left < 3) return 0;
    // After E0 a second byte below A0 would be overlong. After ED one above 9F would encode a
    // surrogate, U+D800 being ED A0 80.
    const uint8_t lo = b0 == 0xE0 ? 0xA0 : 0x80;
    const uint8_t hi = b0 == 0xED ? 0x9F : 0xBF;
    return cont(1, lo, hi) && cont(2) ? 3 : 0;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (left < 4) return 0;
    // After F0 a second byte below 90 would be overlong. After F4 one above 8F would pass
    // U+10FFFF, which is F4 8F BF BF.
    const uint8_t lo = b0 == 0xF0 ? 0x90 : 0x80;
    const uint8_t hi = b0 == 0xF4 ? 0x8F : 0xBF;
    return cont(1, lo, hi) && cont(2) && cont(3) ? 4 : 0;
  }
  return 0;
}

// Bytes that need no escape are appended in whole runs: a run is flushed before each escape and
// once at the end. When bad UTF-8 throws, out keeps what was appended up to then.
void AppendString(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  size_t run = 0;  // start of the bytes copied as they are
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<uint8_t>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
      ++i;
      continue;
    }
    if (c >= 0x80) {
      const size_t n = Utf8SequenceLength(s, i);
      if (n == 0) {
        // dump's own error, with its wording and byte index.
        (void)nlohmann::json(std::string(s)).dump();
        // Reached only if dump accepted the text after all, so the function still refuses it.
        throw nlohmann::json::type_error::create(316, "invalid UTF-8", static_cast<const nlohmann::json*>(nullptr));
      }
      i += n;
      continue;
    }
    out.append(s.data() + run, i - run);
    switch (c) {
      case '"': out.append("\\\"", 2); break;
      case '\\': out.append("\\\\", 2); break;
      case '\b': out.append("\\b", 2); break;
      case '\f': out.append("\\f", 2); break;
      case '\n': out.append("\\n", 2); break;
      case '\r': out.append("\\r", 2); break;
      case '\t': out.append("\\t", 2); break;
      default: {
        const char esc[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
        out.append(esc, 6);
      }
    }
    ++i;
    // The next run starts after the escaped byte, which must not be copied raw as well.
    run = i;
  }
  out.append(s.data() + run, s.size() - run);
  out.push_back('"');
}

}  // namespace engine::jsontext

namespace engine::jsontext {

// The text is not copied, so it must outlive the cursor and the views read from it. begin_ stays
// in front of a skipped byte-order mark, so error offsets count its three bytes.
Cursor::Cursor(std::string_view text, int maxDepth)
    : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()), maxDepth_(maxDepth) {
  if (text.size() >= 3 && static_cast<uint8_t>(text[0]) == 0xEF && static_cast<uint8_t>(text[1]) == 0xBB &&
      static_cast<uint8_t>(text[2]) == 0xBF)
    p_ += 3;
}

// The first error is kept, as later ones follow from it. The offset comes from p_, so callers move
// p_ to the faulty byte before calling.
bool Cursor::Fail(const char* what) {
  if (!failed_) {
    failed_ = true;
    error_ = std::string("syntax error at byte ") + std::to_string(p_ - begin_) + ": " + what;
  }
  p_ = end_;
  return false;
}

// JSON allows just these four; isspace would also take vertical tab and form feed.
void Cursor::SkipSpace() {
  while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
}

bool Cursor::Expect(char c, const char* what) {
  SkipSpace();
  if (p_ < end_ && *p_ == c) {
    ++p_;
    return true;
  }
  return Fail(what);
}

// The byte after the word is not checked: in "nullx" the word is read, and the x is refused by the
// next NextElement, NextKey or AtEnd.
bool Cursor::Literal(std::string_view word) {
  if (static_cast<size_t>(end_ - p_) >= word.size() && std::string_view(p_, word.size()) == word) {
    p_ += word.size();
    return true;
  }
  return Fail("invalid literal");
}

// Judges by the first byte and consumes only whitespace, so p_ then stands on the value itself. A
// lone "-" counts as Number until ReadNumber looks for the digit.
Cursor::Kind Cursor::Peek() {
  if (failed_) return Kind::Bad;
  SkipSpace();
  if (p_ >= end_) return Kind::Bad;
  switch (*p_) {
    case 'n': return Kind::Null;
    case 't':
    case 'f': return Kind::Bool;
    case '"': return Kind::String;
    case '[': return Kind::Array;
    case '{': return Kind::Object;
    case '-': return Kind::Number;
    default: return *p_ >= '0' && *p_ <= '9' ? Kind::Number : Kind::Bad;
  }
}

bool Cursor::ReadNull() {
  if (Peek() != Kind::Null) return Fail("expected null");
  return Literal("null");
}

bool Cursor::ReadBool(bool& out) {
  if (Peek() != Kind::Bool) return Fail("expected true or false");
  out = *p_ == 't';
  return Literal(out ? "true" : "false");
}

// Walks the JSON grammar with q first and converts afterwards, because from_chars alone would take
// forms JSON forbids, such as "01" or "1.".
bool Cursor::ReadNumber(Number& out) {
  if (Peek() != Kind::Number) return Fail("expected a number");
  const char* start = p_;
  const char* q = p_;
  const auto digit = [&](const char* at) { return at < end_ && *at >= '0' && *at <= '9'; };
  bool negative = false;
  if (*q == '-') {
    negative = true;
    ++q;
  }
  if (!digit(q)) return Fail("invalid number; expected digit after '-'");
  // A leading zero stands alone: in "012" the number ends after the 0 and the following call
  // refuses the 1.
  if (*q == '0') {
    ++q;
  } else {
    while (digit(q)) ++q;
  }
  bool integer = true;
  int64_t intDigitsEnd = q - start;
  if (q < end_ && *q == '.') {
    integer = false;
    ++q;
    if (!digit(q)) return Fail("invalid number; expected digit after '.'");
    while (digit(q)) ++q;
  }
  long exponent = 0;
  if (q < end_ && (*q == 'e' || *q == 'E')) {
    integer = false;
    ++q;
    bool expNegative = false;
    if (q < end_ && (*q == '+' || *q == '-')) {
      expNegative = *q == '-';
      ++q;
    }
    if (!digit(q)) return Fail("invalid number; expected digit after exponent sign");
    while (digit(q)) {
      // The cap keeps a long exponent from overflowing: 1e9999999 is held as 999999, still far
      // outside the double range.
      if (exponent < 100000) exponent = exponent * 10 + (*q - '0');
      ++q;
    }
    if (expNegative) exponent = -exponent;
  }
  p_ = q;
  // An integer that does not fit 64 bits falls through to the double below: 18446744073709551616,
  // one past the unsigned range, becomes Float. "-0" takes the signed branch and gives 0.
  if (integer) {
    if (negative) {
      int64_t v = 0;
      auto r = std::from_chars(start, q, v);
      if (r.ec == std::errc() && r.ptr == q) {
        out = Number{Number::Signed, v, 0, 0};
        return true;
      }
    } else {
      uint64_t v = 0;
      auto r = std::from_chars(start, q, v);
      if (r.ec == std::errc() && r.ptr == q) {
        out = Number{Number::Unsigned, 0, v, 0};
        return true;
      }
    }
  }
  double d = 0;
  auto r = std::from_chars(start, q, d);
  if (r.ec == std::errc::result_out_of_range) {
    // Past the double range: an overflow is refused as the parser refuses it, an underflow reads
    // as zero.
    const long magnitude = static_cast<long>(intDigitsEnd - (negative ? 1 : 0)) - 1 + exponent;
    // magnitude is the power of ten of the leading integer digit: 1e400 gives 1 - 1 + 400 = 400
    // and is refused, 1e-400 gives -400 and becomes zero.
    if (magnitude > 0) {
      p_ = start;
      return Fail("number overflow");
    }
    d = negative ? -0.0 : 0.0;
  } else if (r.ec != std::errc() || r.ptr != q || !std::isfinite(d)) {
    p_ = start;
    return Fail("number overflow");
  }
  out = Number{Number::Float, 0, 0, d};
  return true;
}

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// U+20AC, for example, takes the three-byte branch and gives E2 82 AC. Surrogates are not checked
// here; ReadStringView refuses unpaired ones before calling.
void PutUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

namespace {

// The bytes that end a run of plain text in a string: the quote, the backslash, control
// characters and the bytes of multi-byte sequences.
constexpr auto kStringStop = [] {
  std::array<bool, 256> stop{};
  // The counter is an int because an eight-bit one would wrap after 255 and never end the loop.
  for (int c = 0; c < 256; ++c) stop[static_cast<size_t>(c)] = c < 0x20 || c == '"' || c == '\\' || c >= 0x80;
  return stop;
}();

}  // namespace

// Works in two stages: the first loop scans without copying, and the second takes over at the
// first escape or fault and decodes into scratch.
bool Cursor::ReadStringView(std::string_view& view, std::string& scratch) {
  if (Peek() != Kind::String) return Fail("expected a string");
  ++p_;
  const char* start = p_;
  std::string_view text(p_, static_cast<size_t>(end_ - p_));
  size_t i = 0;
  // Plain bytes up to the closing quote are the text itself.
  while (true) {
    while (i < text.size() && !kStringStop[static_cast<uint8_t>(text[i])]) ++i;
    if (i >= text.size()) break;
    const auto c = static_cast<uint8_t>(text[i]);
    if (c == '"') {
      view = std::string_view(start, i);
      p_ = start + i + 1;
      return true;
    }
    // The second loop deals with both cases: it decodes the escape or reports the control
    // character.
    if (c == '\\' || c < 0x20) break;
    const size_t n = Utf8SequenceLength(text, i);
    if (n == 0) {
      p_ = start + i;
      return Fail("invalid UTF-8 in string");
    }
    i += n;
  }
  // Copies the plain part already scanned and discards whatever scratch held from an earlier
  // string.
  scratch.assign(start, i);
  while (i < text.size()) {
    const auto c = static_cast<uint8_t>(text[i]);
    if (c == '"') {
      // From here view depends on scratch and is good only until scratch changes or goes away.
      view = scratch;
      p_ = start + i + 1;
      return true;
    }
    if (c < 0x20) {
      p_ = start + i;
      return Fail("control character in string must be escaped");
    }
    if (c >= 0x80) {
      const size_t n = Utf8SequenceLength(text, i);
      if (n == 0) {
        p_ = start + i;
        return Fail("invalid UTF-8 in string");
      }
      scratch.append(text.data() + i, n);
      i += n;
      continue;
    }
    if (c != '\\') {
      scratch.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    // A backslash as the last byte leaves the string unclosed, which is reported after the loop.
    if (i + 1 >= text.size()) break;
    const char e = text[i + 1];
    i += 2;
    switch (e) {
      case '"': scratch.push_back('"'); break;
      case '\\': scratch.push_back('\\'); break;
      case '/': scratch.push_back('/'); break;
      case 'b': scratch.push_back('\b'); break;
      case 'f': scratch.push_back('\f'); break;
      case 'n': scratch.push_back('\n'); break;
      case 'r': scratch.push_back('\r'); break;
      case 't': scratch.push_back('\t'); break;
      case 'u': {
        auto hex4 = [&](size_t at, uint32_t& v) {
          if (at + 4 > text.size()) return false;
          v = 0;
          for (size_t k = 0; k < 4; ++k) {
            const int h = HexValue(text[at + k]);
            if (h < 0) return false;
            v = v * 16 + static_cast<uint32_t>(h);
          }
          return true;
        };
        uint32_t cp = 0;
        if (!hex4(i, cp)) {
          p_ = start + i;
          return Fail("'\\u' must be followed by 4 hex digits");
        }
        i += 4;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          uint32_t low = 0;
          if (i + 1 < text.size() && text[i] == '\\' && text[i + 1] == 'u' && hex4(i + 2, low) && low >= 0xDC00 &&
              low <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            i += 6;
          } else {
            p_ = start + i;
            return Fail("surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF");
          }
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
          p_ = start + i;
          return Fail("surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF");
        }
        PutUtf8(scratch, cp);
        break;
      }
      default:
        // i is already past the escape letter, so one step back puts the error on it.
        p_ = start + i - 1;
        return Fail("invalid string: forbidden character after backslash");
    }
  }
  p_ = end_;
  return Fail("invalid string: missing closing quote");
}

bool Cursor::ReadString(std::string& out) {
  std::string_view view;
  std::string scratch;
  if (!ReadStringView(view, scratch)) return false;
  // Equal pointers mean the text was decoded into scratch, which can be moved out; otherwise view
  // lies in the input and must be copied.
  if (view.data() == scratch.data()) out = std::move(scratch);
  else out.assign(view.data(), view.size());
  return true;
}

// With maxDepth_ 1, "[1]" is taken and "[[1]]" is refused at the inner bracket. The level is given
// back when NextElement or NextKey consumes the closing character.
bool Cursor::Enter(Kind kind, const char* expected) {
  if (Peek() != kind) return Fail(expected);
  if (++depth_ > maxDepth_) {
    Fail("");
    // Replaces the message Fail has just built. No earlier error is lost, because Peek gives Bad
    // on a failed cursor and the first test returns.
    error_ = "nested deeper than " + std::to_string(maxDepth_) + " levels";
    return false;
  }
  ++p_;
  return true;
}

bool Cursor::BeginArray() { return Enter(Kind::Array, "expected an array"); }

bool Cursor::BeginObject() { return Enter(Kind::Object, "expected an object"); }

// The caller sets first to true for each new array, passes the same variable every time and reads
// one value between calls.
bool Cursor::NextElement(bool& first) {
  if (failed_) return false;
  SkipSpace();
  if (p_ >= end_) return Fail("unexpected end of input in an array");
  if (*p_ == ']' && first) {
    ++p_;
    --depth_;
    first = false;
    return false;
  }
  if (first) {
    first = false;
    return true;
  }
  // What follows the comma is left to the value read, so "[1,]" gives true here and the "]" is
  // then refused as a value.
  if (*p_ == ',') {
    ++p_;
    return true;
  }
  if (*p_ == ']') {
    ++p_;
    --depth_;
    return false;
  }
  return Fail("expected ',' or ']'");
}

// key may point into scratch, so use it before the next call with the same scratch. Repeated keys
// are not detected; each is handed out in turn.
bool Cursor::NextKey(bool& first, std::string_view& key, std::string& scratch) {
  if (failed_) return false;
  SkipSpace();
  if (p_ >= end_) return Fail("unexpected end of input in an object");
  if (*p_ == '}' && first) {
    ++p_;
    --depth_;
    first = false;
    return false;
  }
  if (!first) {
    if (*p_ == '}') {
      ++p_;
      --depth_;
      return false;
    }
    if (*p_ != ',') return Fail("expected ',' or '}'");
    ++p_;
  }
  first = false;
  SkipSpace();
  // Also refuses a trailing comma: in {"a":1,} a closing brace stands where the key must be.
  if (p_ >= end_ || *p_ != '"') return Fail("expected an object key");
  if (!ReadStringView(key, scratch)) return false;
  return Expect(':', "expected ':' after an object key");
}

// Reads each value in full, so malformed text is refused even when its content is not wanted. It
// recurses once per level, and Enter bounds that by maxDepth_.
bool Cursor::Skip() {
  switch (Peek()) {
    case Kind::Null: return ReadNull();
    case Kind::Bool: {
      bool b;
      return ReadBool(b);
    }
    case Kind::Number: {
      Number n;
      return ReadNumber(n);
    }
    case Kind::String: {
      std::string_view v;
      std::string scratch;
      return ReadStringView(v, scratch);
    }
    case Kind::Array: {
      if (!BeginArray()) return false;
      bool first = true;
      while (NextElement(first))
        if (!Skip()) return false;
      // NextElement gives false both at the closing bracket and on an error; failed_ tells them
      // apart.
      return !failed_;
    }
    case Kind::Object: {
      if (!BeginObject()) return false;
      bool first = true;
      std::string_view key;
      std::string scratch;
      while (NextKey(first, key, scratch))
        if (!Skip()) return false;
      return !failed_;
    }
    case Kind::Bad: break;
  }
  return Fail(p_ >= end_ ? "unexpected end of input" : "unexpected character");
}

bool Cursor::AtEnd() {
  // A failed cursor is parked at end_, so without this test it would look as if the whole text had
  // been read. Leftover text gives false without setting an error.
  if (failed_) return false;
  SkipSpace();
  return p_ == end_;
}

}  // namespace engine::jsontext
