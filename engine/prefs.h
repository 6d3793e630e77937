#pragma once
// The preference store: a small file of typed keys. Reads of a missing key (or one of another
// type) give the caller's default. Every change is written through atomically once a file is set.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class PlayerPrefs {
 public:
  // A preference file this large is not one the game wrote (it holds a few short keys).
  static constexpr size_t kMaxFileBytes = 64u << 10;

  // Loads the file (a missing file is an empty store; an unreadable one, one past kMaxFileBytes, a
  // directory or a link loop is moved aside; an entry that is not a typed value, or whose value
  // does not fit its type, is dropped on its own). With keep, only the keys it accepts are loaded
  // (one line counts the others), so the file is rewritten small.
  static void Open(const std::string& path, std::function<bool(const std::string&)> keep = {});
  static void Close();  // forget the file and every key (tests)

  static int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetInt(const std::string& key, int32_t value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  static void Save();
};

}  // namespace engine
