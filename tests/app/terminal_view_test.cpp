// What the terminal view tells a new player, in a battle of the shipped first stage: the HUD's
// numbers with their names, the buy strip and the land markers, the board by block name, and
// commands that explain why they did nothing.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ui/rich_text.h"
#include "engine/ui/ui_query.h"
#include "game/app/boot.h"
#include "game/app/terminal_labels.h"
#include "game/battle/battle_offers.h"
#include "game/battle_ui/buy_strip.h"
#include "game/data/rows.h"
#include "game/framework/module_text.h"
#include "sdk/flp_login_page.h"
#include "game/player/user_data_manager.h"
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
  Do("wait 1");  // the start button has grown in, the land markers stand on their tiles
  const std::string screen = Do("look");
  for (const std::string& says : {std::string("silver: "), std::string("tempo "), std::string("wave: "),
                                  std::string("| bless "), std::string("buy strip:"),
                                  "[buyBlock0] " + kind + " L1 price " + std::to_string(Slot0()->price),
                                  std::string("row 0 is the castle row"), std::string("[waveSkip] START"),
                                  std::string("[btnCommanderSkill] commander skill: "),
                                  std::string("game time stands still at the prompt")})
    EXPECT_NE(screen.find(says), std::string::npos) << says << " in\n" << screen;
}

// Each cell's first line names the tile and the unit's side, level and HP; the line below names
// its kind in the same columns. Every board line fits 80 columns, the kind names (here Chinese,
// two columns a character) included.
TEST_F(TerminalViewTest, TheBoardNamesBlocksByKindAndFitsEightyColumns) {
  const std::vector<TileBase*> land = Tiles(TileType::Possession, true);
  ASSERT_GE(land.size(), 2u);
  BlockSystem::BlockActor* b = PlaceOwn(land[0]->indexX, land[0]->indexY);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(PlaceOwn(land[1]->indexX, land[1]->indexY), nullptr);
  const std::string name = engine::ui::StripRichText(ModuleText::Get(b->infoData()->name()));
  const std::string screen = Do("look");
  std::vector<std::string> lines;
  std::istringstream in(screen);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  const std::string cell = Tile(land[0]).substr(5) + " P L" + std::to_string(b->Level()) + " ";
  bool named = false;
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    const size_t at = lines[i].find(cell);
    if (at == std::string::npos) continue;
    const size_t column = terminal_labels::Columns(lines[i].substr(0, at));
    const std::string below = lines[i + 1];
    size_t byte = 0;
    while (byte < below.size() && terminal_labels::Columns(below.substr(0, byte)) < column) ++byte;
    named = below.compare(byte, name.size(), name) == 0;
  }
  EXPECT_TRUE(named) << name << " under " << cell << " in\n" << screen;
  for (const std::string& l : lines) {
    if (l.find(" foe") != std::string::npos || l.find(" P L") != std::string::npos || l.find(name) != std::string::npos) {
      EXPECT_LE(terminal_labels::Columns(l), 80u) << l;
    }
  }
  EXPECT_EQ(screen.find(" P" + std::to_string(b->ID()) + "L"), std::string::npos) << "no bare kind number\n" << screen;
}

TEST(TerminalColumnsTest, WideCharactersTakeTwoColumnsAndCutsKeepWholeCharacters) {
  const struct {
    const char* text;
    size_t columns;
    size_t fit;          // columns asked of FitColumns
    const char* fitted;  // what fits
  } cases[] = {
      {"Swordsman", 9, 5, "Sword"},
      {"剑士", 4, 3, "剑"},
      {"검사", 4, 4, "검사"},
      {"L1 剑士", 7, 4, "L1 "},
      {"", 0, 3, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(terminal_labels::Columns(c.text), c.columns) << c.text;
    EXPECT_EQ(terminal_labels::FitColumns(c.text, c.fit), c.fitted) << c.text;
  }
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

// A text field is typed into once tapped: the local SDK's account page takes a typed name.
TEST_F(TerminalViewTest, TypedTextGoesIntoTheTappedField) {
  EXPECT_NE(Do("type nobody").find("type: no text field is being edited"), std::string::npos);
  std::optional<std::string> named;
  Flp::FlpLoginPage::Open("player", [&](std::optional<std::string> name) { named = name; });
  engine::Engine::StepFrames(2);
  EXPECT_NE(Do("look").find("[inputFlpAccount] player"), std::string::npos) << "the field and its suggestion show";
  EXPECT_NE(Do("tap inputFlpAccount").find("Hit"), std::string::npos);
  EXPECT_NE(Do("type  Ada Lovelace ").find("type inputFlpAccount: Ada Lovelace"), std::string::npos);
  Do("type Ada");  // a second line replaces the first
  Do("tap btnFlpConfirm");
  EXPECT_EQ(named, std::optional<std::string>("ada"));
}

// A drag that cannot start says what holds it: a popup over the board, or selling while the
// guided battles still run (the sell zone never shows then).
TEST_F(TerminalViewTest, ADragThatCannotStartSaysWhatHoldsIt) {
  const std::vector<TileBase*> land = Tiles(TileType::Possession, true);
  ASSERT_GE(land.size(), 2u);
  ASSERT_NE(PlaceOwn(land[0]->indexX, land[0]->indexY), nullptr);
  ASSERT_NE(PlaceOwn(land[1]->indexX, land[1]->indexY), nullptr);
  auto& flags = UserDataManager::LoadTutorial();
  const size_t end = static_cast<size_t>(TutorialType::End);
  ASSERT_LT(end, flags.size());
  flags[end] = 0;
  EXPECT_NE(Do("drag " + Tile(land[0]) + " sell").find("nothing moved (selling opens once the guided battles are over)"),
            std::string::npos);
  flags[end] = 1;
  Screen()->ShowPause();
  engine::Engine::StepFrames(30);
  const std::string out = Do("drag " + Tile(land[0]) + " " + Tile(land[1]));
  EXPECT_NE(out.find("nothing moved (a popup covers the board: close it first)"), std::string::npos) << out;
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

// The land offer shows only a picture: `look` says what it offers, and a tap by the name it lists
// takes it.
TEST_F(TerminalViewTest, TheLandOfferSaysWhatItOffers) {
  BattleOffers* offers = BattleOffers::instance();
  ASSERT_NE(offers, nullptr);
  // Offered once a bought tile has used the last opening.
  Game()->SetTileOpenCount(0);
  Game()->SetTileEditMode(false);
  offers->OfferLand();
  engine::Engine::StepSeconds(1.0);  // it slides in
  const std::string screen = Do("look");
  const std::string line = "] land ad: watch an ad for three more land openings";
  const size_t at = screen.find(line);
  ASSERT_NE(at, std::string::npos) << screen;
  const size_t open = screen.rfind('[', at);
  const int32_t before = Game()->tileOpenCount();
  EXPECT_NE(Do("tap " + screen.substr(open + 1, at - open - 1)).find(": Hit"), std::string::npos);
  EXPECT_TRUE(StepUntil([before] { return Game()->tileOpenCount() == before + 3; }, 60 * 10)) << "the ad gave no land";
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

// The three ad offers' ad buttons say what they do, in the player's language: "Watch ad", not "AD".
TEST_F(TerminalViewTest, AnAdOffersButtonReadsWatchAd) {
  const std::string label = "[btnViewAD] " + ModuleText::Get(1086);
  BattleOffers::instance()->OfferStartFarmer();
  Do("wait 1");  // popped in
  std::string screen = Do("look");
  EXPECT_NE(screen.find(label), std::string::npos) << screen;
  EXPECT_EQ(screen.find("[btnViewAD] AD"), std::string::npos) << screen;
  Do("tap btnClose");
  Do("wait 1");
  BattleOffers::instance()->ShowMergeBoostIcon();
  BattleOffers::instance()->OpenMergeBoost();
  Do("wait 1");
  screen = Do("look");
  EXPECT_NE(screen.find(label), std::string::npos) << screen;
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
