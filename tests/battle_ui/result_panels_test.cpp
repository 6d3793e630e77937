// The result panels as the battle opens them: what a won or lost stage, event-stage and endless
// battle grants, how each grant shows, the rescued merchant's offer and the taps back to the lobby.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle_ui/ad_battle_fixture.h"
#include "engine/ui/ui_query.h"
#include "game/battle_ui/result_panels.h"
#include "game/data/rows.h"
#include "game/framework/module_text.h"
#include "game/player/user_data.h"
#include "game/ui_kit/ui_item_button.h"

namespace {

// The run's takings the result reads.
struct Takings {
  int32_t loot = 0;
  int32_t gold = 0;
  int32_t gem = 0;
  int32_t iron = 0;
};

// The profile's counters the result grants into.
struct Purse {
  int32_t coin, gem, iron, loot, honor;
  static Purse Now() {
    const UserData* u = UserDataManager::userData();
    return {u->coin, u->gem, u->iron, u->lootScore, u->honor};
  }
  Purse operator-(const Purse& o) const {
    return {coin - o.coin, gem - o.gem, iron - o.iron, loot - o.loot, honor - o.honor};
  }
  bool operator==(const Purse&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Purse& p) {
  return os << "coin " << p.coin << " gem " << p.gem << " iron " << p.iron << " loot " << p.loot << " honor "
            << p.honor;
}

class ResultPanelTest : public AdBattleTest {
 protected:

  static void SetTakings(const Takings& t) {
    Game()->SetLootScore(t.loot);
    Game()->gold = t.gold;
    Game()->gem = t.gem;
    Game()->iron = t.iron;
  }
  // Ends the battle won (at once) or lost (through the defeat's own process) and steps until the
  // result panel opens.
  static bool EndBattle(bool win) {
    if (win)
      Game()->GameClear();
    else
      Game()->GameOver();
    return StepUntil([] { return Screen()->resultShown || Screen()->endlessResultShown; }, 60 * 60);
  }
  static PanelGameOver* Panel() { return Screen()->panelGameOver.Get(); }
  // The labels of the reward slots shown, in slot order.
  static std::vector<std::string> Slots() {
    std::vector<std::string> out;
    PanelGameOver* p = Panel();
    for (size_t i = 0; i < p->goRewards.size(); ++i)
      if (p->goRewards[i]->activeSelf()) out.push_back(p->txtRewards[i]->text());
    return out;
  }
  // Taps the full-screen catcher whenever the tap prompt shows, until the lobby loads.
  static bool TapToLobby() {
    return StepUntil(
        [] {
          if (Global::currentSceneType == SceneType::Home && !engine::SceneManager::loadPending()) return true;
          const PanelGameOver* p = UIManager_Ingame::instance() ? Panel() : nullptr;
          if (p && p->goTouchScreen->activeSelf()) engine::ui::UiQuery::Tap("btnScreen");
          const PanelEndlessResult* e = UIManager_Ingame::instance() ? Screen()->panelEndlessResult.Get() : nullptr;
          if (e && e->goTouchScreen->activeSelf()) engine::ui::UiQuery::Tap("btnScreen");
          return false;
        },
        60 * 120);
  }

};

TEST_F(ResultPanelTest, AStageResultGrantsTheTakingsDoubledOnAClearAndCountsADefeat) {
  struct Case {
    bool win;
    Takings takings;
    std::vector<std::string> slots;
    Purse granted;
  };
  const Case cases[] = {
      // Iron of 0 takes no slot; the clear doubles every grant, the slot keeps the amount before it.
      {true, {12, 150, 3, 0}, {"x12", "x150", "x3"}, {300, 6, 0, 24, 0}},
      // Gold, gems and iron are cut to 999, 9 and 99 before they are granted.
      {true, {0, 1500, 20, 500}, {"x999", "x9", "x99"}, {1998, 18, 198, 0, 0}},
      {false, {12, 150, 3, 4}, {"x12", "x150", "x3", "x4"}, {150, 3, 4, 12, 0}},
      {false, {0, 0, 0, 0}, {}, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.win ? "win " : "loss ") << c.takings.gold);
    StartBattle();
    UserStageData* stage = Global::currentStage;
    ASSERT_NE(stage, nullptr);
    // Every clear reward of the stage taken: the takings alone are granted.
    stage->rewardIndex = stage->maxLevel();
    const int32_t level = stage->level;
    const int32_t defeats = UserDataManager::userData()->totalDefeatStage;
    SetTakings(c.takings);
    const Purse before = Purse::Now();
    ASSERT_TRUE(EndBattle(c.win));
    EXPECT_EQ(Slots(), c.slots);
    EXPECT_EQ(Purse::Now() - before, c.granted);
    EXPECT_EQ(Panel()->goDouble->activeSelf(), c.win) << "the doubling badge shows on a clear only";
    EXPECT_EQ(stage->level, c.win ? level + 1 : level);
    EXPECT_EQ(Panel()->isStageLevelUp, c.win);
    EXPECT_EQ(UserDataManager::userData()->totalDefeatStage, c.win ? defeats : defeats + 1);
    // The prompt's taps (and the level-up showcase's) lead back to the lobby.
    ASSERT_TRUE(TapToLobby());
  }
}

TEST_F(ResultPanelTest, AClearOfTheTopLevelDoublesButShowsNoLevelUp) {
  StartBattle();
  UserStageData* stage = Global::currentStage;
  stage->level = stage->maxLevel();
  stage->rewardIndex = stage->maxLevel();
  SetTakings({0, 10, 0, 0});
  ASSERT_TRUE(EndBattle(true));
  EXPECT_EQ(Slots(), (std::vector<std::string>{"x10"}));
  EXPECT_TRUE(Panel()->goDouble->activeSelf());
  EXPECT_FALSE(Panel()->isStageLevelUp);
  EXPECT_EQ(stage->level, stage->maxLevel());
  // One tap and the lobby: no showcase, no share button.
  ASSERT_TRUE(StepUntil([] { return Panel()->goTouchScreen->activeSelf(); }, 60 * 10));
  engine::ui::UiQuery::Tap("btnScreen");
  engine::Engine::StepFrames(5);
  EXPECT_FALSE(Panel()->goBtnShare->activeSelf());
  ASSERT_TRUE(TapToLobby());
}

// A won stage battle grants the stage's own clear reward of the level won (the one its stage card
// would offer), each once: a player clearing levels 1 and 2 of a stage gets the rewards of both
// levels, a loss or a second clear of the top level none. The title says won or lost.
TEST_F(ResultPanelTest, AClearGrantsTheLevelsClearRewardOnceAndTheTitleSaysWonOrLost) {
  struct Case {
    int32_t level;       // the stage level played
    int32_t claimed;     // the stage's clear rewards taken before
    bool win;
    int32_t bestScore;   // best wave at the level before the battle
    int32_t rewardLevel;  // the level whose reward is granted, 0 for none
  };
  const Case cases[] = {
      {1, 0, true, 0, 1},
      {2, 1, true, 0, 2},
      {2, 1, false, 0, 0},
      {3, 1, true, 0, 3},   // a reward not taken yet is granted with the clear's
      // At the top level the clear reward comes once its waves are all survived, and only once.
      {7, 6, true, 99, 7},
      {7, 7, true, 99, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "level " << c.level << (c.win ? " won" : " lost"));
    StartBattle();
    UserStageData* stage = Global::currentStage;
    ASSERT_NE(stage, nullptr);
    stage->level = c.level;
    stage->rewardIndex = c.claimed;
    stage->bestScore = c.bestScore;
    std::vector<const StageLevelDataRow*> due;
    for (int32_t lv = c.claimed + 1; c.rewardLevel > 0 && lv <= c.rewardLevel; ++lv)
      due.push_back(DataManager::stageLevelData()->Get(stage->infoData()->levelDatas()[static_cast<size_t>(lv - 1)]));
    SetTakings({});
    const Purse before = Purse::Now();
    ASSERT_TRUE(EndBattle(c.win));
    std::vector<std::string> slots;
    Purse granted{0, 0, 0, 0, 0};
    for (const StageLevelDataRow* row : due) {
      ASSERT_NE(row, nullptr);
      slots.push_back("x" + std::to_string(row->rewardValue()));
      const RewardDataRow* reward = DataManager::rewardData()->Get(row->rewardId());
      ASSERT_NE(reward, nullptr);
      if (reward->rewardItemType == RewardType::Coin) granted.coin += row->rewardValue();
      if (reward->rewardItemType == RewardType::Gem) granted.gem += row->rewardValue();
    }
    EXPECT_EQ(Slots(), slots);
    if (c.rewardLevel != 3) {
      EXPECT_EQ(Purse::Now() - before, granted) << "a chest's contents aside";
    }
    EXPECT_EQ(stage->rewardIndex, c.rewardLevel > 0 ? c.rewardLevel : c.claimed);
    EXPECT_FALSE(stage->isGetableReward()) << "nothing is left for the stage card";
    ASSERT_TRUE(StepUntil([] { return Panel()->goTouchScreen->activeSelf(); }, 60 * 10));
    EXPECT_EQ(Panel()->txtResult->text(), ModuleText::Get(c.win ? 50121 : 50122));
    ASSERT_TRUE(TapToLobby());
  }
}

// The first battle's tutorial branch of the result ends with the first battle, so the next
// start-up keeps the profile (a start-up with that step due deletes the save).
TEST_F(ResultPanelTest, TheFirstBattlesTutorialBranchEndsWithTheFirstBattle) {
  StartBattle();
  UserDataManager::LoadTutorial()[static_cast<size_t>(TutorialType::Start)] = 0;
  ASSERT_TRUE(UserDataManager::CheckNeedTutorial(TutorialType::Start));
  ASSERT_TRUE(EndBattle(true));
  ASSERT_TRUE(StepUntil([] { return !UserDataManager::CheckNeedTutorial(TutorialType::Start); }, 60 * 30));
  EXPECT_EQ(Panel()->txtResult->text(), ModuleText::Get(50121));
}

TEST_F(ResultPanelTest, AnEventStageResultGrantsTheLevelsRewardsOnAClearAndNeverDoubles) {
  constexpr int32_t kEvent = 1;
  struct Case {
    bool win;
    int32_t selectBelowTop;  // the selected level lies this far below the highest unlocked one
    std::vector<std::string> slots;
    Purse granted;
    bool levelUp;
  };
  const Case cases[] = {
      // The level row's honor and its reward row, then the run's takings, all at weight 1.
      {true, 0, {"x5", "x7", "x12", "x150"}, {150, 0, 7, 12, 5}, true},
      // A level below the highest unlocked one grants its rewards and does not level up.
      {true, 1, {"x5", "x7", "x12", "x150"}, {150, 0, 7, 12, 5}, false},
      {false, 0, {"x12", "x150"}, {150, 0, 0, 12, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.win ? "win" : "loss") << " below top " << c.selectBelowTop);
    UseWaves({{}, {}, {}}, kEvent * 100 + 1);
    UserEventStageData* e = nullptr;
    for (const auto& s : UserDataManager::userData()->eventStageList)
      if (s->id == kEvent) e = s.get();
    ASSERT_NE(e, nullptr);
    e->level = 2;
    e->selectLevel = 2 - c.selectBelowTop;
    e->passedLevel = 0;
    EventStageLevelDataRow* row = const_cast<EventStageLevelDataRow*>(e->levelData());
    ASSERT_NE(row, nullptr);
    row->SetRewardHonor(5);
    row->SetRewardId(10);  // iron
    row->SetRewardValue(7);
    StartBattle(GameMode::Event, kEvent);
    SetTakings({12, 150, 0, 0});
    const Purse before = Purse::Now();
    const int32_t selected = e->selectLevel;
    ASSERT_TRUE(EndBattle(c.win));
    EXPECT_EQ(Slots(), c.slots);
    EXPECT_EQ(Purse::Now() - before, c.granted);
    EXPECT_FALSE(Panel()->goDouble->activeSelf());
    EXPECT_EQ(e->passedLevel, c.win ? selected : 0);
    EXPECT_EQ(Panel()->isStageLevelUp, c.levelUp);
    EXPECT_EQ(e->level, c.levelUp ? 3 : 2);
    EXPECT_EQ(Panel()->goEventStage->activeSelf(), c.levelUp) << "the event showcase comes with a level-up";
    ASSERT_TRUE(TapToLobby());
  }
}

TEST_F(ResultPanelTest, TheRescuedMerchantPaysHalfTheTaxOfficeOrThreeTimesThatForAnAd) {
  struct Case {
    const char* name;
    bool takeAd;
    bool earned;
    int32_t factor;  // gold granted by the offer, in base amounts
  };
  for (const Case& c : {Case{"ok", false, false, 1}, Case{"ad earned", true, true, 3}, Case{"ad declined", true, false, 1}}) {
    SCOPED_TRACE(c.name);
    SetBuilding(BuildingType::TaxOffice, 5);
    StartBattle();
    Global::currentStage->rewardIndex = Global::currentStage->maxLevel();
    Game()->isRescueTrader = true;
    SetTakings({});
    ASSERT_TRUE(EndBattle(true));
    const int32_t base = static_cast<int32_t>(UserDataManager::GetBuildingEffectValue(BuildingType::TaxOffice)) / 2;
    ASSERT_GT(base, 0);
    ASSERT_TRUE(StepUntil([] { return Panel()->goTouchScreen->activeSelf(); }, 60 * 10));
    engine::ui::UiQuery::Tap("btnScreen");
    ASSERT_TRUE(StepUntil([] { return Panel()->trader->gameObject()->activeSelf(); }, 60));
    engine::Engine::StepSeconds(1.0);
    EXPECT_EQ(Panel()->trader->txtReward->text(), "x" + std::to_string(base));
    const int32_t coin = UserDataManager::userData()->coin;
    ads.earn = c.earned;
    if (c.takeAd) {
      EXPECT_EQ(engine::ui::UiQuery::Tap("itemBtnAd").outcome, engine::ui::TapOutcome::Hit);
      EXPECT_EQ(ads.asked.back(), AdType::ResultReward);
      if (!c.earned) {
        EXPECT_EQ(Screen()->toastIds.back(), 1044);
      }
      EXPECT_EQ(Panel()->trader->gameObject()->activeSelf(), true) << "the offer stays open";
      engine::Engine::StepSeconds(1.0);
    }
    if (c.earned) {
      EXPECT_EQ(Panel()->trader->txtReward->text(), "x" + std::to_string(3 * base));
      // A second ad answer grants nothing more.
      Panel()->OnClick_TraderAd();
    }
    EXPECT_EQ(engine::ui::UiQuery::Tap("itemBtnOk").outcome, engine::ui::TapOutcome::Hit);
    EXPECT_EQ(UserDataManager::userData()->coin - coin, c.factor * base);
    EXPECT_EQ(Slots(), (std::vector<std::string>{"x" + std::to_string(c.factor * base)}));
    ASSERT_TRUE(TapToLobby());
  }
}

TEST_F(ResultPanelTest, AnEndlessResultRecordsTheBestWaveAndQueuesOneChest) {
  struct Case {
    int32_t oldBest;
    bool record;
    Takings takings;
    Purse granted;
  };
  const Case cases[] = {
      {0, true, {12, 1500, 20, 500}, {999, 9, 99, 0, 0}},  // capped; the loot score itself is not granted
      {99, false, {0, 10, 0, 0}, {10, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.oldBest);
    for (int32_t id : {500, 501}) DataManager::waveData()->Get(id)->SetPatternList({});
    UserData* u = UserDataManager::userData();
    u->endlessModeBestScore = c.oldBest;
    const size_t chests = u->cachedPackageDataList.size();
    StartBattle(GameMode::Endless);
    SetTakings(c.takings);
    const int32_t wave = Game()->Wave();
    const Purse before = Purse::Now();
    ASSERT_TRUE(EndBattle(false));
    PanelEndlessResult* panel = Screen()->panelEndlessResult.Get();
    EXPECT_FALSE(Screen()->resultShown) << "the endless result only";
    EXPECT_EQ(Purse::Now() - before, c.granted);
    EXPECT_EQ(u->endlessModeBestScore, c.record ? wave : c.oldBest);
    EXPECT_EQ(panel->goBest->activeSelf(), c.record);
    EXPECT_EQ(panel->txtLootScore->text(), "x" + std::to_string(c.takings.loot));
    ASSERT_EQ(u->cachedPackageDataList.size(), chests + 1) << "one chest waits for the lobby";
    EXPECT_EQ(u->cachedPackageDataList.back()->rewardId, PanelEndlessResult::GetRewardChest(c.takings.loot)->chestId());
    EXPECT_GT(u->currentEndlessModeEnterRemainTime(), 0) << "the endless entry rests";
    ASSERT_TRUE(TapToLobby());
  }
}

// The endless result's pages, as its taps turn them: the statistics page with the top rate and the
// artifact list that expands, then the loot score counted into the chest five at a time.
TEST_F(ResultPanelTest, TheEndlessResultCountsTheLootScoreIntoTheChestFiveAtATime) {
  for (int32_t id : {500, 501}) DataManager::waveData()->Get(id)->SetPatternList({});
  UserDataManager::userData()->endlessModeBestScore = 0;
  StartBattle(GameMode::Endless);
  Game()->SetLootScore(12);
  Game()->SetWave(35);
  ASSERT_TRUE(EndBattle(false));
  PanelEndlessResult* panel = Screen()->panelEndlessResult.Get();
  EXPECT_FLOAT_EQ(PanelEndlessResult::GetUserRank(35), 25.0f);
  EXPECT_TRUE(panel->goTopRate->activeSelf()) << "a new record shows its top rate";

  // The plus button expands the list to 780 high with a minus icon; a second tap collapses it.
  ASSERT_TRUE(StepUntil([panel] { return panel->goTouchScreen->activeSelf(); }, 60 * 10));
  for (const float height : {780.0f, 300.0f}) {
    engine::ui::UiQuery::Tap("btnArtifactExpandToggle");
    engine::Engine::StepSeconds(0.5);
    EXPECT_FLOAT_EQ(panel->rtArtifactList->sizeDelta().y, height);
    EXPECT_EQ(panel->bArtifactListExpand, height > 500.0f);
    EXPECT_NE(panel->imgExpandIcon->sprite().name().find(height > 500.0f ? "minus" : "plus"), std::string::npos)
        << panel->imgExpandIcon->sprite().name();
  }

  // Two taps to the reward page's count-up; the label counts down by five to 0.
  std::vector<std::string> labels{panel->txtLootScore->text()};
  engine::ui::UiQuery::Tap("btnScreen");
  ASSERT_TRUE(StepUntil(
      [&labels] {
        const UIManager_Ingame* ui = UIManager_Ingame::instance();
        const PanelEndlessResult* p = ui ? ui->panelEndlessResult.Get() : nullptr;
        if (!p) return Global::currentSceneType == SceneType::Home;
        if (p->txtLootScore->text() != labels.back()) labels.push_back(p->txtLootScore->text());
        if (p->goTouchScreen->activeSelf()) engine::ui::UiQuery::Tap("btnScreen");
        return false;
      },
      60 * 60));
  EXPECT_EQ(labels, (std::vector<std::string>{"x12", "x7", "x2", "x0"}));
}

}  // namespace
