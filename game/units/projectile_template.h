#pragma once
// A projectile kind as a definition: the template path it is spawned by, its body, the settings of
// its projectile and movement, its default effect slots and its decorators. Loading the definition
// registers the template under its path (engine::Templates), so launchers spawn it from the spawn
// pool by path; the registration ends with the definition.
//
//   "Projectile.Arrow": {"$type": "ProjectileTemplate", "path": "Projectile/Arrow",
//                        "movement": {"type": "Timebase", "defaultSpeed": 0.5},
//                        "defaultEffects": [{"Effect": "ProjectileEffect.Damage"}]}
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "game/data/definition.h"
#include "game/units/projectile_behavior.h"
#include "game/units/projectile_decorators.h"
#include "game/units/projectile_movement.h"

namespace ProjectileSystem {

class ProjectileTemplate : public defs::Definition {
 public:
  ~ProjectileTemplate() override;

  // A fresh projectile object; its behaviours wake once every part is in place.
  engine::GameObject* Build(engine::Transform* parent) const;
  // The template registered under `path` by this definition, or none.
  static const ProjectileTemplate* Registered(const std::string& path);

  std::string Validate() const override;
  void OnLoaded() override;

  template <class V>
  void Fields(V& v) {
    Definition::Fields(v);
    v("path", path);
    v("sprite", sprite, defs::optional);
    v("bodyScale", bodyScale, defs::optional);
    v("sortingOrder", sortingOrder, defs::optional);
    v("teamColored", teamColored, defs::optional);
    v("rotation", rotation, defs::optional);
    v("behavior", behavior, defs::optional);
    v("defaultEffects", defaultEffects, defs::optional);
    v("movement", movement, defs::optional);
    v("decorators", decorators, defs::optional);
  }

  // The template's resource path ("Projectile/Arrow").
  std::string path;
  // Sprite key of the body; empty for a projectile without a body.
  std::string sprite;
  engine::Vector3 bodyScale{1.0f, 1.0f, 1.0f};
  int32_t sortingOrder = 10;
  // The body is recoloured by the shooting side.
  bool teamColored = true;
  // The template's own rotation (Euler degrees), which every spawn starts from.
  engine::Vector3 rotation{};
  ProjectileSettings behavior;
  std::vector<EffectSlotData> defaultEffects;
  ProjectileMovementSettings movement;
  std::vector<const ProjectileDecoratorData*> decorators;
};

}  // namespace ProjectileSystem
