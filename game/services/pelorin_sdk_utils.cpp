/*
 * Brings the publisher SDK up and passes its notices and services to the game. Awake claims the
 * single instance and copies the settings into statics, Start or a manual Initialize leads to
 * Init, and Init registers the enabled modules before FlpSdkInit attaches the callbacks and starts
 * the SDK. The ready notice then initialises the modules and raises OnSdkInitFinished, unless
 * CoReadyTimeout has raised it first. The static facade looks modules up in the live bridge's
 * registry and falls back to a neutral answer or no action when one is absent.
 */
#include "game/services/pelorin_sdk_utils.h"

#include <charconv>

#include "engine/log.h"
#include "engine/time.h"
#include "sdk/flp_sdk.h"

using namespace Pelorin::SDK;

engine::Action<> PelorinSdkUtils::OnSdkInitFinished;
engine::Action<const std::string&> PelorinSdkUtils::OnSdkPush;
engine::Action<const std::string&> PelorinSdkUtils::OnSdkAntiAddiction;

namespace {

// Device identifiers go to the log only in developer builds.
std::string Shown(const std::string& id) {
#if BLOCKHOLD_DEV_TOOLS
  return id;
#else
  // An empty id stays empty, so a player build's log still tells a missing id from a hidden one.
  return id.empty() ? std::string() : std::string("<hidden>");
#endif
}

}  // namespace

// Clears static state only. IsInitialized, modulesInitialised_ and the registry belong to the
// bridge object, so a bridge that has already run Init will not run it again after this; a new run
// needs a new bridge.
void PelorinSdkUtils::ResetStatics() {
  isSdkInitFinished_ = false;
  readyRaised_ = false;
  readyTimedOut_ = false;
  OnSdkInitFinished.Clear();
  OnSdkPush.Clear();
  OnSdkAntiAddiction.Clear();
  Did.clear();
  Iid.clear();
  SsID.clear();
  UserUniqueID.clear();
  OpenId.clear();
}

void PelorinSdkUtils::Log(const std::string& message) const {
  if (ShowLog()) engine::Debug::Log("<color=#FF33FF>" + message + "</color>");
}

// False without a bridge, whatever the setting was.
bool PelorinSdkUtils::ShowLog() { return instance() && instance()->LogPrint; }

void PelorinSdkUtils::Awake() {
  // A second boot-scene load brings a second bridge: the first one stays the bridge of the run.
  if (PelorinSdkUtils* first = instance(); first && first != this) {
    // The flag makes Start, Init and OnDestroy return early on this object, so the duplicate
    // neither starts the SDK nor touches its callbacks.
    duplicate_ = true;
    engine::Debug::LogWarning("PelorinSdkUtils: a bridge exists already; the new one is removed");
    engine::Object::Destroy(gameObject());
    return;
  }
  instance_ = this;
  // Init() without arguments reads these statics, so they must be filled before Start runs. Values
  // given to the other Init overload go to the SDK without changing them.
  AppId = AppId_Android;
  AppName = AppName_Android;
  Channel = AppChannel_Android;
  LoginMode = LoginMode_Android;
  RewardVideoId = RewardGroupId_Android;
  InterstitialId = FullScreenGroupId_Android;
  SplashAdId = SplashAdGroupId_Android;
  // When the bridge sits under a parent, the parent is the object kept across scene loads.
  engine::Transform* parent = transform()->parent();
  engine::Object::DontDestroyOnLoad(parent ? parent->gameObject() : gameObject());
  // Both main-thread queues exist from here on, created on the main thread.
  Flp::UnitThreadUtil::QueueOnMainThread([] {}, 0.0f);
  Flp::FlpDispatcher::Create();
  Flp::FlpDispatcher::PostTask([] {});
}

void PelorinSdkUtils::Start() {
  if (duplicate_) return;
  if (AutoInitSdk) Init();
}

void PelorinSdkUtils::OnDestroy() {
  if (duplicate_) return;
  // Modules get their OnDestroy while the registry and instance() still work, so a module may look
  // up another one during teardown. Clearing the registry afterwards frees them.
  for (auto& [type, module] : modules_)
    if (module) module->OnDestroy();
  modules_.clear();
  Flp::FleetplaySDK& sdk = Flp::FleetplaySDK::Instance();
  // The SDK was given raw pointers to members of this object, so they are withdrawn before the
  // object's memory goes.
  sdk.RemoveCallbacks(&initCallback_);
  sdk.RemoveCallbacks(&antiAddiction_);
  sdk.RemoveCallbacks(&privacy_);
  if (instance_.Get() == this) instance_.Reset();
}

void PelorinSdkUtils::Init() { Init(AppId, AppName, Channel, LoginMode); }

void PelorinSdkUtils::Init(const std::string& appId, const std::string& appName, const std::string& appChannel,
                           int32_t loginMode) {
  // A second call does nothing, even with other arguments: the first identity passed in holds for
  // the bridge's life.
  if (IsInitialized || duplicate_) return;
  engine::Debug::Log("PelorinSdk初始化 AppId = " + appId + ", AppName = " + appName + ", AppChannel = " + appChannel +
                     ", LoginMode = " + std::to_string(loginMode));
  // The order of these calls is the order in which modules are later initialised and destroyed. A
  // module whose switch is off is never registered, and its facade calls then take the null path.
  auto add = [this](SDKModule key, std::unique_ptr<IPelorinSDKListener> m) { modules_.emplace_back(key, std::move(m)); };
  if (Account_Login) add(SDKModule::Login, std::make_unique<Pelorin::SDK::AccountManager>("Account"));
  if (Account_RealName) add(SDKModule::RealName, std::make_unique<RealNameManager>("RealName"));
  if (Ads_Splash) add(SDKModule::SplashAD, std::make_unique<SplashAdManager>("SplashAD"));
  if (Ads_RewardVideo) add(SDKModule::RewardVideo, std::make_unique<RewardVideoAdManager>("RewardVideo"));
  if (Ads_FullScreen) add(SDKModule::FullScreenAd, std::make_unique<FullScreenAdManager>("FullScreenAd"));
  IsInitialized = true;
  // The countdown starts before the SDK does, so the SDK's own start counts towards the limit. A
  // limit of zero or less turns the timeout off, and the ready event then waits for the SDK alone.
  if (ReadyTimeoutSeconds > 0 && !readyRaised_) StartCoroutine(CoReadyTimeout(ReadyTimeoutSeconds));
  FlpSdkInit(appId, appName, appChannel, loginMode);
}

std::optional<Flp::PrivacyTime> PelorinSdkUtils::GetPrivacyTime(const std::string& text) {
  int32_t parts[3] = {0, 0, 0};
  size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    // The first two parts end at a dash and the third at the end of the text. For "2024-5-17" the
    // dashes are at 4 and 6, so the parts start at 0, 5 and 7 and give 2024, 5 and 17. "2024-5"
    // fails at its missing second dash.
    const size_t dash = i < 2 ? text.find('-', at) : text.size();
    if (dash == std::string::npos) return std::nullopt;
    const char* b = text.data() + at;
    const char* e = text.data() + dash;
    auto [p, ec] = std::from_chars(b, e, parts[i]);
    // The number must fill its whole part: in "2024-5-17x" parsing stops at the x, short of the
    // end, and the date is refused.
    if (b == e || ec != std::errc() || p != e) return std::nullopt;
    at = dash + 1;
  }
  return Flp::PrivacyTime{parts[0], parts[1], parts[2]};
}

std::vector<std::string> PelorinSdkUtils::PrivacyPermissions() {
  return {"android.permission.READ_PHONE_STATE", "android.permission.WRITE_EXTERNAL_STORAGE",
          "android.permission.READ_EXTERNAL_STORAGE", "android.permission.ACCESS_COARSE_LOCATION",
          "android.permission.ACCESS_FINE_LOCATION"};
}

void PelorinSdkUtils::FlpSdkInit(const std::string& appId, const std::string& appName, const std::string& appChannel,
                                 int32_t loginMode) {
  engine::Debug::Log("---------------FlpSdkInit---------------");
  // An empty date is taken as not set and passes silently; a malformed one is logged. Both give a
  // default PrivacyTime, so a bad date does not stop the start.
  auto date = [](const std::string& text, const char* which) {
    auto t = GetPrivacyTime(text);
    if (!t && !text.empty()) engine::Debug::LogWarning(std::string("PelorinSdk: privacy date ") + which + " unreadable: " + text);
    return t.value_or(Flp::PrivacyTime{});
  };
  Flp::FlpOneKeyLoginConfig oneKey;
  oneKey.setCMSetting(CMCC_AppId_Android, CMCC_AppSecret_Android)
      .setCUSetting(CUCC_AppId_Android, CUCC_AppSecret_Android)
      .setCTSetting(CTCC_AppId_Android, CTCC_AppSecret_Android);
  // Keeps the cast to the SDK's enum within 0 to 2: a setting of 2 stays 2, while 5 or -1 becomes
  // 1.
  const int32_t mode = loginMode >= 0 && loginMode <= 2 ? loginMode : 1;
  Flp::FleetplayConfig config = Flp::FleetplayConfig::Builder()
                                    .AppID(appId)
                                    .AppName(appName)
                                    .AppCompanyName(CompanyName)
                                    .AppPrivacyTime(date(PrivacyTime_UpdateDate, "update"), date(PrivacyTime_ValidDate, "valid"))
                                    .AppCompanyRegisterAddress(CompanyAddress)
                                    .Channel(appChannel)
                                    .Debug(SdkDebug)
                                    .LoginMode(static_cast<Flp::FleetplayConfig::LoginMode>(mode))
                                    .OneKeyLogin(oneKey)
                                    .EnableFloatBall(AdsFloatBall)
                                    .ShowDefaultLogo(!HideLoginLogo)
                                    .RequestNickSystem(false)
                                    .Build();
  Flp::FleetplaySDK& sdk = Flp::FleetplaySDK::Instance();
  // These setters receive addresses of members, which the SDK may call until OnDestroy removes
  // them.
  sdk.SetAntiAddictionGlobalCallback(&antiAddiction_);
  sdk.SetGlobalRealNameAuthCallback([](bool, bool) {}, [](int32_t, const std::string&) {});
  sdk.SetPrivacyPolicyCallback(&privacy_);
  sdk.AddSdkInitCallback(&initCallback_);
  Flp::FlpPushService& push = sdk.GetPushService();
  push.Android_EnableRedBadgeWithDefaultStrategy(false);
  Flp::FlpPushService::Android_Notification_Click_Callback +=
      engine::Delegate<const Flp::NotifyClickCallbackEntity&>::Keyed(this, 1, OnNotificationClick);
  Flp::FlpPushService::Android_Push_Message_Arrive_Callback +=
      engine::Delegate<const Flp::PushArriveCallbackEntity&>::Keyed(this, 2, OnPushArrive);
  // Called only after both push handlers above are attached.
  push.InitAndroidCallbackFinish();
  // The SDK is started last, once every callback is in place.
  sdk.Init(config);
  if (PerfMonitor_Android) sdk.StartPerfMonitor();
}

engine::Routine PelorinSdkUtils::CoReadyTimeout(float seconds) {
  co_await engine::WaitForSecondsRealtime(seconds);
  // The SDK may have reported ready during the wait; the event is then already out.
  if (readyRaised_) co_return;
  engine::Debug::LogWarning("PelorinSdk: no ready notice from the SDK after " + std::to_string(static_cast<int32_t>(seconds)) +
                            " s; going on without it (offline)");
  // Set before the event goes out, so a handler can read readyTimedOut() and see why it was
  // called. IsSdkInitFinished() stays false until the real notice.
  readyTimedOut_ = true;
  RaiseReady();
}

void PelorinSdkUtils::InitCallback::OnInitSuccess() {
  // May come from the SDK's thread: the rest runs on the main thread, one dispatch later.
  Flp::FlpDispatcher::PostTask([] {
    // The ids are stored before OnSdkInitFinish, which logs them and lets modules and subscribers
    // read them. This path has no separate user id, so the device id stands in for it.
    Did = Flp::FlpLogManager::GetDid();
    Iid = Flp::FlpLogManager::GetIid();
    SsID = Flp::FlpLogManager::GetSsid();
    UserUniqueID = Did;
    OnSdkInitFinish();
  });
}

void PelorinSdkUtils::InitCallback::OniOSSdkInitSuccess(const std::string& deviceId, const std::string& installId,
                                                        const std::string& ssId, const std::string& userUniqueId) {
  Did = deviceId;
  Iid = installId;
  SsID = ssId;
  UserUniqueID = userUniqueId;
  OnSdkInitFinish();
}

void PelorinSdkUtils::OnSdkInitFinish() {
  PelorinSdkUtils* bridge = instance();
  // Keeps each module's OnInit to one call per bridge.
  if (bridge && bridge->modulesInitialised_) return;  // the SDK reported ready twice
  engine::Debug::Log("<color=orange>PelorinSdk Init Successed deviceID = " + Shown(Did) + ", installID = " + Shown(Iid) +
                     " ssID = " + Shown(SsID) + ", userUniqueID = " + Shown(UserUniqueID) + "</color>");
  if (bridge) {
    bridge->modulesInitialised_ = true;
    // Modules come up before the event is raised, so on a timely notice subscribers find them
    // initialised.
    for (auto& [type, module] : bridge->modules_)
      if (module) module->OnInit();
  }
  isSdkInitFinished_ = true;
  if (readyTimedOut_) engine::Debug::Log("PelorinSdk: the SDK reported ready after its time limit; its modules are up now");
  // After a timeout this raises nothing: with a 15 second limit and a notice at 20, the event went
  // out at 15, and only the modules and the finished flag change now.
  RaiseReady();
}

void PelorinSdkUtils::RaiseReady() {
  if (readyRaised_) return;
  // Set before Invoke, so a handler that leads back here cannot raise the event again.
  readyRaised_ = true;
  OnSdkInitFinished.Invoke();
}

void PelorinSdkUtils::AntiAddiction::onTriggerAntiAddiction(const Flp::FlpAntiAddictionGlobalResult& result) {
  // The text is built at once and captured by value, so the posted task does not depend on the
  // SDK's result object still existing.
  const std::string text = std::string("是否关闭应用：") + (result.ExitApp ? "True" : "False") +
                           "-- errno : " + std::to_string(result.Errno) + "-- errorMsg : " + result.ErrMsg;
  Flp::FlpDispatcher::PostTask([text] {
    engine::Debug::Log(text);
    OnSdkAntiAddiction.Invoke(text);
  });
}

void PelorinSdkUtils::OnPushArrive(const Flp::PushArriveCallbackEntity& e) {
  const std::string text = "from = " + std::to_string(e.from) + "--title = " + e.title + "--text = " + e.text +
                           "--imgUrl = " + e.imgUrl + "--openUrl = " + e.openUrl + "--msgId = " + std::to_string(e.msgId);
  Flp::FlpDispatcher::PostTask([text] {
    engine::Debug::Log(text);
    OnSdkPush.Invoke(text);
  });
}

void PelorinSdkUtils::OnNotificationClick(const Flp::NotifyClickCallbackEntity& e) {
  engine::Debug::Log("from = " + std::to_string(e.from) + "--title = " + e.title + "--text = " + e.text +
                     "--imgUrl = " + e.imgUrl + "--uri = " + e.openUrl + "--msgId = " + std::to_string(e.msgId));
  Flp::FleetplaySDK::Instance().GetPushService().Android_StartLaunchActivity();
}

// ---- the facade ----

IPelorinSDKListener* PelorinSdkUtils::GetModule(SDKModule type) {
  // Null means no bridge, a switched-off module or a call before Init. A module found here may
  // still be waiting for its OnInit, as registration comes before the SDK's ready notice.
  PelorinSdkUtils* b = instance();
  if (!b) return nullptr;
  for (auto& [key, module] : b->modules_)
    if (key == type) return module.get();
  return nullptr;
}

void PelorinSdkUtils::AccountLogin(LoginCallback callback) {
  // Without the login module the callback is dropped unanswered, as in the other facade calls that
  // forward one to a module; callers must not wait on it alone.
  if (auto* m = GetModule<Pelorin::SDK::AccountManager>(SDKModule::Login)) m->OnLogin(std::move(callback));
}
void PelorinSdkUtils::OpenUserFeedback(std::function<void(int32_t, bool)> callback) {
  if (auto* m = GetModule<Pelorin::SDK::AccountManager>(SDKModule::Login)) m->OpenUserFeedback(std::move(callback));
}
void PelorinSdkUtils::InquireRedeemCode(const std::string& code, std::function<void(bool, const std::string&)> callback) {
  if (auto* m = GetModule<Pelorin::SDK::AccountManager>(SDKModule::Login)) m->InquireRedeemCode(code, std::move(callback));
}
void PelorinSdkUtils::ConfirmRedeemCode(const std::string& code, std::function<void(bool, const std::string&)> callback) {
  if (auto* m = GetModule<Pelorin::SDK::AccountManager>(SDKModule::Login)) m->ConfirmRedeemCode(code, std::move(callback));
}
void PelorinSdkUtils::AccountSwitch(LoginCallback callback) {
  if (auto* m = GetModule<Pelorin::SDK::AccountManager>(SDKModule::Login)) m->OnSwitchAccount(std::move(callback));
}
void PelorinSdkUtils::AccountBind(LoginCallback callback) {
  if (auto* m = GetModule<Pelorin::SDK::AccountManager>(SDKModule::Login)) m->OnBindAccount(std::move(callback));
}
bool PelorinSdkUtils::IsVisitor() {
  // Without the login module nobody can be signed in, so the player counts as a visitor and the
  // SDK is not asked.
  if (!GetModule(SDKModule::Login)) return true;
  return Flp::FleetplaySDK::Instance().IsVisitor();
}
const Flp::FlpUser* PelorinSdkUtils::GetUser() {
  auto* m = GetModule<Pelorin::SDK::AccountManager>(SDKModule::Login);
  // Points at the user held by the account manager, not at a copy; null without the module or a
  // user.
  return m && m->flpUser ? &*m->flpUser : nullptr;
}
bool PelorinSdkUtils::IsAccoutModuleAvailable() {
  auto* m = GetModule<Pelorin::SDK::AccountManager>(SDKModule::Login);
  return m && m->isAvailable;
}
void PelorinSdkUtils::RealNameVerified(std::function<void(bool, std::variant<bool, Flp::FlpSDKBaseResult>)> callback) {
  if (auto* m = GetModule<RealNameManager>(SDKModule::RealName)) m->OnRealNameVerified(std::move(callback));
}
void PelorinSdkUtils::RealNameCheck(
    std::function<void(bool, std::variant<bool, Flp::FlpSDKBaseResult>, std::optional<bool>)> callback) {
  if (auto* m = GetModule<RealNameManager>(SDKModule::RealName)) m->OnRealNameCheck(std::move(callback));
}
bool PelorinSdkUtils::IsRewardVideoAvailable() {
  auto* m = GetModule<RewardVideoAdManager>(SDKModule::RewardVideo);
  return m && m->IsAvailable();
}
void PelorinSdkUtils::ShowRewardVideo(std::function<void(bool, bool)> callback) {
  if (auto* m = GetModule<RewardVideoAdManager>(SDKModule::RewardVideo)) m->ShowAd(std::move(callback));
}
void PelorinSdkUtils::RetryRewardVideoLoad() {
  if (auto* m = GetModule<RewardVideoAdManager>(SDKModule::RewardVideo)) m->RetryIfExhausted();
}
bool PelorinSdkUtils::IsShowFullScreenAdAvailable() {
  auto* m = GetModule<FullScreenAdManager>(SDKModule::FullScreenAd);
  return m && m->IsAvailable();
}
void PelorinSdkUtils::ShowFullScreenAd(std::function<void(bool)> callback) {
  if (auto* m = GetModule<FullScreenAdManager>(SDKModule::FullScreenAd))
    m->ShowAd([callback](bool, bool isJumpLink) {
      if (callback) callback(isJumpLink);
    });
}
bool PelorinSdkUtils::IsSplashAdAvailable() {
  auto* m = GetModule<SplashAdManager>(SDKModule::SplashAD);
  return m && m->IsAvailable();
}
void PelorinSdkUtils::ShowSplashAd() {
  if (auto* m = GetModule<SplashAdManager>(SDKModule::SplashAD)) m->ShowAd(nullptr);
}
void PelorinSdkUtils::Report(const std::string& eventName, const std::string& paramJson) {
  if (eventName.empty()) return;
  Flp::FlpLogManager::OnEventV3(eventName, paramJson.empty() ? "{}" : paramJson);
}
std::string PelorinSdkUtils::GetAbConfig(const std::string& key, const std::string& defaultValue) {
  // Goes straight to the SDK, with no need for a bridge or a module.
  return Flp::FlpLogManager::GetAbConfig(key, defaultValue);
}
void PelorinSdkUtils::RequireIDFA(std::function<void(bool)> callback) {
  // Answers true immediately, before this call returns.
  if (callback) callback(true);
}
void PelorinSdkUtils::Initialize() {
  // Does nothing before the bridge wakes, so a manual start must come after Awake.
  if (PelorinSdkUtils* b = instance()) b->Init();
}
void PelorinSdkUtils::Initialize(const std::string& appId, const std::string& appName, const std::string& appChannel,
                                 int32_t loginMode) {
  if (PelorinSdkUtils* b = instance()) b->Init(appId, appName, appChannel, loginMode);
}
