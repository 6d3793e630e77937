#pragma once
// The spotlight's layout: four dark rectangles around a clear hole, in canvas units measured from
// the canvas centre. The hole is the requested size plus 64 on each side's total.
#include "engine/math.h"

struct SpotRect {
  engine::Vector2 center;
  engine::Vector2 size;
};

struct SpotlightLayout {
  SpotRect hole, right, left, up, down;
};

// The hole at `pos` sized (sizeX + 64, sizeY + 64) on a canvas of `canvas` size. The side
// rectangles span the full height; the upper and lower ones the hole's width.
SpotlightLayout LayoutSpotlight(engine::Vector2 pos, float sizeX, float sizeY, engine::Vector2 canvas);
