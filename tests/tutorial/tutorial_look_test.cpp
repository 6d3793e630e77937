// What the terminal view says the hand points at: a name whose tap gets through the tutorial's
// own overlay to what the step asks for, or none.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/ui_query.h"
#include "game/tutorial/tutorial_look.h"
#include "game/ui_kit/ui_build.h"
#include "presenter_fixture.h"

namespace {

class TutorialLookTest : public PresenterTest {
 protected:
  // A screen below the presenter: a list's background taking taps, and a small button near its
  // right edge (the cell the step asks for).
  void SetUp() override {
    PresenterTest::SetUp();
    engine::GameObject* root = engine::ui::CreateUIObject("Screen", nullptr);
    root->AddComponent<engine::ui::Canvas>()->SetReferenceResolution({720, 1280});
    engine::GameObject* list = uibuild::Node("scrollRect", root->transform(), {600, 600});
    uibuild::AddImage(list, engine::Color(0.2f, 0.2f, 0.2f, 1), true);
    engine::GameObject* cell = uibuild::Node("itemBlock", list->transform(), {60, 60}, {250, 0});
    uibuild::AddImage(cell, engine::Color(1, 1, 1, 1), true);
    uibuild::AddButton(cell, engine::Delegate<>([this] { ++taps_; }));
    engine::Engine::StepFrames(1);
  }
  static std::string Look() {
    std::ostringstream out;
    TutorialLook::Print(out);
    return out.str();
  }
  int taps_ = 0;
};

TEST_F(TutorialLookTest, TheHandsTargetIsANameWhoseTapGetsThroughTheOverlay) {
  ScenarioManager* s = Presenter();
  s->SetBlock(false).SetDim(engine::Vector2{250, 0}, 60, 60, 0.5f);
  struct Case {
    const char* what;
    engine::Vector2 hand;  // canvas position, pointing down
  };
  // The hand 1.2 units (120 points) above the cell, and beside it over the list's background
  // (still inside the hole): the list's centre lies under the overlay, so only the cell is named.
  for (const Case c : {Case{"above the cell", {250, 120}}, Case{"beside it, over the background", {205, 120}}}) {
    SCOPED_TRACE(c.what);
    s->SetCursor(c.hand, 180.0f, 1.0f);
    engine::Engine::StepFrames(1);
    const std::string target = TutorialLook::HandTarget();
    EXPECT_NE(target.find("itemBlock"), std::string::npos) << Look();
    const int before = taps_;
    EXPECT_TRUE(engine::ui::UiQuery::Tap(target).ok()) << target;
    EXPECT_EQ(taps_, before + 1);
  }
  // While the tutorial holds input the hand names nothing to tap.
  s->SetBlock(true);
  EXPECT_EQ(TutorialLook::HandTarget(), "");
  EXPECT_NE(Look().find("hand points at (nothing to tap yet"), std::string::npos) << Look();
}

}  // namespace
