/*
 * Turns loaded projectile definitions into templates that can be spawned by path. Loading records
 * the definition as owner of its path and registers a builder that points back at it; a build then
 * assembles a sleeping object from the definition's fields and wakes it last. The owner map is
 * shared by all definitions and decides which of several with one path may withdraw the
 * registration, so it has to change together with the engine's registry.
 */
#include "game/units/projectile_template.h"

#include <map>

#include "engine/anim/sprite_renderer.h"
#include "engine/log.h"
#include "engine/template.h"
#include "game/data/definition_registry.h"
#include "game/framework/assets.h"

namespace ProjectileSystem {

namespace {

constexpr size_t kMaxDefaultEffects = 32;
constexpr size_t kMaxDecorators = 16;
constexpr size_t kMaxSounds = 16;

// Which definition owns each registered path.
std::map<std::string, const ProjectileTemplate*>& Owners() {
  static std::map<std::string, const ProjectileTemplate*> owners;
  return owners;
}

}  // namespace

ProjectileTemplate::~ProjectileTemplate() {
  auto it = Owners().find(path);
  // When two definitions used one path, the later one owns it. Destroying the earlier one stops
  // here and leaves the live registration in place.
  if (it == Owners().end() || it->second != this) return;
  Owners().erase(it);
  // The registered builder holds a raw `this`, so it must not outlive the definition.
  engine::Templates::Unregister(path);
}

const ProjectileTemplate* ProjectileTemplate::Registered(const std::string& p) {
  auto it = Owners().find(p);
  return it == Owners().end() ? nullptr : it->second;
}

std::string ProjectileTemplate::Validate() const {
  if (path.empty()) return "a projectile template needs a path";
  // front() and back() need a non-empty string, which the check above ensures.
  if (path.front() == '/' || path.back() == '/') return "a template path has no leading or trailing '/': " + path;
  if (defaultEffects.size() > kMaxDefaultEffects)
    return "at most " + std::to_string(kMaxDefaultEffects) + " default effects";
  for (size_t i = 0; i < defaultEffects.size(); ++i)
    if (!defaultEffects[i].Effect) return "default effect " + std::to_string(i) + " names no effect";
  if (decorators.size() > kMaxDecorators) return "at most " + std::to_string(kMaxDecorators) + " decorators";
  for (size_t i = 0; i < decorators.size(); ++i)
    if (!decorators[i]) return "decorator " + std::to_string(i) + " is null";
  for (const std::vector<SoundRef>* list : {&behavior._shoots, &behavior._effects, &behavior._hits})
    if (list->size() > kMaxSounds) return "at most " + std::to_string(kMaxSounds) + " sounds per list";
  if (behavior.despawnDelay < 0.0f) return "despawnDelay below 0";
  if (movement.defaultSpeed < 0.0f) return "defaultSpeed below 0";
  if (std::string problem = movement.offsetCurve.Problem(); !problem.empty()) return "offsetCurve: " + problem;
  return {};
}

void ProjectileTemplate::OnLoaded() {
  auto& owners = Owners();
  if (auto it = owners.find(path); it != owners.end() && it->second != this)
    engine::Debug::LogWarning("Projectile template path registered again, the later one holds: " + path);
  owners[path] = this;
  engine::Templates::Register(path, [this](engine::Transform* parent) { return Build(parent); });
}

engine::GameObject* ProjectileTemplate::Build(engine::Transform* parent) const {
  engine::GameObject* go = engine::GameObject::Create(definitionId().empty() ? path : definitionId(), parent);
  // Built asleep: every component wakes with its parts wired.
  go->SetActive(false);
  go->transform()->SetLocalRotation(engine::Quaternion::Euler(rotation));

  ProjectileBehavior* p = go->AddComponent<ProjectileBehavior>();
  // Assigns just the settings base of the component; its other members keep their own values.
  static_cast<ProjectileSettings&>(*p) = behavior;
  p->defaultEffects.reserve(defaultEffects.size());
  for (const EffectSlotData& slot : defaultEffects) p->defaultEffects.push_back(slot.ToSlot());
  ProjectileMovement* m = go->AddComponent<ProjectileMovement>();
  static_cast<ProjectileMovementSettings&>(*m) = movement;

  if (!sprite.empty()) {
    engine::GameObject* body = engine::GameObject::Create("Body", go->transform());
    body->transform()->SetLocalScale(bodyScale);
    engine::SpriteRenderer* r = body->AddComponent<engine::SpriteRenderer>();
    r->SetSprite(Assets::GetSprite(sprite));
    r->SetSortingOrder(sortingOrder);
    // Listed for recolouring by side; an empty sprite makes no body and so no entry here.
    if (teamColored) p->teamRelateds.push_back(r);
  }
  // Decorators run after the behaviour, the movement and a possible body exist and before the
  // object wakes, so they can build on all of them.
  for (const ProjectileDecoratorData* d : decorators)
    if (d) d->Build(go);
  go->SetActive(true);
  return go;
}

}  // namespace ProjectileSystem

BH_DEFINITION(ProjectileSystem::ProjectileTemplate);
