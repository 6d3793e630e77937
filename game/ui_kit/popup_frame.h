#pragma once
// The plain frame of a popup built by code: a full-screen backdrop "imgBg", a body "rtBody", a
// title "txtTitle" at the body's top and a close button "btnClose" in its corner. Popups whose own
// layout is not built yet show this frame with their title.
#include <string>

#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/ui_kit/ui_build.h"

namespace popupframe {

constexpr engine::Vector2 kBodySize{600, 700};

template <class T>
T* Build(engine::Transform* parent, const std::string& name, const std::string& title) {
  engine::GameObject* root = uibuild::Fill(name, parent);
  T* popup = root->template AddComponent<T>();
  popup->imgBg = uibuild::AddImage(uibuild::Fill("imgBg", root->transform()), engine::Color(0, 0, 0, 0), true);
  engine::GameObject* body = uibuild::Node("rtBody", root->transform(), kBodySize);
  // A dark body: the popups' texts on it are white.
  uibuild::AddImage(body, engine::Color(0.27f, 0.23f, 0.2f, 1), true);
  popup->rtBody = uibuild::RectOf(body);
  engine::GameObject* head = uibuild::Node("txtTitle", body->transform(), {kBodySize.x - 140, 60}, {0, kBodySize.y / 2 - 50});
  uibuild::AddText(head, 34)->SetText(title);
  engine::GameObject* close =
      uibuild::Node("btnClose", body->transform(), {70, 70}, {kBodySize.x / 2 - 45, kBodySize.y / 2 - 45});
  uibuild::AddImage(close, engine::Color(0.55f, 0.25f, 0.2f, 1), true);
  uibuild::AddButton(close);
  uibuild::AddText(uibuild::Fill("txt", close->transform()), 30)->SetText("X");
  root->SetActive(false);
  return popup;
}

// The frame's close button; none when the popup has no frame.
inline engine::ui::Button* CloseButton(engine::Component* popup) {
  if (!popup) return nullptr;
  engine::Transform* close = popup->transform()->Find("rtBody/btnClose");
  return close ? close->gameObject()->GetComponent<engine::ui::Button>() : nullptr;
}

}  // namespace popupframe
