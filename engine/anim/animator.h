#pragma once
// Animation states without pixels: an Animator plays named states (clips with a length and a loop
// flag), keeps their normalised time, fires the clip's events as its time passes them and holds
// bool, int, float and trigger parameters. States are addressed by the 32-bit FNV-1a hash of the
// state name (Animator::StringToHash).
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/object.h"

namespace engine {

// One event on a clip: at `time` seconds it calls the handlers registered under `functionName`.
struct AnimationEvent {
  float time = 0;
  std::string functionName;
  std::string stringParameter;
  float floatParameter = 0;
  int32_t intParameter = 0;
};

struct AnimationClip {
  std::string name;
  float length = 0;  // seconds
  bool loop = false;
  std::vector<AnimationEvent> events;
};

struct AnimatorState {
  std::string name;
  int32_t nameHash = 0;
  AnimationClip clip;
  float speed = 1.0f;
};

// The states an animator can play, shared by every animator of one kind.
class AnimatorController {
 public:
  explicit AnimatorController(std::string name = {}) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

  // Adds a state playing a clip of the same name; the first state added is the default one.
  AnimatorState& AddState(const std::string& stateName, float length, bool loop = false);
  AnimatorState& AddState(AnimatorState state);
  const AnimatorState* FindState(int32_t hash) const;
  const AnimatorState* defaultState() const { return states_.empty() ? nullptr : &states_[defaultIndex_]; }
  void SetDefaultState(const std::string& stateName);
  const std::vector<AnimatorState>& states() const { return states_; }
  int32_t layerCount() const { return layerCount_; }
  void SetLayerCount(int32_t n) { layerCount_ = n < 1 ? 1 : n; }

 private:
  std::string name_;
  std::vector<AnimatorState> states_;
  size_t defaultIndex_ = 0;
  int32_t layerCount_ = 1;
};

// Controllers by name, filled from the animation manifest or by code.
class AnimatorControllers {
 public:
  static void Register(std::shared_ptr<AnimatorController> controller);
  static std::shared_ptr<const AnimatorController> Get(const std::string& name);
  // Reads a manifest: {"controllers": [{"name", "layers", "default", "states": [{"name", "length",
  // "loop", "speed", "events": [{"time", "function", "string", "float", "int"}]}]}]}. Returns the
  // number of controllers read; a malformed manifest logs and reads nothing.
  static int32_t LoadManifest(std::string_view json);
  // The same from a manifest already parsed.
  static int32_t LoadParsedManifest(const nlohmann::json& doc);
  static void Clear();
};

struct AnimatorStateInfo {
  int32_t shortNameHash = 0;
  int32_t fullPathHash = 0;  // hash of "Base Layer." + name for layer 0
  float normalizedTime = 0;  // grows past 1 (the integer part counts finished plays)
  float length = 0;
  float speed = 1;
  bool loop = false;
  bool IsName(std::string_view name) const;
};

enum class AnimatorUpdateMode : int32_t { Normal = 0, UnscaledTime = 2 };

class Animator : public Behaviour {
 public:
  static int32_t StringToHash(std::string_view name);

  void SetController(std::shared_ptr<const AnimatorController> controller);
  const std::shared_ptr<const AnimatorController>& runtimeAnimatorController() const { return controller_; }
  // The clips of the controller, in state order.
  std::vector<const AnimationClip*> animationClips() const;

  // layer -1 is layer 0; normalizedTime -inf keeps a state already playing and starts any other at 0.
  void Play(int32_t stateHash, int32_t layer = -1, float normalizedTime = -std::numeric_limits<float>::infinity());
  void Play(std::string_view stateName, int32_t layer = -1,
            float normalizedTime = -std::numeric_limits<float>::infinity());
  // Switches at once (there is no pose to blend); IsInTransition holds for the fade's length.
  void CrossFade(int32_t stateHash, float normalizedDuration, int32_t layer = -1,
                 float normalizedTime = -std::numeric_limits<float>::infinity());
  void CrossFadeInFixedTime(int32_t stateHash, float seconds, int32_t layer = -1, float fixedTime = 0);
  bool IsInTransition(int32_t layer) const;
  bool HasState(int32_t layer, int32_t stateHash) const;
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int32_t layer) const;
  // Advances the animator by `seconds` at once, firing events on the way.
  void UpdateBy(float seconds);
  void Rebind();  // back to the default state at time 0

  float speed() const { return speed_; }
  void SetSpeed(float s) { speed_ = s; }
  AnimatorUpdateMode updateMode() const { return updateMode_; }
  void SetUpdateMode(AnimatorUpdateMode m) { updateMode_ = m; }

  // Parameters (by name or hash).
  void SetBool(std::string_view name, bool v) { SetBool(StringToHash(name), v); }
  void SetBool(int32_t id, bool v);
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
  bool GetBool(int32_t id) const;
  void SetInteger(std::string_view name, int32_t v) { SetInteger(StringToHash(name), v); }
  void SetInteger(int32_t id, int32_t v);
  int32_t GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
  int32_t GetInteger(int32_t id) const;
  void SetFloat(std::string_view name, float v) { SetFloat(StringToHash(name), v); }
  void SetFloat(int32_t id, float v);
  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
  float GetFloat(int32_t id) const;
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
  void SetTrigger(int32_t id);
  void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
  void ResetTrigger(int32_t id);
  bool IsTriggerSet(int32_t id) const;

  // Event receivers: handlers by function name, removed with their owner's key.
  using EventHandler = std::function<void(const AnimationEvent&)>;
  void AddEventHandler(const std::string& functionName, const void* owner, EventHandler fn);
  void RemoveEventHandlers(const void* owner);

  // What was played, in order (layer 0 and others), for tests and the terminal view.
  const std::vector<int32_t>& playLog() const { return playLog_; }

  void Update() override;
  void OnEnable() override;

 private:
  struct Layer {
    const AnimatorState* state = nullptr;
    float normalizedTime = 0;
    float transitionLeft = 0;  // seconds
  };
  Layer* LayerAt(int32_t layer);
  const Layer* LayerAt(int32_t layer) const;
  void EnsureLayers();
  void Advance(Layer& l, float seconds);
  void Fire(const AnimationEvent& e);

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<Layer> layers_;
  float speed_ = 1.0f;
  AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
  struct Param {
    int kind = 0;  // 0 bool, 1 int, 2 float, 3 trigger
    float f = 0;
    int32_t i = 0;
    bool b = false;
  };
  std::map<int32_t, Param> params_;
  struct Handler {
    std::string name;
    const void* owner;
    EventHandler fn;
  };
  std::vector<Handler> handlers_;
  std::vector<int32_t> playLog_;
  bool wasEnabledOnce_ = false;
};

}  // namespace engine
