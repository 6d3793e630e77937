#pragma once
// A commander's skills: effects guarded by conditions (active skill and equipment options) or run
// once at the battle's set-up (passive skill), and the active skill's battle slot with its turn
// counter.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "game/data/definition.h"
#include "game/data/enums.h"

class IngameCommanderData;

namespace CommanderSystem {

using FloatParams = std::span<const float>;

// Entry i of the values; 0 past the end.
inline float Value(FloatParams p, size_t i) { return i < p.size() ? p[i] : 0.0f; }

#define BH_RESULT_COMMANDER_EFFECT(X)                                                           \
  X(Success, 0) X(Fail, 1) X(Cooltime, 2) X(NeedTargetAlly, 3) X(NeedTargetEnemy, 4) \
  X(NeedEmptyPossessionTile, 5)
enum class EResultCommanderEffect : int32_t { BH_RESULT_COMMANDER_EFFECT(BH_ENUM_MEMBER_) };

// `commander` is the battle's commander, or none when a passive skill runs the effect.
class CommanderEffect : public defs::Definition {
 public:
  virtual void Execute(IngameCommanderData* commander, FloatParams values) const = 0;
  template <class V>
  void Fields(V& v) {
    Definition::Fields(v);
  }
};

class EffectCondition : public defs::Definition {
 public:
  // Success when the skill may go on, otherwise the reason.
  virtual EResultCommanderEffect CanEffect(IngameCommanderData* commander, FloatParams values) const = 0;
  template <class V>
  void Fields(V& v) {
    Definition::Fields(v);
  }
};

// Conditions asked in order (the first result other than Success is the answer), then effects run
// in order.
class GuardedSkill {
 public:
  EResultCommanderEffect CanEffect(IngameCommanderData* commander, FloatParams values) const;
  void Execute(IngameCommanderData* commander, FloatParams values) const;

  template <class V>
  void Fields(V& v) {
    v("_effectConditions", _effectConditions, defs::optional);
    v("_effects", _effects, defs::optional);
  }

  std::vector<const EffectCondition*> _effectConditions;
  std::vector<const CommanderEffect*> _effects;
};

class ActiveSkill : public GuardedSkill {};

// One option of an equipment item.
class EquipmentSkill : public GuardedSkill {
 public:
  // Execute when the conditions give Success; any other result does nothing.
  void Run(IngameCommanderData* commander, FloatParams values) const;
};

class PassiveSkill {
 public:
  // Every effect in order, with no commander.
  void Register(FloatParams values) const;

  template <class V>
  void Fields(V& v) {
    v("_effects", _effects, defs::optional);
  }

  std::vector<const CommanderEffect*> _effects;
};

}  // namespace CommanderSystem

BH_DEFINE_ENUM_NAMES(CommanderSystem::EResultCommanderEffect, BH_RESULT_COMMANDER_EFFECT)

// The active skill in one battle: its values (a copy that catalog effects may change), the turns it
// needs and the turns counted.
class ActiveSkillSlot {
 public:
  using ChangeCallback = std::function<void(ActiveSkillSlot*)>;

  int32_t Counter() const { return _counter; }
  // An unchanged value does nothing; otherwise stored and onChangeCounter told.
  void SetCounter(int32_t value);
  float ratio() const;
  int32_t remainTurn() const { return coolTime - _counter; }
  bool CheckCounter() const { return _counter >= coolTime; }

  // The skill, the cooldown and the values, then the counter at 0.
  void Set(const CommanderSystem::ActiveSkill* skill, int32_t cooltime, std::vector<float> values);
  // Counter + n, saturating (no upper bound; n may be negative).
  void IncrementCounter(int32_t n);
  void ResetCounter() { SetCounter(0); }
  // Sets the cooldown and always tells onChangeCounter.
  void ModifyCooldown(int32_t turns);
  // Value entry index (0 to 2) grows by adder; any other index changes nothing.
  void ModifyParameter(int32_t index, float adder);
  // Not ready: Cooltime. Conditions failing: their result. Otherwise the effects run, the counter
  // goes back to 0, the commander-skill hook fires and the result is Success.
  CommanderSystem::EResultCommanderEffect Execute(IngameCommanderData* commander);

  const CommanderSystem::ActiveSkill* skill = nullptr;
  std::vector<float> value;
  int32_t coolTime = 0;
  ChangeCallback onChangeCounter;

 private:
  void Tell();
  int32_t _counter = -1;
};
