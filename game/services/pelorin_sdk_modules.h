#pragma once
// The SDK-side modules of the bridge: the account module, the real-name module and the three ad
// modules (splash, rewarded video, full screen). The bridge registers the ones its switches allow
// and initialises them when the SDK reports ready.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "engine/action.h"
#include "game/data/enums.h"
#include "sdk/flp_sdk.h"

#define BH_SDK_MODULE(X) \
  X(RewardVideo, 0) X(FullScreenAd, 1) X(SplashAD, 2) X(Login, 3) X(IAP, 4) X(RealName, 5) X(ScreenRecord, 6)
BH_DEFINE_ENUM(SDKModule, BH_SDK_MODULE)

namespace Pelorin::SDK {

// Every module: told when the SDK is ready and when the bridge goes away.
class IPelorinSDKListener {
 public:
  virtual ~IPelorinSDKListener() = default;
  virtual void OnInit() = 0;
  virtual void OnDestroy() = 0;
};

// What a login, bind or switch tells its caller: the user, or the SDK's failure.
using LoginResult = std::variant<Flp::FlpUser, Flp::FlpSDKBaseResult>;
using LoginCallback = std::function<void(bool isSuccess, const LoginResult& result)>;

class AccountManager : public IPelorinSDKListener {
 public:
  explicit AccountManager(std::string name = "Account") : moduleName(std::move(name)) {}
  ~AccountManager() override;

  std::string moduleName;
  // The callback of the request under way. A result runs it once; a result that no request is
  // waiting for is dropped (it never reaches an earlier caller).
  LoginCallback callback;
  bool isAvailable = false;
  std::optional<Flp::FlpUser> flpUser;

  void OnInit() override;
  void OnDestroy() override;
  void OnLogin(LoginCallback cb);
  void OnSwitchAccount(LoginCallback cb);
  void OnBindAccount(LoginCallback cb);

  void OnLoginSuc(const Flp::FlpUser& user, Flp::FlpApiLoginType type);
  void OnLoginFail(const Flp::FlpSDKBaseResult& result, Flp::FlpApiLoginType type);

  // The feedback page: a given callback gets (0, opened) when it opens or fails to, and
  // (1, feedbackSuccess) when it closes; the page opens with or without one.
  void OpenUserFeedback(std::function<void(int32_t stage, bool flag)> callback);
  // Asks about or redeems a code: (true, the reply text) or (false, the error code in decimal).
  void InquireRedeemCode(const std::string& code, std::function<void(bool, const std::string&)> callback);
  void ConfirmRedeemCode(const std::string& code, std::function<void(bool, const std::string&)> callback);

 private:
  void Log(const std::string& message) const;
  bool subscribed_ = false;
};

// The device check's answers come through an inner object (both SDK interfaces name their
// answers OnSuc and OnFail).
class RealNameManager : public IPelorinSDKListener, public Flp::IFlpRealNameVerifiedCallback {
 public:
  explicit RealNameManager(std::string name = "RealName") : moduleName(std::move(name)) {}
  std::string moduleName;
  // (success, isAdult or the failure)
  std::function<void(bool, std::variant<bool, Flp::FlpSDKBaseResult>)> callback;
  // (success, isRealNameVerified or the failure, isAdult when known)
  std::function<void(bool, std::variant<bool, Flp::FlpSDKBaseResult>, std::optional<bool>)> callback_check;

  void OnInit() override;
  void OnDestroy() override;
  void OnRealNameVerified(std::function<void(bool, std::variant<bool, Flp::FlpSDKBaseResult>)> cb);
  void OnRealNameCheck(std::function<void(bool, std::variant<bool, Flp::FlpSDKBaseResult>, std::optional<bool>)> cb);

  void OnSuc(bool isAdult) override;
  void OnFail(const Flp::FlpSDKBaseResult& result) override;

 private:
  class CheckAnswer : public Flp::IFlpDeviceRealNameVerifiedInfoCallback {
   public:
    explicit CheckAnswer(RealNameManager* m) : owner(m) {}
    void OnSuc(bool isRealNameVerified, bool isAdult) override;
    void OnFail(const Flp::FlpSDKBaseResult& result) override;
    RealNameManager* owner;
  };
  CheckAnswer check_{this};
  void Log(const std::string& message) const;
};

// The base of the ad modules: one loaded ad, bounded retries of failed loads, one show at a time.
class AdsBase : public IPelorinSDKListener {
 public:
  explicit AdsBase(std::string name = "AdsBase") : moduleName(std::move(name)) {}

  std::string moduleName;
  std::function<void(bool isRewarded, bool isJumpLink)> callback;
  bool isJumpLink = false;
  bool isRewarded = false;
  bool isAvailable = false;
  int32_t retryCount = 10;
  float retryTime = 5.0f;
  int32_t curRetryCount = 0;
  std::shared_ptr<void> absMediation;

  void OnInit() override;
  void OnDestroy() override;
  virtual void RegisterEvents();
  virtual void UnRegisterEvents();
  virtual void PreLoad();
  virtual void OnLoadSuc(std::shared_ptr<void> ad);
  virtual void OnLoadFail(int32_t code, const std::string& message);
  virtual void OnShow();
  virtual void OnShowFailed();
  virtual void OnTimeOver();
  virtual void OnSkip();
  virtual void OnClick();
  virtual void OnPreClose() {}
  virtual void OnClose();
  virtual void OnRewardVerify();
  virtual bool IsAvailable() const { return isAvailable; }
  virtual bool ShowMediationAd() = 0;

  void ShowAd(std::function<void(bool, bool)> cb);
  // Failed loads ran out of retries: no load is under way or waiting.
  bool IsExhausted() const { return curRetryCount > retryCount; }
  // A request found no ad: an exhausted module starts over with a fresh count of retries.
  void RetryIfExhausted();
  void Log(const std::string& message) const;

 protected:
  virtual void SendRequest() = 0;
  bool registered_ = false;
  // Keeps queued retries from reaching a module that has gone away.
  std::shared_ptr<AdsBase*> self_ = std::make_shared<AdsBase*>(this);
};

class RewardVideoAdManager : public AdsBase {
 public:
  explicit RewardVideoAdManager(std::string name = "RewardVideo") : AdsBase(std::move(name)) {}
  ~RewardVideoAdManager() override;
  // Raised with every load request the module sends.
  static engine::Action<> Mediation_RewardVideoAd_OnRequest;
  void RegisterEvents() override;
  void UnRegisterEvents() override;
  bool ShowMediationAd() override;
  void OnVideoRewardVerify(bool rewardVerify, int32_t amount, const std::string& name);

 protected:
  void SendRequest() override;
};

class FullScreenAdManager : public AdsBase {
 public:
  explicit FullScreenAdManager(std::string name = "FullScreenAd") : AdsBase(std::move(name)) {}
  ~FullScreenAdManager() override;
  static engine::Action<> Mediation_FullScreenVideoAd_OnRequest;
  void RegisterEvents() override;
  void UnRegisterEvents() override;
  void OnPreClose() override { OnRewardVerify(); }
  bool ShowMediationAd() override;

 protected:
  void SendRequest() override;
};

class SplashAdManager : public AdsBase,
                        public Flp::IFlpSplashAdListener,
                        public Flp::IFlpStrategySplashAdListener,
                        public Flp::IFlpSplashAdInteractionListener {
 public:
  explicit SplashAdManager(std::string name = "SplashAD") : AdsBase(std::move(name)) {}
  static engine::Action<> Mediation_SplashAd_OnRequest;
  void OnPreClose() override { OnRewardVerify(); }
  bool ShowMediationAd() override;

  void OnAdClicked(int32_t) override { OnClick(); }
  void OnAdShow(int32_t) override { AdsBase::OnShow(); }
  void OnAdSkip() override { OnSkip(); }
  void OnAdTimeOver() override { OnTimeOver(); }
  void OnAdClose() override { OnClose(); }
  void OnSplashStrategy(int32_t, const std::string&) override {}
  void OnError(int32_t code, const std::string& message) override { OnLoadFail(code, message); }
  void OnSplashAdLoad(std::shared_ptr<Flp::FlpSplashAd> ad) override { OnLoadSuc(std::move(ad)); }

 protected:
  void SendRequest() override;
};

}  // namespace Pelorin::SDK
