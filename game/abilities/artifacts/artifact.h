#pragma once
// Artifact definitions and their parameter plumbing. An artifact is a list of elements; each
// element ties effects to conditions and to the battle events on which it is evaluated. The
// per-battle state of one element of one held artifact is an ArtifactElementSlot.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/object.h"
#include "game/battle/ingame_conditions.h"
#include "game/data/definition.h"
#include "game/data/enums.h"
#include "game/units/block_filter.h"

namespace ArtifactSystem {

using FloatParams = std::span<const float>;

#define BH_LOGICAL_OPERATION(X) X(And, 0) X(Or, 1)
enum class ELogicalOperation : int32_t { BH_LOGICAL_OPERATION(BH_ENUM_MEMBER_) };

// How a parameter is taken from an element slot's three numbers: the number itself, or the number
// times the slot's stack.
#define BH_ARTIFACT_VALUE(X) \
  X(Value1, 0) X(Value2, 1) X(Value3, 2) X(StackValue1, 3) X(StackValue2, 4) X(StackValue3, 5)
enum class EArtifactValue : int32_t { BH_ARTIFACT_VALUE(BH_ENUM_MEMBER_) };

class ArtifactElementSlot;

// Entry i of the parameters; 0 past the end.
inline float Param(FloatParams p, size_t i) { return i < p.size() ? p[i] : 0.0f; }

class ArtifactEffect : public defs::Definition {
 public:
  virtual void On(FloatParams parameters) const = 0;
  virtual void Off(FloatParams) const {}
  template <class V>
  void Fields(V& v) {
    Definition::Fields(v);
  }
};

class EffectCondition : public defs::Definition {
 public:
  // The slot gives access to its turn counter.
  virtual bool CanEffect(ArtifactElementSlot* slot, FloatParams parameters) const = 0;
  template <class V>
  void Fields(V& v) {
    Definition::Fields(v);
  }
};

class AppearCondition : public defs::Definition {
 public:
  virtual bool IsAppear() const = 0;
  template <class V>
  void Fields(V& v) {
    Definition::Fields(v);
  }
};

class ArtifactSystemUtil {
 public:
  // a, b, c (missing numbers count as 0) for Value1..3; times the stack for StackValue1..3; any
  // other selector logs and gives 0.
  static float Select(EArtifactValue selector, int32_t stack, FloatParams numbers);
  // One Select per selector, in order; empty for no selectors.
  static std::vector<float> SelectParameters(const std::vector<EArtifactValue>& selectors, int32_t stack,
                                             FloatParams numbers);
  // And: every condition holds (true for none); Or: one holds (false for none); else false.
  static bool CheckAppearCondition(const std::vector<const AppearCondition*>& conditions,
                                   ELogicalOperation operation);
};

// One effect with its parameter choice.
class ArtifactEffectSlot {
 public:
  ArtifactEffectSlot() = default;
  ArtifactEffectSlot(const ArtifactEffectSlot& other) = default;
  ArtifactEffectSlot& operator=(const ArtifactEffectSlot&) = default;

  // The built-in numbers with UseBuiltinValue, else the given ones; nothing without an effect.
  void On(FloatParams parameters) const;
  void Off(FloatParams parameters) const;
  bool HasParameter(EArtifactValue selector) const;

  template <class V>
  void Fields(V& v) {
    v("_effect", _effect);
    v("Parameters", Parameters, defs::optional);
    v("UseBuiltinValue", UseBuiltinValue, defs::optional);
    v("BuiltinParameters", BuiltinParameters, defs::optional);
  }

  const ArtifactEffect* _effect = nullptr;
  std::vector<EArtifactValue> Parameters;
  bool UseBuiltinValue = false;
  std::vector<float> BuiltinParameters;
};

// One condition with its parameter choice.
class EffectConditionSlot {
 public:
  EffectConditionSlot() = default;
  explicit EffectConditionSlot(const EffectCondition* condition) : _condition(condition) {}

  // The built-in numbers with UseBuiltinValue, else each selector resolved against the slot's
  // stack and numbers. A slot without a condition holds.
  bool CanEffect(ArtifactElementSlot* slot) const;
  bool HasParameter(EArtifactValue selector) const;

  template <class V>
  void Fields(V& v) {
    v("_condition", _condition);
    v("Parameters", Parameters, defs::optional);
    v("UseBuiltinValue", UseBuiltinValue, defs::optional);
    v("BuiltinParameters", BuiltinParameters, defs::optional);
  }

  const EffectCondition* _condition = nullptr;
  std::vector<EArtifactValue> Parameters;
  bool UseBuiltinValue = false;
  std::vector<float> BuiltinParameters;
};

class ArtifactElement {
 public:
  bool IsStackRelated(int32_t index) const;
  void On(int32_t stack, FloatParams numbers) const;
  void Off(int32_t stack, FloatParams numbers) const;
  // True without conditions; else every condition in order, the first false ending the test.
  bool CanEffect(ArtifactElementSlot* slot) const;
  // Hands each evaluation timing an action that evaluates the slot; tied to `owner` when given.
  void AssignEvaluateToCallback(ArtifactElementSlot* slot, const engine::Object* owner) const;

  template <class V>
  void Fields(V& v) {
    v("_isEvaluateImmediate", _isEvaluateImmediate, defs::optional);
    v("_isEvaluateOnLoad", _isEvaluateOnLoad, defs::optional);
    v("_evocationType", _evocationType, defs::optional);
    v("_evaluateTiming", _evaluateTiming, defs::optional);
    v("_conditions", _conditions, defs::optional);
    v("_effects", _effects, defs::optional);
  }

  bool _isEvaluateImmediate = false;
  bool _isEvaluateOnLoad = false;
  EEvocationType _evocationType = EEvocationType::Trigger;
  std::vector<const Battle::IngameCallback*> _evaluateTiming;
  std::vector<EffectConditionSlot> _conditions;
  std::vector<ArtifactEffectSlot> _effects;
};

class Artifact : public defs::Definition {
 public:
  int32_t ID() const { return id; }
  const std::vector<ArtifactElement>& Elements() const { return _elements; }
  int32_t ElementCount() const { return static_cast<int32_t>(_elements.size()); }
  // Element i; past the end: an error log and none.
  const ArtifactElement* operator[](int32_t i) const;
  // The appear conditions by their operation; true when there are none.
  bool CanAppear() const;
  // For the keys 0, 1 and 2: whether any element scales that number by the stack.
  const std::map<int32_t, bool>& StackRelateDictionary() const;
  std::array<bool, 3> StackRelated() const;

  template <class V>
  void Fields(V& v) {
    Definition::Fields(v);
    v("id", id, defs::row<ArtifactDataTable>);
    v("_appearOperation", _appearOperation, defs::optional);
    v("_appearConditions", _appearConditions, defs::optional);
    v("_elements", _elements, defs::optional);
  }

  int32_t id = 0;
  ELogicalOperation _appearOperation = ELogicalOperation::And;
  std::vector<const AppearCondition*> _appearConditions;
  std::vector<ArtifactElement> _elements;

 private:
  mutable std::optional<std::map<int32_t, bool>> stackRelateDictionary;
};

// Every artifact definition; also used as an exclusion list (its id set).
class ArtifactList : public defs::Definition {
 public:
  // Built on first read.
  const std::map<int32_t, const Artifact*>& Dictionary() const;
  const std::set<int32_t>& HashSet() const;
  const Artifact* GetArtifact(int32_t id) const;
  // Rebuilds the id map from `artifacts` in order; a second definition of an id is logged and
  // skipped (the first one stays).
  void RefreshDictionary() const;

  template <class V>
  void Fields(V& v) {
    Definition::Fields(v);
    v("artifacts", artifacts, defs::optional);
  }

  std::vector<const Artifact*> artifacts;

 private:
  mutable std::optional<std::map<int32_t, const Artifact*>> _dictionary;
  mutable std::optional<std::set<int32_t>> hashSet;
};

// The run state of one element of one held artifact, for the rest of the battle.
class ArtifactElementSlot {
 public:
  // Copies the element's settings, the numbers [value1, value2, value3] and subscribes itself to
  // the element's timings (tied to `owner` when given, so a destroyed owner stops them).
  ArtifactElementSlot(const ArtifactElement* element, std::array<float, 3> numbers,
                      const engine::Object* owner = nullptr);
  ArtifactElementSlot(const ArtifactElementSlot&) = delete;
  ArtifactElementSlot& operator=(const ArtifactElementSlot&) = delete;

  FloatParams Parameters() const { return parameters; }
  int32_t Stack() const { return stack; }
  void SetStack(int32_t n) { stack = n; }
  int32_t Counter() const { return counter; }
  bool ActiveState() const { return activeState; }

  // A Trigger slot fires whenever the conditions hold; an OnOff slot switches on when they start
  // to hold and off when they stop.
  void Evaluate() { EvaluateOnce(); }
  void EvaluateOnce();
  void TryEvaluateImmediately();
  void OnLoad();
  // One more acquisition: an OnOff slot that is on swaps the previous stack's effects for the new
  // stack's; any other slot evaluates again when it evaluates on acquisition.
  void AddStack();
  void IncrementCounter();
  // Marks the count used: the next turn restarts it at 1.
  void ResetCounter() { counterConsumed = true; }

  const ArtifactElement* element;
  EEvocationType evocationType;
  bool isEvaluateImmediate;
  bool isEvaluateOnLoad;
  std::array<float, 3> parameters;
  int32_t stack = 1;
  bool activeState = false;
  int32_t counter = 0;
  bool counterConsumed = false;
};

}  // namespace ArtifactSystem

BH_DEFINE_ENUM_NAMES(ArtifactSystem::ELogicalOperation, BH_LOGICAL_OPERATION)
BH_DEFINE_ENUM_NAMES(ArtifactSystem::EArtifactValue, BH_ARTIFACT_VALUE)
