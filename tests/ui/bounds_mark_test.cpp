// The screen bounds of a subtree are cached and marked stale upwards from a change; the marking
// stops at a rectangle marked before. After any sequence of moves and reads, the cached bounds
// of every level are those computed afresh.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ui_fixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

struct Tree {
  RectTransform* top = nullptr;
  RectTransform* middle = nullptr;
  RectTransform* leaf = nullptr;
  RectTransform* sibling = nullptr;  // under the top, after the middle
  RectTransform* cousin = nullptr;   // under the sibling
};

struct BoundsCase {
  const char* name;
  std::vector<std::function<void(Tree&)>> steps;
};

bool Bounds(const RectTransform* rt, Rect& out) { return rt->SubtreeScreenBounds(out); }
void Read(const RectTransform* rt) {
  Rect ignored;
  (void)rt->SubtreeScreenBounds(ignored);
}

}  // namespace

TEST_F(UiTest, SubtreeBoundsFollowEveryMoveWhateverWasReadBetween) {
  auto moveLeaf = [](float x) { return [x](Tree& t) { t.leaf->SetAnchoredPosition({x, 700}); }; };
  auto moveCousin = [](float y) { return [y](Tree& t) { t.cousin->SetAnchoredPosition({-300, y}); }; };
  const BoundsCase cases[] = {
      {"a leaf moved twice, nothing read", {moveLeaf(200), moveLeaf(-250)}},
      {"a leaf moved, the top read, moved again", {moveLeaf(200), [](Tree& t) { Read(t.top); }, moveLeaf(-250)}},
      {"a leaf moved, only its parent read, moved again",
       {moveLeaf(200), [](Tree& t) { Read(t.middle); }, moveLeaf(-250)}},
      {"a leaf moved, only the leaf read, moved again",
       {moveLeaf(200), [](Tree& t) { Read(t.leaf); }, moveLeaf(-250)}},
      {"two branches moved, one read between",
       {moveLeaf(200), moveCousin(-600), [](Tree& t) { Read(t.middle); }, moveCousin(500)}},
      {"the top read while a branch's bounds cannot be known, then the branch mended",
       {[](Tree& t) { GameObject::Create("plain", t.middle); },
        [](Tree& t) { Read(t.top); }, moveCousin(-600),
        [](Tree& t) {
          for (GameObject* c : std::vector<GameObject*>(t.middle->childObjects()))
            if (!c->transform()->isRectTransform()) Object::DestroyImmediate(c);
        },
        moveCousin(560)}},
      {"a middle scaled, a leaf moved, the middle read, scaled back",
       {[](Tree& t) { t.middle->SetLocalScale({2, 2, 1}); }, moveLeaf(100), [](Tree& t) { Read(t.middle); },
        [](Tree& t) { t.middle->SetLocalScale({1, 1, 1}); }}},
  };
  for (const BoundsCase& c : cases) {
    SCOPED_TRACE(c.name);
    Tree t;
    t.top = Box("Top", canvas->transform(), {0, 0}, {100, 100});
    t.middle = Box("Middle", t.top, {10, 0}, {50, 50});
    t.leaf = Box("Leaf", t.middle, {0, 0}, {10, 10});
    t.sibling = Box("Sibling", t.top, {-20, 0}, {30, 30});
    t.cousin = Box("Cousin", t.sibling, {0, 0}, {8, 8});
    Read(t.top);
    for (const auto& step : c.steps) step(t);
    const RectTransform* levels[] = {t.top, t.middle, t.leaf, t.sibling, t.cousin};
    std::vector<Rect> cached;
    std::vector<bool> known;
    for (const RectTransform* rt : levels) {
      Rect r;
      known.push_back(Bounds(rt, r));
      cached.push_back(r);
    }
    engine::ui::detail::TouchGeometry();  // every cache stale: computed afresh below
    for (size_t i = 0; i < std::size(levels); ++i) {
      Rect fresh;
      EXPECT_EQ(Bounds(levels[i], fresh), known[i]) << levels[i]->name();
      if (!known[i]) continue;
      EXPECT_EQ(cached[i].x, fresh.x) << levels[i]->name();
      EXPECT_EQ(cached[i].y, fresh.y) << levels[i]->name();
      EXPECT_EQ(cached[i].width, fresh.width) << levels[i]->name();
      EXPECT_EQ(cached[i].height, fresh.height) << levels[i]->name();
    }
    Object::DestroyImmediate(t.top->gameObject());
  }
}
