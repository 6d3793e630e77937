#pragma once
// Pictures by sprite key. A key with a PNG at "sprites/<key>.png" among the resources draws that
// picture; any other key draws a placeholder: a fill colour derived from the key and a short label.
#include <SDL.h>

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
  explicit SpriteArt(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SpriteArt();
  SpriteArt(const SpriteArt&) = delete;
  SpriteArt& operator=(const SpriteArt&) = delete;

  // The key's picture, none when it has no PNG (looked up once per key).
  SDL_Texture* Picture(const std::string& key);
  // Forgets every picture (pictures dropped in are found again).
  void Clear();
  size_t pictureCount() const;
  // The keys looked up since the last Clear that have no picture (drawn as placeholders), sorted.
  std::vector<std::string> keysWithoutPicture() const;

 private:
  SDL_Renderer* renderer_;
  std::unordered_map<std::string, SDL_Texture*> pictures_;  // null: looked up, none
};

}  // namespace engine::window
