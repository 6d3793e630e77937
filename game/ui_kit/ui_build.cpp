/*
 * Builds interface objects in code by stacking small steps: an object is created under its parent,
 * its rectangle is sized or stretched, then graphics and controls are added and the pointer is
 * returned for the caller to keep. Node and Fill make the rectangles that AddImage, AddText and
 * AddButton dress, with RectOf as the shared way to reach a rectangle. Two runtime helpers stand
 * beside them, one for sound and one for a floating fade.
 */
#include "game/ui_kit/ui_build.h"

#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_tweens.h"
#include "game/framework/sound_manager.h"

namespace uibuild {

namespace ui = engine::ui;

ui::RectTransform* RectOf(const engine::GameObject* go) {
  return go ? dynamic_cast<ui::RectTransform*>(go->transform()) : nullptr;
}
ui::RectTransform* RectOf(const engine::Component* c) { return c ? RectOf(c->gameObject()) : nullptr; }

engine::GameObject* Node(const std::string& name, engine::Transform* parent, engine::Vector2 size,
                         engine::Vector2 pos) {
  engine::GameObject* go = ui::CreateUIObject(name, parent);
  ui::RectTransform* rt = RectOf(go);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return go;
}

engine::GameObject* Fill(const std::string& name, engine::Transform* parent) {
  engine::GameObject* go = ui::CreateUIObject(name, parent);
  RectOf(go)->StretchToParent();
  return go;
}

ui::Image* AddImage(engine::GameObject* go, engine::Color color, bool raycastTarget) {
  auto* img = go->AddComponent<ui::Image>();
  img->SetColor(color);
  img->SetRaycastTarget(raycastTarget);
  return img;
}

ui::Text* AddText(engine::GameObject* go, int32_t fontSize, ui::TextAnchor alignment) {
  auto* t = go->AddComponent<ui::Text>();
  t->SetFontSize(fontSize);
  t->SetAlignment(alignment);
  t->SetRaycastTarget(false);
  return t;
}

ui::Button* AddButton(engine::GameObject* go, engine::Delegate<> onClick) {
  // An image already on the object is reused, and its raycasts are switched on below because
  // AddImage leaves them off by default.
  ui::Image* img = go->GetComponent<ui::Image>();
  // No picture of its own: a see-through touch surface (what shows is the caller's to add).
  if (!img) img = AddImage(go, engine::Color(1, 1, 1, 0), true);
  img->SetRaycastTarget(true);
  auto* b = go->AddComponent<ui::Button>();
  b->SetTargetGraphic(img);
  if (onClick) b->onClick.Add(std::move(onClick));
  return b;
}

VerticalScroll AddVerticalScroll(engine::Transform* parent, engine::Vector2 size, engine::Vector2 pos) {
  VerticalScroll v;
  v.area = Node("scrollRect", parent, size, pos);
  v.area->AddComponent<ui::RectMask2D>();
  v.content = RectOf(ui::CreateUIObject("rtContent", v.area->transform()));
  // Both anchors sit on one point, so the size delta is the real size and not an addition to the
  // parent's: an area 300 wide gives content 280 wide.
  v.content->SetAnchors({0.5f, 1}, {0.5f, 1});
  v.content->SetPivot({0.5f, 1});
  v.content->SetSizeDelta({size.x - 20, 0});
  v.scroll = v.area->AddComponent<ui::ScrollRect>();
  v.scroll->SetContent(v.content);
  v.scroll->SetHorizontal(false);
  v.scroll->SetMovementType(ui::ScrollRect::MovementType::Clamped);
  return v;
}

void PlaySfx(const std::string& key) {
  if (SoundManager* s = SoundManager::instance.Get()) s->PlaySFX(key);
}

void FloatUpAndFade(engine::GameObject* owner, ui::CanvasGroup* layer, ui::RectTransform* body,
                    engine::Vector2 position, float duration) {
  if (layer) {
    engine::Ref<engine::GameObject> self(owner);
    // Delay and fade add up to the whole duration: 1.5 s means 0.45 s of waiting and 1.05 s of
    // fading, so the owner goes off just as the rise ends. With no layer, nothing here deactivates
    // the owner.
    ui::UiTweens::Fade(layer, 0, duration * 0.7f)
        .SetDelay(duration * 0.3f)
        .SetEase(engine::Ease::OutCirc)
        .SetUpdate(true)
        .OnComplete([self] {
          if (self) self->SetActive(false);
        });
  }
  if (body) {
    // The position is set first because the rise is measured from the anchored y that results from
    // it.
    body->SetPosition({position.x, position.y, body->position().z});
    ui::UiTweens::AnchorPosY(body, body->anchoredPosition().y + 50, duration)
        .SetEase(engine::Ease::OutCirc)
        .SetUpdate(true);
  }
}

}  // namespace uibuild
