/*
 * Holds typed preferences in one process-wide map, mirrored to a JSON file. Open sets the path and
 * key filter and then calls Load, which refills the map. Getters read the map alone; setters go
 * through Put, which rewrites the whole file when a value changes. With an empty path the map
 * still works, but nothing reaches the disk.
 */
#include "engine/prefs.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

#include "engine/fileio.h"
#include "engine/log.h"
#include "engine/outside_json.h"

namespace engine {
namespace {

using Value = std::variant<int32_t, float, std::string>;

struct PrefState {
  std::string path;
  // Empty means every key is accepted.
  std::function<bool(const std::string&)> keep;
  std::map<std::string, Value> values;
};

// Allocated once and not freed, so the store can still be used by destructors that run at exit.
PrefState& P() {
  static PrefState* s = new PrefState();
  return *s;
}

// One stored entry {"t": type, "v": value}; nothing when it is not one this store writes or its
// value does not fit the type.
std::optional<Value> ReadEntry(const nlohmann::json& entry) {
  if (!entry.is_object()) return std::nullopt;
  auto t = entry.find("t");
  auto v = entry.find("v");
  if (t == entry.end() || v == entry.end() || !t->is_string()) return std::nullopt;
  const std::string& type = t->get_ref<const std::string&>();
  if (type == "i") {
    // The parser marks non-negative integers as unsigned, so 5 takes this branch and -5 the signed
    // one below. 2147483648 is one past the limit and is refused, not wrapped.
    if (v->is_number_unsigned()) {
      uint64_t u = v->get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
      return Value(static_cast<int32_t>(u));
    }
    if (!v->is_number_integer()) return std::nullopt;
    int64_t i = v->get<int64_t>();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return Value(static_cast<int32_t>(i));
  }
  if (type == "f") {
    // Integers pass too, so a stored 2 reads as 2.0f.
    if (!v->is_number()) return std::nullopt;
    double d = v->get<double>();
    // Checked as a double before narrowing: 1e39 is finite here but beyond float's maximum of
    // about 3.4e38.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
    return Value(static_cast<float>(d));
  }
  if (type == "s" && v->is_string()) return Value(v->get<std::string>());
  return std::nullopt;
}

void Load() {
  namespace fs = std::filesystem;
  PrefState& s = P();
  s.values.clear();
  std::error_code ec;
  // symlink_status looks at the link itself, so a dangling link or a link loop counts as present
  // and goes on to be moved aside, instead of passing for a missing file.
  if (s.path.empty() || !fs::exists(fs::symlink_status(s.path, ec))) return;
  const fs::file_status target = fs::status(s.path, ec);
  std::string why = "unreadable";
  std::optional<nlohmann::json> doc;
  if (ec || !fs::is_regular_file(target)) {
    why = "is not a file";
  } else if (const auto size = fs::file_size(s.path, ec); ec || size > PlayerPrefs::kMaxFileBytes) {
    why = ec ? "unreadable" : "larger than " + std::to_string(PlayerPrefs::kMaxFileBytes) + " bytes";
  } else if (auto text = ReadFileText(s.path)) {
    doc = ParseOutsideJson(*text, &why);
    if (doc && !doc->is_object()) why = "not a JSON object";
  }
  if (!doc && why == "out of memory") {
    // Not the file's fault: it is left as it is, and nothing is written over it this run.
    Debug::LogError("Preference file not read, out of memory: " + s.path);
    // With the path empty Save returns early, so later changes stay in memory.
    s.path.clear();
    return;
  }
  if (!doc || !doc->is_object()) {
    std::string aside = MoveAside(s.path);
    Debug::LogError("Preference file " + why + ", moved aside to " + (aside.empty() ? "(nowhere)" : aside));
    // The path stays set, so the next changed value writes a new file there.
    return;
  }
  // A bad entry costs only itself; keys the game does not use are left out, with one line.
  size_t unknown = 0;
  for (auto& [key, entry] : doc->items()) {
    if (s.keep && !s.keep(key)) {
      ++unknown;
      continue;
    }
    if (auto value = ReadEntry(entry)) s.values[key] = std::move(*value);
    else Debug::LogWarning("Preference dropped, not a typed value: " + key);
  }
  // Load does not write: the dropped entries leave the file at the next Save.
  if (unknown > 0)
    Debug::LogWarning("Preferences: dropped " + std::to_string(unknown) + " keys the game does not use");
}

template <class T>
T GetTyped(const std::string& key, T def) {
  auto& v = P().values;
  auto it = v.find(key);
  if (it == v.end()) return def;
  // No conversion between types: GetFloat on a key holding the int 3 gives the default, not 3.0f.
  if (auto* p = std::get_if<T>(&it->second)) return *p;
  return def;
}

}  // namespace

void PlayerPrefs::Open(const std::string& path, std::function<bool(const std::string&)> keep) {
  // Path and filter must be in place before Load, which reads both from the shared state.
  P().path = path;
  P().keep = std::move(keep);
  Load();
}

void PlayerPrefs::Close() {
  P().path.clear();
  P().keep = nullptr;
  P().values.clear();
}

int32_t PlayerPrefs::GetInt(const std::string& key, int32_t d) { return GetTyped<int32_t>(key, d); }
float PlayerPrefs::GetFloat(const std::string& key, float d) { return GetTyped<float>(key, d); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& d) { return GetTyped<std::string>(key, d); }

namespace {
// Sets a value and writes the file, unless the key already holds it.
void Put(const std::string& key, Value value) {
  auto& values = P().values;
  auto it = values.find(key);
  // Variants of different types are unequal, so replacing the int 1 with the float 1.0f counts as
  // a change and is written.
  if (it != values.end() && it->second == value) return;
  values[key] = std::move(value);
  PlayerPrefs::Save();
}
}  // namespace

void PlayerPrefs::SetInt(const std::string& key, int32_t value) { Put(key, value); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { Put(key, value); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Put(key, value); }
bool PlayerPrefs::HasKey(const std::string& key) { return P().values.count(key) != 0; }
// Unlike Put, this saves even when the key was absent.
void PlayerPrefs::DeleteKey(const std::string& key) {
  P().values.erase(key);
  Save();
}
void PlayerPrefs::DeleteAll() {
  P().values.clear();
  Save();
}

void PlayerPrefs::Save() {
  PrefState& s = P();
  if (s.path.empty()) return;
  nlohmann::json doc = nlohmann::json::object();
  for (auto& [key, v] : s.values) {
    if (auto* i = std::get_if<int32_t>(&v)) doc[key] = {{"t", "i"}, {"v", *i}};
    else if (auto* f = std::get_if<float>(&v)) doc[key] = {{"t", "f"}, {"v", *f}};
    else doc[key] = {{"t", "s"}, {"v", std::get<std::string>(v)}};
  }
  WriteFileAtomic(s.path, doc.dump(1));
}

}  // namespace engine
