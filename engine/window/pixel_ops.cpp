#include "engine/window/pixel_ops.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::window {

namespace {

// a * b / 255 rounded down, for a and b in 0..255 (the renderer's own rounding).
inline uint32_t Mul255(uint32_t a, uint32_t b) { return a * b / 255u; }

// The renderer converts float coordinates by truncation; values past any screen are pulled in so
// the conversion stays defined (they cover nothing either way).
inline int Truncate(float v) {
  if (!std::isfinite(v)) return v > 0 ? (1 << 30) : -(1 << 30);
  return static_cast<int>(std::clamp(v, -1073741824.0f, 1073741824.0f));
}

#if defined(__SSE2__)
// Mul255 on eight 16-bit lanes: floor(a * b / 255) is (t + (t >> 8)) >> 8 with t = a * b + 1,
// which stays within 16 bits for a and b up to 255.
inline __m128i Mul255x8(__m128i a, __m128i b) {
  const __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(1));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Each pixel's alpha lane copied to its four lanes.
inline __m128i AlphaLanes(__m128i v) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}
#endif

uint32_t* Row(SDL_Surface& s, int y) {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s.pixels) + static_cast<ptrdiff_t>(y) * s.pitch);
}

const uint32_t* Row(const SDL_Surface& s, int y) {
  return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s.pixels) + static_cast<ptrdiff_t>(y) * s.pitch);
}

bool Cut(const SDL_Surface& dst, SDL_Rect r, const SDL_Rect* clip, SDL_Rect& out) {
  const SDL_Rect area{0, 0, dst.w, dst.h};
  if (!sdl::SDL_IntersectRect(&r, &area, &out)) return false;
  return !clip || sdl::SDL_IntersectRect(&out, clip, &out);
}

}  // namespace

bool CoveredRect(const SDL_Surface& dst, const SDL_FRect& rect, const SDL_Rect* clip, SDL_Rect& out) {
  const SDL_Rect r{Truncate(rect.x), Truncate(rect.y), std::max(Truncate(rect.w), 1), std::max(Truncate(rect.h), 1)};
  return Cut(dst, r, clip, out);
}

void FillRect(SDL_Surface& dst, const SDL_FRect& rect, SDL_Color c, const SDL_Rect* clip) {
  // Blending at alpha 0 leaves every pixel as it was.
  if (c.a == 0) return;
  SDL_Rect r;
  if (!CoveredRect(dst, rect, clip, r)) return;
  if (c.a == 255) {
    const uint32_t px = 0xff000000u | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
    for (int y = r.y; y < r.y + r.h; ++y) std::fill_n(Row(dst, y) + r.x, r.w, px);
    return;
  }
  // Each channel becomes the premultiplied colour plus what shows through of the old value.
  const uint32_t a = c.a, inva = 255u - a;
  uint8_t through[256];
  for (uint32_t v = 0; v < 256; ++v) through[v] = static_cast<uint8_t>(Mul255(inva, v));
  const uint32_t pr = Mul255(c.r, a), pg = Mul255(c.g, a), pb = Mul255(c.b, a);
#if defined(__SSE2__)
  // Lanes of two pixels: b, g, r, a each.
  const __m128i inva8 = _mm_set1_epi16(static_cast<int16_t>(inva));
  const __m128i add8 = _mm_setr_epi16(static_cast<int16_t>(pb), static_cast<int16_t>(pg), static_cast<int16_t>(pr),
                                      static_cast<int16_t>(a), static_cast<int16_t>(pb), static_cast<int16_t>(pg),
                                      static_cast<int16_t>(pr), static_cast<int16_t>(a));
  const __m128i zero = _mm_setzero_si128();
#endif
  for (int y = r.y; y < r.y + r.h; ++y) {
    uint32_t* p = Row(dst, y) + r.x;
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= r.w; i += 4) {
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const __m128i lo = _mm_add_epi16(Mul255x8(_mm_unpacklo_epi8(d, zero), inva8), add8);
      const __m128i hi = _mm_add_epi16(Mul255x8(_mm_unpackhi_epi8(d, zero), inva8), add8);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < r.w; ++i) {
      const uint32_t d = p[i];
      p[i] = ((through[d >> 24] + a) << 24) | ((through[(d >> 16) & 0xff] + pr) << 16) |
             ((through[(d >> 8) & 0xff] + pg) << 8) | (through[d & 0xff] + pb);
    }
  }
}

void BlitModulated(SDL_Surface& dst, const SDL_Surface& src, const SDL_FRect& rect, SDL_Color mod,
                   const SDL_Rect* clip) {
  const int x0 = Truncate(rect.x), y0 = Truncate(rect.y);
  SDL_Rect r;
  if (!Cut(dst, SDL_Rect{x0, y0, src.w, src.h}, clip, r)) return;
  const uint32_t mr = mod.r, mg = mod.g, mb = mod.b, ma = mod.a;
#if defined(__SSE2__)
  const __m128i mod8 = _mm_setr_epi16(static_cast<int16_t>(mb), static_cast<int16_t>(mg), static_cast<int16_t>(mr),
                                      static_cast<int16_t>(ma), static_cast<int16_t>(mb), static_cast<int16_t>(mg),
                                      static_cast<int16_t>(mr), static_cast<int16_t>(ma));
  const __m128i alphaLane = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
  const __m128i full = _mm_set1_epi16(255);
  const __m128i zero = _mm_setzero_si128();
  // Two pixels: modulated, colour premultiplied by the modulated alpha, blended over the target.
  auto blend2 = [&](__m128i s, __m128i d) {
    const __m128i m = Mul255x8(s, mod8);
    const __m128i sa = AlphaLanes(m);
    const __m128i pre = _mm_or_si128(_mm_andnot_si128(alphaLane, Mul255x8(m, sa)), _mm_and_si128(alphaLane, m));
    return _mm_add_epi16(Mul255x8(_mm_sub_epi16(full, sa), d), pre);
  };
#endif
  for (int y = r.y; y < r.y + r.h; ++y) {
    const uint32_t* s = Row(src, y - y0) + (r.x - x0);
    uint32_t* d = Row(dst, y) + r.x;
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= r.w; i += 4) {
      const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
      const __m128i lo = blend2(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero));
      const __m128i hi = blend2(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < r.w; ++i) {
      const uint32_t sp = s[i], dp = d[i];
      // Modulated, then premultiplied by the modulated alpha (a no-op at 255).
      const uint32_t sa = Mul255(sp >> 24, ma);
      const uint32_t sr = Mul255(Mul255((sp >> 16) & 0xff, mr), sa);
      const uint32_t sg = Mul255(Mul255((sp >> 8) & 0xff, mg), sa);
      const uint32_t sb = Mul255(Mul255(sp & 0xff, mb), sa);
      const uint32_t inv = 255u - sa;
      d[i] = ((Mul255(inv, dp >> 24) + sa) << 24) | ((Mul255(inv, (dp >> 16) & 0xff) + sr) << 16) |
             ((Mul255(inv, (dp >> 8) & 0xff) + sg) << 8) | (Mul255(inv, dp & 0xff) + sb);
    }
  }
}

}  // namespace engine::window
