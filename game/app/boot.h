#pragma once
// Start-up of the app: registers the scenes and runs the boot sequence of the Init scene
// (persistent services, data tables, texts, preferences, the profile), then the title.
#include <functional>
#include <optional>
#include <string>

#include "game/data/enums.h"
#include "game/services/scene_type.h"

namespace Boot {

// The files start-up keeps in the data folder, beside the save file (engine::SaveStore::kFileName).
constexpr const char* kPrefsFileName = "prefs.json";
constexpr const char* kLogFileName = "blockhold.log";

struct Options {
  std::string dataDir = "save";  // saves and preferences
  float titleSeconds = 1.0f;     // how long the title's logo plays
  // The text column shown ("chinese", "eng" or "kr"); empty keeps the game's own language.
  std::string language;
  // Runs in the boot sequence just before the profile loads; tests stand in a failure of that
  // step with it (an exception thrown here ends start-up as one from the load would).
  std::function<void()> beforeProfile;
  // Runs right after the title has loaded the profile, before it routes (tests mark tutorial
  // steps done with it).
  std::function<void()> afterProfile;
};

void RegisterScenes();
// Registers the scenes, applies the options and requests the Init scene.
void Start(const Options& options = {});
// The app's quit, whichever front end runs: the app is paused as a phone leaving it would be, the
// profile (when one is loaded, outside a battle) and the preferences are saved, and the engine
// shuts down (every behaviour hears OnApplicationQuit).
void Quit();
// Quit for a process that ends right after: the same save and OnApplicationQuit, but the scenes
// are left for the process's exit rather than destroyed object by object.
void QuitBeforeExit();
// Whether the boot sequence stopped on an error (a data table or a definition that does not load,
// a profile that runs out of memory), and its reason.
bool failed();
// The text language of a --lang name ("chinese", "eng", "kr"); none for any other name.
std::optional<Country> LanguageOf(const std::string& name);
const std::string& failure();
// Whether the data and the profile have loaded.
bool ready();
// The title's profile step: the first-run rule, then the profile loads or is created. False when
// it failed (start-up then stops with the reason).
bool LoadProfile();

}  // namespace Boot
