/*
 * Reads the online settings from a JSON file and writes them into static state: the NetworkConfig
 * addresses, the login secret, two time limits and the self-test values. LoadFile checks and
 * parses the text, then Apply goes through the keys. One address table drives deriving from a
 * base, overriding by name and checking. Absent keys leave the current values as they are, so
 * repeated loads build on each other until Reset.
 */
#include "game/services/online_settings.h"

#include <algorithm>
#include <cmath>

#include "engine/fileio.h"
#include "engine/http.h"
#include "engine/log.h"
#include "engine/outside_json.h"
#include "game/services/infra.h"
#include "sdk/third_token.h"

namespace {

// 256u << 10 is 262,144 bytes. A file of exactly that size is still accepted.
constexpr size_t kMaxSettingsBytes = 256u << 10;

// One row per address. The name is both the JSON key and the label in warnings, and value points
// at the static NetworkConfig string, so writing through it changes the live setting.
struct Address {
  const char* name;
  std::string* value;
  const char* path;  // below "<base>/timeserver/"
};

// An address added here is at once derived from the server base, overridable by name and checked.
// SYNC_HOST has an empty path, so its derived value ends in "/timeserver/".
std::vector<Address> Addresses() {
  return {{"INFRA_TIME_URL", &NetworkConfig::INFRA_TIME_URL, "common/now"},
          {"INFRA_VERSION_URL", &NetworkConfig::INFRA_VERSION_URL, "common/version"},
          {"INFRA_EVENT_URL", &NetworkConfig::INFRA_EVENT_URL, "common/eventSchedule"},
          {"SYNC_HOST", &NetworkConfig::SYNC_HOST, ""},
          {"INFRA_MAIL_URL", &NetworkConfig::INFRA_MAIL_URL, "api/mailbox"},
          {"INFRA_MAIL_RECEIVE_URL", &NetworkConfig::INFRA_MAIL_RECEIVE_URL, "api/mailboxReceive"},
          {"INFRA_COUPON_URL", &NetworkConfig::INFRA_COUPON_URL, "api/coupon"},
          {"INFRA_REFERRAL_CODE_URL", &NetworkConfig::INFRA_REFERRAL_CODE_URL, "api/referralCode"},
          {"INFRA_REFERRAL_USE_URL", &NetworkConfig::INFRA_REFERRAL_USE_URL, "api/referralUse"},
          {"INFRA_NOTICE_URL", &NetworkConfig::INFRA_NOTICE_URL, "api/notice"},
          {"INFRA_NOTICE_READ_URL", &NetworkConfig::INFRA_NOTICE_READ_URL, "api/noticeRead"}};
}

// Only warns: the address stays stored as given. An empty one counts as not set and passes without
// a message.
void WarnAddress(const char* name, const std::string& url) {
  if (url.empty()) return;
  if (std::string why = engine::Http::CheckUrl(url); !why.empty())
    engine::Debug::LogWarning(std::string("Settings: ") + name + " will be refused: " + why);
}

// nullopt, for a missing or unusable value, tells Apply to keep the current limit. Usable values
// are clamped: 0.1 becomes 0.5 and 900 becomes 600. The isfinite test is needed because NaN would
// pass both the <= 0 test and the clamp.
std::optional<double> Seconds(const nlohmann::json& s, const char* key) {
  auto it = s.find(key);
  if (it == s.end()) return std::nullopt;
  if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() <= 0) {
    engine::Debug::LogWarning(std::string("Settings: ") + key + " is not a positive number, ignored");
    return std::nullopt;
  }
  return std::clamp(it->get<double>(), 0.5, 600.0);
}

// A missing key or a value of another type leaves the target untouched, but an empty text is a
// valid value and overwrites it.
void Text(const nlohmann::json& s, const char* key, std::string* into) {
  auto it = s.find(key);
  if (it == s.end()) return;
  if (!it->is_string()) {
    engine::Debug::LogWarning(std::string("Settings: ") + key + " is not a text, ignored");
    return;
  }
  *into = it->get<std::string>();
}

}  // namespace

void OnlineSettings::SetServerBase(const std::string& base) {
  std::string root = base;
  while (!root.empty() && root.back() == '/') root.pop_back();
  const std::string suffix = "/timeserver";
  if (root.size() >= suffix.size() && root.compare(root.size() - suffix.size(), suffix.size(), suffix) == 0)
    root.resize(root.size() - suffix.size());
  for (const Address& a : Addresses()) *a.value = root + "/timeserver/" + a.path;
}

bool OnlineSettings::Apply(const nlohmann::json& s, std::string* why) {
  if (!s.is_object()) {
    if (why) *why = "the settings are not a JSON object";
    return false;
  }
  if (auto it = s.find("server"); it != s.end()) {
    if (it->is_string() && !it->get<std::string>().empty())
      SetServerBase(it->get<std::string>());
    else
      engine::Debug::LogWarning("Settings: server is not an address, ignored");
  }
  // Must follow the server step, which rewrites every address; in this order a single address
  // named here wins over the derived one.
  if (auto it = s.find("NetworkConfig"); it != s.end() && it->is_object()) {
    for (const Address& a : Addresses()) Text(*it, a.name, a.value);
  }
  // Runs after both steps, so it judges the final values, including addresses this settings object
  // did not name.
  for (const Address& a : Addresses()) WarnAddress(a.name, *a.value);
  if (auto it = s.find("cloud_login_secret"); it != s.end()) {
    if (it->is_string()) Flp::FlpThirdToken::SetSecret(it->get<std::string>());
    else engine::Debug::LogWarning("Settings: cloud_login_secret is not a text, ignored");
  }
  if (auto v = Seconds(s, "cloud_request_timeout_seconds")) cloudRequestTimeoutSeconds = *v;
  if (auto v = Seconds(s, "account_wait_seconds")) accountWaitSeconds = *v;
  if (auto it = s.find("self_test"); it != s.end() && it->is_object()) {
    Text(*it, "des_key", &selfTest.desKey);
    Text(*it, "des_iv", &selfTest.desIV);
    Text(*it, "open_id", &selfTest.openId);
    Text(*it, "token", &selfTest.token);
  }
  return true;
}

bool OnlineSettings::LoadFile(const std::string& path, std::string* why) {
  if (!engine::FileExists(path)) return true;
  auto text = engine::ReadFileText(path);
  if (!text || text->size() > kMaxSettingsBytes) {
    if (why) *why = "cannot read " + path + (text ? " (too large)" : "");
    return false;
  }
  std::string error;
  auto j = engine::ParseOutsideJson(*text, &error);
  if (!j) {
    if (why) *why = path + " is not JSON: " + error;
    return false;
  }
  std::string applyWhy;
  // Apply fails only on a non-object, before its first write, so a false result from LoadFile
  // means no setting has changed.
  if (!Apply(*j, &applyWhy)) {
    if (why) *why = path + ": " + applyWhy;
    return false;
  }
  return true;
}

// Needed for a clean start, because Apply never restores a default for a key that is left out.
void OnlineSettings::Reset() {
  cloudRequestTimeoutSeconds = kDefaultRequestSeconds;
  accountWaitSeconds = kDefaultAccountWaitSeconds;
  selfTest = SelfTest{};
  Flp::FlpThirdToken::SetSecret("");
  NetworkConfig::Reset();
}
