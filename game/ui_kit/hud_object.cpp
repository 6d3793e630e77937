#include "game/ui_kit/hud_object.h"

#include "game/ui_kit/ui_build.h"

void HudObject::Init() {
  if (!rtBody_) rtBody_ = uibuild::RectOf(this);
  if (!parentRectTrans && rtBody_)
    parentRectTrans = dynamic_cast<engine::ui::RectTransform*>(rtBody_->parent());
}

void HudObject::UpdateUiLocalPosFromTargetPos() {
  Init();
  engine::Transform* target = targetTrans.Get();
  engine::ui::RectTransform* body = rtBody_.Get();
  engine::ui::RectTransform* parent = parentRectTrans.Get();
  if (!target || !body || !parent) return;
  engine::Vector3 point = target->position() + offset;
  if (const engine::Camera* cam = worldCamera.Get()) point = cam->WorldToScreenPoint(point);
  engine::Vector2 local;
  if (!engine::ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(parent, {point.x, point.y}, local)) return;
  // An unchanged position is not set again: any move of a screen rectangle makes every cached
  // screen geometry stale, and most HUDs stand still most frames.
  const engine::Vector3 now = body->localPosition();
  if (now.x == local.x && now.y == local.y && now.z == 0.0f) return;
  body->SetLocalPosition({local.x, local.y, 0});
}
