#pragma once
// Building and protocol helpers shared by the collection screens: code-built widgets, colours
// given as bytes, the scene test, and the back-key entries a card removes on its own.
#include <cstdint>
#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/battle_ui/battle_ui_util.h"
#include "game/services/command_manager.h"
#include "game/ui_kit/ui_build.h"

class PopupBase;
class SUILoopScroll;
namespace engine {
class Template;
}

namespace collectionui {

using battleui::Label;
using battleui::PopupFrame;
using battleui::TextButton;

// A colour given as bytes.
inline engine::Color Rgba(int32_t r, int32_t g, int32_t b, int32_t a = 255) {
  return engine::Color(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
                       static_cast<float>(a) / 255.0f);
}
// The colour with another alpha.
inline engine::Color WithAlpha(engine::Color c, float a) { return engine::Color(c.r, c.g, c.b, a); }
// "#RRGGBB" (or "#RRGGBBAA"); white for anything else.
engine::Color Hex(const std::string& html);

// The battle scene is the current one.
bool IsIngame();

// An image child at a place.
engine::ui::Image* Img(engine::Transform* parent, const std::string& name, engine::Vector2 size,
                       engine::Vector2 pos = {}, engine::Color color = engine::Color::white());
// A plain child object at a place.
engine::GameObject* Group(engine::Transform* parent, const std::string& name, engine::Vector2 size,
                          engine::Vector2 pos = {});

// Shows or hides the object when there is one.
inline void SetShown(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
template <class T>
void SetShown(const engine::Ref<T>& c, bool on) {
  if (c) c->gameObject()->SetActive(on);
}
inline void SetShown(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}
inline void SetText(engine::ui::Text* t, const std::string& s) {
  if (t) t->SetText(s);
}

// A masked vertical recycling list of the template's cells (grid of `columns`).
SUILoopScroll* ScrollList(engine::Transform* parent, const std::string& name, engine::Vector2 size,
                          const engine::Template& cell, int32_t columns = 1);

// A squash from the scale `from` that springs back to 1 (elastic, real time).
void ImpactScale(engine::ui::RectTransform* rt, engine::Vector3 from);

// The rectangle of a text widget; null without one.
inline engine::ui::RectTransform* RectOfText(const engine::Ref<engine::ui::Text>& t) {
  return t ? uibuild::RectOf(t->gameObject()) : nullptr;
}

// A tap on the popup's backdrop acts as the back key.
void BackdropAsBackKey(PopupBase* popup);

// Takes the newest entry equal to the action off the back-key stack, wherever it stands; false
// when none is there.
bool RemoveEntry(const CommandManager::CloseAction& action);

// Shows or hides the lobby's counter bars (the currency bar) when the lobby is there.
void SetLobbyBars(bool on);

// The lobby's post-popup hook, when the lobby is there.
void UpdateCurrentPanel();

}  // namespace collectionui
