/*
 * Decides which account the device's save belongs to and keeps it in step with that account's
 * cloud copy. A reply from Client::LogIn says whether uploads are allowed and carries the cloud
 * copy, if there is one; the save is then kept, replaced or deleted, and the account id is
 * remembered after that. Code that has to wait for the outcome registers through
 * WhenAccountStepFinished and is released by success, failure or giving up. The state is static,
 * so ResetState has to clear it.
 */
#include "game/services/account_manager.h"

#include <utility>

#include "engine/fileio.h"
#include "engine/log.h"
#include "engine/save_store.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "game/framework/sound_manager.h"
#include "game/services/command_manager.h"
#include "game/services/online_settings.h"
#include "game/services/pelorin_reporter.h"
#include "game/services/profile_link.h"
#include "game/services/shell_view.h"
#include "game/services/sync_data_tool.h"

using SyncDataTool::Bytes;
using Client = SyncDataTool::SyncDataTool;

namespace {

constexpr const char* kBindDone = "绑定成功";
constexpr const char* kSwitchDone = "切换成功";
// The cloud copy of the chosen account cannot be read; the device's save stays.
constexpr int32_t kTextCloudCopyRefused = 51500;

size_t Count(const std::optional<Bytes>& data) { return data ? data->size() : 0; }

void LogReply(const char* where, bool result, int64_t code, const std::optional<Bytes>& data) {
  engine::Debug::Log(std::string("[") + where + "] result:" + (result ? "True" : "False") +
                     ",responseCode:" + std::to_string(code) + ",data:" + std::to_string(Count(data)));
}

void PlaySelect() {
  if (SoundManager* s = SoundManager::instance.Get()) s->PlaySFX("sfx_select_btn");
}

void InfoChanged() {
  if (AccountManager::onAccountInfoChanged) AccountManager::onAccountInfoChanged();
}

// The device's save file is kept beside it before it is given up (switching to an account with
// no copy). False when it exists and cannot be kept.
bool KeepDeviceSave() {
  const std::string path = engine::SaveStore::path();
  if (path.empty() || !engine::FileExists(path)) return true;
  const auto bytes = engine::ReadFileBytes(path);
  return bytes && engine::WriteFileAtomic(path + SyncDataTool::kBeforeCloudSuffix, *bytes);
}

bool ProfileLoaded() {
  const ProfileLink* profile = ProfileLink::instance();
  return profile && profile->IsLoaded();
}

void SaveProgress() {
  if (ProfileLink* profile = ProfileLink::instance()) profile->SaveProgress();
}

void DeleteProgress() {
  if (ProfileLink* profile = ProfileLink::instance()) profile->DeleteProgress();
}

bool ApplyCloudCopy(const Bytes& bytes, std::string* why = nullptr) {
  ProfileLink* profile = ProfileLink::instance();
  if (!profile) {
    if (why) *why = "no profile to replace";
    return false;
  }
  return profile->ApplyCloudCopy(bytes, why);
}

// Uploads the current account's progress when the device holds its token, then runs next.
void UploadCurrentThen(std::function<void()> next) {
  // next runs on every path: at once when there is nothing to upload or no way to, otherwise after
  // the upload answers, even if it failed.
  if (!AccountManager::IsSyncDataToolLogIn() || !Client::hasGameToken() || !ProfileLoaded() ||
      AccountManager::LocalOpenID().empty()) {
    next();
    return;
  }
  SaveProgress();
  Client::UploadThen(engine::SaveStore::ReadAllBytes(), [next = std::move(next)](bool stored) {
    if (!stored) engine::Debug::LogWarning("[Account] the current account's progress was not uploaded before the change");
    next();
  });
}

}  // namespace

void AccountManager::SetLocalOpenID(const std::string& id) {
  engine::PlayerPrefs::SetString(kLocalOpenIdKey, id);
  engine::PlayerPrefs::Save();
}

std::string AccountManager::LoginTypeLabel(int32_t loginType) {
  switch (loginType) {
    case 2: return "资讯应用";
    case 3: return "视频应用";
    case AccountUser::LOGIN_TYPE_PHONE: return "手机号";
    case AccountUser::LOGIN_TYPE_APPLE: return "苹果";
    default: return "游客";
  }
}

// Runs done before returning if the step is already over, so a caller must be ready for it to run
// inside this call; otherwise it is queued for FinishAccountStep.
void AccountManager::WhenAccountStepFinished(std::function<void()> done) {
  if (!done) return;
  if (isAccountSuccess_) {
    done();
    return;
  }
  waiting_.push_back(std::move(done));
}

void AccountManager::FinishAccountStep() {
  if (isAccountSuccess_) return;
  // Set before the callbacks run, so one that registers again is run at once instead of being
  // queued. The list is moved out first, so nothing a callback registers or clears can disturb the
  // loop over it.
  isAccountSuccess_ = true;
  auto waiting = std::move(waiting_);
  waiting_.clear();
  for (auto& w : waiting) w();
}

// Has no effect once the step is finished. Otherwise gaveUp_ is set before the waiting callbacks
// run, so OnRestoreReply drops any reply that comes after them.
void AccountManager::GiveUpAccountStep(const std::string& why) {
  if (isAccountSuccess_) return;
  engine::Debug::LogWarning("[Account] the account step did not finish (" + why + "): playing with the device's save");
  gaveUp_ = true;
  FinishAccountStep();
}

// A different account waits for the cloud reply before the step finishes, because that reply may
// replace the save. A visitor with a different id finishes without a cloud login, and the id
// already remembered finishes at once, with the cloud login going on behind it.
void AccountManager::OnLoginResult(bool success, const AccountUser& user) {
  if (!success) {
    FinishAccountStep();
    return;
  }
  if (user.OpenID != LocalOpenID()) {
    if (user.LoginType == AccountUser::LOGIN_TYPE_VISITOR) {
      FinishAccountStep();
    } else {
      // Set before the call, so a reply that arrives during LogIn clears it and it is not left set
      // afterwards.
      loginPending_ = true;
      Client::LogIn(user.OpenID, user.Token, [user](bool result, int64_t code, std::optional<Bytes> data) {
        OnRestoreReply(user, result, code, data);
      });
    }
  } else {
    loginPending_ = true;
    Client::LogIn(user.OpenID, user.Token, [](bool result, int64_t code, std::optional<Bytes> data) {
      LogReply("OnSdkInitFinished", result, code, data);
      loginPending_ = false;
      isSyncDataToolLogIn_ = result;
    });
    FinishAccountStep();
  }
  AnalyticsEvent e;
  e.name = "pelorin_game_login";
  e.params.emplace_back("logintype", LoginTypeLabel(user.LoginType));
  PelorinReporter::onEvent.Invoke(e);
}

void AccountManager::OnRestoreReply(const AccountUser& user, bool result, int64_t code,
                                    const std::optional<Bytes>& data) {
  LogReply("OnSdkInitFinished", result, code, data);
  // Cleared before any early return, so the upload coroutine is not held back by a reply that is
  // ignored.
  loginPending_ = false;
  if (gaveUp_) {
    // The title went on without this reply: the device's save is in play and stays.
    engine::Debug::LogWarning("[Account] cloud login answered after the title went on; ignored");
    return;
  }
  isSyncDataToolLogIn_ = result;
  if (!result) {
    FinishAccountStep();
    return;
  }
  if (Count(data) > 0) {
    std::string why;
    if (!ApplyCloudCopy(*data, &why)) {
      // Like a failed cloud login: nothing remembered, no uploads, the next start tries again.
      isSyncDataToolLogIn_ = false;
      Client::Reset();
      FinishAccountStep();
      return;
    }
  } else if (!LocalOpenID().empty()) {
    // Another account's progress is on the device: this account starts afresh, as a switch to an
    // account without a copy does.
    if (!KeepDeviceSave()) engine::Debug::LogWarning("[Account] the device's save could not be kept aside");
    DeleteProgress();
  }
  // With no cloud copy and no remembered id neither branch above touched the save, so this account
  // takes over the device's progress. Storing the id before the reload means that a repeated login
  // result matches and does not restore again.
  SetLocalOpenID(user.OpenID);
  FinishAccountStep();
  ReloadTitle();
}

void AccountManager::UploadData() {
  if (!isSyncDataToolLogIn_ || !ProfileLoaded()) return;
  SaveProgress();
  Client::UploadData(engine::SaveStore::ReadAllBytes(), [](bool result, int64_t code) {
    engine::Debug::Log(std::string("[UploadData] result:") + (result ? "True" : "False") +
                       ",responseCode:" + std::to_string(code));
  });
}

void AccountManager::ReloadTitle() {
  if (ProfileLink* profile = ProfileLink::instance()) profile->Unload();
  CommandManager::Clear();
  engine::SceneManager::LoadScene("Title");
}

// ---- bind ----

void AccountManager::OnClick_BindAccount() {
  PlaySelect();
  if (sdkAccountBind) sdkAccountBind(OnBindResult);
}

void AccountManager::OnClick_SwitchAccount() {
  PlaySelect();
  if (sdkAccountSwitch) sdkAccountSwitch(OnSwitchResult);
}

void AccountManager::OnBindResult(bool success, const AccountUser& user) {
  if (!success) return;
  Client::LogIn(user.OpenID, user.Token, [user](bool result, int64_t code, std::optional<Bytes> data) {
    LogReply("OnClick_BindAccount", result, code, data);
    isSyncDataToolLogIn_ = result;
    if (!result) return;
    // Shared by the paths that keep the device's progress. UploadData checks isSyncDataToolLogIn_,
    // which the reply has already set to true by this point.
    auto keepDevice = [user] {
      SetLocalOpenID(user.OpenID);
      UploadData();
      shell::ShowToast(kBindDone);
      InfoChanged();
    };
    if (Count(data) == 0) {
      keepDevice();
      return;
    }
    // The cloud profile is read from the reply in memory; the device's file is not touched.
    std::string why;
    ProfileLink* profile = ProfileLink::instance();
    std::shared_ptr<UserData> cloud = profile ? profile->CheckCloudCopy(*data, &why) : nullptr;
    if (!cloud) {
      engine::Debug::LogError("[OnClick_BindAccount] cloud copy refused: " + why);
      shell::ShowToast(kTextCloudCopyRefused);
      keepDevice();
      return;
    }
    SaveProgress();
    // The choice may come after the reply is gone, so the bytes are copied into the callback. Its
    // cloud parameter is the answer, true for the cloud copy, and hides the outer pointer of the
    // same name.
    auto chosen = [user, keepDevice, bytes = *data](bool cloud) {
      if (!cloud) {
        keepDevice();
        return;
      }
      if (!ApplyCloudCopy(bytes)) {
        shell::ShowToast(kTextCloudCopyRefused);
        keepDevice();
        return;
      }
      SetLocalOpenID(user.OpenID);
      FinishAccountStep();
      ReloadTitle();
    };
    ShellView* shellView = ShellView::instance();
    if (showDataSelect) {
      showDataSelect(cloud, chosen);
    } else if (!shellView || !shellView->ShowDataSelect(cloud, chosen)) {
      engine::Debug::LogWarning("[OnClick_BindAccount] no lobby to choose in; the device's save is kept");
      chosen(false);
    }
  });
}

// ---- switch ----

void AccountManager::OnSwitchResult(bool success, const AccountUser& user) {
  if (!success) return;
  // The upload has to come before LogIn, since after it the token belongs to the other account and
  // this progress could no longer go to its own.
  UploadCurrentThen([user] {
    Client::LogIn(user.OpenID, user.Token, [user](bool result, int64_t code, std::optional<Bytes> data) {
      LogReply("OnClick_SwitchAccount", result, code, data);
      isSyncDataToolLogIn_ = result;
      if (!result) return;
      if (Count(data) > 0) {
        if (!ApplyCloudCopy(*data)) {
          // The token opens the other account while the device holds this one: drop it, so no
          // upload puts this progress under the other account.
          isSyncDataToolLogIn_ = false;
          Client::Reset();
          shell::ShowToast(kTextCloudCopyRefused);
          return;
        }
        SetLocalOpenID(user.OpenID);
        FinishAccountStep();
        ReloadTitle();
        return;
      }
      // The save belongs to no account yet, so it is adopted and uploaded. The profile in memory
      // stays valid, which is why there is no reload.
      if (LocalOpenID().empty()) {
        SetLocalOpenID(user.OpenID);
        UploadData();
        shell::ShowToast(kSwitchDone);
        InfoChanged();
        return;
      }
      if (!KeepDeviceSave()) engine::Debug::LogWarning("[Account] the device's save could not be kept aside");
      DeleteProgress();
      SetLocalOpenID(user.OpenID);
      FinishAccountStep();
      ReloadTitle();
    });
  });
}

void AccountManager::ResetState() {
  isSyncDataToolLogIn_ = false;
  isAccountSuccess_ = false;
  loginPending_ = false;
  gaveUp_ = false;
  // Callbacks still waiting are dropped without being run. The hooks below are cleared too and
  // must be set again before use.
  waiting_.clear();
  sdkAccountBind = nullptr;
  sdkAccountSwitch = nullptr;
  onAccountInfoChanged = nullptr;
  showDataSelect = nullptr;
  UploadManager::isUpload = false;
  Client::Reset();
}

// ---- the upload trigger ----

void UploadManager::Start() { StartCoroutine(CoUpload()); }

engine::Routine UploadManager::CoUpload() {
  co_await engine::NextFrame{};
  // Unscaled time keeps the wait the same length when game time is paused or slowed. Starting at
  // 100 with a limit of 10 seconds, the wait ends at 110 at the latest.
  const double until = engine::Time::unscaledTimeAsDouble() + OnlineSettings::accountWaitSeconds;
  engine::WaitUntil answered([until] {
    return !AccountManager::IsLoginPending() || engine::Time::unscaledTimeAsDouble() >= until;
  });
  co_await answered;
  // Checked after the wait, so of two coroutines waiting together only the first uploads. The flag
  // below records an attempt and is set even when UploadData returns early.
  if (isUpload) co_return;
  AccountManager::UploadData();
  isUpload = true;
}
