/*
 * Turns projectile hooks into visuals and builds the child objects those visuals draw with. A
 * decorator's Awake looks up the projectile on its own object, then Initialize binds the handlers,
 * which from then on read the owner's start position, target, scale or team and write to lines,
 * transforms and trails. Because projectile objects are pooled, launch handlers first clear what
 * the previous flight left behind, such as running tweens, old line points or a visible bolt. The
 * Wire methods create the children that the handlers use later, and Validate limits how many lines
 * a definition may ask for.
 */
#include "game/units/projectile_decorators.h"

#include <cmath>

#include "engine/action.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/time.h"
#include "game/data/definition_registry.h"
#include "game/framework/assets.h"
#include "game/framework/my_util.h"
#include "game/units/projectile_behavior.h"
#include "game/units/projectile_movement.h"

namespace ProjectileSystem {

namespace {

// Upper limit for both the beam lines of a laser and the bolts of a lightning.
constexpr int32_t kMaxLines = 16;

engine::Vector2 Flat(engine::Vector3 v) { return {v.x, v.y}; }

// Prefers the launch point kept by the movement, because the object itself may have moved since.
// Without a movement it falls back to the object's current position, and without an owner to the
// zero vector.
engine::Vector3 StartPositionOf(ProjectileBehavior* owner) {
  ProjectileMovement* movement = owner ? owner->Movement() : nullptr;
  return movement ? movement->StartPosition() : (owner ? owner->transform()->position() : engine::Vector3{});
}

engine::GameObject* Child(engine::Transform* parent, const std::string& name) {
  return engine::GameObject::Create(name, parent);
}

// With world true the points are board positions and ignore the parent's transform. With world
// false they are relative to the parent, which lets lightning aim its bolts by turning a pivot.
engine::LineRenderer* MakeLine(engine::Transform* parent, const std::string& name, int32_t points, bool world) {
  engine::LineRenderer* line = Child(parent, name)->AddComponent<engine::LineRenderer>();
  line->SetPositionCount(points);
  line->useWorldSpace = world;
  return line;
}

// An empty string means the count is accepted. 0 and 16 both pass, while 17 gives "lineCount must
// be 0 to 16, not 17".
std::string LineCountProblem(int32_t count, const char* what) {
  if (count < 0 || count > kMaxLines)
    return std::string(what) + " must be 0 to " + std::to_string(kMaxLines) + ", not " + std::to_string(count);
  return {};
}

}  // namespace

// ---- base ----

void ProjectileDecorator::Awake() {
  // The owner must be set before Initialize runs, since the Subscribe helpers dereference it
  // unchecked. Without a projectile the decorator logs the error and stays unsubscribed.
  owner = GetComponent<ProjectileBehavior>();
  if (!owner) {
    engine::Debug::LogError("Projectile decorator without a projectile: " + gameObject()->name());
    return;
  }
  Initialize();
}

// Binds the base class's virtual method, so the call reaches the override of the concrete
// decorator. The same holds for the three helpers below.
void ProjectileDecorator::SubscribeShoot() {
  owner->onShootCallback += engine::Delegate<>::Bind(this, &ProjectileDecorator::OnShoot);
}
void ProjectileDecorator::SubscribeEffect() {
  owner->onEffectCallback += engine::Delegate<>::Bind(this, &ProjectileDecorator::OnEffect);
}
void ProjectileDecorator::SubscribeDespawn() {
  owner->onDespawnCallback += engine::Delegate<>::Bind(this, &ProjectileDecorator::OnDespawn);
}
void ProjectileDecorator::SubscribeInitialize() {
  owner->onInitializeCallback += engine::Delegate<>::Bind(this, &ProjectileDecorator::OnInitialized);
}

// ---- Laser ----

void Laser::Initialize() {
  SubscribeShoot();
  SubscribeDespawn();
}

void Laser::OnShoot() {
  if (line) {
    // A closing tween from the last flight could still be running on this transform and would
    // fight the opening one.
    engine::Tweens::Kill(line);
    line->SetLocalScale(lineStartScale);
    engine::Tweens::Scale(line, lineScale, lineStartDuration);
  }
  originPosition = owner->transform()->position();
  if (_start) _start->transform()->SetPosition(originPosition);
  if (_end) _end->transform()->SetPosition(originPosition);
  // Both ends are put on the launch point, so the beam has no length during the flight and the
  // previous beam's world positions are not shown. OnDespawn stretches it.
  for (engine::LineRenderer* l : _lines) {
    l->SetPosition(0, originPosition);
    l->SetPosition(1, originPosition);
  }
}

void Laser::OnDespawn() {
  const engine::Vector3 start = StartPositionOf(owner);
  const engine::Vector3 target = owner->GetTargetPosition();
  // The end takes its depth from the start, which keeps the whole beam in one z plane whatever the
  // target's depth is.
  const engine::Vector3 end{target.x, target.y, start.z};
  for (engine::LineRenderer* l : _lines) {
    l->SetPosition(0, start);
    l->SetPosition(1, end);
  }
  if (_end) _end->transform()->SetPosition(end);
  if (line) {
    engine::Tweens::Kill(line);
    // The shrink plays while the object waits for its return to the pool. With the defaults it
    // takes 0.1 s of the 0.5 s despawnDelay; a longer lineEndDuration needs a longer delay to be
    // seen in full.
    engine::Tweens::Scale(line, lineEndScale, lineEndDuration);
  }
  if (_start) _start->Stop();
  if (_end) _end->Stop();
}

// ---- Lightning ----

void Lightning::Initialize() {
  SubscribeShoot();
  SubscribeEffect();
  lineSpeedList.clear();
  for (engine::LineRenderer* l : lineList) {
    l->SetPositionCount(POINT_COUNT);
    lineSpeedList.emplace_back(static_cast<size_t>(POINT_COUNT), engine::Vector2{});
  }
}

void Lightning::OnShoot() {
  // Hides the bolt of the previous flight until OnEffect shows it again. This comes before the
  // early return, so it also happens when the flashes are absent.
  if (objLine) objLine->SetActive(false);
  if (!trnStartLight1 || !trnStartLight2) return;
  engine::Tweens::Kill(trnStartLight1);
  engine::Tweens::Kill(trnStartLight2);
  // One random angle serves both flashes, with the second turned by 90 degrees, so they always
  // form a cross. Each one stretches from 0.5 to 1.5 in x while its height goes from 0.8 to 0,
  // which makes it vanish without a separate hide step.
  const float angle = engine::Random::Range(0.0f, 360.0f);
  trnStartLight1->SetLocalScale({0.5f, 0.8f, 1.0f});
  trnStartLight1->SetLocalEulerAngles({0.0f, 0.0f, angle});
  engine::Tweens::Scale(trnStartLight1, engine::Vector3{1.5f, 0.0f, 1.0f}, 0.25f).SetEase(engine::Ease::OutCubic);
  trnStartLight2->SetLocalScale({0.5f, 0.8f, 1.0f});
  trnStartLight2->SetLocalEulerAngles({0.0f, 0.0f, angle + 90.0f});
  engine::Tweens::Scale(trnStartLight2, engine::Vector3{1.5f, 0.0f, 1.0f}, 0.25f).SetEase(engine::Ease::OutCubic);
}

void Lightning::OnEffect() {
  if (objLine) objLine->SetActive(true);
  const engine::Vector2 start = Flat(StartPositionOf(owner));
  const engine::Vector2 target = Flat(owner->GetTargetPosition());
  const float distance = (target - start).magnitude();
  const engine::Vector2 dir = (target - start).normalized();
  if (lightLine) {
    lightLine->SetPositionCount(2);
    lightLine->SetPosition(0, {0.0f, 0.0f, 0.0f});
    lightLine->SetPosition(1, {distance, 0.0f, 0.0f});
  }
  const size_t count = lineList.size();
  // Keeps one speed list per bolt even if lineList has changed since Initialize; CoFade indexes
  // both lists with the same i.
  lineSpeedList.resize(count, std::vector<engine::Vector2>(static_cast<size_t>(POINT_COUNT)));
  // Ten points make nine segments: a distance of 4.5 gives a step of 0.5, and point 3 sits at x =
  // 1.5 before its random shift.
  const float step = distance / static_cast<float>(POINT_COUNT - 1);
  for (size_t i = 0; i < count; ++i) {
    engine::LineRenderer* bolt = lineList[i];
    // The first bolt strays by at most 0.2 on each axis and the others by up to 0.4, so one bolt
    // stays close to the straight line.
    const float reach = RANDOM_WEIGHT * (i == 0 ? 1.0f : 2.0f);
    bolt->SetPositionCount(POINT_COUNT);
    bolt->SetPosition(0, {0.0f, 0.0f, 0.0f});
    for (int32_t k = 1; k < POINT_COUNT - 1; ++k) {
      const float r1 = engine::Random::Range(-reach, reach);
      const float r2 = engine::Random::Range(-reach, reach);
      bolt->SetPosition(k, {step * static_cast<float>(k) + r1, r2, 0.0f});
    }
    bolt->SetPosition(POINT_COUNT - 1, {distance, 0.0f, 0.0f});
    std::vector<engine::Vector2>& speeds = lineSpeedList[i];
    speeds.resize(static_cast<size_t>(POINT_COUNT));
    for (int32_t k = 0; k < POINT_COUNT; ++k) {
      const engine::Vector3 p = bolt->GetPosition(k);
      // A point's drift per second equals its offset from the straight line. A point 0.2 off the
      // line is therefore about 0.3 off after the default half second, while the two end points
      // have practically no offset and stay in place.
      speeds[static_cast<size_t>(k)] = engine::Vector2{p.x, p.y} - engine::Vector2{step * static_cast<float>(k), 0.0f};
    }
    if (trnPivot) {
      const engine::Vector3 right = trnPivot->rotation() * engine::Vector3{1.0f, 0.0f, 0.0f};
      engine::Vector3 e = trnPivot->localEulerAngles();
      // The gap is measured from the pivot's present right axis and added to its angle, because
      // the pivot still holds the rotation of the previous effect.
      e.z += MyUtill::AngleGap({right.x, right.y}, dir);
      trnPivot->SetLocalEulerAngles(e);
    }
  }
  // A projectile can raise its effect more than once per flight, for example after a bounce. Two
  // fades at once would move the points twice and overwrite each other's alpha.
  if (fade.IsRunning()) StopCoroutine(fade);
  fade = StartCoroutine(CoFade(count));
}

engine::Routine Lightning::CoFade(size_t count) {
  float remaining = fadeDuration;
  bool first = true;
  while (true) {
    // The first pass subtracts nothing, so the bolt starts at full alpha. With a fadeDuration of
    // 0.5, alpha is 0.5 once 0.25 s have passed.
    if (!first) remaining -= engine::Time::deltaTime();
    first = false;
    if (!(remaining > 0.0f)) co_return;
    const float alpha = fadeDuration > 0.0f ? remaining / fadeDuration : 0.0f;
    const float dt = engine::Time::deltaTime();
    // The count is fixed when the fade starts; the second bound guards against lineList having
    // become shorter since then.
    for (size_t i = 0; i < count && i < lineList.size(); ++i) {
      engine::LineRenderer* bolt = lineList[i];
      bolt->startColor.a = alpha;
      bolt->endColor.a = alpha;
      const std::vector<engine::Vector2>& speeds = lineSpeedList[i];
      for (int32_t k = 0; k < bolt->positionCount() && k < static_cast<int32_t>(speeds.size()); ++k) {
        const engine::Vector2 v = speeds[static_cast<size_t>(k)];
        bolt->SetPosition(k, bolt->GetPosition(k) + engine::Vector3{v.x * dt, v.y * dt, 0.0f});
      }
    }
    if (lightLine) {
      lightLine->startColor.a = alpha;
      lightLine->endColor.a = alpha;
    }
    co_await engine::NextFrame{};
  }
}

// ---- LineConnect ----

void LineConnect::Initialize() {
  SubscribeShoot();
  SubscribeDespawn();
}

void LineConnect::OnShoot() {
  if (_line) _line->SetEnabled(true);
  originPosition = owner->transform()->position();
}

void LineConnect::OnDespawn() {
  if (_line) _line->SetEnabled(false);
}

// Rewrites both points on every call, so the far end keeps up with the moving projectile while the
// near end stays at the position remembered by OnShoot.
void LineConnect::LateUpdate() {
  if (!_line || !owner) return;
  _line->SetPositionCount(2);
  _line->SetPosition(0, originPosition);
  _line->SetPosition(1, owner->transform()->position());
}

// ---- scales ----

void ScaleByLevel::Initialize() { SubscribeInitialize(); }

// Writes only the owner's Scale, not the transform. ScaleTween multiplies its own factors by that
// value.
void ScaleByLevel::OnInitialized() { owner->Scale = _scaleCurve.Evaluate(static_cast<float>(owner->MergeLevel)); }

void ScaleByRange::Initialize() {
  owner->onRangeChanged += engine::Delegate<int32_t>::Bind(this, &ScaleByRange::OnRangeChanged);
}

// Sets the local scale of the object directly, the same value ScaleTween animates, so with both on
// one projectile the later write wins.
void ScaleByRange::OnRangeChanged(int32_t range) {
  const float c = scaleCurve.Evaluate(static_cast<float>(range));
  transform()->SetLocalScale({c, c, 1.0f});
}

void ScaleTween::Initialize() {
  SubscribeShoot();
  SubscribeDespawn();
}

// With an owner Scale of 2 and the default settings the size goes from 0.2 to 2. The duration
// follows the tempo: 0.3 periods last 0.45 s when a period is 1.5 s, and 0.3 s without a battle.
void ScaleTween::OnShoot() {
  t.Kill();
  const float scale = owner->Scale;
  transform()->SetLocalScale({scale * shootStartScale, scale * shootStartScale, 1.0f});
  const float end = scale * shootEndScale;
  t = engine::Tweens::Scale(transform(), engine::Vector3{end, end, 1.0f}, shootDuration * TempoWeight())
          .SetEase(shootEase);
}

// Sets no start size, so the shrink continues from whatever size the object has, even if the
// grow-in was cut short.
void ScaleTween::OnDespawn() {
  t.Kill();
  const float end = owner->Scale * despawnEndScale;
  t = engine::Tweens::Scale(transform(), engine::Vector3{end, end, 1.0f}, despawnDuration * TempoWeight())
          .SetEase(despawnEase);
}

// ---- TrailColorByTeam ----

void TrailColorByTeam::Initialize() { SubscribeShoot(); }

void TrailColorByTeam::OnShoot() {
  if (!target) return;
  // The colour is chosen by the side being shot at: a projectile aimed at the enemy gets the ally
  // colour, and any other target team, None included, gets the enemy colour.
  const engine::Color c = owner->TargetTeam == TeamType::Enemy ? ally : enemy;
  target->startColor = c;
  // Lowering alpha by 1 takes an opaque colour to 0 at the tail, so the trail fades out along its
  // length.
  target->endColor = engine::Color{c.r, c.g, c.b, c.a - 1.0f};
}

// ---- builders ----

void LaserData::Wire(Laser* laser, engine::GameObject* projectile) const {
  engine::Transform* root = Child(projectile->transform(), "Laser")->transform();
  laser->_start = Child(root, "Start")->AddComponent<engine::ParticleSystem>();
  laser->_end = Child(root, "End")->AddComponent<engine::ParticleSystem>();
  laser->line = Child(root, "Line")->transform();
  // The lines hang under the transform that OnShoot and OnDespawn scale, and use world space
  // because those handlers write world positions.
  for (int32_t i = 0; i < lineCount; ++i)
    laser->_lines.push_back(MakeLine(laser->line, "Line" + std::to_string(i), 2, true));
}

std::string LaserData::Validate() const { return LineCountProblem(lineCount, "lineCount"); }

void LightningData::Wire(Lightning* lightning, engine::GameObject* projectile) const {
  engine::Transform* root = Child(projectile->transform(), "Lightning")->transform();
  lightning->trnPivot = Child(root, "Pivot")->transform();
  // Bolts and light line sit under the pivot, so one rotation aims them all and one SetActive
  // hides them all. The flashes go under the root instead and stay visible while the lines are
  // hidden.
  lightning->objLine = Child(lightning->trnPivot, "Lines");
  for (int32_t i = 0; i < boltCount; ++i)
    lightning->lineList.push_back(
        MakeLine(lightning->objLine->transform(), "Bolt" + std::to_string(i), Lightning::POINT_COUNT, false));
  lightning->lightLine = MakeLine(lightning->objLine->transform(), "Light", 2, false);
  // Iterates over the addresses of the two fields so that each can be assigned in the loop. An
  // empty flashSprite still creates the transforms, only without a renderer, and OnShoot then
  // animates them with nothing to see.
  for (engine::Transform** flash : {&lightning->trnStartLight1, &lightning->trnStartLight2}) {
    engine::GameObject* go = Child(root, flash == &lightning->trnStartLight1 ? "Flash1" : "Flash2");
    *flash = go->transform();
    if (!flashSprite.empty()) go->AddComponent<engine::SpriteRenderer>()->SetSprite(Assets::GetSprite(flashSprite));
  }
}

std::string LightningData::Validate() const { return LineCountProblem(boltCount, "boltCount"); }

void LineConnectData::Wire(LineConnect* c, engine::GameObject* projectile) const {
  c->_line = MakeLine(projectile->transform(), "LineConnect", 2, true);
}

void TrailColorByTeamData::Wire(TrailColorByTeam* c, engine::GameObject* projectile) const {
  c->target = Child(projectile->transform(), "Trail")->AddComponent<engine::TrailRenderer>();
  c->target->time = trailTime;
}

}  // namespace ProjectileSystem

namespace PS = ProjectileSystem;
// Templates refer to decorators by these strings, which lack the Data suffix of the classes.
// Changing one breaks the templates that name it.
BH_DEFINITION_NAMED(PS::LaserData, "ProjectileSystem.Laser");
BH_DEFINITION_NAMED(PS::LightningData, "ProjectileSystem.Lightning");
BH_DEFINITION_NAMED(PS::LineConnectData, "ProjectileSystem.LineConnect");
BH_DEFINITION_NAMED(PS::ScaleByLevelData, "ProjectileSystem.ScaleByLevel");
BH_DEFINITION_NAMED(PS::ScaleByRangeData, "ProjectileSystem.ScaleByRange");
BH_DEFINITION_NAMED(PS::ScaleTweenData, "ProjectileSystem.ScaleTween");
BH_DEFINITION_NAMED(PS::TrailColorByTeamData, "ProjectileSystem.TrailColorByTeam");
