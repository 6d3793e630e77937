#include <gtest/gtest.h>

#include "engine/ui/scroll_rect.h"
#include "ui_fixture.h"

using namespace engine;
using namespace engine::ui;

namespace {
// Top-left corner of a child inside its parent's rectangle, y measured downward from the top.
Vector2 TopLeftIn(RectTransform* child, RectTransform* parent) {
  Rect c = child->screenRect(), p = parent->screenRect();
  return {c.x - p.x, p.yMax() - c.yMax()};
}
}  // namespace

TEST_F(UiTest, VerticalGroupStacksChildrenWithPaddingAndSpacing) {
  auto* list = Box("List", root(), {0, 0}, {300, 500});
  auto* g = list->gameObject()->AddComponent<VerticalLayoutGroup>();
  g->SetPadding({10, 10, 20, 0});
  g->SetSpacing(5);
  g->SetChildControlWidth(true);
  g->SetChildForceExpandWidth(true);
  g->SetChildControlHeight(false);
  g->SetChildForceExpandHeight(false);
  std::vector<RectTransform*> items;
  for (int i = 0; i < 3; ++i) items.push_back(Box("Item" + std::to_string(i), list, {0, 0}, {50, 40.0f + i * 10}));
  items[1]->gameObject()->AddComponent<LayoutElement>()->SetIgnoreLayout(false);
  LayoutRebuilder::ForceRebuildLayoutImmediate(list);
  EXPECT_EQ(TopLeftIn(items[0], list), (Vector2{10, 20}));
  EXPECT_EQ(TopLeftIn(items[1], list), (Vector2{10, 65}));
  EXPECT_EQ(TopLeftIn(items[2], list), (Vector2{10, 120}));
  EXPECT_FLOAT_EQ(items[0]->rect().width, 280);  // controlled and expanded to the inner width
  EXPECT_FLOAT_EQ(items[2]->rect().height, 60);  // height left alone

  // An inactive child leaves no gap, and the rebuild runs by itself in the frame's late update.
  items[1]->gameObject()->SetActive(false);
  Frames(1);
  EXPECT_EQ(TopLeftIn(items[2], list), (Vector2{10, 65}));
}

TEST_F(UiTest, HorizontalGroupSharesFlexibleSpaceAndAligns) {
  auto* row = Box("Row", root(), {0, 0}, {400, 100});
  auto* g = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
  g->SetSpacing(10);
  g->SetChildControlWidth(true);
  g->SetChildControlHeight(true);
  g->SetChildForceExpandWidth(false);
  g->SetChildForceExpandHeight(false);
  auto* a = Box("A", row, {0, 0}, {0, 0});
  auto* b = Box("B", row, {0, 0}, {0, 0});
  auto* ea = a->gameObject()->AddComponent<LayoutElement>();
  ea->SetPreferredWidth(100);
  ea->SetPreferredHeight(50);
  auto* eb = b->gameObject()->AddComponent<LayoutElement>();
  eb->SetPreferredWidth(50);
  eb->SetFlexibleWidth(1);
  LayoutRebuilder::ForceRebuildLayoutImmediate(row);
  EXPECT_FLOAT_EQ(a->rect().width, 100);
  EXPECT_FLOAT_EQ(b->rect().width, 290);  // 50 + all of the 240 surplus
  EXPECT_FLOAT_EQ(a->rect().height, 50);
  EXPECT_EQ(TopLeftIn(b, row), (Vector2{110, 0}));

  // Without flexible space, alignment places the run.
  eb->SetFlexibleWidth(0);
  g->SetChildAlignment(TextAnchor::MiddleRight);
  LayoutRebuilder::ForceRebuildLayoutImmediate(row);
  EXPECT_EQ(TopLeftIn(a, row), (Vector2{240, 25}));
  EXPECT_EQ(TopLeftIn(b, row), (Vector2{350, 50}));
}

TEST_F(UiTest, GridFillsRowsThenFitterSizesTheContent) {
  auto* content = Box("Content", root(), {0, 0}, {320, 0});
  content->SetPivot({0.5f, 1});
  auto* g = content->gameObject()->AddComponent<GridLayoutGroup>();
  g->SetCellSize({100, 50});
  g->SetSpacing({10, 10});
  g->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
  g->SetConstraintCount(3);
  auto* fit = content->gameObject()->AddComponent<ContentSizeFitter>();
  fit->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 7; ++i) cells.push_back(Box("Cell" + std::to_string(i), content, {0, 0}, {1, 1}));
  Frames(1);
  EXPECT_FLOAT_EQ(content->rect().height, 3 * 50 + 2 * 10);
  EXPECT_EQ(TopLeftIn(cells[4], content), (Vector2{110, 60}));
  EXPECT_EQ(TopLeftIn(cells[6], content), (Vector2{0, 120}));
  EXPECT_EQ(cells[6]->rect().size(), (Vector2{100, 50}));
}

TEST_F(UiTest, FitterTakesTheTextsPreferredHeight) {
  auto* box = Box("Label", root(), {0, 0}, {100, 10});
  auto* t = box->gameObject()->AddComponent<Text>();
  t->SetFontSize(20);
  box->gameObject()->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
  t->SetText("aaaaaaaaaaaaaaa");  // 15 narrow characters, 10 per line
  LayoutRebuilder::RebuildPending();
  EXPECT_FLOAT_EQ(box->rect().height, 40);
}

TEST_F(UiTest, FittedListFollowsTextsWrappedAtTheWidthTheGroupGives) {
  auto* content = Box("Content", root(), {0, 0}, {200, 0});
  auto* g = content->gameObject()->AddComponent<VerticalLayoutGroup>();
  g->SetChildControlWidth(true);
  g->SetChildControlHeight(true);
  g->SetChildForceExpandHeight(false);
  content->gameObject()->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
  auto* t = Box("Line", content, {0, 0}, {1000, 10})->gameObject()->AddComponent<Text>();
  t->SetFontSize(20);                 // 20 narrow characters per 200 wide line
  t->SetText(std::string(50, 'x'));   // 3 lines at the group's width, 1 at the old one
  LayoutRebuilder::RebuildPending();
  EXPECT_FLOAT_EQ(t->rectTransform()->rect().width, 200);
  EXPECT_FLOAT_EQ(content->rect().height, 60);
}

class ScrollTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    view = Box("Scroll", root(), {0, 0}, {200, 300});
    view->gameObject()->AddComponent<Image>();
    scroll = view->gameObject()->AddComponent<ScrollRect>();
    content = Box("Content", view, {0, 0}, {200, 900});
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 900});
    content->SetAnchoredPosition({0, 0});
    scroll->SetContent(content);
    scroll->SetHorizontal(false);
  }
  RectTransform* view = nullptr;
  RectTransform* content = nullptr;
  ScrollRect* scroll = nullptr;
};

TEST_F(ScrollTest, NormalizedPositionMapsToTheContentRange) {
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);  // at the top
  scroll->SetVerticalNormalizedPosition(0);
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 600);
  scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 300);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-5f);
}

TEST_F(ScrollTest, ClampedDragStopsAtTheEnds) {
  scroll->SetMovementType(ScrollRect::MovementType::Clamped);
  scroll->SetInertia(false);
  // Dragging down at the top moves nothing.
  UiQuery::DragPoints({360, 700}, {360, 600}, 5);
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
  // Dragging up far beyond the end stops at the bottom.
  UiQuery::DragPoints({360, 500}, {360, 1270}, 5);
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 600);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
}

TEST_F(ScrollTest, ElasticOverscrollSpringsBackAndReportsChanges) {
  int changes = 0;
  scroll->onValueChanged.Add([&](Vector2) { ++changes; });
  UiQuery::DragPoints({360, 700}, {360, 500}, 5);  // pull past the top
  EXPECT_LT(content->anchoredPosition().y, 0);
  EXPECT_GT(content->anchoredPosition().y, -200);  // rubber band: less than the finger moved
  Frames(120);
  EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5f);
  EXPECT_GT(changes, 0);
}

TEST_F(ScrollTest, ButtonInsideTheListClicksOnlyWithoutDrag) {
  int clicks = 0;
  Button* row = MakeButton("Row", content, {0, 0}, {200, 100}, &clicks);
  auto* rt = static_cast<RectTransform*>(row->transform());
  rt->SetAnchors({0.5f, 1}, {0.5f, 1});
  rt->SetAnchoredPosition({0, -50});  // the first row: 690..790 on screen
  UiQuery::TapAt({360, 640 + 100});
  EXPECT_EQ(clicks, 1);
  UiQuery::DragPoints({360, 740}, {360, 800}, 5);
  EXPECT_EQ(clicks, 1);
  EXPECT_GT(content->anchoredPosition().y, 0);
}

TEST_F(ScrollTest, WheelScrollsTheViewUnderThePointer) {
  scroll->SetMovementType(ScrollRect::MovementType::Clamped);
  scroll->SetScrollSensitivity(10);
  EventSystem::Ensure()->Scroll({360, 640}, {0, -5});  // wheel down: content moves up
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 50);
  EventSystem::Ensure()->Scroll({360, 640}, {0, 20});
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);  // clamped at the top
  EventSystem::Ensure()->Scroll({10, 10}, {0, -5});    // not over the view
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
}
