#pragma once
// Small editor-authored pieces that ask about or subscribe to the battle: conditions, variables
// and hook subscriptions.
#include <cstdint>

#include "engine/action.h"
#include "game/battle/tile_manager.h"
#include "game/data/definition.h"

// A yes/no question about the battle, inverted when isInvert is set.
class IngameCondition : public defs::Definition {
 public:
  virtual bool IsTrue() const = 0;
  bool CheckCondition() const { return IsTrue() != isInvert; }
  template <class V>
  void Fields(V& v) {
    Definition::Fields(v);
    v("isInvert", isInvert, defs::optional);
  }
  bool isInvert = false;
};

// True while the commander's active skill is ready.
class IsCommanderActiveReady : public IngameCondition {
 public:
  bool IsTrue() const override;
};

// True when TileUtil finds a free tile of that space for the player.
class IsEmptyTileExist : public IngameCondition {
 public:
  bool IsTrue() const override;
  template <class V>
  void Fields(V& v) {
    IngameCondition::Fields(v);
    v("_space", _space, defs::optional);
  }
  Battle::ETileSpace _space = Battle::ETileSpace::Inside;
};

// A number read from the battle.
class IngameVariable : public defs::Definition {
 public:
  virtual float GetValue() const = 0;
  template <class V>
  void Fields(V& v) {
    Definition::Fields(v);
  }
};

// The run's current silver.
class PlayerSilver : public IngameVariable {
 public:
  float GetValue() const override;
};

namespace Battle {

// Subscribes an action to one battle hook.
class IngameCallback : public defs::Definition {
 public:
  virtual void Assign(engine::Delegate<> action) const = 0;
  template <class V>
  void Fields(V& v) {
    Definition::Fields(v);
  }
};

// A subscription to the hook at `index` of some list of hooks (`fix` is not used by the assignment).
class IndexedIngameCallback : public IngameCallback {
 public:
  template <class V>
  void Fields(V& v) {
    IngameCallback::Fields(v);
    v("fix", fix, defs::optional);
    v("index", index);
  }
  bool fix = false;
  int32_t index = 0;
};

// The environment's hook at `index`.
class IngameEnvironmentCallback : public IndexedIngameCallback {
 public:
  void Assign(engine::Delegate<> action) const override;
};

// The artifact party effect's callback slot at `index`.
class PartyEffectCallback : public IndexedIngameCallback {
 public:
  void Assign(engine::Delegate<> action) const override;
};

}  // namespace Battle
