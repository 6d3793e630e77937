// MyUtill's setters for text widgets, images and rectangles, and the animator wait.
#include "engine/anim/animator.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/framework/module_text.h"
#include "game/framework/my_util.h"
#include "game/ui_kit/keyword_tooltip.h"

void MyUtill::Set(engine::ui::Text* txt, int32_t textId) { ModuleText::Set(txt, textId); }

void MyUtill::Set(engine::ui::Text* txt, const std::string& text) { ModuleText::Set(txt, text); }

// A null processor is logged with the text id and skipped, so the warning tells which text failed
// to appear.
void MyUtill::Set(KeywordProcessor* processor, int32_t textId) {
  if (!processor) {
    engine::Debug::LogWarning("MyUtill.Set null keyword processor " + std::to_string(textId));
    return;
  }
  processor->SetText(textId);
}

void MyUtill::Set(KeywordProcessor* processor, const std::string& text) {
  if (!processor) {
    engine::Debug::LogWarning("MyUtill.Set null keyword processor " + text);
    return;
  }
  processor->SetText(text);
}

// Gives the rectangle the pivot stored in its sprite, so the image turns and scales around that
// point. A missing image, sprite or rectangle, or an empty size, leaves the pivot as it was.
void MyUtill::SetPivot(engine::ui::Image* img) {
  if (!img || !img->overrideSprite() || !img->rectTransform()) {
    engine::Debug::LogWarning("MyUtill.SetPivot no sprite " + std::string(img ? img->gameObject()->name() : "null"));
    return;
  }
  // Native size comes first: the size check below then measures the sprite itself and not whatever
  // size the layout had given the image.
  img->SetNativeSize();
  engine::ui::RectTransform* rt = img->rectTransform();
  const engine::Vector2 size = rt->rect().size();
  if (size.x <= 0 || size.y <= 0) {
    engine::Debug::LogWarning("MyUtill.SetPivot empty sprite " + img->spriteName());
    return;
  }
  // The sprite's pivot as a fraction of its own pixel size (equal to pivot / native size at 100
  // pixels per unit).
  rt->SetPivot(img->overrideSprite().normalizedPivot());
}

void MyUtill::SetSprite(engine::ui::Image* img, const engine::Sprite& sprite, bool nativeSize) {
  if (!img) {
    engine::Debug::LogWarning("MyUtill.SetSprite null image " + sprite.name());
    return;
  }
  img->SetSprite(sprite);
  if (nativeSize) img->SetNativeSize();
}

void MyUtill::SetAlpha(engine::ui::Image* img, float alpha) {
  if (!img) {
    engine::Debug::LogWarning("MyUtill.SetAlpha null image " + std::to_string(alpha));
    return;
  }
  img->SetAlpha(alpha);
}

void MyUtill::SetAnchorPosX(engine::ui::RectTransform* rt, float value) {
  if (!rt) {
    engine::Debug::LogWarning("MyUtill.SetAnchorPosX null rectangle " + std::to_string(value));
    return;
  }
  // The position is written as a whole, so the current y is read back and passed through
  // unchanged.
  rt->SetAnchoredPosition({value, rt->anchoredPosition().y});
}

void MyUtill::SetAnchorPosY(engine::ui::RectTransform* rt, float value) {
  if (!rt) {
    engine::Debug::LogWarning("MyUtill.SetAnchorPosY null rectangle " + std::to_string(value));
    return;
  }
  rt->SetAnchoredPosition({rt->anchoredPosition().x, value});
}

// Suspends the caller until the state playing on layer 0 reaches targetTime, counted in lengths of
// that state: 1 is one full pass, 0.5 is half of it. A null or destroyed animator ends the wait
// and does not hang the caller.
engine::Routine MyUtill::WaitForComplete(engine::Animator* animator, float targetTime) {
  engine::Ref<engine::Animator> anim(animator);
  // The state is first read after this frame has ended, so a state change asked for just before
  // the call has time to take effect.
  co_await engine::WaitForEndOfFrame{};
  // A named awaitable: the frame keeps it (and its captures) alive across the suspension.
  engine::WaitUntil played([anim, targetTime] {
    engine::Animator* a = anim.Get();
    // Checked through the reference on every poll, because the animator may be destroyed while the
    // caller is suspended.
    return !a || a->GetCurrentAnimatorStateInfo(0).normalizedTime >= targetTime;
  });
  co_await played;
}
