#pragma once
// Test-only ability pieces in the definition format: a melee hit action, a stat effect that can be
// switched off, an HP-ratio condition, a deck effect that records its runs and a counting block
// effect. Register them once per process with RegisterBattleTestPieces().
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/time.h"
#include "game/battle/attack_info.h"
#include "game/battle/ingame_logic.h"
#include "game/data/definition_registry.h"
#include "game/framework/numeric.h"
#include "game/units/ability_bases.h"
#include "game/units/block_actor.h"
#include "game/units/block_data.h"
#include "game/units/block_util.h"

namespace battletest {

// Hits the target for the actor's attack x (parameter 0, default 1), then runs the actor's
// after-hit effects.
class TestMeleeHit : public BlockSystem::BlockAction {
 public:
  void Invoke(BlockSystem::BlockActor* actor, BlockSystem::BlockActor* target, bool includeBasicOnHit,
              BlockSystem::FloatParams parameters) const override {
    const float factor = parameters.empty() ? 1.0f : parameters[0];
    const int64_t damage = numeric::TruncToInt64(factor * static_cast<float>(actor->Attack()));
    const AttackResult result = IngameLogic::ApplyDamage(target, AttackInfo(damage, actor));
    actor->InvokeAttackResultEffect(result, includeBasicOnHit);
    ++invocations;
    times.push_back(engine::Time::time());
    targets.push_back(target);
    numbers.assign(parameters.begin(), parameters.end());
  }
  bool IsDefaultTargetIsFriendly() const override { return friendly; }
  bool NeedTarget() const override { return needTarget; }
  template <class V>
  void Fields(V& v) {
    BlockAction::Fields(v);
    v("friendly", friendly, defs::optional);
    v("needTarget", needTarget, defs::optional);
  }
  bool friendly = false;
  bool needTarget = true;
  static inline int32_t invocations = 0;
  // Game time, target and numbers of every invocation (the numbers of the last one).
  static inline std::vector<float> times;
  static inline std::vector<BlockSystem::BlockActor*> targets;
  static inline std::vector<float> numbers;
};

// Adds parameter 0 to a property as an adder (or parameter 1 as a multiplier) on the second layer;
// Off takes it away. One shared modifier per value, as the catalog's effects keep them.
class TestStatEffect : public BlockSystem::BlockEffect {
 public:
  void On(BlockSystem::BlockActor* actor, BlockSystem::FloatParams p) const override {
    if (auto* prop = BlockSystem::BlockUtil::GetProperty(actor, property))
      prop->AddModifier(Modifier(p), BlockSystem::BlockProperty::second_pass_layer);
    ++ons;
  }
  void Off(BlockSystem::BlockActor* actor, BlockSystem::FloatParams p) const override {
    if (auto* prop = BlockSystem::BlockUtil::GetProperty(actor, property))
      prop->RemoveModifier(Modifier(p), BlockSystem::BlockProperty::second_pass_layer);
    ++offs;
  }
  template <class V>
  void Fields(V& v) {
    BlockEffect::Fields(v);
    v("property", property);
  }
  BlockSystem::EPropertyType property = BlockSystem::EPropertyType::Attack;
  static inline int32_t ons = 0;
  static inline int32_t offs = 0;

 private:
  BlockSystem::PropertyModifierPtr Modifier(BlockSystem::FloatParams p) const {
    const float adder = p.size() > 0 ? p[0] : 0.0f;
    const float multiplier = p.size() > 1 ? p[1] : 0.0f;
    auto& m = cache_[{adder, multiplier}];
    if (!m) m = std::make_shared<BlockSystem::PropertyModifier>(adder, multiplier);
    return m;
  }
  mutable std::map<std::pair<float, float>, BlockSystem::PropertyModifierPtr> cache_;
};

// True while the actor's HP ratio is at most parameter 0.
class TestHPBelow : public BlockSystem::EffectCondition {
 public:
  bool CanEffect(BlockSystem::BlockActor* actor, BlockSystem::FloatParams p) const override {
    return actor && !p.empty() && actor->HPRatio() <= p[0];
  }
};

// Records every run: the owner's id and the numbers it was given.
class TestDeckEffect : public BlockSystem::DeckEffect {
 public:
  void On(const BlockSystem::BlockData* owner, BlockSystem::FloatParams p) const override {
    runs.push_back({owner ? owner->id : 0, std::vector<float>(p.begin(), p.end())});
  }
  struct Run {
    int32_t owner;
    std::vector<float> numbers;
  };
  static inline std::vector<Run> runs;
};

// A deck condition that holds when parameter 0 is at least `minimum`.
class TestDeckCondition : public BlockSystem::DeckCondition {
 public:
  bool CheckCondition(BlockSystem::FloatParams p) const override { return !p.empty() && p[0] >= minimum; }
  template <class V>
  void Fields(V& v) {
    DeckCondition::Fields(v);
    v("minimum", minimum);
  }
  float minimum = 0.0f;
};

// Records the numbers of every On and Off.
class TestRecordEffect : public BlockSystem::BlockEffect {
 public:
  void On(BlockSystem::BlockActor*, BlockSystem::FloatParams p) const override {
    log.push_back("on " + Join(p));
  }
  void Off(BlockSystem::BlockActor*, BlockSystem::FloatParams p) const override {
    log.push_back("off " + Join(p));
  }
  static std::string Join(BlockSystem::FloatParams p) {
    std::string s;
    for (float f : p) s += (s.empty() ? "" : ",") + std::to_string(static_cast<int>(f * 100));
    return s;
  }
  static inline std::vector<std::string> log;
};

// Adds an ability adder to the actor: (ability index p0, value index p1, adder p2).
class TestAdderEffect : public BlockSystem::BlockEffect {
 public:
  void On(BlockSystem::BlockActor* actor, BlockSystem::FloatParams p) const override {
    if (p.size() >= 3) actor->AddAbilityAdder(static_cast<int32_t>(p[0]), static_cast<int32_t>(p[1]), p[2]);
  }
};

// A preview: cost off p0; a Cross tile range of p1 when p1 is above 0.
class TestPreview : public BlockSystem::AbilityPreview {
 public:
  Element GetElement(BlockSystem::FloatParams p) const override {
    const int32_t cost = p.size() > 0 ? static_cast<int32_t>(p[0]) : 0;
    const int32_t tiles = p.size() > 1 ? static_cast<int32_t>(p[1]) : 0;
    return Element(cost, 0, 0, 0, 0, tiles > 0, RangeType::Cross, tiles, 0);
  }
};

inline void RegisterBattleTestPieces() {
  static const bool registered = [] {
    defs::Types::Register<TestMeleeHit>("TestMeleeHit");
    defs::Types::Register<TestStatEffect>("TestStatEffect");
    defs::Types::Register<TestHPBelow>("TestHPBelow");
    defs::Types::Register<TestDeckEffect>("TestDeckEffect");
    defs::Types::Register<TestDeckCondition>("TestDeckCondition");
    defs::Types::Register<TestRecordEffect>("TestRecordEffect");
    defs::Types::Register<TestAdderEffect>("TestAdderEffect");
    defs::Types::Register<TestPreview>("TestPreview");
    return true;
  }();
  (void)registered;
  TestMeleeHit::invocations = 0;
  TestMeleeHit::times.clear();
  TestMeleeHit::targets.clear();
  TestMeleeHit::numbers.clear();
  TestStatEffect::ons = TestStatEffect::offs = 0;
  TestDeckEffect::runs.clear();
  TestRecordEffect::log.clear();
}

}  // namespace battletest
