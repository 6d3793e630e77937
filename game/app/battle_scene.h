#pragma once
// The battle scene as the app builds it: the rules (IngameScene), the battle tutorial on the
// battle's root, and the battle screen. With the screen off the scene is the rules alone: no
// screen, no tutorial presenter, every view call skipped (simulations, the benchmark, the balance
// harness; see game/app/headless_battle.h).
namespace engine {
class Scene;
}

namespace BattleScene {

// Whether the next battle scenes are built with their screen and tutorial (on by default).
void SetScreen(bool on);
bool screen();

// The Ingame scene's builder.
void Build(engine::Scene& scene);

}  // namespace BattleScene
