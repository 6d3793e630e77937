#pragma once
// The settings file read at start (content/settings.json, shipped as resources/settings.json, or
// the file given by --settings): addresses, identities, switches and time limits, grouped in
// sections. Every secret defaults to the empty text; a missing file or key keeps the default.
#include <string>

#include <nlohmann/json.hpp>

class AppSettings {
 public:
  // Reads the file; false (with a log line, every default kept) when it is missing, too large or
  // not a JSON object.
  static bool Load(const std::string& path);
  // Replaces the settings with a parsed object (tests).
  static void Set(const nlohmann::json& root);
  static void Reset();
  static const nlohmann::json& root();
  // The section's object, or an empty object.
  static const nlohmann::json& Section(const std::string& name);

  // A key of a section; the default when it is missing or of the wrong type (with a log line).
  static std::string GetString(const std::string& section, const std::string& key, const std::string& fallback = {});
  static float GetSeconds(const std::string& section, const std::string& key, float fallback);
  static bool GetBool(const std::string& section, const std::string& key, bool fallback);
  static int32_t GetInt(const std::string& section, const std::string& key, int32_t fallback);
};
