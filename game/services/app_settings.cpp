/*
 * Keeps one JSON object for the whole process and answers typed lookups in it, each with the
 * caller's fallback. Load empties the object first and installs the parsed one only after every
 * check has passed, so a failed load leaves defaults and not the earlier settings. The getters
 * share Find for the lookup and WrongType for the warning. References and pointers into the object
 * hold only until the next Load, Set or Reset.
 */
#include "game/services/app_settings.h"

#include <cmath>
#include <limits>

#include "engine/fileio.h"
#include "engine/log.h"

namespace {

// 1 MiB; a text of exactly this size is still accepted.
constexpr size_t kMaxSettingsBytes = 1 << 20;

nlohmann::json& Root() {
  static nlohmann::json root = nlohmann::json::object();
  return root;
}

// Null means that the section or the key is missing, which is silent. A key whose value is JSON
// null is found, and then fails the getter's type check with a warning.
const nlohmann::json* Find(const std::string& section, const std::string& key) {
  const nlohmann::json& s = AppSettings::Section(section);
  auto it = s.find(key);
  return it == s.end() ? nullptr : &*it;
}

void WrongType(const std::string& section, const std::string& key) {
  engine::Debug::LogWarning("Settings: " + section + "." + key + " has the wrong type; the default is kept");
}

}  // namespace

bool AppSettings::Load(const std::string& path) {
  Reset();
  auto text = engine::ReadFileText(path);
  if (!text) {
    engine::Debug::LogWarning("Settings: no file at " + path + "; every setting keeps its default");
    return false;
  }
  if (text->size() > kMaxSettingsBytes) {
    engine::Debug::LogWarning("Settings: " + path + " is too large; every setting keeps its default");
    return false;
  }
  // A shallow file: sections of plain values, a few levels deep at most.
  int depth = 0;
  // The parser drops values that the callback refuses instead of failing, so the flag records that
  // the whole file must be rejected. Once set it refuses everything that follows.
  bool tooDeep = false;
  // The last argument turns exceptions off: malformed text comes back as a discarded value, which
  // the check below catches.
  nlohmann::json parsed = nlohmann::json::parse(
      *text,
      [&](int d, nlohmann::json::parse_event_t, nlohmann::json&) {
        depth = d;
        if (depth > 16) tooDeep = true;
        return !tooDeep;
      },
      false);
  if (tooDeep || parsed.is_discarded() || !parsed.is_object()) {
    engine::Debug::LogWarning("Settings: " + path + " is not a JSON object of sections; every setting keeps its default");
    return false;
  }
  Root() = std::move(parsed);
  return true;
}

void AppSettings::Set(const nlohmann::json& root) { Root() = root.is_object() ? root : nlohmann::json::object(); }
void AppSettings::Reset() { Root() = nlohmann::json::object(); }
const nlohmann::json& AppSettings::root() { return Root(); }

const nlohmann::json& AppSettings::Section(const std::string& name) {
  // Static, because the function returns a reference. A section that is not an object also reads
  // as empty, so its keys give their fallbacks without a warning.
  static const nlohmann::json empty = nlohmann::json::object();
  auto it = Root().find(name);
  return it != Root().end() && it->is_object() ? *it : empty;
}

// An empty string in the file counts as a value and is returned; the fallback does not replace it.
std::string AppSettings::GetString(const std::string& section, const std::string& key, const std::string& fallback) {
  const nlohmann::json* v = Find(section, key);
  if (!v) return fallback;
  if (!v->is_string()) {
    WrongType(section, key);
    return fallback;
  }
  return v->get<std::string>();
}

// Whole and fractional numbers both pass. The bounds 0 and 86400 are included; -1 or 86401 gives
// the fallback.
float AppSettings::GetSeconds(const std::string& section, const std::string& key, float fallback) {
  const nlohmann::json* v = Find(section, key);
  if (!v) return fallback;
  if (!v->is_number()) {
    WrongType(section, key);
    return fallback;
  }
  const double d = v->get<double>();
  // Time limits are a few seconds to a day; anything else is a typing error.
  if (!std::isfinite(d) || d < 0 || d > 86400) {
    WrongType(section, key);
    return fallback;
  }
  return static_cast<float>(d);
}

// Nothing is converted: 1 or a quoted "true" counts as the wrong type.
bool AppSettings::GetBool(const std::string& section, const std::string& key, bool fallback) {
  const nlohmann::json* v = Find(section, key);
  if (!v) return fallback;
  if (!v->is_boolean()) {
    WrongType(section, key);
    return fallback;
  }
  return v->get<bool>();
}

// A value written 1.0 is a floating-point number in JSON and is refused. 3000000000 is an integer
// but does not fit 32 bits, so the range check keeps the fallback and the cast below cannot cut
// it.
int32_t AppSettings::GetInt(const std::string& section, const std::string& key, int32_t fallback) {
  const nlohmann::json* v = Find(section, key);
  if (!v) return fallback;
  if (!v->is_number_integer()) {
    WrongType(section, key);
    return fallback;
  }
  const int64_t i = v->get<int64_t>();
  if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) {
    WrongType(section, key);
    return fallback;
  }
  return static_cast<int32_t>(i);
}
