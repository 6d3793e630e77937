// The frame's direct fills and copies give, pixel for pixel, what SDL's own software renderer draws
// for the same call on the same frame: every alpha, rectangles off the edges and under clips,
// every kind of modulation, pictures at their size and scaled (from the kept scaled copies).
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/resources.h"
#include "engine/window/pixel_ops.h"
#include "engine/window/png_codec.h"
#include "engine/window/sprite_art.h"

namespace {

namespace win = engine::window;

constexpr int kW = 97, kH = 61;  // odd sizes: rows end between groups of four pixels

// Pairs a surface with a software renderer drawing into it. The surface is declared first because
// the renderer's initializer reads it, and the destructor goes the other way round, renderer
// before the surface it draws on.
struct Frame {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  ~Frame() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
  // Copies row by row because the surface's pitch may be larger than the 388 bytes (97 * 4) of a
  // packed row. `px` must hold kW * kH pixels.
  void Load(const std::vector<uint32_t>& px) {
    for (int y = 0; y < kH; ++y)
      std::memcpy(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch, px.data() + y * kW, kW * 4);
  }
  // Drops any row padding, so a comparison sees only real pixels.
  std::vector<uint32_t> Pixels() const {
    std::vector<uint32_t> out(kW * kH);
    for (int y = 0; y < kH; ++y)
      std::memcpy(out.data() + y * kW, static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch, kW * 4);
    return out;
  }
  void Clip(const SDL_Rect* clip) { SDL_RenderSetClipRect(renderer, clip); }
};

// The alpha bytes are random too, so the frames' own alpha is compared along with their colours.
std::vector<uint32_t> Noise(std::mt19937& rng, size_t n) {
  std::vector<uint32_t> v(n);
  for (uint32_t& p : v) p = rng();
  return v;
}

// The first pixel that differs, or -1.
int FirstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  // The index is into packed rows: 200 means row 2, column 6 (200 - 2 * 97). `b` must be at least
  // as long as `a`.
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return static_cast<int>(i);
  return -1;
}

struct Placement {
  SDL_FRect rect;
  bool clipped;
};

// Rectangles inside, across every edge, fractional and negative, wider than the frame, with and
// without a clip.
const Placement kPlacements[] = {
    {{3.0f, 4.0f, 40.0f, 20.0f}, false},     {{-7.6f, -3.2f, 30.4f, 25.9f}, false},
    {{80.5f, 50.5f, 40.0f, 40.0f}, false},   {{-20.0f, 10.0f, 200.0f, 9.0f}, false},
    {{10.9f, 10.9f, 0.4f, 0.2f}, false},     {{5.0f, 5.0f, 70.0f, 50.0f}, true},
    {{-3.5f, 20.25f, 90.75f, 30.0f}, true},  {{60.0f, 2.0f, 33.0f, 58.0f}, true},
};
// Covers x 11 to 63 and y 7 to 37, so the clipped 70x50 placement at 5,5 sticks out on all four
// sides.
const SDL_Rect kClip{11, 7, 53, 31};

TEST(PixelOps, FillsMatchTheRenderersOwnForEveryAlphaAndPlacement) {
  Frame sdl, mine;
  ASSERT_NE(sdl.renderer, nullptr) << SDL_GetError();
  // A fixed seed repeats the same sequence on each run, so a failing case comes back. Adding or
  // moving an rng() call changes all the cases after it.
  std::mt19937 rng(5);
  // SDL's draw blend mode starts as none, which would overwrite the pixels instead of blending by
  // alpha.
  SDL_SetRenderDrawBlendMode(sdl.renderer, SDL_BLENDMODE_BLEND);
  for (int alpha = 0; alpha < 256; ++alpha)
    for (const Placement& p : kPlacements) {
      const std::vector<uint32_t> before = Noise(rng, kW * kH);
      const SDL_Color c{static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
                        static_cast<uint8_t>(alpha)};
      sdl.Load(before);
      // The renderer keeps its clip between calls, so an unclipped placement has to clear the last
      // one with null.
      sdl.Clip(p.clipped ? &kClip : nullptr);
      SDL_SetRenderDrawColor(sdl.renderer, c.r, c.g, c.b, c.a);
      SDL_RenderFillRectF(sdl.renderer, &p.rect);
      // SDL may queue draw calls; without the flush the surface could be read before the fill has
      // reached it.
      SDL_RenderFlush(sdl.renderer);
      mine.Load(before);
      win::FillRect(*mine.surface, p.rect, c, p.clipped ? &kClip : nullptr);
      const int at = FirstDifference(sdl.Pixels(), mine.Pixels());
      ASSERT_EQ(at, -1) << "alpha " << alpha << " rect " << p.rect.x << "," << p.rect.y << " " << p.rect.w << "x"
                        << p.rect.h << " clipped " << p.clipped;
    }
}

TEST(PixelOps, ModulatedCopiesMatchTheRenderersOwn) {
  Frame sdl, mine;
  ASSERT_NE(sdl.renderer, nullptr) << SDL_GetError();
  std::mt19937 rng(7);
  struct Mod {
    const char* what;
    bool colour, alpha;
  };
  const Mod mods[] = {{"colour", true, false}, {"alpha", false, true}, {"colour and alpha", true, true}};
  for (const Mod& m : mods)
    for (const Placement& p : kPlacements)
      for (int trial = 0; trial < 8; ++trial) {
        // Widths run from 1 to 70 and heights from 1 to 40, so rows shorter than four pixels turn
        // up as well.
        const int w = 1 + static_cast<int>(rng() % 70), h = 1 + static_cast<int>(rng() % 40);
        SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(picture, nullptr);
        for (int y = 0; y < h; ++y) {
          auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(picture->pixels) + y * picture->pitch);
          // Glyph-like pixels (white at any coverage) and arbitrary ones, fully clear and opaque among them.
          for (int x = 0; x < w; ++x) {
            const uint32_t v = rng();
            row[x] = trial % 2 ? (v | 0x00ffffffu) : v;
            // Multiples of 7 become fully clear and multiples of 11 opaque; a multiple of 77 meets
            // both and ends opaque, as the second step wins.
            if (v % 7 == 0) row[x] &= 0x00ffffffu;
            if (v % 11 == 0) row[x] |= 0xff000000u;
          }
        }
        // The texture takes its own copy of the pixels, while BlitModulated reads `picture`
        // directly, so both sides start from the same source.
        SDL_Texture* tex = SDL_CreateTextureFromSurface(sdl.renderer, picture);
        ASSERT_NE(tex, nullptr);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_Color mod{255, 255, 255, 255};
        // The remainder by 255 stops red at 254, so a colour case cannot come out as plain white;
        // alpha below is held under 255 the same way. This is what the Modulated check relies on.
        if (m.colour) mod = {static_cast<uint8_t>(rng() % 255), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), 255};
        if (m.alpha) mod.a = static_cast<uint8_t>(rng() % 255);
        SDL_SetTextureColorMod(tex, mod.r, mod.g, mod.b);
        SDL_SetTextureAlphaMod(tex, mod.a);
        // Only the placement's corner is used; the size is the picture's own, so nothing is scaled
        // here.
        const SDL_FRect at{p.rect.x, p.rect.y, static_cast<float>(w), static_cast<float>(h)};
        const std::vector<uint32_t> before = Noise(rng, kW * kH);
        sdl.Load(before);
        sdl.Clip(p.clipped ? &kClip : nullptr);
        SDL_RenderCopyF(sdl.renderer, tex, nullptr, &at);
        SDL_RenderFlush(sdl.renderer);
        mine.Load(before);
        ASSERT_TRUE(win::Modulated(mod));
        win::BlitModulated(*mine.surface, *picture, at, mod, p.clipped ? &kClip : nullptr);
        // Freed ahead of the comparison because a failing ASSERT returns from the test at once.
        SDL_DestroyTexture(tex);
        SDL_FreeSurface(picture);
        ASSERT_EQ(FirstDifference(sdl.Pixels(), mine.Pixels()), -1)
            << m.what << " at " << at.x << "," << at.y << " " << w << "x" << h << " clipped " << p.clipped;
      }
}

TEST(PixelOps, PicturesCopyAsTheRendererCopiesThemAtTheirSizeAndScaled) {
  // SDL reads this hint when a texture is created, so it has to be set before either SpriteArt
  // loads a picture.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");  // as the window sets it
  Frame sdl, mine;
  ASSERT_NE(sdl.renderer, nullptr) << SDL_GetError();
  std::mt19937 rng(11);
  // Two pictures in memory: one with every alpha, one opaque.
  engine::Resources::ClearMemory();
  // The pictures are 23x17 and 37x26; the second has each fourth byte, its alpha, set to 255.
  for (int k = 0; k < 2; ++k) {
    win::Pixels p;
    p.width = 23 + 14 * k;
    p.height = 17 + 9 * k;
    p.rgba.resize(static_cast<size_t>(p.width * p.height) * 4);
    for (size_t i = 0; i < p.rgba.size(); ++i) p.rgba[i] = static_cast<uint8_t>(rng());
    if (k == 1)
      for (size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
    engine::Resources::AddMemory("sprites/Test/pic" + std::to_string(k) + ".png", win::EncodePng(p));
  }
  // Only `direct` is given the surface to write on; `reference` just supplies textures for SDL's
  // own copy. Declared after the frames, both are destroyed before the renderers they were given.
  win::SpriteArt reference(sdl.renderer), direct(mine.renderer, mine.surface);
  struct Mod {
    const char* what;
    SDL_Color mod;
  };
  const Mod mods[] = {{"none", {255, 255, 255, 255}}, {"alpha", {255, 255, 255, 140}}, {"colour", {90, 200, 255, 255}},
                      {"both", {30, 60, 90, 20}}};
  const SDL_Rect clip{20, 10, 50, 40};
  for (int trial = 0; trial < 400; ++trial) {
    // The picture follows trial % 2 and the modulation trial % 4, so they move together: pic0
    // meets "none" and "colour", pic1 meets "alpha" and "both".
    const std::string key = "Test/pic" + std::to_string(trial % 2);
    SDL_Texture* a = reference.Picture(key);
    SDL_Texture* b = direct.Picture(key);
    ASSERT_TRUE(a && b) << key;
    int w = 0, h = 0;
    SDL_QueryTexture(a, nullptr, nullptr, &w, &h);
    // At its size, scaled up and down, inside, across the edges, inside or across the clip.
    const float sx = trial % 5 == 0 ? 1.0f : 0.3f + static_cast<float>(rng() % 300) / 100.0f;
    // Each fifth trial keeps the picture's size; the others scale each axis on its own by 0.3 to
    // 3.29.
    const float sy = trial % 5 == 0 ? 1.0f : 0.3f + static_cast<float>(rng() % 300) / 100.0f;
    // The cast to int comes before the subtraction, since an unsigned 0 - 30 would wrap round. The
    // left edge falls on quarter pixels from -30 to 109.75, the top on whole ones from -25 to 74.
    const SDL_FRect rect{static_cast<float>(static_cast<int>(rng() % 140) - 30) + 0.25f * static_cast<float>(rng() % 4),
                         static_cast<float>(static_cast<int>(rng() % 100) - 25), static_cast<float>(w) * sx,
                         static_cast<float>(h) * sy};
    const bool clipped = trial % 3 == 0;
    const Mod& m = mods[trial % 4];
    const std::vector<uint32_t> before = Noise(rng, kW * kH);
    sdl.Load(before);
    sdl.Clip(clipped ? &clip : nullptr);
    // A texture keeps its modulation until it is set again, so "none" must be written out as 255s
    // too.
    SDL_SetTextureColorMod(a, m.mod.r, m.mod.g, m.mod.b);
    SDL_SetTextureAlphaMod(a, m.mod.a);
    SDL_RenderCopyF(sdl.renderer, a, nullptr, &rect);
    SDL_RenderFlush(sdl.renderer);
    mine.Load(before);
    mine.Clip(clipped ? &clip : nullptr);
    direct.Copy(b, rect, m.mod, clipped ? &clip : nullptr);
    // Whatever the copy queued on this renderer has to land on the surface before its pixels are
    // read.
    SDL_RenderFlush(mine.renderer);
    ASSERT_EQ(FirstDifference(sdl.Pixels(), mine.Pixels()), -1)
        << key << " modulation " << m.what << " at " << rect.x << "," << rect.y << " " << rect.w << "x" << rect.h
        << " clipped " << clipped;
    // Runs after trials 49, 99 and so on to 399, so the kept copies are tested across eight frame
    // ends.
    if (trial % 50 == 49) direct.EndFrame();
  }
  // Shows that scaled copies were really kept; the last trial has just ended a frame, so these
  // outlived it.
  EXPECT_GT(direct.scaledCount(), 0u);
  // The in-memory resources are static, so the pictures would otherwise stay behind for later
  // tests.
  engine::Resources::ClearMemory();
}

}  // namespace
