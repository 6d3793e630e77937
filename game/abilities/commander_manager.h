#pragma once
// The battle's commander owner as the battle core reaches it. The commander system completes it.
#include <cstdint>
#include <memory>

#include "engine/object.h"
#include "game/framework/scene_singleton.h"

// The commander's state in one battle.
class IngameCommanderData {
 public:
  // Whether the active skill is ready to use.
  bool isReadyActiveSkill = false;
  int32_t activeCooltime = 0;
};

class CommanderManager : public SceneSingleton<CommanderManager> {
 public:

  std::shared_ptr<IngameCommanderData> ingameCommanderData;

};
