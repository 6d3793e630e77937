#pragma once
// The runtime state of one active ability of one block: which action it fires, when it may fire
// (an interval counter that fills a stack, a merge-level threshold, battle conditions), whom it acts
// on, what follows a success and the temporary changes other abilities make to it.
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "engine/action.h"
#include "engine/routine.h"
#include "game/data/enums.h"
#include "game/units/ability_bases.h"
#include "game/units/block_filter.h"

class IngameCondition;

namespace BlockSystem {

// A one-shot replacement of one success of a slot.
class BlockActionOverrider {
 public:
  BlockActionOverrider() = default;
  BlockActionOverrider(const BlockAction* action, bool callOnSuccess) : Action(action), CallOnSuccess(callOnSuccess) {}
  template <class V>
  void Fields(V& v) {
    v("Action", Action);
    v("CallOnSuccess", CallOnSuccess, defs::optional);
  }
  const BlockAction* Action = nullptr;
  bool CallOnSuccess = false;
};

using ConditionList = std::vector<const IngameCondition*>;

class BlockActionSlot {
 public:
#define BH_ACTION_SLOT_TICK_TYPE(X) X(EveryTurn, 0) X(External, 1)
  enum class ETickType : int32_t { BH_ACTION_SLOT_TICK_TYPE(BH_ENUM_MEMBER_) };

  static constexpr int32_t default_action_priority = 99;
  static constexpr float additional_action_interval = 0.05f;

  explicit BlockActionSlot(BlockActor* owner);
  BlockActionSlot(const BlockActionSlot&) = delete;
  BlockActionSlot& operator=(const BlockActionSlot&) = delete;

  // Re-configures the slot for a new action: timer, stack, counts, overrides and callbacks reset.
  void Set(const BlockAction* newAction, int32_t newInterval, int32_t newPriority, ETickType tickType,
           FloatParams newParameters);
  // Drops the action, the override action and the after-success callbacks.
  void Clear();
  void SetIndependantRange(int32_t newRange, ::RangeType newRangeType);
  void SetIndependantRange(int32_t width, int32_t height);
  // The filter is shared with its definition.
  void SetFilterAndSortMode(const BlockFilterAndSortMethod* towhat) { _filterAndSortMethod = towhat; }
  // The list is shared with its definition.
  void SetConditions(const ConditionList* conditions) { _conditions = conditions; }
  void SetOverrideAction(const BlockAction* a) { overrideAction = a; }

  void Tick(int32_t tick);
  bool CheckThreshold(int32_t level) const { return level >= ThresholdLevel; }
  bool CheckConditions() const;
  bool TryInvoke();
  std::vector<BlockActor*>& GetTargets();

  void Override(const std::vector<BlockActionOverrider>& overriders);
  void ModifyParameter(int32_t parameterIndex, float adder);
  void SetParameterOverride(int32_t parameterIndex, float value);
  void RemoveParameterOverride(int32_t parameterIndex);
  void SetTimerAndStack(int32_t newTimer, int32_t stack);
  bool TryConsumeCounter(int32_t amount);

  // Derived values.
  const BlockAction* Action() const { return overrideAction ? overrideAction : action; }
  bool HasAction() const { return Action() != nullptr; }
  bool NeedTarget() const { return HasAction() && Action()->NeedTarget(); }
  int32_t Interval() const;
  bool CanAction() const { return HasAction() && currentStack > 0; }
  bool CanTickEveryTurn() const { return HasAction() && TickType == ETickType::EveryTurn; }
  float Ratio() const;
  int32_t CalculatedActionCount() const { return ActionCount + AdditionalActionCount; }
  bool HasAdditionalActionCount() const { return AdditionalActionCount > 0; }
  TeamType targetTeam() const;
  // The numbers handed to the action: the slot's own copy, or the reused three-element array
  // while parameter overrides exist.
  FloatParams Parameters();
  int32_t Priority() const { return priority; }
  int32_t OriginInterval() const { return interval; }
  int32_t Timer() const { return timer; }
  int32_t CurrentStack() const { return currentStack; }
  int32_t Range() const { return range; }
  void SetRange(int32_t r) { range = r; }
  bool isCustomRangeType() const { return rangeType == ::RangeType::None; }
  bool isForwardOnly() const { return customWidth < 0; }
  const BlockFilterAndSortMethod* FilterAndSortMethod() const { return _filterAndSortMethod; }
  const ConditionList* Conditions() const { return _conditions; }
  size_t QueuedOverriders() const { return _overriders.size(); }
  bool IsAdditionalActionRunning() const { return additionalActionTask.IsRunning(); }

  BlockActor* actor;
  int32_t priority = 0;
  int32_t interval = 0;
  bool IntervalByLevel = false;
  int32_t IntervalModifier = 0;
  const BlockAction* action = nullptr;
  const BlockAction* overrideAction = nullptr;
  int32_t timer = 0;
  std::vector<float> parameters;
  std::vector<float> parameterForOverride;
  std::map<int32_t, float> parameterOverrideDictionary;
  ETickType TickType = ETickType::EveryTurn;
  engine::Action<> OnAfterSuccess;
  bool InvokeOnHit = false;
  int32_t TargetCount = 1;
  int32_t ActionCount = 1;
  int32_t AdditionalActionCount = 0;
  int32_t currentStack = 0;
  int32_t StackPerInterval = 1;
  int32_t maxStack = 1;
  int32_t counter = 0;
  int32_t ThresholdLevel = 0;
  bool useIndependantRange = false;
  ::RangeType rangeType = ::RangeType::None;
  int32_t customWidth = 0;
  int32_t customHeight = 0;
  int32_t range = 0;

 private:
  bool InvokeOverride();
  void AdditionalAction(int32_t amount);
  engine::Routine CoAdditionalAction(int32_t amount);
  void ConsumeStack();

  engine::RoutineHandle additionalActionTask;
  std::deque<BlockActionOverrider> _overriders;
  const BlockFilterAndSortMethod* _filterAndSortMethod = nullptr;
  const ConditionList* _conditions = nullptr;
  std::vector<BlockActor*> targets;
  bool loggedMissingAction_ = false;
};

}  // namespace BlockSystem
