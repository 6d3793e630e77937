#pragma once
// Target filters of action slots, the values some effects scale by, the target chooser of the
// status-effect effect, and the previews of the collection screens.
#include <cstdint>
#include <string>
#include <vector>

#include "game/data/enums.h"
#include "game/units/ability_bases.h"
#include "game/units/block_filter.h"
#include "game/units/block_property.h"
#include "game/units/block_util.h"

namespace Battle::StatusEffects {
class StatusEffect;
}

namespace BlockSystem {

// ---- filters ----

// Below its merge cap.
class CanLevelUp : public BlockFilter {
 public:
  bool Select(BlockActor* block) const override;
};

// The slot has an action, an empty stack and an interval above 1: a tick brings it closer.
class CanTickActionSlot : public BlockFilter {
 public:
  bool Select(BlockActor* block) const override;
  template <class V>
  void Fields(V& v) {
    BlockFilter::Fields(v);
    v("_target", _target, defs::optional);
  }
  EActionSlotType _target = EActionSlotType::BasicAction;
};

// The slot has extra firings waiting.
class HasAdditionalActionCount : public BlockFilter {
 public:
  bool Select(BlockActor* block) const override;
  template <class V>
  void Fields(V& v) {
    BlockFilter::Fields(v);
    v("_target", _target, defs::optional);
  }
  EActionSlotType _target = EActionSlotType::BasicAction;
};

// Carries the status effect (bad or good).
class HasStatusEffect : public BlockFilter {
 public:
  bool Select(BlockActor* block) const override;
  template <class V>
  void Fields(V& v) {
    BlockFilter::Fields(v);
    v("_target", _target);
  }
  const Battle::StatusEffects::StatusEffect* _target = nullptr;
};

// Below its maximum HP.
class IsHurt : public BlockFilter {
 public:
  bool Select(BlockActor* block) const override;
};

// ---- values ----

// The maximum HP of the highest block of the owner's kind on its side.
class FilteredProperty : public BlockRelatedValue {
 public:
  float GetValue(BlockActor* actor) const override;
};

// Blocks of the owner's kind and merge level on its side, the owner included.
class ValueBlockCount : public BlockRelatedValue {
 public:
  float GetValue(BlockActor* actor) const override;
};

// Hostile targets or allies in the owner's range.
class ValueBlockCountInRange : public BlockRelatedValue {
 public:
#define BH_VALUE_BLOCK_COUNT_TARGET(X) X(Hostile, 0) X(Friendly, 1)
  enum class ETarget : int32_t { BH_VALUE_BLOCK_COUNT_TARGET(BH_ENUM_MEMBER_) };
  float GetValue(BlockActor* actor) const override;
  template <class V>
  void Fields(V& v) {
    BlockRelatedValue::Fields(v);
    v("_target", _target, defs::optional);
  }
  ETarget _target = ETarget::Hostile;
};

// The owner's property as a float.
class ValueBlockProperty : public BlockRelatedValue {
 public:
  float GetValue(BlockActor* actor) const override;
  template <class V>
  void Fields(V& v) {
    BlockRelatedValue::Fields(v);
    v("_type", _type);
  }
  EPropertyType _type = EPropertyType::Attack;
};

// The owner's evasion chance.
class ValueEvasion : public BlockRelatedValue {
 public:
  float GetValue(BlockActor* actor) const override;
};

// The owner's merge level.
class ValueLevel : public BlockRelatedValue {
 public:
  float GetValue(BlockActor* actor) const override;
};

// The size of the group of same-kind, same-side blocks joined to the owner on the board.
class ValueLinkCount : public BlockRelatedValue {
 public:
  float GetValue(BlockActor* actor) const override;
};

// The value of the highest tier the owner's merge level reaches; defaultValue below every tier.
class ValueTableByLevel : public BlockRelatedValue {
 public:
  struct Tier {
    int32_t RequiredLevel = 0;
    int32_t Value = 0;
    template <class V>
    void Fields(V& v) {
      v("RequiredLevel", RequiredLevel);
      v("Value", Value);
    }
  };
  float GetValue(BlockActor* actor) const override;
  template <class V>
  void Fields(V& v) {
    BlockRelatedValue::Fields(v);
    v("_tierList", _tierList, defs::optional);
    v("defaultValue", defaultValue, defs::optional);
  }
  std::vector<Tier> _tierList{{4, 1}, {7, 2}, {10, 3}};
  float defaultValue = 0.0f;
};

// Blocks on the owner's side carrying the tag.
class ValueTagCount : public BlockRelatedValue {
 public:
  float GetValue(BlockActor* actor) const override;
  template <class V>
  void Fields(V& v) {
    BlockRelatedValue::Fields(v);
    v("tag", tag, defs::optional);
  }
  std::string tag = "WolfForm";
};

// ---- target chooser ----

// The attacker of the last hit the owner took, in the owner's reused target list.
class OnGetDamagedTarget : public BlockTarget {
 public:
  std::vector<BlockActor*>& GetTargets(BlockActor* actor) const override;
};

// ---- previews ----

// One preview number: cost, range, HP, attack or cooldown, from p0.
class PropertyPreview : public AbilityPreview {
 public:
#define BH_PROPERTY_PREVIEW_TYPE(X) X(Cost, 0) X(Range, 1) X(HP, 2) X(Attack, 3) X(Cooldown, 4)
  enum class EType : int32_t { BH_PROPERTY_PREVIEW_TYPE(BH_ENUM_MEMBER_) };
  Element GetElement(FloatParams parameters) const override;
  template <class V>
  void Fields(V& v) {
    AbilityPreview::Fields(v);
    v("_type", _type);
  }
  EType _type = EType::Cost;
};

// A tile range drawn on the collection screen: p0 (and p1) tiles of the range type.
class RangeTilePreview : public AbilityPreview {
 public:
  Element GetElement(FloatParams parameters) const override;
  template <class V>
  void Fields(V& v) {
    AbilityPreview::Fields(v);
    v("_rangeType", _rangeType);
  }
  ::RangeType _rangeType = ::RangeType::None;
};

}  // namespace BlockSystem

BH_DEFINE_ENUM_NAMES(BlockSystem::ValueBlockCountInRange::ETarget, BH_VALUE_BLOCK_COUNT_TARGET)
BH_DEFINE_ENUM_NAMES(BlockSystem::PropertyPreview::EType, BH_PROPERTY_PREVIEW_TYPE)
