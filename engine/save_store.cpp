#include "engine/save_store.h"

#include <filesystem>
#include <utility>

#include "engine/application.h"
#include "engine/fileio.h"
#include "engine/log.h"
#include "engine/outside_json.h"

namespace engine {
namespace {

struct StoreState {
  bool open = false;
  std::string path;       // empty: memory only
  bool writable = true;   // false while an unreadable file that could not be moved aside is in place
  std::string unreadable; // why that file was refused
  nlohmann::json doc = nlohmann::json::object();
};

StoreState& S() {
  static StoreState s;
  return s;
}

std::optional<nlohmann::json> ParseStore(const std::vector<uint8_t>& bytes, std::string* why) {
  if (bytes.size() > SaveStore::kMaxFileBytes) {
    *why = "larger than " + std::to_string(SaveStore::kMaxFileBytes) + " bytes";
    return std::nullopt;
  }
  auto j = ParseOutsideJson(bytes, why);
  if (j && !j->is_object()) {
    *why = "not a JSON object";
    return std::nullopt;
  }
  return j;
}

// Temporary files left by a write that was cut short.
void RemoveStaleTemporaries(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path target(path);
  fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string prefix = target.filename().string() + ".tmp-";
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) == 0) fs::remove(it->path(), ec);
  }
}

// Moves the unreadable file out of the way; while that fails the store writes nothing.
void SetAside(StoreState& s) {
  std::string aside = MoveAside(s.path);
  s.writable = !aside.empty();
  if (s.writable)
    Debug::LogError("Save file " + s.unreadable + ", moved aside: " + aside);
  else
    Debug::LogError("Save file " + s.unreadable + " and could not be moved aside; nothing is saved over it: " +
                    s.path);
}

bool CanWrite(StoreState& s) {
  if (!s.writable && FileExists(s.path)) SetAside(s);
  else s.writable = true;
  return s.writable;
}

bool HoldsRecord(const nlohmann::json& doc, const std::string& key) {
  if (key.empty()) return true;
  auto it = doc.find(key);
  return it != doc.end() && it->is_object();
}

}  // namespace

void SaveStore::Open(const std::string& path) {
  StoreState& s = S();
  s.open = true;
  s.path = path;
  s.writable = true;
  s.unreadable.clear();
  s.doc = nlohmann::json::object();
  if (path.empty()) return;
  RemoveStaleTemporaries(path);
  if (!FileExists(path)) return;
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  std::optional<nlohmann::json> parsed;
  if (ec) {
    s.unreadable = "unreadable (" + ec.message() + ")";
  } else if (size > kMaxFileBytes) {
    s.unreadable = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
  } else if (auto bytes = ReadFileBytes(path); !bytes) {
    s.unreadable = "unreadable";
  } else {
    std::string why;
    parsed = ParseStore(*bytes, &why);
    if (!parsed) s.unreadable = "does not parse (" + why + ")";
  }
  if (!parsed) {
    SetAside(s);
    return;
  }
  s.doc = std::move(*parsed);
}

void SaveStore::Close() {
  StoreState& s = S();
  s.open = false;
  s.path.clear();
  s.writable = true;
  s.unreadable.clear();
  s.doc = nlohmann::json::object();
}

const std::string& SaveStore::path() {
  EnsureOpen();
  return S().path;
}

void SaveStore::EnsureOpen() {
  if (S().open) return;
  const std::string& dir = Application::persistentDataPath();
  Open(dir.empty() ? std::string() : (std::filesystem::path(dir) / kFileName).string());
}

bool SaveStore::Flush() {
  StoreState& s = S();
  if (s.path.empty()) return true;
  if (!CanWrite(s)) {
    Debug::LogError("Save file not written: " + s.path);
    return false;
  }
  if (!WriteFileAtomic(s.path, s.doc.dump())) {
    Debug::LogError("Save file write failed: " + s.path);
    return false;
  }
  return true;
}

bool SaveStore::Commit(std::vector<Change> changes) {
  StoreState& s = S();
  for (const auto& [key, value] : changes) {
    if (value && !JsonNestingAtMost(*value)) {
      Debug::LogError("Save value refused, nested deeper than " + std::to_string(kOutsideJsonMaxDepth) +
                      " levels: " + key);
      return false;
    }
  }
  // Each change swaps with what the key held, so a failed write swaps everything back.
  std::vector<Change> before;
  before.reserve(changes.size());
  for (auto& [key, value] : changes) {
    std::optional<nlohmann::json> old;
    if (auto it = s.doc.find(key); it != s.doc.end()) {
      old = std::move(*it);
      s.doc.erase(it);
    }
    if (value) s.doc[key] = std::move(*value);
    before.emplace_back(key, std::move(old));
  }
  if (Flush()) return true;
  for (auto it = before.rbegin(); it != before.rend(); ++it) {
    s.doc.erase(it->first);
    if (it->second) s.doc[it->first] = std::move(*it->second);
  }
  return false;
}

bool SaveStore::HasKey(const std::string& key) {
  EnsureOpen();
  return S().doc.contains(key);
}

bool SaveStore::DeleteKey(const std::string& key) {
  EnsureOpen();
  if (!S().doc.contains(key)) return false;
  std::vector<Change> change;
  change.emplace_back(key, std::nullopt);
  return Commit(std::move(change));
}

std::vector<std::string> SaveStore::Keys() {
  EnsureOpen();
  std::vector<std::string> out;
  for (auto it = S().doc.begin(); it != S().doc.end(); ++it) out.push_back(it.key());
  return out;
}

std::optional<nlohmann::json> SaveStore::GetJson(const std::string& key) {
  if (const nlohmann::json* j = FindJson(key)) return *j;
  return std::nullopt;
}

const nlohmann::json* SaveStore::FindJson(const std::string& key) {
  EnsureOpen();
  auto it = S().doc.find(key);
  return it == S().doc.end() ? nullptr : &*it;
}

bool SaveStore::SetJson(const std::string& key, nlohmann::json value) {
  EnsureOpen();
  std::vector<Change> change;
  change.emplace_back(key, std::move(value));
  return Commit(std::move(change));
}

bool SaveStore::SetJsonMany(std::vector<std::pair<std::string, nlohmann::json>> values) {
  EnsureOpen();
  std::vector<Change> changes;
  changes.reserve(values.size());
  for (auto& [key, value] : values) changes.emplace_back(key, std::move(value));
  return Commit(std::move(changes));
}

std::vector<uint8_t> SaveStore::ReadAllBytes() {
  EnsureOpen();
  StoreState& s = S();
  // While an unreadable file sits in place, the store's own content is what is uploaded.
  if (!s.path.empty() && s.writable) {
    if (auto bytes = ReadFileBytes(s.path)) return *bytes;
  }
  std::string text = s.doc.dump();
  return std::vector<uint8_t>(text.begin(), text.end());
}

bool SaveStore::ReplaceAllBytes(const std::vector<uint8_t>& bytes, const std::string& requiredRecord) {
  EnsureOpen();
  std::string why;
  auto parsed = ParseStore(bytes, &why);
  if (parsed && !HoldsRecord(*parsed, requiredRecord)) why = "no " + requiredRecord + " record in it";
  if (!parsed || !why.empty()) {
    Debug::LogError("Save copy refused, not a save file (" + why + "): " + std::to_string(bytes.size()) + " bytes");
    return false;
  }
  StoreState& s = S();
  if (!s.path.empty()) {
    if (!CanWrite(s)) {
      Debug::LogError("Save copy refused, the save file cannot be written: " + s.path);
      return false;
    }
    if (!WriteFileAtomic(s.path, bytes)) {
      Debug::LogError("Save file write failed: " + s.path);
      return false;
    }
  }
  s.doc = std::move(*parsed);
  return true;
}

bool SaveStore::IsStoreBytes(const std::vector<uint8_t>& bytes, const std::string& requiredRecord) {
  std::string why;
  auto parsed = ParseStore(bytes, &why);
  return parsed && HoldsRecord(*parsed, requiredRecord);
}

}  // namespace engine
