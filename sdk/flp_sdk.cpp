/*
 * Simulates the platform SDK locally: initialisation, logins, events, A/B values and video ads,
 * answered from FlpLocalSettings. Most answers are queued on a dispatcher that a frame hook
 * empties on the main thread, so callers usually hear back on a later frame through static signals
 * or stored callbacks. A login chooses between the account bound to the data folder, the login
 * page and a visitor identity. The settings, bound account, video state, event list and queues are
 * process-wide statics that Reset returns to their starting state, so settings have to be supplied
 * again after it.
 */
#include "sdk/flp_sdk.h"

#include <atomic>
#include <deque>
#include <memory>
#include <fstream>
#include <mutex>
#include <thread>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/fileio.h"
#include "engine/log.h"
#include "engine/outside_json.h"
#include "engine/time.h"
#include "sdk/flp_login_page.h"
#include "sdk/third_token.h"

namespace Flp {

// The signals are static and not owned by the SDK object, so Reset leaves their subscribers in
// place.
engine::Action<const FlpUser&, FlpApiLoginType> FlpAccountService::Login_Success_Callback;
engine::Action<const FlpSDKBaseResult&, FlpApiLoginType> FlpAccountService::Login_Fail_Callback;
engine::Action<const NotifyClickCallbackEntity&> FlpPushService::Android_Notification_Click_Callback;
engine::Action<const PushArriveCallbackEntity&> FlpPushService::Android_Push_Message_Arrive_Callback;
engine::Action<> AbsMediationRewardVideoAd::MediationRewardAd_OnRewardedAdShow_Interaction;
engine::Action<> AbsMediationRewardVideoAd::MediationRewardAd_OnVideoError_Interaction;
engine::Action<bool, int32_t, const std::string&> AbsMediationRewardVideoAd::MediationRewardAd_OnRewardVerify_Interaction;
engine::Action<> AbsMediationRewardVideoAd::MediationRewardAd_OnRewardClick_Interaction;
engine::Action<> AbsMediationRewardVideoAd::MediationRewardAd_OnRewardedAdClosed_Interaction;
engine::Action<> AbsMediationFullScreenVideoAd::MediationFullScreenVideoAd_OnFullVideoAdShow_Interaction;
engine::Action<> AbsMediationFullScreenVideoAd::MediationFullScreenVideoAd_OnFullVideoAdClick_Interaction;
engine::Action<> AbsMediationFullScreenVideoAd::MediationFullScreenVideoAd_OnFullVideoAdClosed_Interaction;
engine::Action<int32_t, const std::string&> AbsMediationAdService::Mediation_RewardVideoAd_OnError;
engine::Action<std::shared_ptr<AbsMediationRewardVideoAd>> AbsMediationAdService::Mediation_RewardVideoAd_OnRewardVideoAdCached;
engine::Action<int32_t, const std::string&> AbsMediationAdService::Mediation_FullScreenVideoAd_OnError;
engine::Action<std::shared_ptr<AbsMediationFullScreenVideoAd>>
    AbsMediationAdService::Mediation_FullScreenVideoAd_OnFullScreenVideoAdCached;

namespace {

// ---- the two main-thread queues ----

struct Pending {
  double due = 0;  // real seconds (dispatcher) or scaled seconds (timer queue)
  std::function<void()> task;
};

// Only the inbox is meant for other threads and is guarded by the lock. The two deques are used
// without it while frames run, so they belong to the main thread.
struct DispatchState {
  std::mutex inboxLock;
  std::vector<Pending> inbox;  // posted from any thread, taken in on the main thread
  std::atomic<bool> inboxFilled{false};  // set under the lock with each post: a frame with none takes no lock
  std::deque<Pending> tasks;   // real-time tasks
  std::deque<Pending> timers;  // scaled-time tasks
  // Owned by the frame hook's function: it expires when a reset engine drops the hook.
  std::weak_ptr<int> hookAlive;
};

DispatchState& D() {
  static DispatchState d;
  return d;
}

bool HookAlive() { return !D().hookAlive.expired(); }

void RunDue();

// On the main thread: the frame hook exists. A reset engine dropped it, and with it whatever
// belonged to the old run.
void EnsureHook() {
  // Leftover tasks are cleared before the new hook is added, so none from a finished engine run
  // can fire in the next. Callers must therefore come here before they push, or their own task
  // would be wiped.
  DispatchState& d = D();
  if (HookAlive()) return;
  d.tasks.clear();
  d.timers.clear();
  // The value is never used; only the lifetime counts. The hook's lambda keeps the one lasting
  // reference, so dropping the hook expires hookAlive.
  auto token = std::make_shared<int>(0);
  d.hookAlive = token;
  engine::Engine::AddFrameHook(engine::FramePhase::Update, [token] { RunDue(); });
}

// One frame of the dispatcher: takes in the inbox, collects what is due from both queues, then
// runs it, real-time tasks ahead of timers.
void RunDue() {
  DispatchState& d = D();
  // The acquire pairs with the release in Post. A post that is just missed here is picked up on
  // the next frame.
  if (d.inboxFilled.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> lock(d.inboxLock);
    for (auto& p : d.inbox) d.tasks.push_back(std::move(p));
    d.inbox.clear();
    // Cleared while the lock is still held, so a post arriving afterwards sets the flag again and
    // is not lost.
    d.inboxFilled.store(false, std::memory_order_relaxed);
  }
  if (d.tasks.empty() && d.timers.empty()) return;
  // The two queues run on different clocks: a slowed or paused game holds back the timers but not
  // the real-time tasks.
  const double now = engine::Time::unscaledTimeAsDouble();
  const double game = engine::Time::timeAsDouble();
  // Tasks posted while these run wait for a later frame.
  std::vector<std::function<void()>> due;
  for (auto it = d.tasks.begin(); it != d.tasks.end();) {
    // The small tolerance keeps rounding in the summed due time from costing a task an extra
    // frame.
    if (it->due <= now + 1e-9) {
      due.push_back(std::move(it->task));
      it = d.tasks.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = d.timers.begin(); it != d.timers.end();) {
    if (it->due <= game + 1e-9) {
      due.push_back(std::move(it->task));
      it = d.timers.erase(it);
    } else {
      ++it;
    }
  }
  // Running from a local list lets a task post, or even clear the queues, without disturbing the
  // loops above. A task already collected here still runs after such a clear.
  for (auto& task : due)
    if (task) task();
}

// The first thread to ask becomes the main thread until Create sets it, so Create should be called
// on the main thread before other threads post.
std::thread::id& MainThread() {
  static std::thread::id id = std::this_thread::get_id();
  return id;
}

void Post(double delay, std::function<void()> task) {
  DispatchState& d = D();
  const bool onMain = std::this_thread::get_id() == MainThread();
  if (onMain) {
    EnsureHook();
    // A negative delay counts as 0. The task still waits for the next pass over the queue and is
    // not run inside this call.
    d.tasks.push_back(Pending{engine::Time::unscaledTimeAsDouble() + (delay > 0 ? delay : 0), std::move(task)});
    return;
  }
  // Another thread: the task waits in the inbox for the main thread's next frame.
  std::lock_guard<std::mutex> lock(d.inboxLock);
  // A due time of 0 has already passed, so the task runs in the frame that takes it in. No hook is
  // installed from here; the main thread must have done that.
  d.inbox.push_back(Pending{0, std::move(task)});
  d.inboxFilled.store(true, std::memory_order_release);
}

// ---- the local SDK's state ----

struct VideoState {
  bool showing = false;
  bool loading = false;
  int32_t showId = 0;  // a show ended by a reset engine is forgotten
};

VideoState& V() {
  static VideoState v;
  return v;
}

std::vector<std::pair<std::string, std::string>>& Events() {
  static std::vector<std::pair<std::string, std::string>> e;
  return e;
}

std::unique_ptr<FleetplaySDK>& Sdk() {
  static std::unique_ptr<FleetplaySDK> s;
  return s;
}

FlpLocalSettings& Local() {
  static FlpLocalSettings s;
  return s;
}

// The local account the data folder is bound to, read from its file once per folder.
struct BoundAccount {
  // Tells a folder that was read and names no account from one that was not read yet.
  bool read = false;
  std::string dir;
  std::optional<std::string> name;
};

BoundAccount& Bound() {
  static BoundAccount b;
  return b;
}

// Without a data folder the path is empty, and the account then lives in memory only.
std::string AccountFile() {
  const FlpLocalSettings& s = Local();
  return s.dataDir.empty() ? std::string() : s.dataDir + "/" + s.accountFileName;
}

// Answers from the cache while the data folder is unchanged; a new folder triggers one fresh read.
const std::optional<std::string>& ReadBound() {
  BoundAccount& b = Bound();
  if (b.read && b.dir == Local().dataDir) return b.name;
  // The result is cached before the file is tried, so a missing or broken file is not read again
  // and its warning appears once per folder.
  b = BoundAccount{true, Local().dataDir, std::nullopt};
  const std::string path = AccountFile();
  if (path.empty() || !engine::FileExists(path)) return b.name;
  const auto text = engine::ReadFileText(path);
  // A file above 4096 bytes is not parsed and counts as naming no account.
  const auto j = text && text->size() <= 4096 ? engine::ParseOutsideJson(*text) : std::nullopt;
  if (j && j->is_object())
    if (auto it = j->find("account"); it != j->end() && it->is_string()) b.name = FlpLoginPage::NormalizeName(it->get<std::string>());
  if (!b.name) engine::Debug::LogWarning("Local SDK: " + path + " names no account; logging in as a visitor");
  return b.name;
}

void RememberBound(const std::string& name) {
  // Memory is updated ahead of the file, so the binding holds for this run even when the write
  // fails.
  Bound() = BoundAccount{true, Local().dataDir, name};
  const std::string path = AccountFile();
  if (path.empty()) return;
  if (!engine::WriteFileAtomic(path, nlohmann::json{{"account", name}}.dump() + "\n"))
    engine::Debug::LogWarning("Local SDK: cannot write " + path + "; the account is remembered for this run only");
}

// Overwrites `into` only when the key is present and converts; otherwise the earlier value stays,
// so defaults survive partial or faulty settings.
template <class T>
void ReadKey(const nlohmann::json& section, const char* key, T& into) {
  auto it = section.find(key);
  if (it == section.end()) return;
  try {
    into = it->get<T>();
  } catch (const std::exception&) {
    engine::Debug::LogWarning(std::string("SDK settings: ") + key + " has the wrong type");
  }
}

}  // namespace

void FlpDispatcher::PostTask(std::function<void()> task) { Post(0, std::move(task)); }
void FlpDispatcher::PostTaskAfter(double realSeconds, std::function<void()> task) { Post(realSeconds, std::move(task)); }
void FlpDispatcher::Create() {
  MainThread() = std::this_thread::get_id();
  EnsureHook();
}
size_t FlpDispatcher::pendingCount() {
  std::lock_guard<std::mutex> lock(D().inboxLock);
  // Tasks left behind by a dropped hook are not counted, since EnsureHook will clear them. Inbox
  // entries are, because they are kept for the next hook.
  return (HookAlive() ? D().tasks.size() : 0) + D().inbox.size();
}

void UnitThreadUtil::QueueOnMainThread(std::function<void()> action, float delaySeconds) {
  // Has to precede the push, as it empties the timers when the old hook is gone. The push takes no
  // lock, so call this on the main thread.
  EnsureHook();
  D().timers.push_back(
      Pending{engine::Time::timeAsDouble() + (delaySeconds > 0 ? static_cast<double>(delaySeconds) : 0.0), std::move(action)});
}
size_t UnitThreadUtil::pendingCount() { return HookAlive() ? D().timers.size() : 0; }

// ---- configuration ----

FlpOneKeyLoginConfig& FlpOneKeyLoginConfig::setCMSetting(const std::string& id, const std::string& secret) {
  cm = {id, secret};
  // Records the order of the calls; setting the same entry twice lists it twice.
  order.push_back("CM");
  return *this;
}
FlpOneKeyLoginConfig& FlpOneKeyLoginConfig::setCUSetting(const std::string& id, const std::string& secret) {
  cu = {id, secret};
  order.push_back("CU");
  return *this;
}
FlpOneKeyLoginConfig& FlpOneKeyLoginConfig::setCTSetting(const std::string& id, const std::string& secret) {
  ct = {id, secret};
  order.push_back("CT");
  return *this;
}

// Makes a builder setter that stores the value and notes its own name: AppID("x") sets appId to
// "x" and appends "AppID" to calls.
#define BH_FLP_SET(Name, field)                                    \
  FleetplayConfig::Builder& FleetplayConfig::Builder::Name(const std::string& v) { \
    c_.field = v;                                                  \
    c_.calls.push_back(#Name);                                     \
    return *this;                                                  \
  }
BH_FLP_SET(AppID, appId)
BH_FLP_SET(AppName, appName)
BH_FLP_SET(AppCompanyName, companyName)
BH_FLP_SET(AppCompanyRegisterAddress, companyAddress)
BH_FLP_SET(Channel, channel)
#undef BH_FLP_SET
FleetplayConfig::Builder& FleetplayConfig::Builder::AppPrivacyTime(const PrivacyTime& update, const PrivacyTime& valid) {
  c_.privacyUpdate = update;
  c_.privacyValid = valid;
  c_.calls.push_back("AppPrivacyTime");
  return *this;
}
FleetplayConfig::Builder& FleetplayConfig::Builder::Debug(bool v) {
  c_.debug = v;
  c_.calls.push_back("Debug");
  return *this;
}
FleetplayConfig::Builder& FleetplayConfig::Builder::LoginMode(FleetplayConfig::LoginMode v) {
  c_.loginMode = v;
  c_.calls.push_back("LoginMode");
  return *this;
}
FleetplayConfig::Builder& FleetplayConfig::Builder::OneKeyLogin(const FlpOneKeyLoginConfig& v) {
  c_.oneKeyLogin = v;
  c_.calls.push_back("OneKeyLogin");
  return *this;
}
FleetplayConfig::Builder& FleetplayConfig::Builder::EnableFloatBall(bool v) {
  c_.enableFloatBall = v;
  c_.calls.push_back("EnableFloatBall");
  return *this;
}
FleetplayConfig::Builder& FleetplayConfig::Builder::ShowDefaultLogo(bool v) {
  c_.showDefaultLogo = v;
  c_.calls.push_back("ShowDefaultLogo");
  return *this;
}
FleetplayConfig::Builder& FleetplayConfig::Builder::RequestNickSystem(bool v) {
  c_.requestNickSystem = v;
  c_.calls.push_back("RequestNickSystem");
  return *this;
}

const char* ApiLoginTypeName(FlpApiLoginType t) {
  switch (t) {
    case FlpApiLoginType::Login: return "Login";
    case FlpApiLoginType::AccountBind: return "AccountBind";
    case FlpApiLoginType::SwitchAccount: return "SwitchAccount";
  }
  // Reached only by a value outside the named enumerators.
  return "Unknown";
}

// Merges a settings object into the current values: keys that are absent keep what was there, and
// anything but an object is ignored.
void FlpLocalSettings::Read(const nlohmann::json& section) {
  if (!section.is_object()) return;
  ReadKey(section, "ready_frames", readyFrames);
  ReadKey(section, "ready_from_sdk_thread", readyFromSdkThread);
  ReadKey(section, "did", did);
  ReadKey(section, "iid", iid);
  ReadKey(section, "ssid", ssid);
  ReadKey(section, "login_fails", loginFails);
  ReadKey(section, "login_answers", loginAnswers);
  ReadKey(section, "login_page", loginPage);
  if (auto it = section.find("account_name"); it != section.end()) {
    // The name goes through the login page's own rules, so a value of another type or with refused
    // characters leaves the earlier name standing.
    auto name = it->is_string() ? FlpLoginPage::NormalizeName(it->get<std::string>()) : std::nullopt;
    if (name) accountName = *name;
    else engine::Debug::LogWarning("SDK settings: account_name is not an account name, ignored");
  }
  if (auto it = section.find("ab_config"); it != section.end() && it->is_object()) {
    // A given table replaces the old one as a whole; its entries are not merged.
    abConfig.clear();
    for (auto kv = it->begin(); kv != it->end(); ++kv) {
      // Values are kept as text. A string is stored bare, because dump() would add quotes; 3
      // becomes "3" and true becomes "true".
      if (kv.value().is_string()) abConfig[kv.key()] = kv.value().get<std::string>();
      else abConfig[kv.key()] = kv.value().dump();
    }
  }
  if (auto it = section.find("reward_video"); it != section.end() && it->is_object()) {
    std::string result;
    ReadKey(*it, "result", result);
    if (result == "rewarded") rewardVideo.result = FlpRewardVideoResult::Rewarded;
    else if (result == "skipped") rewardVideo.result = FlpRewardVideoResult::Skipped;
    else if (result == "video_error") rewardVideo.result = FlpRewardVideoResult::VideoError;
    else if (result == "no_fill") rewardVideo.result = FlpRewardVideoResult::NoFill;
    else if (!result.empty()) engine::Debug::LogWarning("SDK settings: reward_video.result unknown: " + result);
    ReadKey(*it, "show_seconds", rewardVideo.showSeconds);
    ReadKey(*it, "load_seconds", rewardVideo.loadSeconds);
    ReadKey(*it, "click_through", rewardVideo.clickThrough);
    // Written as a negated range so that a value that is not a number fails too. Anything outside
    // 0 to 3600, such as -1, falls back to 1 second here and to 0 for loading.
    if (!(rewardVideo.showSeconds >= 0 && rewardVideo.showSeconds <= 3600)) rewardVideo.showSeconds = 1.0;
    if (!(rewardVideo.loadSeconds >= 0 && rewardVideo.loadSeconds <= 3600)) rewardVideo.loadSeconds = 0.0;
  }
}

// ---- the SDK object ----

FleetplaySDK& FleetplaySDK::Instance() {
  // Created on demand, also after a Reset. A reference obtained before a Reset must not be used
  // afterwards, because the object behind it is destroyed.
  if (!Sdk()) Sdk() = std::make_unique<FleetplaySDK>();
  return *Sdk();
}

void FlpFeedbackService::OpenFeedbackPage() {
  ++opened;
  // The callbacks are looked up when the task runs, so ones set after this call still count. Each
  // is copied before it is called and may replace itself.
  FlpDispatcher::PostTask([] {
    if (auto open = FlpFeedbackService::OpenSuccess) open();
    if (auto close = FlpFeedbackService::Close) close(false);
  });
}

void FlpRedeemService::InquireRedeemCode(const std::string&) {
  // The handler is captured by value at the time of the call, so the task does not depend on the
  // service still existing. Every code is answered as unknown.
  FlpDispatcher::PostTask([fail = inquireError] {
    if (fail) fail(404, "unknown code");
  });
}

void FlpRedeemService::ConfirmRedeemCode(const std::string&) {
  FlpDispatcher::PostTask([fail = confirmError] {
    if (fail) fail(404, "unknown code");
  });
}

void FleetplaySDK::Reset() {
  FlpFeedbackService::OpenSuccess = nullptr;
  FlpFeedbackService::OpenError = nullptr;
  FlpFeedbackService::Close = nullptr;
  // Discarded rather than cancelled, so no login answer reaches the game during a reset.
  FlpLoginPage::Discard();
  Sdk().reset();
  Bound() = BoundAccount{};
  V() = VideoState{};
  Events().clear();
  Local() = FlpLocalSettings{};
  // Queued tasks may hold a pointer to the SDK object destroyed above, so all queues are emptied
  // before another frame can run them. The frame hook itself stays installed.
  std::lock_guard<std::mutex> lock(D().inboxLock);
  D().inbox.clear();
  D().tasks.clear();
  D().timers.clear();
}

FlpLocalSettings& FleetplaySDK::local() { return Local(); }

void FleetplaySDK::Init(const FleetplayConfig& config) {
  config_ = config;
  ++initCount_;
  const int32_t frames = Local().readyFrames;
  if (frames < 0) return;  // never ready
  if (Local().readyFromSdkThread) {
    // The SDK's own thread reports ready; the bridge moves it to the main thread.
    std::thread t([this] { ReportReady(); });
    // Waiting here keeps `this` valid for the thread and means the ready callbacks have finished,
    // on that other thread, when Init returns.
    t.join();
    return;
  }
  if (frames == 0) {
    // With 0 frames the callbacks run inside Init, so they must be registered before it.
    ReportReady();
    return;
  }
  // Ready after the given frames: one dispatch per frame. Only the queued task holds the chain,
  // so it is freed once it has run (or with the queue).
  auto chain = std::make_shared<std::function<void(int32_t)>>();
  // The function refers to itself weakly; a strong reference would form a cycle and never be
  // freed.
  std::weak_ptr<std::function<void(int32_t)>> self = chain;
  *chain = [this, self](int32_t left) {
    if (left <= 0) {
      ReportReady();
      return;
    }
    // The lock succeeds because whoever is calling still holds the function, and the new task then
    // takes over that hold.
    if (auto next = self.lock()) FlpDispatcher::PostTask([next, left] { (*next)(left - 1); });
  };
  (*chain)(frames - 1);
}

void FleetplaySDK::ReportReady() {
  // Loops over a copy, so a callback may register or remove callbacks without invalidating the
  // iteration.
  for (IFlpSdkInitCallback* c : std::vector<IFlpSdkInitCallback*>(initCallbacks_))
    if (c) c->OnInitSuccess();
}

void FleetplaySDK::AddSdkInitCallback(IFlpSdkInitCallback* callback) {
  if (callback) initCallbacks_.push_back(callback);
}
void FleetplaySDK::RemoveCallbacks(const void* owner) {
  // Matches by address: `owner` must equal the interface pointer that was registered.
  std::erase_if(initCallbacks_, [owner](IFlpSdkInitCallback* c) { return static_cast<const void*>(c) == owner; });
  if (static_cast<const void*>(antiAddiction_) == owner) antiAddiction_ = nullptr;
  if (static_cast<const void*>(privacy_) == owner) privacy_ = nullptr;
}
void FleetplaySDK::SetAntiAddictionGlobalCallback(IFlpAntiAddictionGlobalCallback* callback) { antiAddiction_ = callback; }
void FleetplaySDK::SetGlobalRealNameAuthCallback(std::function<void(bool, bool)> onSuccess,
                                                 std::function<void(int32_t, const std::string&)> onFailure) {
  realNameOk_ = std::move(onSuccess);
  realNameFail_ = std::move(onFailure);
}
void FleetplaySDK::SetPrivacyPolicyCallback(IFlpPrivacyPolicyCallback* callback) { privacy_ = callback; }

std::optional<std::string> FleetplaySDK::boundAccount() const { return ReadBound(); }

void FleetplaySDK::AnswerFail(FlpApiLoginType type, int32_t errorNumber, const std::string& message) {
  FlpSDKBaseResult r;
  r.Errno = errorNumber;
  r.ErrMsg = message;
  FlpAccountService::Login_Fail_Callback.Invoke(r, type);
}

void FleetplaySDK::AnswerAccount(FlpApiLoginType type, const std::string& name) {
  // Bound before the signal goes out, so a handler that asks for the bound account already sees
  // this one.
  RememberBound(name);
  FlpUser u;
  u.OpenID = FlpLoginPage::OpenIdOf(name);
  u.LoginType = FlpLoginType::LOGIN_TYPE_PHONE;
  u.NickName = name;
  // The token signs the same id that is sent: the name "arrow_7" gives "local-arrow_7" for both.
  u.Token = FlpThirdToken::Sign(u.OpenID);
  FlpAccountService::Login_Success_Callback.Invoke(u, type);
}

void FleetplaySDK::Answer(FlpApiLoginType type) {
  // With answers switched off neither signal ever fires, which leaves the caller waiting.
  if (!Local().loginAnswers) return;
  // Read at the time of the request; the account, the page setting and the device id are read when
  // the task runs.
  const bool fails = Local().loginFails;
  // The account answers at the next frame, on the main thread.
  FlpDispatcher::PostTask([type, fails] {
    if (fails) {
      AnswerFail(type, -1, "local login refused");
      return;
    }
    const std::optional<std::string> bound = ReadBound();
    if (type != FlpApiLoginType::Login) {
      // A bind or a switch: the player names the account on the login page.
      const std::string suggested = bound ? *bound : Local().accountName;
      // Without the page, the bound account, or else the configured name, is accepted as if the
      // player had confirmed it.
      if (!Local().loginPage) {
        AnswerAccount(type, suggested);
        return;
      }
      // Runs once the page has closed. A cancel carries -2, to tell it from the refused login's
      // -1; a discarded page gives no answer at all.
      FlpLoginPage::Open(suggested, [type](std::optional<std::string> name) {
        if (name) AnswerAccount(type, *name);
        else AnswerFail(type, -2, "login cancelled");
      });
      return;
    }
    // A plain login on a bound folder signs in again without showing the page.
    if (bound) {
      AnswerAccount(type, *bound);
      return;
    }
    FlpUser u;
    // Built from the device id, so the same `did` leads back to the same visitor.
    u.OpenID = "visitor-" + Local().did;
    u.LoginType = FlpLoginType::LOGIN_TYPE_VISITOR;
    u.NickName = "Visitor";
    // The token proves the binding id to the cloud-save server (empty while no secret is set).
    u.Token = FlpThirdToken::Sign(u.OpenID);
    FlpAccountService::Login_Success_Callback.Invoke(u, type);
  });
}

void FleetplaySDK::RealNameVerified(IFlpRealNameVerifiedCallback* callback) {
  if (callback) callback->OnSuc(true);
}
void FleetplaySDK::GetDeviceRealNameVerifiedInfo(IFlpDeviceRealNameVerifiedInfoCallback* callback) {
  if (callback) callback->OnSuc(true, true);
}

void FleetplaySDK::RaiseAntiAddiction(const FlpAntiAddictionGlobalResult& result) {
  if (antiAddiction_) antiAddiction_->onTriggerAntiAddiction(result);
}

std::vector<std::string> FleetplaySDK::AskPrivacyPolicy() {
  return privacy_ ? privacy_->onUserAgree() : std::vector<std::string>{};
}

// ---- events and A/B values ----

std::string FlpLogManager::GetDid() { return Local().did; }
std::string FlpLogManager::GetIid() { return Local().iid; }
std::string FlpLogManager::GetSsid() { return Local().ssid; }

void FlpLogManager::OnEventV3(const std::string& name, const std::string& json) {
  auto& events = Events();
  // Keeps the latest 1000 events in memory by dropping the oldest one first.
  if (events.size() >= 1000) events.erase(events.begin());
  events.emplace_back(name, json);
  const FlpLocalSettings& s = Local();
  // Events always reach the memory list; the file is written only when a data folder is set.
  if (s.dataDir.empty()) return;
  // The params go in as they came when they are JSON, their keys in the order the reporter sent
  // them, else as a text.
  constexpr auto kReplace = nlohmann::json::error_handler_t::replace;
  // Parsing without exceptions yields a discarded value for bad input, which the next step checks.
  // The ordered type keeps the keys as sent.
  const nlohmann::ordered_json params = nlohmann::ordered_json::parse(json, nullptr, false);
  // Invalid UTF-8 is replaced, because dump() would otherwise throw. An event "login" with {"b":1}
  // gives {"event":"login","params":{"b":1}}, while params of oops become the string "oops".
  std::string line = "{\"event\":" + nlohmann::json(name).dump(-1, ' ', false, kReplace) + ",\"params\":" +
                     (params.is_discarded() ? nlohmann::json(json).dump(-1, ' ', false, kReplace)
                                            : params.dump(-1, ' ', false, kReplace)) +
                     "}\n";
  // Appends one line per event and closes the file on return. Binary mode keeps the line ending a
  // single "\n" on every platform.
  std::ofstream out(s.dataDir + "/" + s.eventsFileName, std::ios::app | std::ios::binary);
  if (!out) {
    engine::Debug::LogWarning("SDK events: cannot append to " + s.dataDir + "/" + s.eventsFileName);
    return;
  }
  out << line;
}

const std::vector<std::pair<std::string, std::string>>& FlpLogManager::sentEvents() { return Events(); }

std::string FlpLogManager::GetAbConfig(const std::string& key, const std::string& defaultValue) {
  auto it = Local().abConfig.find(key);
  return it == Local().abConfig.end() ? defaultValue : it->second;
}

// ---- ads ----

void AbsMediationAdService::LoadRewardVideoAd(const FlpMediationRewardVideoAdDTO& request) {
  rewardRequests.push_back(request);
  if (rewardRequests.size() > 1000) rewardRequests.erase(rewardRequests.begin());
  const FlpRewardVideoSettings& s = Local().rewardVideo;
  // Whether an ad is found is fixed at the request, so changing the settings during the load does
  // not alter its outcome.
  const bool fill = s.result != FlpRewardVideoResult::NoFill;
  auto deliver = [fill] {
    // Cleared before the signal, so a handler that starts another load at once does not have its
    // flag wiped.
    V().loading = false;
    if (!fill) {
      AbsMediationAdService::Mediation_RewardVideoAd_OnError.Invoke(-2001, "no fill");
      return;
    }
    AbsMediationAdService::Mediation_RewardVideoAd_OnRewardVideoAdCached.Invoke(std::make_shared<AbsMediationRewardVideoAd>());
  };
  // Must be set before deliver, which can run right here and clear it; the other order would leave
  // the flag stuck on.
  V().loading = true;
  // A load that takes no time answers at once, as a cached ad does.
  if (s.loadSeconds <= 0) deliver();
  else FlpDispatcher::PostTaskAfter(s.loadSeconds, deliver);
}

void AbsMediationAdService::LoadFullScreenVideoAd(const FlpMediationFullScreenVideoAdDTO& request) {
  fullScreenRequests.push_back(request);
  if (fullScreenRequests.size() > 1000) fullScreenRequests.erase(fullScreenRequests.begin());
  // Answers inside the call, so subscribers must be in place before loading. The reward video's
  // result and load time play no part.
  AbsMediationAdService::Mediation_FullScreenVideoAd_OnFullScreenVideoAdCached.Invoke(
      std::make_shared<AbsMediationFullScreenVideoAd>());
}

void AbsMediationRewardVideoAd::showRewardVideoAd() {
  // An ad object can be shown once; later calls do nothing and raise no signals.
  if (shown) return;
  shown = true;
  const FlpRewardVideoSettings s = Local().rewardVideo;
  V().showing = true;
  // Numbers the show so that only the latest one can end it: if show 2 starts before show 1
  // closes, the close of show 1 finds 2 and leaves `showing` on.
  const int32_t id = ++V().showId;
  // Queued ahead of the closing task, so even with a show time of 0 the show signal comes first.
  FlpDispatcher::PostTask([s] {
    AbsMediationRewardVideoAd::MediationRewardAd_OnRewardedAdShow_Interaction.Invoke();
    if (s.clickThrough) AbsMediationRewardVideoAd::MediationRewardAd_OnRewardClick_Interaction.Invoke();
  });
  if (s.neverCloses) return;
  FlpDispatcher::PostTaskAfter(s.showSeconds, [s, id] {
    // The outcome is signalled before the close, and `showing` is cleared between them, so a close
    // handler already finds no ad on screen. A skipped video raises the close alone.
    if (s.result == FlpRewardVideoResult::VideoError)
      AbsMediationRewardVideoAd::MediationRewardAd_OnVideoError_Interaction.Invoke();
    if (s.result == FlpRewardVideoResult::Rewarded)
      AbsMediationRewardVideoAd::MediationRewardAd_OnRewardVerify_Interaction.Invoke(true, 1, "reward");
    if (V().showId == id) V().showing = false;
    AbsMediationRewardVideoAd::MediationRewardAd_OnRewardedAdClosed_Interaction.Invoke();
  });
}

void AbsMediationFullScreenVideoAd::showFullScreenVideoAd() {
  if (shown) return;
  shown = true;
  FlpDispatcher::PostTask([] { MediationFullScreenVideoAd_OnFullVideoAdShow_Interaction.Invoke(); });
  // The full-screen ad borrows its duration from the reward video's settings.
  FlpDispatcher::PostTaskAfter(Local().rewardVideo.showSeconds,
                               [] { MediationFullScreenVideoAd_OnFullVideoAdClosed_Interaction.Invoke(); });
}

FlpRewardVideoSettings& FlpRewardVideoAd::settings() { return Local().rewardVideo; }
void FlpRewardVideoAd::SetSettings(const FlpRewardVideoSettings& s) { Local().rewardVideo = s; }
bool FlpRewardVideoAd::isShowing() {
  // The task that ends a show disappears with the frame hook, so a show cut off by an engine reset
  // is ended here.
  if (V().showing && !HookAlive()) V().showing = false;
  return V().showing;
}

}  // namespace Flp
