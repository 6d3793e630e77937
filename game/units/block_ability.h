#pragma once
// Ability assets: a BlockAbility bundles passives, actives and previews; a DeckAbility acts once at
// battle start for a block kind of the current deck. The slots bind a whole ability to a block kind.
#include <cstdint>
#include <vector>

#include "game/data/definition.h"
#include "game/units/ability_records.h"
#include "game/units/block_action_slot.h"
#include "game/units/passive_ability.h"

namespace BlockSystem {

class ActiveAbility {
 public:
#define BH_ACTIVE_TIMER_TYPE(X) X(Turn, 0) X(Attack, 1) X(ShapeShiftAttack, 2)
  enum class ETimerType : int32_t { BH_ACTIVE_TIMER_TYPE(BH_ENUM_MEMBER_) };

  bool UseIndependantRange() const { return isTargetSelf || useIndependantRange || useCustomRange; }
  ::RangeType RangeType() const { return rangeType; }
  bool UseCustomRange() const { return useCustomRange; }
  int32_t CustomWidth() const { return customWidth; }
  int32_t CustomHeight() const { return customHeight; }
  bool showRangeValueType() const { return !useBuiltInRange && !useCustomRange; }
  bool showBuiltInRange() const { return useBuiltInRange && !useCustomRange; }
  int32_t TargetCount() const { return AdditionalTargetCount + 1; }
  const BlockFilterAndSortMethod& FilterAndSortMode() const { return filterAndSortMode; }
  const ConditionList& Conditions() const { return conditions; }

  // BuiltInInterval, or the picked interval plus Decorator rounded half to even.
  int32_t GetCooldown(FloatParams values) const;
  // 0 for a self target, builtinRange when built in, else the picked range rounded half to even.
  int32_t GetRange(FloatParams parameters) const;

  template <class V>
  void Fields(V& v) {
    v("Action", Action);
    v("UseBuiltInValue", UseBuiltInValue, defs::optional);
    v("IsParallel", IsParallel, defs::optional);
    v("Parameters", Parameters, defs::optional);
    v("BuiltInParameters", BuiltInParameters, defs::optional);
    v("isTargetSelf", isTargetSelf, defs::optional);
    v("useIndependantRange", useIndependantRange, defs::optional);
    v("rangeType", rangeType, defs::optional);
    v("useBuiltInRange", useBuiltInRange, defs::optional);
    v("useCustomRange", useCustomRange, defs::optional);
    v("range", range, defs::optional);
    v("builtinRange", builtinRange, defs::optional);
    v("customWidth", customWidth, defs::optional);
    v("customHeight", customHeight, defs::optional);
    v("filterAndSortMode", filterAndSortMode, defs::optional);
    v("conditions", conditions, defs::optional);
    v("AdditionalTargetCount", AdditionalTargetCount, defs::optional);
    v("IsIntervalByLevel", IsIntervalByLevel, defs::optional);
    v("Interval", Interval, defs::optional);
    v("BuiltInInterval", BuiltInInterval, defs::optional);
    v("Decorator", Decorator, defs::optional);
    v("UseThresholdLevel", UseThresholdLevel, defs::optional);
    v("ThresholdLevel", ThresholdLevel, defs::optional);
    v("BuiltInThresholdLevel", BuiltInThresholdLevel, defs::optional);
    v("Priority", Priority, defs::optional);
    v("TimerType", TimerType, defs::optional);
  }

  const BlockAction* Action = nullptr;
  bool UseBuiltInValue = false;
  bool IsParallel = false;
  Selectors Parameters;
  std::vector<float> BuiltInParameters;
  bool isTargetSelf = false;
  bool useIndependantRange = false;
  ::RangeType rangeType = ::RangeType::None;
  bool useBuiltInRange = false;
  bool useCustomRange = false;
  EAbilityValuType range = EAbilityValuType::Value1;
  int32_t builtinRange = 1;
  int32_t customWidth = 0;
  int32_t customHeight = 0;
  BlockFilterAndSortMethod filterAndSortMode;
  ConditionList conditions;
  int32_t AdditionalTargetCount = 0;
  bool IsIntervalByLevel = false;
  EAbilityValuType Interval = EAbilityValuType::Value1;
  int32_t BuiltInInterval = 0;
  int32_t Decorator = 0;
  bool UseThresholdLevel = false;
  EAbilityValuType ThresholdLevel = EAbilityValuType::Value1;
  int32_t BuiltInThresholdLevel = 0;
  int32_t Priority = 0;
  ETimerType TimerType = ETimerType::Turn;
};

class BlockAbility : public defs::Definition {
 public:
  bool HasPreview() const { return !_previews.empty(); }
  // Passives first, then actives, each in list order.
  void Init(BlockActor* actor, FloatParams values) const;
  AbilityPreview::Element GetPreview(FloatParams values) const;
  void InitParallelActive(const ActiveAbility& active, BlockActor* actor, FloatParams values) const;
  void InitOrderedActive(const ActiveAbility& active, BlockActor* actor, FloatParams values) const;
  static void InitActive(const ActiveAbility& active, BlockActionSlot* targetSlot, BlockActor* actor,
                         FloatParams values);
  // An authoring hook without effect at run time.
  void Port() const {}

  template <class V>
  void Fields(V& v) {
    Definition::Fields(v);
    v("_passives", _passives, defs::optional);
    v("_actives", _actives, defs::optional);
    v("_previews", _previews, defs::optional);
  }

  std::vector<PassiveAbility> _passives;
  std::vector<ActiveAbility> _actives;
  std::vector<AbilityPreviewSlot> _previews;
};

class DeckAbility : public defs::Definition {
 public:
  // Nothing without effects; else every condition in order (the first failure stops), then every
  // set effect in array order.
  void Init(const BlockData* owner, FloatParams parameters) const;
  bool CheckCondition(FloatParams parameters) const;
  AbilityPreview::Element GetPreview(FloatParams values) const;

  template <class V>
  void Fields(V& v) {
    Definition::Fields(v);
    v("conditions", conditions, defs::optional);
    v("effects", effects, defs::optional);
    v("_preview", _preview, defs::optional);
  }

  std::vector<DeckConditionSlot> conditions;
  std::vector<DeckEffectSlot> effects;
  AbilityPreviewSlot _preview;
};

// Binds a whole ability to a block kind: a negative Index marks a built-in ability with its own
// Parameters; 0 or more names the ability row (and, on the board, the slot) it takes its values from.
template <class T>
class AbilitySlot {
 public:
  AbilitySlot() = default;
  AbilitySlot(const T* ability, int32_t index) : Index(index), Ability(ability) {}

  const T* AbilityProperty() const { return Ability; }
  bool HasContent() const { return Ability != nullptr; }
  // A negative index marks a built-in ability.
  bool BuiltIn() const { return Index < 0; }
  // The numbers the ability is set up with: its own for a built-in slot, else the given ones.
  FloatParams ValuesFor(FloatParams given) const { return BuiltIn() ? FloatParams(Parameters) : given; }

  template <class V>
  void Fields(V& v) {
    v("Index", Index);
    v("Ability", Ability);
    v("Parameters", Parameters, defs::optional);
  }

  int32_t Index = -1;
  const T* Ability = nullptr;
  std::vector<float> Parameters;
};

class ActorAbilitySlot : public AbilitySlot<BlockAbility> {
 public:
  using AbilitySlot::AbilitySlot;
  void Init(BlockActor* actor, FloatParams parameters) const;
};

class DeckAbilitySlot : public AbilitySlot<DeckAbility> {
 public:
  using AbilitySlot::AbilitySlot;
  void Init(const BlockData* owner, FloatParams parameters) const;
};

}  // namespace BlockSystem

BH_DEFINE_ENUM_NAMES(BlockSystem::ActiveAbility::ETimerType, BH_ACTIVE_TIMER_TYPE)
