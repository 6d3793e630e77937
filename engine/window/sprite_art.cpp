/*
 * Turns sprite keys into textures and draws them, through the renderer or straight into its target
 * surface. Picture keeps one texture per key and, when there is a target, a surface with the same
 * pixels. Copy chooses the route for each draw and takes resized pixels from ScaledTo, whose
 * results EndFrame drops by age or total size. All three maps lead back to the texture pointers,
 * so they are emptied together.
 */
#include "engine/window/sprite_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/sprite_picture.h"
#include "engine/window/pixel_ops.h"
#include "engine/window/png_codec.h"

namespace engine::window {

namespace {

// The cast to uint8_t keeps bytes above 0x7F from being sign-extended where char is signed, so a
// key hashes alike on every platform. The multiplication wraps modulo 2^32.
uint32_t Fnv1a(std::string_view s) {
  uint32_t h = 2166136261u;
  for (char c : s) {
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  return h;
}

// Takes h from 0 up to but not including 1 and splits it into six sectors. For h = 0.5, hp is 3
// and x equals c, so case 3 gives equal green and blue: cyan.
Color FromHsv(float h, float s, float v) {
  const float c = v * s;
  const float hp = h * 6.0f;
  const float x = c * (1.0f - std::fabs(std::fmod(hp, 2.0f) - 1.0f));
  float r = 0, g = 0, b = 0;
  switch (static_cast<int>(hp) % 6) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
  }
  const float m = v - c;
  return {r + m, g + m, b + m, 1.0f};
}

// Scaled copies unused for this many frames are dropped, and every one not drawn in the last frame
// once they hold more than this many bytes.
constexpr uint64_t kKeepScaledFrames = 120;
constexpr size_t kMaxScaledBytes = size_t{64} << 20;

}  // namespace

// Hue, saturation and brightness are taken from the hash at different shifts. A hash of 1000 gives
// hue 280/360, saturation 0.41 and brightness 0.70; the ranges are 0.40 to 0.59 and 0.70 to 0.89.
Color PlaceholderColor(std::string_view key) {
  const uint32_t h = Fnv1a(key);
  const float hue = static_cast<float>(h % 360u) / 360.0f;
  const float sat = 0.40f + static_cast<float>((h >> 9) % 20u) / 100.0f;
  const float val = 0.70f + static_cast<float>((h >> 17) % 20u) / 100.0f;
  return FromHsv(hue, sat, val);
}

// "ui/big_red_button" becomes "big red butt". A key that ends in a slash gives an empty label.
std::string PlaceholderLabel(std::string_view key) {
  size_t slash = key.find_last_of("/\\");
  std::string_view last = slash == std::string_view::npos ? key : key.substr(slash + 1);
  std::string out;
  for (char c : last) {
    if (out.size() >= 12) break;
    out.push_back(c == '_' ? ' ' : c);
  }
  return out;
}

std::string PicturePath(std::string_view key) { return SpritePicturePath(std::string(key)); }

// A target in another pixel format is dropped here, and Copy then always goes through the
// renderer.
SpriteArt::SpriteArt(SDL_Renderer* renderer, SDL_Surface* target)
    : renderer_(renderer),
      target_(target && target->format && target->format->format == SDL_PIXELFORMAT_ARGB8888 ? target : nullptr) {}

SpriteArt::~SpriteArt() { Clear(); }

// Argb may have made both pointers the same surface, which must be freed once.
void SpriteArt::Pixels2::Free() {
  if (native) sdl::SDL_FreeSurface(native);
  if (argb && argb != native) sdl::SDL_FreeSurface(argb);
  native = argb = nullptr;
}

// Shares the native surface when it already has the format. A failed conversion leaves null and is
// tried again on the next call.
SDL_Surface* SpriteArt::Pixels2::Argb() {
  if (!argb && native) argb = native->format->format == SDL_PIXELFORMAT_ARGB8888
                                  ? native
                                  : sdl::SDL_ConvertSurfaceFormat(native, SDL_PIXELFORMAT_ARGB8888, 0);
  return argb;
}

// Pointers returned by Picture are dead after this. The maps keyed by texture must go too, since a
// new texture could get an old one's address and match its pixels.
void SpriteArt::Clear() {
  for (auto& [key, s] : scaled_) s.Free();
  scaled_.clear();
  scaledBytes_ = 0;
  for (auto& [tex, pixels] : pixels_) pixels.Free();
  pixels_.clear();
  for (auto& [key, tex] : pictures_)
    if (tex) sdl::SDL_DestroyTexture(tex);
  pictures_.clear();
}

size_t SpriteArt::pictureCount() const {
  size_t n = 0;
  for (auto& [key, tex] : pictures_) n += tex != nullptr;
  return n;
}

std::vector<std::string> SpriteArt::keysWithoutPicture() const {
  std::vector<std::string> out;
  for (auto& [key, tex] : pictures_)
    if (!tex) out.push_back(key);
  std::sort(out.begin(), out.end());
  return out;
}

SDL_Texture* SpriteArt::Picture(const std::string& key) {
  if (key.empty()) return nullptr;
  auto it = pictures_.find(key);
  if (it != pictures_.end()) return it->second;
  // The null entry goes in first, so each early return below leaves a remembered miss and the file
  // is not looked for again until Clear.
  SDL_Texture*& slot = pictures_[key];
  const std::string path = PicturePath(key);
  if (path.empty() || !Resources::Exists(path)) return slot;
  auto bytes = Resources::LoadBytes(path);
  if (!bytes) return slot;
  auto pixels = DecodePng(*bytes, path);
  if (!pixels) return slot;
  // The surface borrows the decoded bytes, so it has to be freed before pixels goes out of scope.
  SDL_Surface* surface = sdl::SDL_CreateRGBSurfaceWithFormatFrom(pixels->rgba.data(), pixels->width, pixels->height, 32,
                                                            pixels->width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    Debug::LogWarning(std::string("Picture surface failed: ") + path + " " + sdl::SDL_GetError());
    return slot;
  }
  slot = sdl::SDL_CreateTextureFromSurface(renderer_, surface);
  if (!slot) {
    sdl::SDL_FreeSurface(surface);
    Debug::LogWarning(std::string("Picture texture failed: ") + path + " " + sdl::SDL_GetError());
    return slot;
  }
  sdl::SDL_SetTextureBlendMode(slot, SDL_BLENDMODE_BLEND);
  // The pixels the texture holds, for copies drawn without the renderer (a texture in another
  // format, or scaled other than linearly, is left to the renderer).
  Uint32 format = 0;
  SDL_ScaleMode mode = SDL_ScaleModeNearest;
  if (target_ && sdl::SDL_QueryTexture(slot, &format, nullptr, nullptr, nullptr) == 0 &&
      (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_ABGR8888) &&
      sdl::SDL_GetTextureScaleMode(slot, &mode) == 0 && mode == SDL_ScaleModeLinear) {
    // If this fails the picture has no entry in pixels_, and Copy leaves it to the renderer.
    if (SDL_Surface* native = sdl::SDL_ConvertSurfaceFormat(surface, format, 0)) {
      sdl::SDL_SetSurfaceBlendMode(native, SDL_BLENDMODE_BLEND);
      pixels_[slot].native = native;
    }
  }
  sdl::SDL_FreeSurface(surface);
  return slot;
}

// The texture keeps its modulation between draws, so both values are set every time.
void SpriteArt::CopyThroughRenderer(SDL_Texture* picture, const SDL_FRect& rect, SDL_Color mod) {
  sdl::SDL_SetTextureColorMod(picture, mod.r, mod.g, mod.b);
  sdl::SDL_SetTextureAlphaMod(picture, mod.a);
  sdl::SDL_RenderCopyF(renderer_, picture, nullptr, &rect);
}

SpriteArt::Pixels2* SpriteArt::ScaledTo(SDL_Texture* picture, Pixels2& pixels, int w, int h) {
  auto [it, made] = scaled_.try_emplace(SizeKey{picture, w, h});
  Pixels2& s = it->second;
  s.lastUsed = frame_;
  // A size that could not be made stays in the map without a surface, so it is not tried on every
  // draw, until EndFrame drops it.
  if (!made) return s.native ? &s : nullptr;
  s.native = sdl::SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, pixels.native->format->format);
  if (s.native && sdl::SDL_SoftStretchLinear(pixels.native, nullptr, s.native, nullptr) != 0) s.Free();
  if (!s.native) return nullptr;
  sdl::SDL_SetSurfaceBlendMode(s.native, SDL_BLENDMODE_BLEND);
  // Counted on success only, as EndFrame subtracts it: a 100 x 50 copy adds 20000 bytes.
  scaledBytes_ += static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
  return &s;
}

// The renderer scales a blended copy into a picture of the drawn size and blends that in; so do
// these, from a kept copy of that picture. A copy inside the frame but cut by the clip is scaled
// by the renderer from the clipped part instead, and is left to it.
void SpriteArt::Copy(SDL_Texture* picture, const SDL_FRect& rect, SDL_Color mod, const SDL_Rect* clip) {
  if (!picture) return;
  auto px = target_ ? pixels_.find(picture) : pixels_.end();
  SDL_Rect to;
  // The negated comparisons also send a NaN size to the renderer. Past this point the width and
  // height lie between 1 and 16384 and fit an int.
  if (px == pixels_.end() || !CoveredRect(*target_, rect, nullptr, to) || !(rect.w >= 1.0f) || !(rect.h >= 1.0f) ||
      rect.w > 16384.0f || rect.h > 16384.0f) {
    CopyThroughRenderer(picture, rect, mod);
    return;
  }
  Pixels2& pixels = px->second;
  const SDL_Rect at{static_cast<int>(rect.x), static_cast<int>(rect.y), static_cast<int>(rect.w),
                    static_cast<int>(rect.h)};
  const bool unscaled = at.w == pixels.native->w && at.h == pixels.native->h;
  const bool inside = at.x >= 0 && at.y >= 0 && at.x + at.w <= target_->w && at.y + at.h <= target_->h;
  const bool inClip = !clip || (at.x >= clip->x && at.y >= clip->y && at.x + at.w <= clip->x + clip->w &&
                                at.y + at.h <= clip->y + clip->h);
  const bool modulated = Modulated(mod);
  // Unscaled pictures are drawn directly only when modulated. Scaled ones are drawn directly
  // unless they lie inside the frame and the clip cuts them.
  if (unscaled ? !modulated : (inside && !inClip)) {
    CopyThroughRenderer(picture, rect, mod);
    return;
  }
  Pixels2* source = unscaled ? &pixels : ScaledTo(picture, pixels, at.w, at.h);
  SDL_Surface* argb = source && modulated ? source->Argb() : nullptr;
  if (!source || (modulated && !argb)) {
    CopyThroughRenderer(picture, rect, mod);
    return;
  }
  // Draws queued earlier must reach the target before its pixels are written directly, or they
  // would land on top of this one.
  sdl::SDL_RenderFlush(renderer_);
  if (modulated) {
    BlitModulated(*target_, *argb, rect, mod, clip);
    return;
  }
  // The renderer's own blend, with the target's clip set for it and put back after.
  SDL_Rect before;
  sdl::SDL_GetClipRect(target_, &before);
  sdl::SDL_SetClipRect(target_, clip);
  // The blit writes the clipped rectangle back into its argument, so it gets a copy.
  SDL_Rect dst = at;
  sdl::SDL_BlitSurface(source->native, nullptr, target_, &dst);
  sdl::SDL_SetClipRect(target_, &before);
}

// With the normal limit, a copy last drawn in frame 10 goes when frame_ reaches 131. Over the byte
// limit, copies drawn in the frame just ended still stay, so the total can remain above it.
void SpriteArt::EndFrame() {
  ++frame_;
  const bool full = scaledBytes_ > kMaxScaledBytes;
  for (auto it = scaled_.begin(); it != scaled_.end();) {
    if (it->second.lastUsed + (full ? 1 : kKeepScaledFrames) < frame_) {
      // Entries that failed to scale were never counted.
      if (it->second.native)
        scaledBytes_ -= static_cast<size_t>(it->second.native->w) * static_cast<size_t>(it->second.native->h) * 4;
      it->second.Free();
      it = scaled_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine::window
