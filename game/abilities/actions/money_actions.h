#pragma once
// Block actions that earn the run's silver: the farm's harvest and the ore's, which can be doubled
// by a critical.
#include "game/units/ability_bases.h"

namespace BlockSystem {

// A player owner earns its attack value as silver.
class GainMoneyFromFarm : public BlockAction {
 public:
  void Invoke(BlockActor* actor, BlockActor* target, bool includeBasicOnHit, FloatParams parameters) const override;
  bool NeedTarget() const override { return false; }
};

// A player owner earns its attack property's value as silver, twice that on a critical.
class GainMoneyFromOre : public BlockAction {
 public:
  void Invoke(BlockActor* actor, BlockActor* target, bool includeBasicOnHit, FloatParams parameters) const override;
  bool NeedTarget() const override { return false; }
};

}  // namespace BlockSystem
