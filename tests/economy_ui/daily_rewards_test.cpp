// Sign-in, the citizen's gift and the idle bonus in the booted lobby.
#include <gtest/gtest.h>

#include "econ_fixture.h"
#include "game/data/config_data.h"
#include "game/economy_ui/econ_build.h"
#include "game/player/shop_records.h"
#include "game/services/infra.h"
#include "game/shell_ui/popup_get_product.h"

namespace {

// The fixture boots the lobby and installs the planned ads for every test here, so a test only
// fills ads.answers before it triggers an ad; the base TearDown takes them out again.
class DailyRewardsTest : public EconLobbyTest {
 protected:
  void SetUp() override {
    EconLobbyTest::SetUp();
    BootLobby();
    AdWrapper::SetInst(&ads);
  }
  // The caption sits on a child named "txt". A missing button or child gives an empty string, so a
  // wrong name fails the comparison instead of crashing.
  static std::string Label(const char* button) {
    engine::GameObject* go = engine::ui::UiQuery::FindByName(button);
    engine::Transform* t = go ? go->transform()->Find("txt") : nullptr;
    return t ? engine::ui::UiQuery::TextOf(t->gameObject()) : std::string();
  }
};

// The popup reads the same record the test edits, so resetting the day and the claimed flag
// replays sign-in without moving the clock.
TEST_F(DailyRewardsTest, SignInShowsTheButtonsOfTheDaysTypeAndClaimsOnceOrByAdTimesT) {
  UserData* u = User();
  UserSignInData& record = u->SignInData();
  record.currentTurn = 1;
  record.currentDay = 1;
  record.isCurrentGot = false;
  const int32_t coins = u->Coin();
  Lobby()->ShowPopupSignIn();
  engine::Engine::StepSeconds(0.5);
  PopupSignIn* p = Lobby()->popupSignIn.Get();
  ASSERT_NE(p->currentData, nullptr);
  EXPECT_EQ(p->currentData->type(), 1);
  EXPECT_TRUE(Visible("btnSignInGet"));
  EXPECT_FALSE(Visible("btnSignInAd"));
  EXPECT_EQ(Label("btnSignInGet"), "领取");
  ASSERT_TRUE(engine::ui::UiQuery::Tap("btnSignInGet").ok());
  EXPECT_EQ(u->Coin(), coins + p->currentData->rewardValue());
  EXPECT_TRUE(record.isCurrentGot);
  EXPECT_EQ(Label("btnSignInGet"), "明日再来");
  EXPECT_TRUE(Lobby()->popupGetProduct->isShow());
  // Calling the handler directly goes past the button, so this proves the claimed flag itself
  // stops a second grant.
  p->OnClick_Get();  // claimed: nothing more
  EXPECT_EQ(u->Coin(), coins + p->currentData->rewardValue());
  EXPECT_EQ(UserDataManager::GetSignInNotiCount(), 0);

  // Day 2 is an ad day of type 2: a failed ad grants nothing, an earned one twice the row.
  record.currentDay = 2;
  record.isCurrentGot = false;
  // The record changed under the open popup; SetData makes it take up the day 2 row and switch its
  // buttons.
  p->SetData(&record);
  ASSERT_EQ(p->currentData->type(), 2);
  EXPECT_TRUE(p->adGetButton->activeSelf());
  EXPECT_TRUE(p->getButton2->activeSelf());
  EXPECT_FALSE(p->getButton1->activeSelf());
  EXPECT_EQ(econbuild::ButtonText(p->adGetButton)->text(), "2倍领取");
  const int32_t gems = u->Gem();
  // The answers are used in order: the first ad fails, the second is earned. With 100 gems and a
  // row worth 10, the count stays 100, then becomes 120.
  ads.answers = {false, true};
  p->OnClick_AdGet();
  EXPECT_EQ(u->Gem(), gems);
  EXPECT_FALSE(record.isCurrentGot);
  p->OnClick_AdGet();
  EXPECT_EQ(u->Gem(), gems + 2 * p->currentData->rewardValue());
  EXPECT_TRUE(record.isCurrentGot);
  EXPECT_FALSE(p->getButton2->activeSelf());
  EXPECT_EQ(ads.asked, (std::vector<AdType>{AdType::SignIn, AdType::SignIn}));
}

TEST_F(DailyRewardsTest, TheCitizensGiftGrantsForAnAdAndWaitsItsCooldown) {
  UserData* u = User();
  u->level = std::max(u->level, ConfigData::unlockLevelDailyReward);
  u->dailyRewardAdViewCount = 0;
  // This field holds the moment the gift becomes available, so setting it to the present server
  // time makes the gift ready at once.
  u->dailyRewardCooltime = Infra::serverTime();
  ASSERT_TRUE(UserDataManager::CheckDailyRewardAvaliable());
  Lobby()->ShowPopupDailyReward();
  PopupDailyReward* p = Lobby()->popupDailyReward.Get();
  const int32_t gems = u->Gem();
  ads.answers = {true};
  p->OnClick_Accept();
  EXPECT_TRUE(p->isAccepted);
  EXPECT_EQ(u->dailyRewardAdViewCount, 1);
  EXPECT_GT(u->Gem(), gems);
  EXPECT_FALSE(UserDataManager::CheckDailyRewardAvaliable()) << "within the 300 s cooldown";
  // The accepted gift moves that moment one full cooldown ahead; the tolerance of 1 allows for the
  // clock advancing between the calls.
  EXPECT_NEAR(u->currentDailyRewardCooltime(), ConfigData::dailyRewardCooltime, 1);
  p->OnClick_Accept();  // accepted: no second ad
  EXPECT_EQ(ads.asked.size(), 1u);
  // One second in the past ends the wait without running the clock through the cooldown.
  u->dailyRewardCooltime = Infra::serverTime().AddSeconds(-1);
  EXPECT_TRUE(UserDataManager::CheckDailyRewardAvaliable());
}

TEST_F(DailyRewardsTest, TheIdleBonusKeepsItsOwnEntryWhenTheBackKeyComesDuringItsShow) {
  // Another popup below it, with its own entry.
  Lobby()->ShowPopupQuest();
  // The quest popup holds the first back-key entry, so a wrong extra pop later would show as a
  // count below 2.
  ASSERT_EQ(CommandManager::GetLength(), 1);
  int32_t plain = 0;
  Lobby()->ShowPopupIdleRewardBonus([&plain] { ++plain; });
  PopupIdleRewardBonus* p = Lobby()->popupIdleRewardBonus.Get();
  ASSERT_TRUE(p->sequenceRunning());
  CommandManager::Undo();  // the back key during the show
  EXPECT_TRUE(p->isShow());
  EXPECT_EQ(CommandManager::GetLength(), 2) << "the popup keeps its entry";
  p->OnClick_Ok();  // ignored during the show; pops nothing
  EXPECT_EQ(CommandManager::GetLength(), 2);
  EXPECT_TRUE(Lobby()->popupQuest->isShow());
  // Lets the show sequence finish, after which the same back key closes the popup, runs the plain
  // callback once and leaves the quest entry.
  engine::Engine::StepSeconds(0.5);
  CommandManager::Undo();
  EXPECT_FALSE(p->isShow());
  EXPECT_EQ(plain, 1);
  EXPECT_EQ(CommandManager::GetLength(), 1);
  EXPECT_TRUE(Lobby()->popupQuest->isShow());
}

}  // namespace
