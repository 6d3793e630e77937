#pragma once
// An on-screen cursor drawn at the pointer, with a pressed look; the X key swaps it with the
// system pointer.
#include "engine/object.h"
#include "engine/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

class ModuleCursor : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::RectTransform> rtCursor;
  engine::Ref<engine::ui::RectTransform> rtIcon;
  engine::Ref<engine::ui::RectTransform> rtShadow;
  engine::Ref<engine::ui::RectTransform> rtPivot;
  engine::Ref<engine::ui::Image> imgIcon;
  engine::Ref<engine::ui::Image> imgShadow;
  engine::Sprite defaultSprite;
  engine::Sprite touchSprite;
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  bool isVisible = true;

  bool bTouch() const { return bTouch_; }
  void SetBTouch(bool pressed);

  void Start() override;
  void OnDisable() override;
  void Update() override;

  static engine::GameObject* Build(engine::Transform* parent);

 private:
  void StopAll();
  void NativeSizes();
  bool bTouch_ = false;
};
