#pragma once
// Block effects on the projectiles the owner shoots, registered on its shooter under a projectile
// template's path: extra effect slots, range, replacement templates, after-hit effects, changed
// numbers of the default slots and bounces; and the owner's projectile look.
#include <string>
#include <vector>

#include "game/battle/attack_result_effects.h"
#include "game/data/enums.h"
#include "game/units/ability_bases.h"
#include "game/units/ability_records.h"
#include "game/units/projectile_behavior.h"

namespace BlockSystem {

// One effect slot per entry on every projectile of the template; Off removes the equal slots.
class AddProjectileEffect : public BlockEffect {
 public:
  struct Slot {
    const ProjectileSystem::Target* Target = nullptr;
    const ProjectileSystem::Effect* Effect = nullptr;
    Selectors Parameters;
    float Delay = 0.0f;
    template <class V>
    void Fields(V& v) {
      v("Target", Target, defs::optional);
      v("Effect", Effect);
      v("Parameters", Parameters, defs::optional);
      v("Delay", Delay, defs::optional);
    }
  };

  void On(BlockActor* actor, FloatParams parameters) const override;
  void Off(BlockActor* actor, FloatParams parameters) const override;
  // The effect slots the entries give with these numbers.
  std::vector<ProjectileSystem::EffectSlot> BuildSlots(FloatParams parameters) const;

  template <class V>
  void Fields(V& v) {
    BlockEffect::Fields(v);
    v("projectile", projectile);
    v("slots", slots, defs::optional);
  }

  std::string projectile;
  std::vector<Slot> slots;
};

// The template's projectiles fly p0 rounded tiles further (Off: nearer).
class ModifyProjectileRange : public BlockEffect {
 public:
  void On(BlockActor* actor, FloatParams parameters) const override;
  void Off(BlockActor* actor, FloatParams parameters) const override;
  template <class V>
  void Fields(V& v) {
    BlockEffect::Fields(v);
    v("projectile", projectile);
  }
  std::string projectile;
};

// The owner shoots `to` in place of `from`: always (`Common`) or, by merge level, the `to` of the
// last element whose level the owner has reached (`LevelCondition`).
class OverrideProjectile : public BlockEffect {
 public:
#define BH_OVERRIDE_PROJECTILE_MODE(X) X(Common, 0) X(LevelCondition, 1)
  enum class EMode : int32_t { BH_OVERRIDE_PROJECTILE_MODE(BH_ENUM_MEMBER_) };
  struct Element {
    int32_t required = 0;
    std::string to;
    template <class V>
    void Fields(V& v) {
      v("required", required);
      v("to", to);
    }
  };

  void On(BlockActor* actor, FloatParams parameters) const override;
  bool isCommon() const { return mode == EMode::Common; }

  template <class V>
  void Fields(V& v) {
    BlockEffect::Fields(v);
    v("mode", mode, defs::optional);
    v("from", from);
    v("to", to, defs::optional);
    v("elements", elements, defs::optional);
  }

  EMode mode = EMode::Common;
  std::string from;
  std::string to;
  std::vector<Element> elements;
};

// The template's projectiles carry one more after-hit effect.
class ProjectileAttackResultEffect : public BlockEffect {
 public:
  void On(BlockActor* actor, FloatParams parameters) const override;
  template <class V>
  void Fields(V& v) {
    BlockEffect::Fields(v);
    v("projectile", projectile);
    v("toadd", toadd);
  }
  std::string projectile;
  Battle::AttackResultEffects::AttackResultEffectSlot toadd;
};

// Number i of the numbers is written over (`Setter`) or added to (`Adder`) the default-slot
// number that pair i names, on every projectile of the template; Off takes it back.
class ProjectileModifier : public BlockEffect {
 public:
#define BH_PROJECTILE_MODIFIER_TYPE(X) X(Adder, 0) X(Setter, 1)
  enum class EType : int32_t { BH_PROJECTILE_MODIFIER_TYPE(BH_ENUM_MEMBER_) };
  struct IndexPair {
    int32_t Effect = 0;
    int32_t Parameter = 0;
    template <class V>
    void Fields(V& v) {
      v("Effect", Effect);
      v("Parameter", Parameter);
    }
  };

  void On(BlockActor* actor, FloatParams parameters) const override;
  void Off(BlockActor* actor, FloatParams parameters) const override;
  bool isAdder() const { return _type == EType::Adder; }

  template <class V>
  void Fields(V& v) {
    BlockEffect::Fields(v);
    v("projectile", projectile);
    v("toModifieds", toModifieds, defs::optional);
    v("_type", _type, defs::optional);
  }

  std::string projectile;
  std::vector<IndexPair> toModifieds;
  EType _type = EType::Adder;

 private:
  void Apply(BlockActor* actor, FloatParams parameters, bool on) const;
};

// The template's projectiles bounce p0 rounded more times.
class ShooterBoundCount : public BlockEffect {
 public:
  void On(BlockActor* actor, FloatParams parameters) const override;
  template <class V>
  void Fields(V& v) {
    BlockEffect::Fields(v);
    v("projectile", projectile);
  }
  std::string projectile;
};

// The owner's projectile look = p0 truncated (no battle rule reads it).
class SetProjectilePreset : public BlockEffect {
 public:
  void On(BlockActor* actor, FloatParams parameters) const override;
};

}  // namespace BlockSystem

BH_DEFINE_ENUM_NAMES(BlockSystem::OverrideProjectile::EMode, BH_OVERRIDE_PROJECTILE_MODE)
BH_DEFINE_ENUM_NAMES(BlockSystem::ProjectileModifier::EType, BH_PROJECTILE_MODIFIER_TYPE)
