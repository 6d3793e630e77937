// The battle screen played as a person plays it: taps and drags at the terminal view or the
// pointer, on the shipped first stage, between waves.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/time.h"
#include "engine/ui/ui_query.h"
#include "game/battle/time_scale_manager.h"
#include "game/battle_ui/battle_popups.h"
#include "game/battle_ui/battle_ui_util.h"
#include "game/battle_ui/buy_strip.h"
#include "support/app_battle_fixture.h"

namespace {

// Each test boots its own app in SetUp and begins in a stage battle resting between waves, so no
// wave is running when it gestures. Most gestures go in as command lines through Do, while the
// sell-zone drag feeds the pointer itself and Confirm taps a widget by its path. The outcome is
// then read from the live board, game and screen objects, and from the printed text where the
// wording itself is under test. The small helpers look their object up at each call, so silver,
// prices and free tiles must be read in the right order around a purchase.
class BattleScreenTest : public AppBattleTest {
 protected:
  void SetUp() override {
    AppBattleTest::SetUp();
    BootApp(7, "screen");
    StartBattle();
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on a battle that
    // never came to rest.
    ASSERT_TRUE(StepToRest());
  }

  // Runs one command line in a fresh view with its own stream, so the returned text holds just
  // what this line printed. Callers read the game state straight afterwards without stepping
  // frames.
  std::string Do(const std::string& line) {
    std::ostringstream out;
    TerminalView view(out);
    view.Execute(line);
    return out.str();
  }

  // Column first, then row: indexX 2 and indexY 0 give "tile:2,0".
  static std::string Name(const TileBase* t) {
    return "tile:" + std::to_string(t->indexX) + "," + std::to_string(t->indexY);
  }
  // The owned, empty tiles in board order.
  static std::vector<TileBase*> FreeLand() {
    // The list is a snapshot of pointers to live tiles. A tile in it can gain a block later, so a
    // test that needs free land after a drop has to ask again.
    std::vector<TileBase*> out;
    for (int32_t y = 0; y < Board()->tileLengthY; ++y)
      for (int32_t x = 0; x < Board()->tileLengthX; ++x)
        if (TileBase* t = Board()->Item(x, y); t->type == TileType::Possession && !t->Block()) out.push_back(t);
    return out;
  }
  // Taps the open confirmation's first button.
  static void Confirm() {
    // Returns after the first match, so at most one button is tapped. With no such button it does
    // nothing, and the caller's next expectation is what fails.
    for (const auto& w : engine::ui::UiQuery::ListVisible())
      if (w.kind == "Button" && w.interactable && w.name == "button1") {
        engine::ui::UiQuery::Tap(w.path);
        return;
      }
  }
  static UIBuyBlock* Slot0() { return Screen()->buyBlockList.at(0).Get(); }
  // Worked out from the slot's current data and the current bonus level, so it has to be read
  // before the drag whose cost it is compared with.
  static int32_t Price() { return Blocks()->GetBuyPrice(Slot0()->cachedData, Game()->blockBonusLevel()); }
};

TEST_F(BattleScreenTest, TheStripShowsThePriceAndDimsWhileSilverIsShort) {
  ASSERT_NE(Slot0(), nullptr);
  const int32_t price = Price();
  ASSERT_GT(price, 0);
  struct Case {
    int32_t silver;
    bool dim;
  };
  // The edge lies between price - 1 and price: at a price of 10, silver 9 dims the slot and 10
  // does not. The last case goes back from plenty to 1 silver, which shows that the dimming
  // returns; it needs a price above 1.
  for (const Case c : {Case{0, true}, Case{price - 1, true}, Case{price, false}, Case{price * 4, false}, Case{1, true}}) {
    Game()->SetSilver(c.silver);
    engine::Engine::StepFrames(2);
    EXPECT_EQ(Slot0()->price, price);
    EXPECT_EQ(Slot0()->txtPrice->text(), std::to_string(price));
    EXPECT_EQ(Slot0()->goDim->activeSelf(), c.dim) << "silver " << c.silver;
  }
}

TEST_F(BattleScreenTest, ADragFromTheStripBuysOntoFreeLandAndMergesOntoAnEqualBlock) {
  // Ten times the price covers both purchases below, even if the second one costs more than the
  // first.
  Game()->SetSilver(Price() * 10);
  const std::vector<TileBase*> land = FreeLand();
  ASSERT_FALSE(land.empty());
  TileBase* tile = land[0];
  int32_t silver = Game()->Silver();
  int32_t price = Price();
  EXPECT_NE(Do("drag buyBlock0 " + Name(tile)).find(": done"), std::string::npos);
  ASSERT_NE(tile->Block(), nullptr) << "the drop places a bought block";
  const int32_t level = tile->Block()->Level();
  EXPECT_EQ(Game()->Silver(), silver - price);

  // The same kind and level again onto it: one block, one level up.
  silver = Game()->Silver();
  // Silver and price are both taken again, because the first purchase has changed the one and may
  // have changed the other.
  price = Price();
  // Counted after the first block is placed, so an unchanged count means the second block was
  // absorbed and not left on the board as an extra.
  const size_t count = Blocks()->allBlocks.size();
  Do("drag buyBlock0 " + Name(tile));
  ASSERT_NE(tile->Block(), nullptr);
  EXPECT_EQ(tile->Block()->Level(), level + 1);
  EXPECT_EQ(Blocks()->allBlocks.size(), count);
  EXPECT_EQ(Game()->Silver(), silver - price);

  // Short of silver the drop buys nothing.
  Game()->SetSilver(0);
  // The first tile now holds the merged block, so the earlier list can't be used to find an empty
  // target.
  const std::vector<TileBase*> rest = FreeLand();
  ASSERT_FALSE(rest.empty());
  Do("drag buyBlock0 " + Name(rest[0]));
  EXPECT_EQ(rest[0]->Block(), nullptr);
}

TEST_F(BattleScreenTest, ADragBetweenTilesMergesEqualBlocksAndMovesOntoFreeLand) {
  const std::vector<TileBase*> land = FreeLand();
  // Three tiles are needed: one to drag from, one to merge on and one to move to.
  ASSERT_GE(land.size(), 3u);
  ASSERT_NE(PlaceOwn(land[0]->indexX, land[0]->indexY), nullptr);
  ASSERT_NE(PlaceOwn(land[1]->indexX, land[1]->indexY), nullptr);
  Do("drag " + Name(land[0]) + " " + Name(land[1]));
  EXPECT_EQ(land[0]->Block(), nullptr);
  ASSERT_NE(land[1]->Block(), nullptr);
  // Two level 1 blocks make one of level 2, and the move below must keep that level.
  EXPECT_EQ(land[1]->Block()->Level(), 2);
  // Onto free land the block moves.
  Do("drag " + Name(land[1]) + " " + Name(land[2]));
  EXPECT_EQ(land[1]->Block(), nullptr);
  ASSERT_NE(land[2]->Block(), nullptr);
  EXPECT_EQ(land[2]->Block()->Level(), 2);
}

TEST_F(BattleScreenTest, ABlockDroppedOnTheSellZoneIsRefunded) {
  const std::vector<TileBase*> land = FreeLand();
  ASSERT_FALSE(land.empty());
  BlockSystem::BlockActor* block = PlaceOwn(land[0]->indexX, land[0]->indexY);
  ASSERT_NE(block, nullptr);
  // Starting from zero, whatever the sale pays shows as silver above 0; the exact amount is not
  // checked.
  Game()->SetSilver(0);
  // The finger goes down on the block; the sell zone shows while it is held.
  const engine::Vector2 from = battleui::ScreenOf(land[0]->transform()->position());
  // The position is set before the button goes down, so the press lands on the block's tile.
  engine::Input::SetMousePosition(from);
  engine::Input::SetMouseButton(0, true);
  engine::Engine::StepFrames(2);
  // A short move with the button still down, followed by 30 frames, turns the press into a drag
  // and gives the sell zone time to appear before it is asserted.
  engine::Input::SetMousePosition(from + engine::Vector2{0, 40});
  engine::Engine::StepFrames(30);
  ASSERT_TRUE(Screen()->sellGroup->gameObject()->activeSelf());
  // Covers the way in tenths, from a tenth at i = 1 to the full distance at i = 10. The zone's
  // place is read again at each step, so the last one ends where the zone is by then.
  for (int32_t i = 1; i <= 10; ++i) {
    const engine::Vector2 to = battleui::ScreenOf(Screen()->sellGroup->AreaWorldPosition());
    engine::Input::SetMousePosition(from + (to - from) * (static_cast<float>(i) / 10.0f));
    engine::Engine::StepFrames(3);
  }
  // The release comes while the pointer is over the zone, and the frames after it let the drop be
  // handled.
  engine::Input::SetMouseButton(0, false);
  engine::Engine::StepFrames(3);
  EXPECT_EQ(land[0]->Block(), nullptr);
  EXPECT_GT(Game()->Silver(), 0) << "the sale pays back";
}

// Typed: the sell zone shows only once the block is held, so the drag finds it after the finger
// is down; a zone not shown (nothing held) is not found.
TEST_F(BattleScreenTest, ABlockDraggedByNameOntoTheSellZoneIsSold) {
  const std::vector<TileBase*> land = FreeLand();
  ASSERT_FALSE(land.empty());
  ASSERT_NE(PlaceOwn(land[0]->indexX, land[0]->indexY), nullptr);
  Game()->SetSilver(0);
  EXPECT_NE(Do("drag " + Name(land[0]) + " sell").find(": done"), std::string::npos);
  EXPECT_EQ(land[0]->Block(), nullptr);
  EXPECT_GT(Game()->Silver(), 0) << "the sale pays back";
  engine::Engine::StepSeconds(0.5);
  EXPECT_NE(Do("drag buyBlock0 sell").find(": nothing moved (the sell zone shows only while one of your blocks is held"),
            std::string::npos)
      << "a bought block is not on the board yet";
  EXPECT_NE(Do("help").find("sell"), std::string::npos);
}

// "wait until" lets battle time pass until one of the names shows, and refuses what it cannot read.
TEST_F(BattleScreenTest, WaitUntilStopsWhenANameShowsAndRefusesBadInput) {
  struct Case {
    const char* line;
    const char* says;
    // Whether the command is expected to use up time, or to answer at once.
    bool timePasses;
  };
  // The row with two names succeeds at once because one of them already shows. In the last row
  // nothing ever shows, so its 2 seconds run out.
  const Case cases[] = {
      {"wait until", "wait until: name a widget, a tile or scene:NAME", false},
      {"wait until goPause abc", "seconds from 0 to 3600, not 'abc'", false},
      {"wait until goPause 4000", "seconds from 0 to 3600, not '4000'", false},
      {"wait until nothingHere|goPause 5", "nothingHere|goPause: goPause shows", false},
      {"wait until scene:Ingame", "scene:Ingame shows", false},
      {"wait until nothingHere 2", "nothingHere: not shown", true},
  };
  for (const Case& c : cases) {
    const double before = engine::Time::unscaledTimeAsDouble();
    const std::string out = Do(c.line);
    EXPECT_NE(out.find(c.says), std::string::npos) << c.line << ":\n" << out;
    // One second separates the two outcomes: the 2 second wait ends beyond it and an immediate
    // answer stays below. Unscaled time is used, so the battle's speed does not affect the
    // measure.
    EXPECT_EQ(engine::Time::unscaledTimeAsDouble() > before + 1.0, c.timePasses) << c.line;
  }
}

// The terminal prints texts as the screen shows them, without their rich-text tags.
TEST_F(BattleScreenTest, TheScreenIsPrintedWithoutRichTextTags) {
  // The raw text must carry a tag, or the checks below would pass without proving that tags are
  // removed.
  ASSERT_NE(Screen()->lifeText.find("<color"), std::string::npos) << "the castle life is a coloured text";
  const std::string screen = Do("look");
  for (const char* tag : {"<color", "</color>", "<size", "</size>", "<b>", "</b>"})
    EXPECT_EQ(screen.find(tag), std::string::npos) << tag << " in\n" << screen;
  // The life is still printed in full, so the tags were stripped and the text was not simply
  // dropped.
  EXPECT_NE(screen.find("| life " + std::to_string(Game()->life()) + "/" + std::to_string(Game()->maxLife)),
            std::string::npos)
      << screen;
  // A popup's rich description prints plain too.
  BattleOffers::instance()->ShowMergeBoostIcon();
  Screen()->ShowWarGoddess();
  engine::Engine::StepSeconds(1.0);
  const std::string popup = Do("look");
  EXPECT_EQ(popup.find("<size"), std::string::npos) << popup;
  EXPECT_EQ(popup.find("<color"), std::string::npos) << popup;
}

TEST_F(BattleScreenTest, TheTempoButtonCyclesThroughThreeSpeeds) {
  // The index is static and outlives a single battle, so it is reset along with the running game;
  // otherwise a value left by another test would shift the cycle.
  GameManager::gameTempoIndex = 0;
  Game()->SetGameTempoIndex(0);
  std::vector<std::string> labels;
  // Starting at 0, three taps go through 1 and 2 back to 0, and the fourth reaches 1 again.
  for (const int32_t expected : {1, 2, 0, 1}) {
    Do("tap btnTempo");
    EXPECT_EQ(GameManager::gameTempoIndex, expected);
    labels.push_back(Screen()->tempoText);
  }
  EXPECT_NE(labels[0], labels[1]);
  EXPECT_NE(labels[1], labels[2]);
  // The first and fourth labels both belong to index 1, so they have to match.
  EXPECT_EQ(labels[0], labels[3]);
}

TEST_F(BattleScreenTest, ThePauseButtonStopsTheBattleAndItsButtonsResumeOrGiveUp) {
  Do("tap goPause");
  // Frames go on while the battle's time scale is 0, so the popup can still open and react to
  // taps.
  engine::Engine::StepSeconds(0.5);
  ASSERT_TRUE(Screen()->popupPause->isShow());
  EXPECT_EQ(TimeScaleManager::TimeScale(), 0.0f);
  Do("tap btnContinue");
  engine::Engine::StepSeconds(0.5);
  EXPECT_FALSE(Screen()->popupPause->isShow());
  EXPECT_GT(TimeScaleManager::TimeScale(), 0.0f);

  // Giving up (past its confirmation) leaves for Home without a result.
  Do("tap goPause");
  engine::Engine::StepSeconds(0.5);
  Do("tap btnGiveUp");
  engine::Engine::StepSeconds(0.5);
  Confirm();
  // The state changes as soon as the confirmation is tapped, while the change of scene takes
  // further frames and is waited for below.
  EXPECT_EQ(Game()->gameState, GameState::Result);
  ASSERT_TRUE(StepUntil([] { return Global::currentSceneType == SceneType::Home; }, 60 * 30));
}

}  // namespace
