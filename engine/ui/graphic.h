#pragma once
// Drawable UI elements. Nothing is rendered; what is shown (sprite keys, colours, texts) is kept
// for the query layer and the terminal view.
#include <string>

#include "engine/object.h"
#include "engine/sprite.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

class Canvas;

enum class TextAnchor : int32_t {
  UpperLeft = 0, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};
// Horizontal fraction (0 left, 0.5 centre, 1 right) and vertical fraction (0 top .. 1 bottom).
float AnchorFractionX(TextAnchor a);
float AnchorFractionY(TextAnchor a);

class Graphic : public Behaviour {
 public:
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  float alpha() const { return color_.a; }
  void SetAlpha(float a) { color_.a = a; }
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool r) { raycastTarget_ = r; }
  const MaterialPtr& material() const { return material_; }
  void SetMaterial(MaterialPtr m) { material_ = std::move(m); }
  bool maskable() const { return maskable_; }
  void SetMaskable(bool m) { maskable_ = m; }

  // A component's transform never changes: looked up once.
  RectTransform* rectTransform() const {
    if (!rtLooked_ && gameObject()) {
      rt_ = AsRectTransform(transform());
      rtLooked_ = true;
    }
    return rt_;
  }
  Canvas* canvas() const;
  // Colour alpha x the canvas groups above.
  float EffectiveAlpha() const;
  // Active, enabled, and not faded out (own alpha and groups) inside an enabled canvas.
  bool IsVisible() const;
  // Hit test on the rectangle; subclasses may refine it, but never take a point outside the
  // rectangle (the raycast skips subtrees by their rectangles).
  virtual bool Raycast(Vector2 screenPoint) const;

  // Redraw requests do nothing here; kept so widgets can call them.
  virtual void SetAllDirty() {}
  virtual void SetVerticesDirty() {}
  virtual void SetMaterialDirty() {}

 private:
  Color color_ = Color::white();
  bool raycastTarget_ = true;
  bool maskable_ = true;
  MaterialPtr material_;
  mutable RectTransform* rt_ = nullptr;
  mutable bool rtLooked_ = false;
};

class Image : public Graphic {
 public:
  enum class Type : int32_t { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod : int32_t { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

  const Sprite& sprite() const { return sprite_; }
  void SetSprite(Sprite s) { sprite_ = std::move(s); }
  const Sprite& overrideSprite() const { return override_ ? override_ : sprite_; }
  void SetOverrideSprite(Sprite s) { override_ = std::move(s); }
  // The key of the picture shown, empty when none.
  const std::string& spriteName() const { return overrideSprite().name(); }
  Type type() const { return type_; }
  void SetType(Type t) { type_ = t; }
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m) { fillMethod_ = m; }
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float f) { fillAmount_ = f < 0 ? 0 : (f > 1 ? 1 : f); }
  int32_t fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int32_t o) { fillOrigin_ = o; }
  bool fillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool c) { fillClockwise_ = c; }
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool p) { preserveAspect_ = p; }
  float pixelsPerUnitMultiplier() const { return ppuMultiplier_; }
  void SetPixelsPerUnitMultiplier(float m) { ppuMultiplier_ = m; }
  bool hasBorder() const {
    SpriteBorder b = overrideSprite().border();
    return b.left > 0 || b.right > 0 || b.top > 0 || b.bottom > 0;
  }
  // Sprite size in canvas units (pixels scaled by 100 / pixels-per-unit).
  Vector2 nativeSize() const;
  // Sizes the rectangle to the sprite's native size (nothing without a sprite).
  void SetNativeSize();
  float preferredWidth() const { return nativeSize().x; }
  float preferredHeight() const { return nativeSize().y; }

 private:
  Sprite sprite_;
  Sprite override_;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Radial360;
  float fillAmount_ = 1.0f;
  int32_t fillOrigin_ = 0;
  bool fillClockwise_ = true;
  bool preserveAspect_ = false;
  float ppuMultiplier_ = 1.0f;
};

// A texture drawn as is (used for captured pictures).
class RawImage : public Graphic {
 public:
  const std::string& textureName() const { return texture_; }
  void SetTextureName(std::string t) { texture_ = std::move(t); }

 private:
  std::string texture_;
};

enum class FontStyle : int32_t { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
enum class HorizontalWrapMode : int32_t { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode : int32_t { Truncate = 0, Overflow = 1 };

// A text with optional rich-text tags (<color=..>, <size=..>, <b>, <i>). Metrics: a narrow
// character is half the font size wide, a wide one (CJK, Hangul, full-width forms) the full font
// size; a line is font size x line spacing high.
class Text : public Graphic {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string t);
  int32_t fontSize() const { return fontSize_; }
  void SetFontSize(int32_t s) { fontSize_ = s < 1 ? 1 : s; }
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a) { alignment_ = a; }
  FontStyle fontStyle() const { return fontStyle_; }
  void SetFontStyle(FontStyle s) { fontStyle_ = s; }
  bool supportRichText() const { return richText_; }
  void SetSupportRichText(bool r) { richText_ = r; }
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float s) { lineSpacing_ = s; }
  HorizontalWrapMode horizontalOverflow() const { return hWrap_; }
  void SetHorizontalOverflow(HorizontalWrapMode m) { hWrap_ = m; }
  VerticalWrapMode verticalOverflow() const { return vWrap_; }
  void SetVerticalOverflow(VerticalWrapMode m) { vWrap_ = m; }
  bool resizeTextForBestFit() const { return bestFit_; }
  void SetResizeTextForBestFit(bool b) { bestFit_ = b; }
  int32_t resizeTextMinSize() const { return bestFitMin_; }
  void SetResizeTextMinSize(int32_t s) { bestFitMin_ = s; }
  int32_t resizeTextMaxSize() const { return bestFitMax_; }
  void SetResizeTextMaxSize(int32_t s) { bestFitMax_ = s; }
  const std::string& fontName() const { return font_; }
  void SetFontName(std::string f) { font_ = std::move(f); }

  // The text without its rich-text tags (the raw text when rich text is off).
  std::string visibleText() const;
  // The font size used: with best fit, the largest size in the range whose lines fit the height.
  int32_t EffectiveFontSize() const;
  // Lines the visible text takes at the rectangle's width and the effective font size.
  int32_t lineCount() const;
  float preferredWidth() const;
  float preferredHeight() const;

 private:
  int32_t LinesAt(float width, int32_t size) const;
  std::string text_;
  int32_t fontSize_ = 14;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  FontStyle fontStyle_ = FontStyle::Normal;
  bool richText_ = true;
  float lineSpacing_ = 1.0f;
  HorizontalWrapMode hWrap_ = HorizontalWrapMode::Wrap;
  VerticalWrapMode vWrap_ = VerticalWrapMode::Truncate;
  bool bestFit_ = false;
  int32_t bestFitMin_ = 10;
  int32_t bestFitMax_ = 40;
  std::string font_;
};

}  // namespace engine::ui
