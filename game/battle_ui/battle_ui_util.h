#pragma once
// Points between the battle's world and the battle screen: the battle camera, the world point
// under a widget and the screen point of a world point.
#include "engine/camera.h"
#include "engine/math.h"
#include "engine/ui/rect_transform.h"

namespace battleui {

// The battle scene's camera (the camera controller's, else the main camera); none without one.
engine::Camera* BattleCamera();
// The world point (z 0) under the rectangle's screen centre; its screen centre without a camera.
engine::Vector3 WorldOf(const engine::ui::RectTransform* rt);
// The screen point of a world point; the point itself without a camera.
engine::Vector2 ScreenOf(engine::Vector3 world);
// The screen centre of a rectangle.
engine::Vector2 ScreenCenter(const engine::ui::RectTransform* rt);

}  // namespace battleui

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "game/data/enums.h"
#include "game/ui_kit/ui_build.h"

class ArtifactDataRow;

namespace battleui {

// A popup's frame: a full-screen root of the popup component with the backdrop "imgBg" and the
// body "rtBody" of the given size; built active (callers hide it when done). The body is dark by
// default: the popups' texts on it are white.
template <class P>
P* PopupFrame(engine::Transform* parent, const std::string& name, engine::Vector2 bodySize,
              engine::Color bodyColor = engine::Color(0.27f, 0.23f, 0.2f, 1)) {
  engine::GameObject* root = uibuild::Fill(name, parent);
  P* popup = root->template AddComponent<P>();
  popup->imgBg = uibuild::AddImage(uibuild::Fill("imgBg", root->transform()), engine::Color(0, 0, 0, 0), true);
  engine::GameObject* body = uibuild::Node("rtBody", root->transform(), bodySize);
  uibuild::AddImage(body, bodyColor, true);
  popup->rtBody = uibuild::RectOf(body);
  return popup;
}

// A text child at a place; rich text on.
engine::ui::Text* Label(engine::Transform* parent, const std::string& name, engine::Vector2 pos,
                        engine::Vector2 size, int32_t fontSize = 28);
// A button child with a label, running the action when tapped.
engine::ui::Button* TextButton(engine::Transform* parent, const std::string& name, engine::Vector2 pos,
                               engine::Vector2 size, const std::string& label, engine::Delegate<> onClick);

// The artifact's effect text as shown now (Current) or with one more of it (Predict), for the
// stack the run holds.
std::string ArtifactEffectText(const ArtifactDataRow& row, EArtifactPreviewType type);
// The run's artifacts, each id once, in acquisition order.
std::vector<int32_t> DistinctArtifactIds();
// Every acquisition of the run, repeats included.
int32_t ArtifactCount();

}  // namespace battleui

class SUILoopScroll;

namespace battleui {

// A recycling list of artifact cells (grid of `columns`) on a masked view of the given size.
SUILoopScroll* ArtifactList(engine::Transform* parent, const std::string& name, engine::Vector2 size,
                            int32_t columns);
// The list shows the run's artifacts, each id once, in acquisition order.
void ShowRunArtifacts(SUILoopScroll* list);

}  // namespace battleui

#include "game/battle/battle_ads.h"

namespace battleui {

// The battle's ad requests (game/battle/battle_ads.h), for the screen's own offers.
using AdPlacement = battle_ads::Placement;
inline void ReportAdShown(const AdPlacement& placement) { battle_ads::ReportShown(placement); }
inline void RequestAd(AdType type, const AdPlacement& placement, std::function<void()> onEarned,
                      std::function<void()> onFailed) {
  battle_ads::Request(type, placement, std::move(onEarned), std::move(onFailed));
}

}  // namespace battleui

namespace battleui {
// Quest progress of a finished battle: UseBlock and UseBlockType for every deck block, then
// UseCommander for the current commander.
void ReportDeckUse();
}  // namespace battleui

namespace battleui {
// The world point of a battle position, turned into the space of a UI rectangle: the position a
// UI effect under that rectangle takes to show over the battle point.
engine::Vector3 UiWorldOf(engine::Vector3 battlePoint, const engine::ui::RectTransform* space);
}  // namespace battleui
