/*
 * Moves a HUD body to where its world target appears on the screen, doing as little as it can per
 * call. UpdateUiLocalPosFromTargetPos first compares hierarchy stamps and settings with the last
 * placement, then the actual positions through SameAsPlaced, and only then projects the point and
 * moves the body. The record in placed_ drives both shortcuts, so an input that affects the result
 * has to be stored and compared there.
 */
#include "game/ui_kit/hud_object.h"

#include "game/ui_kit/ui_build.h"

void HudObject::Init() {
  // Only empty references are filled, the body first because the parent is taken from it.
  if (!rtBody_) rtBody_ = uibuild::RectOf(this);
  if (!parentRectTrans && rtBody_)
    parentRectTrans = dynamic_cast<engine::ui::RectTransform*>(rtBody_->parent());
}

namespace {
bool Same(engine::Vector3 a, engine::Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool Same(engine::Vector2 a, engine::Vector2 b) { return a.x == b.x && a.y == b.y; }
}  // namespace

// Target, offset and stamps are left out on purpose: the point already holds target position plus
// offset, so a changed stamp with equal positions still counts as the same.
bool HudObject::SameAsPlaced(const Placed& now) const {
  const Placed& p = placed_;
  return hasPlaced_ && now.body == p.body && now.parent == p.parent && now.camera == p.camera &&
         Same(now.point, p.point) && Same(now.cameraAt, p.cameraAt) && now.cameraSize == p.cameraSize &&
         now.screenW == p.screenW && now.screenH == p.screenH && Same(now.parentMap.offset, p.parentMap.offset) &&
         Same(now.parentMap.scale, p.parentMap.scale);
}

void HudObject::UpdateUiLocalPosFromTargetPos() {
  if (!rtBody_ || !parentRectTrans) Init();
  engine::Transform* target = targetTrans.Get();
  engine::ui::RectTransform* body = rtBody_.Get();
  engine::ui::RectTransform* parent = parentRectTrans.Get();
  if (!target || !body || !parent) return;
  const engine::Camera* camera = worldCamera.Get();
  const uint64_t targetStamp = target->hierarchyStamp();
  const uint64_t cameraStamp = camera ? camera->transform()->hierarchyStamp() : 0;
  const engine::ui::ScreenMap parentMap = parent->screenMap();
  const engine::Vector3 now = body->localPosition();
  // False when something else moved the body since, which forces a new placement.
  const bool bodyAsPlaced = now.z == 0.0f && now.x == placed_.local.x && now.y == placed_.local.y;
  // Neither the target nor the camera moved and nothing else changed: the placement stands.
  if (hasPlaced_ && bodyAsPlaced && targetStamp == placed_.targetStamp && cameraStamp == placed_.cameraStamp &&
      target == placed_.target && camera == placed_.camera && body == placed_.body && parent == placed_.parent &&
      Same(offset, placed_.offset) && (camera ? camera->orthographicSize() : 0.0f) == placed_.cameraSize &&
      engine::ui::Screen::width() == placed_.screenW && engine::ui::Screen::height() == placed_.screenH &&
      Same(parentMap.offset, placed_.parentMap.offset) && Same(parentMap.scale, placed_.parentMap.scale))
    return;
  Placed in;
  in.body = body;
  in.parent = parent;
  in.camera = camera;
  in.target = target;
  in.targetStamp = targetStamp;
  in.cameraStamp = cameraStamp;
  in.offset = offset;
  in.point = target->position() + offset;
  if (camera) {
    in.cameraAt = camera->transform()->position();
    in.cameraSize = camera->orthographicSize();
  }
  in.screenW = engine::ui::Screen::width();
  in.screenH = engine::ui::Screen::height();
  in.parentMap = parentMap;
  if (bodyAsPlaced && SameAsPlaced(in)) {
    // The old result still holds, but the new stamps are stored so that the next call can leave at
    // the first test.
    in.local = placed_.local;
    placed_ = in;
    return;
  }
  const engine::Vector3 screen = in.camera ? in.camera->WorldToScreenPoint(in.point) : in.point;
  // As RectTransformUtility::ScreenPointToLocalPointInRectangle, with the map already read.
  const engine::ui::ScreenMap& map = in.parentMap;
  // A zero scale cannot be inverted. Forgetting the placement makes the next call compute again.
  if (map.scale.x == 0 || map.scale.y == 0) {
    hasPlaced_ = false;
    return;
  }
  in.local = map.Inverse({screen.x, screen.y});
  placed_ = in;
  hasPlaced_ = true;
  // An unchanged position is not set again: any move of a screen rectangle makes every cached
  // screen geometry stale, and most HUDs stand still most frames.
  if (now.x == in.local.x && now.y == in.local.y && now.z == 0.0f) return;
  body->SetLocalPosition({in.local.x, in.local.y, 0});
}
