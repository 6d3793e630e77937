#pragma once
// The battle's board. Only what the pools need is declared here; the board completes the class.
#include "engine/math.h"
#include "engine/object.h"

class TileBase;

class TileManager : public engine::Behaviour {
 public:
  static TileManager* instance() { return instance_.Get(); }

  void Awake() override { instance_ = this; }

  // The tile under a 2D world point (the nearest tile when canBeNull is false); none while the
  // board has no tiles.
  TileBase* SelectTile(engine::Vector2 position, bool canBeNull);

 private:
  static inline engine::Ref<TileManager> instance_;
};
