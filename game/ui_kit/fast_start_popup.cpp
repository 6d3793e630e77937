// The fast-start warning until the shared popup's factories land: with no popup to show it, the
// warning is logged and the start goes ahead as the popup's button would let it.
#include <string>

#include "engine/log.h"
#include "game/ui_kit/static_canvas_manager.h"

void StaticCanvasManager::ShowFastStartPopup(StageReadyResult result, std::function<void()> action) {
  engine::Debug::LogWarning("Fast start without its warning popup: " + std::string(EnumName(result)));
  if (action) action();
}
