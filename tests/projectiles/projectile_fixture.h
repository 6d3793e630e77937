#pragma once
// A small battle with projectile templates written per test, an effect that records every run, and
// a block action that shoots through the block's shooter. The tempo weight is the fixture's 0.95
// unless a test sets it.
#include <cmath>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/spawn_pool.h"
#include "engine/template.h"
#include "engine/time.h"
#include "game/battle/status_effects.h"
#include "game/data/definition_registry.h"
#include "game/units/projectile_behavior.h"
#include "game/units/projectile_decorators.h"
#include "game/units/projectile_effects.h"
#include "game/units/projectile_movement.h"
#include "game/units/projectile_template.h"
#include "game/units/shooter.h"
#include "support/battle_fixture.h"

namespace projtest {

using ProjectileSystem::ProjectileBehavior;
using BlockSystem::BlockActor;

// Records each run: when, on which blocks and tiles, with which numbers and damage.
class TestRecordHit : public ProjectileSystem::Effect {
 public:
  struct Run {
    float time;
    std::vector<BlockActor*> blocks;
    std::vector<TileBase*> tiles;
    std::vector<float> numbers;
    int64_t damage;
    ProjectileBehavior* projectile;
  };
  void Invoke(ProjectileBehavior* behavior, const ProjectileSystem::EffectSlot& slot,
              ProjectileSystem::ParamArray parameters) const override {
    Run run{engine::Time::time(), {}, {}, {}, behavior->Damage(), behavior};
    run.blocks = slot.GetTargetBlocks(behavior);
    run.tiles = slot.GetTargetTiles(behavior);
    if (parameters) run.numbers = *parameters;
    runs.push_back(run);
  }
  static inline std::vector<Run> runs;
};

// Shoots the projectile of `projectile` at the target through the owner's shooter, for the
// owner's attack.
class TestShoot : public BlockSystem::BlockAction {
 public:
  void Invoke(BlockActor* actor, BlockActor* target, bool includeBasicOnHit, BlockSystem::FloatParams) const override {
    ::Shooter* shooter = actor->Shooter();
    ProjectileBehavior* p = shooter->SpawnProjectile(projectile, actor->blockPosition(), actor, includeBasicOnHit);
    if (!p) return;
    shooter->ApplyParameterChanges(projectile, p);
    p->Shoot(target, actor->Attack(), actor);
    ++shots;
  }
  template <class V>
  void Fields(V& v) {
    BlockAction::Fields(v);
    v("projectile", projectile);
  }
  std::string projectile;
  static inline int32_t shots = 0;
};

// A bad status effect that records each block it enters, with its value.
class TestRecordStatus : public Battle::StatusEffects::StatusEffect {
 public:
  void Enter(BlockActor* block, float value) const override { entered.push_back({block, value}); }
  void Progress(BlockActor*, float) const override {}
  void Exit(BlockActor*, float) const override {}
  static int32_t Count(const BlockActor* block) {
    int32_t n = 0;
    for (const auto& [b, v] : entered) n += b == block ? 1 : 0;
    return n;
  }
  static inline std::vector<std::pair<BlockActor*, float>> entered;
};

inline void RegisterProjectileTestPieces() {
  static const bool registered = [] {
    defs::Types::Register<TestRecordHit>("TestRecordHit");
    defs::Types::Register<TestShoot>("TestShoot");
    defs::Types::Register<TestRecordStatus>("TestRecordStatus");
    return true;
  }();
  (void)registered;
  TestRecordHit::runs.clear();
  TestShoot::shots = 0;
  TestRecordStatus::entered.clear();
}

// The shared effect definitions every test may name.
inline const char* kEffects = R"(
  "Fx.Record": {"$type": "TestRecordHit"},
  "Fx.Damage": {"$type": "ProjectileSystem.ApplyDamage"},
  "Fx.DamageWithResults": {"$type": "ProjectileSystem.ApplyDamage", "invokeResultEffect": true},
  "Fx.Heal": {"$type": "ProjectileSystem.Heal"},
  "Fx.Damping": {"$type": "ProjectileSystem.DampingDamage"},
  "Fx.Explode": {"$type": "ProjectileSystem.Explode"},
  "Fx.Burn": {"$type": "ProjectileSystem.BurnTile"},
  "Fx.Cleanse": {"$type": "ProjectileSystem.CleanseStatusEffect"},
  "Fx.Pull": {"$type": "ProjectileSystem.PullBlock"},
  "Fx.Shake": {"$type": "ProjectileSystem.CameraShake"},
  "SE.Record": {"$type": "TestRecordStatus", "id": "record"},
  "Target.Cross1": {"$type": "ProjectileSystem.MultipleTiles"},
  "Target.BuiltinAround1": {"$type": "ProjectileSystem.MultipleTiles", "useBuiltin": true,
                            "builtinRangeType": "Around", "builtinRange": 1, "includeSelf": false})";

// A template definition: `movement`, `behavior` and `decorators` are JSON object bodies or list
// bodies; `effects` the body of the default effect list.
inline std::string Template(const std::string& id, const std::string& movement, const std::string& effects,
                            const std::string& behavior = {}, const std::string& decorators = {}) {
  return "\"" + id + "\": {\"$type\": \"ProjectileTemplate\", \"path\": \"Test/" + id + "\", \"sprite\": \"\"," +
         " \"movement\": {" + movement + "}, \"behavior\": {" + behavior + "}, \"defaultEffects\": [" + effects +
         "], \"decorators\": [" + decorators + "]}";
}

inline std::string Path(const std::string& id) { return "Test/" + id; }

}  // namespace projtest

class ProjectileTest : public BattleTest {
 protected:
  using ProjectileBehavior = ProjectileSystem::ProjectileBehavior;
  using BlockActor = BlockSystem::BlockActor;

  // A battle with the shared effects and the given extra definitions (templates, blocks).
  battletest::Battle& Make(const std::string& extra = {}, float tempo = 0.95f) {
    projtest::RegisterProjectileTestPieces();
    std::string defs = projtest::kEffects;
    if (!extra.empty()) defs += ",\n" + extra;
    battletest::Battle& b = MakeBattle(defs);
    b.game->gameTempoWeight = tempo;
    return b;
  }

  // A projectile of the test template `id`, taken from the pool at the position.
  ProjectileBehavior* Spawn(const std::string& id, engine::Vector3 at) {
    const engine::Template t = engine::Templates::Get(projtest::Path(id));
    engine::GameObject* go = engine::SpawnPool::Spawn(t, at);
    ProjectileBehavior* p = go ? go->GetComponent<ProjectileBehavior>() : nullptr;
    if (p) p->sourceTemplate = t;
    return p;
  }

  engine::Vector3 At(int32_t x, int32_t y) const { return battle->Tile(x, y)->position(); }

  // Steps frames until the predicate holds (at most `seconds` of game time); the time it took.
  static float StepUntil(const std::function<bool()>& done, float seconds = 10.0f) {
    const float start = engine::Time::time();
    engine::Engine::StepUntil(done, static_cast<int32_t>(seconds * 60.0f) + 2);
    return engine::Time::time() - start;
  }
  static void StepSeconds(float seconds) { engine::Engine::StepSeconds(seconds); }

  static const std::vector<projtest::TestRecordHit::Run>& Runs() { return projtest::TestRecordHit::runs; }

  // Every projectile object made so far, active or not.
  static std::vector<ProjectileBehavior*> AllProjectiles() {
    return engine::FindObjectsOfType<ProjectileBehavior>(true);
  }
  static int32_t LiveProjectiles() {
    int32_t n = 0;
    for (ProjectileBehavior* p : AllProjectiles())
      if (p->gameObject()->activeInHierarchy()) ++n;
    return n;
  }
};
