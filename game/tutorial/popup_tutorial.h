#pragma once
// The battle's quick-tip pages: picture pages turned by one button (text 1014, then 1013 on the
// last page); closing the last page marks the quick tip done.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/object.h"
#include "engine/ui/graphic.h"

class PopupTutorial : public engine::Behaviour {
 public:
  static constexpr int32_t kPageCount = 3;

  engine::Ref<engine::ui::RectTransform> rtBody;
  std::vector<engine::Ref<engine::GameObject>> goTutoList;
  engine::Ref<engine::ui::Text> txtBtn;
  bool isShow = false;
  int32_t index = 0;
  std::function<void()> nextIndexAction;

  // Opens at page 0, remembering the action run at every page change.
  void Show(std::function<void()> nextAction = nullptr);
  // The next page (false), or closes on the last page (true); true when already closed there.
  bool Hide();
  void SetInfo();
  void UpdateButton();

  static engine::GameObject* Build(engine::Transform* parent);
};
