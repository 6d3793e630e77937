/*
 * Decides when one ability of a block fires and on whom. Set configures the slot, Tick turns
 * elapsed time into stacks, and a successful TryInvoke spends one stack, raises the counter, runs
 * the after-success callbacks and may start repeats in a coroutine. Queued overriders take the
 * place of the normal action for one success each. TryInvoke tests conditions and targets but
 * neither the stack nor the merge-level threshold, so callers check CanAction and CheckThreshold
 * first. GetTargets refills one shared vector, so a caller that runs actions while looping needs
 * its own copy.
 */
#include "game/units/block_action_slot.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "engine/log.h"
#include "game/battle/ingame_environment.h"
#include "game/battle/ingame_logic.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_manager.h"
#include "game/units/block_actor.h"

namespace BlockSystem {

// The three elements match the fixed loop in Parameters.
BlockActionSlot::BlockActionSlot(BlockActor* owner) : actor(owner), parameterForOverride(3, 0.0f) {}

// Range, filter and conditions fall back to none here, so callers apply SetIndependantRange,
// SetConditions and SetFilterAndSortMode after this call, not before.
void BlockActionSlot::Set(const BlockAction* newAction, int32_t newInterval, int32_t newPriority,
                          ETickType tickType, FloatParams newParameters) {
  targets.clear();
  useIndependantRange = false;
  action = newAction;
  overrideAction = nullptr;
  _filterAndSortMethod = nullptr;
  _conditions = nullptr;
  interval = newInterval;
  parameters.assign(newParameters.begin(), newParameters.end());
  TickType = tickType;
  priority = newPriority;
  parameterOverrideDictionary.clear();
  OnAfterSuccess.Clear();
  _overriders.clear();
  InvokeOnHit = false;
  TargetCount = 1;
  ActionCount = 1;
  // A block object reused from the pool must not inherit its previous life's pending extra actions.
  AdditionalActionCount = 0;
  IntervalModifier = 0;
  ThresholdLevel = 0;
  timer = 0;
  IntervalByLevel = false;
  currentStack = 0;
  StackPerInterval = 1;
  maxStack = 1;
  counter = 0;
  loggedMissingAction_ = false;
}

// Without an action HasAction is false, which is what marks the slot as free for
// GetEmptyParallelSlot. Timer, stack and numbers stay until the next Set.
void BlockActionSlot::Clear() {
  action = nullptr;
  overrideAction = nullptr;
  OnAfterSuccess.Clear();
}

void BlockActionSlot::SetIndependantRange(int32_t newRange, ::RangeType newRangeType) {
  useIndependantRange = true;
  range = newRange;
  // Range 0 means the block itself. Around keeps the type from being None, which would send
  // GetTargets to the custom width and height instead.
  rangeType = newRange == 0 ? ::RangeType::Around : newRangeType;
}

void BlockActionSlot::SetIndependantRange(int32_t width, int32_t height) {
  useIndependantRange = true;
  // None marks a custom size for GetTargets. A negative width there means a search straight ahead,
  // by height only.
  rangeType = ::RangeType::None;
  customWidth = width;
  customHeight = height;
}

// Summed in 64 bits and kept between 1 and INT32_MAX, so Ratio cannot divide by a zero interval.
// Interval 3 with modifier -1 on a level 4 block scaled by level gives (3 - 1) * 4 = 8.
int32_t BlockActionSlot::Interval() const {
  int64_t v = static_cast<int64_t>(interval) + IntervalModifier;
  if (IntervalByLevel && actor) v *= actor->Level();
  if (v < 2) return 1;
  return v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
}

// Not clamped: interval 4, maxStack 1 and timer 2 give 0.5, but the timer keeps counting while the
// stack is full, so values above 1 occur.
float BlockActionSlot::Ratio() const {
  const float denom = static_cast<float>(Interval()) * static_cast<float>(maxStack);
  return static_cast<float>(timer) / denom;
}

// Goes by the slot's own action even while an override action is set, so an override keeps the
// original aim.
TeamType BlockActionSlot::targetTeam() const {
  if (!actor) return TeamType::None;
  if (action && action->IsDefaultTargetIsFriendly()) return actor->Team();
  return actor->TargetTeam();
}

// With any override present the result has exactly three numbers: parameters {5, 2} with index 1
// overridden to 9 give {5, 9, 0}. The next call writes over the same array.
FloatParams BlockActionSlot::Parameters() {
  if (parameterOverrideDictionary.empty()) return parameters;
  for (int32_t i = 0; i < 3; ++i) {
    auto it = parameterOverrideDictionary.find(i);
    const size_t k = static_cast<size_t>(i);
    parameterForOverride[k] = it != parameterOverrideDictionary.end() ? it->second
                              : k < parameters.size()                ? parameters[k]
                                                                     : 0.0f;
  }
  return parameterForOverride;
}

// The timer is not reset when a stack is gained; ConsumeStack does that. With interval 3 and
// maxStack 1, the third tick gives the stack and a fourth adds none.
void BlockActionSlot::Tick(int32_t tick) {
  timer += tick;
  if (timer >= Interval() && currentStack < maxStack) currentStack += StackPerInterval;
}

bool BlockActionSlot::CheckConditions() const {
  if (!_conditions) return true;
  // A null entry counts as a failed condition.
  for (const auto& c : *_conditions)
    if (!c || !c->CheckCondition()) return false;
  return true;
}

// Expects at least one stack. The interval starts over only when the last stack is gone.
void BlockActionSlot::ConsumeStack() {
  currentStack -= 1;
  if (currentStack == 0) timer = 0;
}

namespace {
// The targets an invocation acts on, the first n of a search, copied (an action may search again
// with the same slot) without an allocation for the usual few.
class ChosenTargets {
 public:
  ChosenTargets(const std::vector<BlockActor*>& found, int32_t n)
      : count_(std::min(static_cast<size_t>(std::max(n, 0)), found.size())) {
    // operator[] repeats this test to pick the storage, so the two must agree: 8 targets stay
    // inline, 9 go to the heap.
    if (count_ > kInline)
      heap_.assign(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(count_));
    else
      std::copy_n(found.begin(), count_, inline_.begin());
  }
  BlockActor* operator[](size_t i) const { return count_ > kInline ? heap_[i] : inline_[i]; }

 private:
  static constexpr size_t kInline = 8;
  size_t count_;
  std::array<BlockActor*, kInline> inline_{};
  std::vector<BlockActor*> heap_;
};
}  // namespace

// A false result leaves stack, timer and counter untouched, so the slot can try again later.
bool BlockActionSlot::TryInvoke() {
  if (!CheckConditions()) return false;
  if (!_overriders.empty()) return InvokeOverride();
  const std::vector<BlockActor*>& all = GetTargets();
  if (all.empty()) return false;
  const BlockAction* act = Action();
  const int32_t n = std::min<int32_t>(TargetCount, static_cast<int32_t>(all.size()));
  const ChosenTargets found(all, n);
  for (int32_t i = 0; i < n && act; ++i) {
    BlockActor* target = found[static_cast<size_t>(i)];
    TileBase* pivot = act->NeedTarget() ? target->Tile() : actor->Tile();
    act->PlayMotion(actor, pivot);
    act->Invoke(actor, target, InvokeOnHit, Parameters());
  }
  // The one-time range bonus covers this action only, and the targets above were already searched
  // with it.
  actor->SetRangeBonusOnce(0);
  // Spent before the callbacks run: a callback that ticks this slot then counts towards the next
  // interval instead of being wiped by the timer reset.
  ConsumeStack();
  counter += 1;
  if (OnAfterSuccess) OnAfterSuccess.Invoke();
  // ActionCount 1 with 2 additional makes 3, so 2 repeats follow. The additional part is used up,
  // while ActionCount stays for later successes.
  const int32_t total = ActionCount + AdditionalActionCount;
  if (total >= 2) {
    AdditionalAction(total - 1);
    AdditionalActionCount = 0;
  }
  return true;
}

bool BlockActionSlot::InvokeOverride() {
  const std::vector<BlockActor*>& all = GetTargets();
  if (all.empty()) return false;
  // Copied, since the action may change the queue while it runs; the emptiness test before
  // pop_front is there for the same reason. An overrider without an action still uses up a stack
  // and its place in the queue.
  const BlockActionOverrider overrider = _overriders.front();
  const int32_t n = std::min<int32_t>(TargetCount, static_cast<int32_t>(all.size()));
  const ChosenTargets found(all, n);
  for (int32_t i = 0; i < n && overrider.Action; ++i)
    overrider.Action->Invoke(actor, found[static_cast<size_t>(i)], InvokeOnHit, Parameters());
  ConsumeStack();
  counter += 1;
  if (!_overriders.empty()) _overriders.pop_front();
  if (overrider.CallOnSuccess && OnAfterSuccess) OnAfterSuccess.Invoke();
  return true;
}

std::vector<BlockActor*>& BlockActionSlot::GetTargets() {
  targets.clear();
  if (!actor) return targets;
  if (!action) {
    // An override set on a slot without an own action has nothing to aim by: the slot stays idle.
    if (!loggedMissingAction_) engine::Debug::LogWarning("Action slot with an override action but no own action");
    loggedMissingAction_ = true;
    return targets;
  }
  // The block stands in as the only entry, because TryInvoke takes an empty list as a failure.
  if (!action->NeedTarget()) {
    targets.push_back(actor);
  } else if (!useIndependantRange) {
    const std::vector<BlockActor*>& found = action->IsDefaultTargetIsFriendly() ? IngameLogic::GetAllyBlocks(actor)
                                                                                 : IngameLogic::GetTargetBlocks(actor);
    targets.assign(found.begin(), found.end());
  } else {
    TileManager* board = TileManager::instance();
    std::vector<TileBase*> tiles;
    if (rangeType != ::RangeType::None) {
      if (range <= 0) {
        targets.push_back(actor);
      } else if (board && actor->Tile()) {
        const auto& found = board->SearchTile(actor->Tile(), rangeType, range);
        tiles.assign(found.begin(), found.end());
      }
    } else if (board) {
      const engine::Vector2 at = actor->blockPosition2D();
      const std::vector<TileBase*>* found = nullptr;
      if (customWidth >= 0)
        found = &board->SearchTile(at, customWidth, customHeight);
      else if (actor->Team() == TeamType::Player)
        found = &board->SearchTileUp(at, customHeight);
      else
        found = &board->SearchTileDown(at, customHeight);
      tiles.assign(found->begin(), found->end());
    }
    const TeamType team = targetTeam();
    for (TileBase* tile : tiles) {
      BlockActor* b = tile ? tile->Block() : nullptr;
      if (b && !b->IsDead() && b->Team() == team) targets.push_back(b);
    }
  }
  // Runs last on every path that found its targets, so TargetCount takes the first ones of the
  // filtered order.
  if (_filterAndSortMethod) _filterAndSortMethod->Select(&targets);
  return targets;
}

void BlockActionSlot::AdditionalAction(int32_t amount) {
  if (!actor) return;
  // Only one series of repeats runs per slot; a new success drops what is left of the old one.
  if (additionalActionTask.IsRunning()) actor->StopCoroutine(additionalActionTask);
  additionalActionTask = actor->StartCoroutine(CoAdditionalAction(amount));
}

// Repeats spend no stack and raise neither the counter nor OnAfterSuccess. Each waits 0.05 seconds
// first, and a wait that finds no target does not count, so the series goes on until all repeats
// have hit something or the action is gone.
engine::Routine BlockActionSlot::CoAdditionalAction(int32_t amount) {
  int32_t remaining = amount;
  while (remaining > 0) {
    co_await engine::WaitForSeconds(additional_action_interval);
    const BlockAction* act = Action();
    if (!act) co_return;
    const std::vector<BlockActor*> found = GetTargets();
    if (found.empty()) continue;
    const int32_t n = std::min<int32_t>(TargetCount, static_cast<int32_t>(found.size()));
    for (int32_t i = 0; i < n; ++i) act->Invoke(actor, found[static_cast<size_t>(i)], InvokeOnHit, Parameters());
    remaining -= 1;
  }
}

void BlockActionSlot::Override(const std::vector<BlockActionOverrider>& overriders) {
  for (const auto& o : overriders) _overriders.push_back(o);
}

// Changes the slot's own copy, so the change lasts until the next Set. SetParameterOverride only
// covers a value, and removing the override brings the old one back.
void BlockActionSlot::ModifyParameter(int32_t parameterIndex, float adder) {
  if (parameterIndex < 0 || parameterIndex >= static_cast<int32_t>(parameters.size())) return;
  parameters[static_cast<size_t>(parameterIndex)] += adder;
}

void BlockActionSlot::SetParameterOverride(int32_t parameterIndex, float value) {
  parameterOverrideDictionary[parameterIndex] = value;
}

void BlockActionSlot::RemoveParameterOverride(int32_t parameterIndex) { parameterOverrideDictionary.erase(parameterIndex); }

void BlockActionSlot::SetTimerAndStack(int32_t newTimer, int32_t stack) {
  timer = newTimer;
  currentStack = stack;
}

// All or nothing: a counter of 5 pays 3 and keeps 2, while a counter of 2 stays as it is.
bool BlockActionSlot::TryConsumeCounter(int32_t amount) {
  if (counter < amount) return false;
  counter -= amount;
  return true;
}

}  // namespace BlockSystem
