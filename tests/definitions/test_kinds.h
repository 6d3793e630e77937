/*
 * Gives the definition tests small classes whose members are filled from JSON by key. Each Fields
 * template hands a visitor the key, the member and markers such as defs::optional, and its order
 * decides the order of written keys and of reported row problems. Where an optional key is absent,
 * the member keeps its initial value. After reading, Validate can refuse a block, and OnLoaded
 * derives what the text does not hold.
 */
#pragma once
// Test-only definition classes: an action base with two kinds, a motion that chains, a condition
// (another kind), a record that binds an action, and a block that uses them all.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "game/data/definition.h"
#include "game/data/enums.h"

// The members are single bits so that they combine: Foe | Self is 6, and All is 1 + 2 + 4.
#define BH_TEST_TARGET_FLAG(X) X(None, 0) X(Ally, 1) X(Foe, 2) X(Self, 4) X(All, 7)
BH_DEFINE_ENUM(TestTargetFlag, BH_TEST_TARGET_FLAG)
BH_ENUM_FLAGS(TestTargetFlag)

namespace testpieces {
#define BH_TEST_MODE(X) X(Select, 0) X(Exclude, 1)
enum class EMode : int32_t { BH_TEST_MODE(BH_ENUM_MEMBER_) };
}  // namespace testpieces
BH_DEFINE_ENUM_NAMES(testpieces::EMode, BH_TEST_MODE)

namespace testpieces {

class TestMotion : public defs::Definition {
 public:
  float duration = 0.5f;
  const TestMotion* _onComplete = nullptr;
  template <class V>
  void Fields(V& v) {
    v("duration", duration, defs::optional);
    v("_onComplete", _onComplete, defs::optional);
  }
};

class TestAction : public defs::Definition {
 public:
  virtual int64_t Damage(int64_t attack) const = 0;
  const TestMotion* _motion = nullptr;
  template <class V>
  void Fields(V& v) {
    v("_motion", _motion, defs::optional);
  }
};

class TestHit : public TestAction {
 public:
  int32_t hits = 1;
  float factor = 1.0f;
  AttackType attackType = AttackType::Melee;
  TestTargetFlag targets = TestTargetFlag::Foe;
  // The fraction is cut off per hit, before multiplying: attack 15 with factor 0.5 and 3 hits
  // gives 7 * 3 = 21, not 22.
  int64_t Damage(int64_t attack) const override { return static_cast<int64_t>(attack * factor) * hits; }
  template <class V>
  void Fields(V& v) {
    // Base fields are not visited by themselves; without this call "_motion" would be an unknown
    // field of a hit.
    TestAction::Fields(v);
    v("hits", hits);
    v("factor", factor, defs::optional);
    v("attackType", attackType);
    v("targets", targets, defs::optional);
  }
};

class TestHeal : public TestAction {
 public:
  std::vector<float> amounts;
  std::optional<int32_t> cap;
  bool revive = false;
  engine::Vector3 offset{0, 0, -1.2f};
  int64_t Damage(int64_t) const override { return 0; }
  template <class V>
  void Fields(V& v) {
    TestAction::Fields(v);
    v("amounts", amounts);
    v("cap", cap, defs::optional);
    v("revive", revive, defs::optional);
    v("offset", offset, defs::optional);
  }
};

class TestCondition : public defs::Definition {
 public:
  bool isInvert = false;
  ECompareMethod method = ECompareMethod::Equal;
  EMode _mode = EMode::Select;
  template <class V>
  void Fields(V& v) {
    v("isInvert", isInvert, defs::optional);
    v("method", method);
    v("_mode", _mode, defs::optional);
  }
};

struct TestSlot {
  const TestAction* action = nullptr;
  std::vector<EAbilityValuType> parameters;
  int32_t nameText = 0;
  template <class V>
  void Fields(V& v) {
    // The key must be present but may be null; TestBlock::Validate then refuses the slot.
    v("action", action);
    v("parameters", parameters, defs::optional);
    // 0 means no text and passes the check against the text table.
    v("nameText", nameText, defs::text, defs::optional);
  }
};

class TestBlock : public defs::Definition {
 public:
  int32_t id = 1;
  std::vector<TestSlot> slots;
  const TestCondition* condition = nullptr;
  std::array<std::string, 2> icons{};
  std::vector<int32_t> abilityRows;
  size_t actionCount = 0;  // derived on load
  template <class V>
  void Fields(V& v) {
    v("id", id, defs::row<BlockInfoDataTable>);
    v("slots", slots);
    v("condition", condition, defs::optional);
    v("icons", icons, defs::optional);
    v("abilityRows", abilityRows, defs::row<BlockAbilityDataTable>, defs::optional);
  }
  // An empty result accepts the block; otherwise the first slot without an action is named and the
  // load fails.
  std::string Validate() const override {
    for (size_t i = 0; i < slots.size(); ++i)
      if (!slots[i].action) return "slot " + std::to_string(i) + " has no action";
    return {};
  }
  // actionCount is not among the Fields, so it is neither read nor written and has to be set here
  // from the filled slots.
  void OnLoaded() override { actionCount = slots.size(); }
};

}  // namespace testpieces
