/*
 * Draws one frame through SDL: it clears to the main camera's background, draws the world's
 * sprites, then walks the root canvases from back to front. Screen rectangles have y pointing up
 * and SDL has it pointing down, so ToPixels and DrawSprite flip it against the screen height.
 * DrawCanvasTree passes clip and group alpha down by value, while clip_, tints_ and graphics_ are
 * members refilled along the way. A picture without a texture becomes a coloured box, labelled
 * when there is room.
 */
#include "engine/window/frame_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/sprite_renderer.h"
#include "engine/camera.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"
#include "engine/ui/selectable.h"
#include "engine/window/pixel_ops.h"

namespace engine::window {

namespace {

constexpr float kPi = 3.14159265358979f;

// Clamping first keeps a value such as 1.2 at 255 instead of wrapping. Rounding is to the nearest
// step, so 0.5 gives 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Black or white, whichever reads on the fill.
Color LabelColor(Color fill) {
  // Green weighs most and blue least, as in perceived brightness: pure green gives 0.587 and a
  // black label, pure red 0.299 and a white one.
  const float luma = 0.299f * fill.r + 0.587f * fill.g + 0.114f * fill.b;
  return luma > 0.55f ? Color(0, 0, 0, 0.75f) : Color(1, 1, 1, 0.85f);
}

// Where a ray from c (inside or on the unit square) along angle a leaves the square.
Vector2 Boundary(Vector2 c, float degrees) {
  const float rad = degrees * kPi / 180.0f;
  const float dx = std::cos(rad), dy = std::sin(rad);
  // Ends up as the distance to the nearest side the ray faces. The 1e-6 tolerance ignores an axis
  // the ray runs parallel to, which would otherwise divide by almost zero. From (0.5, 0.5) at 0
  // degrees, t is 0.5 and the result (1, 0.5).
  float t = 1e9f;
  if (dx > 1e-6f) t = std::min(t, (1.0f - c.x) / dx);
  if (dx < -1e-6f) t = std::min(t, -c.x / dx);
  if (dy > 1e-6f) t = std::min(t, (1.0f - c.y) / dy);
  if (dy < -1e-6f) t = std::min(t, -c.y / dy);
  if (t > 1e8f) t = 0;
  return {std::clamp(c.x + dx * t, 0.0f, 1.0f), std::clamp(c.y + dy * t, 0.0f, 1.0f)};
}

// The fan from c sweeping `sweep` degrees from `start`, with the square's corners it passes.
std::vector<Vector2> Fan(Vector2 c, float start, float sweep) {
  // Each point is stored with its angular distance from the start, so sorting puts the edge points
  // in sweep order.
  std::vector<std::pair<float, Vector2>> points;
  points.push_back({0.0f, Boundary(c, start)});
  const Vector2 corners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (Vector2 k : corners) {
    // A corner that is the centre itself has no direction; Radial90 pivots on corners.
    if ((k - c).sqrMagnitude() < 1e-8f) continue;
    float a = std::atan2(k.y - c.y, k.x - c.x) * 180.0f / kPi;
    float d = a - start;
    // Turns the difference into a distance along the sweep, above 0 up to 360 degrees or the
    // negative mirror of that. A corner exactly at the start becomes a full turn away and drops
    // out below, since the start point already covers it.
    if (sweep > 0) {
      while (d <= 0) d += 360.0f;
      while (d > 360.0f) d -= 360.0f;
    } else {
      while (d >= 0) d -= 360.0f;
      while (d < -360.0f) d += 360.0f;
    }
    if (std::fabs(d) < std::fabs(sweep)) points.push_back({std::fabs(d), k});
  }
  points.push_back({std::fabs(sweep), Boundary(c, start + sweep)});
  std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // The centre must come first: DrawPicture builds its triangles around point 0.
  std::vector<Vector2> out{c};
  for (auto& [d, p] : points) out.push_back(p);
  return out;
}

}  // namespace

// Gives the filled part as a polygon in the unit square with y up, or an empty list when nothing
// is to be drawn.
std::vector<Vector2> FillOutline(ui::Image::FillMethod method, int32_t origin, bool clockwise, float amount) {
  // NaN would pass through the clamp, so anything not finite counts as an empty fill.
  amount = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
  if (amount <= 0.0f) return {};
  using M = ui::Image::FillMethod;
  // Brings any origin into 0 to 3, negatives included: -1 gives 3.
  const int32_t o = ((origin % 4) + 4) % 4;
  switch (method) {
    case M::Horizontal: {
      // Odd origins fill from the right: an amount of 0.25 covers x from 0.75 to 1.
      const float x0 = (o % 2) == 1 ? 1.0f - amount : 0.0f;
      return {{x0, 0}, {x0 + amount, 0}, {x0 + amount, 1}, {x0, 1}};
    }
    case M::Vertical: {
      const float y0 = (o % 2) == 1 ? 1.0f - amount : 0.0f;
      return {{0, y0}, {1, y0}, {1, y0 + amount}, {0, y0 + amount}};
    }
    case M::Radial90: {
      static const Vector2 centres[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      // The lower angle of the quarter that lies inside the square, per corner. Clockwise starts
      // at its upper end and sweeps back: origin 0 at amount 0.5 goes from 90 to 45 degrees, the
      // triangle (0, 0), (0, 1), (1, 1).
      static const float lo[] = {0, -90, 180, 90};
      const float start = clockwise ? lo[o] + 90.0f : lo[o];
      return Fan(centres[o], start, (clockwise ? -90.0f : 90.0f) * amount);
    }
    case M::Radial180: {
      // The midpoints of the bottom, left, top and right sides, each with the half turn that faces
      // into the square.
      static const Vector2 centres[] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
      static const float lo[] = {0, -90, 180, 90};
      const float start = clockwise ? lo[o] + 180.0f : lo[o];
      return Fan(centres[o], start, (clockwise ? -180.0f : 180.0f) * amount);
    }
    case M::Radial360: {
      static const float starts[] = {-90, 0, 90, 180};
      // In a full turn the fan's start and end would coincide, so the plain square is returned.
      if (amount >= 1.0f) return {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      return Fan({0.5f, 0.5f}, starts[o], (clockwise ? -360.0f : 360.0f) * amount);
    }
  }
  return {};
}

SDL_FRect FrameRenderer::ToPixels(const Rect& r) const {
  const float h = static_cast<float>(ui::Screen::height());
  // The top edge in SDL is the height minus the rectangle's upper edge: on a screen 600 high, y
  // 100 with height 50 gives 450.
  return SDL_FRect{r.x, h - (r.y + r.height), r.width, r.height};
}

FrameRenderer::FrameRenderer(SDL_Renderer* renderer, SpriteArt& art, TextPainter& text, SDL_Surface* target)
    : renderer_(renderer),
      target_(target && target->format && target->format->format == SDL_PIXELFORMAT_ARGB8888 ? target : nullptr),
      art_(art),
      text_(text) {}

// The clip is remembered as well as set in SDL, because Fill and DrawPicture pass clip_.rect on
// themselves.
void FrameRenderer::ApplyClip(const Clip& clip) {
  clip_ = clip;
  sdl::SDL_RenderSetClipRect(renderer_, clip.on ? &clip.rect : nullptr);
}

void FrameRenderer::Fill(const SDL_FRect& rect, SDL_Color c) {
  if (!target_) {
    sdl::SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    sdl::SDL_RenderFillRectF(renderer_, &rect);
    return;
  }
  // Queued SDL commands must reach the surface first, or earlier drawing would land on top of this
  // fill.
  sdl::SDL_RenderFlush(renderer_);
  FillRect(*target_, rect, c, clip_.on ? &clip_.rect : nullptr);
}

void FrameRenderer::Draw() {
  stats_ = {};
  clip_ = Clip{};
  ui::LayoutRebuilder::RebuildPending();
  Camera* cam = Camera::main();
  const Color bg = cam ? cam->backgroundColor() : Color::black();
  sdl::SDL_RenderSetClipRect(renderer_, nullptr);
  sdl::SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  sdl::SDL_SetRenderDrawColor(renderer_, Byte(bg.r), Byte(bg.g), Byte(bg.b), 255);
  sdl::SDL_RenderClear(renderer_);
  sdl::SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  if (cam) DrawWorld(*cam);

  auto canvases = ui::Canvas::RootCanvasesTopFirst();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    tints_.clear();
    // Tints are gathered before the walk because a widget's target graphic may sit on another
    // object and be drawn before the widget is reached.
    for (ui::Selectable* s : (*it)->GetComponentsInChildren<ui::Selectable>())
      if (s->isActiveAndEnabled() && s->transition() == ui::Transition::ColorTint && s->targetGraphic()) {
        Color t = s->currentTint();
        const float m = s->colors().colorMultiplier;
        tints_[s->targetGraphic()] = Color(std::min(1.0f, t.r * m), std::min(1.0f, t.g * m), std::min(1.0f, t.b * m),
                                           std::min(1.0f, t.a * m));
      }
    GameObject* rootGo = (*it)->gameObject();
    Transform* above = rootGo->transform()->parent();
    // The walk starts at the root canvas, so the fading of groups above it has to be brought in
    // here.
    DrawCanvasTree(rootGo, Clip{}, above ? ui::CanvasGroup::EffectiveAlpha(above->gameObject()) : 1.0f);
  }
  sdl::SDL_RenderSetClipRect(renderer_, nullptr);
  text_.EndFrame();
  art_.EndFrame();
}

// ---- world ----

void FrameRenderer::DrawWorld(const Camera& cam) {
  struct Item {
    const SpriteRenderer* r;
    int32_t layer, order;
    float depth;
    size_t index;
  };
  std::vector<Item> items;
  const float camZ = cam.transform()->position().z;
  auto all = FindObjectsOfType<SpriteRenderer>();
  for (size_t i = 0; i < all.size(); ++i) {
    SpriteRenderer* r = all[i];
    if (!r->isActiveAndEnabled() || r->IsDestroyPending() || !r->sprite()) continue;
    // Depth is measured along z from the camera: with the camera at -10, sprites at z 5 and 2 get
    // 15 and 12, and the one at 5 is drawn first.
    items.push_back({r, SortingLayers::ValueOf(r->sortingLayerName()), r->sortingOrder(),
                     r->transform()->position().z - camZ, i});
  }
  // Lower layers and orders first; within them the farther from the camera first.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.index < b.index;
  });
  for (const Item& it : items) DrawSprite(cam, *it.r);
}

void FrameRenderer::DrawSprite(const Camera& cam, const SpriteRenderer& r) {
  const Sprite& sprite = r.sprite();
  const float ppu = sprite.pixelsPerUnit() > 0 ? sprite.pixelsPerUnit() : 100.0f;
  const Vector3 scale = r.transform()->lossyScale();
  // Size in world units: 200 pixels at 100 per unit and scale 1.5 make 3 units, which at 0.01
  // units per pixel become 300 pixels. The sign of the scale is handled as a flip below.
  const float w = sprite.size().x / ppu * std::fabs(scale.x);
  const float h = sprite.size().y / ppu * std::fabs(scale.y);
  // Written as a negation so that NaN is rejected along with zero.
  if (!(w > 0) || !(h > 0)) return;
  const float upp = cam.unitsPerPixel();
  const Vector2 pivot = sprite.normalizedPivot();
  const Vector3 pos = r.transform()->position();
  const Vector3 screen = cam.WorldToScreenPoint(pos);
  const float pw = w / upp, ph = h / upp;
  const float sh = static_cast<float>(ui::Screen::height());
  // A negative scale mirrors the picture, and together with flipX the two cancel out.
  const bool flipX = r.flipX() != (scale.x < 0);
  const bool flipY = r.flipY() != (scale.y < 0);
  // Pivot in pixels from the picture's top-left corner, after flips.
  const float px = (flipX ? 1.0f - pivot.x : pivot.x) * pw;
  // The pivot counts from the bottom but this offset from the top: pivot 0.25 at height 100 gives
  // 75, or 25 when flipped.
  const float py = (flipY ? pivot.y : 1.0f - pivot.y) * ph;
  SDL_FRect dst{screen.x - px, sh - screen.y - py, pw, ph};
  if (dst.x > static_cast<float>(ui::Screen::width()) || dst.y > sh || dst.x + dst.w < 0 || dst.y + dst.h < 0) {
    // Off screen unless rotated into view; a rotation keeps it within its diagonal.
    const float reach = std::sqrt(pw * pw + ph * ph);
    if (screen.x + reach < 0 || screen.x - reach > static_cast<float>(ui::Screen::width()) ||
        sh - screen.y + reach < 0 || sh - screen.y - reach > sh)
      return;
  }
  // SDL turns clockwise for positive angles, hence the changed sign.
  const double angle = -static_cast<double>(r.transform()->eulerAngles().z);
  const SDL_FPoint centre{px, py};
  const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  const Color c = r.color();
  ++stats_.sprites;
  if (SDL_Texture* tex = art_.Picture(sprite.name())) {
    const SDL_Color mod{Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
    if (angle == 0.0 && flip == 0) {
      art_.Copy(tex, dst, mod, nullptr);
      return;
    }
    // Colour and alpha modulation stay on the texture between draws, so both are set again before
    // each copy.
    sdl::SDL_SetTextureColorMod(tex, mod.r, mod.g, mod.b);
    sdl::SDL_SetTextureAlphaMod(tex, mod.a);
    sdl::SDL_RenderCopyExF(renderer_, tex, nullptr, &dst, angle, &centre, static_cast<SDL_RendererFlip>(flip));
    return;
  }
  // A placeholder is drawn upright: its fill and label.
  DrawPlaceholder(sprite.name(), dst, c, nullptr, &r);
}

// ---- UI ----

void FrameRenderer::DrawCanvasTree(GameObject* go, Clip clip, float parentAlpha) {
  // The caller has checked that the parent chain is active: only this object's own flag counts.
  if (!go->activeSelf() || go->IsDestroyPending()) return;
  // One pass over the components: what draws, what clips and what fades.
  ui::Mask* mask = nullptr;
  ui::RectMask2D* mask2 = nullptr;
  float ownGroups = 1.0f;
  bool ignoreParents = false;
  // One vector serves the whole recursion. That works because the loop over it ends before the
  // first child is visited; recursing inside that loop would overwrite it.
  graphics_.clear();
  for (const auto& c : go->components()) {
    Component* comp = c.get();
    if (comp->IsDestroyPending()) continue;
    if (auto* g = dynamic_cast<ui::Graphic*>(comp)) {
      graphics_.push_back(g);
    } else if (auto* cg = dynamic_cast<ui::CanvasGroup*>(comp)) {
      if (!cg->enabled()) continue;
      ownGroups *= cg->alpha();
      ignoreParents = ignoreParents || cg->ignoreParentGroups();
    } else if (auto* canvas = dynamic_cast<ui::Canvas*>(comp)) {
      if (!canvas->enabled()) return;
    } else if (auto* m = dynamic_cast<ui::Mask*>(comp)) {
      if (m->enabled() && !mask) mask = m;
    } else if (auto* m2 = dynamic_cast<ui::RectMask2D*>(comp)) {
      if (m2->enabled() && !mask2) mask2 = m2;
    }
  }
  // With a parent alpha of 0.5 and an own group at 0.8 this is 0.4, or 0.8 when the group ignores
  // its parents.
  const float groupAlpha = (ignoreParents ? 1.0f : parentAlpha) * ownGroups;
  auto* rt = dynamic_cast<ui::RectTransform*>(go->transform());
  if (rt) {
    const Rect screen = rt->screenRect();
    const SDL_FRect rect = ToPixels(screen);
    const float scale = std::fabs(rt->screenMap().scale.y);
    for (ui::Graphic* g : graphics_) {
      // Zero group alpha skips only this object's drawing. The children are still visited, as a
      // group below may ignore its parents.
      if (!g->enabled() || groupAlpha <= 0.0f) continue;
      if (mask && !mask->showMaskGraphic()) continue;
      Color color = g->color();
      if (auto t = tints_.find(g); t != tints_.end()) color = Multiply(color, t->second);
      color.a *= groupAlpha;
      if (color.a <= 0.0f) continue;
      // Set per graphic, since each may opt out of masking. The clip here is the one from above:
      // this object's own mask is added only after its graphics are drawn, so it clips the
      // children alone.
      ApplyClip(g->maskable() ? clip : Clip{});
      if (auto* img = dynamic_cast<ui::Image*>(g)) {
        DrawImage(*img, rect, color, scale);
      } else if (auto* raw = dynamic_cast<ui::RawImage*>(g)) {
        DrawRawImage(*raw, rect, color);
      } else if (auto* text = dynamic_cast<ui::Text*>(g)) {
        DrawText(*text, rect, color, scale);
      }
    }
    if (mask || mask2) {
      Rect r = screen;
      // Padding belongs to RectMask2D and is left out when a Mask is present too. The rectangle
      // still has y up here, so bottom padding raises r.y: 10 at scale 2 lifts it by 20 pixels.
      if (mask2 && !mask) {
        const ui::ScreenMap sm = rt->screenMap();
        r.x += static_cast<float>(mask2->padding.left) * sm.scale.x;
        r.width -= static_cast<float>(mask2->padding.horizontal()) * sm.scale.x;
        r.y += static_cast<float>(mask2->padding.bottom) * sm.scale.y;
        r.height -= static_cast<float>(mask2->padding.vertical()) * sm.scale.y;
      }
      const SDL_FRect f = ToPixels(r);
      SDL_Rect m{static_cast<int>(std::lround(f.x)), static_cast<int>(std::lround(f.y)),
                 std::max(0, static_cast<int>(std::lround(f.w))), std::max(0, static_cast<int>(std::lround(f.h)))};
      if (clip.on) {
        SDL_Rect both;
        if (!sdl::SDL_IntersectRect(&clip.rect, &m, &both)) return;  // wholly clipped away
        m = both;
      }
      // An empty clip leaves nothing of the children to draw, so the whole subtree is skipped.
      if (m.w <= 0 || m.h <= 0) return;
      clip.on = true;
      clip.rect = m;
    }
  }
  for (GameObject* child : go->transform()->childObjects()) DrawCanvasTree(child, clip, groupAlpha);
}

void FrameRenderer::DrawImage(const ui::Image& image, const SDL_FRect& rect, Color color, float scale) {
  if (rect.w <= 0 || rect.h <= 0) return;
  ++stats_.images;
  // A blur material shows what lies behind through its tint; the window does not blur, so it
  // draws the dim that tint makes (none for white), never the image's own white.
  if (const MaterialPtr& m = image.material(); m && m->name() == "Blur") {
    const Color tint = m->HasProperty("_Color") ? m->GetColor("_Color") : Color::white();
    // The darker the tint, the stronger the black: a grey of 0.6 at full alpha gives 0.4, drawn as
    // black with alpha 102.
    const float dim = std::clamp(1.0f - (tint.r + tint.g + tint.b) / 3.0f, 0.0f, 1.0f) * color.a;
    if (dim > 0.0f) Fill(rect, SDL_Color{0, 0, 0, static_cast<Uint8>(std::lround(dim * 255.0f))});
    return;
  }
  const std::string& key = image.spriteName();
  SDL_FRect dst = rect;
  if (image.preserveAspect() && image.overrideSprite()) {
    const Vector2 n = image.overrideSprite().size();
    if (n.x > 0 && n.y > 0) {
      // The smaller ratio makes the whole picture fit, and the rest is split evenly: a 50 by 50
      // sprite in 200 by 100 is drawn 100 by 100, moved in by 50.
      const float s = std::min(rect.w / n.x, rect.h / n.y);
      dst.w = n.x * s;
      dst.h = n.y * s;
      dst.x = rect.x + (rect.w - dst.w) * 0.5f;
      dst.y = rect.y + (rect.h - dst.h) * 0.5f;
    }
  }
  std::vector<Vector2> outline;
  const std::vector<Vector2>* shape = nullptr;
  // A completely filled image needs no outline and is drawn as a plain rectangle.
  if (image.type() == ui::Image::Type::Filled && image.fillAmount() < 1.0f) {
    outline = FillOutline(image.fillMethod(), image.fillOrigin(), image.fillClockwise(), image.fillAmount());
    if (outline.empty()) return;
    shape = &outline;
  }
  SDL_Texture* tex = art_.Picture(key);
  // Only a named picture without a texture gets a placeholder. With no name and no texture,
  // DrawPicture fills the rectangle with the colour.
  if (!key.empty() && !tex) {
    DrawPlaceholder(key, dst, color, shape, &image);
    return;
  }
  if (tex && image.type() == ui::Image::Type::Sliced && image.hasBorder() && !shape) {
    DrawSliced(tex, image, dst, color, scale);
    return;
  }
  DrawPicture(tex, dst, color, shape);
}

void FrameRenderer::DrawRawImage(const ui::RawImage& image, const SDL_FRect& rect, Color color) {
  if (rect.w <= 0 || rect.h <= 0) return;
  ++stats_.images;
  const std::string& key = image.textureName();
  SDL_Texture* tex = art_.Picture(key);
  if (!key.empty() && !tex) {
    DrawPlaceholder(key, rect, color, nullptr, &image);
    return;
  }
  DrawPicture(tex, rect, color, nullptr);
}

void FrameRenderer::DrawPicture(SDL_Texture* tex, const SDL_FRect& rect, Color color,
                                const std::vector<Vector2>* outline) {
  const SDL_Color c{Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)};
  if (!outline) {
    if (tex) {
      art_.Copy(tex, rect, c, clip_.on ? &clip_.rect : nullptr);
    } else {
      Fill(rect, c);
    }
    return;
  }
  // A fan or quad of the unit square mapped onto the rectangle.
  std::vector<SDL_Vertex> verts;
  std::vector<int> indices;
  for (const Vector2& p : *outline) {
    SDL_Vertex v;
    v.position = SDL_FPoint{rect.x + p.x * rect.w, rect.y + (1.0f - p.y) * rect.h};
    v.color = c;
    // Texture coordinates follow the same points, so a partial fill uncovers part of the picture
    // instead of squeezing all of it in.
    v.tex_coord = SDL_FPoint{p.x, 1.0f - p.y};
    verts.push_back(v);
  }
  // Triangles fan out from point 0: a quad gives 0, 1, 2 and 0, 2, 3. Adding to i rather than
  // subtracting from the unsigned size keeps an empty list from underflowing.
  for (size_t i = 1; i + 1 < verts.size(); ++i) {
    indices.push_back(0);
    indices.push_back(static_cast<int>(i));
    indices.push_back(static_cast<int>(i + 1));
  }
  if (!indices.empty())
    sdl::SDL_RenderGeometry(renderer_, tex, verts.data(), static_cast<int>(verts.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

// Cuts the texture into a grid of nine: corners keep the border size, edges stretch one way and
// the centre both ways.
void FrameRenderer::DrawSliced(SDL_Texture* tex, const ui::Image& image, const SDL_FRect& rect, Color color,
                               float scale) {
  int tw = 0, th = 0;
  sdl::SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  const Sprite& s = image.overrideSprite();
  const SpriteBorder b = s.border();
  const Vector2 size = s.size();
  if (tw <= 0 || th <= 0 || size.x <= 0 || size.y <= 0) {
    DrawPicture(tex, rect, color, nullptr);
    return;
  }
  // Border widths: in texture pixels, and on screen (canvas units x the rectangle's scale).
  const float kx = static_cast<float>(tw) / size.x, ky = static_cast<float>(th) / size.y;
  float ppu = s.pixelsPerUnit() / 100.0f * image.pixelsPerUnitMultiplier();
  if (!(ppu > 0)) ppu = 1.0f;
  float l = b.left / ppu * scale, r = b.right / ppu * scale, t = b.top / ppu * scale, btm = b.bottom / ppu * scale;
  // Borders wider than the rectangle shrink together.
  if (l + r > rect.w && l + r > 0) {
    // Both borders shrink by one factor and keep their ratio: 30 and 10 in a width of 20 become 15
    // and 5.
    const float f = rect.w / (l + r);
    l *= f, r *= f;
  }
  if (t + btm > rect.h && t + btm > 0) {
    const float f = rect.h / (t + btm);
    t *= f, btm *= f;
  }
  const float sx[4] = {0, b.left * kx, static_cast<float>(tw) - b.right * kx, static_cast<float>(tw)};
  const float sy[4] = {0, b.top * ky, static_cast<float>(th) - b.bottom * ky, static_cast<float>(th)};
  const float dx[4] = {rect.x, rect.x + l, rect.x + rect.w - r, rect.x + rect.w};
  const float dy[4] = {rect.y, rect.y + t, rect.y + rect.h - btm, rect.y + rect.h};
  sdl::SDL_SetTextureColorMod(tex, Byte(color.r), Byte(color.g), Byte(color.b));
  sdl::SDL_SetTextureAlphaMod(tex, Byte(color.a));
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      SDL_Rect src{static_cast<int>(sx[col]), static_cast<int>(sy[row]), static_cast<int>(sx[col + 1] - sx[col]),
                   static_cast<int>(sy[row + 1] - sy[row])};
      SDL_FRect dst{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
      // A missing border leaves an empty row or column, which is skipped.
      if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) continue;
      sdl::SDL_RenderCopyF(renderer_, tex, &src, &dst);
    }
}

void FrameRenderer::DrawPlaceholder(const std::string& key, const SDL_FRect& rect, Color color,
                                    const std::vector<Vector2>* outline, const void* owner) {
  const Color fill = Multiply(PlaceholderColor(key), color);
  DrawPicture(nullptr, rect, fill, outline);
  if (rect.w < 36 || rect.h < 18 || !text_.ready()) return;
  TextBox box;
  box.rect = rect;
  // About a fifth of the height, kept between 9 and 16: a box 50 high gets size 11.
  box.fontSize = static_cast<int32_t>(std::clamp(rect.h * 0.22f, 9.0f, 16.0f));
  Color lc = LabelColor(fill);
  // The label fades along with the picture it stands for.
  lc.a *= color.a;
  box.color = lc;
  box.alignment = ui::TextAnchor::MiddleCenter;
  box.wrap = false;
  box.richText = false;
  text_.Draw(PlaceholderLabel(key), box, owner);
}

void FrameRenderer::DrawText(const ui::Text& text, const SDL_FRect& rect, Color color, float scale) {
  const std::string& raw = text.text();
  if (raw.empty() || !text_.ready()) return;
  ++stats_.texts;
  const TextBox box = TextBoxOf(text, rect, color, scale);
  text_.Draw(raw, box, &text);
}

}  // namespace engine::window
