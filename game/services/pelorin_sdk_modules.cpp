/*
 * Connects the game to the platform SDK's login, feedback, redeem, real-name and ad services.
 * Login and real-name requests store the caller's callback, start the SDK call and pass the answer
 * back once when it arrives. The ad modules keep one ad loaded ahead: OnInit registers and
 * requests, a load result fills or empties the slot, ShowAd hands the ad to the SDK, and OnClose
 * requests the next ad before answering the caller. Notices reach the account, rewarded and
 * full-screen modules through static SDK actions, so those modules must unsubscribe before they go
 * away; the splash module is itself the listener given to the SDK.
 */
#include "game/services/pelorin_sdk_modules.h"

#include "engine/log.h"
#include "engine/ui/rect_transform.h"
#include "game/services/pelorin_sdk_utils.h"

namespace Pelorin::SDK {

namespace {
// The ShowLog switch is read on each call, so turning it on or off takes effect at the next
// message. The text is wrapped in a rich-text color tag.
void ModuleLog(const char* color, const std::string& text) {
  if (PelorinSdkUtils::ShowLog()) engine::Debug::Log(std::string("<color=") + color + ">" + text + "</color>");
}
// Each subscription is identified by the module's address plus one of these keys; OnDestroy must
// use the same key as OnInit to remove the right handler.
constexpr uintptr_t kKeySuc = 1, kKeyFail = 2;
// Portrait or upside-down portrait: the screen is at least as high as it is wide.
bool ScreenIsPortrait() { return engine::ui::Screen::height() >= engine::ui::Screen::width(); }
}  // namespace

// The request notices are static, so a listener can subscribe without holding a module, and it
// hears requests from any instance of that class.
engine::Action<> RewardVideoAdManager::Mediation_RewardVideoAd_OnRequest;
engine::Action<> FullScreenAdManager::Mediation_FullScreenVideoAd_OnRequest;
engine::Action<> SplashAdManager::Mediation_SplashAd_OnRequest;

// ---- account ----

AccountManager::~AccountManager() {
  // The subscribed handlers capture this, so a module destroyed without OnDestroy still has to
  // remove them here.
  if (subscribed_) OnDestroy();
}

void AccountManager::Log(const std::string& message) const { ModuleLog("#3366FF", moduleName + " : " + message); }

void AccountManager::OnInit() {
  Log("OnInit");
  Flp::FleetplaySDK::Instance().GetAccountService().InitListener();
  Flp::FlpAccountService::Login_Success_Callback += engine::Delegate<const Flp::FlpUser&, Flp::FlpApiLoginType>::Keyed(
      this, kKeySuc, [this](const Flp::FlpUser& u, Flp::FlpApiLoginType t) { OnLoginSuc(u, t); });
  Flp::FlpAccountService::Login_Fail_Callback +=
      engine::Delegate<const Flp::FlpSDKBaseResult&, Flp::FlpApiLoginType>::Keyed(
          this, kKeyFail, [this](const Flp::FlpSDKBaseResult& r, Flp::FlpApiLoginType t) { OnLoginFail(r, t); });
  // Tells the destructor that handlers are installed; OnDestroy clears it so they are not removed
  // twice.
  subscribed_ = true;
  isAvailable = true;
}

// The handlers outlive no one: they log under the module's name, not through the module.
void AccountManager::OpenUserFeedback(std::function<void(int32_t, bool)> cb) {
  auto log = [name = moduleName](const std::string& m) { ModuleLog("#3366FF", name + " : " + m); };
  if (cb) {
    Flp::FlpFeedbackService::OpenSuccess = [log, cb] {
      log("反馈系统打开成功");
      cb(0, true);
    };
    Flp::FlpFeedbackService::OpenError = [log, cb](int32_t code, const std::string& message) {
      log("反馈系统打开失败: code=" + std::to_string(code) + ",msg=" + message);
      cb(0, false);
    };
    // The platform keeps one orientation: nothing to turn back to automatic rotation.
    Flp::FlpFeedbackService::Close = [log, cb](bool feedbackSuccess) {
      log(std::string("反馈系统关闭,用户反馈成功: ") + (feedbackSuccess ? "True" : "False"));
      cb(1, feedbackSuccess);
    };
  }
  // The page is opened after the handlers are in place, so even an immediate answer finds them.
  Flp::FleetplaySDK::Instance().GetFeedbackService().OpenFeedbackPage();
}

// The redeem service holds one success and one error handler for inquiries. A second inquiry
// replaces both, so an answer that arrives afterwards goes to the newer callback.
void AccountManager::InquireRedeemCode(const std::string& code, std::function<void(bool, const std::string&)> cb) {
  auto log = [name = moduleName](const std::string& m) { ModuleLog("#3366FF", name + " : " + m); };
  Flp::FlpRedeemService& r = Flp::FleetplaySDK::Instance().GetRedeemService();
  r.inquireSuccess = [log, cb](const std::string& json) {
    log("CheckRedeem isSuc = True, info = " + json);
    if (cb) cb(true, json);
  };
  r.inquireError = [log, cb](int32_t errorCode, const std::string& message) {
    log("CheckRedeem isSuc = False, code = " + std::to_string(errorCode) + ", message = " + message);
    // The callback gets the code alone, as text; the SDK's message goes no further than the log.
    if (cb) cb(false, std::to_string(errorCode));
  };
  r.InquireRedeemCode(code);
}

// Uses its own pair of handlers on the service, so a redemption does not displace the handlers of
// an inquiry still waiting for its answer.
void AccountManager::ConfirmRedeemCode(const std::string& code, std::function<void(bool, const std::string&)> cb) {
  auto log = [name = moduleName](const std::string& m) { ModuleLog("#3366FF", name + " : " + m); };
  Flp::FlpRedeemService& r = Flp::FleetplaySDK::Instance().GetRedeemService();
  r.confirmSuccess = [log, cb](const std::string& result) {
    log("ConfirmRedeem isSuc = True, result = " + result);
    if (cb) cb(true, result);
  };
  r.confirmError = [log, cb](int32_t errorCode, const std::string& message) {
    log("ConfirmRedeem isSuc = False, code = " + std::to_string(errorCode) + ", message = " + message);
    if (cb) cb(false, std::to_string(errorCode));
  };
  r.ConfirmRedeemCode(code);
}

void AccountManager::OnDestroy() {
  Log("OnDestroy");
  // The empty lambdas are never meant to run: this and the key name the subscription to take away.
  Flp::FlpAccountService::Login_Success_Callback -=
      engine::Delegate<const Flp::FlpUser&, Flp::FlpApiLoginType>::Keyed(this, kKeySuc, [](const Flp::FlpUser&, Flp::FlpApiLoginType) {});
  Flp::FlpAccountService::Login_Fail_Callback -= engine::Delegate<const Flp::FlpSDKBaseResult&, Flp::FlpApiLoginType>::Keyed(
      this, kKeyFail, [](const Flp::FlpSDKBaseResult&, Flp::FlpApiLoginType) {});
  subscribed_ = false;
}

void AccountManager::OnLogin(LoginCallback cb) {
  // Login, switch and bind share this one slot, so a new request replaces a callback still
  // waiting. It is stored before the SDK call because the answer may come before that call
  // returns.
  callback = std::move(cb);
  Flp::FleetplaySDK::Instance().NormalLogin();
}
void AccountManager::OnSwitchAccount(LoginCallback cb) {
  callback = std::move(cb);
  Flp::FleetplaySDK::Instance().SwitchAccount();
}
void AccountManager::OnBindAccount(LoginCallback cb) {
  callback = std::move(cb);
  Flp::FleetplaySDK::Instance().VisitorBindAccount();
}

void AccountManager::OnLoginSuc(const Flp::FlpUser& user, Flp::FlpApiLoginType type) {
  Log(std::string("OnLoginSuc ") + Flp::ApiLoginTypeName(type));
  // The open id and the user are updated before looking for a waiting request, so a login nobody
  // asked for still changes them, and the callback already sees the new values.
  PelorinSdkUtils::OpenId = user.OpenID;
  flpUser = user;
  // One answer per request: a result nobody is waiting for reaches no earlier caller.
  LoginCallback cb = std::move(callback);
  // A moved-from std::function has an unspecified state, so the slot is emptied explicitly. Doing
  // it before the call lets the callback start another request without its new callback being
  // wiped.
  callback = nullptr;
  if (cb) cb(true, user);
  else Log("OnLoginSuc without a request; ignored");
}

// Answers the waiting request with the failure and leaves flpUser and the open id as the last
// successful login set them.
void AccountManager::OnLoginFail(const Flp::FlpSDKBaseResult& result, Flp::FlpApiLoginType type) {
  Log(std::string("OnLoginFail ") + Flp::ApiLoginTypeName(type));
  LoginCallback cb = std::move(callback);
  callback = nullptr;
  if (cb) cb(false, result);
  else Log("OnLoginFail without a request; ignored");
}

// ---- real name ----

void RealNameManager::Log(const std::string& message) const { ModuleLog("#FF6600", moduleName + " : " + message); }
// Nothing to subscribe here: each real-name request passes its own answer object to the SDK.
void RealNameManager::OnInit() { Log("OnInit"); }
void RealNameManager::OnDestroy() { Log("OnDestroy"); }

void RealNameManager::OnRealNameVerified(std::function<void(bool, std::variant<bool, Flp::FlpSDKBaseResult>)> cb) {
  callback = std::move(cb);
  // The SDK receives a plain pointer to this module, which must therefore stay alive until OnSuc
  // or OnFail has come.
  Flp::FleetplaySDK::Instance().RealNameVerified(this);
}
void RealNameManager::OnRealNameCheck(
    std::function<void(bool, std::variant<bool, Flp::FlpSDKBaseResult>, std::optional<bool>)> cb) {
  callback_check = std::move(cb);
  // Answers go to the inner object, which uses callback_check. An OnFail there cannot be mistaken
  // for the failure of a verification, and both kinds of request can wait at the same time.
  Flp::FleetplaySDK::Instance().GetDeviceRealNameVerifiedInfo(&check_);
}
void RealNameManager::OnSuc(bool isAdult) {
  auto cb = std::move(callback);
  callback = nullptr;
  if (cb) cb(true, isAdult);
}
void RealNameManager::OnFail(const Flp::FlpSDKBaseResult& result) {
  auto cb = std::move(callback);
  callback = nullptr;
  if (cb) cb(false, result);
}
void RealNameManager::CheckAnswer::OnSuc(bool isRealNameVerified, bool isAdult) {
  auto cb = std::move(owner->callback_check);
  owner->callback_check = nullptr;
  // For a verified minor the callback gets (true, true, false): the query worked, the name is
  // verified, the user is not an adult.
  if (cb) cb(true, isRealNameVerified, isAdult);
}
void RealNameManager::CheckAnswer::OnFail(const Flp::FlpSDKBaseResult& result) {
  auto cb = std::move(owner->callback_check);
  owner->callback_check = nullptr;
  // The empty optional keeps an unknown age apart from a known minor.
  if (cb) cb(false, result, std::nullopt);
}

// ---- ads ----

void AdsBase::Log(const std::string& message) const { ModuleLog("#FF33FF", "AD(" + moduleName + ") : " + message); }

void AdsBase::OnInit() {
  Log("OnInit");
  // Registration comes first so that the result of the load started by PreLoad finds its handlers.
  // Both calls are virtual and reach the concrete module.
  RegisterEvents();
  PreLoad();
}

// Besides unsubscribing, it clears the pointer that queued retries share, so a retry that fires
// later finds null and does nothing even if the module object still exists.
void AdsBase::OnDestroy() {
  Log("OnDestroy");
  UnRegisterEvents();
  *self_ = nullptr;
}

void AdsBase::RegisterEvents() { Log("RegisterEvents"); }
void AdsBase::UnRegisterEvents() { Log("UnRegisterEvents"); }

void AdsBase::PreLoad() {
  Log("PreLoad");
  // An ad already held is kept; without this check a late retry would request another one on top
  // of it.
  if (IsAvailable()) return;
  SendRequest();
}

// The ad is stored without its type, and each module casts it back in ShowMediationAd. Success
// also resets the count, so later failures get the full number of retries again.
void AdsBase::OnLoadSuc(std::shared_ptr<void> ad) {
  curRetryCount = 0;
  absMediation = std::move(ad);
  isAvailable = true;
  Log("OnLoadSuc");
}

void AdsBase::OnLoadFail(int32_t code, const std::string& message) {
  Log("OnLoadFail code = " + std::to_string(code) + ", msg = " + message);
  absMediation.reset();
  // With retryCount 10, failures 1 to 10 raise the count to 1 to 10 and each queues a retry. The
  // 11th raises it to 11, which queues nothing and makes IsExhausted true; further failures leave
  // it at 11.
  if (curRetryCount <= retryCount) ++curRetryCount;
  if (curRetryCount <= retryCount) {
    // The queued task holds a weak reference: locking fails once the module is destroyed, and the
    // pointer inside is null after OnDestroy.
    std::weak_ptr<AdsBase*> self = self_;
    Flp::UnitThreadUtil::QueueOnMainThread(
        [self] {
          if (auto p = self.lock(); p && *p) (*p)->PreLoad();
        },
        retryTime);
  }
}

void AdsBase::RetryIfExhausted() {
  // An unexhausted module still has a load or a retry pending, so starting here as well would
  // double the requests.
  if (!IsExhausted() || IsAvailable()) return;
  Log("load retries ran out; loading again for a new request");
  curRetryCount = 0;
  PreLoad();
}

// This notice and the three after it just log; the caller is answered in OnClose.
void AdsBase::OnShow() { Log("OnShow"); }
void AdsBase::OnShowFailed() { Log("OnShowFailed"); }
void AdsBase::OnTimeOver() { Log("OnTimeOver"); }
void AdsBase::OnSkip() { Log("OnSkip"); }
void AdsBase::OnClick() {
  Log("OnClick");
  // Kept until OnClose, which passes it to the caller as the second flag.
  isJumpLink = true;
}
void AdsBase::OnRewardVerify() {
  Log("OnRewardVerify");
  isRewarded = true;
}

// Ends a show, whether the ad was closed or never appeared. The order matters: the old ad is
// dropped, the next is requested, OnPreClose may still set the reward mark, and then the callback
// runs with both flags.
void AdsBase::OnClose() {
  Log("OnClose");
  absMediation.reset();
  PreLoad();
  OnPreClose();
  auto cb = std::move(callback);
  // Emptied before the call, so a callback that starts another show can store its own.
  callback = nullptr;
  if (cb) cb(isRewarded, isJumpLink);
  isRewarded = false;
  isJumpLink = false;
}

void AdsBase::ShowAd(std::function<void(bool, bool)> cb) {
  Log("ShowAd");
  const bool available = IsAvailable();
  // Cleared before showing because OnClose calls PreLoad, which would skip loading the next ad
  // while this still read true.
  isAvailable = false;
  isJumpLink = false;
  isRewarded = false;
  callback = std::move(cb);
  // With no ad to show, OnClose runs at once, so the callback may be called before ShowAd returns.
  if (!available || !ShowMediationAd()) OnClose();
}

// Rewarded video.

namespace {
// Shared by the rewarded and full-screen modules, whose differing this pointers keep their
// subscriptions apart. Within one module each handler needs its own key.
constexpr uintptr_t kErr = 1, kCached = 2, kShow = 3, kVideoErr = 4, kVerify = 5, kClick = 6, kClosed = 7;
}

RewardVideoAdManager::~RewardVideoAdManager() {
  // Done in this class's destructor because a virtual call from the base destructor would no
  // longer reach this override.
  if (registered_) UnRegisterEvents();
}

// Routes the SDK's static ad actions into the AdsBase steps. The handlers capture this, and
// registered_ records that they must be removed before the object goes away.
void RewardVideoAdManager::RegisterEvents() {
  AdsBase::RegisterEvents();
  using S = Flp::AbsMediationAdService;
  using A = Flp::AbsMediationRewardVideoAd;
  S::Mediation_RewardVideoAd_OnError += engine::Delegate<int32_t, const std::string&>::Keyed(
      this, kErr, [this](int32_t c, const std::string& m) { OnLoadFail(c, m); });
  S::Mediation_RewardVideoAd_OnRewardVideoAdCached +=
      engine::Delegate<std::shared_ptr<Flp::AbsMediationRewardVideoAd>>::Keyed(
          this, kCached, [this](std::shared_ptr<Flp::AbsMediationRewardVideoAd> ad) { OnLoadSuc(std::move(ad)); });
  A::MediationRewardAd_OnRewardedAdShow_Interaction += engine::Delegate<>::Keyed(this, kShow, [this] { OnShow(); });
  A::MediationRewardAd_OnVideoError_Interaction += engine::Delegate<>::Keyed(this, kVideoErr, [this] { OnShowFailed(); });
  A::MediationRewardAd_OnRewardVerify_Interaction += engine::Delegate<bool, int32_t, const std::string&>::Keyed(
      this, kVerify, [this](bool v, int32_t a, const std::string& n) { OnVideoRewardVerify(v, a, n); });
  A::MediationRewardAd_OnRewardClick_Interaction += engine::Delegate<>::Keyed(this, kClick, [this] { OnClick(); });
  A::MediationRewardAd_OnRewardedAdClosed_Interaction += engine::Delegate<>::Keyed(this, kClosed, [this] { OnClose(); });
  registered_ = true;
}

// Mirrors RegisterEvents entry by entry; a handler added there needs its removal here with the
// same key, or it would outlive the module.
void RewardVideoAdManager::UnRegisterEvents() {
  AdsBase::UnRegisterEvents();
  using S = Flp::AbsMediationAdService;
  using A = Flp::AbsMediationRewardVideoAd;
  S::Mediation_RewardVideoAd_OnError -= engine::Delegate<int32_t, const std::string&>::Keyed(this, kErr, [](int32_t, const std::string&) {});
  S::Mediation_RewardVideoAd_OnRewardVideoAdCached -= engine::Delegate<std::shared_ptr<Flp::AbsMediationRewardVideoAd>>::Keyed(
      this, kCached, [](std::shared_ptr<Flp::AbsMediationRewardVideoAd>) {});
  A::MediationRewardAd_OnRewardedAdShow_Interaction -= engine::Delegate<>::Keyed(this, kShow, [] {});
  A::MediationRewardAd_OnVideoError_Interaction -= engine::Delegate<>::Keyed(this, kVideoErr, [] {});
  A::MediationRewardAd_OnRewardVerify_Interaction -=
      engine::Delegate<bool, int32_t, const std::string&>::Keyed(this, kVerify, [](bool, int32_t, const std::string&) {});
  A::MediationRewardAd_OnRewardClick_Interaction -= engine::Delegate<>::Keyed(this, kClick, [] {});
  A::MediationRewardAd_OnRewardedAdClosed_Interaction -= engine::Delegate<>::Keyed(this, kClosed, [] {});
  registered_ = false;
}

void RewardVideoAdManager::SendRequest() {
  // Raised before the load starts, so listeners hear of the request ahead of its result.
  Mediation_RewardVideoAd_OnRequest.Invoke();
  Flp::FlpMediationRewardVideoAdDTO r;
  r.android_AdId = PelorinSdkUtils::RewardVideoId;
  // Orientation is taken from the screen at request time: 1080 wide by 1920 high gives vertical,
  // 1920 by 1080 horizontal, and a square screen vertical.
  r.videoPlayOrientation = ScreenIsPortrait() ? Flp::FlpMediationBaseConfigAdDTO::ORIENTATION_VERTICAL
                                                        : Flp::FlpMediationBaseConfigAdDTO::ORIENTATION_HORIZONTAL;
  r.isExpressAd = true;
  r.userID = "jnqj866";
  Flp::FleetplaySDK::Instance().GetMediationAdService().LoadRewardVideoAd(r);
}

bool RewardVideoAdManager::ShowMediationAd() {
  // The cast relies on OnLoadSuc having stored this module's own ad type. The local pointer also
  // keeps the ad alive if a close notice resets absMediation during the show call.
  auto ad = std::static_pointer_cast<Flp::AbsMediationRewardVideoAd>(absMediation);
  if (!ad) return false;
  ad->showRewardVideoAd();
  return true;
}

// An unverified notice leaves the reward mark unset, so the caller hears false at close unless
// another notice verified it. Amount and name are not used.
void RewardVideoAdManager::OnVideoRewardVerify(bool rewardVerify, int32_t, const std::string&) {
  if (rewardVerify) OnRewardVerify();
}

// Full screen.

FullScreenAdManager::~FullScreenAdManager() {
  if (registered_) UnRegisterEvents();
}

// Has no reward subscription, unlike the rewarded module: OnPreClose sets the mark, so the
// callback gets true for isRewarded.
void FullScreenAdManager::RegisterEvents() {
  AdsBase::RegisterEvents();
  using S = Flp::AbsMediationAdService;
  using A = Flp::AbsMediationFullScreenVideoAd;
  S::Mediation_FullScreenVideoAd_OnError += engine::Delegate<int32_t, const std::string&>::Keyed(
      this, kErr, [this](int32_t c, const std::string& m) { OnLoadFail(c, m); });
  S::Mediation_FullScreenVideoAd_OnFullScreenVideoAdCached +=
      engine::Delegate<std::shared_ptr<Flp::AbsMediationFullScreenVideoAd>>::Keyed(
          this, kCached, [this](std::shared_ptr<Flp::AbsMediationFullScreenVideoAd> ad) { OnLoadSuc(std::move(ad)); });
  A::MediationFullScreenVideoAd_OnFullVideoAdShow_Interaction += engine::Delegate<>::Keyed(this, kShow, [this] { OnShow(); });
  A::MediationFullScreenVideoAd_OnFullVideoAdClick_Interaction += engine::Delegate<>::Keyed(this, kClick, [this] { OnClick(); });
  A::MediationFullScreenVideoAd_OnFullVideoAdClosed_Interaction += engine::Delegate<>::Keyed(this, kClosed, [this] { OnClose(); });
  registered_ = true;
}

// Removes the same five subscriptions that RegisterEvents adds, matched by this and key.
void FullScreenAdManager::UnRegisterEvents() {
  AdsBase::UnRegisterEvents();
  using S = Flp::AbsMediationAdService;
  using A = Flp::AbsMediationFullScreenVideoAd;
  S::Mediation_FullScreenVideoAd_OnError -= engine::Delegate<int32_t, const std::string&>::Keyed(this, kErr, [](int32_t, const std::string&) {});
  S::Mediation_FullScreenVideoAd_OnFullScreenVideoAdCached -=
      engine::Delegate<std::shared_ptr<Flp::AbsMediationFullScreenVideoAd>>::Keyed(
          this, kCached, [](std::shared_ptr<Flp::AbsMediationFullScreenVideoAd>) {});
  A::MediationFullScreenVideoAd_OnFullVideoAdShow_Interaction -= engine::Delegate<>::Keyed(this, kShow, [] {});
  A::MediationFullScreenVideoAd_OnFullVideoAdClick_Interaction -= engine::Delegate<>::Keyed(this, kClick, [] {});
  A::MediationFullScreenVideoAd_OnFullVideoAdClosed_Interaction -= engine::Delegate<>::Keyed(this, kClosed, [] {});
  registered_ = false;
}

void FullScreenAdManager::SendRequest() {
  Mediation_FullScreenVideoAd_OnRequest.Invoke();
  Flp::FlpMediationFullScreenVideoAdDTO r;
  r.android_AdId = PelorinSdkUtils::InterstitialId;
  r.videoPlayOrientation = ScreenIsPortrait() ? Flp::FlpMediationBaseConfigAdDTO::ORIENTATION_VERTICAL
                                                        : Flp::FlpMediationBaseConfigAdDTO::ORIENTATION_HORIZONTAL;
  r.isExpressAd = true;
  Flp::FleetplaySDK::Instance().GetMediationAdService().LoadFullScreenVideoAd(r);
}

bool FullScreenAdManager::ShowMediationAd() {
  // As with rewarded video, the local pointer holds the ad through the call, and an empty slot
  // returns false so that ShowAd closes at once.
  auto ad = std::static_pointer_cast<Flp::AbsMediationFullScreenVideoAd>(absMediation);
  if (!ad) return false;
  ad->showFullScreenVideoAd();
  return true;
}

// Splash.

void SplashAdManager::SendRequest() {
  Flp::FlpADManager* manager = Flp::FleetplaySDK::Instance().GetADManager();
  // Without an ad manager no request is sent, so none is announced either.
  if (!manager) return;
  Mediation_SplashAd_OnRequest.Invoke();
  Flp::AdSlot slot = Flp::AdSlot::Builder().SetCodeId(PelorinSdkUtils::SplashAdId).SetSupportDeepLink(true).SetImageAcceptedSize(1080, 1920).Build();
  // The module passes itself as listener: OnSplashAdLoad and OnError lead into the same load and
  // retry steps as the other ad modules, with no subscription to remove.
  manager->loadStrategySplashAd(slot, this);
}

bool SplashAdManager::ShowMediationAd() {
  Flp::FlpADManager* manager = Flp::FleetplaySDK::Instance().GetADManager();
  // Both the loaded ad and the manager are needed, since here the manager shows the ad; false
  // makes ShowAd finish through OnClose.
  if (!absMediation || !manager) return false;
  manager->ShowSplashAd(std::static_pointer_cast<Flp::FlpSplashAd>(absMediation), this);
  return true;
}

}  // namespace Pelorin::SDK
