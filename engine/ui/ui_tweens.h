#pragma once
// Tween makers for UI properties; each tween's target is the component it drives, so
// Tweens::Kill(component) stops it and a destroyed component ends it.
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

class UiTweens {
 public:
  static Tween Fade(Graphic* g, float endAlpha, float duration) {
    return Tweens::To([g] { return g->alpha(); }, [g](float a) { g->SetAlpha(a); }, endAlpha, duration).SetTarget(g);
  }
  static Tween Color(Graphic* g, engine::Color end, float duration) {
    return Tweens::To([g] { return g->color(); }, [g](engine::Color c) { g->SetColor(c); }, end, duration).SetTarget(g);
  }
  static Tween Fade(CanvasGroup* cg, float endAlpha, float duration) {
    return Tweens::To([cg] { return cg->alpha(); }, [cg](float a) { cg->SetAlpha(a); }, endAlpha, duration)
        .SetTarget(cg);
  }
  static Tween AnchorPos(RectTransform* rt, Vector2 end, float duration) {
    return Tweens::To([rt] { return rt->anchoredPosition(); }, [rt](Vector2 p) { rt->SetAnchoredPosition(p); }, end,
                      duration)
        .SetTarget(static_cast<Transform*>(rt));
  }
  static Tween AnchorPosX(RectTransform* rt, float end, float duration) {
    return Tweens::To([rt] { return rt->anchoredPosition().x; },
                      [rt](float x) { rt->SetAnchoredPosition({x, rt->anchoredPosition().y}); }, end, duration)
        .SetTarget(static_cast<Transform*>(rt));
  }
  static Tween AnchorPosY(RectTransform* rt, float end, float duration) {
    return Tweens::To([rt] { return rt->anchoredPosition().y; },
                      [rt](float y) { rt->SetAnchoredPosition({rt->anchoredPosition().x, y}); }, end, duration)
        .SetTarget(static_cast<Transform*>(rt));
  }
  static Tween SizeDelta(RectTransform* rt, Vector2 end, float duration) {
    return Tweens::To([rt] { return rt->sizeDelta(); }, [rt](Vector2 s) { rt->SetSizeDelta(s); }, end, duration)
        .SetTarget(static_cast<Transform*>(rt));
  }
  static Tween FillAmount(Image* img, float end, float duration) {
    return Tweens::To([img] { return img->fillAmount(); }, [img](float f) { img->SetFillAmount(f); }, end, duration)
        .SetTarget(img);
  }
};

}  // namespace engine::ui
