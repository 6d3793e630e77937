#pragma once
// Where the developer tools are placed, built only with BLOCKHOLD_DEV_TOOLS: the console page (the
// options registry drawn one category at a time, the SDK test panel as its last page), opened from
// the settings popup, and the cheat panel of the battle screen.
#if BLOCKHOLD_DEV_TOOLS

#include <cstdint>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/ui_kit/popup_base.h"

class CheatPanel;
class TestAds;

class DebugConsolePage : public PopupBase {
 public:
  static constexpr int32_t kRows = 8;
  static constexpr const char* kSdkPage = "SDK";

  // The page under `parent`, built once and shown.
  static DebugConsolePage* Open(engine::Transform* parent);
  static DebugConsolePage* Build(engine::Transform* parent);

  // The categories in the console's order, then the SDK test panel's page.
  std::vector<std::string> Pages() const;
  const std::string& page() const { return page_; }
  void ShowPage(const std::string& category);
  void OnClick_Prev();
  void OnClick_Next();
  void OnClick_Close();
  // Redraws the values of the page's entries.
  void UpdateInfo();

  engine::Ref<engine::ui::Text> txtPage;
  engine::Ref<TestAds> testAds;

 private:
  struct Row {
    engine::Ref<engine::GameObject> root;
    engine::Ref<engine::ui::Text> label, value;
    engine::Ref<engine::GameObject> minus, plus, run;
    std::string entry;
  };
  void Step(size_t row, int64_t delta);
  void Press(size_t row);
  std::vector<Row> rows_;
  engine::Ref<engine::GameObject> goSdk;
  std::string page_;
};

// Builds the battle screen's cheat panel under `parent` (its root hidden when it wakes).
CheatPanel* BuildCheatPanel(engine::Transform* parent);

#endif
