#include "engine/save_store.h"

#include <filesystem>
#include <utility>

#include "engine/application.h"
#include "engine/fileio.h"
#include "engine/log.h"

namespace engine {
namespace {

struct StoreState {
  bool open = false;
  std::string path;  // empty: memory only
  nlohmann::json doc = nlohmann::json::object();
};

StoreState& S() {
  static StoreState s;
  return s;
}

std::optional<nlohmann::json> ParseStore(const uint8_t* data, size_t size) {
  nlohmann::json j = nlohmann::json::parse(data, data + size, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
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

}  // namespace

void SaveStore::Open(const std::string& path) {
  StoreState& s = S();
  s.open = true;
  s.path = path;
  s.doc = nlohmann::json::object();
  if (path.empty()) return;
  RemoveStaleTemporaries(path);
  if (!FileExists(path)) return;
  auto bytes = ReadFileBytes(path);
  if (!bytes) {
    Debug::LogError("Save file unreadable: " + path);
    std::string aside = MoveAside(path);
    Debug::LogError("Save file moved aside: " + aside);
    return;
  }
  auto parsed = ParseStore(bytes->data(), bytes->size());
  if (!parsed) {
    std::string aside = MoveAside(path);
    Debug::LogError("Save file does not parse, moved aside: " + (aside.empty() ? path : aside));
    return;
  }
  s.doc = std::move(*parsed);
}

void SaveStore::Close() {
  StoreState& s = S();
  s.open = false;
  s.path.clear();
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
  std::string text = s.doc.dump();
  if (!WriteFileAtomic(s.path, text)) {
    Debug::LogError("Save file write failed: " + s.path);
    return false;
  }
  return true;
}

bool SaveStore::HasKey(const std::string& key) {
  EnsureOpen();
  return S().doc.contains(key);
}

bool SaveStore::DeleteKey(const std::string& key) {
  EnsureOpen();
  if (S().doc.erase(key) == 0) return false;
  return Flush();
}

std::vector<std::string> SaveStore::Keys() {
  EnsureOpen();
  std::vector<std::string> out;
  for (auto it = S().doc.begin(); it != S().doc.end(); ++it) out.push_back(it.key());
  return out;
}

std::optional<nlohmann::json> SaveStore::GetJson(const std::string& key) {
  EnsureOpen();
  auto it = S().doc.find(key);
  if (it == S().doc.end()) return std::nullopt;
  return *it;
}

bool SaveStore::SetJson(const std::string& key, nlohmann::json value) {
  EnsureOpen();
  S().doc[key] = std::move(value);
  return Flush();
}

bool SaveStore::SetJsonMany(std::vector<std::pair<std::string, nlohmann::json>> values) {
  EnsureOpen();
  for (auto& [key, value] : values) S().doc[key] = std::move(value);
  return Flush();
}

std::vector<uint8_t> SaveStore::ReadAllBytes() {
  EnsureOpen();
  StoreState& s = S();
  if (!s.path.empty()) {
    if (auto bytes = ReadFileBytes(s.path)) return *bytes;
  }
  std::string text = s.doc.dump();
  return std::vector<uint8_t>(text.begin(), text.end());
}

bool SaveStore::ReplaceAllBytes(const std::vector<uint8_t>& bytes) {
  EnsureOpen();
  auto parsed = ParseStore(bytes.data(), bytes.size());
  if (!parsed) {
    Debug::LogError("Save copy refused, not a save file: " + std::to_string(bytes.size()) + " bytes");
    return false;
  }
  StoreState& s = S();
  if (!s.path.empty() && !WriteFileAtomic(s.path, bytes)) {
    Debug::LogError("Save file write failed: " + s.path);
    return false;
  }
  s.doc = std::move(*parsed);
  return true;
}

bool SaveStore::IsStoreBytes(const std::vector<uint8_t>& bytes, const std::string& requiredKey) {
  auto parsed = ParseStore(bytes.data(), bytes.size());
  if (!parsed) return false;
  return requiredKey.empty() || parsed->contains(requiredKey);
}

}  // namespace engine
