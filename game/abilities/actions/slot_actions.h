#pragma once
// Block actions that work on action slots: an extra firing of the owner's basic slot, queued
// replacements of a target's basic action, extra firings and ticks of a target's slot, and ticks of the commander's active skill.
#include <optional>
#include <vector>

#include "game/battle/vfx.h"
#include "game/units/ability_bases.h"
#include "game/units/block_action_slot.h"
#include "game/units/block_util.h"

namespace BlockSystem {

// Fires the owner's basic slot once without spending it: a success gives back the slot's timer
// and stack. The basic slot gathers its own targets.
class BasicAction : public BlockAction {
 public:
  void Invoke(BlockActor* actor, BlockActor* target, bool includeBasicOnHit, FloatParams parameters) const override;
};

// Queues every overrider on the target's basic slot: its next basic firings use them in turn.
class BasicActionOverride : public BlockAction {
 public:
  void Invoke(BlockActor* actor, BlockActor* target, bool includeBasicOnHit, FloatParams parameters) const override;

  template <class V>
  void Fields(V& v) {
    BlockAction::Fields(v);
    v("_overriders", _overriders, defs::optional);
  }

  std::vector<BlockActionOverrider> _overriders;
};

// The target's slot gets p0 rounded extra firings for its next success (the count is replaced).
class SetAdditionalActionCount : public BlockAction {
 public:
  void Invoke(BlockActor* actor, BlockActor* target, bool includeBasicOnHit, FloatParams parameters) const override;
  bool IsDefaultTargetIsFriendly() const override { return true; }

  template <class V>
  void Fields(V& v) {
    BlockAction::Fields(v);
    v("_target", _target, defs::optional);
  }

  EActionSlotType _target = EActionSlotType::BasicAction;
};

// The target's slot ticks by p0 rounded, with an optional visual and sound on the target.
class TickActionSlot : public BlockAction {
 public:
  void Invoke(BlockActor* actor, BlockActor* target, bool includeBasicOnHit, FloatParams parameters) const override;
  bool IsDefaultTargetIsFriendly() const override { return true; }

  template <class V>
  void Fields(V& v) {
    BlockAction::Fields(v);
    v("_slot", _slot, defs::optional);
    v("_vfx", _vfx, defs::optional);
    v("_sfx", _sfx, defs::optional);
  }

  EActionSlotType _slot = EActionSlotType::BasicAction;
  VFXInfo _vfx;
  std::optional<SoundRef> _sfx;
};

// A player owner moves the commander's active skill p0 rounded steps nearer to ready, with an
// optional visual at the commander unit. Other teams: nothing.
class TickCommanderActive : public BlockAction {
 public:
  void Invoke(BlockActor* actor, BlockActor* target, bool includeBasicOnHit, FloatParams parameters) const override;
  bool NeedTarget() const override { return false; }

  template <class V>
  void Fields(V& v) {
    BlockAction::Fields(v);
    v("_vfx", _vfx, defs::optional);
  }

  VFXInfo _vfx;
};

}  // namespace BlockSystem
