/*
 * Builds the scale tweens for a block's sprite pivot and returns them to the caller. Each motion
 * first calls ClearAndPlayAnim, then sets the start scale at once, so the figure is already
 * deformed before the tween's first frame. The tweens outlive the call, so their callbacks hold
 * Refs to the block, controller and tile. When a needed part is missing, an empty tween is
 * returned and nothing is touched.
 */
#include "game/abilities/actions/block_motions.h"

#include <algorithm>

#include "engine/object.h"
#include "engine/scene.h"
#include "game/battle/tile_base.h"
#include "game/data/definition_registry.h"
#include "game/data/engine_enums.h"
#include "game/units/block_actor.h"
#include "game/units/block_controller.h"

namespace BlockSystem {

namespace {

engine::Vector3 Lerp(engine::Vector3 a, engine::Vector3 b, float t) {
  // An elastic ease swings past its end value, so the factor derived from the scale can leave 0 to
  // 1; without the clamp the point would shoot past either end.
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// The squeeze a pivot motion drives on each of its frames is only seen: in a battle built without
// its screen the figure never squeezes, so the motion goes without it.
bool Unseen(const BlockActor* actor) {
  // A block whose object has no scene counts as seen, so it gets the squeeze.
  const engine::Scene* scene = actor->gameObject()->scene();
  return scene && scene->unseen();
}

}  // namespace

engine::Tween PivotUpdate::Play(BlockActor* actor, TileBase* pivot) const {
  BlockController* c = actor ? actor->Controller() : nullptr;
  if (!c || !c->trnSpritePivot || !pivot || !actor->Tile()) return {};
  ClearAndPlayAnim(c);
  const bool sameX = pivot->indexX == actor->Tile()->indexX;
  c->trnSpritePivot->SetLocalScale(sameX ? start_scale_sameX : start_scale_default);
  // The offset is in index steps added straight to a position, without tile_unit: a pivot at index
  // (3,2) seen from tile (2,2) gives (1,0), so the anchor is the pivot's position plus 1 on x.
  const engine::Vector3 offset{static_cast<float>(pivot->indexX - actor->Tile()->indexX),
                               static_cast<float>(pivot->indexY - actor->Tile()->indexY), 0.0f};
  engine::Transform* body = c->trnSpritePivot;
  engine::Ref<TileBase> pivotRef(pivot);
  engine::Ref<BlockController> controller(c);
  engine::Ref<BlockActor> owner(actor);
  engine::Tween motion = engine::Tweens::Scale(body, engine::Vector3{1, 1, 1}, scale_time);
  motion.SetEase(ease).SetPresentation();
  if (!Unseen(actor))
    motion.OnUpdate([controller, pivotRef, offset, sameX, body] {
      // The block or the tile can go away while the tween runs. The body is a raw pointer, so it
      // is read only after the controller is found alive.
      if (!controller || !pivotRef) return;
      const engine::Vector3 anchor = pivotRef->position() + offset;
      // The factor is the stretched axis itself. With the default scales it starts at 1.2, clamped
      // to 1, which is the block's own position; when the ease dips to 0.95 the point moves 5% of
      // the way to the anchor.
      const float t = sameX ? body->localScale().y : body->localScale().x;
      controller->SqueezeBody(Lerp(anchor, controller->blockPosition(), t));
    });
  // The callback keeps a plain pointer to this definition, which must therefore outlive the tween.
  return motion.OnComplete([this, owner, pivotRef] { OnComplete(owner.Get(), pivotRef.Get()); });
}

engine::Tween PivotUpdate::PlayBottom(BlockActor* actor) const {
  BlockController* c = actor ? actor->Controller() : nullptr;
  if (!c || !c->trnSpritePivot || !actor->Tile()) return {};
  ClearAndPlayAnim(c);
  c->trnSpritePivot->SetLocalScale(start_scale_sameX);
  // Maps the scale's way back to 1 onto 0 to 1: with a start of 1.2 the multiplier is 5, so y 1.2
  // gives 0 (the anchor), 1.1 gives 0.5 and 1 gives 1 (the block's position). A start of exactly 1
  // would divide by zero; the multiplier 0 then keeps the factor at 1.
  const float mult = start_scale_sameX.y != 1.0f ? 1.0f / (start_scale_sameX.y - 1.0f) : 0.0f;
  const engine::Vector3 anchor = actor->Tile()->position() + engine::Vector3{0.0f, -tile_unit, 0.0f};
  engine::Transform* body = c->trnSpritePivot;
  engine::Ref<BlockController> controller(c);
  engine::Tween motion = engine::Tweens::Scale(body, engine::Vector3{1, 1, 1}, scale_time);
  motion.SetEase(ease).SetPresentation();
  // Unlike Play, this motion never calls OnComplete, seen or unseen.
  if (Unseen(actor)) return motion;
  return motion.OnUpdate([controller, anchor, mult, body] {
    if (!controller) return;
    controller->SqueezeBody(Lerp(anchor, controller->blockPosition(), 1.0f - mult * (body->localScale().y - 1.0f)));
  });
}

// The pivot is not needed for the scaling; it is only passed on to OnComplete.
engine::Tween ScaleMotion::Play(BlockActor* actor, TileBase* pivot) const {
  BlockController* c = actor ? actor->Controller() : nullptr;
  if (!c || !c->trnSpritePivot) return {};
  ClearAndPlayAnim(c);
  c->trnSpritePivot->SetLocalScale(start_scale);
  engine::Ref<BlockActor> owner(actor);
  engine::Ref<TileBase> pivotRef(pivot);
  engine::Tween t = engine::Tweens::Scale(c->trnSpritePivot, target_scale, duration)
                        .SetEase(ease)
                        .SetUpdate(isIndependantUpdate)
                        .SetPresentation()
                        .OnComplete([this, owner, pivotRef] { OnComplete(owner.Get(), pivotRef.Get()); });
  if (useLoop) t.SetLoops(loopCount, loopType);
  return t;
}

}  // namespace BlockSystem

BH_DEFINITION(BlockSystem::PivotUpdate);
BH_DEFINITION(BlockSystem::ScaleMotion);
