#pragma once
// Conditions of deck abilities, read once per battle before the deck effects run.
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

}  // namespace BlockSystem
