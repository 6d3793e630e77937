#pragma once
// The bridge to the publisher SDK: the system's only door to it. It holds the app's identity and
// the SDK switches, starts the SDK once, keeps the registry of SDK-side modules, moves the SDK's
// notices onto the main thread, raises the SDK-ready event once, and offers the static facade the
// rest of the system calls (login, bind, switch, ads, real-name checks, events, A/B values).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/action.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "game/services/pelorin_sdk_modules.h"

class PelorinSdkUtils : public engine::Behaviour {
 public:
  // ---- settings of the bridge's object (the "sdk" section of the settings file) ----
  std::string AppId_Android;
  std::string AppName_Android;
  std::string AppChannel_Android;
  int32_t LoginMode_Android = 1;
  std::string RewardGroupId_Android;
  std::string FullScreenGroupId_Android;
  std::string SplashAdGroupId_Android;
  std::string CompanyName;
  std::string CompanyAddress;
  std::string PrivacyTime_UpdateDate;
  std::string PrivacyTime_ValidDate;
  bool SdkDebug = false;
  std::string CMCC_AppId_Android, CMCC_AppSecret_Android;
  std::string CUCC_AppId_Android, CUCC_AppSecret_Android;
  std::string CTCC_AppId_Android, CTCC_AppSecret_Android;
  bool AdsFloatBall = false;
  bool HideLoginLogo = false;
  bool PerfMonitor_Android = false;
  bool Account_Login = false;
  bool Account_RealName = false;
  bool Ads_Splash = false;
  bool Ads_RewardVideo = false;
  bool Ads_FullScreen = false;
  bool AutoInitSdk = true;
  bool LogPrint = true;
  // Real seconds to wait for the SDK's ready notice; past it the game goes on without the SDK
  // (the ready event is raised, no module is initialised until the notice comes).
  float ReadyTimeoutSeconds = 15.0f;

  // ---- identity ----
  static inline std::string AppId, AppName, Channel;
  static inline int32_t LoginMode = 1;
  static inline std::string RewardVideoId, InterstitialId, SplashAdId;
  static inline std::string Did, Iid, SsID, UserUniqueID;
  static inline std::string OpenId;

  // ---- flags, events and the registry ----
  bool IsInitialized = false;
  static bool IsSdkInitFinished() { return isSdkInitFinished_; }
  // The SDK-ready event, raised once. A part that subscribes later reads IsSdkInitFinished.
  static engine::Action<> OnSdkInitFinished;
  static engine::Action<const std::string&> OnSdkPush;
  static engine::Action<const std::string&> OnSdkAntiAddiction;
  // The ready notice did not come in time: the game went on without the SDK.
  static bool readyTimedOut() { return readyTimedOut_; }

  // The bridge; null before it wakes and after it is destroyed.
  static PelorinSdkUtils* instance() { return instance_.Get(); }

  // The modules in the order they were registered.
  const std::vector<std::pair<SDKModule, std::unique_ptr<Pelorin::SDK::IPelorinSDKListener>>>& modules() const {
    return modules_;
  }
  static Pelorin::SDK::IPelorinSDKListener* GetModule(SDKModule type);
  template <class T>
  static T* GetModule(SDKModule type) {
    return dynamic_cast<T*>(GetModule(type));
  }

  // ---- the facade ----
  static void AccountLogin(Pelorin::SDK::LoginCallback callback);
  static void AccountSwitch(Pelorin::SDK::LoginCallback callback);
  static void AccountBind(Pelorin::SDK::LoginCallback callback);
  static bool IsVisitor();
  static const Flp::FlpUser* GetUser();
  static bool IsAccoutModuleAvailable();
  static void OpenUserFeedback(std::function<void(int32_t stage, bool flag)> callback);
  static void InquireRedeemCode(const std::string& code, std::function<void(bool, const std::string&)> callback);
  static void ConfirmRedeemCode(const std::string& code, std::function<void(bool, const std::string&)> callback);
  static void RealNameVerified(std::function<void(bool, std::variant<bool, Flp::FlpSDKBaseResult>)> callback);
  static void RealNameCheck(
      std::function<void(bool, std::variant<bool, Flp::FlpSDKBaseResult>, std::optional<bool>)> callback);
  // A rewarded video is loaded. False without a bridge or without the rewarded-video module.
  static bool IsRewardVideoAvailable();
  // Shows the rewarded video; the callback gets (isRewarded, isJumpLink) when it closes. Without
  // a bridge or the module nothing happens and the callback never runs.
  static void ShowRewardVideo(std::function<void(bool isRewarded, bool isJumpLink)> callback);
  // A request that found no rewarded video: a module whose failed loads ran out of retries starts
  // loading again, so a later request can find one.
  static void RetryRewardVideoLoad();
  static bool IsShowFullScreenAdAvailable();
  static void ShowFullScreenAd(std::function<void(bool isJumpLink)> callback);
  static bool IsSplashAdAvailable();
  static void ShowSplashAd();
  // Sends an analytics event: nothing for an empty name, "{}" for an empty JSON text.
  static void Report(const std::string& eventName, const std::string& paramJson);
  static std::string GetAbConfig(const std::string& key, const std::string& defaultValue);
  static void RequireIDFA(std::function<void(bool)> callback);
  static bool ShowLog();
  static void Initialize();
  static void Initialize(const std::string& appId, const std::string& appName, const std::string& appChannel,
                         int32_t loginMode);

  // ---- instance ----
  void Init();
  void Init(const std::string& appId, const std::string& appName, const std::string& appChannel, int32_t loginMode);
  // A privacy date "year-month-day"; none when it is not of that form.
  static std::optional<Flp::PrivacyTime> GetPrivacyTime(const std::string& text);
  // The permissions answered to the privacy-policy question, in order.
  static std::vector<std::string> PrivacyPermissions();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Forgets the flags and events of a run (tests, and a new app run in one process).
  static void ResetStatics();

 private:
  struct InitCallback : Flp::IFlpSdkInitCallback {
    void OnInitSuccess() override;
    void OniOSSdkInitSuccess(const std::string& deviceId, const std::string& installId, const std::string& ssId,
                             const std::string& userUniqueId) override;
  };
  struct AntiAddiction : Flp::IFlpAntiAddictionGlobalCallback {
    void onTriggerAntiAddiction(const Flp::FlpAntiAddictionGlobalResult& result) override;
  };
  struct PrivacyPolicy : Flp::IFlpPrivacyPolicyCallback {
    std::vector<std::string> onUserAgree() override { return PrivacyPermissions(); }
  };

  void FlpSdkInit(const std::string& appId, const std::string& appName, const std::string& appChannel, int32_t loginMode);
  static void OnSdkInitFinish();
  static void RaiseReady();
  engine::Routine CoReadyTimeout(float seconds);
  void Log(const std::string& message) const;
  static void OnPushArrive(const Flp::PushArriveCallbackEntity& e);
  static void OnNotificationClick(const Flp::NotifyClickCallbackEntity& e);

  std::vector<std::pair<SDKModule, std::unique_ptr<Pelorin::SDK::IPelorinSDKListener>>> modules_;
  InitCallback initCallback_;
  AntiAddiction antiAddiction_;
  PrivacyPolicy privacy_;
  bool duplicate_ = false;
  bool modulesInitialised_ = false;
  static inline bool isSdkInitFinished_ = false;
  static inline bool readyRaised_ = false;
  static inline bool readyTimedOut_ = false;
  static inline engine::Ref<PelorinSdkUtils> instance_;
};
