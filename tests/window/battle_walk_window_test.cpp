// The popups a battle opens, drawn offscreen one after another over stage 1 and each checked as
// screen_walk.h says: the three ad offers, the trader, an artifact, the pause popup and its
// give-up question, then the victory panel and the rescued merchant's offer; and the defeat panel.
#include <functional>
#include <string>
#include <vector>

#include "engine/input.h"
#include "game/battle/trader_manager.h"
#include "game/battle_ui/result_panels.h"
#include "game/data/data_manager.h"
#include "game/data/rows.h"
#include "window/battle_window_fixture.h"
#include "window/screen_walk.h"

namespace {

namespace ui = engine::ui;

class BattleWalkWindowTest : public BattleWindowTest {
 protected:
  void Tap(const char* name) {
    const auto r = ui::UiQuery::Tap(name);
    EXPECT_TRUE(r.ok()) << "tap " << name << ": " << ui::TapOutcomeName(r.outcome) << " " << r.hitPath;
    Frames(60);
  }
  void Back() {
    engine::Input::PressKey(engine::KeyCode::Escape);
    Frames(60);
  }
  // Steps until the result panel has opened and played in.
  bool ToResult() {
    if (!StepUntil([] { return Screen()->resultShown; }, 60 * 60)) return false;
    Frames(180);
    return true;
  }
};

TEST_F(BattleWalkWindowTest, EveryPopupOfAWonBattleShowsItsPicturesTextsAndButtons) {
  EnterStageOne();
  ScreenChecks walk(*window);
  engine::LogCapture log;
  BattleOffers* offers = BattleOffers::instance();
  ASSERT_NE(offers, nullptr);
  const ArtifactDataRow* artifact = DataManager::artifactData()->dataList().front();
  struct Step {
    const char* screen;
    std::function<void()> open;
    std::function<void()> close;
  };
  const std::vector<Step> steps = {
      {"the start farmer offer", [&] { offers->OfferStartFarmer(); }, [&] { Tap("btnClose"); }},
      {"the merge boost offer",
       [&] {
         offers->ShowMergeBoostIcon();
         Frames(90);  // the icon slides in
         offers->OpenMergeBoost();
       },
       [&] { offers->CloseMergeBoost(); }},
      {"the time rewind offer",
       [&] {
         Blocks()->deadBlockList.emplace_back(1, 1);
         offers->OfferTimeRewind();
       },
       [&] { Tap("btnClose"); }},
      {"the trader",
       [&] {
         TraderManager::instance()->ShowTrader();
         Screen()->ShowPopupTrader();
       },
       [&] { Back(); }},
      {"an artifact",
       [&] {
         offers->FoundArtifact(Board()->Item(2, 0)->position(), artifact);
         // Its card shows once the icon has flown up from the tile.
         StepUntil([] { return ui::UiQuery::IsVisible(ui::UiQuery::Resolve("btnOk")); }, 60 * 5);
       },
       [&] { Tap("btnOk"); }},
      {"the pause popup", [&] { Tap("goPause"); }, [] {}},
      {"the give-up question", [&] { Tap("btnGiveUp"); }, [&] {
         Back();
         Back();
       }},
  };
  for (const Step& s : steps) {
    s.open();
    Frames(60);
    walk.Check(s.screen, log);
    s.close();
    Frames(30);
  }
  Game()->SetLootScore(12);
  Game()->gold = 150;
  Game()->isRescueTrader = true;  // the merchant was rescued: his offer follows the panel
  Game()->GameClear();
  ASSERT_TRUE(ToResult());
  walk.Check("the victory panel", log);
  // The taps on the panel lead to the rescued merchant's offer.
  ASSERT_TRUE(StepUntil([&] {
    const UIItemRescueTrader* t = Screen()->panelGameOver->trader.Get();
    if (t && t->gameObject()->activeInHierarchy()) return true;
    if (Screen()->panelGameOver->goTouchScreen->activeSelf()) ui::UiQuery::Tap("btnScreen");
    return false;
  }, 60 * 30));
  Frames(60);
  walk.Check("the rescued merchant's offer", log);
}

TEST_F(BattleWalkWindowTest, TheDefeatPanelShowsItsPicturesTextsAndButtons) {
  EnterStageOne();
  ScreenChecks walk(*window);
  engine::LogCapture log;
  Game()->SetLootScore(12);
  Game()->gold = 150;
  Game()->GameOver();
  ASSERT_TRUE(ToResult());
  walk.Check("the defeat panel", log);
}

}  // namespace
