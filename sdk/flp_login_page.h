#pragma once
// The local SDK's login page, shown for an account bind or switch: an account name to sign in
// with (a local account of this machine's cloud-save server), a confirm and a cancel button. Two
// data folders that sign in with one name share that account's cloud copy. The page lies above
// every game canvas and outlives scene loads until it is answered.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Flp {

// The page's texts; the bridge sets them in the player's language.
struct FlpLoginPageTexts {
  std::string title = "Local account";
  std::string nameHint = "Account name";
  std::string confirm = "OK";
  std::string cancel = "Cancel";
  std::string invalidName = "Letters, digits, '-', '_' or '.', up to 32";
};

class FlpLoginPage {
 public:
  static constexpr size_t kMaxNameLength = 32;

  static void SetTexts(FlpLoginPageTexts texts);
  static const FlpLoginPageTexts& texts();

  // Opens the page; done gets the account name on confirm (the typed one, or `suggested` when the
  // field is left empty) or nothing on cancel. A page already open is dropped unanswered first.
  static void Open(const std::string& suggested, std::function<void(std::optional<std::string>)> done);
  static bool isOpen();
  // Drops an open page without an answer (a reset SDK).
  static void Discard();

  // An account name as typed, trimmed and lower-cased: 1 to 32 of a-z, 0-9, '-', '_' and '.';
  // nothing for anything else.
  static std::optional<std::string> NormalizeName(std::string_view typed);
  // The SDK open id of a local account's name.
  static std::string OpenIdOf(const std::string& name) { return "local-" + name; }
};

}  // namespace Flp
