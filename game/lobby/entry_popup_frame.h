#pragma once
// What the three battle-entry popups (stage selection, endless, event stage) share: the fade in
// and out of the whole popup on real time, the three deck preset buttons, the commander slot and
// the four read-only deck slots, and the shared static hooks of the deck and commander widgets.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

class PopupBase;
class UIItemCommanderSlot;
class UIItemDeckSlotBattlefield;

namespace entryframe {

// Activates the popup, fades its group from 0 to 1 over half the duration on real time, makes it
// take input, and lets a closing commander card run `redrawDeck`.
void FadeIn(PopupBase* popup, engine::ui::CanvasGroup* group, float duration, std::function<void()> redrawDeck);
// Runs the app-wide hide hook, clears the commander card's action, runs `onComplete` at once,
// fades the popup out over half the duration and deactivates it, and stops taking input at once.
void FadeOut(PopupBase* popup, engine::ui::CanvasGroup* group, float duration, std::function<void()> onComplete);
// Image idx without a material, the others greyscale.
void MarkPreset(const std::vector<engine::Ref<engine::ui::Image>>& images, int32_t idx);
// The current commander (with its impact) and the current deck's four slots.
void DrawDeck(UIItemCommanderSlot* commander, const std::vector<engine::Ref<UIItemDeckSlotBattlefield>>& slots);
// The deck and commander widgets open the lobby's cards; a level-up on either runs `refresh`.
void PointHooks(std::function<void()> refresh);
// Whether the deck holds a block the player owns (level 1 or more).
bool DeckHasOwnedBlock(const std::vector<int32_t>& deck);

// Widgets built by code: the preset buttons (calling onPreset with 0..2), the commander slot and
// four deck slots in a row at y.
struct DeckRow {
  std::vector<engine::Ref<engine::ui::Image>> presets;
  engine::Ref<UIItemCommanderSlot> commander;
  std::vector<engine::Ref<UIItemDeckSlotBattlefield>> slots;
};
DeckRow BuildDeckRow(engine::Transform* parent, float y, std::function<void(int32_t)> onPreset);

}  // namespace entryframe
