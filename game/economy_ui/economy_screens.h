#pragma once
// Fills the economy screens' popups of the lobby with their own layouts once the lobby's frame
// has built them.
class UIManager_Outgame;

namespace EconomyScreens {
void Build(UIManager_Outgame* lobby);
}  // namespace EconomyScreens
