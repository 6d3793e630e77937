/*
 * Keeps per-template changes for one block and applies them to the projectiles it fires.
 * Registrations pile up in maps keyed by the template path the ability names; SpawnProjectile
 * reads the sums and extra effects, and ApplyParameterChanges later writes the setters and
 * modifiers into the same projectile. The override decides which template is spawned but never
 * which key the changes are read under.
 */
#include "game/units/shooter.h"

#include "engine/log.h"
#include "engine/spawn_pool.h"
#include "engine/template.h"
#include "game/framework/numeric.h"
#include "game/units/block_actor.h"

namespace {

// Looks a key up without creating it, unlike operator[]. The pointer leads into the map and holds
// until that entry is erased.
template <class Map>
const typename Map::mapped_type* Find(const Map& map, const std::string& key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

// Searches from the back and erases one match. With values 5, 7, 5 on the same slot and number,
// removing 5 leaves 5, 7. A known key without a match is left alone silently.
void RemoveLast(std::map<std::string, std::vector<Shooter::EffectModifier>>& map, const std::string& projectile,
                int32_t index, int32_t parameterIndex, float value) {
  auto it = map.find(projectile);
  if (it == map.end()) {
    engine::Debug::LogError("부르면 안되는데 부름");
    return;
  }
  auto& list = it->second;
  // The test comes before the decrement, so an empty list ends at once and the unsigned index
  // never wraps inside the body.
  for (size_t i = list.size(); i-- > 0;) {
    const Shooter::EffectModifier& m = list[i];
    if (m.Modifier == value && m.Index == index && m.ParameterIndex == parameterIndex) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

}  // namespace

void Shooter::AddSetter(const std::string& projectile, int32_t index, int32_t parameterindex, float setter) {
  setters[projectile].push_back({index, parameterindex, setter});
}

void Shooter::RemoveSetter(const std::string& projectile, int32_t index, int32_t parameterindex, float setter) {
  RemoveLast(setters, projectile, index, parameterindex, setter);
}

void Shooter::AddModifier(const std::string& projectile, int32_t index, int32_t parameterindex, float modifier) {
  modifiers[projectile].push_back({index, parameterindex, modifier});
}

void Shooter::RemoveModifier(const std::string& projectile, int32_t index, int32_t parameterindex, float modifier) {
  RemoveLast(modifiers, projectile, index, parameterindex, modifier);
}

void Shooter::AddEffect(const std::string& projectile, const ProjectileSystem::EffectSlot& added) {
  effects[projectile].push_back(added);
}

void Shooter::RemoveEffect(const std::string& projectile, const ProjectileSystem::EffectSlot& toRemove) {
  auto it = effects.find(projectile);
  if (it == effects.end()) {
    engine::Debug::LogError("없는거 없애려고함");
    return;
  }
  auto& list = it->second;
  // Going backwards keeps the indices still to be visited valid after an erase: removing A from A,
  // B, A takes index 2, then 0, and leaves B.
  for (size_t i = list.size(); i-- > 0;)
    if (list[i] == toRemove) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
}

void Shooter::AddAttackResultEffect(const std::string& projectile,
                                    const Battle::AttackResultEffects::AttackResultEffectSlot& added) {
  attackResultEffects[projectile].push_back(added);
}

void Shooter::OverrideProjectile(const std::string& from, const std::string& to) { overrides[from] = to; }

std::string Shooter::TryGetOverrideProjectile(const std::string& source) const {
  auto it = overrides.find(source);
  // Only one step is followed: with A to B and B to C registered, A gives B.
  return it == overrides.end() ? source : it->second;
}

void Shooter::AddBoundModifier(const std::string& projectile, int32_t modifier) {
  int32_t& sum = boundModifiers[projectile];
  sum = numeric::SaturatingAdd(sum, modifier);
}

int32_t Shooter::GetBoundModifier(const std::string& projectile) const {
  const int32_t* sum = Find(boundModifiers, projectile);
  return sum ? *sum : 0;
}

void Shooter::AddRangeModifier(const std::string& projectile, int32_t modifier) {
  int32_t& sum = rangeModifiers[projectile];
  sum = numeric::SaturatingAdd(sum, modifier);
}

int32_t Shooter::GetRangeModifier(const std::string& projectile) const {
  const int32_t* sum = Find(rangeModifiers, projectile);
  return sum ? *sum : 0;
}

const std::vector<Shooter::EffectModifier>* Shooter::GetSetters(const std::string& projectile) const {
  return Find(setters, projectile);
}

const std::vector<Shooter::EffectModifier>* Shooter::GetModifiers(const std::string& projectile) const {
  return Find(modifiers, projectile);
}

const std::vector<ProjectileSystem::EffectSlot>* Shooter::GetEffects(const std::string& projectile) const {
  return Find(effects, projectile);
}

const std::vector<Battle::AttackResultEffects::AttackResultEffectSlot>* Shooter::GetAttackResultEffects(
    const std::string& projectile) const {
  return Find(attackResultEffects, projectile);
}

void Shooter::Clear() {
  // Keeping the keys lets a block effect that ends after the disable remove its entry without
  // logging an error. The getters then return an empty list, not null.
  for (auto& [key, list] : setters) list.clear();
  for (auto& [key, list] : modifiers) list.clear();
  for (auto& [key, list] : effects) list.clear();
  for (auto& [key, list] : attackResultEffects) list.clear();
  boundModifiers.clear();
  rangeModifiers.clear();
  overrides.clear();
}

ProjectileSystem::ProjectileBehavior* Shooter::SpawnProjectile(const std::string& projectile, engine::Vector3 position,
                                                               BlockSystem::BlockActor* owner, bool includeBasicOnHit) {
  const engine::Template spawned = engine::Templates::Get(TryGetOverrideProjectile(projectile));
  if (!spawned) {
    engine::Debug::LogError("No projectile template: " + TryGetOverrideProjectile(projectile));
    return nullptr;
  }
  engine::GameObject* go = engine::SpawnPool::Spawn(spawned, position);
  auto* p = go ? go->GetComponent<ProjectileSystem::ProjectileBehavior>() : nullptr;
  if (!p) {
    engine::Debug::LogError("Projectile template makes no projectile: " + spawned.path());
    // The object was already taken from the pool, so it is handed back before giving up.
    if (go) engine::SpawnPool::Despawn(go);
    return nullptr;
  }
  p->sourceTemplate = spawned;
  // Added to what the projectile already carries: a Bound of 1 with a registered 2 becomes 3.
  p->Bound = numeric::SaturatingAdd(p->Bound, GetBoundModifier(projectile));
  p->SetRange(numeric::SaturatingAdd(p->Range(), GetRangeModifier(projectile)));
  if (const auto* added = GetEffects(projectile))
    for (const ProjectileSystem::EffectSlot& slot : *added) p->AddEffect(slot);
  p->GetAttackResultEffectFromBlock(owner, includeBasicOnHit);
  if (const auto* added = GetAttackResultEffects(projectile)) p->AddAttackResultEffect(*added);
  return p;
}

// Setters go first because they overwrite: a setter of 5 and a modifier of 2 on one number give 7,
// while the other order would lose the 2. Run it once per shot, since a modifier on a number
// without a setter would be added again.
void Shooter::ApplyParameterChanges(const std::string& projectile, ProjectileSystem::ProjectileBehavior* target) const {
  if (!target) return;
  if (const auto* list = GetSetters(projectile))
    for (const EffectModifier& m : *list) target->SetDefaultEffect(m.Index, m.ParameterIndex, m.Modifier);
  if (const auto* list = GetModifiers(projectile))
    for (const EffectModifier& m : *list) target->ModifyDefaultEffect(m.Index, m.ParameterIndex, m.Modifier);
}
