#pragma once
// The save-file store: objects kept by key in one JSON file, whose whole bytes can also be read
// and replaced (the cloud-save payload). Every change rewrites the file atomically (temporary
// file, fsync, rename), so a crash leaves the old or the new save, never a torn one, and a change
// whose write fails is undone in memory too, so memory always matches the file. A file that does
// not parse (or is nested deeper than outside JSON may be, or is larger than kMaxFileBytes) is
// moved aside with a log line and the store starts empty; when it cannot be moved aside, the
// store writes nothing rather than overwrite it. Keys the game does not know are kept as they are.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/record.h"

namespace engine {

class SaveStore {
 public:
  static constexpr const char* kFileName = "save.json";
  // A save this large is not one the game wrote (a profile takes tens of kilobytes).
  static constexpr size_t kMaxFileBytes = 4u << 20;

  // Opens the store file (missing = empty store). Without an explicit Open, the first use opens
  // Application::persistentDataPath()/save.json, or keeps the store in memory when no data path is set.
  // With a vital key, a file whose other keys' values do not parse (a NaN, a number past any
  // range) loses only those keys, each with a line, and the file as it was is copied aside; the
  // file is moved aside whole when the vital key's value, or the object itself, does not parse.
  // A path that is a directory or a link loop is moved aside like a bad file. Running out of
  // memory while reading leaves the file alone, writes nothing over it and sets outOfMemory().
  static void Open(const std::string& path, const std::string& vitalKey = "");
  static bool outOfMemory();
  static void Close();  // forgets the file and every key (tests)
  // Keeps every key in memory and writes no file from now on, until the next Open or Close
  // (simulations that play many battles and need no save on disk).
  static void KeepInMemory();
  static const std::string& path();

  static bool HasKey(const std::string& key);
  static bool DeleteKey(const std::string& key);
  static std::vector<std::string> Keys();

  // A copy of the raw JSON value of a key, if present.
  static std::optional<nlohmann::json> GetJson(const std::string& key);
  // The raw JSON value of a key without a copy; valid until the store next changes.
  static const nlohmann::json* FindJson(const std::string& key);
  // Sets a key and writes the file; false (with a log line, the store unchanged) when the write
  // failed or the value is nested deeper than outside JSON may be.
  static bool SetJson(const std::string& key, nlohmann::json value);
  // Sets several keys with one write of the file, so a crash keeps all or none of them.
  static bool SetJsonMany(std::vector<std::pair<std::string, nlohmann::json>> values);
  // The same with each value given as its compact JSON text, exactly as dump() would write it (a
  // record written straight from its fields), so no document is built to save it. The text goes
  // into the file as it is; reading the key back parses it once.
  static bool SetTextMany(std::vector<std::pair<std::string, std::string>> values);

  template <class T>
  static bool Save(const std::string& key, const T& value) {
    return SetJson(key, record::ToJson(value));
  }
  // Reads a key into value; false when the key is missing.
  template <class T>
  static bool Load(const std::string& key, T& value) {
    auto j = GetJson(key);
    if (!j) return false;
    record::FromJson(*j, value, key);
    return true;
  }

  // The whole store file as bytes (what an upload sends).
  static std::vector<uint8_t> ReadAllBytes();
  // Replaces the whole store with bytes (a downloaded copy). Bytes that do not parse as a store
  // (every key's value included) whose requiredRecord key holds a record (a JSON object) are
  // refused with a log line and the current save is kept.
  // checkRecord, when given, must also accept the required record (false with why set refuses it).
  using RecordCheck = std::function<bool(const nlohmann::json& record, std::string* why)>;
  static bool ReplaceAllBytes(const std::vector<uint8_t>& bytes, const std::string& requiredRecord,
                              const RecordCheck& checkRecord = {});
  // Whether bytes parse as a store, optionally one whose requiredRecord key holds a record.
  static bool IsStoreBytes(const std::vector<uint8_t>& bytes, const std::string& requiredRecord = "");

 private:
  struct Value {
    std::optional<nlohmann::json> json;  // none: text holds the value
    std::string text;
  };
  using Change = std::pair<std::string, std::optional<Value>>;  // no value: delete
  static void EnsureOpen();
  static bool Commit(std::vector<Change> changes);
  static bool Flush();
};

}  // namespace engine
