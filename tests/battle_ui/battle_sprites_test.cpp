// Every picture the battle screen asks for is in the shipped sprite manifest: a battle of each mode
// is entered, every popup and the trader are opened, and the battle ends on its result panel; no
// sprite key asked for on the way may be missing.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "battle_flow/flow_fixture.h"
#include "engine/log.h"
#include "game/framework/assets.h"
#include "game/battle/trader_manager.h"
#include "game/battle_ui/battle_popups.h"
#include "game/battle_ui/popup_trader.h"

namespace {

class BattleSpritesTest : public FlowTest {
 protected:
  // The keys the sprite registry was asked for and does not hold.
  static std::set<std::string> Missing(const engine::LogCapture& log) {
    static constexpr std::string_view kMark = " - ";
    std::set<std::string> out;
    for (const auto& e : log.entries())
      if (e.text.rfind("SpriteLoader:", 0) == 0)
        if (const size_t at = e.text.rfind(kMark); at != std::string::npos) out.insert(e.text.substr(at + kMark.size()));
    return out;
  }
  static std::string List(const std::set<std::string>& keys) {
    std::string s;
    for (const auto& k : keys) s += "\n  " + k;
    return s;
  }
};

TEST_F(BattleSpritesTest, EveryPictureOfTheBattleScreenIsInTheManifest) {
  {
    engine::LogCapture log;  // the check sees a key the registry lacks
    Assets::GetSprite("UI/no_such_picture");
    EXPECT_EQ(Missing(log), (std::set<std::string>{"UI/no_such_picture"}));
  }
  for (const GameMode mode : {GameMode::Stage, GameMode::Event, GameMode::Endless}) {
    SCOPED_TRACE(EnumName(mode));
    if (mode == GameMode::Endless)
      for (int32_t id : {500, 501}) DataManager::waveData()->Get(id)->SetPatternList({});
    else
      UseWaves({{}, {}, {}}, 101);
    engine::LogCapture log;
    StartBattle(mode, 1);
    ASSERT_TRUE(StepToRest());
    PlaceOwn(2, 0);
    UIManager_Ingame* ui = Screen();
    ui->ShowWarGoddessADIcon();
    ui->ShowStartFarmerIcon();
    // Each popup opened and closed again.
    ui->ShowPause();
    engine::Engine::StepSeconds(0.5);
    ui->HidePause();
    ui->OpenMergeBoost();
    engine::Engine::StepSeconds(1.0);
    ui->HideWarGoddess();
    BattleOffers::instance()->OfferTimeRewind();
    engine::Engine::StepSeconds(1.0);
    ui->popupTimeRewind->OnClick_Close();
    engine::Engine::StepSeconds(1.0);
    ui->ShowStartFarmer();
    engine::Engine::StepSeconds(1.0);
    ui->HideStartFarmer(nullptr);
    if (!TraderManager::instance()->isShowTrader) TraderManager::instance()->ShowTrader();
    ui->ShowPopupTrader();
    engine::Engine::StepSeconds(1.0);
    ui->popupTrader->SelectProduct(ui->popupTrader->itemTraderProduct.at(0).Get());
    ui->HidePopupTrader();
    engine::Engine::StepSeconds(0.5);
    Game()->SetLootScore(30);
    Game()->gold = 5;
    Game()->gem = 1;
    Game()->iron = 1;
    if (mode == GameMode::Endless)
      Game()->GameOver();
    else
      Game()->GameClear();
    ASSERT_TRUE(StepUntil([] { return Screen()->resultShown || Screen()->endlessResultShown; }, 60 * 60));
    engine::Engine::StepSeconds(3.0);
    const std::set<std::string> missing = Missing(log);
    EXPECT_TRUE(missing.empty()) << missing.size() << " sprite keys have no picture:" << List(missing);
  }
}

}  // namespace
