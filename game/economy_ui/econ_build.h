#pragma once
// Small helpers for the economy screens' code-built layouts: named texts and buttons.
#include <string>

#include "engine/action.h"
#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "game/framework/module_text.h"
#include "game/ui_kit/ui_build.h"
#include "game/ui_kit/ui_localized_text.h"

namespace econbuild {

inline engine::ui::Text* Label(engine::Transform* parent, const std::string& name, engine::Vector2 size,
                               engine::Vector2 pos, int32_t font = 26, const std::string& text = {}) {
  engine::ui::Text* t = uibuild::AddText(uibuild::Node(name, parent, size, pos), font);
  t->SetText(text);
  return t;
}

// A label bound to a text id, so it follows the text language.
inline engine::ui::Text* TextLabel(engine::Transform* parent, const std::string& name, engine::Vector2 size,
                                   engine::Vector2 pos, int32_t font, int32_t textId) {
  engine::ui::Text* t = Label(parent, name, size, pos, font, ModuleText::Get(textId));
  t->gameObject()->AddComponent<UILocalizedText>()->textID = textId;
  return t;
}

// Gives a popup frame's title (its "txtTitle" under the body) the text of an id, in the text language.
inline void BindTitle(engine::Transform* body, int32_t textId) {
  engine::Transform* title = body ? body->Find("txtTitle") : nullptr;
  if (!title) return;
  if (auto* t = title->gameObject()->GetComponent<engine::ui::Text>()) t->SetText(ModuleText::Get(textId));
  title->gameObject()->AddComponent<UILocalizedText>()->textID = textId;
}

// Hides a popup frame's title, for a popup whose layout has its own head.
inline void HideTitle(engine::Transform* body) {
  if (engine::Transform* title = body ? body->Find("txtTitle") : nullptr) title->gameObject()->SetActive(false);
}

// Binds a built button's label to a text id.
inline void BindText(engine::ui::Text* t, int32_t textId) {
  if (!t) return;
  t->SetText(ModuleText::Get(textId));
  t->gameObject()->AddComponent<UILocalizedText>()->textID = textId;
}

inline engine::GameObject* Button(engine::Transform* parent, const std::string& name, const std::string& text,
                                  engine::Vector2 size, engine::Vector2 pos, engine::Delegate<> onClick,
                                  engine::Color color = engine::Color(0.25f, 0.45f, 0.7f, 1)) {
  engine::GameObject* go = uibuild::Node(name, parent, size, pos);
  uibuild::AddImage(go, color, true);
  uibuild::AddButton(go, std::move(onClick));
  uibuild::AddText(uibuild::Fill("txt", go->transform()), 26)->SetText(text);
  return go;
}

// The text of a button built above.
inline engine::ui::Text* ButtonText(engine::GameObject* button) {
  if (!button) return nullptr;
  engine::Transform* t = button->transform()->Find("txt");
  return t ? t->gameObject()->GetComponent<engine::ui::Text>() : nullptr;
}

// Hides the plain frame's own close button (a popup that closes its own way).
inline void HideFrameClose(engine::Component* popup) {
  if (!popup) return;
  if (engine::Transform* close = popup->transform()->Find("rtBody/btnClose")) close->gameObject()->SetActive(false);
}

}  // namespace econbuild
