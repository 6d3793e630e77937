/*
 * Builds the block's object tree in code and drives everything the player sees of it: tile and
 * figures, bounce, drag, figure animations, tint and the pulsing shield. The nesting keeps motions
 * apart: dragging moves the root, squeezing and bouncing work on the two pivots below it, and
 * figure animations touch only the figures. Each new motion first kills the tweens on its target,
 * so two never fight over one transform. A drag is a coroutine that lasts from StartDrag to
 * StopDrag, and disabling the block returns pivots, figures and tint to rest.
 */
#include "game/units/block_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "game/battle/battle_fx.h"
#include "game/battle/camera_controller.h"
#include "game/data/config_data.h"
#include "game/framework/assets.h"
#include "game/framework/my_util.h"
#include "game/services/haptic_wrapper.h"
#include "game/units/aura_behavior.h"
#include "game/units/block_actor.h"
#include "game/units/block_manager.h"
#include "game/units/shooter.h"

namespace BlockSystem {

namespace {

engine::Vector2 Flat(engine::Vector3 v) { return {v.x, v.y}; }

// The roster's drag shadow, or none.
engine::Transform* DragShadow() {
  BlockManager* manager = BlockManager::instance();
  // The result is null without a manager or a shadow, so callers test it on each use.
  return manager ? manager->trnBlockShadow.Get() : nullptr;
}

// One row of the figure animation table.
struct FigureAnim {
  float jumpHeight;      // 0: no jump
  float jumpDuration;
  float jumpDelay;
  float chainDelay;
  engine::Vector2 stretch;  // first step of the scale chain, x k
  engine::Vector2 squash;   // second step, x k
  float stepDuration;       // of the first two steps
  float waitAfter;          // before the next figure
};

FigureAnim AnimOf(BlockUnitAnimType type, bool loop) {
  // In the looping jumps both parts end together: the jump takes 0.3 delay + 0.2, the scale chain
  // 0.2 delay + three steps of 0.1, each 0.5 seconds. In the one-shot jumps, stretch and squash
  // take 0.075 each and so fill the 0.15 of the jump. Wobble ignores loop, and unknown types play
  // as RoundJump.
  const engine::Vector2 tall{0.8f, 1.2f};
  const engine::Vector2 wide{1.2f, 0.8f};
  switch (type) {
    case BlockUnitAnimType::Wobble: return {0.0f, 0.0f, 0.0f, 0.0f, {0.9f, 1.1f}, {1.1f, 0.9f}, 0.1f, 0.05f};
    case BlockUnitAnimType::ImpactJump:
      return loop ? FigureAnim{0.35f, 0.2f, 0.3f, 0.2f, tall, wide, 0.1f, 0.01f}
                  : FigureAnim{0.3f, 0.15f, 0.0f, 0.0f, tall, wide, 0.075f, 0.01f};
    case BlockUnitAnimType::RoundJump:
    default:
      return loop ? FigureAnim{0.3f, 0.2f, 0.3f, 0.2f, tall, wide, 0.1f, 0.1f}
                  : FigureAnim{0.3f, 0.15f, 0.0f, 0.0f, tall, wide, 0.075f, 0.1f};
  }
}

engine::Vector3 FigureScale(engine::Vector2 factor) {
  // Factors are relative to the figures' resting scale, so {1, 1} means at rest and not a scale of
  // 1.
  const float k = BlockController::kUnitScale;
  return {factor.x * k, factor.y * k, 1.0f};
}

// In a battle built without its screen nobody sees the figures squeeze, jump or bounce: those
// motions (which only ever set the figures' and pivots' own transforms) are left out.
bool Unseen(const engine::Component* c) {
  const engine::Scene* scene = c->gameObject()->scene();
  // A component without a scene counts as seen, so its motions still play.
  return scene && scene->unseen();
}

}  // namespace

void BlockController::RegisterTemplate() {
  engine::Templates::Register(kTemplatePath, [](engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create("BlockBase", parent);
    BlockController* c = go->AddComponent<BlockController>();
    engine::GameObject* squeeze = engine::GameObject::Create("SqueezePivot", go->transform());
    // The sprite pivot sits inside the squeeze pivot so that Squeeze can turn the outer one and
    // turn the picture back with the inner one.
    engine::GameObject* sprite = engine::GameObject::Create("SpritePivot", squeeze->transform());
    c->trnSqueezePivot = squeeze->transform();
    c->trnSpritePivot = sprite->transform();
    c->blockRenderer = engine::GameObject::Create("Tile", sprite->transform())->AddComponent<engine::SpriteRenderer>();
    for (int32_t i = 0; i < kUnitCount; ++i) {
      engine::GameObject* unit = engine::GameObject::Create("Unit" + std::to_string(i), sprite->transform());
      // The figures stand in front of the tile.
      engine::SpriteRenderer* r = unit->AddComponent<engine::SpriteRenderer>();
      // Draw orders are 1 for figures, 2 for the buff and 3 for the shield, so the shield covers
      // the rest.
      r->SetSortingOrder(1);
      // The three lists are filled together and share one index; SetBlockShape and SetBlockColor
      // rely on that to pair a renderer with its object.
      c->sprUnitList.push_back(r);
      c->goUnitList.push_back(unit);
      c->trnUnitList.push_back(unit->transform());
      unit->transform()->SetLocalScale({kUnitScale, kUnitScale, 1.0f});
    }
    engine::GameObject* buff = engine::GameObject::Create("Buff", sprite->transform());
    c->buffRenderer = buff->AddComponent<engine::SpriteRenderer>();
    c->buffRenderer->SetSortingOrder(2);
    c->objBuffEffect = buff;
    c->objAtkUp = engine::GameObject::Create("AtkUp", sprite->transform());
    c->objAtkDown = engine::GameObject::Create("AtkDown", sprite->transform());
    for (engine::GameObject* mark : {c->objBuffEffect, c->objAtkUp, c->objAtkDown}) mark->SetActive(false);
    engine::GameObject* shield = engine::GameObject::Create("Shield", sprite->transform());
    c->shieldEffect = shield->AddComponent<BlockShieldEffect>();
    c->shieldEffect->spr = shield->AddComponent<engine::SpriteRenderer>();
    c->shieldEffect->spr->SetSortingOrder(3);
    shield->SetActive(false);
    go->AddComponent<BlockActor>();
    go->AddComponent<AuraBehavior>()->SetEnabled(false);
    go->AddComponent<::Shooter>();
    return go;
  });
}

engine::Vector3 BlockController::PointerWorldPoint() {
  engine::Vector3 screen = engine::Input::mousePosition();
  // A touch takes precedence over the mouse position.
  if (engine::Input::touchCount() > 0) {
    const engine::Vector2 touch = engine::Input::GetTouch(0).position;
    screen = {touch.x, touch.y, 0.0f};
  }
  CameraController* controller = CameraController::instance();
  engine::Camera* camera = controller && controller->mainCamera ? controller->mainCamera : engine::Camera::main();
  // Without any camera the screen position is returned unconverted.
  return camera ? camera->ScreenToWorldPoint(screen) : screen;
}

void BlockController::OnDisable() {
  dragState_ = DragState::None;
  ResetAll();
}

void BlockController::SetBlockShape(BlockActor* block, int32_t id) {
  if (!block || !block->UserData()) return;
  // The look stops changing at level 10, even if the block's level goes higher.
  const int32_t level = std::min(block->Level(), 10);
  const int32_t u = ConfigData::blockTierUnit;
  // With a tier unit of 3, level 7 gives tier (7 - 1) / 3 = 2 and 7 % 3 = 1 figure. Level 6 gives
  // tier 1 and remainder 0, which stands for a full set, so all figures are shown. A unit of 0
  // would divide by zero and is treated as tier 0 with one figure per level.
  const int32_t tier = u == 0 ? 0 : (level - 1) / u;
  const int32_t n = u == 0 ? level : level % u;
  // An id of -1 means the block's own look; any other value borrows the figures of that id, while
  // the tile still follows this block's type.
  const int32_t spriteId = id == -1 ? block->ID() : id;
  for (size_t i = 0; i < sprUnitList.size(); ++i) {
    sprUnitList[i]->SetSprite(Assets::GetBlockUnitSprite(spriteId, tier));
    goUnitList[i]->SetActive(static_cast<int32_t>(i) < n || n == 0);
  }
  if (blockRenderer) blockRenderer->SetSprite(Assets::GetBlockTileSprite(block->BlockType(), tier));
  // The layout counts active figures, so it has to follow the loop that switches them on and off.
  LayOutShownUnits();
}

void BlockController::LayOutShownUnits() {
  int32_t shown = 0;
  for (engine::GameObject* unit : goUnitList)
    if (unit->activeSelf()) ++shown;
  // A count is enough to say which figures are shown, because SetBlockShape activates them from
  // the front of the list.
  BlockManager::UnitPosSorting(trnUnitList, engine::Vector3{}, kUnitSize, shown);
}

void BlockController::SetUnitSprite(const engine::Sprite& sprite) {
  for (engine::SpriteRenderer* r : sprUnitList) r->SetSprite(sprite);
}

void BlockController::SetMaterial(const engine::MaterialPtr& material, bool all) {
  if (blockRenderer) blockRenderer->SetSharedMaterial(material);
  if (all)
    for (engine::SpriteRenderer* r : sprUnitList) r->SetSharedMaterial(material);
}

void BlockController::SetBlockColor(engine::Color color, float duration) {
  // The shown figures, then the block's own sprite (setting a colour changes no figure's activity).
  auto paint = [color, duration](engine::SpriteRenderer* r) {
    // An older fade must end first, or it would keep writing over the new colour. This matters for
    // the immediate case too.
    engine::Tweens::Kill(r);
    if (duration <= 0.0f) {
      r->SetColor(color);
      return;
    }
    engine::Tweens::To(r, [r] { return r->color(); }, [r](engine::Color c) { r->SetColor(c); }, color, duration)
        .SetTarget(r)
        .SetUpdate(true)
        .SetPresentation();
  };
  for (size_t i = 0; i < sprUnitList.size(); ++i)
    if (goUnitList[i]->activeSelf()) paint(sprUnitList[i]);
  if (blockRenderer) paint(blockRenderer);
}

void BlockController::Impact() {
  // The pose is reset even when the scene is unseen, so only the bounce is skipped. This is also
  // what clears the lean and stretch left by a drag.
  InitState();
  if (!trnSqueezePivot || Unseen(this)) return;
  engine::Tweens::Kill(trnSqueezePivot);
  trnSqueezePivot->SetLocalScale({0.8f, 0.8f, 1.0f});
  engine::Tweens::Scale(trnSqueezePivot, engine::Vector3{1, 1, 1}, 0.8f)
      .SetEase(engine::Ease::OutElastic)
      .SetUpdate(true)
      .SetPresentation();
}

void BlockController::InitState() {
  if (trnSqueezePivot) {
    trnSqueezePivot->SetLocalPosition({});
    trnSqueezePivot->SetLocalScale({1, 1, 1});
    trnSqueezePivot->SetLocalRotation(engine::Quaternion{});
  }
  // Only the rotation is reset here; ResetAll also restores the sprite pivot's scale.
  if (trnSpritePivot) trnSpritePivot->SetLocalRotation(engine::Quaternion{});
}

void BlockController::ResetState() {
  for (engine::Transform* t : trnUnitList) {
    engine::Tweens::Kill(t);
    t->SetLocalScale({kUnitScale, kUnitScale, 1.0f});
  }
  SetBlockColor(engine::Color::white(), 0.0f);
}

void BlockController::ResetAll() {
  // The pivot tweens are killed before the pose is reset, since a running one would overwrite it
  // on its next step.
  if (trnSqueezePivot) engine::Tweens::Kill(trnSqueezePivot);
  if (trnSpritePivot) engine::Tweens::Kill(trnSpritePivot);
  InitState();
  if (trnSpritePivot) trnSpritePivot->SetLocalScale({1, 1, 1});
  ResetState();
}

// ---- squeeze and drag ----

void BlockController::Squeeze(engine::Vector3 q, float t) {
  if (!trnSqueezePivot || !trnSpritePivot || Unseen(this)) return;
  // SqueezeBody passes a plain distance as t, so anything beyond one unit is held at the full
  // squeeze.
  t = std::clamp(t, 0.0f, 1.0f);
  const engine::Vector2 d = (Flat(blockPosition()) - Flat(q)).normalized();
  const engine::Vector3 right = transform()->rotation() * engine::Vector3{1.0f, 0.0f, 0.0f};
  const float g = MyUtill::AngleGap(Flat(right), d);
  trnSqueezePivot->SetLocalPosition(engine::Vector3{d.x, d.y, 0.0f} * (SQUE_MOVE * t));
  // Each axis goes from 1 at t = 0 to its full factor at t = 1, so t = 0.5 gives half the
  // deformation.
  trnSqueezePivot->SetLocalScale({1.0f + (SQUE_WIDTH - 1.0f) * t, 1.0f + (SQUE_HEIGHT - 1.0f) * t, 1.0f});
  // The outer pivot turns by g so that the stretch lies along d, and the inner one turns by -g so
  // that the picture stays upright.
  trnSqueezePivot->SetLocalEulerAngles({0.0f, 0.0f, g});
  trnSpritePivot->SetLocalEulerAngles({0.0f, 0.0f, -g});
}

void BlockController::SqueezeBody(engine::Vector3 target) {
  Squeeze(target, engine::Vector2::Distance(Flat(blockPosition()), Flat(target)));
}

void BlockController::StartDrag() {
  if (_dragProcess.IsRunning()) StopCoroutine(_dragProcess);
  _dragProcess = StartCoroutine(CoDrag());
}

void BlockController::StopDrag() {
  if (_dragProcess.IsRunning()) StopCoroutine(_dragProcess);
  dragState_ = DragState::None;
  // Impact removes a half-finished squeeze. The root stays where the drag left it, depth included.
  Impact();
  if (engine::Transform* shadow = DragShadow()) shadow->gameObject()->SetActive(false);
}

engine::Routine BlockController::CoDrag() {
  engine::Transform* view = transform();
  // A move still running on the root would pull the block away from the pointer, so it is ended
  // first.
  engine::Tweens::Kill(view);
  const engine::Vector3 at = view->position();
  view->SetPosition({at.x, at.y, kDragDepth});
  // The pull is measured from where the pointer went down and not from the block's centre, so
  // grabbing it off-centre does not count as pulling.
  const engine::Vector2 start = Flat(PointerWorldPoint());
  dragState_ = DragState::RubberBand;
  while (true) {
    const engine::Vector3 pointer = PointerWorldPoint();
    const float pulled = engine::Vector2::Distance(Flat(pointer), start);
    // Below one unit the block only leans: a pull of 0.4 gives 40% of the squeeze. At one unit it
    // breaks free and follows the pointer.
    if (pulled >= 1.0f) break;
    Squeeze(pointer, pulled);
    co_await engine::NextFrame{};
  }
  HapticWrapper::Haptic(HapticTypes::LightImpact);
  battle_fx::PlaySFX("sfx_slot_pop1");
  Impact();
  if (engine::Transform* shadow = DragShadow()) shadow->gameObject()->SetActive(true);
  engine::Tweens::Kill(view);
  dragState_ = DragState::Follow;
  // This loop has no exit of its own; it runs until StopDrag stops the coroutine or the block is
  // disabled.
  while (true) {
    const engine::Vector2 pointer = Flat(PointerWorldPoint());
    view->SetPosition({pointer.x, pointer.y, kDragDepth});
    // The shadow is looked up every frame, because the manager that owns it may be gone by then.
    if (engine::Transform* shadow = DragShadow())
      shadow->SetPosition({pointer.x, pointer.y - 0.3f, kDragDepth - 0.05f});
    co_await engine::NextFrame{};
  }
}

// ---- unit animation ----

void BlockController::PlayUnitAnim(BlockUnitAnimType type, bool loop) {
  // A coroutine needs an active object, so a hidden block ignores the request and its counters
  // stay unchanged.
  if (!gameObject()->activeInHierarchy()) return;
  if (playUnitAnim.IsRunning()) StopCoroutine(playUnitAnim);
  lastUnitAnim = type;
  ++unitAnimCount;
  for (engine::Transform* t : trnUnitList) engine::Tweens::Kill(t);
  // Killing a jump can leave a figure in mid-air, so the layout puts the figures back in place
  // before PlayFigureAnim takes their positions as the ground.
  LayOutShownUnits();
  playUnitAnim = StartCoroutine(CoPlayUnitAnim(type, loop));
}

void BlockController::PlayFigureAnim(engine::Transform* figure, BlockUnitAnimType type, bool loop) {
  if (Unseen(this)) return;
  const FigureAnim a = AnimOf(type, loop);
  if (a.jumpHeight > 0.0f) {
    const engine::Vector3 base = figure->localPosition();
    const float height = a.jumpHeight;
    engine::Tweens::Virtual(figure, 0.0f, 1.0f, a.jumpDuration,
                            [figure, base, height](float s) {
                              // The height follows a parabola that is 0 at both ends and peaks
                              // halfway: with height 0.3, s = 0.25 gives 0.225 and s = 0.5 gives
                              // 0.3.
                              figure->SetLocalPosition(base + engine::Vector3{0.0f, 4.0f * height * s * (1.0f - s), 0.0f});
                            })
        .SetEase(engine::Ease::Linear)
        .SetDelay(a.jumpDelay)
        .SetTarget(figure)
        .SetPresentation();
  }
  // The scale chain runs beside the jump. Both have the figure as target, so one Kill on it ends
  // the two together.
  engine::Sequence chain = engine::Tweens::MakeSequence(figure);
  if (a.chainDelay > 0.0f) chain.AppendInterval(a.chainDelay);
  chain.Append(engine::Tweens::Scale(figure, FigureScale(a.stretch), a.stepDuration).SetEase(engine::Ease::OutSine));
  chain.Append(engine::Tweens::Scale(figure, FigureScale(a.squash), a.stepDuration).SetEase(engine::Ease::InSine));
  chain.Append(engine::Tweens::Scale(figure, FigureScale({1.0f, 1.0f}), 0.1f).SetEase(engine::Ease::InOutBack));
  chain.SetTarget(figure).SetPresentation();
}

engine::Routine BlockController::CoPlayUnitAnim(BlockUnitAnimType type, bool loop) {
  const float wait = AnimOf(type, loop).waitAfter;
  while (true) {
    for (engine::Transform* figure : trnUnitList) {
      PlayFigureAnim(figure, type, loop);
      // The pause between figures makes the motion run through them as a wave. Hidden figures take
      // their turn as well, so the length of a round does not depend on the level.
      co_await MyUtill::GetYieldSec(wait);
    }
    if (!loop) co_return;
    co_await MyUtill::GetYieldSec(0.3f);
  }
}

// ---- shield ----

void BlockShieldEffect::SetColor(engine::Color color) {
  if (spr) spr->SetColor(color);
  engine::Tweens::Kill(transform());
  // The scale restarts from 1 so that each colour change pops the shield again; it then settles at
  // 1.2, not at 1.
  transform()->SetLocalScale({1, 1, 1});
  engine::Tweens::Scale(transform(), engine::Vector3{1.2f, 1.2f, 1.0f}, 0.6f)
      .SetEase(engine::Ease::OutElastic)
      .SetPresentation();
}

void BlockShieldEffect::Update() {
  if (!spr) return;
  engine::Color c = spr->color();
  const float dt = engine::Time::deltaTime();
  // While flag is set, alpha falls by 1 per second to about 0.2; otherwise it rises at half that
  // speed to about 0.4. One pulse therefore takes roughly 0.2 seconds down and 0.4 up.
  if (flag) {
    if (c.a > 0.2f)
      c.a -= dt;
    else
      flag = false;
  }
  // This is a second test and not an else, so the rise begins in the same frame in which the fall
  // ends.
  if (!flag) {
    if (c.a < 0.4f)
      c.a += 0.5f * dt;
    else
      flag = true;
  }
  spr->SetColor(c);
}

}  // namespace BlockSystem
