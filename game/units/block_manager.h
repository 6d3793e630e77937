#pragma once
// The battle scene's roster of blocks; none outside the battle scene.
#include <vector>

#include "engine/math.h"
#include "game/framework/scene_singleton.h"

namespace engine::ui {
class RectTransform;
}

class BlockManager : public SceneSingleton<BlockManager> {
 public:
  // Removes every block of the battle from the board.
  virtual void Dispose();

  // Places the first `count` rectangles around the centre (1 to 5 unit figures; a = 0.75 s,
  // c = 0.5 s); any other count changes nothing. The list must hold at least count rectangles.
  static void UnitPosSorting(const std::vector<engine::ui::RectTransform*>& list, engine::Vector2 center, float size,
                             int32_t count);
};
