#pragma once
// The local SDK's login token for the cloud-save server: an HMAC-SHA256 of the account's binding
// id (its open id) under a secret the SDK and the server share through their settings, in
// lower-case hex. With no secret set (the default) no token can be made and the server refuses
// every login.
#include <string>

namespace Flp {

class FlpThirdToken {
 public:
  // The shared secret (a setting, empty by default).
  static void SetSecret(std::string secret);
  static bool hasSecret();
  // The token proving bindingId; empty when no secret is set.
  static std::string Sign(const std::string& bindingId);
  // The same proof under a given secret (the server checks logins with it).
  static std::string Sign(const std::string& secret, const std::string& bindingId);
};

}  // namespace Flp
