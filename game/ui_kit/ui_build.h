#pragma once
// Helpers for the UI kit's code-built templates (there is no editor): named rectangles with
// images, texts and buttons, and the one-shot effect sound the widgets play.
#include <string>

#include "engine/action.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine::ui {
class CanvasGroup;
class ScrollRect;
}

namespace uibuild {

// The object's rectangle; null when it has none.
engine::ui::RectTransform* RectOf(const engine::GameObject* go);
engine::ui::RectTransform* RectOf(const engine::Component* c);

// A rectangle of the given size at the anchored position, anchored at the parent's centre.
engine::GameObject* Node(const std::string& name, engine::Transform* parent, engine::Vector2 size = {100, 100},
                         engine::Vector2 pos = {});
// A rectangle that fills its parent.
engine::GameObject* Fill(const std::string& name, engine::Transform* parent);

engine::ui::Image* AddImage(engine::GameObject* go, engine::Color color = engine::Color::white(),
                            bool raycastTarget = false);
// A text that takes no raycasts (taps go to the button or backdrop behind it).
engine::ui::Text* AddText(engine::GameObject* go, int32_t fontSize = 28,
                          engine::ui::TextAnchor alignment = engine::ui::TextAnchor::MiddleCenter);
// A button that runs `onClick` when tapped, on the object's image (made to take raycasts). An
// object with no image gets a see-through one: the button adds no picture of its own.
engine::ui::Button* AddButton(engine::GameObject* go, engine::Delegate<> onClick = {});

// A vertical scroll view "scrollRect" of the given size under parent, masked, clamped: its content
// "rtContent" hangs from the area's top edge (pivot on that edge), as wide as the area less 20 and
// 0 high, for the caller to size.
struct VerticalScroll {
  engine::GameObject* area = nullptr;
  engine::ui::RectTransform* content = nullptr;
  engine::ui::ScrollRect* scroll = nullptr;
};
VerticalScroll AddVerticalScroll(engine::Transform* parent, engine::Vector2 size, engine::Vector2 pos);

// Plays a one-shot effect through the sound manager, when there is one.
void PlaySfx(const std::string& key);

// The floating-label motion (real time): the body is placed at the position's x and y (its z
// kept) and rises 50 units over `duration` while the layer fades out over its last 70 %, after
// which `owner` is deactivated. Out-circ eases.
void FloatUpAndFade(engine::GameObject* owner, engine::ui::CanvasGroup* layer, engine::ui::RectTransform* body,
                    engine::Vector2 position, float duration);

}  // namespace uibuild
