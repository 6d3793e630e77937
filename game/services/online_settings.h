#pragma once
// The online part of the game's settings file: the server addresses (NetworkConfig), the shared
// login secret of the local SDK, the time limits of the account step and the cloud requests, and
// the developer self-test's key, IV and test account. Every value has an empty or neutral
// default; a file only changes what it names.
//
//   "server": "http://127.0.0.1:9032"         every address below derived from one base
//   "NetworkConfig": {"INFRA_TIME_URL": ...}  single addresses by their setting name
//   "cloud_login_secret": "..."               the secret the server checks logins with
//   "cloud_request_timeout_seconds": 20       login, upload and download
//   "account_wait_seconds": 25                the longest the title waits for the account step
//   "self_test": {"des_key", "des_iv", "open_id", "token"}   developer builds only
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

struct OnlineSettings {
  static constexpr double kDefaultRequestSeconds = 20.0;
  static constexpr double kDefaultAccountWaitSeconds = 25.0;

  static inline double cloudRequestTimeoutSeconds = kDefaultRequestSeconds;
  static inline double accountWaitSeconds = kDefaultAccountWaitSeconds;

  struct SelfTest {
    std::string desKey;
    std::string desIV;
    std::string openId;
    std::string token;
  };
  static inline SelfTest selfTest;

  // Sets every address from a base such as "http://127.0.0.1:9032" (a trailing "/" or
  // "/timeserver/" is allowed). The version and schedule addresses are set too.
  static void SetServerBase(const std::string& base);
  // Applies the online keys of a settings object; keys of other parts are ignored. A value of the
  // wrong kind is skipped with a log line. False (why set) when settings is not an object.
  static bool Apply(const nlohmann::json& settings, std::string* why = nullptr);
  // Reads a settings file (outside input) and applies it; a missing file changes nothing and is
  // not an error, an unreadable one is (why set).
  static bool LoadFile(const std::string& path, std::string* why = nullptr);
  // Back to the defaults, the login secret forgotten (tests).
  static void Reset();
};
