#include "engine/window/sprite_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/sprite_picture.h"
#include "engine/window/png_codec.h"

namespace engine::window {

namespace {

uint32_t Fnv1a(std::string_view s) {
  uint32_t h = 2166136261u;
  for (char c : s) {
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  return h;
}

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

}  // namespace

Color PlaceholderColor(std::string_view key) {
  const uint32_t h = Fnv1a(key);
  const float hue = static_cast<float>(h % 360u) / 360.0f;
  const float sat = 0.40f + static_cast<float>((h >> 9) % 20u) / 100.0f;
  const float val = 0.70f + static_cast<float>((h >> 17) % 20u) / 100.0f;
  return FromHsv(hue, sat, val);
}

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

SpriteArt::~SpriteArt() { Clear(); }

void SpriteArt::Clear() {
  for (auto& [key, tex] : pictures_)
    if (tex) SDL_DestroyTexture(tex);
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
  SDL_Texture*& slot = pictures_[key];
  const std::string path = PicturePath(key);
  if (path.empty() || !Resources::Exists(path)) return slot;
  auto bytes = Resources::LoadBytes(path);
  if (!bytes) return slot;
  auto pixels = DecodePng(*bytes, path);
  if (!pixels) return slot;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels->rgba.data(), pixels->width, pixels->height, 32,
                                                            pixels->width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    Debug::LogWarning(std::string("Picture surface failed: ") + path + " " + SDL_GetError());
    return slot;
  }
  slot = SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_FreeSurface(surface);
  if (!slot) {
    Debug::LogWarning(std::string("Picture texture failed: ") + path + " " + SDL_GetError());
    return slot;
  }
  SDL_SetTextureBlendMode(slot, SDL_BLENDMODE_BLEND);
  return slot;
}

}  // namespace engine::window
