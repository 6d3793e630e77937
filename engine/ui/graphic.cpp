/*
 * Answers questions about UI elements from their stored state: whether one shows, whether a point
 * hits it, how big a picture is, how many lines a text takes. No glyphs are measured; text sizes
 * come from character units of half the font size. Best fit, the line count and the preferred
 * height share one line-counting helper.
 */
#include "engine/ui/graphic.h"

#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/rich_text.h"

namespace engine::ui {

// Anchors are numbered row by row, three to a row, so the remainder gives the column and the
// quotient the row: MiddleRight is 5, hence 1 across and 0.5 down.
float AnchorFractionX(TextAnchor a) {
  switch (static_cast<int32_t>(a) % 3) {
    case 0: return 0.0f;
    case 1: return 0.5f;
    default: return 1.0f;
  }
}
float AnchorFractionY(TextAnchor a) {
  switch (static_cast<int32_t>(a) / 3) {
    case 0: return 0.0f;
    case 1: return 0.5f;
    default: return 1.0f;
  }
}

Canvas* Graphic::canvas() const { return gameObject() ? gameObject()->GetComponentInParent<Canvas>() : nullptr; }

float Graphic::EffectiveAlpha() const { return color_.a * CanvasGroup::EffectiveAlpha(gameObject()); }

bool Graphic::IsVisible() const {
  if (!isActiveAndEnabled()) return false;
  Canvas* c = canvas();
  if (!c || !c->isActiveAndEnabled()) return false;
  return EffectiveAlpha() > 0.0f;
}

bool Graphic::Raycast(Vector2 screenPoint) const {
  RectTransform* rt = rectTransform();
  return rt && rt->ContainsScreenPoint(screenPoint);
}

Vector2 Image::nativeSize() const {
  const Sprite& s = overrideSprite();
  if (!s) return {};
  float ppu = s.pixelsPerUnit() / 100.0f;
  if (ppu <= 0) ppu = 1.0f;
  return s.size() / ppu;
}

void Image::SetNativeSize() {
  if (!overrideSprite()) return;
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Vector2 n = nativeSize();
  // With both anchors at one point the size delta is the whole size, not an addition to a
  // stretched span.
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta(n);
}

void Text::SetText(std::string t) {
  if (t == text_) return;
  text_ = std::move(t);
  if (RectTransform* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

std::string Text::visibleText() const { return richText_ ? StripRichText(text_) : text_; }

int32_t Text::LinesAt(float width, int32_t size) const {
  std::string plain = visibleText();
  if (hWrap_ == HorizontalWrapMode::Overflow) return CountLines(plain, 0);
  // Units per line: a narrow character is half the font size wide.
  const float unit = size * 0.5f;
  // The small addition keeps rounding from losing a character: 100 wide at size 20 gives 10 units
  // a line. At least 1 is kept because 0 is what the overflow case passes.
  int32_t perLine = unit > 0 ? static_cast<int32_t>(std::floor(width / unit + 1e-4f)) : 0;
  if (perLine < 1) perLine = 1;
  return CountLines(plain, perLine);
}

int32_t Text::EffectiveFontSize() const {
  if (!bestFit_) return fontSize_;
  RectTransform* rt = rectTransform();
  if (!rt) return fontSize_;
  Rect r = rt->rect();
  int32_t lo = std::min(bestFitMin_, bestFitMax_), hi = std::max(bestFitMin_, bestFitMax_);
  if (lo < 1) lo = 1;
  std::string plain = visibleText();
  // Wrapping changes with the size, so lines are recounted at each step: 3 lines at size 20 need
  // 60 and miss a height of 50, while 3 at 16 need 48. The lower bound is returned untested.
  for (int32_t s = hi; s > lo; --s) {
    int32_t lines = LinesAt(r.width, s);
    bool fitsHeight = lines * s * lineSpacing_ <= r.height + 1e-3f;
    bool fitsWidth = hWrap_ == HorizontalWrapMode::Wrap || WidestLineUnits(plain) * s * 0.5f <= r.width + 1e-3f;
    if (fitsHeight && fitsWidth) return s;
  }
  return lo;
}

int32_t Text::lineCount() const {
  RectTransform* rt = rectTransform();
  float w = rt ? rt->rect().width : 0.0f;
  return LinesAt(w, EffectiveFontSize());
}

float Text::preferredWidth() const { return WidestLineUnits(visibleText()) * fontSize_ * 0.5f; }

float Text::preferredHeight() const {
  RectTransform* rt = rectTransform();
  float w = rt ? rt->rect().width : 0.0f;
  return LinesAt(w, fontSize_) * fontSize_ * lineSpacing_;
}

}  // namespace engine::ui
