/*
 * Applies, ticks and undoes timed conditions on a block. A slot holds the owner, strength and
 * turns left, and forwards Enter, Progress and Exit to its shared definition, which changes the
 * block's factor lists, looks or damage figures; the slot adds visuals and sounds around those
 * calls. Definitions are const and keep no record of the blocks they act on, so an Exit has only
 * the definition's own fields and the slot's value to work from. Each Enter therefore needs one
 * matching Exit or Remove.
 */
#include "game/battle/status_effects.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/time.h"
#include "game/data/definition_registry.h"
#include "game/framework/assets.h"
#include "game/units/block_actor.h"
#include "game/units/block_states.h"

namespace Battle::StatusEffects {

namespace {
// Erases a single occurrence, so overlapping applications stay counted: with two stuns the list
// holds the id twice, and the end of one leaves the other in force. An absent key changes nothing.
void RemoveOne(std::vector<std::string>& list, const std::string& key) {
  auto it = std::find(list.begin(), list.end(), key);
  if (it != list.end()) list.erase(it);
}
}  // namespace

void StatusEffect::Remove(BlockActor* block, float value) const {
  Exit(block, value);
  if (block) block->RemoveStatusProgressVFX(this);
}

// ---- slot ----

StatusEffectSlot::StatusEffectSlot(const StatusEffectDef* effect, BlockActor* owner, int32_t d, float v, int32_t frame)
    : StatusEffect(effect), _owner(owner), duration(d), value(v), startFrame(frame) {}

// The result has no floor: 3 turns lowered by 1 give 2, and a result of 0 or less expires at the
// next Tick that progresses.
StatusEffectSlot::StatusEffectSlot(const StatusEffectSlot& source, int32_t amount) : StatusEffectSlot(source) {
  duration -= amount;
}

void StatusEffectSlot::Enter() const {
  if (!StatusEffect || !_owner) return;
  // Asked before the definition's Enter changes the block, and kept for the lasting visuals below.
  // Inside the slot, StatusEffect names the pointer member, which hides the class of that name.
  const bool first = _owner->IsFirstStatusEffect(StatusEffect);
  StatusEffect->Enter(_owner, value);
  for (const VFXInfo& vfx : StatusEffect->_enterVFXs) vfx.Spawn(_owner->blockPosition());
  for (const SoundRef& sfx : StatusEffect->_enterSFXs) sfx.PlayOneShot();
  if (first)
    for (const VFXInfo& vfx : StatusEffect->_progressVFXs)
      _owner->AddStatusProgressVFX(StatusEffect, vfx.Spawn(_owner->transform()));
}

void StatusEffectSlot::Progress() const {
  if (!StatusEffect || !_owner) return;
  StatusEffect->Progress(_owner, value);
  for (const SoundRef& sfx : StatusEffect->_progressSFXs) sfx.PlayOneShot();
}

void StatusEffectSlot::Exit() const {
  if (!StatusEffect || !_owner) return;
  // While another slot of the same definition remains, the lasting visuals stay and no leaving
  // effects play.
  const bool last = _owner->IsLastStatusEffect(StatusEffect);
  StatusEffect->Exit(_owner, value);
  if (!last) return;
  _owner->RemoveStatusProgressVFX(StatusEffect);
  for (const VFXInfo& vfx : StatusEffect->_exitVFXs) vfx.Spawn(_owner->blockPosition());
  for (const SoundRef& sfx : StatusEffect->_exitSFXs) sfx.PlayOneShot();
}

// Unlike Exit, this drops the lasting visuals without asking whether the slot is the last one, and
// plays no leaving visuals or sounds.
void StatusEffectSlot::Remove() const {
  if (StatusEffect && _owner) StatusEffect->Remove(_owner, value);
}

// A slot applied with duration 2 returns Invalid in its own frame with nothing changed, then
// progresses to 1 (Done), then progresses to 0, runs Exit and returns Expire. The last turn thus
// still has its effect. Only this object's duration drops, and taking an expired slot out of the
// block's list is left to the caller.
StatusEffectSlot::ETickResult StatusEffectSlot::Tick() {
  if (engine::Time::frameCount() == startFrame) return ETickResult::Invalid;
  Progress();
  duration -= 1;
  if (duration <= 0) {
    Exit();
    return ETickResult::Expire;
  }
  return ETickResult::Done;
}

// ---- kinds ----

void Stun::Enter(BlockActor* block, float) const {
  block->actionDisableFactors.push_back(id);
  block->movementDisableFactors.push_back(id);
}

void Stun::Exit(BlockActor* block, float) const {
  RemoveOne(block->actionDisableFactors, id);
  RemoveOne(block->movementDisableFactors, id);
}

void Frozen::Enter(BlockActor* block, float) const {
  const bool first = block->IsFirstStatusEffect(this);
  block->movementDisableFactors.push_back(id);
  if (first) {
    block->OverrideMaterial = Assets::GetMaterial(MaterialType::Frozen);
    block->SetProperMaterial();
  }
}

void Frozen::Exit(BlockActor* block, float) const {
  RemoveOne(block->movementDisableFactors, id);
  if (block->IsLastStatusEffect(this)) {
    block->OverrideMaterial = nullptr;
    block->SetProperMaterial();
  }
}

void Polymorph::Enter(BlockActor* block, float) const {
  block->actionDisableFactors.push_back(id);
  if (block->IsFirstStatusEffect(this)) block->OverrideUnitSprite = Assets::GetSprite(_unitSprite);
  block->SetProperBlockShape();
}

void Polymorph::Exit(BlockActor* block, float) const {
  RemoveOne(block->actionDisableFactors, id);
  if (block->IsLastStatusEffect(this)) block->OverrideUnitSprite = engine::Sprite{};
  block->SetProperBlockShape();
}

void Haste::Enter(BlockActor* block, float) const { block->hasteFactors.push_back(id); }
void Haste::Exit(BlockActor* block, float) const { RemoveOne(block->hasteFactors, id); }

// The factor is recorded by value and Exit takes it back by value, so both need the same number;
// the slot passes its own value to each.
void DamageOverTime::Enter(BlockActor* block, float value) const { block->AddPoisonFactor(value); }
void DamageOverTime::Progress(BlockActor* block, float) const { block->GetDotDamage(); }
void DamageOverTime::Exit(BlockActor* block, float value) const { block->RemovePoisonFactor(value); }

void Vulnerable::Enter(BlockActor* block, float) const {
  // Set rather than added: two slots still give 0.2, and the slot's own value plays no part.
  if (block->IsFirstStatusEffect(this)) block->Vulnerable = power;
}

void Vulnerable::Exit(BlockActor* block, float) const {
  if (block->IsLastStatusEffect(this)) block->Vulnerable = 0.0f;
}

void Weak::Enter(BlockActor* block, float value) const {
  block->AddAttackDebuffFactor(value);
  block->UpdateBonusAttackInfo();
}

void Weak::Exit(BlockActor* block, float value) const {
  block->RemoveAttackDebuffFactor(value);
  block->UpdateBonusAttackInfo();
}

void Charm::Enter(BlockActor* block, float value) const { block->Charm(block->TargetTeam(), value); }

void ShapeShift::Enter(BlockActor*, float) const { engine::Debug::LogError("ShapeShift status effect has no Enter"); }
void ShapeShift::Progress(BlockActor*, float) const {
  engine::Debug::LogError("ShapeShift status effect has no Progress");
}
void ShapeShift::Exit(BlockActor*, float) const { engine::Debug::LogError("ShapeShift status effect has no Exit"); }

}  // namespace Battle::StatusEffects

// These names are literals separate from the C++ class names, so renaming a class leaves its
// registered name as it was.
BH_DEFINITION_NAMED(Battle::StatusEffects::Stun, "StatusEffects.Stun");
BH_DEFINITION_NAMED(Battle::StatusEffects::Frozen, "StatusEffects.Frozen");
BH_DEFINITION_NAMED(Battle::StatusEffects::Polymorph, "StatusEffects.Polymorph");
BH_DEFINITION_NAMED(Battle::StatusEffects::Haste, "StatusEffects.Haste");
BH_DEFINITION_NAMED(Battle::StatusEffects::DamageOverTime, "StatusEffects.DamageOverTime");
BH_DEFINITION_NAMED(Battle::StatusEffects::Vulnerable, "StatusEffects.Vulnerable");
BH_DEFINITION_NAMED(Battle::StatusEffects::Weak, "StatusEffects.Weak");
BH_DEFINITION_NAMED(Battle::StatusEffects::Charm, "StatusEffects.Charm");
BH_DEFINITION_NAMED(Battle::StatusEffects::ShapeShift, "StatusEffects.ShapeShift");
