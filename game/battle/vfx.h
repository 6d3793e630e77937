#pragma once
// Particle visuals and sounds named by definitions: a template path and an offset spawned from the
// spawn pool, a sound key played once.
#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/template.h"
#include "game/data/definition.h"

class VFXInfo {
 public:
  // Under the parent at local position _offset; none without a template.
  engine::GameObject* Spawn(engine::Transform* parent) const;
  // At position + _offset with the template's rotation and no parent; none without a template.
  engine::GameObject* Spawn(engine::Vector3 position) const;
  bool HasTemplate() const { return !_template.empty(); }

  template <class V>
  void Fields(V& v) {
    v("_template", _template, defs::optional);
    v("_offset", _offset, defs::optional);
  }

  // The template's resource path; empty for none.
  std::string _template;
  engine::Vector3 _offset{0.0f, 0.0f, -0.99f};
};

// A one-shot sound by key and volume.
class SoundRef {
 public:
  bool HasClip() const { return !clip.empty(); }
  // Plays once on the effect channel; nothing without a clip or a sound manager.
  void PlayOneShot() const;

  template <class V>
  void Fields(V& v) {
    v("clip", clip);
    v("volume", volume, defs::optional);
  }

  std::string clip;
  float volume = 1.0f;
};

// On a particle template: Despawn stops its particles, waits despawnDelay seconds of game time and
// gives the object back to the spawn pool.
class VFXBehavior : public engine::Behaviour {
 public:
  void Awake() override;
  void Despawn();
  float despawnDelay = 0.0f;

 private:
  engine::Routine CoDespawn();
};

// Gives its object back to the spawn pool `delay` seconds of game time after each enable.
class AutoDespawn : public engine::Behaviour {
 public:
  void OnEnable() override;
  float delay = 1.1f;

 private:
  engine::Routine CoDespawn();
};
