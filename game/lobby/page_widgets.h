#pragma once
// Small builders the lobby pages share: a UIItemButton wired to a handler, placed at a point.
#include <string>

#include "engine/action.h"
#include "engine/math.h"
#include "engine/object.h"

class UIItemButton;

namespace pagewidgets {

// A UIItemButton named `name` at `pos` (size `size`) whose tap runs `onClick`; its face shows the
// label.
UIItemButton* ItemButton(engine::Transform* parent, const std::string& name, engine::Vector2 pos, engine::Vector2 size,
                         const std::string& label, engine::Delegate<> onClick);

}  // namespace pagewidgets
