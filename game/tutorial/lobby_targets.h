#pragma once
// The lobby screen's answers to the tutorial targets: the tab buttons, the pager, the post-popup
// hook and the popups the tours watch or close; with them the pages' own widgets (screen_targets.h).
#include <string_view>

#include "engine/object.h"

class PopupBase;
class UIManager_Outgame;

namespace LobbyTargets {

// The popup a tour names ("blockDetailInfo", "quest", ...): the one the lobby shows; null for a
// name it does not know.
const PopupBase* PopupNamed(const UIManager_Outgame* lobby, std::string_view name);

// Registers the lobby screen's names, tied to `owner`.
void Register(const engine::Object* owner);

}  // namespace LobbyTargets
