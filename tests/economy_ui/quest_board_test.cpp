// The quest board in the booted lobby: its order, bar and goal, a claim, a reroll, the refill
// wait, and the toast naming the quest that was cleared.
#include <gtest/gtest.h>

#include "econ_fixture.h"
#include "game/data/config_data.h"
#include "game/data/text_format.h"
#include "game/economy_ui/economy_rules.h"
#include "game/economy_ui/ui_item_quest_noti.h"
#include "game/framework/module_text.h"
#include "game/services/global.h"
#include "game/services/infra.h"
#include "game/shell_ui/common_popup.h"
#include "game/shell_ui/static_canvas_manager.h"

namespace {

class QuestBoardTest : public EconLobbyTest {
 protected:
  void SetUp() override {
    EconLobbyTest::SetUp();
    BootLobby();
    u = User();
    ASSERT_GE(u->questList.size(), 3u);
    board = Lobby()->popupQuest.Get();
    ASSERT_NE(board, nullptr);
    const auto& rows = DataManager::questData()->dataList();
    ASSERT_GE(rows.size(), 3u);
    for (const QuestDataRow* r : rows) ids.push_back(r->id());
    std::sort(ids.begin(), ids.end());
  }
  static const QuestDataRow* Row(int32_t id) { return DataManager::questData()->Get(id); }
  void Clear(UserQuestData& q) { q.currentValue = Row(q.id)->conditionValue(); }

  UserData* u = nullptr;
  PopupQuest* board = nullptr;
  std::vector<int32_t> ids;
};

TEST_F(QuestBoardTest, TheBoardSortsClearedFirstThenByIdWithItsBarAndGoal) {
  // Slot 0 the lowest id (active), slot 1 empty and waiting, slot 2 the highest id cleared.
  u->questList[0]->SetInfo(ids[0]);
  u->questList[1]->SetComplete();
  u->questList[2]->SetInfo(ids[1]);
  Clear(*u->questList[2]);
  u->questProgressScore = 60;
  Lobby()->ShowPopupQuest();
  engine::Engine::StepSeconds(0.5);
  EXPECT_EQ(u->questList[0]->id, ids[1]);  // cleared first
  EXPECT_EQ(u->questList[1]->id, ids[0]);
  EXPECT_TRUE(u->questList[2]->isEmpty());  // empty last
  EXPECT_TRUE(board->itemQuestList[0]->goClearGroup->activeSelf());
  EXPECT_TRUE(Visible("txtRemainTime2"));
  EXPECT_EQ(board->itemQuestList[1]->txtQuestProgress->text(),
            textfmt::Format("{0} / {1}", 0, Row(ids[0])->conditionValue()));
  // Bar and goal from the milestone rows.
  std::vector<int32_t> goals;
  int32_t passed = 0;
  const auto& ms = DataManager::questProgressRewardData()->dataList();
  for (size_t k = 0; k < ms.size(); ++k) {
    goals.push_back(ms[k]->goalValue());
    if (k + 1 < ms.size() && 60 >= ms[k]->goalValue()) ++passed;
  }
  EXPECT_FLOAT_EQ(board->fillWidth, economy_rules::QuestFillWidth(passed, 60));
  EXPECT_EQ(board->progressText->text(), textfmt::Format("{0}/{1}", 60, economy_rules::QuestGoal(goals, 60)));
}

TEST_F(QuestBoardTest, AClaimGrantsAndWaitsTwelveHoursAndARerollDrawsAnotherQuest) {
  u->questList[0]->SetInfo(ids[0]);
  Clear(*u->questList[0]);
  u->questList[1]->SetInfo(ids[1]);
  u->questList[2]->SetInfo(ids[2]);
  u->questProgressScore = 0;
  Lobby()->ShowPopupQuest();
  engine::Engine::StepSeconds(0.5);
  UIItemQuest* cleared = board->itemQuestList[0].Get();
  ASSERT_EQ(cleared->cachedData->id, ids[0]);
  const int32_t points = Row(ids[0])->rewardProgressScore();
  ASSERT_TRUE(engine::ui::UiQuery::Tap("btnReward0").ok());
  EXPECT_EQ(u->questProgressScore, points);
  EXPECT_TRUE(cleared->cachedData->isEmpty());
  EXPECT_NEAR(cleared->cachedData->currentRemainTime(), ConfigData::questLoadingTime, 1);
  // The waiting slot's accept cannot skip the wait.
  cleared->OnClick_Accept();
  EXPECT_TRUE(cleared->cachedData->isEmpty());
  // The next redraw moves the emptied slot last.
  board->UpdateInfo(0);
  EXPECT_TRUE(u->questList[2]->isEmpty());

  // A reroll by a watched ad draws another quest with no progress; a failed ad keeps it.
  AdWrapper::SetInst(&ads);
  UIItemQuest* active = board->itemQuestList[0].Get();
  const int32_t before = active->cachedData->id;
  active->cachedData->currentValue = 0;
  ads.answers = {false, true};
  active->OnClick_Reset();
  StaticCanvasManager::CommonPopupInstance()->OnClick_Button1();
  EXPECT_EQ(active->cachedData->id, before);
  active->OnClick_Reset();
  StaticCanvasManager::CommonPopupInstance()->OnClick_Button1();
  EXPECT_NE(active->cachedData->id, before);
  EXPECT_EQ(active->cachedData->currentValue, 0);
  EXPECT_EQ(ads.asked, (std::vector<AdType>{AdType::ResetQuest, AdType::ResetQuest}));
}

TEST_F(QuestBoardTest, AClearedQuestsToastNamesItAfterTheBoardReSorts) {
  // Slot 2 holds the quest that will be cleared; the board then moves it to the top.
  u->questList[0]->SetInfo(ids[2]);
  u->questList[1]->SetInfo(ids[1]);
  u->questList[2]->SetInfo(ids[0]);
  UIItemQuestNoti::clearQuestIdxQ.clear();
  const QuestDataRow* row = Row(ids[0]);
  // Reported as during a battle: the notice waits in the queue.
  Global::currentSceneType = SceneType::Ingame;
  UserDataManager::ReportQuest(row->questConditionType, row->conditionValue(), 0);
  Global::currentSceneType = SceneType::Home;
  ASSERT_FALSE(UIItemQuestNoti::clearQuestIdxQ.empty());
  EXPECT_EQ(UIItemQuestNoti::clearQuestIdxQ.back(), ids[0]);
  Lobby()->ShowPopupQuest();  // re-sorts: the cleared quest is now in slot 0
  EXPECT_EQ(u->questList[0]->id, ids[0]);
  const std::string content = UIItemQuestNoti::ContentOf(ids[0]);
  EXPECT_NE(content.find(ModuleText::Get(row->name())), std::string::npos);
  StaticCanvasManager::ShowQuestNoti();
  engine::Engine::StepSeconds(0.2);
  UIItemQuestNoti* noti = StaticCanvasManager::instance()->questNoti.Get();
  ASSERT_NE(noti, nullptr);
  EXPECT_NE(noti->txtContent->text().find(ModuleText::Get(row->name())), std::string::npos);
}

}  // namespace
