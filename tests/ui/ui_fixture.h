/*
 * Gives UI tests a fresh engine, screen and canvas, with helpers that build boxes, images and
 * buttons under it. The helpers build on one another: a button is an image box with a Button
 * added, and an image box is a plain box with an Image. A separate recorder component keeps the
 * names of the pointer events it receives, for tests that check event delivery.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_query.h"
#include "support/engine_fixture.h"

// A 720 x 1280 screen with one canvas at scale 1.
class UiTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Input state is cleared both before and after a test, so held keys or touches do not carry
    // over to the next one.
    engine::Input::Reset();
    engine::ui::Screen::SetResolution(720, 1280);
    canvas = engine::ui::CreateCanvas("Canvas");
  }
  void TearDown() override {
    engine::Input::Reset();
    EngineTest::TearDown();
  }

  // A rectangle with anchors collapsed at the parent's centre.
  static engine::ui::RectTransform* Box(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                                        engine::Vector2 size) {
    // The cast is unchecked and relies on CreateUIObject giving the object a RectTransform.
    auto* rt = static_cast<engine::ui::RectTransform*>(engine::ui::CreateUIObject(name, parent)->transform());
    rt->SetSizeDelta(size);
    // Position counts from the parent's centre with y upwards: {0, 300} directly under the canvas
    // is screen point (360, 940).
    rt->SetAnchoredPosition(pos);
    return rt;
  }
  static engine::ui::Image* ImageBox(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                                     engine::Vector2 size) {
    return Box(name, parent, pos, size)->gameObject()->AddComponent<engine::ui::Image>();
  }
  // A button with an image; counts clicks.
  engine::ui::Button* MakeButton(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                                 engine::Vector2 size, int* clicks) {
    auto* img = ImageBox(name, parent, pos, size);
    auto* b = img->gameObject()->AddComponent<engine::ui::Button>();
    // The callback keeps the pointer, so the counter must outlive the button's last click. Null
    // means clicks are not counted.
    if (clicks) b->onClick.Add([clicks] { ++*clicks; });
    return b;
  }
  // Read from the field at each call, so a test that resets the engine must assign a new canvas
  // before using it.
  engine::Transform* root() const { return canvas->transform(); }

  engine::ui::Canvas* canvas = nullptr;
};

// Records every pointer event it gets, by name.
class EventRecorder : public engine::Behaviour,
                      public engine::ui::IPointerDownHandler,
                      public engine::ui::IPointerUpHandler,
                      public engine::ui::IPointerClickHandler,
                      public engine::ui::IBeginDragHandler,
                      public engine::ui::IDragHandler,
                      public engine::ui::IEndDragHandler {
 public:
  std::vector<std::string> events;
  void OnPointerDown(engine::ui::PointerEventData&) override { events.push_back("down"); }
  void OnPointerUp(engine::ui::PointerEventData&) override { events.push_back("up"); }
  void OnPointerClick(engine::ui::PointerEventData&) override { events.push_back("click"); }
  void OnBeginDrag(engine::ui::PointerEventData&) override { events.push_back("begin"); }
  void OnDrag(engine::ui::PointerEventData&) override { events.push_back("drag"); }
  void OnEndDrag(engine::ui::PointerEventData&) override { events.push_back("end"); }
  // Counts exact matches, each comparison adding 0 or 1, so a misspelt name gives 0.
  int Count(const std::string& e) const {
    int n = 0;
    for (auto& x : events) n += x == e;
    return n;
  }
};
