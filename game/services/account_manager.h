#pragma once
// The account layer: the login decision at start-up, the once-per-run upload, and the account
// bind and switch flows, over the cloud-save client (game/services/sync_data_tool.h).
//
// The SDK's side (its login, bind and switch) reaches this class as results: the bridge hands
// each result with the SDK user to OnLoginResult, OnBindResult or OnSwitchResult on the main
// thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/routine.h"

class UserData;

// The SDK user a login, bind or switch result carries.
struct AccountUser {
  static constexpr int32_t LOGIN_TYPE_VISITOR = 1;
  static constexpr int32_t LOGIN_TYPE_PHONE = 4;
  static constexpr int32_t LOGIN_TYPE_APPLE = 5;
  std::string OpenID;
  std::string Token;  // the SDK's access token; never logged
  int32_t LoginType = LOGIN_TYPE_VISITOR;
};

class AccountManager : public engine::Behaviour {
 public:
  static constexpr const char* kLocalOpenIdKey = "LocalOpenID";

  // The account id last remembered on the device (the preference "LocalOpenID"), empty when none.
  static std::string LocalOpenID() { return engine::PlayerPrefs::GetString(kLocalOpenIdKey, ""); }
  static void SetLocalOpenID(const std::string& id);

  // The last cloud login succeeded, so uploads may run.
  static bool IsSyncDataToolLogIn() { return isSyncDataToolLogIn_; }
  // The start-up account step is over (online or offline); never cleared again in the run.
  static bool IsAccountSuccess() { return isAccountSuccess_; }
  // Runs done once the account step is over: at once when it already is, else when it ends.
  // The title waits on this with its own time limit (OnlineSettings::accountWaitSeconds).
  static void WhenAccountStepFinished(std::function<void()> done);
  // Ends the account step now (the title's time limit ran out): the game goes on offline with
  // the device's save; a cloud reply arriving later changes nothing on the device.
  static void GiveUpAccountStep(const std::string& why);
  // A start-up cloud login is waiting for its reply.
  static bool IsLoginPending() { return loginPending_; }

  // The label the login event reports for an SDK login type.
  static std::string LoginTypeLabel(int32_t loginType);

  // The login decision, run with the SDK login's result.
  static void OnLoginResult(bool success, const AccountUser& user);

  // Writes the profile and the tutorial record and uploads the whole save file; nothing happens
  // before a cloud login succeeded or without a loaded profile.
  static void UploadData();
  // Forgets the loaded profile, empties the back-key stack and loads the title by name.
  static void ReloadTitle();

  // The settings popup's account buttons: play the button sound and start the SDK's bind or
  // switch (through sdkAccountBind / sdkAccountSwitch, set by the bridge).
  static void OnClick_BindAccount();
  static void OnClick_SwitchAccount();
  // The SDK's bind and switch results.
  static void OnBindResult(bool success, const AccountUser& user);
  static void OnSwitchResult(bool success, const AccountUser& user);

  using SdkFlow = std::function<void(std::function<void(bool, const AccountUser&)>)>;
  static inline SdkFlow sdkAccountBind;
  static inline SdkFlow sdkAccountSwitch;
  // Runs when a bind or switch changed the account without a reload (the settings popup redraws).
  static inline std::function<void()> onAccountInfoChanged;
  // The save choice of the bind flow; the lobby's popup unless a test replaces it. Told true
  // when the cloud profile was chosen.
  static inline std::function<void(std::shared_ptr<UserData>, std::function<void(bool)>)> showDataSelect;

  // Back to the state of a new run (tests).
  static void ResetState();

 private:
  static void FinishAccountStep();
  static void OnRestoreReply(const AccountUser& user, bool result, int64_t code, const std::optional<std::vector<uint8_t>>& data);

  static inline bool isSyncDataToolLogIn_ = false;
  static inline bool isAccountSuccess_ = false;
  static inline bool loginPending_ = false;
  static inline bool gaveUp_ = false;
  static inline std::vector<std::function<void()>> waiting_;
};

// The once-per-run upload trigger: one frame after its object starts, and once the start-up
// cloud login has answered (or a time limit passed), it uploads the save the first time in the
// run. Placed in the lobby.
class UploadManager : public engine::Behaviour {
 public:
  static inline bool isUpload = false;
  void Start() override;

 private:
  engine::Routine CoUpload();
};
