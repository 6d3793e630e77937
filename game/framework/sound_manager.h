#pragma once
// The app's persistent audio service: one-shot effects on two channels (the SFX channel ducks the
// effect mix while its effects sound), music with fade transitions, and up to eight looping sounds.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/tween/tween.h"
#include "game/data/enums.h"

#define BH_FADE_TYPE(X) X(None, 0) X(Default, 1) X(Cross, 2) X(OutIn, 3)
BH_DEFINE_ENUM(FadeType, BH_FADE_TYPE)

class SoundManager : public engine::Behaviour {
 public:
  enum class EMixer : int32_t { SFX = 0, None = 1 };

  static constexpr int32_t SFX_SOURCE_COUNT = 8;
  static constexpr int32_t LOOP_SOURCE_COUNT = 8;
  static constexpr float sfx_volume_tangent = -2.0f;
  static constexpr float sfx_volume_min = -12.0f;
  static constexpr float sfx_volume_max = 0.0f;
  static constexpr float sfx_volume_tween_duration = 0.5f;
  // The effect mixer's exposed parameter that the ducking drives.
  static constexpr const char* SFX_VOLUME_PARAM = "SFXVolume";

  static inline engine::Ref<SoundManager> instance;

  static void InitializeOnStartup();
  static SoundManager* CreateInstance();

  void PlaySFX(const std::string& key, float volume = 1.0f, EMixer mixer = EMixer::SFX, float pitch = 1.0f,
               float delay = -1.0f);
  void PlaySFX(const engine::AudioClipPtr& clip, float volume = 1.0f, EMixer mixer = EMixer::SFX, float pitch = 1.0f,
               float delay = -1.0f);
  engine::AudioClipPtr GetSoundData(const std::string& key);
  void PlayLoop(const std::string& key, float duration = 0.0f, bool ambient = false, float volume = 1.0f);
  void EndLoop(const std::string& key, float duration = 0.0f);
  void PlayBGM(const std::string& key, FadeType fadeType = FadeType::Default, float fadeDuration = 1.0f);
  void StopBgm(FadeType fadeType = FadeType::Default, float fadeDuration = 1.0f);
  void SetPitch(float pitch);
  void ClearCachedData() { cachedAudioClips.clear(); }

  float SfxVolume() const { return _sfxVolume; }
  void SetSfxVolume(float v);
  void SetVolumeSFX(float v) { SetSfxVolume(v); }
  float BgmVolume() const { return _bgmVolume; }
  void SetBgmVolume(float v);
  void SetVolumeBGM(float v) { SetBgmVolume(v); }
  float BgmSourceVolume() const { return _bgmSourceVolume; }
  void SetBgmSourceVolume(float v);
  float FadeBgmSourceVolume() const { return _fadeBgmSourceVolume; }
  void SetFadeBgmSourceVolume(float v);
  bool isWatchAd() const { return _isWatchAd; }
  void SetIsWatchAd(bool v) {
    if (_isWatchAd != v) _isWatchAd = v;
  }

  int32_t sfxCount = 0;
  std::vector<engine::AudioSource*> sfxSources;
  engine::AudioSource* bgmSource = nullptr;
  engine::AudioSource* fadeBgmSource = nullptr;
  std::vector<engine::AudioSource*> loopSourceList;
  std::map<engine::AudioClip*, int32_t> loopSourceIndexDic;
  std::map<std::string, engine::AudioClipPtr> cachedAudioClips;

  bool transitionRunning() const { return _bgmTransition.IsRunning(); }
  // The duck level the mixer is heading for, in dB.
  float duckTarget() const { return _duckTarget; }
  // Leaves the effect mix where it is now (the tweens of a scene that ends stop there).
  void HoldDuck() { _duck.active = false; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Routine CoRouteMixer();
  engine::Routine CoDelayedSFX(engine::AudioClipPtr clip, float volume, EMixer mixer, float pitch, float delay);
  engine::Routine CoDuck(float seconds);
  engine::Routine CoDefault(engine::AudioClipPtr clip, float duration);
  engine::Routine CoCross(engine::AudioClipPtr clip, float duration);
  engine::Routine CoOutIn(engine::AudioClipPtr clip, float duration);
  void UpdateDuck();
  void HandOver(bool needsClip);
  void ApplyBgmVolumes();
  void StartTransition(FadeType fadeType, engine::AudioClipPtr clip, float duration);

  float _sfxVolume = 1.0f;
  float _bgmVolume = 1.0f;
  float _bgmSourceVolume = 1.0f;
  float _fadeBgmSourceVolume = 1.0f;
  float _duckTarget = 0.0f;
  bool _isWatchAd = false;
  bool suppressLoopRelease_ = false;
  // The effect mix's glide to the duck level: from the level it has on the first frame after it is
  // asked for, over sfx_volume_tween_duration of game time, eased out. The manager's Update runs
  // only while a glide is under way.
  struct DuckGlide {
    bool active = false;
    bool started = false;
    uint64_t askedFrame = 0;
    double position = 0;
    float from = 0;
    float to = 0;
    std::weak_ptr<engine::AudioMixer> mixer;
    float* param = nullptr;  // the mixer's slot for the effect volume, once found exposed
  };
  DuckGlide _duck;
  engine::RoutineHandle _bgmTransition;
};

template <>
struct EnumTraits<SoundManager::EMixer> {
  using EnumType = SoundManager::EMixer;
  static constexpr std::string_view typeName = "EMixer";
  static constexpr std::pair<std::string_view, EnumType> names[] = {{"SFX", EnumType::SFX}, {"None", EnumType::None}};
};

// A clip and a volume set on a definition, played through the manager.
struct SoundElement {
  engine::AudioClipPtr Clip;
  float Volume = 1.0f;
  bool HasClip() const { return Clip != nullptr; }
  void PlayOneShot() const { PlayOneShot(SoundManager::EMixer::SFX); }
  void PlayOneShot(SoundManager::EMixer mixer) const;
};

// Plays its element each time its object becomes active.
class SoundPlayer : public engine::Behaviour {
 public:
  SoundElement _element;
  bool hasElement = false;
  void SetElement(SoundElement e) {
    _element = std::move(e);
    hasElement = true;
  }
  void OnEnable() override;
};

// Hooks animations call to play effects (registered with the object's animator when it wakes).
class AnimatorSoundEvent : public engine::Behaviour {
 public:
  void PlaySfx_Reward();
  void PlaySfx_RewardTwinkle();
  void PlaySfx(const std::string& key);
  void Awake() override;
  void OnDestroy() override;
};
