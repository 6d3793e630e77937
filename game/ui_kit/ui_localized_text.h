#pragma once
// Binds one text widget to one text id, so fixed labels follow the language.
#include <vector>

#include "engine/object.h"
#include "engine/ui/graphic.h"

class UILocalizedText : public engine::Behaviour {
 public:
  // Every live instance, in order of creation.
  static std::vector<UILocalizedText*> localizedTextList();
  // Refreshes every live instance (after a language change).
  static void RefreshAll();

  // The widget filled; when unset, the text widget on the same object.
  engine::Ref<engine::ui::Text> txt;
  int32_t textID = 0;

  engine::ui::Text* Text() const { return txt.Get(); }
  // Shows the current language's text of the id.
  void Refresh();

  void Awake() override;
  // Templates built by code set the id after the component is added: show it once more.
  void Start() override { Refresh(); }
  void OnDestroy() override;

 private:
  static std::vector<engine::Ref<UILocalizedText>>& List();
};
