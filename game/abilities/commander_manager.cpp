#include "game/abilities/commander_manager.h"

#include "game/app/global.h"
#include "game/battle/ingame_environment.h"
#include "game/battle/unit_commander.h"
#include "game/framework/assets.h"

void CommanderManager::Init(UserCommanderData* commander) {
  commanderData = commander;
  if (!ingameCommanderData) ingameCommanderData = std::make_shared<IngameCommanderData>();
  if (!unit) return;
  if (commander) unit->SetShape(commander);
  const char* tile = Global::currentGameMode == GameMode::Endless ? "Tile/tile_commander_1" : "Tile/tile_commander_0";
  unit->SetTileShape(Assets::GetSprite(tile));
}

void CommanderManager::ExecuteActiveSkill() {
  if (!ingameCommanderData || !ingameCommanderData->isReadyActiveSkill) return;
  IngameEnvironment::OnUseActiveSkill();
}
