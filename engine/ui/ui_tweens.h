/*
 * Animates UI properties by pairing a getter and a setter for each one and passing both to the
 * private On, which starts the tween through Tweens::To. The lambdas capture raw pointers, so the
 * tie to the target made in On is what keeps them from running after the component is gone.
 */
#pragma once
// Tween makers for UI properties; each tween's target and owner is the component it drives, so
// Tweens::Kill(component) stops it and a destroyed component ends it.
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

class UiTweens {
 public:
  static Tween Fade(Graphic* g, float endAlpha, float duration) {
    return On(g, [g] { return g->alpha(); }, [g](float a) { g->SetAlpha(a); }, endAlpha, duration);
  }
  static Tween Color(Graphic* g, engine::Color end, float duration) {
    return On(g, [g] { return g->color(); }, [g](engine::Color c) { g->SetColor(c); }, end, duration);
  }
  static Tween Fade(CanvasGroup* cg, float endAlpha, float duration) {
    return On(cg, [cg] { return cg->alpha(); }, [cg](float a) { cg->SetAlpha(a); }, endAlpha, duration);
  }
  static Tween AnchorPos(RectTransform* rt, Vector2 end, float duration) {
    return On(static_cast<Transform*>(rt), [rt] { return rt->anchoredPosition(); },
              [rt](Vector2 p) { rt->SetAnchoredPosition(p); }, end, duration);
  }
  static Tween AnchorPosX(RectTransform* rt, float end, float duration) {
    // The setter reads y afresh on each call, so an AnchorPosY tween can run on the same rectangle
    // without either one undoing the other's axis.
    return On(static_cast<Transform*>(rt), [rt] { return rt->anchoredPosition().x; },
              [rt](float x) { rt->SetAnchoredPosition({x, rt->anchoredPosition().y}); }, end, duration);
  }
  static Tween AnchorPosY(RectTransform* rt, float end, float duration) {
    return On(static_cast<Transform*>(rt), [rt] { return rt->anchoredPosition().y; },
              [rt](float y) { rt->SetAnchoredPosition({rt->anchoredPosition().x, y}); }, end, duration);
  }
  static Tween SizeDelta(RectTransform* rt, Vector2 end, float duration) {
    return On(static_cast<Transform*>(rt), [rt] { return rt->sizeDelta(); },
              [rt](Vector2 s) { rt->SetSizeDelta(s); }, end, duration);
  }
  static Tween FillAmount(Image* img, float end, float duration) {
    return On(img, [img] { return img->fillAmount(); }, [img](float f) { img->SetFillAmount(f); }, end, duration);
  }

 private:
  // V is deduced from `end` alone; wrapping in std::function converts the getter's result and the
  // setter's argument to it.
  template <class V, class Get, class Set>
  static Tween On(const Object* target, Get get, Set set, V end, float duration) {
    // The component goes in twice, as To's first argument and through SetTarget, and a new maker
    // should keep both by going through On.
    return Tweens::To(target, std::function<V()>(std::move(get)), std::function<void(V)>(std::move(set)), end,
                      duration)
        .SetTarget(target);
  }
};

}  // namespace engine::ui
