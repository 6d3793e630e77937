// Canvases and the event system rest in frames with nothing to do; whatever comes after a long
// rest is handled in the frame it would have been handled in without the rest.
#include <gtest/gtest.h>

#include <functional>

#include "ui_fixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

constexpr int kRest = 30;  // frames with nothing fed and nothing queued

struct TapCase {
  const char* name;
  std::function<void(EventSystem*)> tap;  // ends with the tap delivered, or not
  int clicks;
};

}  // namespace

TEST_F(UiTest, AfterARestFedInputIsHandledInTheFrameItShows) {
  const TapCase cases[] = {
      {"mouse",
       [](EventSystem*) {
         Input::SetMousePosition({360, 640});
         Input::SetMouseButton(0, true);
         Frames(1);
         Input::SetMouseButton(0, false);
         Frames(1);
       },
       1},
      {"touch",
       [](EventSystem*) {
         Input::BeginTouch(2, {360, 640});
         Frames(1);
         Input::EndTouch(2, {360, 640});
         Frames(1);
       },
       1},
      {"mouse moved only", [](EventSystem*) { Input::SetMousePosition({360, 640}); Frames(2); }, 0},
      // A pointer pressed directly with no button held is released by the next frame, as always,
      // where the mouse stands (off the button: no click).
      {"direct press, then frames",
       [](EventSystem* es) {
         es->PointerDown(-1, {360, 640});
         Frames(1);
         EXPECT_FALSE(es->IsPointerDown(-1));
       },
       0},
      {"mouse held across a rest",
       [](EventSystem*) {
         Input::SetMousePosition({360, 640});
         Input::SetMouseButton(0, true);
         Frames(kRest);
         Input::SetMouseButton(0, false);
         Frames(1);
       },
       1},
  };
  EventSystem* es = EventSystem::Ensure();
  for (const TapCase& c : cases) {
    SCOPED_TRACE(c.name);
    int clicks = 0;
    Button* b = MakeButton("Btn", root(), {0, 0}, {100, 100}, &clicks);
    Frames(kRest);
    c.tap(es);
    EXPECT_EQ(clicks, c.clicks);
    Object::DestroyImmediate(b->gameObject());
    Input::Reset();
    Frames(1);
  }
}

TEST_F(UiTest, ALayoutQueuedAfterARestIsRebuiltInTheNextLateUpdate) {
  auto* list = Box("List", root(), {0, 0}, {300, 500});
  auto* g = list->gameObject()->AddComponent<VerticalLayoutGroup>();
  g->SetChildControlHeight(false);
  g->SetChildForceExpandHeight(false);
  RectTransform* first = Box("First", list, {0, 0}, {50, 40});
  RectTransform* second = Box("Second", list, {0, 0}, {50, 40});
  Frames(kRest);
  const float stacked = second->screenRect().y;
  first->gameObject()->SetActive(false);
  Frames(1);
  EXPECT_GT(second->screenRect().y, stacked) << "the second moved up into the first's place";
  first->gameObject()->SetActive(true);
  Frames(1);
  EXPECT_EQ(second->screenRect().y, stacked);
}
