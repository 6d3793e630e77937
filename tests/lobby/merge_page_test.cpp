// The merge board: its rules over the run's data, the tile layout, buying onto free tiles, and
// the item colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ui_query.h"
#include "game/services/debug_console.h"
#include "lobby/pages_fixture.h"

namespace {

using Merge::ItemPtr;
using Merge::MergeManager;
using Merge::MergePage;
using Merge::MergeUIItemBase;

// Drives the merge rules straight through the MergeManager singleton, then through the page that
// shows them. The manager's state outlives a test, so the base fixture resets it before and after
// each one. The tests that need a known board call Boot first and then Board, which replaces the
// start data the first test checks.
class MergeBoardTest : public PagesTest {
 protected:
  static MergeManager& M() { return MergeManager::Instance(); }
  // An empty board of n tiles.
  static void Board(int32_t n) {
    // Clear first, then set the counts, so the tile count and buy level hold whatever the clear
    // leaves behind.
    M().Data().ClearData();
    M().Data().CurrentTileNums = n;
    M().Data().CurrentBuyLevel = 1;
  }
};

TEST_F(MergeBoardTest, TheStartDataComesFromTheDefinition) {
  Boot();
  EXPECT_EQ(M().GetTilesNum(), 6);
  EXPECT_EQ(M().Data().CurrentBuyLevel, 1);
  ASSERT_EQ(M().Data().itemList.size(), 2u);
  // Find takes a tile position, counted from 1, not an index into itemList.
  EXPECT_EQ(M().Find(2)->level, 1);
}

TEST_F(MergeBoardTest, AddItemFillsFreeTilesUpToTheTileCount) {
  Boot();
  Board(2);
  M().Data().CurrentBuyLevel = 3;
  EXPECT_EQ(M().AddItem(3, 1), nullptr) << "beyond the board";
  ItemPtr a = M().AddItem(1, 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->level, 3) << "level 0 buys at the buy level";
  // A level other than 0 is taken as given, even above the buy level: 5 here against 3.
  ItemPtr b = M().AddItem(2, 5);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->level, 5);
  EXPECT_EQ(M().AddItem(1, 1), nullptr) << "as many items as tiles";
}

TEST_F(MergeBoardTest, MergeNeedsEqualLevelsAndMovePosAFreeTileOnTheBoard) {
  Boot();
  Board(4);
  ItemPtr a = M().AddItem(1, 2);
  ItemPtr b = M().AddItem(2, 2);
  ItemPtr c = M().AddItem(3, 1);
  EXPECT_FALSE(M().Merge(a, c)) << "different levels";
  EXPECT_EQ(M().Data().itemList.size(), 3u);
  // The second argument survives: a and b are both level 2, so b becomes level 3 on tile 2 and
  // tile 1 falls free.
  EXPECT_TRUE(M().Merge(a, b));
  EXPECT_EQ(b->level, 3);
  EXPECT_EQ(M().Find(1), nullptr) << "the source left the board";
  EXPECT_FALSE(M().Merge(a, b)) << "an item no longer on the board";
  EXPECT_FALSE(M().MovePos(c, 2)) << "a taken tile";
  EXPECT_FALSE(M().MovePos(c, 3)) << "its own tile";
  EXPECT_FALSE(M().MovePos(c, 5)) << "off the board";
  EXPECT_TRUE(M().MovePos(c, 4));
  EXPECT_EQ(M().Find(4), c);
  M().DeleteItem(9);  // logs, changes nothing
  EXPECT_EQ(M().Data().itemList.size(), 2u);
}

TEST_F(MergeBoardTest, LayoutOfOneToNineTiles) {
  struct Case {
    int32_t n;
    std::vector<int32_t> rows;
  };
  // Rows fill from the top and only the last may be short. The width is 2 for two to six tiles, 3
  // for seven to nine and 4 for ten, so 7 gives 3, 3, 1.
  const std::vector<Case> cases = {{1, {1}}, {2, {2}}, {3, {2, 1}}, {4, {2, 2}}, {5, {2, 2, 1}}, {6, {2, 2, 2}},
                                   {7, {3, 3, 1}}, {8, {3, 3, 2}}, {9, {3, 3, 3}}, {10, {4, 4, 2}}};
  const float step = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const auto places = MergePage::Layout(c.n, step);
    ASSERT_EQ(static_cast<int32_t>(places.size()), c.n);
    size_t at = 0;
    // Rows are centred vertically around 0: five tiles make three rows, so top is 100 and the rows
    // lie at 100, 0 and -100.
    const float top = static_cast<float>(c.rows.size() - 1) * step / 2;
    for (size_t r = 0; r < c.rows.size(); ++r) {
      float sum = 0;
      for (int32_t k = 0; k < c.rows[r]; ++k, ++at) {
        EXPECT_FLOAT_EQ(places[at].y, top - static_cast<float>(r) * step);
        if (k > 0) {
          EXPECT_FLOAT_EQ(places[at].x - places[at - 1].x, step);
        }
        sum += places[at].x;
      }
      // With equal steps, a zero sum means the row is symmetric about x = 0: two tiles sit at -50
      // and 50.
      EXPECT_NEAR(sum, 0.0f, 1e-3f) << "each row is centred";
    }
  }
}

// The shop has no way to the board; the developer page's entry opens it over every popup.
TEST_F(MergeBoardTest, OnlyTheDeveloperPageOpensTheBoard) {
  Boot();
  Lobby()->UpdateUIState(static_cast<int32_t>(MenuType::Shop));
  engine::Engine::StepSeconds(1.0);
  ASSERT_EQ(Lobby()->currentMenuIndex(), static_cast<int32_t>(MenuType::Shop));
  EXPECT_EQ(engine::ui::UiQuery::Find("btnMergePage"), nullptr);
#if BLOCKHOLD_DEV_TOOLS
  MergePage* page = Lobby()->mergePage.Get();
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->gameObject()->activeSelf());
  Lobby()->ShowPopupSetting();
  ASSERT_TRUE(DebugConsole::Run("MergePage"));
  EXPECT_TRUE(page->gameObject()->activeInHierarchy());
  // Later siblings draw on top, so the last index puts the board above the settings popup opened
  // just before.
  EXPECT_EQ(page->transform()->GetSiblingIndex(), page->transform()->parent()->childCount() - 1) << "drawn over the popups";
#else
  EXPECT_EQ(Lobby()->mergePage.Get(), nullptr) << "a release build has no board";
#endif
}

TEST_F(MergeBoardTest, BuyingFillsTheFirstFreeTileAndAFullBoardBuysNothing) {
#if !BLOCKHOLD_DEV_TOOLS
  GTEST_SKIP() << "the board is built with the developer tools";
#endif
  Boot();
  MergePage* page = Lobby()->mergePage.Get();
  ASSERT_NE(page, nullptr);
  // Set before the page is activated, so its tiles are expected to follow these 3 and not the
  // start data's 6.
  Board(3);
  page->gameObject()->SetActive(true);
  engine::Engine::StepSeconds(1.0);
  ASSERT_EQ(page->tileList.size(), 3u);
  for (int32_t i = 0; i < 3; ++i) page->TryBuyClick();
  EXPECT_EQ(page->itemList.size(), 3u);
  EXPECT_EQ(M().Data().itemList.size(), 3u);
  for (const auto& t : page->tileList) EXPECT_FALSE(t->isFree());
  page->TryBuyClick();
  EXPECT_EQ(page->itemList.size(), 3u) << "no free tile: nothing happens";
  page->Debug_DeleteItem();
  EXPECT_EQ(M().Data().itemList.size(), 2u);
  engine::Engine::StepFrames(2);
  page->Debug_AddTilesNum();
  EXPECT_EQ(page->tileList.size(), 4u) << "the board grows by one";
  page->TryBuyClick();
  // Three bought, one deleted, one bought again: 3 items on 4 tiles.
  EXPECT_EQ(M().Data().itemList.size(), 3u);
}

TEST_F(MergeBoardTest, ColoursWithNoEntriesGiveNoNegativeIndex) {
  // The arguments are a level and the number of colours. The index is level - 1 held within the
  // list, so level 9 of 5 gives 4 and level 0 gives 0; an empty list gives -1, which callers must
  // check before indexing.
  EXPECT_EQ(MergeUIItemBase::ColorIndex(3, 0), -1);
  EXPECT_EQ(MergeUIItemBase::ColorIndex(1, 5), 0);
  EXPECT_EQ(MergeUIItemBase::ColorIndex(9, 5), 4);
  EXPECT_EQ(MergeUIItemBase::ColorIndex(0, 5), 0);
  // Opposite directions count as no gap, not 180 degrees. Otherwise the sign gives the turn from
  // the first to the second, positive from +x towards +y.
  EXPECT_FLOAT_EQ(MergeUIItemBase::AngleGap({1, 0}, {-1, 0}), 0.0f);
  EXPECT_NEAR(MergeUIItemBase::AngleGap({1, 0}, {0, 1}), 90.0f, 1e-3f);
  EXPECT_NEAR(MergeUIItemBase::AngleGap({1, 0}, {0, -1}), -90.0f, 1e-3f);
}

}  // namespace
