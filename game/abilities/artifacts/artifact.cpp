/*
 * Decides when an artifact's effects switch on or off and with which numbers. A battle timing
 * calls the slot's Evaluate, the slot asks its element whether the conditions hold, and the
 * element then passes resolved parameters to its effects. Definitions are shared and const, so
 * everything that changes during a run (stack, active state, turn counter) lives in
 * ArtifactElementSlot. ArtifactList finds definitions by id through a map built on demand.
 */
#include "game/abilities/artifacts/artifact.h"

#include <algorithm>

#include "engine/action.h"
#include "engine/log.h"
#include "game/data/definition_registry.h"

namespace ArtifactSystem {

// ---- ArtifactSystemUtil ----

float ArtifactSystemUtil::Select(EArtifactValue selector, int32_t stack, FloatParams numbers) {
  // Missing numbers read as 0. With numbers 10, 5 and a stack of 3, Value2 gives 5, StackValue2
  // gives 15 and StackValue3 gives 0.
  const float a = Param(numbers, 0);
  const float b = Param(numbers, 1);
  const float c = Param(numbers, 2);
  const float s = static_cast<float>(stack);
  switch (selector) {
    case EArtifactValue::Value1: return a;
    case EArtifactValue::Value2: return b;
    case EArtifactValue::Value3: return c;
    case EArtifactValue::StackValue1: return a * s;
    case EArtifactValue::StackValue2: return b * s;
    case EArtifactValue::StackValue3: return c * s;
  }
  // Reached only by a value outside the enum, since every named selector returns above.
  engine::Debug::LogError("case 누락 " + std::to_string(static_cast<int32_t>(selector)));
  return 0.0f;
}

std::vector<float> ArtifactSystemUtil::SelectParameters(const std::vector<EArtifactValue>& selectors, int32_t stack,
                                                        FloatParams numbers) {
  std::vector<float> out;
  out.reserve(selectors.size());
  for (EArtifactValue s : selectors) out.push_back(Select(s, stack, numbers));
  return out;
}

// A null condition counts as not holding: it fails And and is passed over by Or. This differs from
// EffectConditionSlot, where a missing condition passes.
bool ArtifactSystemUtil::CheckAppearCondition(const std::vector<const AppearCondition*>& conditions,
                                              ELogicalOperation operation) {
  switch (operation) {
    case ELogicalOperation::And:
      for (const AppearCondition* c : conditions)
        if (!c || !c->IsAppear()) return false;
      return true;
    case ELogicalOperation::Or:
      for (const AppearCondition* c : conditions)
        if (c && c->IsAppear()) return true;
      return false;
  }
  return false;
}

// ---- slots of a definition ----

namespace {
bool Contains(const std::vector<EArtifactValue>& selectors, EArtifactValue selector) {
  return std::find(selectors.begin(), selectors.end(), selector) != selectors.end();
}
}  // namespace

void ArtifactEffectSlot::On(FloatParams parameters) const {
  if (!_effect) return;
  // The span only views its numbers for the duration of the call, so an effect that needs them
  // later has to copy them.
  _effect->On(UseBuiltinValue ? FloatParams(BuiltinParameters) : parameters);
}

void ArtifactEffectSlot::Off(FloatParams parameters) const {
  if (!_effect) return;
  _effect->Off(UseBuiltinValue ? FloatParams(BuiltinParameters) : parameters);
}

bool ArtifactEffectSlot::HasParameter(EArtifactValue selector) const {
  // With built-in numbers the selectors are ignored, so such a slot never counts as depending on
  // the stack.
  return !UseBuiltinValue && Contains(Parameters, selector);
}

bool EffectConditionSlot::CanEffect(ArtifactElementSlot* slot) const {
  if (!_condition) return true;
  if (UseBuiltinValue) return _condition->CanEffect(slot, BuiltinParameters);
  // Without a slot there is no stack or number to resolve, so the condition receives one zero per
  // selector and still sees the expected parameter count.
  const std::vector<float> p = slot ? ArtifactSystemUtil::SelectParameters(Parameters, slot->Stack(), slot->Parameters())
                                    : std::vector<float>(Parameters.size(), 0.0f);
  return _condition->CanEffect(slot, p);
}

bool EffectConditionSlot::HasParameter(EArtifactValue selector) const {
  return !UseBuiltinValue && Contains(Parameters, selector);
}

// ---- ArtifactElement ----

bool ArtifactElement::IsStackRelated(int32_t index) const {
  if (index > 2 || index < 0) {
    engine::Debug::LogError("超出索引 " + std::to_string(index));
    return false;
  }
  // Relies on the enum order, where the stack-scaled selectors follow the three plain ones: index
  // 1 becomes 4, which is StackValue2.
  const auto selector = static_cast<EArtifactValue>(index + 3);
  for (const EffectConditionSlot& c : _conditions)
    if (c.HasParameter(selector)) return true;
  for (const ArtifactEffectSlot& e : _effects)
    if (e.HasParameter(selector)) return true;
  return false;
}

// Runs the effects in definition order; a missing one is logged and skipped without stopping the
// rest. Off resolves its numbers the same way, so it must get the stack that On got to undo the
// same amounts.
void ArtifactElement::On(int32_t stack, FloatParams numbers) const {
  for (const ArtifactEffectSlot& e : _effects) {
    if (!e._effect) {
      engine::Debug::LogError("目标为空。");
      continue;
    }
    e.On(ArtifactSystemUtil::SelectParameters(e.Parameters, stack, numbers));
  }
}

void ArtifactElement::Off(int32_t stack, FloatParams numbers) const {
  for (const ArtifactEffectSlot& e : _effects) {
    if (!e._effect) {
      engine::Debug::LogError("目标为空。");
      continue;
    }
    e.Off(ArtifactSystemUtil::SelectParameters(e.Parameters, stack, numbers));
  }
}

bool ArtifactElement::CanEffect(ArtifactElementSlot* slot) const {
  for (const EffectConditionSlot& c : _conditions)
    if (!c.CanEffect(slot)) return false;
  return true;
}

void ArtifactElement::AssignEvaluateToCallback(ArtifactElementSlot* slot, const engine::Object* owner) const {
  for (const Battle::IngameCallback* timing : _evaluateTiming) {
    if (!timing) {
      engine::Debug::LogError("不应该为null");
      continue;
    }
    // Captures the raw slot pointer, so the slot must stay at a fixed address for as long as the
    // timing can fire. Passing an owner ties the delegate to that object.
    auto run = [slot] { slot->Evaluate(); };
    timing->Assign(owner ? engine::Delegate<>::Owned(owner, run) : engine::Delegate<>(run));
  }
}

// ---- Artifact ----

const ArtifactElement* Artifact::operator[](int32_t i) const {
  if (i < 0 || i >= ElementCount()) {
    engine::Debug::LogError("ArtifactElement elements[" + std::to_string(i) + "] is null");
    return nullptr;
  }
  return &_elements[static_cast<size_t>(i)];
}

bool Artifact::CanAppear() const {
  // Needed for the Or operation, which would otherwise reject an artifact that has no conditions.
  if (_appearConditions.empty()) return true;
  return ArtifactSystemUtil::CheckAppearCondition(_appearConditions, _appearOperation);
}

const std::map<int32_t, bool>& Artifact::StackRelateDictionary() const {
  // Computed once and cached, so later changes to the elements are not picked up. All three keys
  // are stored, true or false, which is why StackRelated can use at() without a missing key.
  if (!stackRelateDictionary) {
    std::map<int32_t, bool> d;
    for (int32_t key = 0; key < 3; ++key) {
      bool related = false;
      for (const ArtifactElement& e : _elements) related = related || e.IsStackRelated(key);
      d[key] = related;
    }
    stackRelateDictionary = std::move(d);
  }
  return *stackRelateDictionary;
}

std::array<bool, 3> Artifact::StackRelated() const {
  const auto& d = StackRelateDictionary();
  return {d.at(0), d.at(1), d.at(2)};
}

// ---- ArtifactList ----

void ArtifactList::RefreshDictionary() const {
  std::map<int32_t, const Artifact*> d;
  for (const Artifact* a : artifacts) {
    if (!a) continue;
    // emplace leaves an existing entry alone, so the first definition of an id wins and the
    // message names both.
    auto [it, added] = d.emplace(a->id, a);
    if (!added) engine::Debug::LogError("[Same ID Error]" + a->definitionId() + " = " + it->second->definitionId());
  }
  _dictionary = std::move(d);
  // The id set is derived from the same artifacts, so it is dropped here and rebuilt on its next
  // read.
  hashSet.reset();
}

const std::map<int32_t, const Artifact*>& ArtifactList::Dictionary() const {
  if (!_dictionary) RefreshDictionary();
  return *_dictionary;
}

const std::set<int32_t>& ArtifactList::HashSet() const {
  if (!hashSet) {
    std::set<int32_t> s;
    for (const Artifact* a : artifacts)
      if (a) s.insert(a->id);
    hashSet = std::move(s);
  }
  return *hashSet;
}

const Artifact* ArtifactList::GetArtifact(int32_t id) const {
  const auto& d = Dictionary();
  auto it = d.find(id);
  return it == d.end() ? nullptr : it->second;
}

// ---- ArtifactElementSlot ----

ArtifactElementSlot::ArtifactElementSlot(const ArtifactElement* e, std::array<float, 3> numbers,
                                         const engine::Object* owner)
    : element(e),
      evocationType(e ? e->_evocationType : EEvocationType::Trigger),
      isEvaluateImmediate(e && e->_isEvaluateImmediate),
      isEvaluateOnLoad(e && e->_isEvaluateImmediate && e->_isEvaluateOnLoad),
      parameters(numbers) {
  // Subscribes last, after the members above are set, because the callback may use them as soon as
  // a timing fires.
  if (element) element->AssignEvaluateToCallback(this, owner);
}

// A Trigger slot calls On each time the conditions hold and never calls Off. An OnOff slot acts
// only on changes: for conditions true, true, false, false it calls On once, does nothing, calls
// Off once, then does nothing again.
void ArtifactElementSlot::EvaluateOnce() {
  if (!element) return;
  if (evocationType != EEvocationType::Trigger && evocationType != EEvocationType::OnOff) {
    engine::Debug::LogError("정의되지않음");
    return;
  }
  if (element->CanEffect(this)) {
    if (evocationType == EEvocationType::Trigger || !activeState) {
      element->On(stack, parameters);
      activeState = true;
    }
  } else if (evocationType == EEvocationType::OnOff && activeState) {
    // The current stack matches the one used for On, because AddStack reapplies the effects
    // whenever it raises the stack of an active slot.
    element->Off(stack, parameters);
    activeState = false;
  }
}

void ArtifactElementSlot::TryEvaluateImmediately() {
  if (isEvaluateImmediate) EvaluateOnce();
}

void ArtifactElementSlot::OnLoad() {
  if (isEvaluateOnLoad) EvaluateOnce();
}

void ArtifactElementSlot::AddStack() {
  ++stack;
  if (evocationType == EEvocationType::OnOff && activeState) {
    // Removes the old contribution before applying the new one. Going from stack 2 to 3 with a
    // StackValue1 of 10, Off receives 20 and On receives 30. The conditions are not tested again
    // on this path.
    if (element) element->Off(stack - 1, parameters);
    activeState = false;
    if (element) element->On(stack, parameters);
    activeState = true;
    return;
  }
  // An OnOff slot that is currently off also comes through here, so a new stack can switch it on
  // if its conditions hold.
  if (isEvaluateImmediate) EvaluateOnce();
}

void ArtifactElementSlot::IncrementCounter() {
  // ResetCounter only sets the flag, so the old count stays readable until the next turn: a count
  // of 4 that is reset still reads 4, then becomes 1, then 2.
  if (counterConsumed) {
    counter = 1;
    counterConsumed = false;
  } else {
    ++counter;
  }
}

}  // namespace ArtifactSystem

BH_DEFINITION(ArtifactSystem::Artifact);
BH_DEFINITION(ArtifactSystem::ArtifactList);
