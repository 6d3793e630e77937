#pragma once
// Composite text formatting in the .NET style shared by every screen:
//   textfmt::Format("Lv {0}", level), textfmt::Format("{0:N0} / {1:0.##}", gold, rate)
// Placeholders are "{index[,alignment][:format]}"; "{{" and "}}" stand for braces.
// Formats: standard "N", "F", "D", "P", "X", "G" (with an optional precision) and custom
// patterns of '0', '#', '.', ',', '%', quoted literals and ';' sections ("0.##", "#,##0").
// Texts are culture-invariant: "." as the decimal point, "," between thousands.
// A placeholder without an argument is kept as written and logged; nothing here throws.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace textfmt {

// One formatting argument: an integer, a float, a double, a text (a char is a one-letter
// text) or a flag.
class FormatArg {
 public:
  using Value = std::variant<int32_t, int64_t, float, double, std::string, bool>;

  FormatArg(bool v) : value_(v) {}
  FormatArg(float v) : value_(v) {}
  FormatArg(double v) : value_(v) {}
  FormatArg(const char* v) : value_(std::string(v ? v : "")) {}
  FormatArg(std::string v) : value_(std::move(v)) {}
  FormatArg(std::string_view v) : value_(std::string(v)) {}
  FormatArg(char v) : value_(std::string(1, v)) {}
  template <typename T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
  FormatArg(T v) {
    if constexpr (std::is_signed_v<T> && sizeof(T) <= sizeof(int32_t)) {
      value_ = static_cast<int32_t>(v);
    } else if constexpr (std::is_unsigned_v<T> && sizeof(T) < sizeof(int32_t)) {
      value_ = static_cast<int32_t>(v);
    } else {
      // Unsigned 64-bit values above the int64 range are not used by the game; they clamp.
      if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(int64_t)) {
        value_ = v > static_cast<T>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(v);
      } else {
        value_ = static_cast<int64_t>(v);
      }
    }
  }

  const Value& value() const { return value_; }

 private:
  Value value_;
};

// Formats `pattern` with the given arguments.
std::string FormatList(std::string_view pattern, const std::vector<FormatArg>& args);

template <typename... Args>
std::string Format(const std::string& pattern, const Args&... args) {
  return FormatList(pattern, std::vector<FormatArg>{FormatArg(args)...});
}

// One value with one format string, as "{0:format}" would print it ("" = default text).
std::string FormatValue(const FormatArg& arg, std::string_view format);

// A float printed as a float: the shortest form with at most 7 significant digits
// (0.05f * 100 -> "5", 0.025f * 100 -> "2.5", 1e8f -> "1E+08").
std::string FloatToString(float value);
// A double printed by default: at most 15 significant digits.
std::string DoubleToString(double value);

}  // namespace textfmt
