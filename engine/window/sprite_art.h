#pragma once
// Pictures by sprite key. A key with a PNG at "sprites/<key>.png" among the resources draws that
// picture; any other key draws a placeholder: a fill colour derived from the key and a short label.
#include "engine/window/sdl_api.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math.h"

namespace engine::window {

// The placeholder's fill colour: a steady hue from the key, mid saturation and brightness, opaque.
Color PlaceholderColor(std::string_view key);
// The placeholder's label: the key's last path segment, at most 12 characters.
std::string PlaceholderLabel(std::string_view key);
// The resource path of a key's picture ("sprites/<key>.png"); empty for an unsafe key.
std::string PicturePath(std::string_view key);

class SpriteArt {
 public:
  // With a target (the renderer's own ARGB8888 surface), Copy draws into it directly and keeps
  // each picture scaled to the sizes it is drawn at.
  explicit SpriteArt(SDL_Renderer* renderer, SDL_Surface* target = nullptr);
  ~SpriteArt();
  SpriteArt(const SpriteArt&) = delete;
  SpriteArt& operator=(const SpriteArt&) = delete;

  // The key's picture, none when it has no PNG (looked up once per key).
  SDL_Texture* Picture(const std::string& key);
  // Draws a picture of this art into the rectangle with the colour and alpha modulation, blended,
  // under the clip: the same pixels as copying its texture through the renderer.
  void Copy(SDL_Texture* picture, const SDL_FRect& rect, SDL_Color mod, const SDL_Rect* clip);
  // Drops the scaled copies not drawn in the last frames; call once a frame.
  void EndFrame();
  // Forgets every picture (pictures dropped in are found again).
  void Clear();
  size_t pictureCount() const;
  size_t scaledCount() const { return scaled_.size(); }
  // The keys looked up since the last Clear that have no picture (drawn as placeholders), sorted.
  std::vector<std::string> keysWithoutPicture() const;

 private:
  struct SizeKey {
    SDL_Texture* picture;
    int w, h;
    bool operator==(const SizeKey& o) const { return picture == o.picture && w == o.w && h == o.h; }
  };
  struct SizeHash {
    size_t operator()(const SizeKey& k) const {
      return std::hash<const void*>()(k.picture) ^ (static_cast<size_t>(k.w) * 0x9E3779B1u) ^
             (static_cast<size_t>(k.h) << 20);
    }
  };
  // A picture's pixels in its texture's own format, for the renderer's blends, and as ARGB8888
  // (made when first needed) for modulated copies.
  struct Pixels2 {
    SDL_Surface* native = nullptr;
    SDL_Surface* argb = nullptr;
    uint64_t lastUsed = 0;
    void Free();
    SDL_Surface* Argb();
  };
  // The picture's pixels scaled to w x h as the renderer scales them; null when it cannot be made.
  Pixels2* ScaledTo(SDL_Texture* picture, Pixels2& pixels, int w, int h);
  void CopyThroughRenderer(SDL_Texture* picture, const SDL_FRect& rect, SDL_Color mod);

  SDL_Renderer* renderer_;
  SDL_Surface* target_ = nullptr;
  std::unordered_map<std::string, SDL_Texture*> pictures_;  // null: looked up, none
  std::unordered_map<SDL_Texture*, Pixels2> pixels_;
  std::unordered_map<SizeKey, Pixels2, SizeHash> scaled_;
  size_t scaledBytes_ = 0;
  uint64_t frame_ = 0;
};

}  // namespace engine::window
