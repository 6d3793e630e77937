/*
 * Supplies the small pieces the collection screens share: colour parsing, widget construction, a
 * scale effect, and access to the back-key stack and the lobby. The lobby calls do nothing when no
 * lobby manager exists, so popups can use them in other scenes too.
 */
#include "game/collection_ui/collection_util.h"

#include <cctype>
#include <cstdlib>

#include "engine/template.h"
#include "engine/tween/tween.h"
#include "engine/ui/mask.h"
#include "engine/ui/scroll_rect.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/services/global.h"
#include "game/shell_ui/ui_item_currency.h"
#include "game/ui_kit/popup_base.h"
#include "game/ui_kit/sui_loop_scroll.h"

namespace collectionui {

// Reads two hex digits for each channel: "#FF8000" gives 255, 128, 0 and full alpha 255, while
// "#80FF00CC" adds an alpha of 204, which is 0.8. All digits are checked first, since strtol would
// otherwise stop at a bad character and return a partial value.
engine::Color Hex(const std::string& html) {
  if (html.size() != 7 && html.size() != 9) return engine::Color::white();
  if (html[0] != '#') return engine::Color::white();
  for (size_t i = 1; i < html.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(html[i]))) return engine::Color::white();
  auto byte = [&](size_t at) { return static_cast<int32_t>(std::strtol(html.substr(at, 2).c_str(), nullptr, 16)); };
  return Rgba(byte(1), byte(3), byte(5), html.size() == 9 ? byte(7) : 255);
}

void ImpactScale(engine::ui::RectTransform* rt, engine::Vector3 from) {
  if (!rt) return;
  // A tween still running on this transform would keep writing the scale and fight the new one, so
  // it is ended before the starting scale is set.
  engine::Tweens::Kill(static_cast<engine::Transform*>(rt));
  rt->SetLocalScale(from);
  engine::Tweens::Scale(rt, 1.0f, 0.6f).SetEase(engine::Ease::OutElastic).SetUpdate(true);
}

bool IsIngame() { return Global::currentSceneType == SceneType::Ingame; }

engine::ui::Image* Img(engine::Transform* parent, const std::string& name, engine::Vector2 size, engine::Vector2 pos,
                       engine::Color color) {
  return uibuild::AddImage(uibuild::Node(name, parent, size, pos), color);
}

engine::GameObject* Group(engine::Transform* parent, const std::string& name, engine::Vector2 size,
                          engine::Vector2 pos) {
  return uibuild::Node(name, parent, size, pos);
}

SUILoopScroll* ScrollList(engine::Transform* parent, const std::string& name, engine::Vector2 size,
                          const engine::Template& cell, int32_t columns) {
  namespace ui = engine::ui;
  engine::GameObject* view = uibuild::Node(name, parent, size);
  uibuild::AddImage(view, engine::Color(0, 0, 0, 0.1f), true);
  view->AddComponent<ui::RectMask2D>();
  auto* scroll = view->AddComponent<ui::ScrollRect>();
  scroll->SetVertical(true);
  scroll->SetHorizontal(false);
  scroll->SetMovementType(ui::ScrollRect::MovementType::Clamped);
  scroll->SetContent(uibuild::RectOf(ui::CreateUIObject("Content", view->transform())));
  auto* list = view->AddComponent<SUILoopScroll>();
  list->cellTemplate = cell;
  list->spacing = {10, 10};
  // One column or fewer makes a plain list with a count of 1; 3 columns make a grid of 3. A zero
  // or negative count therefore never reaches the list.
  list->isGrid = columns > 1;
  list->gridCount = columns > 1 ? columns : 1;
  return list;
}

void BackdropAsBackKey(PopupBase* popup) {
  if (!popup || !popup->imgBg) return;
  engine::GameObject* bg = popup->imgBg->gameObject();
  engine::ui::Button* button = bg->GetComponent<engine::ui::Button>();
  if (!button) button = uibuild::AddButton(bg);
  // Cleared before adding, so wiring the same popup twice still leaves one handler and a tap
  // undoes one entry, not two. The tap goes through the shared stack and does not hide this popup
  // directly.
  button->onClick.Clear();
  button->onClick.Add(engine::Delegate<>([] { CommandManager::Undo(); }));
}

bool RemoveEntry(const CommandManager::CloseAction& action) {
  auto& stack = CommandManager::commandStack();
  // Testing before decrementing lets the unsigned index reach 0 and skips an empty stack. With
  // entries A, B, A, removing A erases index 2 and leaves A, B. The entry is dropped without being
  // run.
  for (size_t i = stack.size(); i-- > 0;) {
    if (stack[i] == action) {
      stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
  }
  return false;
}

void SetLobbyBars(bool on) {
  if (UIManager_Outgame* ui = UIManager_Outgame::instance())
    if (ui->currency) ui->currency->gameObject()->SetActive(on);
}

void UpdateCurrentPanel() {
  if (UIManager_Outgame* ui = UIManager_Outgame::instance()) ui->UpdateCurrentPanel();
}

}  // namespace collectionui
