#include "game/units/block_manager.h"

#include "engine/ui/rect_transform.h"

void BlockManager::Dispose() {
  // No blocks exist yet in this build of the roster.
}

void BlockManager::UnitPosSorting(const std::vector<engine::ui::RectTransform*>& list, engine::Vector2 center,
                                  float size, int32_t count) {
  const float s = size;
  const float a = 0.75f * s;
  const float c = 0.5f * s;
  std::vector<engine::Vector2> at;
  switch (count) {
    case 1: at = {{0, 0}}; break;
    case 2: at = {{a, 0}, {-a, 0}}; break;
    case 3: at = {{0, c}, {a, -c}, {-a, -c}}; break;
    case 4: at = {{a, c}, {-a, c}, {a, -c}, {-a, -c}}; break;
    case 5: at = {{s, a}, {-s, a}, {0, 0}, {s, -a}, {-s, -a}}; break;
    default: return;
  }
  if (list.size() < at.size()) return;
  for (size_t i = 0; i < at.size(); ++i)
    if (list[i]) list[i]->SetAnchoredPosition(center + at[i]);
}
