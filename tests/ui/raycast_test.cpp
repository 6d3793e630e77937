#include <gtest/gtest.h>

#include "engine/ui/mask.h"
#include "ui_fixture.h"

using namespace engine;
using namespace engine::ui;

TEST_F(UiTest, RectangleGeometryFollowsAnchorsPivotAndCanvasScale) {
  auto* panel = Box("Panel", root(), {0, 0}, {200, 100});
  EXPECT_EQ(panel->screenRect().x, 260.0f);
  EXPECT_EQ(panel->screenRect().y, 590.0f);
  // Stretched child with insets, pivot at the bottom-left.
  auto* child = Box("Child", panel, {0, 0}, {0, 0});
  child->SetAnchors({0, 0}, {1, 1});
  child->SetOffsetMin({10, 10});
  child->SetOffsetMax({-10, -20});
  Rect r = child->screenRect();
  EXPECT_FLOAT_EQ(r.x, 270);
  EXPECT_FLOAT_EQ(r.y, 600);
  EXPECT_FLOAT_EQ(r.width, 180);
  EXPECT_FLOAT_EQ(r.height, 70);
  // Scale about the pivot.
  panel->SetLocalScale({2, 2, 1});
  EXPECT_FLOAT_EQ(panel->screenRect().width, 400);
  EXPECT_FLOAT_EQ(panel->screenRect().center().x, 360);
  // Twice the reference resolution: the canvas scales by 2 and keeps its reference size.
  Screen::SetResolution(1440, 2560);
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
  EXPECT_FLOAT_EQ(canvas->rectTransform()->rect().width, 720);
  EXPECT_FLOAT_EQ(child->screenRect().width, 720);
}

TEST_F(UiTest, ScreenPointsConvertToLocalPoints) {
  auto* panel = Box("Panel", root(), {100, 0}, {200, 100});
  panel->SetLocalScale({2, 2, 1});
  Vector2 local;
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(panel, {460 + 20, 640 - 10}, local));
  EXPECT_EQ(local, (Vector2{10, -5}));
  EXPECT_EQ(RectTransformUtility::LocalPointToScreenPoint(panel, local), (Vector2{480, 630}));
  panel->SetLocalScale({0, 1, 1});
  EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(panel, {0, 0}, local));
}

TEST_F(UiTest, DirectLocalPositionMovesTheAnchoredPosition) {
  auto* box = Box("Box", root(), {10, 20}, {50, 50});
  EXPECT_EQ(Vector2(box->localPosition()), (Vector2{10, 20}));
  box->SetLocalPosition({30, 40, 0});
  EXPECT_EQ(box->anchoredPosition(), (Vector2{30, 40}));
  // After the screen (and so the canvas) changes size, a scale change keeps the layout.
  box->SetAnchors({1, 1}, {1, 1});
  Screen::SetResolution(1080, 1280);  // canvas 720 x 853: the anchor point moves down
  box->SetLocalScale({1.5f, 1.5f, 1});
  EXPECT_EQ(box->anchoredPosition(), (Vector2{30, 40}));
}

TEST_F(UiTest, TopmostTargetWinsByHierarchyAndSortOrder) {
  int back = 0, front = 0;
  MakeButton("Back", root(), {0, 0}, {300, 300}, &back);
  MakeButton("Front", root(), {0, 0}, {100, 100}, &front);
  EXPECT_EQ(UiQuery::TapAt({360, 640}).hitPath, "Canvas/Front");
  EXPECT_EQ(front, 1);
  EXPECT_EQ(back, 0);
  // Outside the front button the back one takes the tap.
  UiQuery::TapAt({360 + 120, 640});
  EXPECT_EQ(back, 1);

  // A canvas with a higher sort order is in front, whatever the hierarchy order.
  int overlay = 0;
  Canvas* top = CreateCanvas("Overlay", 10);
  Canvas* low = CreateCanvas("Low", -5);
  MakeButton("Cover", top->transform(), {0, 0}, {50, 50}, &overlay);
  int lowClicks = 0;
  MakeButton("Under", low->transform(), {0, 0}, {720, 1280}, &lowClicks);
  UiQuery::TapAt({360, 640});
  EXPECT_EQ(overlay, 1);
  EXPECT_EQ(front, 1);
  EXPECT_EQ(lowClicks, 0);
}

TEST_F(UiTest, BlockersAndCanvasGroupsDecideWhatTakesATap) {
  int clicks = 0;
  Button* target = MakeButton("Target", root(), {0, 0}, {100, 100}, &clicks);
  Image* blocker = ImageBox("Blocker", root(), {0, 0}, {720, 1280});
  blocker->SetColor(Color::clear());  // transparent blockers still block

  struct Case {
    const char* what;
    std::function<void()> setup;
    TapOutcome outcome;
    int clicks;
  };
  CanvasGroup* group = nullptr;
  std::vector<Case> cases = {
      {"transparent blocker in front", [] {}, TapOutcome::Blocked, 0},
      {"blocker without raycast target", [&] { blocker->SetRaycastTarget(false); }, TapOutcome::Hit, 1},
      {"blocker inactive", [&] { blocker->SetRaycastTarget(true); blocker->gameObject()->SetActive(false); },
       TapOutcome::Hit, 1},
      {"group does not block raycasts",
       [&] {
         blocker->gameObject()->SetActive(true);
         group = blocker->gameObject()->AddComponent<CanvasGroup>();
         group->SetBlocksRaycasts(false);
       },
       TapOutcome::Hit, 1},
      {"target group not interactable: hit but no click",
       [&] {
         group->SetBlocksRaycasts(true);
         blocker->gameObject()->SetActive(false);
         target->gameObject()->AddComponent<CanvasGroup>()->SetInteractable(false);
       },
       TapOutcome::Hit, 0},
  };
  for (auto& c : cases) {
    c.setup();
    int before = clicks;
    TapResult r = UiQuery::Tap(target->gameObject());
    EXPECT_EQ(r.outcome, c.outcome) << c.what << " hit " << r.hitPath;
    EXPECT_EQ(clicks - before, c.clicks) << c.what;
  }
}

TEST_F(UiTest, ParentGroupGatesChildrenUnlessIgnored) {
  auto* panel = Box("Panel", root(), {0, 0}, {400, 400});
  auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
  int clicks = 0;
  Button* b = MakeButton("Btn", panel, {0, 0}, {100, 100}, &clicks);
  group->SetBlocksRaycasts(false);
  EXPECT_EQ(UiQuery::Tap(b->gameObject()).outcome, TapOutcome::Missed);
  auto* own = b->gameObject()->AddComponent<CanvasGroup>();
  own->SetIgnoreParentGroups(true);
  EXPECT_TRUE(UiQuery::Tap(b->gameObject()).ok());
  EXPECT_EQ(clicks, 1);
  // Alpha 0 above: not visible, so the query refuses to tap it.
  own->SetIgnoreParentGroups(false);
  group->SetBlocksRaycasts(true);
  group->SetAlpha(0);
  EXPECT_EQ(UiQuery::Tap(b->gameObject()).outcome, TapOutcome::NotVisible);
}

TEST_F(UiTest, MasksClipRaycastsToTheirRectangle) {
  auto* view = Box("View", root(), {0, 0}, {200, 200});
  view->gameObject()->AddComponent<RectMask2D>();
  int clicks = 0;
  MakeButton("Item", view, {0, 80}, {100, 100}, &clicks);  // 30..130 above the centre, the view ends at 100
  EXPECT_EQ(UiQuery::TapAt({360, 640 + 120}).outcome, TapOutcome::Missed);
  EXPECT_EQ(clicks, 0);
  UiQuery::TapAt({360, 640 + 90});
  EXPECT_EQ(clicks, 1);
  // A row scrolled wholly out of the view is not listed as visible.
  auto* gone = Box("Gone", view, {0, 300}, {100, 100});
  gone->gameObject()->AddComponent<Text>()->SetText("hidden row");
  EXPECT_FALSE(UiQuery::IsVisible(gone->gameObject()));
  EXPECT_TRUE(UiQuery::IsVisible(view->GetChild(0)->gameObject()));
}

TEST_F(UiTest, EventsBubbleToTheNearestHandler) {
  int clicks = 0;
  Button* b = MakeButton("Btn", root(), {0, 0}, {200, 80}, &clicks);
  auto* label = Box("Label", b->transform(), {0, 0}, {200, 80})->gameObject()->AddComponent<Text>();
  label->SetText("OK");
  TapResult r = UiQuery::Tap(label->gameObject());
  EXPECT_EQ(r.hitPath, "Canvas/Btn/Label");
  EXPECT_EQ(clicks, 1);
  // A handler on the label itself is nearer: it takes the press and the click, the button nothing.
  auto* rec = label->gameObject()->AddComponent<EventRecorder>();
  UiQuery::Tap(label->gameObject());
  EXPECT_EQ(rec->Count("down"), 1);
  EXPECT_EQ(rec->Count("click"), 1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, DragSequenceRespectsTheThreshold) {
  auto* rt = Box("Pad", root(), {0, 0}, {400, 400});
  rt->gameObject()->AddComponent<Image>();
  auto* rec = rt->gameObject()->AddComponent<EventRecorder>();
  EventSystem* es = EventSystem::Ensure();
  // Below the threshold: a tap.
  es->PointerDown(0, {360, 640});
  es->PointerMove(0, {365, 643});
  es->PointerUp(0, {365, 643});
  EXPECT_EQ(rec->events, (std::vector<std::string>{"down", "up", "click"}));
  rec->events.clear();
  // Beyond it: begin, drags, end; the same object handles both, so the click still comes.
  UiQuery::DragPoints({360, 640}, {360, 740}, 4);
  EXPECT_EQ(rec->events.front(), "down");
  EXPECT_EQ(rec->Count("begin"), 1);
  EXPECT_GE(rec->Count("drag"), 3);
  EXPECT_EQ(rec->Count("end"), 1);
  EXPECT_EQ(rec->events.back(), "end");
}

TEST_F(UiTest, DragByAnotherObjectCancelsTheClick) {
  auto* pad = Box("Pad", root(), {0, 0}, {400, 400});
  pad->gameObject()->AddComponent<Image>();
  auto* dragger = pad->gameObject()->AddComponent<EventRecorder>();
  int clicks = 0;
  MakeButton("Btn", pad, {0, 0}, {100, 100}, &clicks);
  UiQuery::DragPoints({360, 640}, {360, 700}, 3);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(dragger->Count("begin"), 1);
  EXPECT_EQ(dragger->Count("end"), 1);
}

TEST_F(UiTest, EventSystemReadsTouchesAndMouseEachFrame) {
  int clicks = 0;
  MakeButton("Btn", root(), {0, 0}, {100, 100}, &clicks);
  EventSystem::Ensure();
  Input::BeginTouch(3, {360, 640});
  Frames(1);
  Input::EndTouch(3, {360, 640});
  Frames(1);
  EXPECT_EQ(clicks, 1);
  Input::SetMousePosition({360, 640});
  Input::SetMouseButton(0, true);
  Frames(1);
  Input::SetMouseButton(0, false);
  Frames(1);
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, DestroyingThePressedObjectMidPressIsSafe) {
  int clicks = 0;
  Button* b = MakeButton("Btn", root(), {0, 0}, {100, 100}, &clicks);
  EventSystem* es = EventSystem::Ensure();
  es->PointerDown(0, {360, 640});
  Object::DestroyImmediate(b->gameObject());
  es->PointerUp(0, {360, 640});
  EXPECT_EQ(clicks, 0);
}
