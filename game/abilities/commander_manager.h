#pragma once
// The battle's commander owner as the battle core reaches it: the commander's in-battle data and
// the castle unit. Set-up dresses the castle unit; the commander system completes the skills.
#include <cstdint>
#include <memory>

#include "engine/object.h"
#include "game/framework/scene_singleton.h"

class UserCommanderData;
class UnitCommander;

// The commander's state in one battle.
class IngameCommanderData {
 public:
  // Whether the active skill is ready to use.
  bool isReadyActiveSkill = false;
  int32_t activeCooltime = 0;
};

class CommanderManager : public SceneSingleton<CommanderManager> {
 public:

  // Builds the battle's commander data and dresses the castle unit (endless battles stand on
  // "Tile/tile_commander_1", others on "Tile/tile_commander_0").
  virtual void Init(UserCommanderData* commander);
  // Runs the active skill when it is ready; the commander-skill hook fires after it ran.
  virtual void ExecuteActiveSkill();

  std::shared_ptr<IngameCommanderData> ingameCommanderData;
  UserCommanderData* commanderData = nullptr;
  // The castle's figure.
  UnitCommander* unit = nullptr;

};
