/*
 * Registers state templates by path, builds their objects and implements two of the components
 * placed on them. Loading a definition stores a builder under its path; Spawn later has the pool
 * produce an object from that template, and Build assembles its components. A shared owner map
 * records which definition holds each path, so that only the holder unregisters it.
 * NonActionBonusState expects Initialize, then Attach; after that the actor's after-turn event
 * either grows its range bonus or resets it.
 */
#include "game/abilities/states/block_state_templates.h"

#include <map>

#include "engine/log.h"
#include "engine/spawn_pool.h"
#include "engine/template.h"
#include "game/data/definition_registry.h"
#include "game/framework/numeric.h"
#include "game/units/block_actor.h"

namespace BlockSystem {

namespace {
// Which definition owns each registered path.
std::map<std::string, const BlockStateTemplate*>& Owners() {
  // A function-local static is constructed on first call, so the map is ready however early a
  // definition uses it.
  static std::map<std::string, const BlockStateTemplate*> owners;
  return owners;
}

engine::GameObject* Visual(const std::string& templatePath, const char* name, engine::Transform* parent) {
  engine::GameObject* go = nullptr;
  // An empty or unregistered path, or a failed instantiation, falls through to a plain empty
  // object, so callers get something to hold either way. It is returned inactive.
  if (!templatePath.empty() && engine::Templates::Has(templatePath)) go = engine::Templates::Instantiate(templatePath, parent);
  if (!go) go = engine::GameObject::Create(name, parent);
  go->SetActive(false);
  return go;
}
}  // namespace

// ---- BlockStateTemplate ----

BlockStateTemplate::~BlockStateTemplate() {
  auto it = Owners().find(path);
  // If two definitions share a path, the later one holds it, and destroying the earlier one must
  // leave that registration alone.
  if (it == Owners().end() || it->second != this) return;
  Owners().erase(it);
  engine::Templates::Unregister(path);
}

std::string BlockStateTemplate::Validate() const {
  if (path.empty()) return "a state template needs a path";
  // front() and back() are undefined on an empty string, so the empty check has to come first.
  if (path.front() == '/' || path.back() == '/') return "a template path has no leading or trailing '/': " + path;
  return {};
}

void BlockStateTemplate::OnLoaded() {
  auto& owners = Owners();
  // Loading the same definition again is not a conflict and gives no warning.
  if (auto it = owners.find(path); it != owners.end() && it->second != this)
    engine::Debug::LogWarning("State template path registered again, the later one holds: " + path);
  owners[path] = this;
  // The builder captures a raw this, so the registration must not outlive the definition; the
  // destructor removes it while this definition is still the holder.
  engine::Templates::Register(path, [this](engine::Transform* parent) { return Build(parent); });
}

engine::GameObject* BlockStateTemplate::Spawn(engine::Transform* parent) const {
  return engine::SpawnPool::Spawn(engine::Templates::Get(path), parent);
}

// ---- CardProjectiles ----

ProjectileSystem::ProjectileBehavior* CardProjectiles::GetProjectile(const CardDrawState& state, int32_t cardType) const {
  if (cardType < 0 || cardType >= static_cast<int32_t>(cards.size())) return nullptr;
  const std::string& path = cards[static_cast<size_t>(cardType)];
  // An empty path leaves an empty template, so it ends in the same error as an unknown one.
  const engine::Template t = path.empty() ? engine::Template{} : engine::Templates::Get(path);
  if (!t) {
    engine::Debug::LogError("No card projectile template for card " + std::to_string(cardType) + ": " + path);
    return nullptr;
  }
  engine::GameObject* go = engine::SpawnPool::Spawn(t, state.transform()->position() + CardDrawState::offset);
  auto* p = go ? go->GetComponent<ProjectileSystem::ProjectileBehavior>() : nullptr;
  if (!p) {
    engine::Debug::LogError("Card projectile template makes no projectile: " + path);
    if (go) engine::SpawnPool::Despawn(go);
    return nullptr;
  }
  p->sourceTemplate = t;
  // The card's parameter means something different per type: an effect argument for yellow, a
  // whole-number Bound for red (2.7 becomes 2), and for blue a multiplier that replaces the
  // projectile's current one. Other cards leave the projectile as spawned.
  switch (static_cast<CardDrawState::ECardType>(cardType)) {
    case CardDrawState::ECardType::Yellow:
      if (_yellowCardEffect)
        p->AddEffect(_yellowCardEffect, CardDrawState::yellowCardDelay, std::vector<float>{state._yellow().Parameter});
      break;
    case CardDrawState::ECardType::Red:
      p->Bound = numeric::TruncToInt32(state._red().Parameter);
      break;
    case CardDrawState::ECardType::Blue:
      p->DamageMultiplier = state._blue().Parameter;
      break;
    default:
      break;
  }
  return p;
}

// ---- templates ----

engine::GameObject* ChargeStateTemplate::Build(engine::Transform* parent) const {
  engine::GameObject* go = engine::GameObject::Create(definitionId().empty() ? path : definitionId(), parent);
  // Kept inactive until both effects are set, so the state is never active with its effect
  // pointers missing.
  go->SetActive(false);
  ChargeState* state = go->AddComponent<ChargeState>();
  state->effect1 = Visual(effect1, "effect1", go->transform());
  state->effect2 = Visual(effect2, "effect2", go->transform());
  go->SetActive(true);
  return go;
}

engine::GameObject* CardDrawStateTemplate::Build(engine::Transform* parent) const {
  engine::GameObject* go = engine::GameObject::Create(definitionId().empty() ? path : definitionId(), parent);
  go->AddComponent<CardDrawState>();
  CardProjectiles* cardProjectiles = go->AddComponent<CardProjectiles>();
  // The component gets its own copy of the list, which GetProjectile indexes by card type.
  cardProjectiles->cards = cards;
  cardProjectiles->_yellowCardEffect = _yellowCardEffect;
  return go;
}

engine::GameObject* NonActionBonusStateTemplate::Build(engine::Transform* parent) const {
  engine::GameObject* go = engine::GameObject::Create(definitionId().empty() ? path : definitionId(), parent);
  NonActionBonusState* state = go->AddComponent<NonActionBonusState>();
  state->_stackVFX = _stackVFX;
  state->_clearVFX = _clearVFX;
  state->_stackSFX = _stackSFX;
  state->_clearSFX = _clearSFX;
  return go;
}

// ---- NonActionBonusState ----

NonActionBonusState::NonActionBonusState() : modifier(std::make_shared<PropertyModifier>(0.0f, 0.0f)) {}

void NonActionBonusState::Initialize(FloatParams parameters) {
  // Without parameters the current step is kept.
  if (!parameters.empty()) valuePerTick = parameters[0];
}

void NonActionBonusState::Attach(BlockActor* actor) {
  if (!actor) return;
  owner = actor;
  actor->onAfterTurnAction() += engine::Delegate<>::Bind(this, &NonActionBonusState::UpdateState);
  // A despawned object can be handed out again by the pool, so the bonus of its last use is
  // cleared before the modifier is added. Stack and Clear later edit this same shared modifier
  // instead of adding more.
  modifier->Adder = 0.0f;
  modifier->Multiplier = 0.0f;
  actor->RangeProperty.AddModifier(modifier, BlockProperty::second_pass_layer);
}

void NonActionBonusState::Remove(BlockActor*) { engine::SpawnPool::Despawn(gameObject()); }

void NonActionBonusState::UpdateState() {
  BlockActor* actor = owner.Get();
  if (!actor) return;
  // With a step of 1, three turns without an action raise the adder to 3, and the next turn with
  // one sets it back to 0.
  if (actor->IsInvokeActionThisTurn)
    Clear();
  else
    Stack();
}

void NonActionBonusState::Stack() {
  BlockActor* actor = owner.Get();
  if (!actor) return;
  modifier->Adder += valuePerTick;
  if (_stackVFX.HasTemplate()) _stackVFX.Spawn(actor->blockPosition());
  if (_stackSFX && _stackSFX->HasClip()) _stackSFX->PlayOneShot();
  Refresh(actor);
}

void NonActionBonusState::Clear() {
  BlockActor* actor = owner.Get();
  if (!actor) return;
  // Drops the whole bonus at once, however many turns built it up.
  modifier->Adder = 0.0f;
  if (_clearVFX.HasTemplate()) _clearVFX.Spawn(actor->blockPosition());
  if (_clearSFX && _clearSFX->HasClip()) _clearSFX->PlayOneShot();
  Refresh(actor);
}

// Call after changing the modifier, so that the range tiles and HUD are updated with the new bonus
// in place.
void NonActionBonusState::Refresh(BlockActor* actor) {
  actor->UpdateRangeTile();
  actor->UpdateHud();
}

}  // namespace BlockSystem

BH_DEFINITION(BlockSystem::ChargeStateTemplate);
BH_DEFINITION(BlockSystem::CardDrawStateTemplate);
BH_DEFINITION(BlockSystem::NonActionBonusStateTemplate);
