#pragma once
// Draws one frame of the running game into an SDL renderer whose output is the engine's screen
// (engine::ui::Screen, in pixels): the world's sprite renderers through the main camera, sorted by
// layer, order and distance, then every visible canvas back to front with its images, raw images
// and texts, honouring colours, canvas-group alpha, button tints, masks and fills.
#include "engine/window/sdl_api.h"

#include <unordered_map>
#include <vector>

#include "engine/math.h"
#include "engine/ui/graphic.h"
#include "engine/window/sprite_art.h"
#include "engine/window/text_painter.h"

namespace engine {
class Camera;
class GameObject;
class SpriteRenderer;
}  // namespace engine

namespace engine::window {

struct FrameStats {
  int32_t sprites = 0;  // world sprite renderers drawn
  int32_t images = 0;   // UI images and raw images drawn
  int32_t texts = 0;    // UI texts drawn
};

// A fill's outline in the unit square (y up): Filled images show this part of their rectangle.
// Empty when nothing shows; the whole square for amount 1.
std::vector<Vector2> FillOutline(ui::Image::FillMethod method, int32_t origin, bool clockwise, float amount);

class FrameRenderer {
 public:
  // With a target (the renderer's own ARGB8888 surface), plain and blended fills and modulated
  // copies are written into it directly.
  FrameRenderer(SDL_Renderer* renderer, SpriteArt& art, TextPainter& text, SDL_Surface* target = nullptr);

  void Draw();
  const FrameStats& stats() const { return stats_; }

 private:
  struct Clip {
    bool on = false;
    SDL_Rect rect{};
  };
  void DrawWorld(const Camera& cam);
  void DrawSprite(const Camera& cam, const SpriteRenderer& r);
  // The subtree of an active object; parentAlpha is the canvas-group alpha above it.
  void DrawCanvasTree(GameObject* go, Clip clip, float parentAlpha);
  void DrawImage(const ui::Image& image, const SDL_FRect& rect, Color color, float scale);
  void DrawRawImage(const ui::RawImage& image, const SDL_FRect& rect, Color color);
  void DrawText(const ui::Text& text, const SDL_FRect& rect, Color color, float scale);
  // A textured or plain rectangle, whole or by fill outline.
  void DrawPicture(SDL_Texture* tex, const SDL_FRect& rect, Color color, const std::vector<Vector2>* outline);
  // A plain rectangle under the current clip.
  void Fill(const SDL_FRect& rect, SDL_Color color);
  void DrawSliced(SDL_Texture* tex, const ui::Image& image, const SDL_FRect& rect, Color color, float scale);
  // `owner` keys the cache of the placeholder's label.
  void DrawPlaceholder(const std::string& key, const SDL_FRect& rect, Color color,
                       const std::vector<Vector2>* outline, const void* owner);
  void ApplyClip(const Clip& clip);
  SDL_FRect ToPixels(const Rect& screenRect) const;

  SDL_Renderer* renderer_;
  SDL_Surface* target_ = nullptr;
  Clip clip_;  // the renderer's current clip
  SpriteArt& art_;
  TextPainter& text_;
  FrameStats stats_;
  std::unordered_map<const ui::Graphic*, Color> tints_;
  std::vector<ui::Graphic*> graphics_;  // scratch: the graphics of the object being drawn
};

}  // namespace engine::window
