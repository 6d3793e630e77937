// Sign-in, the citizen's gift and the idle bonus in the booted lobby.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "econ_fixture.h"
#include "game/data/config_data.h"
#include "game/economy_ui/econ_build.h"
#include "game/player/shop_records.h"
#include "game/services/infra.h"
#include "game/shell_ui/popup_get_product.h"
#include "game/ui_kit/ui_localized_text.h"
#include "game/economy_ui/econ_texts.h"
#include "game/framework/module_text.h"

namespace {

class DailyRewardsTest : public EconLobbyTest {
 protected:
  void SetUp() override {
    EconLobbyTest::SetUp();
    BootLobby();
    AdWrapper::SetInst(&ads);
  }
  static std::string Label(const char* button) {
    engine::GameObject* go = engine::ui::UiQuery::FindByName(button);
    engine::Transform* t = go ? go->transform()->Find("txt") : nullptr;
    return t ? engine::ui::UiQuery::TextOf(t->gameObject()) : std::string();
  }
};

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
  p->OnClick_Get();  // claimed: nothing more
  EXPECT_EQ(u->Coin(), coins + p->currentData->rewardValue());
  EXPECT_EQ(UserDataManager::GetSignInNotiCount(), 0);

  // Day 2 is an ad day of type 2: a failed ad grants nothing, an earned one twice the row.
  record.currentDay = 2;
  record.isCurrentGot = false;
  p->SetData(&record);
  ASSERT_EQ(p->currentData->type(), 2);
  EXPECT_TRUE(p->adGetButton->activeSelf());
  EXPECT_TRUE(p->getButton2->activeSelf());
  EXPECT_FALSE(p->getButton1->activeSelf());
  EXPECT_EQ(econbuild::ButtonText(p->adGetButton)->text(), "2倍领取");
  const int32_t gems = u->Gem();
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
  EXPECT_NEAR(u->currentDailyRewardCooltime(), ConfigData::dailyRewardCooltime, 1);
  p->OnClick_Accept();  // accepted: no second ad
  EXPECT_EQ(ads.asked.size(), 1u);
  u->dailyRewardCooltime = Infra::serverTime().AddSeconds(-1);
  EXPECT_TRUE(UserDataManager::CheckDailyRewardAvaliable());
}

TEST_F(DailyRewardsTest, TheIdleBonusKeepsItsOwnEntryWhenTheBackKeyComesDuringItsShow) {
  // Another popup below it, with its own entry.
  Lobby()->ShowPopupQuest();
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
  engine::Engine::StepSeconds(0.5);
  CommandManager::Undo();
  EXPECT_FALSE(p->isShow());
  EXPECT_EQ(plain, 1);
  EXPECT_EQ(CommandManager::GetLength(), 1);
  EXPECT_TRUE(Lobby()->popupQuest->isShow());
}

}  // namespace

namespace {

// Any character of the CJK blocks (UTF-8 lead bytes 0xE3 to 0xE9).
bool HasCjk(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0xE3 && c <= 0xE9) return true;
  return false;
}

// The calendar in English: every text it shows comes from the text table in the player's language,
// the title is the table's and each tile names its day and shows what it grants.
TEST_F(DailyRewardsTest, TheCalendarInEnglishShowsOnlyEnglishTextsWithItsTitleAndAmounts) {
  ModuleText::mCountry = Country::US;
  UILocalizedText::RefreshAll();
  UserSignInData& record = User()->SignInData();
  record.currentTurn = 1;
  record.currentDay = 1;
  record.isCurrentGot = false;
  Lobby()->ShowPopupSignIn();
  engine::Engine::StepSeconds(0.5);
  PopupSignIn* p = Lobby()->popupSignIn.Get();
  auto shownTexts = [p] {
    std::vector<std::string> out;
    std::vector<engine::ui::Text*> all;
    p->gameObject()->GetComponentsInChildren<engine::ui::Text>(all);
    for (engine::ui::Text* t : all)
      if (engine::ui::UiQuery::IsVisible(t->gameObject())) out.push_back(t->text());
    return out;
  };
  std::vector<std::string> texts = shownTexts();
  for (const std::string& t : texts) EXPECT_FALSE(HasCjk(t)) << t;
  EXPECT_NE(std::find(texts.begin(), texts.end(), ModuleText::Get(econtext::kSignInTitle)), texts.end()) << "the title";
  EXPECT_EQ(Label("btnSignInGet"), ModuleText::Get(econtext::kSignInClaim));
  ASSERT_FALSE(p->currentDatas.empty());
  for (size_t i = 0; i < p->currentDatas.size() && i < p->tiles.size(); ++i) {
    const DailyRewardRow* row = p->currentDatas[i];
    SignInRewardItem* tile = p->tiles[i].Get();
    EXPECT_EQ(tile->dayText->text(), "Day " + std::to_string(row->day()));
    if (row->rewardValue() > 1) {
      EXPECT_NE(tile->rewardName->text().find("x" + std::to_string(row->rewardValue())), std::string::npos)
          << "day " << row->day() << " shows its amount";
    }
    EXPECT_FALSE(tile->rewardIcon->sprite().name().empty()) << "day " << row->day() << " shows its reward";
  }
  ASSERT_TRUE(engine::ui::UiQuery::Tap("btnSignInGet").ok());
  EXPECT_EQ(Label("btnSignInGet"), "Come back tomorrow");
  for (const std::string& t : shownTexts()) EXPECT_FALSE(HasCjk(t)) << t;
  ModuleText::mCountry = Country::SC;
  UILocalizedText::RefreshAll();
}

// The economy popups' titles come from the text table in the player's language (or give way to the
// layout's own head); no popup shows its widget's name.
TEST_F(DailyRewardsTest, ThePopupTitlesInEnglishComeFromTheTextTable) {
  ModuleText::mCountry = Country::US;
  UILocalizedText::RefreshAll();
  User()->level = std::max(User()->level, 3);
  UIManager_Outgame* l = Lobby();
  struct Case {
    const char* name;
    std::function<void()> open;
    PopupBase* popup;
    int32_t title;
  } cases[] = {
      {"PopupSignIn", [l] { l->ShowPopupSignIn(); }, l->popupSignIn.Get(), econtext::kSignInTitle},
      {"PopupDailyReward", [l] { l->ShowPopupDailyReward(); }, l->popupDailyReward.Get(), econtext::kDailyGiftTitle},
      {"PopupLevelProgress", [l] { l->ShowPopupLevelProgress(); }, l->popupLevelProgress.Get(), econtext::kProfileTitle},
      {"PopupPlayerLevelProgress", [l] { l->ShowPopupPlayerLevelProgress(); }, l->popupPlayerLevelProgress.Get(),
       econtext::kLevelTrackTitle},
      {"PopupQuest", [l] { l->ShowPopupQuest(); }, l->popupQuest.Get(), econtext::kQuestTitle},
      {"PopupPlayerLevelUp", [l] { l->ShowPopupPlayerLevelUp(); }, l->popupPlayerLevelUp.Get(), econtext::kLevelUpTitle},
      {"PopupPremiumPath", [l] { l->ShowPopupPremiumPath(); }, l->popupPremiumPath.Get(), econtext::kPremiumTitle},
      {"PopupIdleRewardBonus", [l] { l->ShowPopupIdleRewardBonus(nullptr); }, l->popupIdleRewardBonus.Get(),
       econtext::kIdleBonusTitle},
      {"PopupGemMinePackage", [l] { l->ShowPopupGemMinePackage(); }, l->popupGemMinePackage.Get(), econtext::kGemMineTitle},
      {"PopupLootBoxDesc", [l] { l->ShowPopupLootBoxDesc(true); }, l->popupLootboxDesc.Get(), 0},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.popup, nullptr) << c.name;
    c.open();
    engine::Engine::StepSeconds(0.5);
    ASSERT_TRUE(c.popup->isShow()) << c.name;
    engine::Transform* title = c.popup->rtBody ? c.popup->rtBody->transform()->Find("txtTitle") : nullptr;
    ASSERT_NE(title, nullptr) << c.name;
    if (c.title == 0) {
      EXPECT_FALSE(title->gameObject()->activeSelf()) << c.name << ": its layout has its own head";
    } else {
      const std::string text = engine::ui::UiQuery::TextOf(title->gameObject());
      EXPECT_EQ(text, ModuleText::Get(c.title)) << c.name;
      EXPECT_FALSE(HasCjk(text)) << c.name << ": " << text;
    }
    std::vector<engine::ui::Text*> texts;
    c.popup->gameObject()->GetComponentsInChildren<engine::ui::Text>(texts);
    for (engine::ui::Text* t : texts) {
      if (!engine::ui::UiQuery::IsVisible(t->gameObject())) continue;
      EXPECT_NE(t->text(), c.name) << "the widget's own name shows";
    }
    UIManager_Outgame::CloseAll();
    engine::Engine::StepSeconds(0.5);
  }
  ModuleText::mCountry = Country::SC;
  UILocalizedText::RefreshAll();
}

}  // namespace
