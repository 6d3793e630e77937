// The lobby's answers to the tutorial targets in a real lobby: every widget a tour spotlights or
// points at answers from the page that shows it, and the conditions it waits on follow the page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ui_query.h"
#include "game/collection_ui/collection_popups.h"
#include "game/tutorial/tutorial_targets.h"
#include "lobby/lobby_fixture.h"

namespace {

class LobbyTargetsTest : public LobbyTest {
 protected:
  static TutorialTargets& T() { return TutorialTargets::Current(); }
  // Shows a lobby page and lets the pager settle.
  void ShowPage(MenuType page) {
    Lobby()->UpdateUIState(static_cast<int32_t>(page));
    engine::Engine::StepSeconds(1.0);
  }
  // Each name answers with a widget of some size.
  static void ExpectShown(const std::vector<std::string>& names) {
    for (const std::string& n : names) {
      const std::optional<TutorialSpot> r = T().Rect(n);
      ASSERT_TRUE(r.has_value()) << n;
      EXPECT_GT(r->size.x, 0) << n;
      EXPECT_GT(r->size.y, 0) << n;
    }
  }
};

TEST_F(LobbyTargetsTest, TheLobbyAnswersItsOwnWidgets) {
  BootLobby();
  for (int32_t m = 0; m < 5; ++m) ExpectShown({TargetName::Tab(m)});
  EXPECT_EQ(T().Holds(TargetName::PagerPage(2)), std::optional<bool>(true)) << "the lobby opens on the Town page";
  EXPECT_EQ(T().Holds(TargetName::PopupShown("quest")), std::optional<bool>(false));
  Lobby()->ShowPopupQuest();
  EXPECT_EQ(T().Holds(TargetName::PopupShown("quest")), std::optional<bool>(true));
  EXPECT_TRUE(T().Act(TargetName::kPagerOff));
  EXPECT_FALSE(T().Act("no.such.action"));
  EXPECT_FALSE(T().Rect("no.such.widget").has_value());
}

TEST_F(LobbyTargetsTest, TheTownAnswersItsBuildingsMenuAndModeButtons) {
  BootLobby();
  ExpectShown({TargetName::Building(static_cast<int32_t>(BuildingType::Stall)),
               TargetName::Building(static_cast<int32_t>(BuildingType::Castle)), std::string(TargetName::kTownBattle),
               std::string(TargetName::kTownQuest), std::string(TargetName::kTownEndless),
               std::string(TargetName::kTownEventStage), std::string(TargetName::kTownSeasonPath),
               std::string(TargetName::kPlayerLevelBadge)});
  EXPECT_EQ(T().Holds(TargetName::kBuildingMenuActive), std::optional<bool>(false));
  EXPECT_FALSE(T().Rect(TargetName::kBuildingMenuUpgrade).has_value()) << "no menu, no button";
  ASSERT_TRUE(engine::ui::UiQuery::Tap("hudStall").ok());
  engine::Engine::StepSeconds(0.5);
  EXPECT_EQ(T().Holds(TargetName::kBuildingMenuActive), std::optional<bool>(true));
  ExpectShown({std::string(TargetName::kBuildingMenuUpgrade)});
  // Away from the Town page its building elements neither show nor answer.
  ShowPage(MenuType::BlockManage);
  EXPECT_FALSE(T().Rect(TargetName::Building(static_cast<int32_t>(BuildingType::Stall))).has_value());
}

TEST_F(LobbyTargetsTest, TheLootAndBlockPagesAnswerTheirCellsAndSlots) {
  BootLobby();
  ShowPage(MenuType::Loot);
  ExpectShown({std::string(TargetName::kLootCell0)});
  ShowPage(MenuType::BlockManage);
  const std::string cell = TargetName::BlockCellAt(1);
  const std::string block1 = TargetName::BlockCellOf(1);
  ExpectShown({TargetName::BlockCellAt(0), cell, block1, TargetName::DeckSlot(0), TargetName::DeckSlot(1),
               TargetName::DeckSlot(2), TargetName::DeckSlot(3)});
  EXPECT_EQ(T().Holds(cell + ".selected"), std::optional<bool>(false));
  EXPECT_EQ(T().Holds(std::string(TargetName::kBlockEquipMode)), std::optional<bool>(false));
  // Block 1's cell is found wherever the order puts it, and its info opens the detail popup with
  // its level-up button.
  const std::optional<TutorialSpot> b1 = T().Rect(block1);
  ASSERT_TRUE(b1.has_value());
  EXPECT_EQ(T().Holds(TargetName::PopupShown("blockDetailInfo")), std::optional<bool>(false));
  CollectionPopups::ShowPopupBlockDetailInfo(UserDataManager::GetUserBlockData(1));
  engine::Engine::StepSeconds(1.0);
  EXPECT_EQ(T().Holds(TargetName::PopupShown("blockDetailInfo")), std::optional<bool>(true));
  ExpectShown({std::string(TargetName::kBlockDetailLevelUp)});
  EXPECT_TRUE(T().Act(TargetName::PopupClose("blockDetailInfo")));
  engine::Engine::StepSeconds(1.0);
  EXPECT_EQ(T().Holds(TargetName::PopupShown("blockDetailInfo")), std::optional<bool>(false));
  EXPECT_FALSE(T().Rect(TargetName::kBlockDetailLevelUp).has_value());
}

}  // namespace
