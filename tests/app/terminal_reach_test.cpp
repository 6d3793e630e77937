// The terminal's listing names only what a tap would reach now: a button behind a cover or on a
// popup that has stopped taking taps is left out, with its texts, and is listed again once a tap
// reaches it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "game/app/terminal_labels.h"
#include "ui/ui_fixture.h"

namespace {

class TerminalReachTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // A board tile under everything, as in a battle: a tap that misses the popup lands there.
    board = ImageBox("tile", root(), {0, 0}, {720, 1280});
    popup = Box("popup", root(), {0, 0}, {400, 300});
    button = MakeButton("btnOk", popup, {0, 0}, {200, 80}, &clicks);
    auto* t = Box("label", button->transform(), {0, 0}, {100, 40})->gameObject()->AddComponent<engine::ui::Text>();
    t->SetText("OK");
    t->SetRaycastTarget(false);
    label = t;
  }
  static std::string Look() {
    std::string out;
    for (const terminal_labels::Entry& e :
         terminal_labels::List(engine::ui::UiQuery::ListVisible(), [](const engine::ui::VisibleWidget&) { return true; }))
      out += (e.name.empty() ? e.label : "[" + e.name + "] " + e.label) + "\n";
    return out;
  }
  engine::ui::Image* board = nullptr;
  engine::ui::RectTransform* popup = nullptr;
  engine::ui::Button* button = nullptr;
  engine::ui::Text* label = nullptr;
  int clicks = 0;
};

TEST_F(TerminalReachTest, AButtonATapWouldNotReachIsNotListed) {
  ASSERT_NE(Look().find("[btnOk] OK"), std::string::npos) << Look();

  // A picture in front of it (the guide character, the title's black curtain).
  auto* curtain = ImageBox("curtain", root(), {0, 0}, {720, 1280});
  EXPECT_EQ(Look().find("btnOk"), std::string::npos) << Look();
  EXPECT_EQ(Look().find("OK"), std::string::npos) << "its label goes with it\n" << Look();
  EXPECT_FALSE(engine::ui::UiQuery::Tap("btnOk").ok()) << "what the listing says, the tap does";
  curtain->gameObject()->SetActive(false);
  EXPECT_NE(Look().find("[btnOk] OK"), std::string::npos) << Look();

  // A closing popup: still drawn, but it takes no taps, which fall through to the tile.
  auto* group = popup->gameObject()->AddComponent<engine::ui::CanvasGroup>();
  group->SetBlocksRaycasts(false);
  EXPECT_EQ(Look().find("btnOk"), std::string::npos) << Look();
  EXPECT_FALSE(engine::ui::UiQuery::Tap("btnOk").ok());
  group->SetBlocksRaycasts(true);
  EXPECT_NE(Look().find("[btnOk] OK"), std::string::npos) << Look();
  EXPECT_TRUE(engine::ui::UiQuery::Tap("btnOk").ok());
  EXPECT_EQ(clicks, 1) << "only the tap that reached it clicked";
}

// A button whose condition line repeats its word (a finished build: "Complete" twice) says it once;
// different words on one button all stay.
TEST_F(TerminalReachTest, AWordRepeatedOnOneButtonIsSaidOnce) {
  auto* again = Box("cond", button->transform(), {0, -20}, {100, 40})->gameObject()->AddComponent<engine::ui::Text>();
  again->SetRaycastTarget(false);
  struct Case {
    const char* first;
    const char* second;
    const char* says;
  };
  for (const Case& c : {Case{"Complete", "Complete", "[btnOk] Complete\n"},
                        Case{"Build", "Complete", "[btnOk] Build Complete\n"}}) {
    label->SetText(c.first);
    again->SetText(c.second);
    EXPECT_NE(Look().find(c.says), std::string::npos) << c.says << "\n" << Look();
  }
}

}  // namespace
