#pragma once
// JSON text pieces written and read without building a document: the number and string forms
// nlohmann::json::dump gives (compact, UTF-8 kept, control characters escaped), so text written
// here is byte for byte the text a dump of the same values gives.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::jsontext {

// Appends a signed or unsigned integer.
void AppendInt(std::string& out, int64_t v);
void AppendUnsigned(std::string& out, uint64_t v);
// Appends a finite double as dump does (shortest round trip, "1.0" for whole numbers); a value
// that is not finite is written as null, as dump does.
void AppendDouble(std::string& out, double v);
// Appends a quoted, escaped string. Text that is not UTF-8 throws nlohmann::json::type_error
// (316), as dump does.
void AppendString(std::string& out, std::string_view s);

// The length of the well-formed UTF-8 sequence that starts at s[i], or 0 when the bytes there
// are not one (overlong forms, surrogates and code points past U+10FFFF are not).
size_t Utf8SequenceLength(std::string_view s, size_t i);

}  // namespace engine::jsontext

namespace engine::jsontext {

// A number as the JSON text gives it, sorted as nlohmann::json sorts numbers: an integer that
// fits a signed 64-bit value (negative) or an unsigned one (positive), else a double.
struct Number {
  enum Kind : uint8_t { Signed, Unsigned, Float } kind = Signed;
  int64_t i = 0;
  uint64_t u = 0;
  double d = 0;
  double AsDouble() const {
    return kind == Signed ? static_cast<double>(i) : kind == Unsigned ? static_cast<double>(u) : d;
  }
};

// A pull reader over JSON text that accepts exactly what nlohmann::json::parse accepts (strict
// grammar, well-formed UTF-8, a leading byte-order mark skipped, finite numbers only) and refuses
// arrays and objects nested deeper than maxDepth. After the first error every call fails and
// error() says what and where.
class Cursor {
 public:
  enum class Kind : uint8_t { Null, Bool, Number, String, Array, Object, Bad };

  Cursor(std::string_view text, int maxDepth);

  // The kind of the next value (Bad at the end of the text or on a byte no value starts with).
  Kind Peek();
  bool ReadNull();
  bool ReadBool(bool& out);
  bool ReadNumber(Number& out);
  bool ReadString(std::string& out);
  // Reads a string whose decoded text is in `view`: the text itself when it holds no escape,
  // else `scratch`.
  bool ReadStringView(std::string_view& view, std::string& scratch);
  // Arrays: BeginArray, then Next(first) before each element until it gives false (false
  // with failed() set on an error).
  bool BeginArray();
  bool NextElement(bool& first);
  // Objects: BeginObject, then NextKey(first, key) before each value until it gives false.
  bool BeginObject();
  bool NextKey(bool& first, std::string_view& key, std::string& scratch);
  // Checks and skips the next value.
  bool Skip();
  // True when only whitespace is left.
  bool AtEnd();

  const char* position() const { return p_; }
  void Rewind(const char* at) { p_ = at; }
  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }
  bool Fail(const char* what);

 private:
  void SkipSpace();
  bool Expect(char c, const char* what);
  bool Literal(std::string_view word);
  // Enters an array or an object: its opening character, one level deeper.
  bool Enter(Kind kind, const char* expected);

  const char* begin_;
  const char* p_;
  const char* end_;
  int depth_ = 0;
  int maxDepth_;
  bool failed_ = false;
  std::string error_;
};

namespace detail {

template <class Json, class Handler>
bool SaxValue(Cursor& cur, Handler& h, typename Json::string_t& buf) {
  switch (cur.Peek()) {
    case Cursor::Kind::Null: return cur.ReadNull() && h.null();
    case Cursor::Kind::Bool: {
      bool b = false;
      return cur.ReadBool(b) && h.boolean(b);
    }
    case Cursor::Kind::Number: {
      Number n;
      if (!cur.ReadNumber(n)) return false;
      if (n.kind == Number::Signed) return h.number_integer(n.i);
      if (n.kind == Number::Unsigned) return h.number_unsigned(n.u);
      static const typename Json::string_t kNoText;
      return h.number_float(n.d, kNoText);
    }
    case Cursor::Kind::String: {
      std::string_view view;
      std::string scratch;
      if (!cur.ReadStringView(view, scratch)) return false;
      buf.assign(view.data(), view.size());
      return h.string(buf);
    }
    case Cursor::Kind::Array: {
      if (!cur.BeginArray() || !h.start_array(static_cast<std::size_t>(-1))) return false;
      bool first = true;
      while (cur.NextElement(first))
        if (!SaxValue<Json>(cur, h, buf)) return false;
      return !cur.failed() && h.end_array();
    }
    case Cursor::Kind::Object: {
      if (!cur.BeginObject() || !h.start_object(static_cast<std::size_t>(-1))) return false;
      bool first = true;
      std::string_view key;
      std::string scratch;
      while (cur.NextKey(first, key, scratch)) {
        buf.assign(key.data(), key.size());
        if (!h.key(buf) || !SaxValue<Json>(cur, h, buf)) return false;
      }
      return !cur.failed() && h.end_object();
    }
    case Cursor::Kind::Bad: break;
  }
  return false;
}

}  // namespace detail

// Gives a handler of nlohmann::json's event interface the events of the whole text, as
// Json::sax_parse gives them for a text it takes (number_float gets no number text). False when
// the text is refused or a handler call gave false; the handler may have seen the events before
// the fault, so run Json::sax_parse with a fresh handler for the parser's error. Exceptions of the
// handler pass through; arrays and objects deeper than maxDepth are refused (the reader recurses
// once a level).
template <class Json, class Handler>
bool SaxParse(std::string_view text, Handler& handler, int maxDepth) {
  Cursor cur(text, maxDepth);
  typename Json::string_t buf;
  return detail::SaxValue<Json>(cur, handler, buf) && cur.AtEnd();
}

}  // namespace engine::jsontext
