#pragma once
// Resources packed with the app, read by path below the resource folder. Paths use "/" or "\",
// have no extension (".bytes", ".json" and ".txt" files are found as they are) and never leave
// the folder. Tests can place resources in memory.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Resources {
 public:
  static void SetRoot(const std::string& dir);
  static const std::string& root();
  static std::optional<std::vector<uint8_t>> LoadBytes(const std::string& path);
  static std::optional<std::string> LoadText(const std::string& path);
  static bool Exists(const std::string& path);
  // Every resource file below the folder (recursive), as normalized paths with their extensions,
  // sorted; memory resources included. Empty for an unsafe or missing folder.
  static std::vector<std::string> List(const std::string& folder);

  static void AddMemory(const std::string& path, std::vector<uint8_t> bytes);
  static void AddMemoryText(const std::string& path, const std::string& text);
  static void ClearMemory();

  // The normalized relative path, or empty when the path is unsafe (absolute, "..", NUL).
  static std::string Normalize(const std::string& path);
};

}  // namespace engine
