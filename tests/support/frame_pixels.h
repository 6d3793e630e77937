#pragma once
// Pixel reads of a window's frame in screen points (origin bottom left), and colours as bytes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "engine/math.h"
#include "engine/window/window.h"

namespace framepixels {

// The pixel at a screen point; black outside the frame.
inline std::array<int, 3> At(const engine::window::Pixels& frame, engine::Vector2 p) {
  const int x = static_cast<int>(p.x), y = frame.height - 1 - static_cast<int>(p.y);
  if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) return {0, 0, 0};
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(frame.width) + static_cast<size_t>(x)) * 4;
  return {frame.rgba[i], frame.rgba[i + 1], frame.rgba[i + 2]};
}
inline std::array<int, 3> Rgb(engine::Color c) {
  auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return {b(c.r), b(c.g), b(c.b)};
}
inline bool Near(std::array<int, 3> a, std::array<int, 3> b, int tolerance) {
  for (size_t i = 0; i < 3; ++i)
    if (std::abs(a[i] - b[i]) > tolerance) return false;
  return true;
}

}  // namespace framepixels
