#pragma once
// Start-up of the app: registers the scenes and runs the boot sequence of the Init scene
// (persistent services, data tables, texts, preferences, the profile), then the title.
#include <string>

#include "game/app/scene_type.h"

namespace Boot {

struct Options {
  std::string dataDir = "save";  // saves and preferences
  float titleSeconds = 1.0f;     // how long the title shows before the lobby
};

void RegisterScenes();
// Registers the scenes, applies the options and requests the Init scene.
void Start(const Options& options = {});
// The app's quit, whichever front end runs: the app is paused as a phone leaving it would be, the
// profile (when one is loaded, outside a battle) and the preferences are saved, and the engine
// shuts down (every behaviour hears OnApplicationQuit).
void Quit();
// Whether the boot sequence stopped on an error (a data table or a definition that does not load).
bool failed();
const std::string& failure();

}  // namespace Boot
