#include "engine/prefs.h"

#include <map>
#include <nlohmann/json.hpp>
#include <variant>

#include "engine/fileio.h"
#include "engine/log.h"

namespace engine {
namespace {

using Value = std::variant<int32_t, float, std::string>;

struct PrefState {
  std::string path;
  std::map<std::string, Value> values;
};

PrefState& P() {
  static PrefState* s = new PrefState();
  return *s;
}

void Load() {
  PrefState& s = P();
  s.values.clear();
  auto text = ReadFileText(s.path);
  if (!text) return;
  try {
    auto doc = nlohmann::json::parse(*text);
    for (auto& [key, entry] : doc.items()) {
      const std::string type = entry.at("t").get<std::string>();
      if (type == "i") s.values[key] = entry.at("v").get<int32_t>();
      else if (type == "f") s.values[key] = entry.at("v").get<float>();
      else if (type == "s") s.values[key] = entry.at("v").get<std::string>();
    }
  } catch (const std::exception& e) {
    std::string aside = MoveAside(s.path);
    Debug::LogError("Preference file unreadable, moved aside to " + aside + ": " + e.what());
    s.values.clear();
  }
}

template <class T>
T GetTyped(const std::string& key, T def) {
  auto& v = P().values;
  auto it = v.find(key);
  if (it == v.end()) return def;
  if (auto* p = std::get_if<T>(&it->second)) return *p;
  return def;
}

}  // namespace

void PlayerPrefs::Open(const std::string& path) {
  P().path = path;
  Load();
}

void PlayerPrefs::Close() {
  P().path.clear();
  P().values.clear();
}

int32_t PlayerPrefs::GetInt(const std::string& key, int32_t d) { return GetTyped<int32_t>(key, d); }
float PlayerPrefs::GetFloat(const std::string& key, float d) { return GetTyped<float>(key, d); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& d) { return GetTyped<std::string>(key, d); }

void PlayerPrefs::SetInt(const std::string& key, int32_t value) {
  P().values[key] = value;
  Save();
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
  P().values[key] = value;
  Save();
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  P().values[key] = value;
  Save();
}
bool PlayerPrefs::HasKey(const std::string& key) { return P().values.count(key) != 0; }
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
