/*
 * Hands projectile changes from a block's effects to its shooter, addressed by a projectile
 * template's path. On turns the ability's numbers into slots, range, bounces or changed
 * parameters; an Off derives the same change again and asks the shooter to undo it, so it needs
 * the numbers On had. A null block or one without a shooter is skipped silently, while several
 * effects log missing numbers or entries. SetProjectilePreset bypasses the shooter and writes to
 * the block itself.
 */
#include "game/abilities/effects/shooter_effects.h"

#include <memory>

#include "engine/log.h"
#include "game/data/definition_registry.h"
#include "game/framework/numeric.h"
#include "game/units/block_actor.h"
#include "game/units/shooter.h"

namespace BlockSystem {

namespace {
::Shooter* ShooterOf(BlockActor* actor) { return actor ? actor->Shooter() : nullptr; }
}  // namespace

// ---- AddProjectileEffect ----

std::vector<ProjectileSystem::EffectSlot> AddProjectileEffect::BuildSlots(FloatParams parameters) const {
  // Slots are built anew on each call, in entry order, with each entry picking its own numbers
  // from the shared parameters. An entry without a target leaves the slot's Target null.
  std::vector<ProjectileSystem::EffectSlot> built;
  for (const Slot& entry : slots) {
    ProjectileSystem::EffectSlot slot(entry.Effect, entry.Delay,
                                      std::optional<std::vector<float>>(PickParameters(entry.Parameters, parameters)));
    slot.Target = entry.Target;
    built.push_back(std::move(slot));
  }
  return built;
}

void AddProjectileEffect::On(BlockActor* actor, FloatParams parameters) const {
  // Checked before the shooter lookup, so an empty definition is logged even for a block that has
  // no shooter.
  if (slots.empty()) {
    engine::Debug::LogError("슬롯이없다.");
    return;
  }
  if (::Shooter* shooter = ShooterOf(actor))
    for (const ProjectileSystem::EffectSlot& slot : BuildSlots(parameters)) shooter->AddEffect(projectile, slot);
}

// Nothing is remembered from On: the slots passed for removal are fresh objects that match the
// added ones only when the parameters are the same.
void AddProjectileEffect::Off(BlockActor* actor, FloatParams parameters) const {
  if (slots.empty()) {
    engine::Debug::LogError("슬롯이없다.");
    return;
  }
  if (::Shooter* shooter = ShooterOf(actor))
    for (const ProjectileSystem::EffectSlot& slot : BuildSlots(parameters)) shooter->RemoveEffect(projectile, slot);
}

// ---- ModifyProjectileRange ----

void ModifyProjectileRange::On(BlockActor* actor, FloatParams parameters) const {
  if (parameters.empty()) {
    engine::Debug::LogError("패러미터가 없다");
    return;
  }
  if (::Shooter* shooter = ShooterOf(actor)) shooter->AddRangeModifier(projectile, numeric::RoundToEven(parameters[0]));
}

void ModifyProjectileRange::Off(BlockActor* actor, FloatParams parameters) const {
  if (parameters.empty()) {
    engine::Debug::LogError("패러미터가 없다");
    return;
  }
  // Off adds the negated range: 2.5 rounds to 2 and is added as -2. The saturating subtraction
  // covers the lowest integer, whose plain negation would overflow.
  if (::Shooter* shooter = ShooterOf(actor))
    shooter->AddRangeModifier(projectile, numeric::SaturatingSub(0, numeric::RoundToEven(parameters[0])));
}

// ---- OverrideProjectile ----

void OverrideProjectile::On(BlockActor* actor, FloatParams) const {
  ::Shooter* shooter = ShooterOf(actor);
  if (!shooter) return;
  if (mode == EMode::Common) {
    shooter->OverrideProjectile(from, to);
    return;
  }
  if (mode != EMode::LevelCondition) return;
  // Scans from the back, so elements must be listed by rising level. With required levels 1, 5 and
  // 10, a level 7 block fails 10 and takes 5. If no level is reached, nothing is overridden. The
  // block needs no null check here, since a null one has no shooter and has already returned.
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
    if (it->required <= actor->Level()) {
      shooter->OverrideProjectile(from, it->to);
      return;
    }
  }
}

// ---- ProjectileAttackResultEffect ----

void ProjectileAttackResultEffect::On(BlockActor* actor, FloatParams) const {
  // The ability's numbers are ignored; the slot is passed on as the definition holds it.
  if (::Shooter* shooter = ShooterOf(actor)) shooter->AddAttackResultEffect(projectile, toadd);
}

// ---- ProjectileModifier ----

void ProjectileModifier::Apply(BlockActor* actor, FloatParams parameters, bool on) const {
  if (parameters.empty()) {
    engine::Debug::LogError("패러미터 누락");
    return;
  }
  if (toModifieds.empty()) {
    engine::Debug::LogError("수정할게 없음");
    return;
  }
  ::Shooter* shooter = ShooterOf(actor);
  if (!shooter) return;
  // Pairs and numbers are matched by position and the shorter list ends the loop: three pairs with
  // two numbers change only the first two. A pair (0, 1) with number 3 addresses parameter 1 of
  // effect 0, adding 3 as an adder or writing 3 as a setter.
  for (size_t i = 0; i < toModifieds.size() && i < parameters.size(); ++i) {
    const IndexPair& pair = toModifieds[i];
    const float value = parameters[i];
    if (isAdder()) {
      if (on)
        shooter->AddModifier(projectile, pair.Effect, pair.Parameter, value);
      else
        shooter->RemoveModifier(projectile, pair.Effect, pair.Parameter, value);
    } else if (on) {
      shooter->AddSetter(projectile, pair.Effect, pair.Parameter, value);
    } else {
      // Removal passes the original value, not a negated one, for setters and adders alike.
      shooter->RemoveSetter(projectile, pair.Effect, pair.Parameter, value);
    }
  }
}

void ProjectileModifier::On(BlockActor* actor, FloatParams parameters) const { Apply(actor, parameters, true); }
void ProjectileModifier::Off(BlockActor* actor, FloatParams parameters) const { Apply(actor, parameters, false); }

// ---- ShooterBoundCount, SetProjectilePreset ----

void ShooterBoundCount::On(BlockActor* actor, FloatParams parameters) const {
  if (parameters.empty()) {
    engine::Debug::LogError("데이터누락");
    return;
  }
  // With no Off here, every firing adds its bounces on top of the earlier ones.
  if (::Shooter* shooter = ShooterOf(actor)) shooter->AddBoundModifier(projectile, numeric::RoundToEven(parameters[0]));
}

void SetProjectilePreset::On(BlockActor* actor, FloatParams parameters) const {
  if (!actor || parameters.empty()) return;
  // Cuts the fraction instead of rounding, so 2.9 selects preset 2.
  actor->ProjectileVisualPreset = numeric::TruncToInt32(parameters[0]);
}

}  // namespace BlockSystem

BH_DEFINITION(BlockSystem::AddProjectileEffect);
BH_DEFINITION(BlockSystem::ModifyProjectileRange);
BH_DEFINITION(BlockSystem::OverrideProjectile);
BH_DEFINITION(BlockSystem::ProjectileAttackResultEffect);
BH_DEFINITION(BlockSystem::ProjectileModifier);
BH_DEFINITION(BlockSystem::ShooterBoundCount);
BH_DEFINITION(BlockSystem::SetProjectilePreset);
