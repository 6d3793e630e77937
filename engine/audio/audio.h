#pragma once
// Audio without a sound card: clips have a name and a length, sources play them on real time (the
// time scale does not slow audio), and a mixer holds groups and exposed parameters in dB. Every
// play is recorded in AudioLog with its clip, volume, group and how long it sounded, so tests and
// the terminal view can ask what was heard; the log keeps the latest plays only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {

class AudioClip {
 public:
  AudioClip(std::string name, float length) : name_(std::move(name)), length_(length < 0 ? 0 : length) {}
  static std::shared_ptr<AudioClip> Create(std::string name, float length) {
    return std::make_shared<AudioClip>(std::move(name), length);
  }
  const std::string& name() const { return name_; }
  float length() const { return length_; }

 private:
  std::string name_;
  float length_;
};
using AudioClipPtr = std::shared_ptr<AudioClip>;

class AudioMixer;

class AudioMixerGroup {
 public:
  AudioMixerGroup(std::string name, AudioMixer* mixer) : name_(std::move(name)), mixer_(mixer) {}
  const std::string& name() const { return name_; }
  AudioMixer* audioMixer() const { return mixer_; }

 private:
  std::string name_;
  AudioMixer* mixer_;
};
using AudioMixerGroupPtr = std::shared_ptr<AudioMixerGroup>;

class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
 public:
  explicit AudioMixer(std::string name) : name_(std::move(name)) {}
  static std::shared_ptr<AudioMixer> Create(std::string name) { return std::make_shared<AudioMixer>(std::move(name)); }
  const std::string& name() const { return name_; }

  AudioMixerGroupPtr AddGroup(const std::string& groupName);
  AudioMixerGroupPtr FindGroup(const std::string& groupName) const;
  const std::vector<AudioMixerGroupPtr>& groups() const { return groups_; }

  // Exposed parameters, in dB. Setting or reading a parameter that is not exposed fails.
  void ExposeParameter(const std::string& param, float defaultValue = 0.0f);
  bool SetFloat(const std::string& param, float value);
  bool GetFloat(const std::string& param, float& value) const;
  bool ClearFloat(const std::string& param);
  // The value slot of an exposed parameter (null when it is not exposed), for a caller that sets it
  // every frame without the name's lookup. It stays valid while the mixer lives.
  float* ParameterSlot(const std::string& param);

 private:
  std::string name_;
  std::vector<AudioMixerGroupPtr> groups_;
  struct Param {
    float value;
    float defaultValue;
  };
  std::map<std::string, Param> params_;
};
using AudioMixerPtr = std::shared_ptr<AudioMixer>;

// One recorded play.
struct AudioPlayRecord {
  uint64_t sourceId = 0;
  std::string sourceName;
  std::string clip;
  bool oneShot = false;
  bool loop = false;
  bool mute = false;
  float volume = 0;      // source volume x scale when it started
  float pitch = 1;
  std::string group;     // output mixer group name, empty when none
  double startTime = 0;  // real time
  double played = 0;     // real seconds it has sounded so far
  bool ended = false;
};

class AudioLog {
 public:
  static const std::vector<AudioPlayRecord>& entries();
  static int32_t CountOf(const std::string& clip);
  static const AudioPlayRecord* Last(const std::string& clip = {});
  static void Clear();
  // How many of the latest plays are kept; older ones are dropped.
  static size_t capacity();
  // Engine side. Add returns the play's index, which At reads while the play is still kept.
  static size_t Add(AudioPlayRecord r);
  static AudioPlayRecord* At(size_t index);
};

class AudioSource : public Behaviour {
 public:
  const AudioClipPtr& clip() const { return clip_; }
  void SetClip(AudioClipPtr c) { clip_ = std::move(c); }
  float volume() const { return volume_; }
  void SetVolume(float v);
  float pitch() const { return pitch_; }
  void SetPitch(float p) { pitch_ = p; }
  bool loop() const { return loop_; }
  void SetLoop(bool l) { loop_ = l; }
  bool mute() const { return mute_; }
  void SetMute(bool m) { mute_ = m; }
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool p) { playOnAwake_ = p; }
  const AudioMixerGroupPtr& outputAudioMixerGroup() const { return group_; }
  void SetOutputAudioMixerGroup(AudioMixerGroupPtr g) { group_ = std::move(g); }

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);

  // True while the clip or any one-shot sounds.
  bool isPlaying() const { return playing_ || !oneShots_.empty(); }
  // Position in the current clip, seconds.
  float time() const { return static_cast<float>(time_); }
  void SetTime(float t);
  size_t oneShotCount() const { return oneShots_.size(); }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  size_t Record(const AudioClipPtr& c, bool oneShot, float volume);
  // An idle source (nothing playing, no one-shot sounding) is not sent Update.
  void NoteIdle() { SetUpdateIdle(!playing_ && oneShots_.empty()); }
  void EndRecord(size_t& index);
  struct OneShot {
    AudioClipPtr clip;
    double left;
    size_t record;
  };
  AudioClipPtr clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  bool mute_ = false;
  bool playOnAwake_ = false;
  AudioMixerGroupPtr group_;
  bool playing_ = false;
  bool paused_ = false;
  double time_ = 0;
  size_t record_ = SIZE_MAX;
  std::vector<OneShot> oneShots_;
};

}  // namespace engine
