// The recycling list and the plain list: geometry, recycled cells, jumps and sorts, taps and drags
// through the event system.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/ui/mask.h"
#include "game/ui_kit/sui_loop_scroll.h"
#include "game/ui_kit/ui_build.h"
#include "ui/ui_fixture.h"

using engine::Engine;
using engine::Rect;
using engine::Vector2;
using engine::ui::RectTransform;
using engine::ui::UiQuery;

namespace {

struct Item : ISUIScrollData {
  explicit Item(int v) : n(v) {}
  int n;
};

// A row: a button showing its item's number.
class Row : public engine::Behaviour, public ISUIScrollItem {
 public:
  // Counts DisplayItem calls over all rows together, so a test can tell how many cells a scroll
  // has bound again. SetUp sets it back to 0.
  static inline int displays = 0;
  // Static because the template creates the rows and has no way to hand them the test's vector.
  // Each test has its own fixture object, so SetUp points this at the new vector.
  static inline std::vector<int>* tapped = nullptr;
  int shown = -1;
  void DisplayItem(const ScrollItem& data) override {
    ++displays;
    // The cast is unchecked, so the data given to a list of these rows must be Item objects. Only
    // the number is copied, and shown stays -1 until the first binding.
    shown = std::static_pointer_cast<Item>(data)->n;
    GetComponentInChildren<engine::ui::Text>()->SetText("item " + std::to_string(shown));
  }
  void OnTap() {
    if (tapped) tapped->push_back(shown);
  }
};

engine::Template RowTemplate(Vector2 size) {
  // The size is captured by value because the list runs this builder later, once per cell, when
  // the argument is long gone.
  return engine::Template("Test/Row", [size](engine::Transform* parent) {
    engine::GameObject* go = uibuild::Node("Row", parent, size);
    auto* row = go->AddComponent<Row>();
    // The tap goes to the row object, which reports the number it shows at that moment. A recycled
    // cell therefore reports its current item, not the one it was first bound to.
    uibuild::AddButton(go, engine::Delegate<>::Bind(row, &Row::OnTap));
    uibuild::AddText(uibuild::Fill("Label", go->transform()));
    return go;
  });
}

std::vector<ScrollItem> Items(int count) {
  std::vector<ScrollItem> out;
  for (int i = 0; i < count; ++i) out.push_back(std::make_shared<Item>(i));
  return out;
}

class ScrollListTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Row::displays = 0;
    Row::tapped = &taps;
  }
  // A 600 x 1000 view at the screen centre with a content and a recycling list on it.
  SUILoopScroll* MakeList(bool vertical, Vector2 cell, engine::ui::RectOffset padding, Vector2 spacing,
                          bool grid = false, int columns = 1) {
    engine::GameObject* view = uibuild::Node("View", canvas->transform(), {600, 1000});
    uibuild::AddImage(view, engine::Color::white(), true);
    view->AddComponent<engine::ui::RectMask2D>();
    auto* scroll = view->AddComponent<engine::ui::ScrollRect>();
    scroll->SetVertical(vertical);
    scroll->SetHorizontal(!vertical);
    // Clamped movement without inertia makes a drag end where the finger stops, so positions can
    // be checked against exact sums.
    scroll->SetMovementType(engine::ui::ScrollRect::MovementType::Clamped);
    scroll->SetInertia(false);
    scroll->SetContent(uibuild::RectOf(engine::ui::CreateUIObject("Content", view->transform())));
    auto* list = view->AddComponent<SUILoopScroll>();
    // The list's settings are plain fields that take effect when it builds its cells, so a test
    // may still replace them before set-up, as the bad template test does.
    list->cellTemplate = RowTemplate(cell);
    list->padding = padding;
    list->spacing = spacing;
    list->isGrid = grid;
    list->gridCount = columns;
    return list;
  }
  // The slot is the cell's index in the list's pool, not the item's index. Item i sits in slot i %
  // cellCount, so with 12 cells item 35 is in slot 11.
  static Row* RowAt(SUILoopScroll* list, int slot) { return dynamic_cast<Row*>(list->GetCell(slot)); }
  // Returns the numbers in slot order, which after scrolling need not be the order on screen.
  // Inactive cells are left out, so a list with few items gives a short result.
  static std::vector<int> Shown(SUILoopScroll* list) {
    std::vector<int> out;
    for (int k = 0; k < list->cellCount(); ++k)
      if (list->GetCellRect(k)->gameObject()->activeSelf()) out.push_back(RowAt(list, k)->shown);
    return out;
  }

  std::vector<int> taps;
};

}  // namespace

TEST_F(ScrollListTest, FourHundredRowsRecycleAHandfulOfCells) {
  SUILoopScroll* list = MakeList(true, {600, 120}, {0, 0, 10, 10}, {0, 4});
  auto items = Items(400);
  list->SetData(items);
  list->UpdateAll();
  // 1000 / 120 is 8 in whole numbers, and 2 spare cells make 10, enough to cover a row cut at the
  // top and one cut at the bottom.
  ASSERT_EQ(list->cellCount(), 1000 / 120 + 2);
  EXPECT_EQ(UiQuery::FindAllByName("Row0").size() + UiQuery::FindAllByName("Row9").size(), 2u);
  // 400 rows of 120, paddings of 10 + 10 and 399 gaps of 4: 48000 + 20 + 1596 = 49616.
  EXPECT_FLOAT_EQ(list->ContentLength(), 120 * 400 + 20 + 4 * 399);
  EXPECT_EQ(Shown(list), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // Rows repeat every 120 + 4 = 124 units after the top padding, and y falls going down, so row 3
  // lies at -(10 + 372) = -382.
  EXPECT_EQ(list->GetCellRect(3)->anchoredPosition(), (Vector2{0, -(10 + 124 * 3)}));

  // Scrolled to row 50 and a bit: the slots show 50 to 59, each in its own row.
  list->SetPos(10 + 124 * 50 + 30);
  // The scroll handler is called by hand after SetPos, so the cells are bound at once and no frame
  // has to run.
  list->OnScrollPosChanged({});
  EXPECT_EQ(Shown(list), (std::vector<int>{50, 51, 52, 53, 54, 55, 56, 57, 58, 59}));
  EXPECT_EQ(list->GetCellRect(5)->anchoredPosition(), (Vector2{0, -(10 + 124 * 55)}));

  // Scrolling within the row re-binds nothing; the next row re-binds every cell once.
  const int before = Row::displays;
  // Row 50 starts at 6210 and row 51 at 6334. Moving from 6240 to 6270 keeps row 50 first, so no
  // DisplayItem call is due.
  list->SetPos(10 + 124 * 50 + 60);
  list->OnScrollPosChanged({});
  EXPECT_EQ(Row::displays, before);
  list->SetPos(10 + 124 * 51 + 1);
  list->OnScrollPosChanged({});
  // Nine of the ten rows keep their number here, yet all ten cells are bound again: a change of
  // the first row refreshes the whole pool.
  EXPECT_EQ(Row::displays, before + list->cellCount());
  EXPECT_EQ(RowAt(list, 0)->shown, 60);  // the slot that left the top now shows the row below
  EXPECT_EQ(RowAt(list, 1)->shown, 51);

  // A tap at the view's centre reaches the row under it through the raycast.
  ASSERT_TRUE(UiQuery::TapAt({360, 640}).ok());
  ASSERT_EQ(taps.size(), 1u);
  // Looks up the cell that shows the tapped number. If none does, the empty Rect makes the
  // Contains check fail.
  const Rect r = [&] {
    for (int k = 0; k < list->cellCount(); ++k)
      if (RowAt(list, k)->shown == taps[0]) return list->GetCellRect(k)->screenRect();
    return Rect{};
  }();
  EXPECT_TRUE(r.Contains({360, 640}));
}

TEST_F(ScrollListTest, DraggingTheViewRebindsTheCells) {
  SUILoopScroll* list = MakeList(true, {600, 100}, {}, {});
  auto items = Items(50);
  list->SetData(items);
  list->UpdateAll();
  // Finger up by 500: the drag starts after the first 50 (past the threshold), so the content
  // moves 450.
  UiQuery::DragPoints({360, 300}, {360, 800}, 10);
  EXPECT_NEAR(list->pos(), 450, 1);
  EXPECT_EQ(RowAt(list, 5)->shown, 5);
  // At 450 the first visible row is 4, and the 12 cells hold rows 4 to 15. Row 5 stays in slot 5,
  // while row 12 has wrapped round to slot 0.
  EXPECT_EQ(RowAt(list, 0)->shown, 12);
  EXPECT_TRUE(UiQuery::IsTextVisible("item 14"));
}

TEST_F(ScrollListTest, ContentLengthForEmptyAndGridLists) {
  // The gaps are counted as rows minus one even for an empty list: 20 of padding less one gap of 4
  // gives 16. Without padding that would be -4, so the length is held at 1. Seven items in three
  // columns need 3 rows: 300 + 2 * 5 = 310.
  struct Case {
    const char* what;
    engine::ui::RectOffset padding;
    float spacing;
    bool grid;
    int columns, items;
    float length;
  } cases[] = {
      {"empty, paddings above the spacing", {0, 0, 10, 10}, 4, false, 1, 0, 16},
      {"empty, nothing left", {}, 4, false, 1, 0, 1},
      {"grid of nothing counts one row", {}, 0, true, 2, 0, 100},
      {"seven in three columns", {}, 5, true, 3, 7, 3 * 100 + 2 * 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::ResetAll();
    // The reset drops the previous case's objects, so the fixture's canvas has to be made again
    // before MakeList uses it as parent.
    canvas = engine::ui::CreateCanvas("Canvas");
    SUILoopScroll* list = MakeList(true, {100, 100}, c.padding, {10, c.spacing}, c.grid, c.columns);
    auto items = Items(c.items);
    list->SetData(items);
    list->UpdateAll();
    EXPECT_FLOAT_EQ(list->ContentLength(), c.length);
    // Cells beyond the end of the data stay inactive, so a pool larger than the list shows just
    // the items there are.
    EXPECT_EQ(Shown(list).size(), static_cast<size_t>(std::min(c.items, list->cellCount())));
  }
  // Grid cells sit side by side around the centre.
  SUILoopScroll* grid = MakeList(true, {100, 100}, {}, {10, 0}, true, 3);
  auto items = Items(7);
  grid->SetData(items);
  grid->UpdateAll();
  // The pool is sized in whole rows: 10 visible and 2 spare, times 3 columns, gives 36 cells.
  EXPECT_EQ(grid->cellCount(), (1000 / 100 + 2) * 3);
  EXPECT_EQ(grid->PlaceOf(4), (Vector2{-0.5f * (110 * 2 - 10) + 110, -100}));
}

TEST_F(ScrollListTest, MoveCentresAnItemAndClamps) {
  SUILoopScroll* list = MakeList(true, {600, 100}, {}, {});
  auto items = Items(100);
  list->SetData(items);
  list->UpdateAll();
  // Centring puts (1000 - 100) / 2 = 450 units above the item, so item 30 gives 3000 - 450 = 2550.
  // Item 0 would give -450 and is held at 0, and item 99 would give 9450 and is held at the end,
  // 10000 - 1000 = 9000. Indexes outside the list end at the same two limits.
  struct Case {
    int index;
    float pos;
  } cases[] = {{-3, 0}, {0, 0}, {30, 3000 - 450}, {99, 100 * 100 - 1000}, {1000, 100 * 100 - 1000}};
  for (const Case& c : cases) {
    int called = 0;
    list->Move(c.index, false, 0, 0, [&called] { ++called; });
    // Without animation the callback has already run when Move returns, as no frame is stepped
    // here.
    EXPECT_EQ(called, 1) << c.index;
    EXPECT_FLOAT_EQ(list->pos(), c.pos) << c.index;
  }
  // Animated: the callback runs once, when the content is within 3 units or the tween ends.
  int called = 0;
  list->Move(40, true, 0.5f, 0, [&called] { ++called; });
  EXPECT_EQ(called, 0);
  Engine::StepSeconds(0.6);
  EXPECT_EQ(called, 1);
  EXPECT_FLOAT_EQ(list->pos(), 4000 - 450);
  EXPECT_EQ(RowAt(list, 35 % list->cellCount())->shown, 35);

  // A content shorter than the view clamps to 0.
  auto few = Items(3);
  list->SetData(few);
  // Three rows are 300 units long in a view of 1000, so there is nothing to scroll. Passing no
  // callback is allowed.
  list->Move(2, false, 0, 0, nullptr);
  EXPECT_FLOAT_EQ(list->pos(), 0);
}

TEST_F(ScrollListTest, SortSlidesCellsThenRebuilds) {
  SUILoopScroll* list = MakeList(true, {600, 100}, {}, {});
  auto items = Items(4);
  // Before set-up: an immediate SetData and UpdateAll.
  list->SortData(items, true);
  EXPECT_EQ(Shown(list), (std::vector<int>{0, 1, 2, 3}));

  // The copy holds the same Item objects in reverse order, so the list can match each cell to its
  // item's new row.
  std::vector<ScrollItem> reversed(items.rbegin(), items.rend());
  list->SortData(reversed, true);
  Engine::StepSeconds(0.25);
  // Half way: the cell of item 0 slides towards the last row.
  EXPECT_LT(list->GetCellRect(0)->anchoredPosition().y, -10);
  // Item 0 travels from 0 to -300, the place of the fourth row. The two bounds show that it has
  // left the start and not yet arrived.
  EXPECT_GT(list->GetCellRect(0)->anchoredPosition().y, -290);
  Engine::StepSeconds(0.3);
  // The rebuild binds the slots afresh in the new order, so slot 0 is back at the top, now with
  // item 3, instead of staying where it slid to.
  EXPECT_EQ(Shown(list), (std::vector<int>{3, 2, 1, 0}));
  EXPECT_EQ(list->GetCellRect(0)->anchoredPosition(), (Vector2{0, 0}));

  // On an inactive list nothing happens, not even the delayed rebuild.
  list->gameObject()->SetActive(false);
  list->SortData(items, false);
  Frames(3);
  // The list still starts with item 3, so the call on the inactive list did not even replace the
  // data.
  EXPECT_EQ(list->dataList().front(), reversed.front());
}

TEST_F(ScrollListTest, PulledPastTheStartBindsNoNegativeRow) {
  SUILoopScroll* list = MakeList(true, {600, 100}, {}, {});
  auto items = Items(30);
  list->SetData(items);
  list->UpdateAll();
  // This is 25 rows before the start, where the position divided by the row height gives a
  // negative index.
  list->SetPos(-2500);
  list->UpdateAll();
  for (int k = 0; k < list->cellCount(); ++k) EXPECT_GE(RowAt(list, k)->shown, 0);
}

TEST_F(ScrollListTest, HorizontalListRunsFromTheLeft) {
  SUILoopScroll* list = MakeList(false, {150, 600}, {20, 20, 0, 0}, {10, 0});
  auto items = Items(10);
  list->SetData(items);
  list->UpdateAll();
  EXPECT_EQ(list->cellCount(), 600 / 150 + 2);
  // Ten cells of 150, paddings of 20 + 20 and nine gaps of 10: 1500 + 40 + 90 = 1630.
  EXPECT_FLOAT_EQ(list->ContentLength(), 150 * 10 + 40 + 10 * 9);
  EXPECT_EQ(list->GetCellRect(2)->anchoredPosition(), (Vector2{20 + 160 * 2, 0}));
  // A horizontal list scrolls towards negative positions. -505 is 5 units into item 3, so the 6
  // cells hold items 3 to 8 and item 6 wraps round to slot 0.
  list->SetPos(-(20 + 160 * 3 + 5));
  list->OnScrollPosChanged({});
  EXPECT_EQ(RowAt(list, 3)->shown, 3);
  EXPECT_EQ(RowAt(list, 0)->shown, 6);
}

TEST_F(ScrollListTest, BadTemplatesAndNullListsAreLogged) {
  // Has to exist before the list calls below, as the messages they log are checked through it.
  engine::LogCapture logs;
  SUILoopScroll* list = MakeList(true, {600, 100}, {}, {});
  list->cellTemplate = engine::Template("Test/Plain", [](engine::Transform* p) { return uibuild::Node("Plain", p); });
  list->Init();
  EXPECT_TRUE(logs.Contains("CellTemplate is not ISUIScrollItem."));
  EXPECT_EQ(list->cellCount(), 0);
  auto items = Items(3);
  list->SetData(items);  // no cells: nothing to show, nothing breaks
  list->UpdateAll();

  SUILoopScroll* other = MakeList(true, {600, 100}, {}, {});
  // UpdateAll comes before any SetData here, so the list is not set up yet and logs this instead
  // of binding cells.
  other->UpdateAll();
  EXPECT_TRUE(logs.Contains("Not Init."));
  other->SetData(items);
  other->SetData(nullptr);
  EXPECT_TRUE(logs.Contains("List is null."));
  // The null list was refused and the three items set before it were kept.
  EXPECT_EQ(other->dataList().size(), 3u);
}

namespace {
class Entry : public engine::Behaviour, public INonLoopItem {
 public:
  // Kept from Init so that a test can report a change of size the way a growing cell would.
  std::function<void()> relayout;
  engine::ui::RectTransform* getRtBody() override { return uibuild::RectOf(this); }
  void Init(const ScrollItem& data, std::function<void()> r) override {
    relayout = std::move(r);
    getRtBody()->SetSizeDelta({500, 30.0f + 20 * std::static_pointer_cast<Item>(data)->n});
  }
};
}  // namespace

TEST_F(ScrollListTest, PlainListSumsItsCells) {
  engine::GameObject* view = uibuild::Node("Plain", canvas->transform(), {500, 800});
  auto* plain = view->AddComponent<UINonLoopScroll>();
  engine::GameObject* content = engine::ui::CreateUIObject("Content", view->transform());
  plain->content = uibuild::RectOf(content);
  auto* group = content->AddComponent<engine::ui::VerticalLayoutGroup>();
  group->SetPadding({0, 0, 5, 7});
  // The group must leave the cells' heights alone, since each Entry sets its own height in Init
  // and the expected sums rest on those.
  group->SetChildControlHeight(false);
  group->SetChildForceExpandHeight(false);
  plain->verticalLayoutGroup = group;
  plain->space = 10;
  plain->cellTemplate = engine::Template("Test/Entry", [](engine::Transform* p) {
    engine::GameObject* go = uibuild::Node("Entry", p);
    go->AddComponent<Entry>();
    return go;
  });
  plain->Init(Items(3));  // heights 30, 50, 70
  ASSERT_EQ(plain->itemList.size(), 3u);
  // The cells sum to 150, two gaps add 20 and the top and bottom paddings 5 + 7 = 12, giving 182.
  EXPECT_FLOAT_EQ(plain->content->rect().height, 30 + 50 + 70 + 2 * 10 + 12);
  // A cell that grows re-lays the list.
  auto* first = dynamic_cast<Entry*>(plain->itemList[0]);
  first->getRtBody()->SetSizeDelta({500, 130});
  first->relayout();
  EXPECT_FLOAT_EQ(plain->content->rect().height, 130 + 50 + 70 + 2 * 10 + 12);
}
