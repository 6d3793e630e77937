#include "game/lobby/ui_manager_outgame.h"

#include "game/ui_kit/static_canvas_manager.h"

void UIManager_Outgame::ShowPopupQuit() { StaticCanvasManager::ShowQuitPopup(); }
