#pragma once
// The lobby's player-level widget. It remembers the level it shows; when the profile's level has
// gone past it, it catches up and opens the level-up popup, whose close runs the lobby's
// post-popup hook again.
#include <cstdint>

#include "engine/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

class UIItemPlayerLevel : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;
  engine::Ref<engine::ui::Text> txtLevel;
  // The level shown; the profile's level when the widget starts.
  int32_t cachedLevel = 0;
  bool isShow = true;

  void Show();
  void Hide();
  void UpdateInfo();

  void Start() override;
  void Update() override;

  static engine::GameObject* Build(engine::Transform* parent);
};
