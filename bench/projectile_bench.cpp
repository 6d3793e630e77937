// A volley of pooled projectiles on the board: 60 shots at tiles, flown until every one is back in
// its pool. Once the pool is warm no shot builds a new object ("objects" stays at one volley).
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/spawn_pool.h"
#include "engine/template.h"
#include "game/battle/game_manager.h"
#include "game/battle/tile_base.h"
#include "game/battle/tile_manager.h"
#include "game/data/definitions.h"
#include "game/units/projectile_behavior.h"
#include "game/units/projectile_template.h"

namespace {

// The entries refer to each other by key: the shot's default effect names Fx.Damage and
// Target.Around. The shot's path, "Bench/Shot", is also the string used below to fetch the
// template and to count idle objects, so the three have to change together.
const char* kTemplates = R"({
  "Fx.Damage": {"$type": "ProjectileSystem.ApplyDamage"},
  "Target.Around": {"$type": "ProjectileSystem.MultipleTiles", "useBuiltin": true, "builtinRangeType": "Around"},
  "Bench.Shot": {"$type": "ProjectileTemplate", "path": "Bench/Shot",
                 "behavior": {"despawnDelay": 0.1},
                 "movement": {"type": "Timebase", "defaultSpeed": 0.5, "useOffset": true, "offsetLength": 0.3,
                              "offsetCurve": {"keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1},
                                                       {"time": 1, "value": 0}]}},
                 "defaultEffects": [{"Effect": "Fx.Damage", "Target": "Target.Around"}],
                 "decorators": [{"$type": "ProjectileSystem.ScaleTween"}, {"$type": "ProjectileSystem.TrailColorByTeam"}]}
})";

void BM_ProjectileVolley(benchmark::State& state) {
  engine::Engine::ResetAll();
  engine::Debug::SetSinkNone();
  engine::SpawnPool::Clear();
  const defs::Library library = defs::Library::Load({defs::SourceFile{"bench.json", kTemplates}});
  engine::GameObject::Create("Game")->AddComponent<GameManager>();
  TileManager* board = engine::GameObject::Create("Board")->AddComponent<TileManager>();
  engine::Engine::Step(engine::Engine::kFixedFrame);
  board->Init(5, 9, GameMode::Stage, -1);
  const engine::Template shot = engine::Templates::Get("Bench/Shot");
  // Spawns 60 shots, then steps fixed frames until 60 are idle in the pool. The loop ends only
  // when every shot has come back, so the two 60s must stay equal.
  auto volley = [&] {
    for (int32_t i = 0; i < 60; ++i) {
      // Indices stay within the 5 by 9 board: shots start in row 0 and aim at rows 8 down to 5,
      // two columns over with wrap-around. Shot 7 flies from (2, 0) to (4, 5).
      engine::GameObject* go = engine::SpawnPool::Spawn(shot, board->GetTile(i % 5, 0)->position());
      auto* p = go->GetComponent<ProjectileSystem::ProjectileBehavior>();
      p->sourceTemplate = shot;
      p->Shoot(board->GetTile((i + 2) % 5, 8 - i % 4), 10, TeamType::Enemy, nullptr);
    }
    while (engine::SpawnPool::IdleCount("Bench/Shot") < 60) engine::Engine::Step(engine::Engine::kFixedFrame);
  };
  // The untimed first volley fills the pool, so the timed ones measure reuse.
  volley();
  const size_t made = engine::FindObjectsOfType<ProjectileSystem::ProjectileBehavior>(true).size();
  for (auto _ : state) volley();
  // Counted again after the timed volleys: a value above objects_after_warmup means that some shot
  // was built anew.
  state.counters["objects"] =
      static_cast<double>(engine::FindObjectsOfType<ProjectileSystem::ProjectileBehavior>(true).size());
  state.counters["objects_after_warmup"] = static_cast<double>(made);
  engine::Engine::ResetAll();
  engine::SpawnPool::Clear();
}
BENCHMARK(BM_ProjectileVolley)->Unit(benchmark::kMillisecond);

}  // namespace
