#pragma once
// The block's own changes to the projectiles it shoots, keyed by the projectile template's path as
// the ability names it: values written over or added to numbers of the template's default slots,
// extra effect slots, extra after-hit effects, extra bounces and range, and replacement templates.
// Block effects register and remove them; the block's shooting action applies them to each shot.
// Everything is emptied when the block's object is disabled.
//
// A block's shot, in this order:
//   ProjectileBehavior* p = shooter->SpawnProjectile(t, start, owner, includeBasicOnHit);  // steps 1-5
//   ...the action's own launch-sound index and fixed range...
//   shooter->ApplyParameterChanges(t, p);                                                 // setters, modifiers
//   p->Shoot(target, damage, owner);
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "game/battle/attack_result_effects.h"
#include "game/units/projectile_behavior.h"

namespace BlockSystem {
class BlockActor;
}

class Shooter : public engine::Behaviour {
 public:
  // One number of one default slot: its slot index, its index in the slot's numbers, the value.
  struct EffectModifier {
    int32_t Index = 0;
    int32_t ParameterIndex = 0;
    float Modifier = 0.0f;
  };

  void OnDisable() override { Clear(); }

  void AddSetter(const std::string& projectile, int32_t index, int32_t parameterindex, float setter);
  // Removes the last equal entry (exact float equality); a template never registered is logged.
  void RemoveSetter(const std::string& projectile, int32_t index, int32_t parameterindex, float setter);
  void AddModifier(const std::string& projectile, int32_t index, int32_t parameterindex, float modifier);
  void RemoveModifier(const std::string& projectile, int32_t index, int32_t parameterindex, float modifier);
  void AddEffect(const std::string& projectile, const ProjectileSystem::EffectSlot& added);
  // Removes every equal slot; a template never registered is logged.
  void RemoveEffect(const std::string& projectile, const ProjectileSystem::EffectSlot& toRemove);
  void AddAttackResultEffect(const std::string& projectile,
                             const Battle::AttackResultEffects::AttackResultEffectSlot& added);
  // From now on `to` is spawned instead of `from`.
  void OverrideProjectile(const std::string& from, const std::string& to);
  // The replacement of the template, or the template itself.
  std::string TryGetOverrideProjectile(const std::string& source) const;
  // Sums of every registration; removal adds the negative.
  void AddBoundModifier(const std::string& projectile, int32_t modifier);
  int32_t GetBoundModifier(const std::string& projectile) const;
  void AddRangeModifier(const std::string& projectile, int32_t modifier);
  int32_t GetRangeModifier(const std::string& projectile) const;

  // The template's list, or none when it was never registered.
  const std::vector<EffectModifier>* GetSetters(const std::string& projectile) const;
  const std::vector<EffectModifier>* GetModifiers(const std::string& projectile) const;
  const std::vector<ProjectileSystem::EffectSlot>* GetEffects(const std::string& projectile) const;
  const std::vector<Battle::AttackResultEffects::AttackResultEffectSlot>* GetAttackResultEffects(
      const std::string& projectile) const;

  // Empties every list (the keys stay) and the sums and replacements.
  virtual void Clear();

  // A block's shot of template `projectile`: a projectile of its replacement taken from the pool at
  // the position with the template's rotation, its template field set, then (read under
  // `projectile` itself) bounces and range added, the extra slots appended, the owner's after-hit
  // effects and then the registered ones appended. None (logged) when no template is registered
  // at that path or it makes no projectile.
  ProjectileSystem::ProjectileBehavior* SpawnProjectile(const std::string& projectile, engine::Vector3 position,
                                                        BlockSystem::BlockActor* owner, bool includeBasicOnHit);
  // Every setter, then every modifier registered under `projectile`, in list order.
  void ApplyParameterChanges(const std::string& projectile, ProjectileSystem::ProjectileBehavior* target) const;

  std::map<std::string, std::vector<EffectModifier>> setters;
  std::map<std::string, std::vector<EffectModifier>> modifiers;
  std::map<std::string, std::vector<ProjectileSystem::EffectSlot>> effects;
  std::map<std::string, std::vector<Battle::AttackResultEffects::AttackResultEffectSlot>> attackResultEffects;
  std::map<std::string, int32_t> boundModifiers;
  std::map<std::string, int32_t> rangeModifiers;
  std::map<std::string, std::string> overrides;
};
