// The town's daily-reward NPC and its entry on the town page: shown while the daily gift can be
// taken, opening the gift popup, leaving after an accepted gift and coming back once the cool-down
// is over; the entry's place beside the season-path icon.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/economy_ui/daily_rewards.h"
#include "game/economy_ui/season_path.h"
#include "game/lobby/town/town_daily_reward.h"
#include "game/player/shop_records.h"
#include "game/ui_kit/ui_build.h"
#include "lobby/town_fixture.h"

namespace {

class TownDailyTest : public TownFixture {
 protected:
  static TownDailyRewardCitizen* Npc() { return Page()->townDailyRewardCitizen.Get(); }
  static UIDailyRewardChecker* Checker() { return Page()->dailyRewardChecker.Get(); }
  static bool NpcShown() { return Npc()->gameObject()->activeInHierarchy(); }
  static bool EntryShown() { return Checker()->rtPivot->gameObject()->activeSelf(); }
  // Raises the player to a level without its level-up popup.
  static void SetLevel(int32_t level) {
    User()->level = level;
    engine::Engine::StepFrames(2);
    UIManager_Outgame::CloseAll();
    engine::Engine::StepFrames(2);
  }
  static void Refresh() {
    Page()->UpdateInfo();
    engine::Engine::StepSeconds(1.0);
  }
};

TEST_F(TownDailyTest, NpcAndEntryShowWhileTheGiftIsAvailableAndTheNpcLeavesAfterAnAcceptedGift) {
  ASSERT_NE(Npc(), nullptr);
  ASSERT_NE(Checker(), nullptr);
  // A new player below level 3: no gift, neither NPC nor entry.
  SetLevel(1);
  Refresh();
  EXPECT_FALSE(NpcShown());
  EXPECT_FALSE(EntryShown());
  EXPECT_NE(Tap("btnDailyRewardCitizen"), engine::ui::TapOutcome::Hit);

  // Level 3: the next refresh brings both in; the NPC hops on the spot.
  SetLevel(3);
  Refresh();
  ASSERT_TRUE(NpcShown());
  EXPECT_TRUE(Npc()->isAnimAvaliable);
  EXPECT_TRUE(Npc()->isRoutineRunning());
  EXPECT_TRUE(EntryShown());
  EXPECT_FLOAT_EQ(Checker()->rtPivot->anchoredPosition().x, 0.0f);
  const float restY = Npc()->originPos.y;
  float top = restY;
  for (int i = 0; i < 150; ++i) {
    engine::Engine::StepFrames(1);
    top = std::max(top, Npc()->rtBody->localPosition().y);
  }
  EXPECT_GT(top, restY + 0.05f) << "it hops";

  // A tap on the NPC opens the gift; an earned ad grants it and the NPC zigzags away.
  {
    auto r = engine::ui::UiQuery::Tap("btnDailyRewardCitizen");
    engine::Engine::StepFrames(2);
    ASSERT_EQ(r.outcome, engine::ui::TapOutcome::Hit) << r.hitPath;
  }
  PopupDailyReward* gift = Lobby()->popupDailyReward.Get();
  ASSERT_TRUE(gift->isShow());
  ads.answers = {true};
  const int32_t gems = User()->Gem();
  EXPECT_EQ(Tap("btnGiftAccept"), engine::ui::TapOutcome::Hit);
  EXPECT_GT(User()->Gem(), gems);
  gift->OnClick_Hide();  // its Confirm button
  EXPECT_FALSE(Npc()->isAnimAvaliable);
  EXPECT_FALSE(Npc()->initialized);
  engine::Engine::StepSeconds(1.0);
  ASSERT_TRUE(NpcShown()) << "still on its way out";
  EXPECT_LT(Npc()->rtBody->localPosition().y, restY);
  engine::Engine::StepSeconds(25.0);
  EXPECT_FALSE(NpcShown()) << "gone below the town";

  // During the cool-down the entry slides out and neither opens the gift.
  Refresh();
  EXPECT_FALSE(NpcShown());
  EXPECT_FALSE(EntryShown());
  Checker()->OnClick_Reward();
  engine::Engine::StepFrames(2);
  EXPECT_FALSE(gift->isShow());

  // Once it is over, both come back on the next refresh.
  Advance(301);
  Refresh();
  EXPECT_TRUE(NpcShown());
  EXPECT_TRUE(Npc()->isAnimAvaliable);
  EXPECT_NEAR(Npc()->rtBody->localPosition().x, Npc()->originPos.x, 0.121f) << "hopping at its place again";
  EXPECT_GE(Npc()->rtBody->localPosition().y, restY);
  EXPECT_TRUE(EntryShown());
  UIManager_Outgame::CloseAll();
  engine::Engine::StepFrames(2);
  auto r = engine::ui::UiQuery::Tap("btnDailyReward");
  engine::Engine::StepFrames(2);
  EXPECT_EQ(r.outcome, engine::ui::TapOutcome::Hit) << r.hitPath;
  EXPECT_TRUE(gift->isShow());
}

TEST_F(TownDailyTest, GiftDeclinedKeepsTheNpcHopping) {
  SetLevel(3);
  Refresh();
  ASSERT_TRUE(NpcShown());
  {
    auto r = engine::ui::UiQuery::Tap("btnDailyReward");
    engine::Engine::StepFrames(2);
    ASSERT_EQ(r.outcome, engine::ui::TapOutcome::Hit) << r.hitPath;
  }
  ads.answers = {false};
  EXPECT_EQ(Tap("btnGiftAccept"), engine::ui::TapOutcome::Hit);
  EXPECT_EQ(Toast(), ModuleText::Get(1044));
  Lobby()->popupDailyReward->OnClick_Hide();
  engine::Engine::StepSeconds(2.0);
  EXPECT_TRUE(NpcShown());
  EXPECT_TRUE(Npc()->isAnimAvaliable);
  EXPECT_TRUE(Npc()->isRoutineRunning());
}

TEST_F(TownDailyTest, EntrySitsBelowTheSeasonPathIconWhileASeasonPathRuns) {
  struct Case {
    bool start;
    int32_t level;
    bool icon;
    float y;
  };
  const Case cases[] = {{true, 3, true, -185.0f}, {true, 2, false, 4.0f}, {false, 5, false, 4.0f}};
  for (const Case& c : cases) {
    auto path = std::make_shared<UserSeasonEventPathData>();
    path->isStart = c.start;
    User()->seasonEventPathData = c.start || c.level ? path : nullptr;
    User()->level = c.level;
    Page()->UpdateInfo();
    UIItemSeasonPathIcon* icon = Page()->seasonPathIcon.Get();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->gameObject()->activeSelf(), c.icon) << c.start << " " << c.level;
    EXPECT_FLOAT_EQ(Checker()->rtBody->anchoredPosition().y, c.y) << c.start << " " << c.level;
  }
  User()->seasonEventPathData = nullptr;  // a save without the record
  Page()->UpdateInfo();
  EXPECT_FLOAT_EQ(Checker()->rtBody->anchoredPosition().y, 4.0f);
}

}  // namespace
