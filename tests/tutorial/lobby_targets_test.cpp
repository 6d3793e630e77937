// The lobby's answers to the tutorial targets in a real lobby: its tabs, pager and popups answer;
// the widgets of screens still to come answer nothing, so a tour that waits on them ends.
#include <gtest/gtest.h>

#include "game/tutorial/tutorial_targets.h"
#include "lobby/lobby_fixture.h"

namespace {

class LobbyTargetsTest : public LobbyTest {};

TEST_F(LobbyTargetsTest, TheLobbyAnswersItsOwnWidgetsAndNothingForTheOthers) {
  BootLobby();
  TutorialTargets& t = TutorialTargets::Current();
  for (int32_t m = 0; m < 5; ++m) {
    const std::optional<TutorialSpot> tab = t.Rect(TargetName::Tab(m));
    ASSERT_TRUE(tab.has_value()) << m;
    EXPECT_GT(tab->size.x, 0) << m;
  }
  EXPECT_TRUE(t.Rect(TargetName::kTownBattle).has_value());
  EXPECT_EQ(t.Holds(TargetName::PagerPage(2)), std::optional<bool>(true)) << "the lobby opens on the Town page";
  EXPECT_EQ(t.Holds(TargetName::PopupShown("quest")), std::optional<bool>(false));
  Lobby()->ShowPopupQuest();
  EXPECT_EQ(t.Holds(TargetName::PopupShown("quest")), std::optional<bool>(true));
  EXPECT_FALSE(t.Position(TargetName::Building(11)).has_value());
  EXPECT_FALSE(t.Holds(TargetName::kBuildingMenuActive).has_value());
  EXPECT_TRUE(t.Act(TargetName::kPagerOff));
  EXPECT_FALSE(t.Act("no.such.action"));
}

}  // namespace
