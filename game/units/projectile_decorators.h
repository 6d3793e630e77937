#pragma once
// Decorators: optional components on a projectile object that add looks to a flight without
// touching its rules: a beam from the launch point to the target, a flickering lightning bolt, a
// line that follows the projectile, a size by merge level or range, a grow-in and shrink-out, and
// a trail coloured by side. Each subscribes once, when it wakes, to the hooks its projectile raises
// at initialisation, launch, effect and despawn; the subscriptions last across every reuse.
//
// A projectile template names its decorators as definitions (the *Data classes, registered as
// "ProjectileSystem.Laser" and so on); each adds its component and the children it draws with.
// Every time here is scaled game time.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/anim/line_renderer.h"
#include "engine/anim/particle.h"
#include "engine/anim/sprite_renderer.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/tween/tween.h"
#include "game/data/definition.h"
#include "game/data/engine_enums.h"
#include "game/framework/curve.h"

namespace ProjectileSystem {

class ProjectileBehavior;

class ProjectileDecorator : public engine::Behaviour {
 public:
  // Finds the projectile on the same object and runs Initialize.
  void Awake() override;
  ProjectileBehavior* Owner() const { return owner; }

  // Each kind subscribes here to the owner's hooks it uses.
  virtual void Initialize() = 0;
  virtual void OnShoot() {}
  virtual void OnEffect() {}
  virtual void OnDespawn() {}
  virtual void OnInitialized() {}

 protected:
  void SubscribeShoot();
  void SubscribeEffect();
  void SubscribeDespawn();
  void SubscribeInitialize();

  ProjectileBehavior* owner = nullptr;
};

// ---- Laser: a beam drawn from the launch point to the target when the projectile lands ----

struct LaserSettings {
  template <class V>
  void Fields(V& v) {
    v("lineStartScale", lineStartScale, defs::optional);
    v("lineStartDuration", lineStartDuration, defs::optional);
    v("lineEndScale", lineEndScale, defs::optional);
    v("lineEndDuration", lineEndDuration, defs::optional);
    v("lineScale", lineScale, defs::optional);
    v("lineCount", lineCount, defs::optional);
  }
  engine::Vector3 lineStartScale{1.0f, 0.0f, 1.0f};
  float lineStartDuration = 0.1f;
  engine::Vector3 lineEndScale{1.0f, 0.0f, 1.0f};
  float lineEndDuration = 0.1f;
  float lineScale = 1.0f;
  // Line renderers of the beam, made by the template.
  int32_t lineCount = 1;
};

class Laser : public ProjectileDecorator, public LaserSettings {
 public:
  void Initialize() override;
  void OnShoot() override;
  void OnDespawn() override;

  engine::ParticleSystem* _start = nullptr;
  engine::ParticleSystem* _end = nullptr;
  engine::Transform* line = nullptr;
  std::vector<engine::LineRenderer*> _lines;
  engine::Vector3 originPosition{};
};

// ---- Lightning: a jagged bolt from the launch point to the target, flashed at the effect ----

struct LightningSettings {
  template <class V>
  void Fields(V& v) {
    v("fadeDuration", fadeDuration, defs::optional);
    v("boltCount", boltCount, defs::optional);
    v("flashSprite", flashSprite, defs::optional);
  }
  float fadeDuration = 0.5f;
  // Bolts (line renderers of lineList) made by the template.
  int32_t boltCount = 3;
  // Sprite key of the two start flashes; empty for none.
  std::string flashSprite;
};

class Lightning : public ProjectileDecorator, public LightningSettings {
 public:
  static constexpr int32_t POINT_COUNT = 10;
  static constexpr float RANDOM_WEIGHT = 0.2f;

  void Initialize() override;
  void OnShoot() override;
  void OnEffect() override;

  engine::Transform* trnPivot = nullptr;
  engine::Transform* trnStartLight1 = nullptr;
  engine::Transform* trnStartLight2 = nullptr;
  std::vector<engine::LineRenderer*> lineList;
  engine::LineRenderer* lightLine = nullptr;
  engine::GameObject* objLine = nullptr;
  // Per bolt, one drift velocity per point.
  std::vector<std::vector<engine::Vector2>> lineSpeedList;
  engine::RoutineHandle fade;

 private:
  engine::Routine CoFade(size_t count);
};

// ---- LineConnect: a line from the launch point to the projectile ----

class LineConnect : public ProjectileDecorator {
 public:
  void Initialize() override;
  void OnShoot() override;
  void OnDespawn() override;
  void LateUpdate() override;

  engine::LineRenderer* _line = nullptr;
  engine::Vector3 originPosition{};
};

// ---- ScaleByLevel: the projectile's Scale read from a curve over the sender's merge level ----

struct ScaleByLevelSettings {
  template <class V>
  void Fields(V& v) {
    v("_scaleCurve", _scaleCurve);
  }
  Curve _scaleCurve;
};

class ScaleByLevel : public ProjectileDecorator, public ScaleByLevelSettings {
 public:
  void Initialize() override;
  void OnInitialized() override;
};

// ---- ScaleByRange: the object's size read from a curve over the projectile's range ----

struct ScaleByRangeSettings {
  template <class V>
  void Fields(V& v) {
    v("scaleCurve", scaleCurve);
  }
  Curve scaleCurve;
};

class ScaleByRange : public ProjectileDecorator, public ScaleByRangeSettings {
 public:
  void Initialize() override;
  void OnRangeChanged(int32_t range);
};

// ---- ScaleTween: grow in at launch, shrink out at the despawn request ----

struct ScaleTweenSettings {
  template <class V>
  void Fields(V& v) {
    v("shootStartScale", shootStartScale, defs::optional);
    v("shootEndScale", shootEndScale, defs::optional);
    v("shootDuration", shootDuration, defs::optional);
    v("shootEase", shootEase, defs::optional);
    v("despawnEndScale", despawnEndScale, defs::optional);
    v("despawnDuration", despawnDuration, defs::optional);
    v("despawnEase", despawnEase, defs::optional);
  }
  float shootStartScale = 0.1f;
  float shootEndScale = 1.0f;
  // In tempo periods, as the despawn duration.
  float shootDuration = 0.3f;
  engine::Ease shootEase = engine::Ease::OutSine;
  float despawnEndScale = 0.0f;
  float despawnDuration = 0.15f;
  engine::Ease despawnEase = engine::Ease::OutSine;
};

class ScaleTween : public ProjectileDecorator, public ScaleTweenSettings {
 public:
  void Initialize() override;
  void OnShoot() override;
  void OnDespawn() override;

  engine::Tween t;
};

// ---- TrailColorByTeam: the trail blue for the player's shots, red for the enemy's ----

struct TrailColorByTeamSettings {
  template <class V>
  void Fields(V& v) {
    v("ally", ally, defs::optional);
    v("enemy", enemy, defs::optional);
    v("trailTime", trailTime, defs::optional);
  }
  engine::Color ally{0.0f, 0.0f, 1.0f, 1.0f};
  engine::Color enemy{1.0f, 0.0f, 0.0f, 1.0f};
  // Seconds a trail point lasts, given to the trail the template makes.
  float trailTime = 0.3f;
};

class TrailColorByTeam : public ProjectileDecorator, public TrailColorByTeamSettings {
 public:
  void Initialize() override;
  void OnShoot() override;

  engine::TrailRenderer* target = nullptr;
};

// ---- the decorators as a projectile template names them ----

class ProjectileDecoratorData : public defs::Definition {
 public:
  // Adds the decorator and the children it draws with to a projectile object being built.
  virtual void Build(engine::GameObject* projectile) const = 0;
  template <class V>
  void Fields(V& v) {
    Definition::Fields(v);
  }
};

struct NoDecoratorSettings {
  template <class V>
  void Fields(V&) {}
};

// A decorator kind as a definition: the settings it hands to the component it adds.
template <class Settings, class Component>
class DecoratorDataOf : public ProjectileDecoratorData, public Settings {
 public:
  void Build(engine::GameObject* projectile) const override {
    Component* c = projectile->AddComponent<Component>();
    if constexpr (std::is_base_of_v<Settings, Component>) static_cast<Settings&>(*c) = *this;
    Wire(c, projectile);
  }
  template <class V>
  void Fields(V& v) {
    ProjectileDecoratorData::Fields(v);
    Settings::Fields(v);
  }

 protected:
  // Makes the children the component draws with.
  virtual void Wire(Component*, engine::GameObject*) const {}
};

class LaserData : public DecoratorDataOf<LaserSettings, Laser> {
 public:
  std::string Validate() const override;

 protected:
  void Wire(Laser* laser, engine::GameObject* projectile) const override;
};

class LightningData : public DecoratorDataOf<LightningSettings, Lightning> {
 public:
  std::string Validate() const override;

 protected:
  void Wire(Lightning* lightning, engine::GameObject* projectile) const override;
};

class LineConnectData : public DecoratorDataOf<NoDecoratorSettings, LineConnect> {
 protected:
  void Wire(LineConnect* c, engine::GameObject* projectile) const override;
};

class ScaleByLevelData : public DecoratorDataOf<ScaleByLevelSettings, ScaleByLevel> {
 public:
  std::string Validate() const override { return _scaleCurve.Problem(); }
};

class ScaleByRangeData : public DecoratorDataOf<ScaleByRangeSettings, ScaleByRange> {
 public:
  std::string Validate() const override { return scaleCurve.Problem(); }
};

class ScaleTweenData : public DecoratorDataOf<ScaleTweenSettings, ScaleTween> {};

class TrailColorByTeamData : public DecoratorDataOf<TrailColorByTeamSettings, TrailColorByTeam> {
 protected:
  void Wire(TrailColorByTeam* c, engine::GameObject* projectile) const override;
};

}  // namespace ProjectileSystem
