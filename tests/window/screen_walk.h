#pragma once
// The checks of a walk through the game's screens drawn offscreen, one screen after another. On
// each screen: no sprite key the screen asks for is missing, no visible image is a blank white
// square standing in for a picture, every button lies on the screen and shows something to tap,
// no text is drawn in a colour too close to that of what is behind it, no two texts' glyphs
// overlap nor a text's lines run together, and nothing on a popup's body reaches past the body's
// edge or into the pictures of the body's other parts. What a popup covers is left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mask.h"
#include "engine/ui/ui_query.h"
#include "engine/window/png_codec.h"
#include "engine/window/text_painter.h"
#include "engine/window/window.h"
#include "game/ui_kit/popup_base.h"
#include "support/frame_pixels.h"

// The checks, on the frames of a window; a fixture holds one.
class ScreenChecks {
 public:
  using Rect = engine::Rect;
  using Vector2 = engine::Vector2;

  explicit ScreenChecks(engine::window::Window& window) : window_(&window), text_(window.text().ready()) {}
  // The few pixels the pager rests off a page's edge.
  static constexpr float kSlack = 4.0f;
  // Below this width a white image is a dot or a line (the menu's lights), not a missing picture.
  static constexpr float kDot = 16.0f;
  // Below this contrast ratio a text cannot be read against its background.
  static constexpr float kLeastContrast = 1.6f;
  // Below this gap (pixels) one line of a text runs into the next.
  static constexpr float kLineGap = 3.0f;

  static bool Clipped(engine::GameObject* go) { return !Masks(go).empty(); }
  // The enabled masks above the object, nearest first.
  static std::vector<engine::Transform*> Masks(engine::GameObject* go) {
    std::vector<engine::Transform*> out;
    for (engine::Transform* p = go->transform()->parent(); p; p = p->parent()) {
      auto* m = p->gameObject()->GetComponent<engine::ui::Mask>();
      auto* m2 = p->gameObject()->GetComponent<engine::ui::RectMask2D>();
      if ((m && m->enabled()) || (m2 && m2->enabled())) out.push_back(p);
    }
    return out;
  }
  std::array<int, 3> At(Vector2 p) const { return framepixels::At(frame, p); }
  static std::array<int, 3> Rgb(engine::Color c) { return framepixels::Rgb(c); }
  static bool Near(std::array<int, 3> a, std::array<int, 3> b, int tolerance) {
    return framepixels::Near(a, b, tolerance);
  }
  bool OnScreen(const Rect& r) const {
    return r.x >= -kSlack && r.y >= -kSlack && r.xMax() <= static_cast<float>(frame.width) + kSlack &&
           r.yMax() <= static_cast<float>(frame.height) + kSlack;
  }
  static Rect ScreenRect(const engine::Transform* t) {
    const auto* rt = engine::ui::AsRectTransform(t);
    return rt ? rt->screenRect() : Rect{};
  }
  // The part both rectangles share; zero-sized when none.
  static Rect Intersection(const Rect& a, const Rect& b) {
    const float x = std::max(a.x, b.x), y = std::max(a.y, b.y);
    const float w = std::min(a.xMax(), b.xMax()) - x, h = std::min(a.yMax(), b.yMax()) - y;
    return w > 0 && h > 0 ? Rect{x, y, w, h} : Rect{x, y, 0, 0};
  }
  static bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack && inner.xMax() <= outer.xMax() + kSlack &&
           inner.yMax() <= outer.yMax() + kSlack;
  }

  // Whether the test holds for every sampled pixel of the rectangle inside the frame (and one was sampled).
  template <class Test>
  bool EverySample(const Rect& r, Test test) const {
    int samples = 0;
    for (int i = 1; i < 12; ++i)
      for (int j = 1; j < 6; ++j) {
        const Vector2 p{r.x + r.width * static_cast<float>(i) / 12.0f, r.y + r.height * static_cast<float>(j) / 6.0f};
        if (p.x < 0 || p.y < 0 || p.x >= static_cast<float>(frame.width) || p.y >= static_cast<float>(frame.height))
          continue;
        ++samples;
        if (!test(At(p))) return false;
      }
    return samples > 0;
  }
  // Every sampled pixel of the rectangle (inside the frame) is near the colour.
  bool AllNear(const Rect& r, std::array<int, 3> colour) const {
    return EverySample(r, [&](std::array<int, 3> px) { return Near(px, colour, 40); });
  }
  // The contrast ratio of two colours (1 the same, 21 black and white).
  static float Contrast(std::array<int, 3> a, std::array<int, 3> b) {
    auto luminance = [](std::array<int, 3> c) {
      auto lin = [](int v) {
        const float f = static_cast<float>(v) / 255.0f;
        return f <= 0.04045f ? f / 12.92f : std::pow((f + 0.055f) / 1.055f, 2.4f);
      };
      return 0.2126f * lin(c[0]) + 0.7152f * lin(c[1]) + 0.0722f * lin(c[2]);
    };
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
  }
  // Every sampled pixel of the rectangle is too close to the colour to read it against them.
  bool TooFaint(const Rect& r, std::array<int, 3> colour) const {
    return EverySample(r, [&](std::array<int, 3> px) { return Contrast(px, colour) < kLeastContrast; });
  }
  // The object's branch: its ancestor just below the root (a page, a popup, the tab bar).
  static engine::Transform* Branch(engine::GameObject* go) {
    engine::Transform* t = go->transform();
    while (t->parent() && t->parent()->parent()) t = t->parent();
    return t;
  }
  // Another branch's widget (a popup over the page) takes the taps at the object's centre.
  static bool Covered(engine::GameObject* go) {
    const auto centre = engine::ui::UiQuery::ScreenCenterOf(go);
    engine::GameObject* hit = centre ? engine::ui::EventSystem::RaycastTop(*centre) : nullptr;
    return hit && Branch(hit) != Branch(go);
  }
  // A tap at the object's centre reaches it (nothing in front takes it).
  static bool TapReaches(engine::GameObject* go) {
    const auto centre = engine::ui::UiQuery::ScreenCenterOf(go);
    engine::GameObject* hit = centre ? engine::ui::EventSystem::RaycastTop(*centre) : nullptr;
    for (engine::Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
      if (t->gameObject() == go) return true;
    return false;
  }
  // Nothing marks the rectangle: its sampled pixels are one colour, the colour just outside it.
  bool Unmarked(const Rect& r) const {
    const std::array<int, 3> first = At({r.x + r.width / 2, r.y + r.height / 2});
    if (!AllNear(r, first)) return false;
    const Vector2 outside[] = {{r.x - 3, r.y + r.height / 2},
                               {r.xMax() + 3, r.y + r.height / 2},
                               {r.x + r.width / 2, r.y - 3},
                               {r.x + r.width / 2, r.yMax() + 3}};
    for (const Vector2& p : outside) {
      if (p.x < 0 || p.y < 0 || p.x >= static_cast<float>(frame.width) || p.y >= static_cast<float>(frame.height))
        continue;
      if (!Near(At(p), first, 40)) return false;
    }
    return true;
  }
  // A run's glyphs on the screen, and the line they stand on.
  struct Glyphs {
    Rect rect;
    int32_t line = 0;
  };
  // Where the text's glyphs are drawn (one rectangle a run), cut to the masks above it.
  std::vector<Glyphs> Ink(engine::GameObject* go, const engine::ui::Text& t) const {
    std::vector<Glyphs> out;
    const auto* rt = engine::ui::AsRectTransform(go->transform());
    if (!rt || !text_) return out;
    const Rect r = rt->screenRect();
    const float h = static_cast<float>(engine::ui::Screen::height());
    const SDL_FRect px{r.x, h - (r.y + r.height), r.width, r.height};
    const engine::window::TextBox box =
        engine::window::TextBoxOf(t, px, t.color(), std::fabs(rt->screenMap().scale.y));
    const std::vector<engine::Transform*> masks = Masks(go);
    for (const engine::window::TextPainter::Ink& g : window_->text().InkRects(t.text(), box)) {
      Rect ink{g.rect.x, h - (g.rect.y + g.rect.h), g.rect.w, g.rect.h};
      for (engine::Transform* m : masks) ink = Intersection(ink, ScreenRect(m));
      if (ink.width > 0 && ink.height > 0) out.push_back({ink, g.line});
    }
    return out;
  }
  // The popup body the object stands on (its popup's `rtBody`); null on a page.
  static engine::Transform* Body(engine::GameObject* go) {
    for (engine::Transform* p = go->transform()->parent(); p && p->parent(); p = p->parent()) {
      const PopupBase* popup = p->parent()->gameObject()->GetComponent<PopupBase>();
      if (popup && popup->rtBody.Get() == p) return p;
    }
    return nullptr;
  }
  // The object's ancestor (or itself) just below the popup body.
  static engine::Transform* Part(engine::GameObject* go, engine::Transform* body) {
    engine::Transform* t = go->transform();
    while (t->parent() && t->parent() != body) t = t->parent();
    return t;
  }
  // A text a player reads: drawn with a font and opaque enough.
  static const engine::ui::Text* Readable(const engine::ui::VisibleWidget& w) {
    if (w.kind != "Text" || w.text.empty() || !w.object) return nullptr;
    auto* t = w.object->GetComponent<engine::ui::Text>();
    if (!t || t->color().a < 0.5f || engine::ui::CanvasGroup::EffectiveAlpha(w.object) < 0.5f) return nullptr;
    return t;
  }
  // What a popup put over the screen: a picture taking taps across the screen (a backdrop, a
  // menu's catcher over its page), by its place in the drawing order and the popup it belongs to.
  struct Layer {
    size_t drawn;
    engine::Transform* popup;
  };
  std::vector<Layer> Layers(const std::vector<engine::ui::VisibleWidget>& visible) const {
    std::vector<Layer> out;
    for (size_t i = 0; i < visible.size(); ++i) {
      const engine::ui::VisibleWidget& w = visible[i];
      auto* img = w.object ? w.object->GetComponent<engine::ui::Image>() : nullptr;
      if (img && img->enabled() && img->raycastTarget() && w.screenRect.width >= static_cast<float>(frame.width) - 1 &&
          w.screenRect.height >= 0.6f * static_cast<float>(frame.height) && w.object->transform()->parent())
        out.push_back({i, w.object->transform()->parent()});
    }
    return out;
  }
  // The widget (drawn at `drawn`) lies under a popup drawn after it, or another popup takes the
  // taps at its centre.
  static bool Under(const std::vector<Layer>& layers, size_t drawn, engine::GameObject* go) {
    for (const Layer& l : layers)
      if (l.drawn > drawn && !go->transform()->IsChildOf(l.popup)) return true;
    return Covered(go);
  }

  // The checks of one screen; `log` holds what was written since the last screen.
  void Check(const std::string& screen, engine::LogCapture& log) {
    SCOPED_TRACE(screen);
    window_->Render();
    frame = window_->ReadFrame();
    // BLOCKHOLD_WALK_SHOTS=DIR keeps each screen's picture there, for a look by eye.
    if (const char* dir = std::getenv("BLOCKHOLD_WALK_SHOTS")) {
      std::string file = screen;
      std::replace(file.begin(), file.end(), ' ', '_');
      engine::window::WritePng(std::string(dir) + "/" + std::to_string(++shots) + "_" + file + ".png", frame);
    }
    std::set<std::string> missing;
    for (const engine::LogEntry& e : log.entries())
      if (e.text.find("SpriteLoader:GetSprite") != std::string::npos) missing.insert(e.text);
    for (const std::string& m : missing) ADD_FAILURE() << "a sprite the screen asks for is missing: " << m;
    log.Clear();
    struct Drawn {
      const engine::ui::VisibleWidget* widget;
      std::vector<Glyphs> ink;
    };
    std::vector<Drawn> texts;
    struct Picture {
      const engine::ui::VisibleWidget* widget;
      Rect shown;
      engine::Transform* part;  // the child of the popup's body it belongs to
    };
    std::vector<Picture> pictures;
    const std::vector<engine::ui::VisibleWidget> visible = engine::ui::UiQuery::ListVisible();
    const std::vector<Layer> layers = Layers(visible);
    for (size_t drawn = 0; drawn < visible.size(); ++drawn) {
      const engine::ui::VisibleWidget& w = visible[drawn];
      engine::GameObject* go = w.object;
      if (!go) continue;
      if (w.kind == "Button" && !Clipped(go) && w.screenRect.width > 0 && w.screenRect.width < 700) {
        EXPECT_TRUE(OnScreen(w.screenRect)) << w.path << " lies off the screen at " << w.screenRect.x << ","
                                            << w.screenRect.y << " " << w.screenRect.width << "x" << w.screenRect.height;
        // A button with a label shows it (its contrast is checked with the texts).
        if (w.text.empty() && w.screenRect.width >= kDot && w.screenRect.height >= kDot && TapReaches(go)) {
          EXPECT_FALSE(Unmarked(w.screenRect)) << w.path << " has nothing a player sees to tap";
        }
      }
      if (w.kind == "Image" || w.kind == "Button") {
        auto* img = go->GetComponent<engine::ui::Image>();
        const engine::Color c = img ? img->color() : engine::Color{};
        const bool blank = img && w.sprite.empty() && c.r == 1 && c.g == 1 && c.b == 1 && c.a >= 0.9f &&
                           engine::ui::CanvasGroup::EffectiveAlpha(go) >= 0.9f && w.screenRect.width >= kDot &&
                           w.screenRect.width < 700;
        EXPECT_FALSE(blank) << w.path << " is a blank white square where a picture belongs";
        // A picture a player sees on a popup stays on its body (a masked list's cells are cut by it)
        // and does not reach into the pictures of the body's other parts.
        engine::Transform* body = Body(go);
        if (body && img && c.a * engine::ui::CanvasGroup::EffectiveAlpha(go) >= 0.1f && !Under(layers, drawn, go)) {
          const Rect shown = Clipped(go) ? Intersection(w.screenRect, ScreenRect(Masks(go).front())) : w.screenRect;
          if (shown.width > 0 && !Inside(shown, ScreenRect(body)))
            ADD_FAILURE() << w.path << " reaches past its popup's edge";
          if (shown.width > 0) pictures.push_back({&w, shown, Part(go, body)});
        }
      }
      if (!text_) continue;
      const engine::ui::Text* t = Readable(w);
      if (!t || Under(layers, drawn, go)) continue;
      Drawn d{&w, Ink(go, *t)};
      if (d.ink.empty()) continue;
      if (!Clipped(go)) {
        EXPECT_FALSE(TooFaint(w.screenRect, Rgb(t->color())))
            << w.path << " (\"" << w.text << "\") is drawn in a colour too close to what is behind it";
      }
      if (engine::Transform* body = Body(go))
        for (const Glyphs& g : d.ink)
          if (!Inside(g.rect, ScreenRect(body))) {
            ADD_FAILURE() << w.path << " (\"" << w.text << "\") is drawn past its popup's edge";
            break;
          }
      if (Crowded(d.ink))
        ADD_FAILURE() << w.path << " (\"" << w.text << "\") draws a line against the one above it";
      texts.push_back(std::move(d));
    }
    for (size_t i = 0; i < pictures.size(); ++i)
      for (size_t j = i + 1; j < pictures.size(); ++j) {
        const Rect both = Intersection(pictures[i].shown, pictures[j].shown);
        // One standing wholly on the other (a group on its panel) is laid out so.
        const bool nested = Inside(pictures[i].shown, pictures[j].shown) || Inside(pictures[j].shown, pictures[i].shown);
        if (pictureOverlaps && pictures[i].part != pictures[j].part && !nested && both.width > kSlack &&
            both.height > kSlack)
          ADD_FAILURE() << pictures[i].widget->path << " and " << pictures[j].widget->path << " overlap";
      }
    for (size_t i = 0; i < texts.size(); ++i)
      for (size_t j = i + 1; j < texts.size(); ++j)
        if (Overlap(texts[i].ink, texts[j].ink))
          ADD_FAILURE() << texts[i].widget->path << " (\"" << texts[i].widget->text << "\") is drawn over "
                        << texts[j].widget->path << " (\"" << texts[j].widget->text << "\")";
  }
  // Whether some glyph box of one overlaps one of the other.
  static bool Overlap(const std::vector<Glyphs>& a, const std::vector<Glyphs>& b) {
    for (const Glyphs& x : a)
      for (const Glyphs& y : b) {
        const Rect both = Intersection(x.rect, y.rect);
        if (both.width > 0 && both.height > 0) return true;
      }
    return false;
  }
  // Whether a line's glyphs come closer than a reader can tell apart to those of another line
  // above or below them.
  static bool Crowded(const std::vector<Glyphs>& ink) {
    for (const Glyphs& x : ink)
      for (const Glyphs& y : ink) {
        if (y.line <= x.line) continue;
        const bool side = std::min(x.rect.xMax(), y.rect.xMax()) <= std::max(x.rect.x, y.rect.x);
        if (!side && x.rect.y - y.rect.yMax() < kLineGap) return true;
      }
    return false;
  }

  engine::window::Pixels frame;  // the last screen's picture
  // Whether pictures of a popup's different parts may not reach into each other.
  bool pictureOverlaps = true;

 private:
  engine::window::Window* window_;
  bool text_;  // a font draws the texts
  int shots = 0;
};

// The walks' case names by language: the game's own ("own") or the column's name.
inline std::string WalkLanguageName(const ::testing::TestParamInfo<const char*>& p) {
  return std::string(*p.param ? p.param : "own");
}
