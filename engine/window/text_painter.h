#pragma once
// Texts drawn with SDL2_ttf: rich-text runs (colour, size, bold, italic) laid out in a rectangle
// with wrapping, alignment, line spacing and vertical truncation. Each character is drawn with the
// first font file that has its glyph, so Latin and CJK texts mix. Rendered runs are cached as
// textures and dropped when unused for a while.
#include "engine/window/sdl_api.h"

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

// The box a UI text is drawn in, at its rectangle in pixels with the canvas scale and a colour.
TextBox TextBoxOf(const ui::Text& text, const SDL_FRect& rect, Color color, float scale);

class TextPainter {
 public:
  // Opens the first font files that exist (up to three); texts are not drawn without one. With a
  // target (the renderer's own ARGB8888 surface), coloured runs are copied into it directly.
  TextPainter(SDL_Renderer* renderer, const std::vector<std::string>& fontFiles, SDL_Surface* target = nullptr);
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
  // With an owner (the widget drawing it), the layout is kept and drawn again from the cache
  // while the owner draws the same text in a box of the same size and style.
  TextLayoutInfo Draw(const std::string& text, const TextBox& box, const void* owner = nullptr);
  // Lays the text out without drawing.
  TextLayoutInfo Measure(const std::string& text, const TextBox& box);
  // Where the text's glyphs land when drawn in the box: one rectangle a run, the union of its
  // glyphs' boxes (pixels, origin top-left), with its line; runs of blanks have none. Empty
  // without a font.
  struct Ink {
    SDL_FRect rect{};
    int32_t line = 0;
  };
  std::vector<Ink> InkRects(const std::string& text, const TextBox& box);
  // Drops cached runs and layouts that were not drawn in the last frames; call once a frame.
  void EndFrame();
  size_t cachedRuns() const { return cache_.size(); }
  size_t cachedLayouts() const { return layouts_.size(); }

 private:
  struct Face {
    std::string path;
    std::vector<uint8_t> data;
    TTF_Font* probe = nullptr;
    std::map<int32_t, TTF_Font*> sized;  // by px * 4 + style
  };
  // One rendered run: its texture and, for direct copies, its pixels.
  struct RunImage {
    SDL_Texture* texture = nullptr;
    SDL_Surface* surface = nullptr;
    int32_t w = 0, h = 0;
    uint64_t lastUsed = 0;
    ~RunImage();
  };
  struct Piece;
  struct Line;
  // A run of one style and font on a laid-out line; its picture is made when first drawn.
  struct Run {
    int32_t face = 0, px = 1;
    bool bold = false, italic = false;
    std::string text;
    Color color;
    float width = 0;
    int32_t ascent = 0;  // its font's
    std::shared_ptr<RunImage> image;
    bool looked = false;  // image looked up (null: nothing to draw)
  };
  struct LaidLine {
    float width = 0;
    float advance = 0;
    int32_t ascent = 0, descent = 0;
    std::vector<Run> runs;
  };
  struct Laid {
    TextLayoutInfo info;
    std::vector<LaidLine> lines;
  };
  struct KeptLayout {
    std::string text;
    TextBox box;
    Laid laid;
    uint64_t lastUsed = 0;
  };

  TTF_Font* FontAt(int32_t face, int32_t px, bool bold, bool italic);
  int32_t FaceFor(char32_t c);
  // The lines and runs of a text in a box; only the box's size, scale and style count.
  Laid Layout(const std::string& text, const TextBox& box);
  // Draws laid-out lines at the box's place, alignment and alpha.
  void Paint(Laid& laid, const TextBox& box);
  // Each laid-out line's left edge and baseline at the box's place and alignment.
  template <class Visit>
  static void PlaceLines(Laid& laid, const TextBox& box, Visit visit);
  std::shared_ptr<RunImage> RunPicture(int32_t face, int32_t px, bool bold, bool italic, const std::string& text);
  static bool SameLayout(const TextBox& a, const TextBox& b);

  SDL_Renderer* renderer_;
  SDL_Surface* target_ = nullptr;
  std::vector<std::unique_ptr<Face>> faces_;
  std::unordered_map<char32_t, int32_t> faceOf_;
  std::unordered_map<std::string, std::shared_ptr<RunImage>> cache_;
  std::unordered_map<const void*, KeptLayout> layouts_;
  uint64_t frame_ = 0;
};

}  // namespace engine::window
