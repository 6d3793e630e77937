/*
 * Runs a rewarded video as a request that either of two events can end: the SDK reporting its
 * close, or a per-frame check of the time limit. Both go through the same finish closure, and the
 * first to arrive marks the request done so that the later one does nothing. The game is paused
 * and the sound manager told before the video is shown, and both are undone before the caller
 * hears the result.
 */
#include "game/services/ad_wrapper.h"

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/routine.h"
#include "engine/time.h"
#include "game/framework/sound_manager.h"
#include "game/services/pelorin_sdk_utils.h"

namespace {
IAdShower*& Installed() {
  static IAdShower* shower = nullptr;
  return shower;
}

AdWrapper& Service() {
  static AdWrapper service;
  return service;
}

void SetWatchAd(bool on) {
  if (SoundManager* s = SoundManager::instance.Get()) s->SetIsWatchAd(on);
}

// The persistent object that runs the time limit of an open request.
class AdShower : public engine::Behaviour {
 public:
  static inline engine::Ref<AdShower> instance;
  void Awake() override { instance = this; }
  void OnDestroy() override {
    // The guard keeps a late destroy of an older object from clearing a newer one's registration.
    if (instance.Get() == this) instance.Reset();
  }
};
}  // namespace

struct AdWrapper::Request {
  float timeScale = 1.0f;
  std::function<void(bool)> callback;
  // Measured on the unscaled clock, because the game's time scale is 0 while the video shows.
  double deadline = 0;  // real seconds
  bool done = false;
  int32_t hook = 0;
};

// Installing null brings the built-in service back.
IAdShower* AdWrapper::Inst() { return Installed() ? Installed() : &Service(); }

void AdWrapper::SetInst(IAdShower* shower) { Installed() = shower; }

void AdWrapper::InitializeOnStartup() {
  if (AdShower::instance.Get()) return;
  engine::GameObject* go = engine::GameObject::Create("AdShower");
  go->AddComponent<AdShower>();
  engine::Object::DontDestroyOnLoad(go);
}

bool AdWrapper::AdAvailable() {
  return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable &&
         PelorinSdkUtils::IsRewardVideoAvailable();
}

void AdWrapper::ShowAd(AdType /*type*/, std::function<void(bool)> callback) {
  if (!AdAvailable()) {
    // A module whose loads ran out of retries loads again, for the next request.
    if (engine::Application::internetReachability() != engine::NetworkReachability::NotReachable)
      PelorinSdkUtils::RetryRewardVideoLoad();
    if (callback) callback(false);
    return;
  }
  auto request = std::make_shared<Request>();
  // Read before the pause below; a game running at scale 2 returns to 2, not to 1.
  request->timeScale = engine::Time::timeScale();
  request->callback = std::move(callback);
  request->deadline = engine::Time::unscaledTimeAsDouble() + (closeTimeoutSeconds > 0 ? closeTimeoutSeconds : 0);
  open_ = request;
  engine::Time::SetTimeScale(0.0f);
  SetWatchAd(true);
  // open_ owns the request and the closures hold it weakly, so a callback kept by the SDK does not
  // keep a finished request alive.
  std::weak_ptr<Request> weak = request;
  auto finish = [this, weak](bool isRewarded, const char* why) {
    auto r = weak.lock();
    if (!r || r->done) return;
    r->done = true;
    if (r->hook) engine::Engine::RemoveFrameHook(r->hook);
    if (why) engine::Debug::LogWarning(why);
    engine::Time::SetTimeScale(r->timeScale);
    SetWatchAd(false);
    if (open_ == r) open_.reset();
    // Called last, from a local: the time scale is restored and open_ is already empty, so the
    // callback may ask for another ad.
    auto cb = std::move(r->callback);
    if (cb) cb(isRewarded);
  };
  // With a limit of 0 or less no hook is added, and only the SDK's close ends the request. With
  // 120, a request made at 50 s ends in the first update at or after 170 s.
  if (closeTimeoutSeconds > 0) {
    request->hook = engine::Engine::AddFrameHook(engine::FramePhase::Update, [weak, finish] {
      auto r = weak.lock();
      if (r && !r->done && engine::Time::unscaledTimeAsDouble() >= r->deadline)
        finish(false, "AdWrapper: the video's close never came; the request ends unrewarded at its time limit");
    });
  }
  PelorinSdkUtils::ShowRewardVideo([finish](bool isRewarded, bool /*isJumpLink*/) { finish(isRewarded, nullptr); });
}
