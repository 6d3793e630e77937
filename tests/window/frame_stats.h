#pragma once
// Colour statistics of a rectangle of a frame or of a sprite's picture: the median colour, how
// many distinct colours (in steps of 16 per channel) and a coarse histogram to compare two
// rectangles by.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/resources.h"
#include "engine/sprite_picture.h"
#include "engine/window/png_codec.h"

struct ColourStats {
  std::array<int, 3> median{};
  int colours = 0;               // distinct colours at 16 steps per channel
  std::array<float, 64> bins{};  // 4 levels per channel, fractions of the pixels
  int pixels = 0;                // opaque pixels counted
  float share = 0;               // of them, the part near the colour asked for

  // Half the L1 distance of the histograms: 0 for alike, 1 for nothing in common.
  float DistanceTo(const ColourStats& o) const {
    float d = 0;
    for (size_t i = 0; i < bins.size(); ++i) d += std::fabs(bins[i] - o.bins[i]);
    return d * 0.5f;
  }
};

// Over the opaque pixels of the frame (rows top to bottom) in the rectangle [x0, x1) x [y0, y1),
// counted from the top-left; `like` gives the share of pixels near that colour.
inline ColourStats StatsOf(const engine::window::Pixels& px, int x0, int y0, int x1, int y1,
                           std::optional<std::array<int, 3>> like = std::nullopt, int tolerance = 6) {
  ColourStats s;
  std::array<std::vector<int>, 3> ch;
  std::set<int> distinct;
  int near = 0;
  x0 = std::max(x0, 0), y0 = std::max(y0, 0);
  x1 = std::min(x1, px.width), y1 = std::min(y1, px.height);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(px.width) + static_cast<size_t>(x)) * 4;
      if (px.rgba[i + 3] < 128) continue;
      const int r = px.rgba[i], g = px.rgba[i + 1], b = px.rgba[i + 2];
      ch[0].push_back(r), ch[1].push_back(g), ch[2].push_back(b);
      distinct.insert((r / 16) * 256 + (g / 16) * 16 + b / 16);
      s.bins[static_cast<size_t>((r / 64) * 16 + (g / 64) * 4 + b / 64)] += 1;
      if (like && std::abs(r - (*like)[0]) <= tolerance && std::abs(g - (*like)[1]) <= tolerance &&
          std::abs(b - (*like)[2]) <= tolerance)
        ++near;
    }
  s.pixels = static_cast<int>(ch[0].size());
  if (s.pixels == 0) return s;
  for (size_t c = 0; c < 3; ++c) {
    auto mid = ch[c].begin() + static_cast<std::ptrdiff_t>(ch[c].size() / 2);
    std::nth_element(ch[c].begin(), mid, ch[c].end());
    s.median[c] = *mid;
  }
  for (float& b : s.bins) b /= static_cast<float>(s.pixels);
  s.colours = static_cast<int>(distinct.size());
  s.share = static_cast<float>(near) / static_cast<float>(s.pixels);
  return s;
}

// A sprite key's picture from the resources, none when it has none.
inline std::optional<engine::window::Pixels> PictureOf(const std::string& key) {
  const std::string path = engine::SpritePicturePath(key);
  auto bytes = path.empty() ? std::nullopt : engine::Resources::LoadBytes(path);
  if (!bytes) return std::nullopt;
  return engine::window::DecodePng(*bytes, path);
}
