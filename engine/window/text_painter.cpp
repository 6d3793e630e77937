/*
 * Lays out text as lines of styled runs and draws them with up to three font files. Layout cuts
 * the text into pieces, measures and wraps them, then joins them into runs. PlaceLines turns that
 * result into positions for both Paint and InkRects, so the two agree. Layouts are kept per owner
 * and rendered runs per font, size, style and text. Both caches age by the frame counter that
 * EndFrame advances, so it belongs after a frame's drawing.
 */
#include "engine/window/text_painter.h"

#include <algorithm>
#include <cmath>

#include "engine/fileio.h"
#include "engine/log.h"
#include "engine/ui/rich_text.h"
#include "engine/window/pixel_ops.h"

namespace engine::window {

namespace {

constexpr int32_t kMaxFaces = 3;
constexpr int32_t kMaxPx = 512;
constexpr uint64_t kKeepFrames = 120;
// Both limits are checked in EndFrame alone, so a single frame may go past them.
constexpr size_t kMaxCachedRuns = 4000;
constexpr size_t kMaxLayouts = 8000;

// The result lies between 0 and 3, which lets FontAt pack it into the low two bits of its key.
int32_t StyleBits(bool bold, bool italic) { return (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0); }

// The first byte carries the length and the top bits, each later byte six more bits. U+20AC takes
// the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Rounds to the nearest step, so 0.5 gives 128; values outside 0 to 1 are clamped first.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

// The kind decides where a line may break: on either side of a Wide piece, and before a Word
// unless it is glued. A Newline piece has no text but carries a size for the line it ends.
enum class PieceKind { Word, Space, Wide, Newline };

// The smallest unit that is measured and put on a line: characters of one kind, one style and one
// face.
struct TextPainter::Piece {
  PieceKind kind = PieceKind::Word;
  std::string text;
  ui::RichStyle style;
  int32_t face = 0;
  int32_t px = 1;
  float width = 0;
  bool glued = false;  // continues the word before it (no break allowed in between)
};

struct TextPainter::Line {
  std::vector<Piece> pieces;
  float width = 0;
  // Stays 0 on a line that got no piece and no line break; Layout then uses the base size.
  int32_t maxPx = 0;
  bool wrapped = false;  // started by wrapping, not by a line break
};

// The order is the priority: the first file that opens becomes face 0, and its glyphs win over
// those of later files.
std::vector<std::string> TextPainter::DefaultFontFiles() {
  return {
      "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
      "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
      "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
      "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
  };
}

// Owned jointly by the cache and the laid runs that use it, so dropping a cache entry does not
// pull the image from under a kept layout. The last holder must let go while the renderer still
// exists.
TextPainter::RunImage::~RunImage() {
  if (texture) sdl::SDL_DestroyTexture(texture);
  if (surface) sdl::SDL_FreeSurface(surface);
}

// When the library or every file fails, faces_ stays empty, and Draw, Measure and InkRects return
// empty results.
TextPainter::TextPainter(SDL_Renderer* renderer, const std::vector<std::string>& fontFiles, SDL_Surface* target)
    : renderer_(renderer),
      target_(target && target->format && target->format->format == SDL_PIXELFORMAT_ARGB8888 ? target : nullptr) {
  if (sdl::TTF_Init() != 0) {
    Debug::LogError(std::string("Font library failed: ") + sdl::TTF_GetError());
    return;
  }
  for (const std::string& path : fontFiles) {
    // Counts opened faces, so files that are missing or do not open use up no place.
    if (static_cast<int32_t>(faces_.size()) >= kMaxFaces) break;
    if (!FileExists(path)) continue;
    auto bytes = ReadFileBytes(path);
    if (!bytes || bytes->empty()) continue;
    auto face = std::make_unique<Face>();
    face->path = path;
    face->data = std::move(*bytes);
    // The font reads from these bytes for as long as it is open, so they are moved into the
    // heap-allocated Face first. Growth of faces_ then moves only the pointer to it.
    SDL_RWops* rw = sdl::SDL_RWFromConstMem(face->data.data(), static_cast<int>(face->data.size()));
    // The argument 1 makes the font own rw and close it, on failure too. The probe is used for
    // glyph lookups, not for drawing.
    face->probe = rw ? sdl::TTF_OpenFontRW(rw, 1, 16) : nullptr;
    if (!face->probe) {
      Debug::LogWarning(std::string("Font does not open: ") + path + " " + sdl::TTF_GetError());
      continue;
    }
    faces_.push_back(std::move(face));
  }
  if (faces_.empty()) {
    std::string tried;
    for (const std::string& p : fontFiles) tried += (tried.empty() ? "" : ", ") + p;
    Debug::LogError("No font found; texts are not drawn. Tried: " + tried);
  } else {
    Debug::Log("Window font: " + faces_.front()->path);
  }
}

// Images go first, then the fonts, and only then the faces, because the open fonts still read
// their bytes. The library is shut down last.
TextPainter::~TextPainter() {
  layouts_.clear();
  cache_.clear();
  for (auto& face : faces_) {
    for (auto& [k, f] : face->sized) sdl::TTF_CloseFont(f);
    sdl::TTF_CloseFont(face->probe);
  }
  faces_.clear();
  sdl::TTF_Quit();
}

std::vector<std::string> TextPainter::fontFiles() const {
  std::vector<std::string> out;
  for (const auto& f : faces_) out.push_back(f->path);
  return out;
}

// Opens one font per face, size and style on first use. The key for 24 px bold is 24 * 4 + 1 = 97,
// so the four styles of a size never collide with the next size.
TTF_Font* TextPainter::FontAt(int32_t faceIndex, int32_t px, bool bold, bool italic) {
  if (faceIndex < 0 || faceIndex >= static_cast<int32_t>(faces_.size())) return nullptr;
  Face& face = *faces_[static_cast<size_t>(faceIndex)];
  px = std::clamp(px, 1, kMaxPx);
  const int32_t style = StyleBits(bold, italic);
  const int32_t key = px * 4 + style;
  auto it = face.sized.find(key);
  if (it != face.sized.end()) return it->second;
  SDL_RWops* rw = sdl::SDL_RWFromConstMem(face.data.data(), static_cast<int>(face.data.size()));
  TTF_Font* font = rw ? sdl::TTF_OpenFontRW(rw, 1, px) : nullptr;
  if (font) sdl::TTF_SetFontStyle(font, style);
  // Null is stored as well, so a size that does not open is not tried again.
  face.sized[key] = font;
  return font;
}

// Needed beside FaceFor, whose answer 0 does not tell a glyph in the first face from one found
// nowhere.
bool TextPainter::HasGlyph(char32_t c) {
  for (const auto& f : faces_)
    if (sdl::TTF_GlyphIsProvided32(f->probe, static_cast<Uint32>(c))) return true;
  return false;
}

int32_t TextPainter::FaceFor(char32_t c) {
  auto it = faceOf_.find(c);
  if (it != faceOf_.end()) return it->second;
  int32_t chosen = 0;
  for (size_t i = 0; i < faces_.size(); ++i)
    if (sdl::TTF_GlyphIsProvided32(faces_[i]->probe, static_cast<Uint32>(c))) {
      chosen = static_cast<int32_t>(i);
      break;
    }
  // Past this size answers are still right, only worked out again each time.
  if (faceOf_.size() < 65536) faceOf_[c] = chosen;
  return chosen;
}

// Returns the kept image of a run, rendering it when it is new. A run that fails is kept without a
// texture and gives null until it ages out.
std::shared_ptr<TextPainter::RunImage> TextPainter::RunPicture(int32_t face, int32_t px, bool bold, bool italic,
                                                               const std::string& text) {
  // The text comes last, so a '|' inside it cannot be mistaken for a separator: "0|24|1|a|b" is
  // the text "a|b".
  std::string key = std::to_string(face) + '|' + std::to_string(px) + '|' + std::to_string(StyleBits(bold, italic)) +
                    '|' + text;
  auto it = cache_.find(key);
  if (it != cache_.end()) {
    it->second->lastUsed = frame_;
    return it->second->texture ? it->second : nullptr;
  }
  auto c = std::make_shared<RunImage>();
  c->lastUsed = frame_;
  if (TTF_Font* font = FontAt(face, px, bold, italic)) {
    // Rendered in white, so that modulation can give it any colour and texts of different colours
    // share one image.
    if (SDL_Surface* s = sdl::TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255})) {
      c->texture = sdl::SDL_CreateTextureFromSurface(renderer_, s);
      c->w = s->w;
      c->h = s->h;
      if (c->texture) sdl::SDL_SetTextureBlendMode(c->texture, SDL_BLENDMODE_BLEND);
      // Kept for direct copies when it is in the target's format; freed otherwise.
      if (c->texture && target_ && s->format->format == SDL_PIXELFORMAT_ARGB8888) c->surface = s;
      else sdl::SDL_FreeSurface(s);
    }
  }
  cache_[key] = c;
  return c->texture ? c : nullptr;
}

// The counter moves first, so what was used in the frame just ended has frame_ - 1. With a full
// cache and frame_ at 50, entries from frame 49 stay and those from 48 go.
void TextPainter::EndFrame() {
  ++frame_;
  const bool fullLayouts = layouts_.size() > kMaxLayouts;
  std::erase_if(layouts_,
                [&](const auto& e) { return e.second.lastUsed + (fullLayouts ? 1 : kKeepFrames) < frame_; });
  const bool full = cache_.size() > kMaxCachedRuns;
  std::erase_if(cache_, [&](const auto& e) { return e.second->lastUsed + (full ? 1 : kKeepFrames) < frame_; });
}

// Position, alignment and the colour's alpha are left out because Paint and PlaceLines read them
// from the current box. Moving or fading a text thus reuses its layout; a new height does not,
// since it may change truncation.
bool TextPainter::SameLayout(const TextBox& a, const TextBox& b) {
  return a.rect.w == b.rect.w && a.rect.h == b.rect.h && a.scale == b.scale && a.color.r == b.color.r &&
         a.color.g == b.color.g && a.color.b == b.color.b && a.fontSize == b.fontSize && a.bold == b.bold &&
         a.italic == b.italic && a.lineSpacing == b.lineSpacing && a.wrap == b.wrap && a.truncate == b.truncate &&
         a.richText == b.richText;
}

// An owner has one kept layout, so two different texts drawn under one owner would replace each
// other's every time. The pointer serves only as a key. Without an owner the layout is thrown away
// after painting, though its images stay in the cache.
TextLayoutInfo TextPainter::Draw(const std::string& text, const TextBox& box, const void* owner) {
  if (faces_.empty() || text.empty()) return {};
  if (!owner) {
    Laid laid = Layout(text, box);
    Paint(laid, box);
    return laid.info;
  }
  auto [it, made] = layouts_.try_emplace(owner);
  KeptLayout& kept = it->second;
  if (made || kept.text != text || !SameLayout(kept.box, box)) {
    kept.laid = Layout(text, box);
    kept.text = text;
    kept.box = box;
  }
  kept.lastUsed = frame_;
  Paint(kept.laid, box);
  return kept.laid.info;
}

// Lays the text out afresh on each call and leaves the owners' layouts alone.
TextLayoutInfo TextPainter::Measure(const std::string& text, const TextBox& box) {
  if (faces_.empty() || text.empty()) return {};
  return Layout(text, box).info;
}

TextPainter::Laid TextPainter::Layout(const std::string& text, const TextBox& box) {
  Laid laid;
  TextLayoutInfo& info = laid.info;
  ui::RichStyle base;
  // Alpha is 1 here because Paint multiplies by the box's alpha; taking it in both places would
  // apply it twice.
  base.color = Color(box.color.r, box.color.g, box.color.b, 1.0f);
  base.size = std::max(1, box.fontSize);
  base.bold = box.bold;
  base.italic = box.italic;
  std::vector<ui::RichRun> runs =
      box.richText ? ui::ParseRichText(text, base) : std::vector<ui::RichRun>{ui::RichRun{text, base}};
  // A zero, negative or non-finite scale counts as 1.
  const float scale = box.scale > 0 && std::isfinite(box.scale) ? box.scale : 1.0f;
  // Size 14 at scale 1.5 gives 21 px.
  auto pxOf = [&](const ui::RichStyle& s) {
    return std::clamp(static_cast<int32_t>(std::lround(static_cast<float>(s.size) * scale)), 1, kMaxPx);
  };

  // Pieces: words, spaces, single wide characters and line breaks, split where the font changes.
  std::vector<Piece> pieces;
  for (const ui::RichRun& run : runs) {
    size_t i = 0;
    const std::string& s = run.text;
    while (i < s.size()) {
      char32_t c;
      i += ui::Utf8Next(s, i, c);
      // Dropping the carriage return makes "\r\n" one line break.
      if (c == '\r') continue;
      if (c == '\t') c = ' ';
      PieceKind kind = c == '\n' ? PieceKind::Newline
                       : c == ' ' ? PieceKind::Space
                       : ui::IsWideChar(c) ? PieceKind::Wide
                                           : PieceKind::Word;
      const int32_t face = kind == PieceKind::Newline ? 0 : FaceFor(c);
      Piece* last = pieces.empty() ? nullptr : &pieces.back();
      const bool sameRun = last && last->style == run.style;
      // A change of style or face starts a new piece even inside a word, since a piece is measured
      // with a single font.
      if (kind == PieceKind::Word && last && last->kind == PieceKind::Word && sameRun && last->face == face) {
        AppendUtf8(last->text, c);
        continue;
      }
      if (kind == PieceKind::Space && last && last->kind == PieceKind::Space && sameRun) {
        last->text.push_back(' ');
        continue;
      }
      Piece p;
      p.kind = kind;
      p.style = run.style;
      p.face = face;
      p.px = pxOf(run.style);
      // In "wo" followed by a bold "rd", the second piece is glued, so the word moves to the next
      // line whole.
      p.glued = kind == PieceKind::Word && last && last->kind == PieceKind::Word;
      if (kind != PieceKind::Newline) AppendUtf8(p.text, c);
      pieces.push_back(std::move(p));
    }
  }
  for (Piece& p : pieces) {
    if (p.kind == PieceKind::Newline) continue;
    int w = 0, h = 0;
    // Without a font the width stays 0 and the piece takes no room.
    if (TTF_Font* f = FontAt(p.face, p.px, p.style.bold, p.style.italic)) sdl::TTF_SizeUTF8(f, p.text.c_str(), &w, &h);
    p.width = static_cast<float>(w);
  }

  // Greedy line breaking at spaces, around wide characters and at line breaks.
  const float maxWidth = box.wrap ? box.rect.w + 0.5f : 0.0f;
  std::vector<Line> lines(1);
  size_t k = 0;
  while (k < pieces.size()) {
    if (pieces[k].kind == PieceKind::Newline) {
      // The break's own size counts for the line it ends, which gives an empty line its height.
      lines.back().maxPx = std::max(lines.back().maxPx, pieces[k].px);
      lines.emplace_back();
      ++k;
      continue;
    }
    // The cluster: this piece and the word pieces glued to it.
    size_t end = k + 1;
    float width = pieces[k].width;
    while (end < pieces.size() && pieces[end].glued) width += pieces[end++].width;
    Line& line = lines.back();
    // In a box 100 wide, a line of 80 plus a space of 5 cannot take a word of 30, as 115 is over
    // 100.5. The space is removed, the line is 80 again and the word starts the next one. A word
    // too wide for an empty line is placed there whole and sticks out.
    if (maxWidth > 0 && !line.pieces.empty() && line.width + width > maxWidth && pieces[k].kind != PieceKind::Space) {
      // Trailing spaces do not count on the line they end.
      while (!line.pieces.empty() && line.pieces.back().kind == PieceKind::Space) {
        line.width -= line.pieces.back().width;
        line.pieces.pop_back();
      }
      lines.emplace_back().wrapped = true;
    }
    // Fetched again, because adding a line may have moved the vector's storage and left the
    // earlier reference dangling.
    Line& target = lines.back();
    if (target.pieces.empty() && target.wrapped && pieces[k].kind == PieceKind::Space) {
      ++k;  // a wrapped line does not start with a space
      continue;
    }
    for (size_t j = k; j < end; ++j) {
      target.width += pieces[j].width;
      target.maxPx = std::max(target.maxPx, pieces[j].px);
      target.pieces.push_back(std::move(pieces[j]));
    }
    k = end;
  }
  const int32_t basePx = pxOf(base);
  std::vector<float> advance;
  float total = 0;
  size_t kept = 0;
  for (Line& line : lines) {
    const float a = static_cast<float>(line.maxPx > 0 ? line.maxPx : basePx) * box.lineSpacing;
    // The first line is kept even when it is too tall. In a box 50 high with advances of 24, the
    // totals 24 and 48 fit, 72 does not, and two lines remain.
    if (box.truncate && kept > 0 && total + a > box.rect.h + 0.5f) break;
    advance.push_back(a);
    total += a;
    ++kept;
  }
  lines.resize(kept);
  info.lines = static_cast<int32_t>(kept);
  info.height = total;
  for (const Line& line : lines) info.width = std::max(info.width, line.width);

  // Each line's font extent, and its pieces joined into runs of one style and font.
  for (size_t li = 0; li < lines.size(); ++li) {
    Line& line = lines[li];
    LaidLine& out = laid.lines.emplace_back();
    out.width = line.width;
    out.advance = advance[li];
    for (const Piece& p : line.pieces)
      if (TTF_Font* f = FontAt(p.face, p.px, p.style.bold, p.style.italic)) {
        // Descents are negative, below the baseline, so the smallest one reaches deepest.
        out.ascent = std::max(out.ascent, sdl::TTF_FontAscent(f));
        out.descent = std::min(out.descent, sdl::TTF_FontDescent(f));
      }
    size_t p = 0;
    while (p < line.pieces.size()) {
      Piece& first = line.pieces[p];
      Run& run = out.runs.emplace_back();
      run.face = first.face;
      run.px = first.px;
      run.bold = first.style.bold;
      run.italic = first.style.italic;
      run.color = first.style.color;
      run.text = first.text;
      run.width = first.width;
      size_t q = p + 1;
      // The pixel size needs no comparison, since it follows from the style. Joining makes one
      // image of a whole run instead of one for each word.
      while (q < line.pieces.size() && line.pieces[q].style == first.style && line.pieces[q].face == first.face) {
        run.text += line.pieces[q].text;
        run.width += line.pieces[q].width;
        ++q;
      }
      TTF_Font* f = FontAt(run.face, run.px, run.bold, run.italic);
      // Paint subtracts this from the line's baseline to find the image's top, so runs of
      // different sizes stand on one baseline.
      run.ascent = f ? sdl::TTF_FontAscent(f) : 0;
      p = q;
    }
  }
  return laid;
}

// Calls visit for each line, top to bottom, with its left edge and baseline. Alignment is applied
// here alone, which is why a kept layout survives a change of it.
template <class Visit>
void TextPainter::PlaceLines(Laid& laid, const TextBox& box, Visit visit) {
  const float fx = ui::AnchorFractionX(box.alignment);
  const float fy = ui::AnchorFractionY(box.alignment);
  // A text 24 high in a box at y 100 and 40 high, with fraction 0.5, starts at 100 + 16 * 0.5 =
  // 108.
  float y = box.rect.y + (box.rect.h - laid.info.height) * fy;
  for (LaidLine& line : laid.lines) {
    const float x = box.rect.x + (box.rect.w - line.width) * fx;
    // The baseline centres the tallest font's box in the line's advance.
    const float baseline =
        y + (line.advance - static_cast<float>(line.ascent - line.descent)) * 0.5f + static_cast<float>(line.ascent);
    // With y 108, advance 30, ascent 19 and descent -5, the baseline is 108 + 3 + 19 = 130.
    visit(line, x, baseline);
    y += line.advance;
  }
}

void TextPainter::Paint(Laid& laid, const TextBox& box) {
  SDL_Rect clip{};
  bool clipOn = false, clipRead = false;
  PlaceLines(laid, box, [&](LaidLine& line, float x, float baseline) {
    for (Run& run : line.runs) {
      const Color c = run.color;
      const float alpha = c.a * box.color.a;
      // An invisible run is not rendered, but x still moves past it below.
      if (alpha > 0.0f) {
        // The image is fetched at the first visible paint and then held by the run. A null answer
        // is remembered too, for as long as this layout lives.
        if (!run.looked) {
          run.image = RunPicture(run.face, run.px, run.bold, run.italic, run.text);
          run.looked = true;
        }
        if (RunImage* tex = run.image.get()) {
          // A held image no longer passes through RunPicture, so its age is renewed here;
          // otherwise its cache entry would expire while still in use.
          tex->lastUsed = frame_;
          const float top = baseline - static_cast<float>(run.ascent);
          const SDL_FRect dst{x, top, static_cast<float>(tex->w), static_cast<float>(tex->h)};
          const SDL_Color mod{Byte(c.r), Byte(c.g), Byte(c.b), Byte(alpha)};
          if (tex->surface && Modulated(mod)) {
            // The renderer's modulating copy, without its per-pixel loop.
            if (!clipRead) {
              // What was queued before this text must be in the target before pixels are written
              // to it directly. The clip is read once and serves the whole text.
              sdl::SDL_RenderFlush(renderer_);
              clipOn = sdl::SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
              if (clipOn) sdl::SDL_RenderGetClipRect(renderer_, &clip);
              clipRead = true;
            }
            BlitModulated(*target_, *tex->surface, dst, mod, clipOn ? &clip : nullptr);
          } else {
            // The texture is shared by texts of other colours, so its modulation is set before
            // each copy.
            sdl::SDL_SetTextureColorMod(tex->texture, mod.r, mod.g, mod.b);
            sdl::SDL_SetTextureAlphaMod(tex->texture, mod.a);
            sdl::SDL_RenderCopyF(renderer_, tex->texture, nullptr, &dst);
          }
        }
      }
      x += run.width;
    }
  });
}

// Gives one rectangle for each run that has visible glyphs, in the same places Paint uses, with
// the number of its line.
std::vector<TextPainter::Ink> TextPainter::InkRects(const std::string& text, const TextBox& box) {
  std::vector<Ink> out;
  int32_t index = 0;
  if (faces_.empty() || text.empty()) return out;
  Laid laid = Layout(text, box);
  PlaceLines(laid, box, [&](LaidLine& line, float x, float baseline) {
    for (const Run& run : line.runs) {
      TTF_Font* font = FontAt(run.face, run.px, run.bold, run.italic);
      float left = 0, right = 0, top = 0, bottom = 0, pen = x;
      bool any = false;
      for (size_t i = 0; font && i < run.text.size();) {
        char32_t c = 0;
        // Moves at least one byte, so the loop ends whatever the decoder returns.
        i += std::max<size_t>(1, ui::Utf8Next(run.text, i, c));
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (sdl::TTF_GlyphMetrics32(font, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &advance) != 0) continue;
        // Blank glyphs such as a space add no ink but still move the pen.
        if (maxx > minx && maxy > miny) {
          const float l = pen + static_cast<float>(minx), r = pen + static_cast<float>(maxx);
          // Glyph metrics grow upward and the screen grows downward: with baseline 130, maxy 12
          // and miny -4 give 118 to 134.
          const float t = baseline - static_cast<float>(maxy), b = baseline - static_cast<float>(miny);
          left = any ? std::min(left, l) : l;
          right = any ? std::max(right, r) : r;
          top = any ? std::min(top, t) : t;
          bottom = any ? std::max(bottom, b) : b;
          any = true;
        }
        pen += static_cast<float>(advance);
      }
      if (any) out.push_back(Ink{SDL_FRect{left, top, right - left, bottom - top}, index});
      // The next run starts from the laid width, not from the pen, as it does in Paint.
      x += run.width;
    }
    // Lines without ink are counted too, so the index matches the laid lines.
    ++index;
  });
  return out;
}

// The rectangle must already be in output pixels: Layout applies the scale to the font size alone.
TextBox TextBoxOf(const ui::Text& text, const SDL_FRect& rect, Color color, float scale) {
  TextBox box;
  box.rect = rect;
  box.scale = scale;
  box.color = color;
  box.fontSize = text.EffectiveFontSize();
  box.bold = text.fontStyle() == ui::FontStyle::Bold || text.fontStyle() == ui::FontStyle::BoldAndItalic;
  box.italic = text.fontStyle() == ui::FontStyle::Italic || text.fontStyle() == ui::FontStyle::BoldAndItalic;
  box.alignment = text.alignment();
  box.lineSpacing = text.lineSpacing();
  box.wrap = text.horizontalOverflow() == ui::HorizontalWrapMode::Wrap;
  box.truncate = text.verticalOverflow() == ui::VerticalWrapMode::Truncate;
  box.richText = text.supportRichText();
  return box;
}

}  // namespace engine::window
