#include "game/app/battle_scene.h"

#include "engine/object.h"
#include "engine/scene.h"
#include "game/battle/ingame_scene.h"
#include "game/battle_ui/ui_manager_ingame.h"
#include "game/shell_ui/dev_console_page.h"
#include "game/tutorial/ingame_tutorial_manager.h"
#include "game/tutorial/scenario_manager.h"

namespace BattleScene {

namespace {
bool gScreen = true;
}  // namespace

void SetScreen(bool on) { gScreen = on; }
bool screen() { return gScreen; }

void Build(engine::Scene& scene) {
  // Without its screen nothing of the battle is ever drawn: its presentation tweens skip the
  // values in between.
  scene.SetUnseen(!gScreen);
  IngameScene::Parts parts;
  if (gScreen) {
    parts.addToRoot = [](engine::GameObject* root) {
      root->AddComponent<IngameTutorialManager>();
      root->AddComponent<ScenarioManager>();
    };
    // The battle screen with every control and popup.
    parts.buildScreen = [] {
      UIManager_Ingame* screen = UIManager_Ingame::Build();
#if BLOCKHOLD_DEV_TOOLS
      if (screen) BuildCheatPanel(screen->transform());
#else
      (void)screen;
#endif
    };
  }
  IngameScene::Build(scene, parts);
}

}  // namespace BattleScene
