#pragma once
// Timed conditions on a block (stun, freeze, haste, poison, ...). A StatusEffect is a shared
// definition; each application is a StatusEffectSlot in one of the block's two lists.
#include <cstdint>
#include <string>
#include <vector>

#include "game/battle/vfx.h"
#include "game/data/definition.h"

namespace BlockSystem {
class BlockActor;
class ShapeShiftInfo;
}  // namespace BlockSystem

namespace Battle::StatusEffects {

using BlockSystem::BlockActor;

class StatusEffect : public defs::Definition {
 public:
  virtual void Enter(BlockActor* block, float value) const = 0;
  virtual void Progress(BlockActor* block, float value) const = 0;
  virtual void Exit(BlockActor* block, float value) const = 0;
  virtual bool IsGoodStatusEffect() const { return false; }
  // Exit, then the block drops this definition's lasting visuals.
  virtual void Remove(BlockActor* block, float value) const;

  const std::string& ID() const { return id; }
  bool HasProgressVFX() const { return !_progressVFXs.empty(); }

  template <class V>
  void Fields(V& v) {
    Definition::Fields(v);
    v("id", id);
    v("_enterVFXs", _enterVFXs, defs::optional);
    v("_progressVFXs", _progressVFXs, defs::optional);
    v("_exitVFXs", _exitVFXs, defs::optional);
    v("_enterSFXs", _enterSFXs, defs::optional);
    v("_progressSFXs", _progressSFXs, defs::optional);
    v("_exitSFXs", _exitSFXs, defs::optional);
  }

  // The effect's name, also its entry in a block's factor lists.
  std::string id = "new status effect";
  std::vector<VFXInfo> _enterVFXs;
  std::vector<VFXInfo> _progressVFXs;
  std::vector<VFXInfo> _exitVFXs;
  std::vector<SoundRef> _enterSFXs;
  std::vector<SoundRef> _progressSFXs;
  std::vector<SoundRef> _exitSFXs;
};

using StatusEffectDef = StatusEffect;

// One application: definition, owner, turns left, strength and the frame it was applied in.
class StatusEffectSlot {
 public:
#define BH_STATUS_TICK_RESULT(X) X(Invalid, 0) X(Done, 1) X(Expire, 2)
  enum class ETickResult : int32_t { BH_STATUS_TICK_RESULT(BH_ENUM_MEMBER_) };

  StatusEffectSlot() = default;
  StatusEffectSlot(const StatusEffectDef* effect, BlockActor* owner, int32_t duration, float value, int32_t startFrame);
  // A copy of the source with the duration lowered by amount.
  StatusEffectSlot(const StatusEffectSlot& source, int32_t amount);
  StatusEffectSlot(const StatusEffectSlot&) = default;
  StatusEffectSlot& operator=(const StatusEffectSlot&) = default;

  // The definition's Enter, then its entering visuals and sounds; the lasting visuals only for
  // the first slot of the definition on the owner.
  void Enter() const;
  void Progress() const;
  // The definition's Exit; the leaving visuals and sounds only for the last slot of the definition.
  void Exit() const;
  void Remove() const;
  // Invalid when applied in this frame; else progresses on this copy: Expire once the duration
  // reaches 0 (after Exit), Done otherwise.
  ETickResult Tick();

  const StatusEffectDef* StatusEffect = nullptr;
  BlockActor* _owner = nullptr;
  int32_t duration = 0;
  float value = 0.0f;
  int32_t startFrame = 0;
};

// Keeps the block from acting and from moving.
class Stun : public StatusEffect {
 public:
  void Enter(BlockActor* block, float value) const override;
  void Progress(BlockActor*, float) const override {}
  void Exit(BlockActor* block, float value) const override;
};

// Keeps the block from moving; the first one tints it with the frozen material.
class Frozen : public StatusEffect {
 public:
  void Enter(BlockActor* block, float value) const override;
  void Progress(BlockActor*, float) const override {}
  void Exit(BlockActor* block, float value) const override;
};

// Keeps the block from acting; the first one shows it as _unitSprite.
class Polymorph : public StatusEffect {
 public:
  void Enter(BlockActor* block, float value) const override;
  void Progress(BlockActor*, float) const override {}
  void Exit(BlockActor* block, float value) const override;
  template <class V>
  void Fields(V& v) {
    StatusEffect::Fields(v);
    v("_unitSprite", _unitSprite, defs::optional);
  }
  // The sprite key of the figure shown instead.
  std::string _unitSprite;
};

// The block's action timers tick by 2 per turn.
class Haste : public StatusEffect {
 public:
  void Enter(BlockActor* block, float value) const override;
  void Progress(BlockActor*, float) const override {}
  void Exit(BlockActor* block, float value) const override;
  bool IsGoodStatusEffect() const override { return true; }
};

// Poison: the block takes its latest poison amount once per turn.
class DamageOverTime : public StatusEffect {
 public:
  void Enter(BlockActor* block, float value) const override;
  void Progress(BlockActor* block, float value) const override;
  void Exit(BlockActor* block, float value) const override;
};

// The block takes `power` more damage while any is on it.
class Vulnerable : public StatusEffect {
 public:
  static constexpr float power = 0.2f;
  void Enter(BlockActor* block, float value) const override;
  void Progress(BlockActor*, float) const override {}
  void Exit(BlockActor* block, float value) const override;
};

// Lowers the block's attack by its share (the largest share counts, at most 0.8).
class Weak : public StatusEffect {
 public:
  void Enter(BlockActor* block, float value) const override;
  void Progress(BlockActor*, float) const override {}
  void Exit(BlockActor* block, float value) const override;
};

// Turns the block over to its target team for good.
class Charm : public StatusEffect {
 public:
  void Enter(BlockActor* block, float value) const override;
  void Progress(BlockActor*, float) const override {}
  void Exit(BlockActor*, float) const override {}
};

// Has no defined behaviour: each operation logs and does nothing.
class ShapeShift : public StatusEffect {
 public:
  void Enter(BlockActor* block, float value) const override;
  void Progress(BlockActor* block, float value) const override;
  void Exit(BlockActor* block, float value) const override;
  template <class V>
  void Fields(V& v) {
    StatusEffect::Fields(v);
    v("info", info, defs::optional);
  }
  const BlockSystem::ShapeShiftInfo* info = nullptr;
};

}  // namespace Battle::StatusEffects

BH_DEFINE_ENUM_NAMES(Battle::StatusEffects::StatusEffectSlot::ETickResult, BH_STATUS_TICK_RESULT)
