/*
 * Turns a binding id into a hex HMAC token, reaching the crypto library through function pointers
 * bound at run time. The one-argument Sign copies the stored secret under its mutex and passes it
 * to the two-argument Sign, which needs no lock. Failures come back as an empty string.
 */
#include "sdk/third_token.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <mutex>
#include <utility>

#include "engine/log.h"
#include "engine/platform/dynamic_library.h"

#ifndef BLOCKHOLD_CRYPTO_LIBRARY
#define BLOCKHOLD_CRYPTO_LIBRARY "libcrypto.so.3"
#endif

namespace Flp {
namespace {

// libcrypto is opened with the first token made, so a start without a secret never loads it.
struct CryptoApi {
  decltype(&::EVP_sha256) sha256 = nullptr;
  decltype(&::HMAC) hmac = nullptr;
};

const CryptoApi& Crypto() {
  // The lambda runs once per process, so a failed load is remembered and not tried again.
  static const CryptoApi api = [] {
    CryptoApi a;
    engine::DynamicLibrary lib(BLOCKHOLD_CRYPTO_LIBRARY, "libcrypto");
    // The single & runs both binds even when the first fails. Clearing both pointers on a miss
    // lets Sign test hmac alone.
    if (!(lib.Bind("EVP_sha256", a.sha256) & lib.Bind("HMAC", a.hmac))) a = {};
    return a;
  }();
  return api;
}

struct SecretSlot {
  std::mutex mutex;
  std::string secret;
};

SecretSlot& S() {
  static SecretSlot s;
  return s;
}

}  // namespace

void FlpThirdToken::SetSecret(std::string secret) {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().secret = std::move(secret);
}

bool FlpThirdToken::hasSecret() {
  std::lock_guard<std::mutex> lock(S().mutex);
  return !S().secret.empty();
}

std::string FlpThirdToken::Sign(const std::string& bindingId) {
  // Copied out so the lock is not held while the library loads or the HMAC runs.
  std::string secret;
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    secret = S().secret;
  }
  return Sign(secret, bindingId);
}

std::string FlpThirdToken::Sign(const std::string& secret, const std::string& bindingId) {
  if (secret.empty()) return {};
  const CryptoApi& crypto = Crypto();
  if (!crypto.hmac) return {};
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (!crypto.hmac(crypto.sha256(), secret.data(), static_cast<int>(secret.size()),
                   reinterpret_cast<const unsigned char*>(bindingId.data()), bindingId.size(), mac, &n))
    return {};
  static const char* kHex = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (unsigned int i = 0; i < n; ++i) {
    // High half first: byte 0xa7 becomes "a7", so the 32 bytes of SHA-256 give 64 characters.
    out += kHex[mac[i] >> 4];
    out += kHex[mac[i] & 15];
  }
  return out;
}

}  // namespace Flp
