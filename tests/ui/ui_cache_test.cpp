// The raycast and layout keep cached geometry, parts and subtree bounds: every change that moves
// a widget must be seen by the next raycast and rebuild.
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/mask.h"
#include "ui_fixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

struct MoveCase {
  const char* name;
  // Moves (or grows) the button so that it covers the second point and no longer the first.
  std::function<void(RectTransform* parent, RectTransform* button, Canvas* canvas)> move;
  Vector2 before, after;
};

}  // namespace

TEST_F(UiTest, RaycastSeesEveryChangeThatMovesAWidget) {
  const MoveCase cases[] = {
      {"anchored position", [](RectTransform*, RectTransform* b, Canvas*) { b->SetAnchoredPosition({200, 0}); },
       {360, 640}, {560, 640}},
      {"size", [](RectTransform*, RectTransform* b, Canvas*) { b->SetSizeDelta({600, 20}); }, {360, 665}, {620, 640}},
      {"local position", [](RectTransform*, RectTransform* b, Canvas*) { b->SetLocalPosition({0, 300, 0}); },
       {360, 640}, {360, 940}},
      {"parent scale", [](RectTransform* p, RectTransform*, Canvas*) { p->SetLocalScale({0.1f, 0.1f, 1}); },
       {340, 640}, {360, 640}},
      {"parent anchors", [](RectTransform* p, RectTransform*, Canvas*) { p->SetAnchors({0, 0}, {0, 0}); },
       {360, 640}, {10, 10}},
      {"reparent", [](RectTransform*, RectTransform* b, Canvas* c) {
         auto* other = static_cast<RectTransform*>(CreateUIObject("Other", c->transform())->transform());
         other->SetAnchoredPosition({0, -400});
         b->SetParent(other, false);
       }, {360, 640}, {360, 240}},
      {"canvas scale", [](RectTransform*, RectTransform*, Canvas* c) { c->SetScaleFactor(0.5f); }, {385, 640},
       {360, 640}},
      {"screen size", [](RectTransform*, RectTransform*, Canvas*) { Screen::SetResolution(1080, 1280); },
       {360, 640}, {540, 640}},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::ResetAll();
    Screen::SetResolution(720, 1280);
    canvas = CreateCanvas("Canvas");
    auto* parent = Box("Parent", root(), {0, 0}, {100, 100});
    int clicks = 0;
    Button* b = MakeButton("Button", parent, {0, 0}, {60, 60}, &clicks);
    auto* rt = static_cast<RectTransform*>(b->transform());
    ASSERT_EQ(EventSystem::RaycastTop(c.before), b->gameObject());  // caches primed
    c.move(parent, rt, canvas);
    EXPECT_EQ(EventSystem::RaycastTop(c.after), b->gameObject());
    EXPECT_NE(EventSystem::RaycastTop(c.before), b->gameObject());
  }
}

TEST_F(UiTest, RaycastSeesNewRemovedAndSwitchedOffParts) {
  auto* panel = Box("Panel", root(), {0, 0}, {100, 100});
  int clicks = 0;
  Button* first = MakeButton("First", panel, {0, 0}, {100, 100}, &clicks);
  ASSERT_EQ(EventSystem::RaycastTop({360, 640}), first->gameObject());
  EXPECT_EQ(EventSystem::RaycastTop({360, 940}), nullptr);

  // A child far outside its parent's rectangle widens the parent's bounds.
  Button* far = MakeButton("Far", panel, {0, 300}, {80, 80}, &clicks);
  EXPECT_EQ(EventSystem::RaycastTop({360, 940}), far->gameObject());

  // A blocker added later on top of everything takes the point.
  Image* blocker = ImageBox("Blocker", root(), {0, 0}, {720, 1280});
  EXPECT_EQ(EventSystem::RaycastTop({360, 640}), blocker->gameObject());
  blocker->SetRaycastTarget(false);
  EXPECT_EQ(EventSystem::RaycastTop({360, 640}), first->gameObject());

  // A disabled canvas added on the panel hides its subtree; removing it brings it back.
  auto* sub = panel->gameObject()->AddComponent<Canvas>();
  sub->SetEnabled(false);
  EXPECT_EQ(EventSystem::RaycastTop({360, 640}), nullptr);
  Object::DestroyImmediate(sub);
  EXPECT_EQ(EventSystem::RaycastTop({360, 640}), first->gameObject());

  // A mask added on the panel clips the far child.
  panel->gameObject()->AddComponent<RectMask2D>();
  EXPECT_EQ(EventSystem::RaycastTop({360, 940}), nullptr);

  // Destroyed and deactivated graphics take nothing.
  Object::Destroy(first->gameObject());
  EXPECT_EQ(EventSystem::RaycastTop({360, 640}), nullptr);
  Frames(1);
  EXPECT_EQ(EventSystem::RaycastTop({360, 640}), nullptr);
}

TEST_F(UiTest, RebuildReachesNestedFittersBelowPlainRows) {
  auto* list = Box("List", root(), {0, 0}, {300, 500});
  auto* g = list->gameObject()->AddComponent<VerticalLayoutGroup>();
  g->SetChildControlHeight(false);
  g->SetChildForceExpandHeight(false);
  auto* row = Box("Row", list, {0, 0}, {300, 50});
  auto* label = Box("Label", row, {0, 0}, {10, 10});
  auto* text = label->gameObject()->AddComponent<Text>();
  text->SetFontSize(20);
  text->SetText("abcd");
  text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
  label->gameObject()->AddComponent<ContentSizeFitter>()->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
  LayoutRebuilder::ForceRebuildLayoutImmediate(list);
  EXPECT_FLOAT_EQ(label->rect().width, 40);
  text->SetText("abcdefgh");
  LayoutRebuilder::ForceRebuildLayoutImmediate(list);
  EXPECT_FLOAT_EQ(label->rect().width, 80);

  // A group added to the plain row after the caches were built takes part in the next rebuild.
  auto* inner = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
  inner->SetPadding({7, 0, 0, 0});
  inner->SetChildControlWidth(false);
  inner->SetChildForceExpandWidth(false);
  LayoutRebuilder::ForceRebuildLayoutImmediate(list);
  EXPECT_FLOAT_EQ(label->screenRect().x - row->screenRect().x, 7);

  // Setting a value a rectangle already holds queues no rebuild.
  Frames(1);
  ASSERT_FALSE(LayoutRebuilder::HasPending());
  row->SetSizeDelta(row->sizeDelta());
  label->SetAnchoredPosition(label->anchoredPosition());
  EXPECT_FALSE(LayoutRebuilder::HasPending());
  row->SetSizeDelta({300, 60});
  EXPECT_TRUE(LayoutRebuilder::HasPending());
}

// Each rectangle keeps its own geometry until a change above or on it: moves read in any order
// (a parent read alone between two moves, a middle rectangle moved after its subtree was read)
// still reach every rectangle below, and a sibling's move reaches its parent's bounds.
TEST_F(UiTest, GeometryCachesFollowMovesReadInAnyOrder) {
  auto* top = Box("Top", root(), {0, 0}, {200, 200});
  auto* middle = Box("Middle", top, {0, 0}, {100, 100});
  auto* leaf = Box("Leaf", middle, {0, 0}, {20, 20});
  auto* sibling = Box("Sibling", top, {0, 0}, {20, 20});
  const Vector2 start = leaf->screenCenter();
  EXPECT_EQ(start, (Vector2{360, 640}));

  top->SetAnchoredPosition({10, 0});
  EXPECT_EQ(top->screenCenter(), (Vector2{370, 640}));  // the top alone read
  top->SetAnchoredPosition({20, 0});
  EXPECT_EQ(leaf->screenCenter(), (Vector2{380, 640}));

  middle->SetAnchoredPosition({0, 30});
  EXPECT_EQ(leaf->screenCenter(), (Vector2{380, 670}));
  middle->SetLocalScale({2, 2, 1});
  leaf->SetAnchoredPosition({5, 0});
  EXPECT_EQ(leaf->screenCenter(), (Vector2{390, 670}));
  EXPECT_EQ(leaf->screenRect().width, 40);

  Rect bounds;
  ASSERT_TRUE(top->SubtreeScreenBounds(bounds));
  sibling->SetAnchoredPosition({0, 400});
  ASSERT_TRUE(top->SubtreeScreenBounds(bounds));
  EXPECT_GE(bounds.yMax(), 640 + 400 + 10 - 1);
  // A canvas added on the top makes it a nested canvas: its children stay where they were.
  top->gameObject()->AddComponent<Canvas>();
  EXPECT_EQ(leaf->screenCenter(), (Vector2{390, 670}));
}

namespace {

// A rectangle placed with awkward numbers (sums that round), with one child.
RectTransform* Placed(const std::string& name, Transform* parent) {
  auto* rt = static_cast<RectTransform*>(CreateUIObject(name, parent)->transform());
  rt->SetAnchors({0.25f, 0.1f}, {0.75f, 0.6f});
  rt->SetPivot({0.3f, 0.7f});
  rt->SetSizeDelta({50.5f, 20.25f});
  rt->SetAnchoredPosition({1.9f, 2.3f});
  auto* leaf = static_cast<RectTransform*>(CreateUIObject("Leaf", rt)->transform());
  leaf->SetSizeDelta({7.1f, 3.3f});
  leaf->SetAnchoredPosition({0.7f, -1.3f});
  return rt;
}

struct CachedMove {
  const char* name;
  std::function<void(RectTransform* rt, RectTransform* other)> move;
};

}  // namespace

// A rectangle whose geometry was read before a move holds afterwards exactly what a rectangle
// computed afresh from the same settings holds: the pivot, the mapping, and its child's.
TEST_F(UiTest, AMovedRectangleHoldsTheGeometryOfOneComputedAfresh) {
  const CachedMove cases[] = {
      {"anchored position", [](RectTransform* rt, RectTransform*) { rt->SetAnchoredPosition({0.1f, 1.0f / 3.0f}); }},
      {"anchored position twice",
       [](RectTransform* rt, RectTransform*) {
         rt->SetAnchoredPosition({0.1f, 0.2f});
         rt->SetAnchoredPosition({-17.3f, 40.7f});
       }},
      {"local position", [](RectTransform* rt, RectTransform*) { rt->SetLocalPosition({12.3f, -7.7f, 0}); }},
      {"world position", [](RectTransform* rt, RectTransform*) { rt->SetPosition({401.3f, 655.1f, 0}); }},
      {"scale, then local position",
       [](RectTransform* rt, RectTransform*) {
         rt->SetLocalScale({1.5f, 0.75f, 1});
         rt->SetLocalPosition({3.3f, 1.1f, 0});
       }},
      {"reparent keeping the world place, then local position",
       [](RectTransform* rt, RectTransform* other) {
         rt->SetParent(other, true);
         rt->SetLocalPosition({-5.9f, 8.1f, 0});
       }},
  };
  for (const CachedMove& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::ResetAll();
    Screen::SetResolution(720, 1280);
    canvas = CreateCanvas("Canvas");
    auto* frame = Box("Frame", root(), {13.7f, -4.1f}, {333.3f, 177.7f});
    frame->SetLocalScale({0.7f, 0.7f, 1});
    auto* other = Box("Other", root(), {-101.1f, 57.3f}, {211.1f, 99.9f});
    RectTransform* rt = Placed("Moved", frame);
    auto* leaf = static_cast<RectTransform*>(rt->GetChild(0));
    (void)leaf->screenRect();  // every cache on the way primed
    c.move(rt, other);

    auto* parent = static_cast<RectTransform*>(rt->parent());
    RectTransform* fresh = Placed("Fresh", parent);
    fresh->SetLocalScale(rt->localScale());
    fresh->SetAnchoredPosition(rt->anchoredPosition());
    auto* freshLeaf = static_cast<RectTransform*>(fresh->GetChild(0));
    // Bit for bit (Vector2's own == allows a small difference).
    auto same = [](const char* what, Vector2 a, Vector2 b) {
      EXPECT_EQ(a.x, b.x) << what;
      EXPECT_EQ(a.y, b.y) << what;
    };
    same("pivot", rt->LocalPivotPosition(), fresh->LocalPivotPosition());
    same("map offset", rt->screenMap().offset, fresh->screenMap().offset);
    same("map scale", rt->screenMap().scale, fresh->screenMap().scale);
    const Rect a = leaf->screenRect(), b = freshLeaf->screenRect();
    same("child corner", {a.x, a.y}, {b.x, b.y});
    same("child size", {a.width, a.height}, {b.width, b.height});
  }
}
