#pragma once
// One board tile. Only what the pools need is declared here; the board completes the class.
#include "engine/math.h"
#include "engine/object.h"

class TileBase : public engine::Behaviour {
 public:
  engine::Vector3 position() const { return transform()->position(); }
};
