#pragma once
// Texts drawn with SDL2_ttf: rich-text runs (colour, size, bold, italic) laid out in a rectangle
// with wrapping, alignment, line spacing and vertical truncation. Each character is drawn with the
// first font file that has its glyph, so Latin and CJK texts mix. Rendered runs are cached as
// textures and dropped when unused for a while.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math.h"
#include "engine/ui/graphic.h"

namespace engine::window {

// How and where one text is drawn.
struct TextBox {
  SDL_FRect rect{};     // pixels, origin top-left
  float scale = 1.0f;   // pixels per font-size unit
  Color color = Color::white();
  int32_t fontSize = 14;
  bool bold = false;
  bool italic = false;
  ui::TextAnchor alignment = ui::TextAnchor::UpperLeft;
  float lineSpacing = 1.0f;
  bool wrap = true;       // wrap at the rectangle's width
  bool truncate = true;   // lines below the rectangle are dropped (the first line always stays)
  bool richText = true;
};

// What a laid-out text takes: its lines and the size of their ink box in pixels.
struct TextLayoutInfo {
  int32_t lines = 0;
  float width = 0;
  float height = 0;
};

class TextPainter {
 public:
  // Opens the first font files that exist (up to three); texts are not drawn without one.
  TextPainter(SDL_Renderer* renderer, const std::vector<std::string>& fontFiles);
  ~TextPainter();
  TextPainter(const TextPainter&) = delete;
  TextPainter& operator=(const TextPainter&) = delete;

  // The system font files tried by default, CJK fonts first.
  static std::vector<std::string> DefaultFontFiles();

  bool ready() const { return !faces_.empty(); }
  // The font files opened, primary first.
  std::vector<std::string> fontFiles() const;
  // Whether some open font has a glyph for the character.
  bool HasGlyph(char32_t c);

  // Draws the text (rich-text tags read when the box says so) inside the renderer's current clip.
  TextLayoutInfo Draw(const std::string& text, const TextBox& box);
  // Lays the text out without drawing.
  TextLayoutInfo Measure(const std::string& text, const TextBox& box);
  // Drops cached runs that were not drawn in the last frames; call once a frame.
  void EndFrame();
  size_t cachedRuns() const { return cache_.size(); }

 private:
  struct Face {
    std::string path;
    std::vector<uint8_t> data;
    TTF_Font* probe = nullptr;
    std::map<int32_t, TTF_Font*> sized;  // by px * 4 + style
  };
  struct Cached {
    SDL_Texture* texture = nullptr;
    int32_t w = 0, h = 0;
    uint64_t lastUsed = 0;
  };
  struct Piece;
  struct Line;

  TTF_Font* FontAt(int32_t face, int32_t px, bool bold, bool italic);
  int32_t FaceFor(char32_t c);
  TextLayoutInfo Layout(const std::string& text, const TextBox& box, bool draw);
  Cached* RunTexture(int32_t face, int32_t px, bool bold, bool italic, const std::string& text);

  SDL_Renderer* renderer_;
  std::vector<std::unique_ptr<Face>> faces_;
  std::unordered_map<char32_t, int32_t> faceOf_;
  std::unordered_map<std::string, Cached> cache_;
  uint64_t frame_ = 0;
};

}  // namespace engine::window
