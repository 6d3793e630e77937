#pragma once
// The clock's widget: an icon while the server clock is not synchronised, and a tap that asks the
// time server again.
#include "engine/object.h"

class UIItemTimeSync : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> goIcon;

  void Awake() override { RefreshIcon(); }
  void RefreshIcon();
  void OnClick_Refresh();

  // The widget with its icon and its tap area, under parent.
  static engine::GameObject* Build(engine::Transform* parent);
};
