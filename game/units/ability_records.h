#pragma once
// The records that bind a piece into an ability and hand it its numbers: either values built into
// the definition, or values picked from the owner values (value1 to value3 of the block's ability
// row) by one selector per parameter.
#include <vector>

#include "game/framework/rule_utils.h"
#include "game/framework/slots.h"
#include "game/units/ability_bases.h"

namespace BlockSystem {

using Selectors = std::vector<EAbilityValuType>;

// A new array with element i picked by selector i.
std::vector<float> PickParameters(const Selectors& selectors, FloatParams ownerValues);

// Built-in numbers when UseBuiltinValue is set and they are not empty; the picked selectors when
// it is clear and they are not empty; an empty array in every other case.
class BlockEffectSlot {
 public:
  std::vector<float> GetParameters(FloatParams ownerValues) const;
  void On(BlockActor* actor, FloatParams ownerValues) const;
  void Off(BlockActor* actor, FloatParams ownerValues) const;

  template <class V>
  void Fields(V& v) {
    v("Effect", Effect);
    v("UseBuiltinValue", UseBuiltinValue, defs::optional);
    v("Parameters", Parameters, defs::optional);
    v("BuiltinParameters", BuiltinParameters, defs::optional);
  }

  const BlockEffect* Effect = nullptr;
  bool UseBuiltinValue = false;
  Selectors Parameters;
  std::vector<float> BuiltinParameters;
};

class DeckEffectSlot {
 public:
  std::vector<float> GetParameters(FloatParams ownerValues) const;
  void On(const BlockData* owner, FloatParams ownerValues) const;

  template <class V>
  void Fields(V& v) {
    v("Effect", Effect);
    v("Parameters", Parameters, defs::optional);
    v("UseBuiltinValue", UseBuiltinValue, defs::optional);
    v("BuiltinParameters", BuiltinParameters, defs::optional);
  }

  const DeckEffect* Effect = nullptr;
  Selectors Parameters;
  bool UseBuiltinValue = false;
  std::vector<float> BuiltinParameters;
};

// The built-in numbers as stored when BuiltIn is set; else the picked selectors.
class EffectConditionSlot {
 public:
  std::vector<float> GetParameters(FloatParams ownerValues) const;
  bool CanEffect(BlockActor* actor, FloatParams ownerValues) const;
  const EffectCondition* Condition() const { return Content; }
  void SetCondition(const EffectCondition* c) { Content = c; }

  template <class V>
  void Fields(V& v) {
    v("Content", Content);
    v("BuiltIn", BuiltIn, defs::optional);
    v("Parameters", Parameters, defs::optional);
    v("BuiltinParameters", BuiltinParameters, defs::optional);
  }

  const EffectCondition* Content = nullptr;
  bool BuiltIn = false;
  Selectors Parameters;
  std::vector<float> BuiltinParameters;
};

class DeckConditionSlot : public DataAssetSlot<const DeckCondition*> {
 public:
  std::vector<float> GetParameters(FloatParams ownerValues) const;
  bool CheckCondition(FloatParams ownerValues) const;
  const DeckCondition* Condition() const { return Content; }
  void SetCondition(const DeckCondition* c) { Content = c; }

  template <class V>
  void Fields(V& v) {
    v("Content", Content);
    v("Values", Values, defs::optional);
    v("BuiltIn", BuiltIn, defs::optional);
    v("BuiltInParameters", BuiltInParameters, defs::optional);
  }
};

// The built-in numbers when isBuiltIn is set; else the picked selectors, each negated when
// invert is set.
class AbilityPreviewSlot {
 public:
  std::vector<float> GetParameters(FloatParams ownerValues) const;
  AbilityPreview::Element GetElement(FloatParams ownerValues) const;
  const AbilityPreview* Preview() const { return _preview; }
  bool HasContent() const { return _preview != nullptr; }

  template <class V>
  void Fields(V& v) {
    v("invert", invert, defs::optional);
    v("_preview", _preview, defs::optional);
    v("_values", _values, defs::optional);
    v("isBuiltIn", isBuiltIn, defs::optional);
    v("builtInValues", builtInValues, defs::optional);
  }

  bool invert = false;
  const AbilityPreview* _preview = nullptr;
  Selectors _values;
  bool isBuiltIn = false;
  std::vector<float> builtInValues;
};

}  // namespace BlockSystem
