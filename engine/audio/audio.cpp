/*
 * Plays sounds as bookkeeping: a source advances clip positions by elapsed time and writes each
 * play to a shared log, while mixers hold named groups and parameters. Play and PlayOneShot open a
 * log record and keep its index; Update adds played time through that index, and the record is
 * closed when the clip finishes or the source stops.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/time.h"

namespace engine {

// ---- mixer ----

AudioMixerGroupPtr AudioMixer::AddGroup(const std::string& groupName) {
  // An existing name returns its group, so group names stay unique within a mixer.
  if (auto g = FindGroup(groupName)) return g;
  auto g = std::make_shared<AudioMixerGroup>(groupName, this);
  groups_.push_back(g);
  return g;
}

AudioMixerGroupPtr AudioMixer::FindGroup(const std::string& groupName) const {
  for (auto& g : groups_)
    if (g->name() == groupName) return g;
  return nullptr;
}

void AudioMixer::ExposeParameter(const std::string& param, float defaultValue) {
  // Exposing a parameter again replaces both its default and its current value.
  params_[param] = Param{defaultValue, defaultValue};
}

bool AudioMixer::SetFloat(const std::string& param, float value) {
  auto it = params_.find(param);
  if (it == params_.end()) return false;
  it->second.value = value;
  return true;
}

float* AudioMixer::ParameterSlot(const std::string& param) {
  auto it = params_.find(param);
  return it == params_.end() ? nullptr : &it->second.value;
}

bool AudioMixer::GetFloat(const std::string& param, float& value) const {
  auto it = params_.find(param);
  if (it == params_.end()) return false;
  value = it->second.value;
  return true;
}

bool AudioMixer::ClearFloat(const std::string& param) {
  auto it = params_.find(param);
  if (it == params_.end()) return false;
  it->second.value = it->second.defaultValue;
  return true;
}

// ---- log ----

namespace {
// The most recent plays; older ones are dropped in halves so a long session stays bounded.
// Indices handed out count every play since the last Clear, so a dropped play reads as gone.
constexpr size_t kMaxRecords = 4096;
struct LogState {
  std::vector<AudioPlayRecord> records;
  size_t dropped = 0;  // plays dropped from the front since the last Clear
};
LogState& State() {
  static auto* s = new LogState();
  return *s;
}
std::vector<AudioPlayRecord>& Log() { return State().records; }
}  // namespace

const std::vector<AudioPlayRecord>& AudioLog::entries() { return Log(); }

int32_t AudioLog::CountOf(const std::string& clip) {
  return static_cast<int32_t>(
      std::count_if(Log().begin(), Log().end(), [&](const AudioPlayRecord& r) { return r.clip == clip; }));
}

const AudioPlayRecord* AudioLog::Last(const std::string& clip) {
  auto& v = Log();
  // Searches from the newest play back; an empty clip name matches any play. The pointer holds
  // only until the log is next added to or cleared.
  for (auto it = v.rbegin(); it != v.rend(); ++it)
    if (clip.empty() || it->clip == clip) return &*it;
  return nullptr;
}

void AudioLog::Clear() {
  Log().clear();
  State().dropped = 0;
}

size_t AudioLog::Add(AudioPlayRecord r) {
  LogState& s = State();
  if (s.records.size() >= kMaxRecords) {
    const size_t drop = kMaxRecords / 2;
    // Dropping half at a time makes the costly shift rare. With 4096 records, 2048 go, and the new
    // play gets index 2048 + 2049 - 1 = 4096, following on from 4095.
    s.records.erase(s.records.begin(), s.records.begin() + static_cast<std::ptrdiff_t>(drop));
    s.dropped += drop;
  }
  s.records.push_back(std::move(r));
  return s.dropped + s.records.size() - 1;
}

AudioPlayRecord* AudioLog::At(size_t index) {
  LogState& s = State();
  // The first test must precede the subtraction, which would wrap for a dropped index. SIZE_MAX,
  // the mark for no record, also yields null here.
  if (index < s.dropped || index - s.dropped >= s.records.size()) return nullptr;
  return &s.records[index - s.dropped];
}

size_t AudioLog::capacity() { return kMaxRecords; }

// ---- source ----

void AudioSource::SetVolume(float v) { volume_ = std::clamp(v, 0.0f, 1.0f); }

size_t AudioSource::Record(const AudioClipPtr& c, bool oneShot, float volume) {
  AudioPlayRecord r;
  r.sourceId = GetInstanceID();
  r.sourceName = gameObject() ? gameObject()->name() : name();
  r.clip = c ? c->name() : std::string();
  r.oneShot = oneShot;
  r.loop = !oneShot && loop_;
  r.mute = mute_;
  r.volume = volume;
  r.pitch = pitch_;
  r.group = group_ ? group_->name() : std::string();
  r.startTime = Time::unscaledTimeAsDouble();
  return AudioLog::Add(std::move(r));
}

// Resets the caller's index, so ending twice is harmless; a record already dropped from the log is
// simply passed over.
void AudioSource::EndRecord(size_t& index) {
  if (AudioPlayRecord* r = AudioLog::At(index)) r->ended = true;
  index = SIZE_MAX;
}

void AudioSource::Play() {
  if (!clip_) return;
  // A restart closes the earlier play's record before its index is overwritten.
  if (record_ != SIZE_MAX) EndRecord(record_);
  playing_ = true;
  paused_ = false;
  time_ = 0;
  record_ = Record(clip_, false, volume_);
  NoteIdle();
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  time_ = 0;
  if (record_ != SIZE_MAX) EndRecord(record_);
  for (auto& o : oneShots_) EndRecord(o.record);
  oneShots_.clear();
  NoteIdle();
}

void AudioSource::Pause() {
  if (playing_) {
    // The record stays open, so UnPause continues the same play from the same position.
    playing_ = false;
    paused_ = true;
  }
  NoteIdle();
}

void AudioSource::UnPause() {
  if (paused_) {
    paused_ = false;
    playing_ = true;
  }
  NoteIdle();
}

void AudioSource::PlayOneShot(const AudioClipPtr& c, float volumeScale) {
  if (!c) return;
  // The volume is fixed when the shot starts. A negative scale counts as 0, but large ones are not
  // capped: volume 0.5 with scale 3 records 1.5.
  size_t rec = Record(c, true, volume_ * std::max(0.0f, volumeScale));
  oneShots_.push_back({c, static_cast<double>(c->length()), rec});
  NoteIdle();
}

void AudioSource::SetTime(float t) {
  // Without a clip the length is 0, so the position is forced to 0.
  double len = clip_ ? clip_->length() : 0.0;
  time_ = std::clamp(static_cast<double>(t), 0.0, len);
}

void AudioSource::OnEnable() {
  NoteIdle();
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::Update() {
  // One-shots keep running while the main clip is paused, so both are checked.
  if (!playing_ && oneShots_.empty()) return;  // an idle source has nothing to advance
  // Unscaled time keeps sounds advancing at their own pace when game time is slowed or stopped.
  const double dt = static_cast<double>(Time::unscaledDeltaTime());
  // A negative pitch advances forwards at its magnitude.
  const double rate = std::fabs(static_cast<double>(pitch_));
  if (playing_ && clip_) {
    const double len = clip_->length();
    // Real seconds until the clip's end, taken before time_ moves. At position 2 of a 3 second
    // clip with pitch 2, 0.5 is left, so a 0.8 second frame adds only 0.5 to the record. At pitch
    // 0 the position stands still but the whole frame counts as played.
    const double left = rate > 0 ? (len - time_) / rate : dt;
    time_ += dt * rate;
    if (AudioPlayRecord* r = AudioLog::At(record_)) r->played += loop_ ? dt : std::min(dt, std::max(0.0, left));
    if (time_ >= len) {
      // A looping clip of zero length ends like a one-time play, since fmod by zero gives no valid
      // position.
      if (loop_ && len > 0) {
        time_ = std::fmod(time_, len);
      } else {
        playing_ = false;
        time_ = 0;
        EndRecord(record_);
      }
    }
  }
  bool ended = false;
  for (auto& o : oneShots_) {
    const double left = rate > 0 ? o.left / rate : dt;
    o.left -= dt * rate;
    if (AudioPlayRecord* r = AudioLog::At(o.record)) r->played += std::min(dt, std::max(0.0, left));
    // The small tolerance absorbs rounding from repeated subtraction. The removal below must use
    // the same limit, so that exactly the shots whose records were closed are erased.
    if (o.left <= 1e-9) {
      EndRecord(o.record);
      ended = true;
    }
  }
  // Erasing waits until the loop is done, because removing elements inside it would invalidate its
  // iterators.
  if (ended)
    oneShots_.erase(
        std::remove_if(oneShots_.begin(), oneShots_.end(), [](const OneShot& o) { return o.left <= 1e-9; }),
        oneShots_.end());
  NoteIdle();
}

}  // namespace engine
