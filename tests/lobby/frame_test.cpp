// The lobby's frame: the tab bar's layout and focus, the pages' activation contract, the pager's
// snap points and the drag router's choice of direction, on pages built for the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/scroll_rect.h"
#include "game/lobby/lobby_pages.h"
#include "game/lobby/panel_shop.h"
#include "game/lobby/ui_menu_group.h"
#include "game/ui_kit/panel_base.h"
#include "game/ui_kit/panel_slider.h"
#include "game/ui_kit/ui_build.h"
#include "lobby/lobby_fixture.h"

namespace {

namespace ui = engine::ui;

// A page that records its calls.
class RecordingPage : public PanelBase {
 public:
  // Hook names in the order they ran. The tests compare the exact sequence, so an extra or a
  // missing call fails as surely as a wrong order.
  std::vector<std::string> calls;
  void Init() override {
    calls.push_back(mInit ? "Init again" : "Init first");
    PanelBase::Init();
  }
  void UpdateInfo() override { calls.push_back("UpdateInfo"); }
  void UpdateActive() override { calls.push_back("UpdateActive"); }
  void UpdateInactive() override { calls.push_back("UpdateInactive"); }
};

// Builds pagers by hand, without the lobby. The scene objects belong to the engine and `pages`
// holds plain pointers to them, so a test that resets the engine must clear `pages` before it
// builds the next pager.
class FrameTest : public EngineTest {
 protected:
  // A pager of `count` recording pages 720 wide, each with a vertical list.
  PanelSlider* MakePager(int32_t count) {
    ui::Canvas* canvas = ui::CreateCanvas("Canvas");
    engine::GameObject* view = uibuild::Fill("pager", canvas->transform());
    auto* scroll = view->AddComponent<ui::ScrollRect>();
    scroll->SetVertical(false);
    engine::GameObject* content = uibuild::Node("content", view->transform(), {720, 1000});
    auto* rt = uibuild::RectOf(content);
    // Anchored and pivoted at the left edge, the content can grow to the right without moving its
    // start. It begins one page wide; the flick test counts on 3600 for five pages once Init has
    // run.
    rt->SetAnchors({0, 0.5f}, {0, 0.5f});
    rt->SetPivot({0, 0.5f});
    scroll->SetContent(rt);
    auto* slider = view->AddComponent<PanelSlider>();
    slider->scrollRect = scroll;
    scroll->onValueChanged += engine::Delegate<engine::Vector2>::Bind(slider, &PanelSlider::OnValueChanged);
    for (int32_t i = 0; i < count; ++i) {
      engine::GameObject* go = uibuild::Node("page" + std::to_string(i), content->transform(), {720, 1000});
      auto* page_rt = uibuild::RectOf(go);
      page_rt->SetAnchors({0, 0.5f}, {0, 0.5f});
      page_rt->SetPivot({0, 0.5f});
      auto* page = go->AddComponent<RecordingPage>();
      page->rtBody = page_rt;
      engine::GameObject* list = uibuild::Fill("list", go->transform());
      auto* vertical = list->AddComponent<ui::ScrollRect>();
      vertical->SetHorizontal(false);
      vertical->SetContent(uibuild::RectOf(uibuild::Fill("content", list->transform())));
      page->verticalScrollRect = vertical;
      // The page enters the pager switched off, so its first activation comes from the pager's
      // Init and the record in `calls` starts there.
      go->SetActive(false);
      pages.push_back(page);
      slider->itemList.emplace_back(page);
    }
    return slider;
  }
  std::vector<RecordingPage*> pages;
};

// Takes one page through on, on again, off and on. Switching on an active page must be ignored,
// while a real return to it must run Init and UpdateActive again.
TEST_F(FrameTest, APageRunsInitThenUpdateActiveOnceAndAddsItsRouterOnce) {
  PanelSlider* slider = MakePager(1);
  slider->Init(0);
  RecordingPage* page = pages[0];
  // UpdateInfo comes last here. After the later return the final entry is UpdateActive, so
  // ActivePanel by itself does not run UpdateInfo.
  EXPECT_EQ(page->calls, (std::vector<std::string>{"Init first", "UpdateActive", "UpdateInfo"}));
  ASSERT_NE(page->dispenser.Get(), nullptr);
  page->ActivePanel(true);  // already active: nothing
  EXPECT_EQ(page->calls.size(), 3u);
  page->ActivePanel(false);
  page->ActivePanel(true);
  EXPECT_EQ(page->calls.back(), "UpdateActive");
  EXPECT_EQ(page->calls[page->calls.size() - 2], "Init again");
  EXPECT_EQ(page->verticalScrollRect->gameObject()->GetComponents<UIScrollDispenser>().size(), 1u);
}

TEST_F(FrameTest, SnapPointsAndActivePagesFollowThePager) {
  // `count` pages split the range 0 to 1 into count - 1 equal steps, so five pages lie 0.25 apart
  // and two lie at the ends. One page has no step to divide by and sits at 0; an empty pager has
  // no points and reports index -1.
  struct Case {
    int32_t count;
    std::vector<float> points;
  } cases[] = {{5, {0, 0.25f, 0.5f, 0.75f, 1}}, {2, {0, 1}}, {1, {0}}, {0, {}}};
  for (const Case& c : cases) {
    engine::Engine::ResetAll();
    pages.clear();
    PanelSlider* slider = MakePager(c.count);
    slider->Init(2);  // past the end of the shorter pagers: clamped
    EXPECT_EQ(slider->itemPoints, c.points) << c.count << " pages";
    EXPECT_EQ(slider->currentItemIndex(), c.count == 0 ? -1 : std::min(2, c.count - 1)) << c.count;
  }
  engine::Engine::ResetAll();
  pages.clear();
  PanelSlider* slider = MakePager(5);
  slider->Init(2);
  auto active = [this] {
    std::vector<int32_t> on;
    for (RecordingPage* p : pages)
      if (p->bActive) on.push_back(p->index);
    return on;
  };
  EXPECT_EQ(active(), (std::vector<int32_t>{2})) << "at set-up the starting page alone";
  slider->Move(2);
  EXPECT_EQ(active(), (std::vector<int32_t>{2})) << "a move to where the pager rests wakes no neighbour";
  engine::Engine::StepSeconds(0.5);
  slider->OnDrag_Start();
  EXPECT_EQ(active(), (std::vector<int32_t>{1, 2, 3})) << "a drag wakes the neighbours";
  slider->Move(4);
  engine::Engine::StepSeconds(2.0);
  EXPECT_FALSE(slider->isSnapping());
  EXPECT_EQ(slider->currentItemIndex(), 4);
  EXPECT_EQ(active(), (std::vector<int32_t>{4})) << "at rest only the focused page";
  // Ties go to the lower page; a flick past the last page lands on it.
  EXPECT_EQ(PanelSlider::FindNearest(0.375f, slider->itemPoints), 1);
  // 1.6 is 0.6 from the last point and 0.85 from the one before it, so plain distance gives index
  // 4. The position asked for may lie outside 0 to 1.
  EXPECT_EQ(PanelSlider::FindNearest(1.6f, slider->itemPoints), 4);
}

TEST_F(FrameTest, TheRouterGivesTheDragToTheFirstAxisPastTenPixels) {
  PanelSlider* slider = MakePager(3);
  slider->Init(1);
  UIScrollDispenser* router = pages[1]->dispenser.Get();
  ASSERT_NE(router, nullptr);
  int32_t starts = 0, ends = 0;
  UIScrollDispenser::onDragStart += [&starts] { ++starts; };
  UIScrollDispenser::onDragEnd += [&ends] { ++ends; };
  // Ten pixels exactly is not past the limit, so {10, 10} decides nothing. In {30, 11} one step
  // takes both axes past it, and vertical wins although x moved further. {11, 0} goes to the
  // pager, and {0, -40} shows that the distance counts and not its sign.
  struct Case {
    engine::Vector2 move;
    ScrollDirection expect;
    int32_t starts;
  } cases[] = {
      {{10, 10}, ScrollDirection::None, 0},
      {{30, 11}, ScrollDirection::Vertical, 0},
      {{11, 0}, ScrollDirection::Horizontal, 1},
      {{0, -40}, ScrollDirection::Vertical, 0},
  };
  for (const Case& c : cases) {
    starts = ends = 0;
    ui::PointerEventData e;
    e.position = {300, 500};
    router->OnBeginDrag(e);
    e.position = e.position + c.move;
    router->OnDrag(e);
    EXPECT_EQ(router->direction, c.expect) << c.move.x << "," << c.move.y;
    // The start hook runs for a horizontal drag alone, while the end hook below runs whatever was
    // chosen, even None.
    EXPECT_EQ(starts, c.starts);
    router->OnEndDrag(e);
    EXPECT_EQ(ends, 1) << "every drag ends with the hook, vertical ones too";
  }
  // Switched off, the router leaves both views off: the pager cannot be swiped from this page.
  pages[1]->SetDispenser(false);
  ui::PointerEventData e;
  router->OnBeginDrag(e);
  EXPECT_FALSE(slider->scrollRect->enabled());
  EXPECT_FALSE(pages[1]->verticalScrollRect->enabled());
}

// A flick's end snaps to the page nearest to where its speed would carry the pager: position -
// 2 x velocity x deceleration / content width.
TEST_F(FrameTest, AFlickSnapsToThePageItsSpeedWouldReach) {
  PanelSlider* idle = MakePager(2);
  idle->OnDrag_End();
  EXPECT_TRUE(idle->isSnapping()) << "before Init only the snapping restarts";
  engine::Engine::ResetAll();
  pages.clear();
  PanelSlider* slider = MakePager(5);  // content 3600 wide, snap points 0, 0.25 .. 1
  slider->Init(1);
  std::vector<int32_t> told;
  slider->onIndexChanged += [&told](int32_t i) { told.push_back(i); };
  ui::ScrollRect* scroll = slider->scrollRect.Get();
  const float decel = scroll->decelerationRate();
  // The pager rests at 0.25. The sums in the cases use a rate of 0.135: 2 x 1000 x 0.135 / 3600 =
  // 0.075. A speed of -2000 gives 0.40, which is 0.10 from page 2 and 0.15 from page 1; -40000
  // gives 3.25, nearest to the last point. A negative speed moves the content left, towards later
  // pages.
  struct Case {
    float velocityX;
    int32_t page;
  } cases[] = {
      {0, 1},
      {-1000, 1},   // 0.25 + 0.075: still nearest page 1
      {-2000, 2},   // 0.25 + 0.15 = 0.40: page 2
      {-40000, 4},  // far past the last page: the last page
      {2000, 0},    // backwards: 0.10, page 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.velocityX);
    // Brings the pager back to 0.25 from wherever the last case left it. The sums assume that
    // position, so the index is asserted before the flick.
    slider->Move(1);
    engine::Engine::StepSeconds(2.0);
    ASSERT_EQ(slider->currentItemIndex(), 1);
    told.clear();
    scroll->SetVelocity({c.velocityX, 0});
    // Worked out from the live position and rate: if the rate changed, this check would fail as
    // well and point to the table rather than the pager.
    const float predicted = scroll->horizontalNormalizedPosition() - 2.0f * c.velocityX * decel / 3600.0f;
    EXPECT_EQ(PanelSlider::FindNearest(predicted, slider->itemPoints), c.page) << "the case's own arithmetic";
    slider->OnDrag_End();
    // The hook runs once per flick, even in the first two cases, where the pager stays on page 1.
    // A subscriber may therefore be told the index it already has.
    EXPECT_EQ(told, std::vector<int32_t>{c.page});
    EXPECT_FLOAT_EQ(slider->targetPos, slider->itemPoints[static_cast<size_t>(c.page)]);
    scroll->StopMovement();
    engine::Engine::StepSeconds(2.0);
    EXPECT_FALSE(slider->isSnapping());
    EXPECT_EQ(slider->currentItemIndex(), c.page);
  }
}

// A drag the page's list took still ends with the routers' hook: a pager left between two pages
// snaps back to the nearest one after it.
TEST_F(FrameTest, AVerticalDragLeavesThePagerSnappedToTheNearestPage) {
  PanelSlider* slider = MakePager(5);
  slider->Init(1);
  ui::ScrollRect* scroll = slider->scrollRect.Get();
  slider->OnDrag_Start();  // a swipe stopped the snapping half way
  // 0.32 is 0.07 from page 1 and 0.18 from page 2, so the snap has to go back to 0.25.
  scroll->SetHorizontalNormalizedPosition(0.32f);
  scroll->StopMovement();
  engine::Engine::StepSeconds(0.5);
  EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.32f) << "nothing snaps while the finger holds";
  UIScrollDispenser* router = pages[1]->dispenser.Get();
  ASSERT_NE(router, nullptr);
  ui::PointerEventData e;
  e.position = {300, 500};
  router->OnBeginDrag(e);
  e.position = {302, 440};
  router->OnDrag(e);
  ASSERT_EQ(router->direction, ScrollDirection::Vertical);
  // The pager is not called here. Its snapping restarts through the routers' end hook, which is
  // why that hook has to run for a vertical drag as well.
  router->OnEndDrag(e);
  EXPECT_TRUE(slider->isSnapping());
  engine::Engine::StepSeconds(2.0);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.25f, 0.001f);
  EXPECT_EQ(slider->currentItemIndex(), 1);
  std::vector<int32_t> active;
  for (RecordingPage* p : pages)
    if (p->bActive) active.push_back(p->index);
  EXPECT_EQ(active, std::vector<int32_t>{1}) << "at rest only the focused page";
}

// ---- the lobby's own tab bar ----

class TabBarTest : public LobbyTest {};

TEST_F(TabBarTest, TabsShareTheWidthAndTheFocusSetterIsIdempotent) {
  BootLobby();
  UIMenuGroup* menu = Lobby()->menuGroup.Get();
  ASSERT_NE(menu, nullptr);
  int32_t changes = 0;
  menu->onChangeIndex += [&changes](int32_t) { ++changes; };
  // A screen 1150 wide: normal tabs 200, the focused one 350, filling the width exactly.
  menu->referenceWidth = 1150;
  // The widths come from referenceWidth, so Init has to run again after the change: 4 x 200 + 350
  // = 1150. The selector's left edge can go no further than the start of a focused last tab, 1150
  // - 350 = 800.
  menu->Init();
  EXPECT_FLOAT_EQ(menu->itemWidth, 200);
  EXPECT_FLOAT_EQ(menu->focusItemWidth, 350);
  EXPECT_FLOAT_EQ(menu->selectorPosMax, 800);
  // x adds up the widths so far, so a gap or an overlap fails. The tabs start at 0, 200, 400, 750
  // and 950.
  float x = 0;
  for (int32_t i = 0; i < 5; ++i) {
    ui::RectTransform* area = menu->rtMenuAreaList[static_cast<size_t>(i)].Get();
    EXPECT_FLOAT_EQ(area->anchoredPosition().x, x) << i;
    EXPECT_FLOAT_EQ(area->sizeDelta().x, i == 2 ? 350 : 200) << i;
    x += area->sizeDelta().x;
  }
  EXPECT_FLOAT_EQ(x, 1150);
  // At rest on page 3 of 5 the selector's left edge is under the focused tab.
  menu->SetMenuSelectorPos(0.75f);
  // 0.75 x 800 = 600, which is three normal tabs from the left.
  EXPECT_FLOAT_EQ(menu->rtMenuSelector->anchoredPosition().x, 600);
  // A position above 1 is clamped, so the selector stops at 800 and stays inside the bar.
  menu->SetMenuSelectorPos(3);
  EXPECT_FLOAT_EQ(menu->rtMenuSelector->anchoredPosition().x, 800);

  menu->SetCurrentFocusItemIndex(2);
  EXPECT_EQ(changes, 0) << "the same focus runs nothing";
  menu->SetCurrentFocusItemIndex(4);
  menu->SetCurrentFocusItemIndex(4);
  EXPECT_EQ(changes, 1);
  // A badge of 0 hides; 12 shows "12".
  UIMenuItem* item = menu->menuItemList[0].Get();
  item->SetNoti(12);
  EXPECT_TRUE(item->goNoti->activeSelf());
  EXPECT_EQ(item->txtNoti->text(), "12");
  item->SetNoti(0);
  EXPECT_FALSE(item->goNoti->activeSelf());
}

TEST_F(TabBarTest, TappingATabMovesThePagerAndARetapRefreshesThePage) {
  BootLobby();
  UIManager_Outgame* lobby = Lobby();
  ASSERT_EQ(lobby->currentMenuIndex(), 2);
  ASSERT_TRUE(engine::ui::UiQuery::Tap("tabShop").ok());
  engine::Engine::StepSeconds(2.0);
  EXPECT_EQ(lobby->currentMenuIndex(), 4);
  EXPECT_EQ(lobby->menuGroup->currentFocusItemIndex(), 4);
  EXPECT_TRUE(lobby->panelShop->bActive);
  EXPECT_FALSE(lobby->panelTown->bActive);
  // Read before the second tap. The page stays active throughout, so the rise by one comes from
  // the tap and not from the pager switching the page on.
  const int32_t activated = lobby->panelShop->activeCount;
  ASSERT_TRUE(engine::ui::UiQuery::Tap("tabShop").ok());
  engine::Engine::StepSeconds(1.0);
  EXPECT_EQ(lobby->currentMenuIndex(), 4) << "a re-tap does not move";
  EXPECT_EQ(lobby->panelShop->activeCount, activated + 1) << "it runs the page's UpdateActive";
}

TEST(PatternFlowerTest, TheBodyWrapsAtTwiceThePatternSize) {
  engine::Engine::ResetAll();
  ui::Canvas* canvas = ui::CreateCanvas("Canvas");
  engine::GameObject* go = uibuild::Node("pattern", canvas->transform());
  auto* flower = go->AddComponent<UIPatternFlower>();
  flower->rtBody = uibuild::RectOf(go);
  flower->patternSize = {100, 100};
  flower->spd = {30, 0};
  std::vector<float> xs;
  // The position is read before the frame is stepped, so five reads cover four steps of 30. The
  // fourth step would reach 120, past the pattern size of 100, and goes back by 2 x 100 to -80.
  // The overshoot of 20 is kept, so the motion stays even.
  for (int i = 0; i < 5; ++i) {
    xs.push_back(flower->rtBody->anchoredPosition().x);
    engine::Engine::StepFrames(1);
  }
  EXPECT_EQ(xs, (std::vector<float>{0, 30, 60, 90, -80}));
  engine::Engine::ResetAll();
}

}  // namespace

namespace {

// The side menu's combined badge: hidden while the menu is open, back when it closes with a sum
// above 0; the column takes touches exactly while open.
TEST_F(TabBarTest, TheSideMenuHidesItsBadgeWhileOpen) {
  BootLobby();
  UIItemSubMenuGroup* menu = Lobby()->panelTown->subMenuGroup.Get();
  ASSERT_NE(menu, nullptr);
  // One entry is made to count 2. The badge shows the sum over the menu, so the "2" below also
  // means that the other entries add nothing here.
  menu->setting->count = [] { return 2; };
  menu->UpdateInfo();
  EXPECT_TRUE(menu->goNoti->activeSelf());
  EXPECT_EQ(menu->txtNoti->text(), "2");
  menu->Toggle();
  engine::Engine::StepSeconds(1.0);
  EXPECT_TRUE(menu->isOpen());
  EXPECT_FALSE(menu->goNoti->activeSelf());
  EXPECT_TRUE(menu->menuGroup->gameObject()->activeSelf());
  menu->Toggle();
  engine::Engine::StepSeconds(1.0);
  EXPECT_FALSE(menu->isOpen());
  EXPECT_TRUE(menu->goNoti->activeSelf());
  EXPECT_FALSE(menu->menuGroup->gameObject()->activeSelf()) << "the column goes once its buttons have shrunk";
}

}  // namespace
