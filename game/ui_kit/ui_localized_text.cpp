/*
 * Keeps a shared list of text labels so that all of them can be refreshed together. Awake adds a
 * label and shows its text, OnDestroy removes it, and RefreshAll walks a copy of the live entries.
 */
#include "game/ui_kit/ui_localized_text.h"

#include <algorithm>

#include "game/framework/my_util.h"

// The list is built on first use, so it exists whenever the first label wakes.
std::vector<engine::Ref<UILocalizedText>>& UILocalizedText::List() {
  static std::vector<engine::Ref<UILocalizedText>> list;
  return list;
}

std::vector<UILocalizedText*> UILocalizedText::localizedTextList() {
  std::vector<UILocalizedText*> out;
  for (auto& r : List())
    if (UILocalizedText* t = r.Get()) out.push_back(t);
  return out;
}

void UILocalizedText::RefreshAll() {
  // Looping over a copy means a label added during a refresh cannot invalidate the iteration.
  for (UILocalizedText* t : localizedTextList()) t->Refresh();
}

void UILocalizedText::Awake() {
  if (!txt) txt = gameObject()->GetComponent<engine::ui::Text>();
  auto& list = List();
  list.erase(std::remove_if(list.begin(), list.end(), [](const engine::Ref<UILocalizedText>& r) { return !r; }),
             list.end());
  // Keeps each label in the list once, even if Awake runs again.
  if (std::none_of(list.begin(), list.end(), [this](const engine::Ref<UILocalizedText>& r) { return r.Get() == this; }))
    list.push_back(this);
  Refresh();
}

void UILocalizedText::Refresh() { MyUtill::Set(txt.Get(), textID); }

void UILocalizedText::OnDestroy() {
  auto& list = List();
  list.erase(std::remove_if(list.begin(), list.end(),
                            [this](const engine::Ref<UILocalizedText>& r) { return !r || r.Get() == this; }),
             list.end());
}
