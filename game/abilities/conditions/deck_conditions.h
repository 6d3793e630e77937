#pragma once
// The pieces of deck abilities, run once per battle: the average-cost condition and the price
// discount.
#include "game/data/enums.h"
#include "game/units/ability_bases.h"

namespace BlockSystem {

// The average table cost of the filled slots of the player's current deck compares by `method`
// with p0. A deck with no filled slot (or no player data) answers false.
class CompareAverageCost : public DeckCondition {
 public:
  bool CheckCondition(FloatParams parameters) const override;
  template <class V>
  void Fields(V& v) {
    DeckCondition::Fields(v);
    v("method", method, defs::optional);
  }
  ECompareMethod method = ECompareMethod::MoreOrEqual;
};

// The battle's block manager takes p0 rounded (0 without numbers) off the price of the owner's
// block kind (`Self`) or of every filled slot's kind of the current deck, once per slot (`All`).
class Discount : public DeckEffect {
 public:
#define BH_DISCOUNT_TYPE(X) X(Self, 0) X(All, 1)
  enum class EType : int32_t { BH_DISCOUNT_TYPE(BH_ENUM_MEMBER_) };

  void On(const BlockData* owner, FloatParams parameters) const override;
  template <class V>
  void Fields(V& v) {
    DeckEffect::Fields(v);
    v("discountType", discountType, defs::optional);
  }
  EType discountType = EType::Self;
};

}  // namespace BlockSystem

BH_DEFINE_ENUM_NAMES(BlockSystem::Discount::EType, BH_DISCOUNT_TYPE)
