/*
 * Turns sound keys into clips through a cache and plays them on audio sources created together
 * with the manager. Effects go to the source of their channel, and a running count of them sets a
 * level towards which Update glides the mixer. A loop borrows a player, recorded by clip, until it
 * is ended. Music uses two sources: a transition moves the old clip to the fade source while the
 * main one takes the new clip, and one stored coroutine handle lets a new request stop the
 * transition before it.
 */
#include "game/framework/sound_manager.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/anim/animator.h"
#include "engine/audio/audio_tweens.h"
#include "engine/engine.h"
#include "engine/tween/ease.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "game/framework/asset_loader.h"
#include "game/framework/assets.h"

using engine::AudioClipPtr;
using engine::AudioSource;

// ---- creation ----

void SoundManager::InitializeOnStartup() {
  // A repeated call keeps the live manager. CreateInstance does not set `instance` itself, so the
  // assignment here is what makes the manager reachable.
  if (instance) return;
  instance = CreateInstance();
}

// The sources are added before the code that uses them: CoRouteMixer indexes the first effect
// source, and the volume setters reach just the sources that exist when they run. With no stored
// preference, effects start at 0.75 and music at 0.7.
SoundManager* SoundManager::CreateInstance() {
  engine::GameObject* go = engine::GameObject::Create("[SoundManager]");
  auto* m = go->AddComponent<SoundManager>();
  for (int32_t i = 0; i < SFX_SOURCE_COUNT; ++i) m->sfxSources.push_back(go->AddComponent<AudioSource>());
  m->StartCoroutine(m->CoRouteMixer());
  m->bgmSource = go->AddComponent<AudioSource>();
  m->bgmSource->SetLoop(true);
  m->fadeBgmSource = go->AddComponent<AudioSource>();
  m->fadeBgmSource->SetLoop(true);
  m->SetSfxVolume(engine::PlayerPrefs::GetFloat("VolumeSFX", 0.75f));
  m->SetBgmVolume(engine::PlayerPrefs::GetFloat("VolumeBGM", 0.7f));
  m->cachedAudioClips.clear();
  for (int32_t i = 0; i < LOOP_SOURCE_COUNT; ++i) {
    AudioSource* s = go->AddComponent<AudioSource>();
    s->SetLoop(true);
    m->loopSourceList.push_back(s);
  }
  engine::Object::DontDestroyOnLoad(go);
  return m;
}

// Clears the shared handle only if it refers to this manager, so destroying another one leaves the
// registered one reachable.
void SoundManager::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
}

// Checks once a frame until the asset loader is ready, then routes the SFX source alone.
// UpdateDuck finds the mixer through that same source, so effects are not ducked before this has
// run.
engine::Routine SoundManager::CoRouteMixer() {
  while (!Quillmarsh::Ovenrow::Libraries::AssetLoader::GameInitializer::Isinitialized()) co_await engine::NextFrame{};
  sfxSources[static_cast<size_t>(EMixer::SFX)]->SetOutputAudioMixerGroup(Assets::GetSFXMixerGroup());
}

// ---- effects ----

AudioClipPtr SoundManager::GetSoundData(const std::string& key) {
  auto it = cachedAudioClips.find(key);
  if (it != cachedAudioClips.end()) return it->second;
  AudioClipPtr clip = Assets::GetSound(key);
  // A failed lookup is not stored, so the same key is looked up again next time.
  if (clip) cachedAudioClips[key] = clip;
  return clip;
}

void SoundManager::PlaySFX(const std::string& key, float volume, EMixer mixer, float pitch, float delay) {
  AudioClipPtr clip = GetSoundData(key);
  if (!clip) {
    engine::Debug::LogError("없는 사운드 : " + key);
    return;
  }
  PlaySFX(clip, volume, mixer, pitch, delay);
}

void SoundManager::PlaySFX(const AudioClipPtr& clip, float volume, EMixer mixer, float pitch, float delay) {
  if (!clip) return;
  // CoDelayedSFX comes back here with a delay of -1, so the clip then plays instead of waiting
  // again.
  if (delay > 0) {
    StartCoroutine(CoDelayedSFX(clip, volume, mixer, pitch, delay));
    return;
  }
  size_t index = static_cast<size_t>(mixer);
  // The channel's number is the index of its source: SFX plays on source 0, None on source 1.
  if (index >= sfxSources.size()) return;
  AudioSource* src = sfxSources[index];
  // Pitch is set on the channel's source, not on the clip, so it stays until the next effect on
  // that channel or SetPitch replaces it.
  src->SetPitch(pitch);
  src->PlayOneShot(clip, volume);
  if (mixer == EMixer::SFX) StartCoroutine(CoDuck(clip->length()));
}

engine::Routine SoundManager::CoDelayedSFX(AudioClipPtr clip, float volume, EMixer mixer, float pitch, float delay) {
  co_await engine::WaitForSeconds(delay);
  PlaySFX(clip, volume, mixer, pitch, -1.0f);
}

// Counts one effect for the length of its clip. The count rises after the first update, so a
// starting effect aims for the level of those already sounding: a lone effect gives 0 dB and a
// second one -2 dB. At the end the count drops first, so the level follows the effects that
// remain.
engine::Routine SoundManager::CoDuck(float seconds) {
  UpdateDuck();
  ++sfxCount;
  co_await engine::WaitForSecondsRealtime(seconds);
  --sfxCount;
  UpdateDuck();
}

// The target is -2 dB for each counted effect, held between -12 and 0: three effects give -6, and
// six or more stay at -12.
void SoundManager::UpdateDuck() {
  // Stops the glide under way first, so that an early return below does not leave it heading for
  // an outdated target.
  _duck.active = false;
  _duckTarget = std::clamp(sfx_volume_tangent * static_cast<float>(sfxCount), sfx_volume_min, sfx_volume_max);
  if (sfxSources.empty()) return;
  engine::AudioMixerGroupPtr group = sfxSources[0]->outputAudioMixerGroup();
  engine::AudioMixer* mixer = group ? group->audioMixer() : nullptr;
  if (!mixer) return;  // not routed yet: effects are not ducked
  // Replacing the whole record restarts the time and drops the cached parameter slot, so Update
  // reads the start level afresh from this mixer.
  _duck = DuckGlide{true, false, engine::Engine::frameIndex(), 0.0, 0.0f, _duckTarget, mixer->weak_from_this()};
  SetUpdateIdle(false);
}

void SoundManager::Awake() { SetUpdateIdle(true); }

void SoundManager::Update() {
  // Moves as a tween asked for in the frame before would: its first step reads where the mix is.
  if (!_duck.active || _duck.askedFrame >= engine::Engine::frameIndex()) {
    // A glide stopped from outside, as HoldDuck does, leaves Update running; it goes idle here.
    if (!_duck.active) SetUpdateIdle(true);
    return;
  }
  static const std::string kParam = SFX_VOLUME_PARAM;
  // The glide holds the mixer weakly, and `param` points into it, so the slot is touched only
  // while this lock keeps the mixer alive.
  const std::shared_ptr<engine::AudioMixer> mixer = _duck.mixer.lock();
  if (!mixer) {
    _duck.active = false;
    SetUpdateIdle(true);
    return;
  }
  if (!_duck.param) _duck.param = mixer->ParameterSlot(kParam);
  if (!_duck.started) {
    _duck.started = true;
    _duck.from = _duck.param ? *_duck.param : 0.0f;  // a parameter that is not exposed reads as 0
  }
  const double d = static_cast<double>(sfx_volume_tween_duration);
  _duck.position = std::min(d, _duck.position + std::max(0.0, static_cast<double>(engine::Time::deltaTime())));
  // The small tolerance absorbs rounding in the summed frame times; the last step then uses the
  // full duration, so the fraction is exactly 1 and the level lands on the target.
  const bool done = _duck.position >= d - 1e-9;
  const float p = engine::EaseValue(engine::Ease::OutQuad, static_cast<float>((done ? d : _duck.position) / d));
  // Example: gliding from 0 to -4 dB, at 0.25 s of 0.5 s the fraction is 0.5, OutQuad makes it
  // 0.75, and the level is -3 dB.
  if (_duck.param) *_duck.param = _duck.from + (_duck.to - _duck.from) * p;
  if (done) {
    _duck.active = false;
    SetUpdateIdle(true);
  }
}

// Applies to effects and music, limited to 0.3 to 1.5; the loop players keep their own pitch.
void SoundManager::SetPitch(float pitch) {
  pitch = std::clamp(pitch, 0.3f, 1.5f);
  for (AudioSource* s : sfxSources) s->SetPitch(pitch);
  if (bgmSource) bgmSource->SetPitch(pitch);
  if (fadeBgmSource) fadeBgmSource->SetPitch(pitch);
}

// ---- volumes ----

void SoundManager::SetSfxVolume(float v) {
  if (v == _sfxVolume) return;
  _sfxVolume = v;
  // Loop players are not updated here; PlayLoop reads this volume when it starts a loop.
  for (AudioSource* s : sfxSources) s->SetVolume(v);
}

void SoundManager::SetBgmVolume(float v) {
  if (v == _bgmVolume) return;
  _bgmVolume = v;
  ApplyBgmVolumes();
}

// Sets the fade level of the main music source. What is heard is the product with the music
// volume: a setting of 0.7 at fade level 0.5 plays at 0.35, so fades never overwrite the setting.
void SoundManager::SetBgmSourceVolume(float v) {
  if (v == _bgmSourceVolume) return;
  _bgmSourceVolume = v;
  if (bgmSource) bgmSource->SetVolume(_bgmVolume * _bgmSourceVolume);
}

void SoundManager::SetFadeBgmSourceVolume(float v) {
  if (v == _fadeBgmSourceVolume) return;
  _fadeBgmSourceVolume = v;
  if (fadeBgmSource) fadeBgmSource->SetVolume(_bgmVolume * _fadeBgmSourceVolume);
}

void SoundManager::ApplyBgmVolumes() {
  if (bgmSource) bgmSource->SetVolume(_bgmVolume * _bgmSourceVolume);
  if (fadeBgmSource) fadeBgmSource->SetVolume(_bgmVolume * _fadeBgmSourceVolume);
}

// ---- loops ----

void SoundManager::PlayLoop(const std::string& key, float duration, bool /*ambient*/, float volume) {
  AudioClipPtr clip = GetSoundData(key);
  if (!clip) {
    engine::Debug::LogError("없는 사운드 : " + key);
    return;
  }
  int32_t index = -1;
  // A clip that already has a player restarts on it, so one clip never takes two players.
  // Otherwise the first player without a clip is free.
  if (auto it = loopSourceIndexDic.find(clip.get()); it != loopSourceIndexDic.end()) {
    index = it->second;
  } else {
    for (size_t i = 0; i < loopSourceList.size(); ++i)
      if (!loopSourceList[i]->clip()) {
        index = static_cast<int32_t>(i);
        break;
      }
    if (index < 0) {
      engine::Debug::LogWarning("SoundManager.PlayLoop no free loop player: " + key);
      return;
    }
    loopSourceIndexDic[clip.get()] = index;
  }
  AudioSource* src = loopSourceList[static_cast<size_t>(index)];
  // A fade still running (an EndLoop in progress) must not free the player after this restart.
  suppressLoopRelease_ = true;
  // Kill runs the release callback of an EndLoop fade while the flag is set, which turns that
  // callback into a no-op.
  engine::Tweens::Kill(static_cast<const engine::Object*>(src));
  suppressLoopRelease_ = false;
  const float target = _sfxVolume * volume;
  if (duration > 0) {
    src->SetVolume(0);
    engine::AudioTweens::Fade(src, target, duration);
  } else {
    src->SetVolume(target);
  }
  src->SetClip(clip);
  src->Play();
}

void SoundManager::EndLoop(const std::string& key, float duration) {
  AudioClipPtr clip = GetSoundData(key);
  if (!clip) return;
  auto it = loopSourceIndexDic.find(clip.get());
  if (it == loopSourceIndexDic.end()) return;
  const int32_t index = it->second;
  AudioSource* src = loopSourceList[static_cast<size_t>(index)];
  engine::AudioClip* raw = clip.get();
  // Frees the player: without a clip, PlayLoop sees it as available again. The map entry goes only
  // if it still names this player.
  auto release = [this, src, raw, index] {
    if (suppressLoopRelease_) return;
    src->Stop();
    src->SetClip(nullptr);
    auto e = loopSourceIndexDic.find(raw);
    if (e != loopSourceIndexDic.end() && e->second == index) loopSourceIndexDic.erase(e);
  };
  suppressLoopRelease_ = true;  // an earlier fade stopped here must not release the player itself
  engine::Tweens::Kill(static_cast<const engine::Object*>(src));
  suppressLoopRelease_ = false;
  // With practically no duration there is no fade to wait for, so the player is released at once.
  if (std::fabs(duration) < 1e-5f) {
    release();
    return;
  }
  // The loop ends with its fade, also when the fade is cut short (every tween stops at a scene change).
  engine::AudioTweens::Fade(src, 0.0f, duration).OnKill(release);
}

// ---- music ----

void SoundManager::PlayBGM(const std::string& key, FadeType fadeType, float fadeDuration) {
  AudioClipPtr clip = GetSoundData(key);
  if (!clip) {
    engine::Debug::LogError("없는클립 : " + key);
    return;
  }
  // Two transitions would write the same fade levels, so the running one is stopped before
  // anything else changes.
  if (_bgmTransition.IsRunning()) StopCoroutine(_bgmTransition);
  _bgmTransition.Reset();
  if (fadeType == FadeType::None) {
    // The fade source may still be playing the tail of an interrupted transition.
    fadeBgmSource->Stop();
    bgmSource->SetClip(clip);
    bgmSource->Play();
    return;
  }
  StartTransition(fadeType, clip, fadeDuration);
}

void SoundManager::StopBgm(FadeType fadeType, float fadeDuration) {
  if (_bgmTransition.IsRunning()) StopCoroutine(_bgmTransition);
  _bgmTransition.Reset();
  if (fadeType == FadeType::None) {
    bgmSource->Stop();
    fadeBgmSource->Stop();
    return;
  }
  StartTransition(fadeType, nullptr, fadeDuration);
}

// Keeps the handle so that the next PlayBGM or StopBgm can stop the transition. A null clip means
// fading to silence.
void SoundManager::StartTransition(FadeType fadeType, AudioClipPtr clip, float duration) {
  switch (fadeType) {
    case FadeType::Default: _bgmTransition = StartCoroutine(CoDefault(std::move(clip), duration)); break;
    case FadeType::Cross: _bgmTransition = StartCoroutine(CoCross(std::move(clip), duration)); break;
    case FadeType::OutIn: _bgmTransition = StartCoroutine(CoOutIn(std::move(clip), duration)); break;
    case FadeType::None: break;
  }
}

// Continues the old music on the fade source with the same clip, level and position. It must run
// before the main source is stopped or given a new clip, because it reads both clip and time from
// there.
void SoundManager::HandOver(bool needsClip) {
  if (!bgmSource || (needsClip && !bgmSource->clip())) return;
  fadeBgmSource->SetClip(bgmSource->clip());
  SetFadeBgmSourceVolume(_bgmSourceVolume);
  fadeBgmSource->Play();
  fadeBgmSource->SetTime(bgmSource->time());
}

namespace {
void TakeClip(AudioSource* src, const AudioClipPtr& clip) {
  src->SetClip(clip);
  if (clip)
    src->Play();
  else
    src->Stop();
}

// A fade on real time: calls step(elapsed / seconds) once a frame, the first in the frame it
// starts, until more than `seconds` have passed.
engine::Routine CoRealTimeFade(double seconds, std::function<void(double)> step) {
  // Zero, negative and NaN durations run no step, so callers set their final state themselves.
  if (!(seconds > 0)) co_return;
  double elapsed = 0;
  while (true) {
    elapsed += engine::Time::unscaledDeltaTime();
    if (elapsed > seconds) co_return;
    step(elapsed / seconds);
    co_await engine::NextFrame{};
  }
}
}  // namespace

// Fades the old music out over the whole duration, then starts the new clip at full level without
// a fade-in. The main level is not changed during the fade, so it can serve as the old music's
// starting level.
engine::Routine SoundManager::CoDefault(AudioClipPtr clip, float duration) {
  HandOver(true);
  bgmSource->Stop();
  auto fadeOld = [this](double p) { SetFadeBgmSourceVolume(_bgmSourceVolume * static_cast<float>(1.0 - p)); };
  engine::Routine fadeOut = CoRealTimeFade(duration, fadeOld);
  co_await std::move(fadeOut);
  fadeBgmSource->Stop();
  if (clip) {
    bgmSource->SetClip(clip);
    SetBgmSourceVolume(1.0f);
    bgmSource->Play();
  } else {
    bgmSource->Stop();
  }
  _bgmTransition.Reset();
}

engine::Routine SoundManager::CoCross(AudioClipPtr clip, float duration) {
  HandOver(true);
  TakeClip(bgmSource, clip);
  SetBgmSourceVolume(0.0f);
  // The start level is copied because the main source's level, which HandOver took it from, now
  // rises with the new music.
  const float f0 = _fadeBgmSourceVolume;
  engine::Routine cross = CoRealTimeFade(duration, [this, f0](double p) {
    SetBgmSourceVolume(static_cast<float>(p));
    SetFadeBgmSourceVolume(f0 * static_cast<float>(1.0 - p));
  });
  co_await std::move(cross);
  fadeBgmSource->Stop();
  // The last frame stops short of the duration; the new music ends at full volume.
  if (clip) SetBgmSourceVolume(1.0f);
  _bgmTransition.Reset();
}

// Splits the time evenly: a duration of 2 fades out for 1 second and in for 1 second. The main
// level is zeroed only after the fade-out, which multiplies by it.
engine::Routine SoundManager::CoOutIn(AudioClipPtr clip, float duration) {
  HandOver(false);
  bgmSource->Stop();
  const double half = static_cast<double>(duration) * 0.5;
  auto fadeOld = [this](double p) { SetFadeBgmSourceVolume(_bgmSourceVolume * static_cast<float>(1.0 - p)); };
  engine::Routine fadeOut = CoRealTimeFade(half, fadeOld);
  co_await std::move(fadeOut);
  fadeBgmSource->Stop();
  TakeClip(bgmSource, clip);
  SetBgmSourceVolume(0.0f);
  engine::Routine fadeIn = CoRealTimeFade(half, [this](double p) { SetBgmSourceVolume(static_cast<float>(p)); });
  co_await std::move(fadeIn);
  if (clip) SetBgmSourceVolume(1.0f);
  _bgmTransition.Reset();
}

// ---- small players ----

void SoundElement::PlayOneShot(SoundManager::EMixer mixer) const {
  if (!HasClip() || !SoundManager::instance) return;
  SoundManager::instance->PlaySFX(Clip, Volume, mixer, 1.0f, -1.0f);
}

void SoundPlayer::OnEnable() {
  if (hasElement) _element.PlayOneShot();
}

void AnimatorSoundEvent::PlaySfx_Reward() { PlaySfx("sfx_get_reward_mid"); }
void AnimatorSoundEvent::PlaySfx_RewardTwinkle() { PlaySfx("sfx_get_reward_twinkle"); }
void AnimatorSoundEvent::PlaySfx(const std::string& key) {
  if (SoundManager::instance) SoundManager::instance->PlaySFX(key, 1.0f, SoundManager::EMixer::SFX);
}

// The handlers capture this component by raw pointer and are registered under it as owner, so
// OnDestroy can remove them together before the pointer goes stale.
void AnimatorSoundEvent::Awake() {
  auto* anim = GetComponent<engine::Animator>();
  if (!anim) return;
  anim->AddEventHandler("PlaySfx_Reward", this, [this](const engine::AnimationEvent&) { PlaySfx_Reward(); });
  anim->AddEventHandler("PlaySfx_RewardTwinkle", this,
                        [this](const engine::AnimationEvent&) { PlaySfx_RewardTwinkle(); });
  anim->AddEventHandler("PlaySfx", this, [this](const engine::AnimationEvent& e) { PlaySfx(e.stringParameter); });
}

void AnimatorSoundEvent::OnDestroy() {
  if (auto* anim = GetComponent<engine::Animator>()) anim->RemoveEventHandlers(this);
}
