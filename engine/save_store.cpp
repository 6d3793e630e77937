#include "engine/save_store.h"

#include <algorithm>
#include <filesystem>
#include <map>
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
  bool outOfMemory = false;
  nlohmann::json doc = nlohmann::json::object();
  // Keys set as JSON text (a record written straight from its fields); a key is in doc or here,
  // never both, and is parsed into doc only when it is read back.
  std::map<std::string, std::string> text;
};

StoreState& S() {
  static StoreState s;
  return s;
}

// A store file holds a few hundred lists of at most a few hundred entries; these bounds keep what
// a hostile file of kMaxFileBytes can make the parser build to a few megabytes.
constexpr size_t kMaxListEntries = 4096;
constexpr size_t kMaxValues = 250000;

struct StoreParse {
  std::optional<nlohmann::json> doc;
  std::string why;                 // when doc is none
  bool outOfMemory = false;
  std::vector<std::string> notes;  // lines for the log: lists cut, keys dropped
  bool droppedKeys = false;
};

size_t SkipSpace(std::string_view t, size_t i) {
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) ++i;
  return i;
}

// The end of the JSON string starting at i (one past its closing quote), or npos.
size_t StringEnd(std::string_view t, size_t i) {
  for (++i; i < t.size(); ++i) {
    if (t[i] == '\\') ++i;
    else if (t[i] == '"') return i + 1;
  }
  return std::string_view::npos;
}

// The top-level object's keys and the text of each value, without parsing the values; false when
// the object itself is broken (a torn file).
bool SplitTopLevel(std::string_view t, std::vector<std::pair<std::string, std::string_view>>* out) {
  size_t i = SkipSpace(t, 0);
  if (i >= t.size() || t[i] != '{') return false;
  i = SkipSpace(t, i + 1);
  if (i < t.size() && t[i] == '}') return SkipSpace(t, i + 1) == t.size();
  while (true) {
    if (i >= t.size() || t[i] != '"') return false;
    const size_t keyEnd = StringEnd(t, i);
    if (keyEnd == std::string_view::npos) return false;
    std::string key;
    try {
      auto k = nlohmann::json::parse(t.substr(i, keyEnd - i));
      if (!k.is_string()) return false;
      key = k.get<std::string>();
    } catch (const nlohmann::json::exception&) {
      return false;
    }
    i = SkipSpace(t, keyEnd);
    if (i >= t.size() || t[i] != ':') return false;
    const size_t start = SkipSpace(t, i + 1);
    int depth = 0;
    for (i = start; i < t.size(); ++i) {
      const char c = t[i];
      if (c == '"') {
        const size_t end = StringEnd(t, i);
        if (end == std::string_view::npos) return false;
        i = end - 1;
      } else if (c == '[' || c == '{') {
        ++depth;
      } else if (c == ']' || c == '}') {
        if (depth == 0) break;
        --depth;
      } else if (c == ',' && depth == 0) {
        break;
      }
    }
    if (i >= t.size()) return false;
    out->emplace_back(std::move(key), t.substr(start, i - start));
    if (t[i] == '}') return SkipSpace(t, i + 1) == t.size();
    i = SkipSpace(t, i + 1);
  }
}

void NoteCuts(const std::vector<OutsideJsonCut>& cuts, StoreParse& out) {
  for (const OutsideJsonCut& c : cuts)
    out.notes.push_back("Save file list " + c.path + " cut to " + std::to_string(kMaxListEntries) +
                        " entries from " + std::to_string(c.entries));
}

// Parses a store text. With a vital key, a value that does not parse costs only its own key
// (with a line), unless it is the vital key's: then, or when the object itself is broken, the
// whole text fails.
StoreParse ParseStore(std::string_view text, const std::string* vitalKey) {
  StoreParse out;
  if (text.size() > SaveStore::kMaxFileBytes) {
    out.why = "larger than " + std::to_string(SaveStore::kMaxFileBytes) + " bytes";
    return out;
  }
  OutsideJsonLimits limits;
  limits.maxListEntries = kMaxListEntries;
  limits.maxValues = kMaxValues;
  OutsideJsonResult whole = ParseOutsideJsonLimited(text, limits);
  if (whole.value) {
    if (!whole.value->is_object()) {
      out.why = "not a JSON object";
      return out;
    }
    NoteCuts(whole.cuts, out);
    out.doc = std::move(whole.value);
    return out;
  }
  out.why = whole.error;
  out.outOfMemory = whole.outOfMemory;
  std::vector<std::pair<std::string, std::string_view>> entries;
  if (!vitalKey || out.outOfMemory || whole.error.rfind("nested deeper", 0) == 0 || !SplitTopLevel(text, &entries))
    return out;
  nlohmann::json doc = nlohmann::json::object();
  limits.maxDepth = kOutsideJsonMaxDepth - 1;
  for (auto& [key, valueText] : entries) {
    OutsideJsonResult one = ParseOutsideJsonLimited(valueText, limits, key);
    if (one.outOfMemory) {
      out.outOfMemory = true;
      out.why = one.error;
      return out;
    }
    if (!one.value) {
      if (key == *vitalKey) {
        out.why = key + ": " + one.error;
        return out;
      }
      out.notes.push_back("Save key dropped, its value does not parse (" + one.error + "): " + key);
      out.droppedKeys = true;
      continue;
    }
    NoteCuts(one.cuts, out);
    doc[key] = std::move(*one.value);
  }
  out.why.clear();
  out.doc = std::move(doc);
  return out;
}

StoreParse ParseStore(const std::vector<uint8_t>& bytes, const std::string* vitalKey) {
  return ParseStore(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), vitalKey);
}

// Temporary files left by a write that was cut short.
void RemoveStoreTemporaries(const std::string& path) {
  const std::filesystem::path target(path);
  engine::RemoveStaleTemporaries(target.has_parent_path() ? target.parent_path().string() : std::string("."),
                                 {target.filename().string()});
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

// Whether text nests its arrays and objects at most kOutsideJsonMaxDepth deep (strings skipped).
bool TextNestingAtMost(std::string_view t) {
  int depth = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '"') {
      const size_t end = StringEnd(t, i);
      if (end == std::string_view::npos) return false;
      i = end - 1;
    } else if (c == '[' || c == '{') {
      if (++depth > kOutsideJsonMaxDepth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

// The store as the file holds it: the same bytes doc.dump() gives when every key is in doc.
std::string StoreText(const StoreState& s) {
  if (s.text.empty()) return s.doc.dump();
  size_t size = 2;
  for (const auto& [key, value] : s.text) size += key.size() + value.size() + 4;
  std::string out;
  out.reserve(size + 1024);
  out += '{';
  bool first = true;
  auto put = [&](const std::string& key, auto&& writeValue) {
    if (!first) out += ',';
    first = false;
    out += nlohmann::json(key).dump();
    out += ':';
    writeValue();
  };
  auto t = s.text.begin();
  for (auto it = s.doc.begin(); it != s.doc.end(); ++it) {
    for (; t != s.text.end() && t->first < it.key(); ++t) put(t->first, [&] { out += t->second; });
    put(it.key(), [&] { out += it->dump(); });
  }
  for (; t != s.text.end(); ++t) put(t->first, [&] { out += t->second; });
  out += '}';
  return out;
}

}  // namespace

void SaveStore::Open(const std::string& path, const std::string& vitalKey) {
  StoreState& s = S();
  s.open = true;
  s.path = path;
  s.writable = true;
  s.outOfMemory = false;
  s.unreadable.clear();
  s.doc = nlohmann::json::object();
  s.text.clear();
  if (path.empty()) return;
  RemoveStoreTemporaries(path);
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status link = fs::symlink_status(path, ec);
  if (!fs::exists(link)) return;
  const fs::file_status target = fs::status(path, ec);
  std::optional<nlohmann::json> parsed;
  StoreParse result;
  if (ec || !fs::is_regular_file(target)) {
    // A directory, a link that leads nowhere or round in a loop: in the way like a bad file.
    s.unreadable = "is not a file (" + (ec ? ec.message() : std::string(fs::is_directory(target) ? "a directory"
                                                                                                : "not a regular file")) +
                   ")";
  } else if (const auto size = fs::file_size(path, ec); ec) {
    s.unreadable = "unreadable (" + ec.message() + ")";
  } else if (size > kMaxFileBytes) {
    s.unreadable = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
  } else if (auto bytes = ReadFileBytes(path); !bytes) {
    s.unreadable = "unreadable";
  } else {
    result = ParseStore(*bytes, &vitalKey);
    if (result.outOfMemory) {
      // Not the file's fault: it stays as it is and nothing is written over it.
      s.outOfMemory = true;
      s.writable = false;
      s.unreadable = "not read (out of memory)";
      Debug::LogError("Save file not read, out of memory: " + path);
      return;
    }
    parsed = std::move(result.doc);
    if (!parsed) s.unreadable = "does not parse (" + result.why + ")";
  }
  if (!parsed) {
    SetAside(s);
    return;
  }
  for (const std::string& note : result.notes) Debug::LogWarning(note);
  if (result.droppedKeys) {
    // The file as it was stays beside the save for a look later.
    std::string copy = CopyAside(path);
    Debug::LogWarning("Save file had keys that do not parse; the file as it was is kept: " +
                      (copy.empty() ? std::string("(nowhere)") : copy));
  }
  s.doc = std::move(*parsed);
}

bool SaveStore::outOfMemory() { return S().outOfMemory; }

void SaveStore::Close() {
  StoreState& s = S();
  s.open = false;
  s.path.clear();
  s.writable = true;
  s.outOfMemory = false;
  s.unreadable.clear();
  s.doc = nlohmann::json::object();
  s.text.clear();
}

void SaveStore::KeepInMemory() {
  EnsureOpen();
  StoreState& s = S();
  s.path.clear();
  s.writable = true;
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
  if (!WriteFileAtomic(s.path, StoreText(s))) {
    Debug::LogError("Save file write failed: " + s.path);
    return false;
  }
  return true;
}

bool SaveStore::Commit(std::vector<Change> changes) {
  StoreState& s = S();
  for (const auto& [key, value] : changes) {
    const bool shallow = !value || (value->json ? JsonNestingAtMost(*value->json) : TextNestingAtMost(value->text));
    if (!shallow) {
      Debug::LogError("Save value refused, nested deeper than " + std::to_string(kOutsideJsonMaxDepth) +
                      " levels: " + key);
      return false;
    }
  }
  // Each change swaps with what the key held, so a failed write swaps everything back.
  auto take = [&s](const std::string& key) {
    std::optional<Value> old;
    if (auto it = s.doc.find(key); it != s.doc.end()) {
      old = Value{std::move(*it), {}};
      s.doc.erase(it);
    } else if (auto t = s.text.find(key); t != s.text.end()) {
      old = Value{std::nullopt, std::move(t->second)};
      s.text.erase(t);
    }
    return old;
  };
  auto put = [&s](const std::string& key, Value&& value) {
    if (value.json) s.doc[key] = std::move(*value.json);
    else s.text[key] = std::move(value.text);
  };
  std::vector<Change> before;
  before.reserve(changes.size());
  for (auto& [key, value] : changes) {
    std::optional<Value> old = take(key);
    if (value) put(key, std::move(*value));
    before.emplace_back(key, std::move(old));
  }
  if (Flush()) return true;
  for (auto it = before.rbegin(); it != before.rend(); ++it) {
    take(it->first);
    if (it->second) put(it->first, std::move(*it->second));
  }
  return false;
}

bool SaveStore::HasKey(const std::string& key) {
  EnsureOpen();
  return S().doc.contains(key) || S().text.count(key) != 0;
}

bool SaveStore::DeleteKey(const std::string& key) {
  EnsureOpen();
  if (!HasKey(key)) return false;
  std::vector<Change> change;
  change.emplace_back(key, std::nullopt);
  return Commit(std::move(change));
}

std::vector<std::string> SaveStore::Keys() {
  EnsureOpen();
  std::vector<std::string> out;
  for (auto it = S().doc.begin(); it != S().doc.end(); ++it) out.push_back(it.key());
  for (const auto& [key, value] : S().text) out.push_back(key);
  std::sort(out.begin(), out.end());
  return out;
}

std::optional<nlohmann::json> SaveStore::GetJson(const std::string& key) {
  if (const nlohmann::json* j = FindJson(key)) return *j;
  return std::nullopt;
}

const nlohmann::json* SaveStore::FindJson(const std::string& key) {
  EnsureOpen();
  StoreState& s = S();
  if (auto t = s.text.find(key); t != s.text.end()) {
    // Text the store was given is read back once as a value; the file's bytes do not change.
    auto parsed = ParseOutsideJson(t->second);
    if (!parsed) {
      Debug::LogError("Save value set as text does not parse, dropped from memory: " + key);
      return nullptr;
    }
    s.text.erase(t);
    return &(s.doc[key] = std::move(*parsed));
  }
  auto it = s.doc.find(key);
  return it == s.doc.end() ? nullptr : &*it;
}

bool SaveStore::SetJson(const std::string& key, nlohmann::json value) {
  EnsureOpen();
  std::vector<Change> change;
  change.emplace_back(key, Value{std::move(value), {}});
  return Commit(std::move(change));
}

bool SaveStore::SetJsonMany(std::vector<std::pair<std::string, nlohmann::json>> values) {
  EnsureOpen();
  std::vector<Change> changes;
  changes.reserve(values.size());
  for (auto& [key, value] : values) changes.emplace_back(key, Value{std::move(value), {}});
  return Commit(std::move(changes));
}

bool SaveStore::SetTextMany(std::vector<std::pair<std::string, std::string>> values) {
  EnsureOpen();
  std::vector<Change> changes;
  changes.reserve(values.size());
  for (auto& [key, text] : values) changes.emplace_back(key, Value{std::nullopt, std::move(text)});
  return Commit(std::move(changes));
}

std::vector<uint8_t> SaveStore::ReadAllBytes() {
  EnsureOpen();
  StoreState& s = S();
  // While an unreadable file sits in place, the store's own content is what is uploaded.
  if (!s.path.empty() && s.writable) {
    if (auto bytes = ReadFileBytes(s.path)) return *bytes;
  }
  std::string text = StoreText(s);
  return std::vector<uint8_t>(text.begin(), text.end());
}

bool SaveStore::ReplaceAllBytes(const std::vector<uint8_t>& bytes, const std::string& requiredRecord,
                                const RecordCheck& checkRecord) {
  EnsureOpen();
  StoreParse parsed = ParseStore(bytes, nullptr);
  std::string why = parsed.why;
  if (parsed.doc && !HoldsRecord(*parsed.doc, requiredRecord)) why = "no " + requiredRecord + " record in it";
  else if (parsed.doc && checkRecord && !requiredRecord.empty() && !checkRecord(parsed.doc->at(requiredRecord), &why))
    why = requiredRecord + " " + why;
  if (!parsed.doc || !why.empty()) {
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
  for (const std::string& note : parsed.notes) Debug::LogWarning(note);
  s.doc = std::move(*parsed.doc);
  s.text.clear();
  return true;
}

bool SaveStore::IsStoreBytes(const std::vector<uint8_t>& bytes, const std::string& requiredRecord) {
  StoreParse parsed = ParseStore(bytes, nullptr);
  return parsed.doc && HoldsRecord(*parsed.doc, requiredRecord);
}

}  // namespace engine
