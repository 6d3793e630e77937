/*
 * Looks up resources by name, first among entries held in memory and then among files below a root
 * directory. Names go through Normalize, so lookups and stored entries share one relative form
 * with forward slashes. Loading and Exists then try the name with each extension in turn. The root
 * and the memory entries are one process-wide state that nothing here locks, so callers must not
 * change it while another thread reads.
 */
#include "engine/resources.h"

#include <filesystem>
#include <map>
#include <set>

#include "engine/fileio.h"
#include "engine/log.h"

namespace engine {
namespace {

struct ResState {
  std::string root = "resources";
  std::map<std::string, std::vector<uint8_t>> memory;
};

// The object is never deleted, so it can still be used while static objects are destroyed at exit.
ResState& R() {
  static ResState* s = new ResState();
  return *s;
}

// Order is priority: the exact name comes first, and "a" finds "a.bytes" before "a.json".
constexpr const char* kExtensions[] = {"", ".bytes", ".json", ".txt"};

}  // namespace

void Resources::SetRoot(const std::string& dir) { R().root = dir; }
const std::string& Resources::root() { return R().root; }

// Empty means refused or nothing left, as for ".". Repeated slashes and "." parts vanish, so
// "a\.\b//c" becomes "a/b/c", but ".." is refused wherever it stands, even in "a/../b".
std::string Resources::Normalize(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) return {};
  std::string p = path;
  for (char& c : p)
    if (c == '\\') c = '/';
  if (p.front() == '/') return {};
  std::string out;
  size_t start = 0;
  while (start <= p.size()) {
    size_t slash = p.find('/', start);
    std::string part = p.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part == "..") return {};
    if (!part.empty() && part != ".") {
      if (!out.empty()) out += '/';
      out += part;
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return out;
}

namespace {

template <class Out>
std::optional<Out> Load(const std::string& path, std::optional<Out> (*read)(const std::string&, bool*)) {
  std::string rel = Resources::Normalize(path);
  if (rel.empty()) {
    Debug::LogError("Resource path refused: " + path);
    return std::nullopt;
  }
  // All extensions are tried in memory before any file, so an entry "a.txt" hides a file named
  // "a".
  ResState& s = R();
  for (const char* ext : kExtensions) {
    auto it = s.memory.find(rel + ext);
    if (it != s.memory.end()) return Out(it->second.begin(), it->second.end());
  }
  // The first of the names that is a file is read (one open each).
  for (const char* ext : kExtensions) {
    bool notAFile = false;
    std::optional<Out> read1 = read(s.root + "/" + rel + ext, &notAFile);
    // Only a name that is not a file moves the search on; a file that fails to read ends it with
    // the empty result.
    if (!notAFile) return read1;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<uint8_t>> Resources::LoadBytes(const std::string& path) {
  return Load<std::vector<uint8_t>>(path, &ReadRegularFileBytes);
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
  return Load<std::string>(path, &ReadRegularFileText);
}

bool Resources::Exists(const std::string& path) {
  std::string rel = Normalize(path);
  if (rel.empty()) return false;
  ResState& s = R();
  for (const char* ext : kExtensions) {
    if (s.memory.count(rel + ext)) return true;
    if (FileExists(s.root + "/" + rel + ext)) return true;
  }
  return false;
}

std::vector<std::string> Resources::List(const std::string& folder) {
  const std::string rel = Normalize(folder);
  if (rel.empty()) return {};
  // The slash keeps folder "ab" from matching "abc/x".
  const std::string prefix = rel + "/";
  // The set merges names found both in memory and on disk, and sorts the result.
  std::set<std::string> found;
  ResState& s = R();
  for (const auto& [path, bytes] : s.memory)
    if (path.compare(0, prefix.size(), prefix) == 0) found.insert(path);
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path base = fs::path(s.root);
  // With ec, a missing folder skips the loop instead of throwing; an error while advancing ends
  // the walk and keeps the names found so far.
  fs::recursive_directory_iterator it(base / rel, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    // Names are relative to the root and keep their extension, so they can be passed back to the
    // load methods.
    const std::string name = Normalize(it->path().lexically_relative(base).generic_string());
    if (!name.empty()) found.insert(name);
  }
  return {found.begin(), found.end()};
}

// Storing under the normalized name lets differently written paths meet; adding the same name
// again replaces its bytes.
void Resources::AddMemory(const std::string& path, std::vector<uint8_t> bytes) {
  R().memory[Normalize(path)] = std::move(bytes);
}

void Resources::AddMemoryText(const std::string& path, const std::string& text) {
  AddMemory(path, std::vector<uint8_t>(text.begin(), text.end()));
}

void Resources::ClearMemory() { R().memory.clear(); }

}  // namespace engine
