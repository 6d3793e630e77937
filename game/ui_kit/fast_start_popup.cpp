// The fast-start warning until the shared popup's factories land: without a popup to show it, the
// warning is logged and the wave keeps waiting for the player.
#include <string>

#include "engine/log.h"
#include "game/ui_kit/static_canvas_manager.h"

void StaticCanvasManager::ShowFastStartPopup(StageReadyResult result, std::function<void()>) {
  engine::Debug::LogWarning("Fast start refused without its warning popup: " + std::string(EnumName(result)));
}
