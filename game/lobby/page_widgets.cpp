/*
 * Builds a UIItemButton, gives it its size, place and label, and hands the tap handler to its
 * inner button.
 */
#include "game/lobby/page_widgets.h"

#include "engine/ui/selectable.h"
#include "game/ui_kit/ui_build.h"
#include "game/ui_kit/ui_item_button.h"

namespace pagewidgets {

UIItemButton* ItemButton(engine::Transform* parent, const std::string& name, engine::Vector2 pos, engine::Vector2 size,
                         const std::string& label, engine::Delegate<> onClick) {
  engine::GameObject* go = UIItemButton::Build(parent, name);
  engine::ui::RectTransform* rt = uibuild::RectOf(go);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  UIItemButton* b = go->GetComponent<UIItemButton>();
  b->SetCond(label);
  // With no inner button the handler is dropped and the item is still returned, shown but without
  // a tap action.
  if (engine::ui::Button* button = b->button()) button->onClick.Add(std::move(onClick));
  return b;
}

}  // namespace pagewidgets
