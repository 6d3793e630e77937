#pragma once
// The block states' templates as definitions: loading one registers an object template under its
// path (a state component with its visuals), from which the spawn pool hands out states under a
// block. The idle range bonus, NonActionBonusState, is the attachable state of IBlockState.
#include <array>
#include <optional>
#include <string>

#include "engine/object.h"
#include "game/battle/vfx.h"
#include "game/data/definition.h"
#include "game/units/block_property.h"
#include "game/units/block_states.h"
#include "game/units/projectile_behavior.h"

namespace BlockSystem {

// Base of the state templates: the template path.
class BlockStateTemplate : public defs::Definition {
 public:
  ~BlockStateTemplate() override;
  // A fresh state object.
  virtual engine::GameObject* Build(engine::Transform* parent) const = 0;
  // An object of the template from the spawn pool under the parent; none without a template.
  engine::GameObject* Spawn(engine::Transform* parent) const;

  std::string Validate() const override;
  void OnLoaded() override;

  template <class V>
  void Fields(V& v) {
    Definition::Fields(v);
    v("path", path);
  }

  std::string path;
};

// A charge state with its two charge visuals (template paths, shown as children).
class ChargeStateTemplate : public BlockStateTemplate {
 public:
  engine::GameObject* Build(engine::Transform* parent) const override;
  template <class V>
  void Fields(V& v) {
    BlockStateTemplate::Fields(v);
    v("effect1", effect1, defs::optional);
    v("effect2", effect2, defs::optional);
  }
  std::string effect1;
  std::string effect2;
};

// The card projectiles beside a card-draw state: one projectile template per card type and the
// effect the yellow card adds.
class CardProjectiles : public engine::Behaviour {
 public:
  // A projectile of that card's template from the pool at the state's position + the state's
  // offset, not yet launched: the yellow card carries its effect with the yellow number, the red
  // card bounces its number (truncated) times, the blue card multiplies its damage by its number.
  // None (logged) for a type without a template.
  ProjectileSystem::ProjectileBehavior* GetProjectile(const CardDrawState& state, int32_t cardType) const;

  std::array<std::string, 4> cards{};
  const ProjectileSystem::Effect* _yellowCardEffect = nullptr;
};

// A card-draw state with its card projectile templates (indexed Normal, Blue, Red, Yellow).
class CardDrawStateTemplate : public BlockStateTemplate {
 public:
  engine::GameObject* Build(engine::Transform* parent) const override;
  template <class V>
  void Fields(V& v) {
    BlockStateTemplate::Fields(v);
    v("cards", cards, defs::optional);
    v("_yellowCardEffect", _yellowCardEffect, defs::optional);
  }
  std::array<std::string, 4> cards{};
  const ProjectileSystem::Effect* _yellowCardEffect = nullptr;
};

// The idle range bonus: while its block does not act, its range grows by the state's number each
// turn; the turn it acts, the bonus is cleared.
class NonActionBonusState : public engine::Behaviour, public IBlockState {
 public:
  NonActionBonusState();
  // valuePerTick = p0; unchanged without numbers.
  void Initialize(FloatParams parameters) override;
  // Follows the block's turns and adds the bonus to its range.
  void Attach(BlockActor* actor) override;
  // Back to the pool.
  void Remove(BlockActor* actor) override;
  void UpdateState();
  void Stack();
  void Clear();

  VFXInfo _stackVFX;
  VFXInfo _clearVFX;
  std::optional<SoundRef> _stackSFX;
  std::optional<SoundRef> _clearSFX;
  engine::Ref<BlockActor> owner;
  PropertyModifierPtr modifier;
  float valuePerTick = 0.0f;

 private:
  void Refresh(BlockActor* actor);
};

class NonActionBonusStateTemplate : public BlockStateTemplate {
 public:
  engine::GameObject* Build(engine::Transform* parent) const override;
  template <class V>
  void Fields(V& v) {
    BlockStateTemplate::Fields(v);
    v("_stackVFX", _stackVFX, defs::optional);
    v("_clearVFX", _clearVFX, defs::optional);
    v("_stackSFX", _stackSFX, defs::optional);
    v("_clearSFX", _clearSFX, defs::optional);
  }
  VFXInfo _stackVFX;
  VFXInfo _clearVFX;
  std::optional<SoundRef> _stackSFX;
  std::optional<SoundRef> _clearSFX;
};

}  // namespace BlockSystem
