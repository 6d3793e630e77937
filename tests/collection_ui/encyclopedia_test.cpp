// The encyclopedia over the lobby: hub, pages, claims, the keyword and tip pages, and its close.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "collection_ui/collection_fixture.h"
#include "game/app/terminal_view.h"
#include "game/collection_ui/encyclopedia.h"
#include "game/data/config_data.h"
#include "game/data/data_manager.h"
#include "game/data/rows.h"
#include "game/data/text_format.h"
#include "game/player/user_entities.h"
#include "game/ui_kit/keyword_tooltip.h"

namespace {

// Exercises the encyclopedia popup: a hub with counts and badges that opens artifact, equipment,
// keyword and tip pages. The tests set the collected and claimed flags on the player's entries,
// open the hub, enter a page and read back what it shows. Opening the hub and entering a page each
// add an entry to the shared back stack, so Back, Close and the back key all have to keep that
// stack in step with the screen. List selection lives in a static, which is reset around each
// test.
class EncyclopediaTest : public CollectionTest {
 protected:
  void SetUp() override {
    CollectionTest::SetUp();
    collectionui::ResetEncyclopediaStatics();
    // Clears both flags on every entry, so the counts and badges in a test come only from what
    // that test sets.
    for (const auto& e : User()->encyclopArtifactDataList) e->isCollected = e->isRewardClaimed = false;
    for (const auto& e : User()->encyclopEquipDataList) e->isCollected = e->isRewardClaimed = false;
  }
  void TearDown() override {
    collectionui::ResetEncyclopediaStatics();
    CollectionTest::TearDown();
  }
  PopupEncyclopedia* Popup() { return host_->popupEncyclopedia.Get(); }
  EncyclopCategory* Category() { return Popup()->encyclopCategory.Get(); }
  EncyclopArtifactPanel* Artifacts() { return Category()->artifactPanel.Get(); }
  static UserEncyclopArtifactData* Artifact(int32_t id) { return UserDataManager::GetUserEncyclopArtifactData(id); }
};

// Reads the hub twice, first with nothing collected and then with some entries collected, because
// its numbers are checked after a fresh opening.
TEST_F(EncyclopediaTest, HubCountsAndBadges) {
  CollectionPopups::ShowPopupEncyclopedia();
  EXPECT_FALSE(Popup()->goArtifactNoti->activeSelf());
  EXPECT_FALSE(Popup()->goEquipmentNoti->activeSelf());
  EXPECT_EQ(Text(Popup()->txtTitle), T(1513));
  const int32_t all = static_cast<int32_t>(User()->encyclopArtifactDataList.size());
  EXPECT_EQ(Text(Popup()->txtArtifactCount), textfmt::Format("[{0} / {1}]", 0, all));
  // Closes the hub through the back stack. The wait lets the hiding finish before the popup is
  // opened again.
  CommandManager::Undo();
  Settle(0.5);
  Artifact(1)->isCollected = true;
  Artifact(2)->isCollected = true;
  Artifact(2)->isRewardClaimed = true;
  User()->encyclopEquipDataList.front()->isCollected = true;
  CollectionPopups::ShowPopupEncyclopedia();
  EXPECT_TRUE(Popup()->goArtifactNoti->activeSelf());
  // Two artifacts are collected and one of them is claimed, so one reward is open. The count text
  // still says 2, since it counts collected entries whether claimed or not.
  EXPECT_EQ(Text(Popup()->txtArtifactNoti), "1");
  EXPECT_TRUE(Popup()->goEquipmentNoti->activeSelf());
  EXPECT_EQ(Text(Popup()->txtArtifactCount), textfmt::Format("[{0} / {1}]", 2, all));
  // One open artifact reward plus one open equipment reward.
  EXPECT_EQ(UserDataManager::GetEncyclopNotiCount(), 2);
}

// Follows one artifact from collected to claimed, then shows an entry that was never collected.
// The board sprites change with the state: highlighted while a reward waits, plain once it is
// taken.
TEST_F(EncyclopediaTest, ClaimPaysFiveGemsOnceAndRedisplaysEveryTime) {
  Artifact(1)->isCollected = true;
  CollectionPopups::ShowPopupEncyclopedia();
  Popup()->OnClick_CategoryArtifact();
  EXPECT_TRUE(Popup()->isArtifactOpened);
  EncyclopArtifactPanel* page = Artifacts();
  // The checks below read the page as artifact 1, so the test stops if another entry is shown.
  ASSERT_EQ(page->shown, Artifact(1)) << "the page opens on artifact 1";
  EXPECT_TRUE(page->goClaim->activeSelf());
  EXPECT_EQ(page->imgBoards[0]->sprite().name(), "UI/BG/ui_board_05-2_up");
  // The gems are compared with this starting value, so the result does not depend on what a new
  // player owns.
  const int32_t gems = User()->Gem();
  page->OnClick_ClaimReward();
  EXPECT_EQ(User()->Gem(), gems + ConfigData::collectionReward);
  EXPECT_TRUE(Artifact(1)->isRewardClaimed);
  EXPECT_EQ(Sounds("sfx_get_gem"), 1);
  // Claimed: neither reward group, the plain boards.
  EXPECT_FALSE(page->goClaim->activeSelf());
  EXPECT_FALSE(page->goUnavailable->activeSelf());
  EXPECT_EQ(page->imgBoards[0]->sprite().name(), "UI/BG/ui_board_05_up");
  // A refused claim grants nothing, plays nothing, and still redisplays the entry.
  page->txtName->SetText("stale");
  // The name field holds a marker text at this point. It can only turn back into the artifact's
  // name if the refused claim redraws the entry.
  page->OnClick_ClaimReward();
  EXPECT_EQ(User()->Gem(), gems + ConfigData::collectionReward);
  EXPECT_EQ(Sounds("sfx_get_gem"), 1);
  EXPECT_EQ(Text(page->txtName), T(Artifact(1)->infoData()->name()));
  // A not collected entry: the silhouette texts and the unavailable group.
  page->SetInfo(Artifact(3));
  EXPECT_EQ(Text(page->txtName), T(1409));
  EXPECT_EQ(Text(page->txtDesc), T(1514));
  EXPECT_TRUE(page->goUnavailable->activeSelf());
  EXPECT_TRUE(page->goNotCollected->activeSelf());
}

TEST_F(EncyclopediaTest, ListSelectionFollowsTheTappedCell) {
  CollectionPopups::ShowPopupEncyclopedia();
  Popup()->OnClick_CategoryArtifact();
  // Opening the page shows artifact 1 but highlights no cell in the list.
  for (const auto& a : Artifacts()->adapters) EXPECT_FALSE(a->adapter->isSelected);
  // Builds a cell by hand and binds it to the list's first adapter, so the selection can be tested
  // without depending on which cells the scroll list has created.
  auto* cell = UIItemEncyclopArtifactBtn::Build(host_->transform())->GetComponent<UIItemEncyclopArtifactBtn>();
  cell->DisplayItem(Artifacts()->adapters.front());
  cell->OnClick_SelectArtifact();
  EXPECT_TRUE(Artifacts()->adapters.front()->adapter->isSelected);
  // The static holds the adapter's address, so this checks for the very same object and not for an
  // equal one.
  EXPECT_EQ(UIItemEncyclopArtifactBtn::selectedArtifact, Artifacts()->adapters.front()->adapter.get());
  // A marker text: if the second tap redrew the page, it would be overwritten.
  Artifacts()->txtName->SetText("unchanged");
  cell->OnClick_SelectArtifact();  // the highlighted cell again: nothing
  EXPECT_EQ(Text(Artifacts()->txtName), "unchanged");
  // Leaving the page forgets the selection.
  Popup()->OnClick_Back();
  EXPECT_EQ(UIItemEncyclopArtifactBtn::selectedArtifact, nullptr);
  // The adapter outlives the visit to the page, so its own flag must be cleared along with the
  // static.
  EXPECT_FALSE(Artifacts()->adapters.front()->adapter->isSelected);
}

// With a count of 0, wrapping the index by the count would be a division by zero, so each control
// must leave the index at 0.
TEST_F(EncyclopediaTest, TipPageWithNoTipsDoesNotDivideByZero) {
  CollectionPopups::ShowPopupEncyclopedia();
  Popup()->OnClick_Tip();
  EncyclopTipPanel* tip = Category()->tipPanel.Get();
  ASSERT_EQ(tip->count, 0);
  tip->OnClick_Right();
  tip->OnClick_Left();
  tip->OnScrollbar(0.7f);
  EXPECT_EQ(tip->index, 0);
  // Sets the count by hand to test the wrap with three tips: left from 0 goes to 2, right from 2
  // goes to 0, and the scrollbar's far end gives the last index, 2.
  tip->count = 3;
  tip->OnClick_Left();
  EXPECT_EQ(tip->index, 2);
  tip->OnClick_Right();
  EXPECT_EQ(tip->index, 0);
  tip->OnScrollbar(1.0f);
  EXPECT_EQ(tip->index, 2);
  EXPECT_EQ(Text(Popup()->txtTitle), T(20000));
}

TEST_F(EncyclopediaTest, KeywordPageRowsToggle) {
  CollectionPopups::ShowPopupEncyclopedia();
  Popup()->OnClick_Keyword();
  UINonLoopScroll* list = Category()->keywordPanel->list.Get();
  // One row per keyword in the data table. The test stops on a mismatch, because the rows are then
  // matched to the table by position.
  ASSERT_EQ(list->itemList.size(), DataManager::keywordData()->size());
  // The cast gives null if the item is of another type, which the assertion below catches before
  // either row is used.
  auto* first = dynamic_cast<UIItemEncyclopKeywordBtn*>(list->itemList.at(0));
  auto* second = dynamic_cast<UIItemEncyclopKeywordBtn*>(list->itemList.at(1));
  ASSERT_TRUE(first && second);
  const KeywordDataRow* row = DataManager::keywordData()->dataList().front();
  EXPECT_EQ(Text(first->txtTitle), textfmt::Format("1. {0}", T(row->name())));
  EXPECT_EQ(Text(first->txtDesc), "");
  // The height of the closed row, kept so that opening must grow it and closing must restore it
  // exactly.
  const float closed = first->rtBody->sizeDelta().y;
  first->OnClick_OpenKeyword();
  EXPECT_TRUE(first->isOpen);
  EXPECT_EQ(Text(first->txtDesc), T(row->desc()));
  EXPECT_GT(first->rtBody->sizeDelta().y, closed);
  second->OnClick_OpenKeyword();
  EXPECT_FALSE(first->isOpen) << "another row closes the open one";
  EXPECT_FLOAT_EQ(first->rtBody->sizeDelta().y, closed);
  // A second tap on the open row closes it, so it is possible to have no row open.
  second->OnClick_OpenKeyword();
  EXPECT_FALSE(second->isOpen);
}

// Closing from inside a page must remove the page's and the popup's own entries from the back
// stack and leave what lies below. It must also come to an end when undoing is blocked.
TEST_F(EncyclopediaTest, CloseUndoesOnlyItsOwnEntriesAndIsBounded) {
  int32_t lobbyClosed = 0;
  CommandManager::Push(engine::Delegate<>([&] { ++lobbyClosed; }));  // a lobby popup underneath
  CollectionPopups::ShowPopupEncyclopedia();
  Popup()->OnClick_CategoryArtifact();
  // Three entries: the lobby popup, the encyclopedia and the artifact page. After the close only
  // the lobby's is left.
  ASSERT_EQ(CommandManager::GetLength(), 3);
  Popup()->OnClick_Close();
  EXPECT_FALSE(Popup()->isShow());
  EXPECT_EQ(CommandManager::GetLength(), 1);
  EXPECT_EQ(lobbyClosed, 0) << "the lobby popup under it stays open";
  EXPECT_FALSE(Popup()->isArtifactOpened);
  // With the back key locked the close still ends (and hides) without looping.
  Settle(0.5);
  CollectionPopups::ShowPopupEncyclopedia();
  Popup()->OnClick_Keyword();
  // With the flag off, undoing is locked, so a close that waited for the stack to shrink would
  // never finish.
  CommandManager::instance()->isEnable = false;
  Popup()->OnClick_Close();
  CommandManager::instance()->isEnable = true;
  EXPECT_FALSE(Popup()->isShow());
  // Only an upper limit is checked: the lobby entry, the popup and the keyword page make 3, and
  // the locked close may not add to them.
  EXPECT_LE(CommandManager::GetLength(), 3);
}

TEST_F(EncyclopediaTest, OverHomeTheBackKeyWalksBackToTheHubThenCloses) {
  CollectionPopups::ShowPopupEncyclopedia();
  Settle(0.5);
  EXPECT_TRUE(Visible(T(1513)));
  EXPECT_TRUE(Visible(T(21010)));
  EXPECT_TRUE(Visible(T(1512)));
  // Taps the real button through the raycast, so the hub must be visible and uncovered over Home.
  EXPECT_TRUE(Tap("UIManager_Outgame/CollectionPopups/popupEncyclopedia/rtBody/goCategoryBtns/btnKeyword"));
  EXPECT_EQ(Popup()->screenCount, 1);
  EXPECT_TRUE(Popup()->goBtnBack->activeSelf());
  // The first back press only leaves the page: the screen count falls from 1 to 0 and the popup
  // stays open. The second press closes the popup and empties the stack.
  PressBack();
  EXPECT_EQ(Popup()->screenCount, 0);
  EXPECT_TRUE(Popup()->goCategoryBtns->activeSelf());
  EXPECT_TRUE(Popup()->isShow());
  PressBack();
  Settle(0.5);
  EXPECT_FALSE(Popup()->isShow());
  EXPECT_EQ(CommandManager::GetLength(), 0);
}

}  // namespace

namespace {

// `look` names each book entry: a found one by its name and its unclaimed reward, the rest as not found.
TEST_F(EncyclopediaTest, TheTerminalNamesTheBooksEntries) {
  // Only artifact 1 is collected, so one screen shows both kinds of entry: a named one with a
  // reward waiting and others not found yet.
  Artifact(1)->isCollected = true;
  CollectionPopups::ShowPopupEncyclopedia();
  Popup()->OnClick_CategoryArtifact();
  Settle(0.5);
  std::ostringstream out;
  TerminalView view(out);
  view.Execute("look");
  const std::string screen = out.str();
  // The artifact's name comes from the text table, so the check does not depend on the language in
  // use. The claim button is matched only up to the opening bracket, which leaves the amount open.
  for (const std::string& says : {"] book: " + T(Artifact(1)->infoData()->name()) + " (reward to claim)",
                                  std::string("] book: not found yet"), std::string("[btnClaim] claim the reward (")})
    EXPECT_NE(screen.find(says), std::string::npos) << says << "\n" << screen;
  // The widget's type name spelled out in words must not show up in place of an entry's
  // description.
  EXPECT_EQ(screen.find("ui item encyclop"), std::string::npos) << screen;
}

}  // namespace
