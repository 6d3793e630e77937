// The unit figures' layout on the board (the icon form of the screens is with the roster).
#include <algorithm>
#include <array>

#include "engine/tween/tween.h"
#include "game/units/block_manager.h"

namespace {

using Layout = std::array<engine::Vector3, 5>;

// Board form: s = size, a = 0.6 s; the small depths decide which figure is drawn in front.
Layout BoardLayout(float s, int32_t count) {
  const float a = 0.6f * s;
  switch (count) {
    case 1: return {{{0, 0, 0}}};
    case 2: return {{{s, 0, 0}, {-s, 0, 0.0001f}}};
    case 3: return {{{0, a, 0.001f}, {s, -a, 0.0001f}, {-s, -a, 0.0002f}}};
    case 4: return {{{s, a, 0.001f}, {-s, a, 0.0011f}, {s, -a, 0}, {-s, -a, 0.0001f}}};
    default: return {{{s, a, 0.002f}, {-s, a, 0.002f}, {0, 0, 0.001f}, {s, -a, 0}, {-s, -a, 0}}};
  }
}

bool Laid(int32_t count) { return count >= 1 && count <= 5; }

}  // namespace

void BlockManager::UnitPosSorting(const std::vector<engine::Transform*>& figures, engine::Vector3 centre, float size,
                                  int32_t count) {
  if (!Laid(count)) return;
  const size_t n = std::min(figures.size(), static_cast<size_t>(count));
  for (size_t i = 0; i < n; ++i)
    if (figures[i]) engine::Tweens::Kill(figures[i]);
  const Layout at = BoardLayout(size, count);
  for (size_t i = 0; i < n; ++i)
    if (figures[i]) figures[i]->SetLocalPosition(centre + at[i]);
}
