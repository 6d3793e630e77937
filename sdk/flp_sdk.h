#pragma once
// Local stand-in for the publisher SDK (Fleetplay). The bridge of the game talks to this interface
// only. The local implementation logs a visitor in, or the local account the data folder was bound
// to on its login page (sdk/flp_login_page.h), reads its A/B values from the settings, appends
// every event as one JSON line to a file of the data folder, and serves rewarded videos that are
// watched, skipped or fail by a setting. Its notices reach the game on the main thread, through the
// dispatcher (next frame) and the timer queue (delays on the scaled game clock); a notice that the
// SDK raises on a thread of its own is posted to the dispatcher from that thread.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/action.h"

namespace Flp {

class FlpSdk {
 public:
  static const char* sdkVersion() { return "local-0.2"; }
};

// ---- main-thread queues ----

// The SDK's main-thread dispatcher. PostTask may be called from any thread; the task runs on the
// main thread at the next frame (a task posted while tasks run waits for the frame after).
class FlpDispatcher {
 public:
  static void PostTask(std::function<void()> task);
  // Runs the task at the first frame once the given real seconds have passed.
  static void PostTaskAfter(double realSeconds, std::function<void()> task);
  // Creates the queue on the calling (main) thread; later posts from other threads land in it.
  static void Create();
  // Tasks not run yet.
  static size_t pendingCount();
};

// The SDK's main-thread timer queue: the action runs on the main thread once the delay has passed
// on the scaled game clock (it does not advance while the time scale is 0).
class UnitThreadUtil {
 public:
  static void QueueOnMainThread(std::function<void()> action, float delaySeconds);
  static size_t pendingCount();
};

// ---- start ----

struct PrivacyTime {
  int32_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
};

class FlpOneKeyLoginConfig {
 public:
  struct Carrier {
    std::string appId;
    std::string appSecret;
  };
  FlpOneKeyLoginConfig& setCMSetting(const std::string& appId, const std::string& appSecret);
  FlpOneKeyLoginConfig& setCUSetting(const std::string& appId, const std::string& appSecret);
  FlpOneKeyLoginConfig& setCTSetting(const std::string& appId, const std::string& appSecret);
  Carrier cm, cu, ct;
  // The order the carriers were set in ("CM", "CU", "CT").
  std::vector<std::string> order;
};

class FleetplayConfig {
 public:
  enum class LoginMode : int32_t { SLIENT = 0, NORMAL = 1, NO_USE_LOGIN = 2 };

  std::string appId, appName, companyName, companyAddress, channel;
  PrivacyTime privacyUpdate, privacyValid;
  bool debug = false;
  LoginMode loginMode = LoginMode::NORMAL;
  FlpOneKeyLoginConfig oneKeyLogin;
  bool enableFloatBall = false;
  bool showDefaultLogo = true;
  bool requestNickSystem = false;
  // The builder calls in the order they were made (tests read it).
  std::vector<std::string> calls;

  class Builder;
};

class FleetplayConfig::Builder {
 public:
  Builder& AppID(const std::string& v);
  Builder& AppName(const std::string& v);
  Builder& AppCompanyName(const std::string& v);
  Builder& AppPrivacyTime(const PrivacyTime& update, const PrivacyTime& valid);
  Builder& AppCompanyRegisterAddress(const std::string& v);
  Builder& Channel(const std::string& v);
  Builder& Debug(bool v);
  Builder& LoginMode(FleetplayConfig::LoginMode v);
  Builder& OneKeyLogin(const FlpOneKeyLoginConfig& v);
  Builder& EnableFloatBall(bool v);
  Builder& ShowDefaultLogo(bool v);
  Builder& RequestNickSystem(bool v);
  FleetplayConfig Build() const { return c_; }

 private:
  FleetplayConfig c_;
};

// ---- records ----

// 2 and 3 are logins through the publisher group's news and video apps.
enum class FlpLoginType : int32_t {
  LOGIN_TYPE_VISITOR = 1,
  LOGIN_TYPE_NEWS_APP = 2,
  LOGIN_TYPE_VIDEO_APP = 3,
  LOGIN_TYPE_PHONE = 4,
  LOGIN_TYPE_APPLE = 5
};
enum class FlpApiLoginType : int32_t { Login = 1, AccountBind = 2, SwitchAccount = 3 };
const char* ApiLoginTypeName(FlpApiLoginType t);

struct FlpUser {
  std::string OpenID;
  std::string Token;
  FlpLoginType LoginType = FlpLoginType::LOGIN_TYPE_VISITOR;
  std::string NickName;
};

struct FlpSDKBaseResult {
  int32_t Errno = 0;
  std::string ErrMsg;
};

struct FlpAntiAddictionGlobalResult : FlpSDKBaseResult {
  bool ExitApp = false;
  int32_t CanPlayTime = 0;
};

struct PushArriveCallbackEntity {
  int32_t from = 0;
  std::string title, text, imgUrl;
  int64_t msgId = 0;
  std::string openUrl;
};
using NotifyClickCallbackEntity = PushArriveCallbackEntity;

// ---- callbacks the game registers ----

class IFlpSdkInitCallback {
 public:
  virtual ~IFlpSdkInitCallback() = default;
  virtual void OnInitSuccess() = 0;
  virtual void OniOSSdkInitSuccess(const std::string& deviceId, const std::string& installId, const std::string& ssId,
                                   const std::string& userUniqueId) = 0;
};

class IFlpAntiAddictionGlobalCallback {
 public:
  virtual ~IFlpAntiAddictionGlobalCallback() = default;
  virtual void onTriggerAntiAddiction(const FlpAntiAddictionGlobalResult& result) = 0;
};

class IFlpPrivacyPolicyCallback {
 public:
  virtual ~IFlpPrivacyPolicyCallback() = default;
  // The Android permissions the SDK is to request once the player accepted the privacy policy.
  virtual std::vector<std::string> onUserAgree() = 0;
};

class IFlpRealNameVerifiedCallback {
 public:
  virtual ~IFlpRealNameVerifiedCallback() = default;
  virtual void OnSuc(bool isAdult) = 0;
  virtual void OnFail(const FlpSDKBaseResult& result) = 0;
};

class IFlpDeviceRealNameVerifiedInfoCallback {
 public:
  virtual ~IFlpDeviceRealNameVerifiedInfoCallback() = default;
  virtual void OnSuc(bool isRealNameVerified, bool isAdult) = 0;
  virtual void OnFail(const FlpSDKBaseResult& result) = 0;
};

// ---- services ----

class FlpAccountService {
 public:
  void InitListener() { listening_ = true; }
  bool listening() const { return listening_; }
  // Exactly one of the two answers each login, bind or switch request, on the main thread.
  static engine::Action<const FlpUser&, FlpApiLoginType> Login_Success_Callback;
  static engine::Action<const FlpSDKBaseResult&, FlpApiLoginType> Login_Fail_Callback;

 private:
  bool listening_ = false;
};

// The feedback page. The local SDK has none: opening reports success and the page closes at once
// with no feedback sent, both on the main thread at the next frame.
class FlpFeedbackService {
 public:
  static inline std::function<void()> OpenSuccess;
  static inline std::function<void(int32_t code, const std::string& message)> OpenError;
  static inline std::function<void(bool feedbackSuccess)> Close;
  void OpenFeedbackPage();
  int32_t opened = 0;
};

// Code redemption. The local SDK knows no code: every inquiry and confirmation fails with code
// 404, on the main thread at the next frame.
class FlpRedeemService {
 public:
  std::function<void(const std::string& json)> inquireSuccess;
  std::function<void(int32_t code, const std::string& message)> inquireError;
  std::function<void(const std::string& result)> confirmSuccess;
  std::function<void(int32_t code, const std::string& message)> confirmError;
  void InquireRedeemCode(const std::string& code);
  void ConfirmRedeemCode(const std::string& code);
};

class FlpPushService {
 public:
  void Android_EnableRedBadgeWithDefaultStrategy(bool on) { redBadge = on; }
  void InitAndroidCallbackFinish() { callbacksReady = true; }
  void Android_StartLaunchActivity() { ++launches; }
  static engine::Action<const NotifyClickCallbackEntity&> Android_Notification_Click_Callback;
  static engine::Action<const PushArriveCallbackEntity&> Android_Push_Message_Arrive_Callback;
  bool redBadge = true;
  bool callbacksReady = false;
  int32_t launches = 0;
};

class FlpLogManager {
 public:
  static std::string GetDid();
  static std::string GetIid();
  static std::string GetSsid();
  // Appends the event as one JSON line, {"event": name, "params": the object}, to the events file
  // of the data folder (when one is set); a text that is not JSON is kept as a string.
  static void OnEventV3(const std::string& name, const std::string& json);
  // The A/B value of the key from the settings, or the default.
  static std::string GetAbConfig(const std::string& key, const std::string& defaultValue);
  // The events sent in this run, name and JSON text, oldest first (the last 1000).
  static const std::vector<std::pair<std::string, std::string>>& sentEvents();
};

// ---- ads ----

struct FlpMediationBaseConfigAdDTO {
  static constexpr int32_t ORIENTATION_VERTICAL = 1;
  static constexpr int32_t ORIENTATION_HORIZONTAL = 2;
  std::string android_AdId;
  int32_t videoPlayOrientation = ORIENTATION_VERTICAL;
  bool isExpressAd = false;
};
struct FlpMediationRewardVideoAdDTO : FlpMediationBaseConfigAdDTO {
  std::string userID;
};
struct FlpMediationFullScreenVideoAdDTO : FlpMediationBaseConfigAdDTO {};

// A loaded rewarded video. Its notices are static events of the class.
class AbsMediationRewardVideoAd {
 public:
  void showRewardVideoAd();
  static engine::Action<> MediationRewardAd_OnRewardedAdShow_Interaction;
  static engine::Action<> MediationRewardAd_OnVideoError_Interaction;
  static engine::Action<bool, int32_t, const std::string&> MediationRewardAd_OnRewardVerify_Interaction;
  static engine::Action<> MediationRewardAd_OnRewardClick_Interaction;
  static engine::Action<> MediationRewardAd_OnRewardedAdClosed_Interaction;
  bool shown = false;
};

class AbsMediationFullScreenVideoAd {
 public:
  void showFullScreenVideoAd();
  static engine::Action<> MediationFullScreenVideoAd_OnFullVideoAdShow_Interaction;
  static engine::Action<> MediationFullScreenVideoAd_OnFullVideoAdClick_Interaction;
  static engine::Action<> MediationFullScreenVideoAd_OnFullVideoAdClosed_Interaction;
  bool shown = false;
};

class AbsMediationAdService {
 public:
  void LoadRewardVideoAd(const FlpMediationRewardVideoAdDTO& request);
  void LoadFullScreenVideoAd(const FlpMediationFullScreenVideoAdDTO& request);
  static engine::Action<int32_t, const std::string&> Mediation_RewardVideoAd_OnError;
  static engine::Action<std::shared_ptr<AbsMediationRewardVideoAd>> Mediation_RewardVideoAd_OnRewardVideoAdCached;
  static engine::Action<int32_t, const std::string&> Mediation_FullScreenVideoAd_OnError;
  static engine::Action<std::shared_ptr<AbsMediationFullScreenVideoAd>> Mediation_FullScreenVideoAd_OnFullScreenVideoAdCached;
  // The requests sent in this run (tests read them).
  std::vector<FlpMediationRewardVideoAdDTO> rewardRequests;
  std::vector<FlpMediationFullScreenVideoAdDTO> fullScreenRequests;
};

// The splash ad and its slot. The local SDK has no ad manager, so no splash ad ever loads.
class FlpSplashAd {};
class AdSlot {
 public:
  class Builder;
  std::string codeId;
  bool deepLink = false;
  int32_t width = 0, height = 0;
};
class AdSlot::Builder {
 public:
  Builder& SetCodeId(const std::string& v) { s_.codeId = v; return *this; }
  Builder& SetSupportDeepLink(bool v) { s_.deepLink = v; return *this; }
  Builder& SetImageAcceptedSize(int32_t w, int32_t h) { s_.width = w; s_.height = h; return *this; }
  AdSlot Build() const { return s_; }

 private:
  AdSlot s_;
};
class IFlpSplashAdListener {
 public:
  virtual ~IFlpSplashAdListener() = default;
  virtual void OnError(int32_t code, const std::string& message) = 0;
  virtual void OnSplashAdLoad(std::shared_ptr<FlpSplashAd> ad) = 0;
};
class IFlpStrategySplashAdListener {
 public:
  virtual ~IFlpStrategySplashAdListener() = default;
  virtual void OnSplashStrategy(int32_t code, const std::string& message) = 0;
};
class IFlpSplashAdInteractionListener {
 public:
  virtual ~IFlpSplashAdInteractionListener() = default;
  virtual void OnAdClicked(int32_t type) = 0;
  virtual void OnAdShow(int32_t type) = 0;
  virtual void OnAdSkip() = 0;
  virtual void OnAdTimeOver() = 0;
  virtual void OnAdClose() = 0;
};
class FlpADManager {
 public:
  virtual ~FlpADManager() = default;
  virtual void loadStrategySplashAd(const AdSlot& slot, IFlpSplashAdListener* listener) = 0;
  virtual void ShowSplashAd(std::shared_ptr<FlpSplashAd> ad, IFlpSplashAdInteractionListener* listener) = 0;
};

// How the local rewarded video ends. A setting: the deployment (or a test) chooses it.
enum class FlpRewardVideoResult : int32_t {
  Rewarded = 0,    // watched to the end: the reward is verified, then the video closes
  Skipped = 1,     // closed before the reward was verified
  VideoError = 2,  // the video failed while showing
  NoFill = 3,      // every load fails
};

struct FlpRewardVideoSettings {
  FlpRewardVideoResult result = FlpRewardVideoResult::Rewarded;
  // Real seconds the video shows before it closes.
  double showSeconds = 1.0;
  // Real seconds a load takes.
  double loadSeconds = 0.0;
  // The player clicks through to the advertiser during the show.
  bool clickThrough = false;
  // The close notice never comes (a faulty SDK).
  bool neverCloses = false;
};

// The local SDK's own settings (the "sdk" section of the settings file).
struct FlpLocalSettings {
  // Folder of the events file; empty: events are kept in memory only.
  std::string dataDir;
  std::string eventsFileName = "sdk_events.jsonl";
  // Frames from Init to the ready notice; negative: the SDK never reports ready.
  int32_t readyFrames = 1;
  // The ready notice comes from a thread of the SDK's own (the bridge posts it on).
  bool readyFromSdkThread = false;
  std::string did = "local-device", iid = "local-install", ssid = "local-ssid";
  // Login: a visitor of the device, or the local account the folder is bound to; failing or never
  // answering by setting.
  bool loginFails = false;
  bool loginAnswers = true;
  // A bind or switch asks for the account on the login page; false takes the suggested name at
  // once (headless tools).
  bool loginPage = true;
  // The account name the login page suggests while the folder is bound to none; one machine's
  // data folders share it, and with it the account's cloud copy.
  std::string accountName = "player";
  // The file of the data folder that remembers the bound account.
  std::string accountFileName = "sdk_account.json";
  std::map<std::string, std::string> abConfig;
  FlpRewardVideoSettings rewardVideo;
  // Reads the section; keys that are missing or of the wrong type keep their values (with a log line).
  void Read(const nlohmann::json& section);
};

// The SDK object (FleetplaySdkHelper.FleetplaySDK).
class FleetplaySDK {
 public:
  static FleetplaySDK& Instance();
  // Back to the first-use state (tests, and a new app run in one process).
  static void Reset();
  static FlpLocalSettings& local();

  void Init(const FleetplayConfig& config);
  void AddSdkInitCallback(IFlpSdkInitCallback* callback);
  // Forgets a callback object that is going away (the SDK keeps no dangling pointer).
  void RemoveCallbacks(const void* owner);
  void SetAntiAddictionGlobalCallback(IFlpAntiAddictionGlobalCallback* callback);
  void SetGlobalRealNameAuthCallback(std::function<void(bool, bool)> onSuccess,
                                     std::function<void(int32_t, const std::string&)> onFailure);
  void SetPrivacyPolicyCallback(IFlpPrivacyPolicyCallback* callback);
  void StartPerfMonitor() { perfMonitorStarted = true; }

  FlpAccountService& GetAccountService() { return account_; }
  FlpPushService& GetPushService() { return push_; }
  FlpFeedbackService& GetFeedbackService() { return feedback_; }
  FlpRedeemService& GetRedeemService() { return redeem_; }
  AbsMediationAdService& GetMediationAdService() { return ads_; }
  // Null: the local SDK serves no splash ad.
  FlpADManager* GetADManager() { return nullptr; }

  void NormalLogin() { Answer(FlpApiLoginType::Login); }
  void SwitchAccount() { Answer(FlpApiLoginType::SwitchAccount); }
  void VisitorBindAccount() { Answer(FlpApiLoginType::AccountBind); }
  bool IsVisitor() const { return !boundAccount().has_value(); }
  // Real-name answers come on the SDK's thread: the local SDK answers on the caller's.
  void RealNameVerified(IFlpRealNameVerifiedCallback* callback);
  void GetDeviceRealNameVerifiedInfo(IFlpDeviceRealNameVerifiedInfoCallback* callback);

  // Test and tool side: what the SDK would raise on its own thread.
  void RaiseAntiAddiction(const FlpAntiAddictionGlobalResult& result);
  // The ready notice, now (a late SDK).
  void RaiseReady() { ReportReady(); }
  std::vector<std::string> AskPrivacyPolicy();

  // The local account this data folder is bound to (its name), or nothing for a visitor.
  std::optional<std::string> boundAccount() const;

  bool initCalled() const { return initCount_ > 0; }
  int32_t initCount() const { return initCount_; }
  const FleetplayConfig& config() const { return config_; }
  bool perfMonitorStarted = false;
  size_t initCallbackCount() const { return initCallbacks_.size(); }

 private:
  void Answer(FlpApiLoginType type);
  // Answers a request with the local account of that name (remembered for the folder).
  static void AnswerAccount(FlpApiLoginType type, const std::string& name);
  static void AnswerFail(FlpApiLoginType type, int32_t errorNumber, const std::string& message);
  void ReportReady();

  FleetplayConfig config_;
  int32_t initCount_ = 0;
  std::vector<IFlpSdkInitCallback*> initCallbacks_;
  IFlpAntiAddictionGlobalCallback* antiAddiction_ = nullptr;
  IFlpPrivacyPolicyCallback* privacy_ = nullptr;
  std::function<void(bool, bool)> realNameOk_;
  std::function<void(int32_t, const std::string&)> realNameFail_;
  FlpAccountService account_;
  FlpPushService push_;
  FlpFeedbackService feedback_;
  FlpRedeemService redeem_;
  AbsMediationAdService ads_;
};

// The rewarded video's state in the local SDK (kept for the tests of the ad service).
class FlpRewardVideoAd {
 public:
  static FlpRewardVideoSettings& settings();
  static void SetSettings(const FlpRewardVideoSettings& s);
  static bool isShowing();
  // Back to the first-use state: the whole local SDK (tests).
  static void Reset() { FleetplaySDK::Reset(); }
};

}  // namespace Flp
