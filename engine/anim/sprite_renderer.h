#pragma once
// A world-space picture: which sprite is shown, tinted, flipped and ordered. Its material is shared
// until `material()` is read, which gives the renderer its own copy (as the engine's renderers do).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/sprite.h"

namespace engine {

// The sorting layers, bottom first. A renderer on a layer that is not listed sorts with "Default".
class SortingLayers {
 public:
  static void SetOrder(std::vector<std::string> names) { Names() = std::move(names); }
  static const std::vector<std::string>& order() { return Names(); }
  // The layer's place in the order (higher draws on top).
  static int32_t ValueOf(const std::string& name) {
    const auto& names = Names();
    int32_t fallback = 0;
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i] == name) return static_cast<int32_t>(i);
      if (names[i] == "Default") fallback = static_cast<int32_t>(i);
    }
    return fallback;
  }

 private:
  static std::vector<std::string>& Names() {
    static std::vector<std::string> names{"Default"};
    return names;
  }
};

class SpriteRenderer : public Behaviour {
 public:
  const Sprite& sprite() const { return sprite_; }
  void SetSprite(Sprite s) { sprite_ = std::move(s); }
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  bool flipX() const { return flipX_; }
  void SetFlipX(bool f) { flipX_ = f; }
  bool flipY() const { return flipY_; }
  void SetFlipY(bool f) { flipY_ = f; }
  int32_t sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int32_t o) { sortingOrder_ = o; }
  const std::string& sortingLayerName() const { return sortingLayerName_; }
  void SetSortingLayerName(std::string n) { sortingLayerName_ = std::move(n); }

  // The shared material (may be null).
  const MaterialPtr& sharedMaterial() const { return shared_; }
  void SetSharedMaterial(MaterialPtr m) {
    shared_ = std::move(m);
    instanced_ = false;
  }
  // This renderer's own material: made from the shared one on first use.
  Material* material() {
    if (!instanced_) {
      shared_ = std::make_shared<Material>(shared_ ? *shared_ : Material("Default"));
      instanced_ = true;
    }
    return shared_.get();
  }
  void SetMaterial(MaterialPtr m) {
    shared_ = std::move(m);
    instanced_ = true;
  }

 private:
  Sprite sprite_;
  Color color_ = Color::white();
  bool flipX_ = false;
  bool flipY_ = false;
  int32_t sortingOrder_ = 0;
  std::string sortingLayerName_ = "Default";
  MaterialPtr shared_;
  bool instanced_ = false;
};

}  // namespace engine
