/*
 * Keeps named animation controllers in one shared table, fills it from JSON manifests, and plays
 * their states on layers that each hold a current state and a running time. States are found by
 * the hash of their name. An update turns frame time into normalised time, where 1 is one full
 * play of the clip, and calls the handlers of the events passed on the way. Those handlers may
 * call Play, so the stepping code checks after each event whether the state has changed. No poses
 * are blended here: a transition is only a countdown in seconds.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/log.h"
#include "engine/outside_json.h"
#include "engine/time.h"

namespace engine {

// ---- controller ----

AnimatorState& AnimatorController::AddState(const std::string& stateName, float length, bool loop) {
  AnimatorState s;
  s.name = stateName;
  s.clip.name = stateName;
  // A negative length becomes 0, which Advance treats as a clip that finishes on its first step.
  s.clip.length = std::max(0.0f, length);
  s.clip.loop = loop;
  return AddState(std::move(s));
}

AnimatorState& AnimatorController::AddState(AnimatorState state) {
  // The hash is computed here whatever the caller put in it, since lookups compare only hashes.
  state.nameHash = Animator::StringToHash(state.name);
  // Advance fires events in list order, so they must be sorted by time. The sort is not stable:
  // events with equal times may change places.
  std::sort(state.clip.events.begin(), state.clip.events.end(),
            [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  // A state with a known name replaces the old one in its place, so the other states keep their
  // index and defaultIndex_ stays right.
  for (auto& s : states_)
    if (s.nameHash == state.nameHash) {
      s = std::move(state);
      return s;
    }
  states_.push_back(std::move(state));
  return states_.back();
}

const AnimatorState* AnimatorController::FindState(int32_t hash) const {
  for (auto& s : states_)
    if (s.nameHash == hash) return &s;
  return nullptr;
}

// An unknown name leaves the default as it was, so the states must be added first.
void AnimatorController::SetDefaultState(const std::string& stateName) {
  int32_t h = Animator::StringToHash(stateName);
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].nameHash == h) defaultIndex_ = i;
}

namespace {
std::map<std::string, std::shared_ptr<const AnimatorController>>& Controllers() {
  // The table is never freed, so it can still be used while other static objects are being
  // destroyed.
  static auto* m = new std::map<std::string, std::shared_ptr<const AnimatorController>>();
  return *m;
}
}  // namespace

// A second controller of the same name takes over the table entry, but animators already using the
// first keep it alive through their shared pointer.
void AnimatorControllers::Register(std::shared_ptr<AnimatorController> controller) {
  if (!controller) return;
  Controllers()[controller->name()] = std::move(controller);
}

std::shared_ptr<const AnimatorController> AnimatorControllers::Get(const std::string& name) {
  auto it = Controllers().find(name);
  return it == Controllers().end() ? nullptr : it->second;
}

void AnimatorControllers::Clear() { Controllers().clear(); }

int32_t AnimatorControllers::LoadManifest(std::string_view json) {
  std::string why;
  auto parsed = ParseOutsideJson(json, &why);
  if (!parsed) {
    Debug::LogError(std::string("Animation manifest unreadable: ") + why);
    return 0;
  }
  return LoadParsedManifest(*parsed);
}

// All or nothing: controllers are gathered first and registered only when the whole document has
// been read, so a bad field in the last one leaves the table untouched. The result counts entries,
// so two controllers of one name count as 2 although the later replaces the earlier.
int32_t AnimatorControllers::LoadParsedManifest(const nlohmann::json& doc) {
  std::vector<std::shared_ptr<AnimatorController>> read;
  try {
    for (auto& c : doc.at("controllers")) {
      auto ctl = std::make_shared<AnimatorController>(c.at("name").get<std::string>());
      ctl->SetLayerCount(c.value("layers", 1));
      for (auto& s : c.at("states")) {
        AnimatorState st;
        st.name = s.at("name").get<std::string>();
        st.clip.name = s.value("clip", st.name);
        st.clip.length = std::max(0.0f, s.value("length", 0.0f));
        st.clip.loop = s.value("loop", false);
        st.speed = s.value("speed", 1.0f);
        if (s.contains("events"))
          for (auto& e : s.at("events")) {
            AnimationEvent ev;
            // Seconds from the start of the clip, not a fraction: Advance divides it by the clip
            // length.
            ev.time = e.at("time").get<float>();
            ev.functionName = e.at("function").get<std::string>();
            ev.stringParameter = e.value("string", std::string());
            ev.floatParameter = e.value("float", 0.0f);
            ev.intParameter = e.value("int", 0);
            st.clip.events.push_back(std::move(ev));
          }
        ctl->AddState(std::move(st));
      }
      if (c.contains("default")) ctl->SetDefaultState(c.at("default").get<std::string>());
      read.push_back(std::move(ctl));
    }
  } catch (const std::exception& e) {
    Debug::LogError(std::string("Animation manifest unreadable: ") + e.what());
    return 0;
  }
  for (auto& c : read) Register(c);
  return static_cast<int32_t>(read.size());
}

// ---- state info ----

bool AnimatorStateInfo::IsName(std::string_view name) const {
  // Either form matches: on layer 0 a state Idle answers to both "Idle" and "Base Layer.Idle".
  int32_t h = Animator::StringToHash(name);
  return h == shortNameHash || h == fullPathHash;
}

// ---- animator ----

int32_t Animator::StringToHash(std::string_view name) {
  // This is 32-bit FNV-1a. The arithmetic is unsigned so that overflow wraps; the final cast means
  // a valid hash can be negative.
  uint32_t h = 2166136261u;
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int32_t>(h);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  // Layers point at states inside the old controller, so they are dropped and built anew.
  // Parameters and event handlers are kept.
  layers_.clear();
  EnsureLayers();
}

std::vector<const AnimationClip*> Animator::animationClips() const {
  std::vector<const AnimationClip*> out;
  if (controller_)
    for (auto& s : controller_->states()) out.push_back(&s.clip);
  return out;
}

// Only adds missing layers and gives a state to those without one, so calling it again does not
// disturb a layer that is playing.
void Animator::EnsureLayers() {
  if (!controller_) return;
  size_t n = static_cast<size_t>(controller_->layerCount());
  if (layers_.size() >= n) return;
  layers_.resize(n);
  for (auto& l : layers_)
    if (!l.state) {
      l.state = controller_->defaultState();
      l.normalizedTime = 0;
    }
}

// A negative index means layer 0; one past the end gives null, which callers must check.
Animator::Layer* Animator::LayerAt(int32_t layer) {
  EnsureLayers();
  if (layer < 0) layer = 0;
  if (static_cast<size_t>(layer) >= layers_.size()) return nullptr;
  return &layers_[static_cast<size_t>(layer)];
}

const Animator::Layer* Animator::LayerAt(int32_t layer) const {
  if (layer < 0) layer = 0;
  if (static_cast<size_t>(layer) >= layers_.size()) return nullptr;
  return &layers_[static_cast<size_t>(layer)];
}

void Animator::Play(int32_t stateHash, int32_t layer, float normalizedTime) {
  if (!controller_) {
    Debug::LogWarning("Animator has no controller: " + name());
    return;
  }
  const AnimatorState* s = controller_->FindState(stateHash);
  Layer* l = LayerAt(layer);
  if (!s || !l) {
    Debug::LogWarning("Animator state not found: " + std::to_string(stateHash));
    return;
  }
  // Logged before the check below, so a call that leaves the running state alone is recorded too.
  playLog_.push_back(stateHash);
  // Negative infinity means that no start time was asked for: a state already playing at 0.4
  // carries on from there, while an explicit 0 restarts it.
  if (std::isinf(normalizedTime) && normalizedTime < 0) {
    if (l->state == s) return;
    normalizedTime = 0;
  }
  l->state = s;
  l->normalizedTime = std::max(0.0f, normalizedTime);
  l->transitionLeft = 0;
}

void Animator::Play(std::string_view stateName, int32_t layer, float normalizedTime) {
  Play(StringToHash(stateName), layer, normalizedTime);
}

void Animator::CrossFade(int32_t stateHash, float normalizedDuration, int32_t layer, float normalizedTime) {
  // An infinite time becomes 0 here, so unlike Play a cross-fade without a start time restarts the
  // state even if it is current.
  Play(stateHash, layer, std::isinf(normalizedTime) ? 0.0f : normalizedTime);
  Layer* l = LayerAt(layer);
  // Play may have refused the state, so the fade is set only if the layer really is in it. The
  // duration is a fraction of the new clip: 0.25 of a 2 second clip is 0.5 seconds.
  if (l && l->state && l->state->nameHash == stateHash)
    l->transitionLeft = std::max(0.0f, normalizedDuration) * l->state->clip.length;
}

void Animator::CrossFadeInFixedTime(int32_t stateHash, float seconds, int32_t layer, float fixedTime) {
  Layer* l = LayerAt(layer);
  const AnimatorState* s = controller_ ? controller_->FindState(stateHash) : nullptr;
  // Play wants normalised time, so 0.5 seconds into a 2 second clip becomes 0.25; a clip of zero
  // length starts at 0 to avoid the division.
  float nt = (s && s->clip.length > 0) ? fixedTime / s->clip.length : 0.0f;
  Play(stateHash, layer, nt);
  if (l && l->state == s && s) l->transitionLeft = std::max(0.0f, seconds);
}

bool Animator::IsInTransition(int32_t layer) const {
  const Layer* l = LayerAt(layer);
  return l && l->transitionLeft > 0;
}

bool Animator::HasState(int32_t layer, int32_t stateHash) const {
  // All layers share the controller's states, so the layer is only checked for existence.
  return controller_ && LayerAt(layer) && controller_->FindState(stateHash);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int32_t layer) const {
  AnimatorStateInfo info;
  const Layer* l = LayerAt(layer);
  if (!l || !l->state) return info;
  info.shortNameHash = l->state->nameHash;
  // Only the base layer gets a prefix; on other layers the full path hash equals the short one.
  info.fullPathHash = StringToHash((layer <= 0 ? std::string("Base Layer.") : std::string()) + l->state->name);
  info.normalizedTime = l->normalizedTime;
  info.length = l->state->clip.length;
  info.speed = l->state->speed * speed_;
  info.loop = l->state->clip.loop;
  return info;
}

void Animator::Advance(Layer& l, float seconds) {
  // Zero or negative time freezes the layer, transition included; a negative animator speed
  // therefore does not play backwards.
  if (!l.state || seconds <= 0) return;
  if (l.transitionLeft > 0) l.transitionLeft = std::max(0.0f, l.transitionLeft - seconds);
  const AnimatorState* s = l.state;
  const float len = s->clip.length;
  const float before = l.normalizedTime;
  if (len <= 0) {
    // A clip without length jumps to 1 and fires all its events on that step; later steps find the
    // time already at 1 and fire nothing.
    l.normalizedTime = std::max(1.0f, before);
    if (before < 1.0f)
      for (auto& e : s->clip.events) {
        Fire(e);
        if (l.state != s) return;
      }
    return;
  }
  const float after = before + seconds * s->speed / len;
  // Stored before any event fires, so handlers see the new time and a time set by Play inside a
  // handler is not overwritten. It is not wrapped or capped: 2.5 is halfway through the third
  // play.
  l.normalizedTime = after;
  if (s->clip.events.empty()) return;
  // Events fire once per play whose time (before, after] passes them (time 0 included at the very
  // start): every loop of a looping clip, only the first play of any other.
  const int64_t firstPlay = s->clip.loop ? static_cast<int64_t>(std::floor(before)) : 0;
  const int64_t lastPlay = s->clip.loop ? static_cast<int64_t>(std::floor(after)) : 0;
  // A long step can cover several plays. For a looping 1 second clip with an event at 0.2, going
  // from 0.9 to 2.3 checks 0.2, 1.2 and 2.2 and fires the last two.
  for (int64_t play = firstPlay; play <= lastPlay; ++play) {
    for (auto& e : s->clip.events) {
      float at = static_cast<float>(play) + e.time / len;
      bool crossed = (at > before && at <= after) || (at == 0.0f && before == 0.0f);
      if (!crossed) continue;
      Fire(e);
      if (l.state != s || !controller_) return;  // an event switched the state
    }
  }
}

void Animator::UpdateBy(float seconds) {
  EnsureLayers();
  float dt = seconds * speed_;
  for (size_t i = 0; i < layers_.size(); ++i) Advance(layers_[i], dt);
}

void Animator::Update() {
  float dt = updateMode_ == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  UpdateBy(dt);
}

void Animator::OnEnable() {
  // A re-enabled animator starts over from its default state.
  if (wasEnabledOnce_) Rebind();
  // The first enable does not rebind, so a state chosen with Play before it is kept.
  wasEnabledOnce_ = true;
}

// Puts every layer back to the default state and clears triggers; bools, integers and floats keep
// their values.
void Animator::Rebind() {
  for (auto& l : layers_) {
    l.state = controller_ ? controller_->defaultState() : nullptr;
    l.normalizedTime = 0;
    l.transitionLeft = 0;
  }
  for (auto& [id, p] : params_)
    if (p.kind == 3) p.b = false;
}

void Animator::Fire(const AnimationEvent& e) {
  bool any = false;
  // Handlers may add or remove handlers while they run, so the loop walks a copy. One removed
  // during this event is still called for it.
  auto copy = handlers_;
  for (auto& h : copy)
    if (h.name == e.functionName) {
      any = true;
      h.fn(e);
    }
  if (!any) Debug::LogWarning("Animation event has no receiver: " + e.functionName);
}

// The owner is only a key for RemoveEventHandlers and is never followed, so the handlers stay
// until that call. Adding the same handler twice makes it run twice per event.
void Animator::AddEventHandler(const std::string& functionName, const void* owner, EventHandler fn) {
  if (fn) handlers_.push_back({functionName, owner, std::move(fn)});
}

void Animator::RemoveEventHandlers(const void* owner) {
  handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), [owner](const Handler& h) { return h.owner == owner; }),
                  handlers_.end());
}

void Animator::SetBool(int32_t id, bool v) {
  auto& p = params_[id];
  p.kind = 0;
  p.b = v;
}
bool Animator::GetBool(int32_t id) const {
  auto it = params_.find(id);
  // The kind is not checked, so a set trigger reads as true here too, whereas IsTriggerSet accepts
  // only triggers.
  return it != params_.end() && it->second.b;
}
void Animator::SetInteger(int32_t id, int32_t v) {
  auto& p = params_[id];
  p.kind = 1;
  p.i = v;
}
int32_t Animator::GetInteger(int32_t id) const {
  auto it = params_.find(id);
  return it == params_.end() ? 0 : it->second.i;
}
void Animator::SetFloat(int32_t id, float v) {
  auto& p = params_[id];
  p.kind = 2;
  p.f = v;
}
float Animator::GetFloat(int32_t id) const {
  auto it = params_.find(id);
  return it == params_.end() ? 0.0f : it->second.f;
}
// Updating does not use up a trigger: it stays set until ResetTrigger, Rebind or another write to
// the same id.
void Animator::SetTrigger(int32_t id) {
  auto& p = params_[id];
  p.kind = 3;
  p.b = true;
}
void Animator::ResetTrigger(int32_t id) {
  auto it = params_.find(id);
  if (it != params_.end()) it->second.b = false;
}
bool Animator::IsTriggerSet(int32_t id) const {
  auto it = params_.find(id);
  return it != params_.end() && it->second.kind == 3 && it->second.b;
}

}  // namespace engine
