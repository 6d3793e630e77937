// What the terminal view tells a new player, in a battle of the shipped first stage: the HUD's
// numbers with their names, the buy strip and the land markers, the board by block name, and
// commands that explain why they did nothing.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/ui/rich_text.h"
#include "engine/ui/ui_query.h"
#include "game/app/boot.h"
#include "game/battle_ui/buy_strip.h"
#include "game/data/rows.h"
#include "game/framework/module_text.h"
#include "support/app_battle_fixture.h"

namespace {

class TerminalViewTest : public AppBattleTest {
 protected:
  void SetUp() override {
    AppBattleTest::SetUp();
    BootApp(7, "terminal");
    StartBattle();
    ASSERT_TRUE(StepToRest());
  }

  static std::string Do(const std::string& line) {
    std::ostringstream out;
    TerminalView view(out);
    view.Execute(line);
    return out.str();
  }
  static std::string Tile(const TileBase* t) {
    return "tile:" + std::to_string(t->indexX) + "," + std::to_string(t->indexY);
  }
  static std::vector<TileBase*> Tiles(TileType type, bool empty) {
    std::vector<TileBase*> out;
    for (int32_t y = 0; y < Board()->tileLengthY; ++y)
      for (int32_t x = 0; x < Board()->tileLengthX; ++x)
        if (TileBase* t = Board()->Item(x, y); t->type == type && (!empty || !t->Block())) out.push_back(t);
    return out;
  }
  static UIBuyBlock* Slot0() { return Screen()->buyBlockList.at(0).Get(); }
};

TEST_F(TerminalViewTest, LookNamesTheHudNumbersTheStripAndTheCastleRow) {
  ASSERT_NE(Slot0(), nullptr);
  const BlockInfoDataRow* row = Slot0()->cachedData->infoData();
  ASSERT_NE(row, nullptr);
  const std::string kind = engine::ui::StripRichText(ModuleText::Get(row->name()));
  ASSERT_FALSE(kind.empty());
  const std::string screen = Do("look");
  for (const std::string& says : {std::string("silver: "), std::string("tempo: "), std::string("wave: "),
                                  std::string("| bless "), std::string("buy strip:"),
                                  "[buyBlock0] " + kind + " price " + std::to_string(Slot0()->price),
                                  std::string("<- castle row")})
    EXPECT_NE(screen.find(says), std::string::npos) << says << " in\n" << screen;
}

TEST_F(TerminalViewTest, TheBoardNamesBlocksByKindNotNumber) {
  const std::vector<TileBase*> land = Tiles(TileType::Possession, true);
  ASSERT_FALSE(land.empty());
  BlockSystem::BlockActor* b = PlaceOwn(land[0]->indexX, land[0]->indexY);
  ASSERT_NE(b, nullptr);
  const std::string name = engine::ui::StripRichText(ModuleText::Get(b->infoData()->name()));
  const std::string head = name.substr(0, std::min<size_t>(name.size(), 3));
  const std::string screen = Do("look");
  const std::string cell = std::to_string(land[0]->indexX) + "," + std::to_string(land[0]->indexY) + " P ";
  const size_t at = screen.find(cell);
  ASSERT_NE(at, std::string::npos) << screen;
  EXPECT_EQ(screen.compare(at + cell.size(), head.size(), head), 0) << screen;
  EXPECT_EQ(screen.find(" P" + std::to_string(b->ID()) + "L"), std::string::npos) << "no bare kind number\n" << screen;
}

TEST_F(TerminalViewTest, CommandsThatDoNothingSayWhy) {
  const std::vector<TileBase*> land = Tiles(TileType::Possession, true);
  const std::vector<TileBase*> locked = Tiles(TileType::Lock, true);
  ASSERT_GE(land.size(), 2u);
  ASSERT_FALSE(locked.empty());
  ASSERT_NE(PlaceOwn(land[1]->indexX, land[1]->indexY), nullptr);
  struct Case {
    std::string line;
    int32_t silver;
    std::string says;
  } cases[] = {
      {"tap", 100, "tap: name a widget"},
      {"drag " + Tile(land[0]) + " " + Tile(land[1]), 100, "nothing moved (" + Tile(land[0]) + " holds no block)"},
      {"drag buyBlock0 " + Tile(land[0]), 0, "nothing moved (silver 0 is short of the price"},
      {"drag " + Tile(land[1]) + " " + Tile(locked[0]), 100, "nothing moved (" + Tile(locked[0]) + " is not your land)"},
      {"drag buyBlock0 " + Tile(land[0]), 1000, ": done"},
  };
  for (const Case& c : cases) {
    Game()->SetSilver(c.silver);
    engine::Engine::StepFrames(2);
    const std::string out = Do(c.line);
    EXPECT_NE(out.find(c.says), std::string::npos) << c.line << ":\n" << out;
  }
}

TEST_F(TerminalViewTest, LandMarkersAreNamedByTheirTileAndOpenByTap) {
  const std::vector<TileBase*> forSale = Tiles(TileType::Available, true);
  ASSERT_FALSE(forSale.empty());
  Game()->SetTileOpenCount(1);
  Game()->SetTileEditMode(true);
  engine::Engine::StepFrames(3);
  const std::string land = "land:" + std::to_string(forSale[0]->indexX) + "," + std::to_string(forSale[0]->indexY);
  const std::string screen = Do("look");
  EXPECT_NE(screen.find("[" + land + "] price 1 land opening"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("[HUD_Tile"), std::string::npos) << screen;
  EXPECT_NE(Do("tap " + land).find(": Hit"), std::string::npos);
  EXPECT_EQ(forSale[0]->type, TileType::Possession);
  EXPECT_NE(Do("tap land:9,9").find("no land marker"), std::string::npos);
}

// A toast over the screen's foot leaves the buttons around it to their taps.
TEST_F(TerminalViewTest, AToastTakesNoTapMeantForAButtonOutsideIt) {
  Screen()->ShowToastText("a toast");
  engine::Engine::StepFrames(10);
  const int32_t tempo = GameManager::gameTempoIndex;
  const std::string out = Do("tap btnTempo");
  EXPECT_NE(out.find("tap btnTempo: Hit"), std::string::npos) << out;
  EXPECT_NE(GameManager::gameTempoIndex, tempo);
  Game()->SetSilver(1000);
  const std::vector<TileBase*> land = Tiles(TileType::Possession, true);
  ASSERT_FALSE(land.empty());
  Screen()->ShowToastText("a toast");
  engine::Engine::StepFrames(10);
  const std::string drag = Do("drag buyBlock0 " + Tile(land[0]));
  EXPECT_NE(drag.find(": done"), std::string::npos) << drag << Do("tap buyBlock0");
}

class TerminalBootTest : public AppBattleTest {};

// `scene Ingame` typed while the game still starts waits for the start-up, then loads the battle.
TEST_F(TerminalBootTest, ASceneTypedDuringTheStartUpWaitsForIt) {
  engine::Engine::ResetAll();
  UserDataManager::ResetForTests();
  Global::ResetBattleEntry();
  engine::Resources::SetRoot(BLOCKHOLD_RESOURCE_DIR);
  Boot::Options opt;
  opt.dataDir = base_ + "/early";
  opt.titleSeconds = 0.5f;
  Boot::Start(opt);
  std::ostringstream out;
  TerminalView view(out);
  view.Execute("scene Ingame");
  EXPECT_NE(out.str().find("scene Ingame"), std::string::npos) << out.str();
  engine::Engine::StepFrames(120);
  const engine::Scene* s = engine::SceneManager::GetActiveScene();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->name(), "Ingame") << "the start-up's own scene change does not take the battle away";
}

}  // namespace
