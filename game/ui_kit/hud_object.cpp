#include "game/ui_kit/hud_object.h"

#include "game/ui_kit/ui_build.h"

void HudObject::Init() {
  if (!rtBody_) rtBody_ = uibuild::RectOf(this);
  if (!parentRectTrans && rtBody_)
    parentRectTrans = dynamic_cast<engine::ui::RectTransform*>(rtBody_->parent());
}

namespace {
bool Same(engine::Vector3 a, engine::Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool Same(engine::Vector2 a, engine::Vector2 b) { return a.x == b.x && a.y == b.y; }
}  // namespace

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
  Placed in;
  in.body = body;
  in.parent = parent;
  in.camera = worldCamera.Get();
  in.point = target->position() + offset;
  if (in.camera) {
    in.cameraAt = in.camera->transform()->position();
    in.cameraSize = in.camera->orthographicSize();
  }
  in.screenW = engine::ui::Screen::width();
  in.screenH = engine::ui::Screen::height();
  in.parentMap = parent->screenMap();
  const engine::Vector3 now = body->localPosition();
  if (now.z == 0.0f && now.x == placed_.local.x && now.y == placed_.local.y && SameAsPlaced(in)) return;
  const engine::Vector3 screen = in.camera ? in.camera->WorldToScreenPoint(in.point) : in.point;
  // As RectTransformUtility::ScreenPointToLocalPointInRectangle, with the map already read.
  const engine::ui::ScreenMap& map = in.parentMap;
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
