/*
 * Places the dark rectangles so that each one fills the space from an edge of the padded hole to
 * the matching canvas edge.
 */
#include "game/tutorial/spotlight.h"

SpotlightLayout LayoutSpotlight(engine::Vector2 pos, float sizeX, float sizeY, engine::Vector2 canvas) {
  const float x = pos.x, y = pos.y, W = canvas.x, H = canvas.y;
  const float X = sizeX + 64.0f, Y = sizeY + 64.0f;
  SpotlightLayout l;
  l.hole = {{x, y}, {X, Y}};
  // With x 100, sizeX 136 and W 1000 the hole ends at 200, so this is 300 wide, centred on 350.
  l.right = {{(x + X / 2 + W / 2) / 2, 0}, {W / 2 - (x + X / 2), H}};
  l.left = {{(x - X / 2 - W / 2) / 2, 0}, {(x - X / 2) + W / 2, H}};
  l.up = {{x, (y + Y / 2 + H / 2) / 2}, {X, H / 2 - (y + Y / 2)}};
  l.down = {{x, (y - Y / 2 - H / 2) / 2}, {X, (y - Y / 2) + H / 2}};
  return l;
}
