#pragma once
// The squash of a block's figure that an action slot plays just before the action acts.
#include "engine/math.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "game/units/ability_bases.h"

namespace BlockSystem {

// Squashes the sprite pivot (taller toward a pivot in the same column, wider otherwise) and lets
// it spring back, squeezing the body toward the pivot as it goes.
class PivotUpdate : public BlockMotion {
 public:
  engine::Tween Play(BlockActor* actor, TileBase* pivot) const override;
  // The squash of a block that reaches the castle: toward a point one tile below its tile.
  engine::Tween PlayBottom(BlockActor* actor) const;

  template <class V>
  void Fields(V& v) {
    BlockMotion::Fields(v);
    v("start_scale_sameX", start_scale_sameX, defs::optional);
    v("start_scale_default", start_scale_default, defs::optional);
    v("scale_time", scale_time, defs::optional);
    v("tile_unit", tile_unit, defs::optional);
    v("ease", ease, defs::optional);
  }

  engine::Vector3 start_scale_sameX{0.8f, 1.2f, 1.0f};
  engine::Vector3 start_scale_default{1.2f, 0.8f, 1.0f};
  float scale_time = 0.6f;
  float tile_unit = 1.174f;
  engine::Ease ease = engine::Ease::OutElastic;
};

// Sets the sprite pivot to a start scale and tweens it to a target scale, optionally looping.
class ScaleMotion : public BlockMotion {
 public:
  engine::Tween Play(BlockActor* actor, TileBase* pivot) const override;

  template <class V>
  void Fields(V& v) {
    BlockMotion::Fields(v);
    v("start_scale", start_scale, defs::optional);
    v("target_scale", target_scale, defs::optional);
    v("duration", duration, defs::optional);
    v("ease", ease, defs::optional);
    v("isIndependantUpdate", isIndependantUpdate, defs::optional);
    v("useLoop", useLoop, defs::optional);
    v("loopCount", loopCount, defs::optional);
    v("loopType", loopType, defs::optional);
  }

  engine::Vector3 start_scale{1.2f, 0.8f, 1.0f};
  engine::Vector3 target_scale{1.0f, 1.0f, 1.0f};
  float duration = 0.6f;
  engine::Ease ease = engine::Ease::OutElastic;
  bool isIndependantUpdate = true;
  bool useLoop = false;
  int32_t loopCount = -1;
  engine::LoopType loopType = engine::LoopType::Yoyo;
};

}  // namespace BlockSystem
