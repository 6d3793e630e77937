#pragma once
// Pictures and materials as the engine stand-in knows them: named by key, with the metrics the UI
// and the battle views read. There are no pixels; what is shown is recorded by key.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/math.h"

namespace engine {

// Left, bottom, right, top border widths in pixels (nine-slice).
struct SpriteBorder {
  float left = 0, bottom = 0, right = 0, top = 0;
  bool operator==(const SpriteBorder&) const = default;
};

struct SpriteData {
  std::string name;               // the key, e.g. "UI/Icon/ui_icon_coin_00"
  Vector2 size{100, 100};         // native size in pixels
  Vector2 pivot{50, 50};          // pivot in pixels from the bottom-left corner
  float pixelsPerUnit = 100.0f;
  SpriteBorder border{};
};

// A shared, immutable picture handle. Empty means "no sprite"; two handles are equal when they
// point at the same picture.
class Sprite {
 public:
  Sprite() = default;
  Sprite(std::nullptr_t) {}
  explicit Sprite(SpriteData data) : data_(std::make_shared<const SpriteData>(std::move(data))) {}
  static Sprite Make(std::string name, Vector2 size = {100, 100}, std::optional<Vector2> pivot = {},
                     float pixelsPerUnit = 100.0f, SpriteBorder border = {}) {
    SpriteData d;
    d.name = std::move(name);
    d.size = size;
    d.pivot = pivot ? *pivot : Vector2{size.x * 0.5f, size.y * 0.5f};
    d.pixelsPerUnit = pixelsPerUnit;
    d.border = border;
    return Sprite(std::move(d));
  }

  explicit operator bool() const { return data_ != nullptr; }
  bool operator==(const Sprite& o) const { return data_ == o.data_; }
  bool operator==(std::nullptr_t) const { return data_ == nullptr; }

  const std::string& name() const { return data_ ? data_->name : Empty(); }
  Vector2 size() const { return data_ ? data_->size : Vector2{}; }
  // The sprite's rectangle in pixels, origin at zero.
  Rect rect() const { return Rect{0, 0, size().x, size().y}; }
  Vector2 pivot() const { return data_ ? data_->pivot : Vector2{}; }
  float pixelsPerUnit() const { return data_ ? data_->pixelsPerUnit : 100.0f; }
  SpriteBorder border() const { return data_ ? data_->border : SpriteBorder{}; }
  // Pivot normalised by the rectangle's size (0..1); the centre when the size is zero.
  Vector2 normalizedPivot() const {
    Vector2 s = size();
    Vector2 p = pivot();
    return {s.x > 0 ? p.x / s.x : 0.5f, s.y > 0 ? p.y / s.y : 0.5f};
  }

 private:
  static const std::string& Empty() {
    static const std::string e;
    return e;
  }
  std::shared_ptr<const SpriteData> data_;
};

// A named shader setup with float and colour properties. Shared by handle, as assets are.
class Material {
 public:
  explicit Material(std::string name = {}) : name_(std::move(name)) {}
  Material(const Material&) = default;  // a copy is an independent instance
  Material& operator=(const Material&) = default;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }

  bool HasProperty(const std::string& prop) const { return floats_.count(prop) || colors_.count(prop); }
  float GetFloat(const std::string& prop) const {
    auto it = floats_.find(prop);
    return it == floats_.end() ? 0.0f : it->second;
  }
  void SetFloat(const std::string& prop, float v) { floats_[prop] = v; }
  Color GetColor(const std::string& prop) const {
    auto it = colors_.find(prop);
    return it == colors_.end() ? Color::clear() : it->second;
  }
  void SetColor(const std::string& prop, Color c) { colors_[prop] = c; }
  Color color() const { return colors_.count("_Color") ? colors_.at("_Color") : Color::white(); }
  void SetColor(Color c) { colors_["_Color"] = c; }

  const std::map<std::string, float>& floats() const { return floats_; }
  const std::map<std::string, Color>& colors() const { return colors_; }

 private:
  std::string name_;
  std::map<std::string, float> floats_;
  std::map<std::string, Color> colors_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
