// The lobby's ad confirmation: a failed ad keeps the offer open, a watched one closes it without
// the post-popup hook, pays the caller's action once and saves; the three offers' animations.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/save_store.h"
#include "game/data/data_manager.h"
#include "game/data/rows.h"
#include "game/framework/module_text.h"
#include "game/player/user_entities.h"
#include "game/services/ad_wrapper.h"
#include "game/shell_ui/popup_ad_confirm.h"
#include "game/shell_ui/popup_get_product.h"
#include "game/shell_ui/static_canvas_manager.h"
#include "game/ui_kit/toast_popup.h"
#include "lobby/lobby_fixture.h"
#include "support/planned_ads.h"

namespace {

class AdConfirmTest : public LobbyTest {
 protected:
  void TearDown() override {
    // The wrapper holds a plain pointer to the ads member, so it is reset before the fixture and
    // that member go away.
    AdWrapper::SetInst(nullptr);
    LobbyTest::TearDown();
  }
  PlannedAds ads;
};

TEST_F(AdConfirmTest, AFailedAdKeepsTheOfferAndAWatchedOnePaysOnceWithoutTheHook) {
  BootLobby();
  AdWrapper::SetInst(&ads);
  UIManager_Outgame* lobby = Lobby();
  // Counts runs of the caller's action, which captures it by reference; it must outlive the
  // popup's use of the callback.
  int32_t paid = 0;
  lobby->ShowPopupAdConfirm(AdType::EndlessModeEnter, [&paid] { ++paid; });
  engine::Engine::StepSeconds(0.5);
  PopupAdConfirm* popup = lobby->popupAdConfirm.Get();
  ASSERT_TRUE(popup->isShow());
  EXPECT_EQ(popup->txtTitle->text(), ModuleText::Get(1275));
  EXPECT_EQ(CommandManager::GetLength(), 1);

  // Answers are used in order, one per request: the first press fails and the second succeeds.
  ads.answers = {false, true};
  popup->OnClick_Confirm();
  EXPECT_TRUE(popup->isShow()) << "a failed ad keeps the offer";
  EXPECT_EQ(paid, 0);
  EXPECT_EQ(StaticCanvasManager::instance()->toast->txtDesc->text(), ModuleText::Get(1044));
  // The entry on the command stack must survive the failure, since the popup is still open and the
  // back key still has to close it.
  EXPECT_EQ(CommandManager::GetLength(), 1);

  // A package waits in the queue: the hook would open it, and the watched ad does not run it.
  const RewardDataRow* coin = nullptr;
  for (const RewardDataRow* r : DataManager::rewardData()->dataList())
    if (r->rewardItemType == RewardType::Coin) coin = r;
  // The package below needs a real reward id, so the test stops here if the table has no coin row.
  ASSERT_NE(coin, nullptr);
  User()->cachedPackageDataList.push_back(std::make_shared<CachedPackagedData>(RewardType::Coin, coin->id(), 1, 0.0f, false));
  // The count is read after the failed attempt, so only the watched ad can account for the
  // increase.
  const int32_t views = User()->adViewCount;
  popup->OnClick_Confirm();
  engine::Engine::StepSeconds(0.5);
  EXPECT_EQ(ads.asked, (std::vector<AdType>{AdType::EndlessModeEnter, AdType::EndlessModeEnter})) << "a second press asks again";
  EXPECT_FALSE(popup->isShow());
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(User()->adViewCount, views + 1);
  EXPECT_EQ(CommandManager::GetLength(), 0);
  // The package still being queued shows that the hook did not run; closing through the usual path
  // would have taken it out and opened the product popup.
  EXPECT_EQ(User()->cachedPackageDataList.size(), 1u) << "no post-popup hook on this path";
  EXPECT_FALSE(lobby->popupGetProduct->isShow());
  auto saved = engine::SaveStore::GetJson(UserDataManager::GetTableName(UserDataManager::UserDataType::UserData));
  ASSERT_TRUE(saved && saved->is_object());
  // Read back from the save store, not from memory. A missing field gives -1, so it can't pass for
  // the new count.
  EXPECT_EQ(saved->value("adViewCount", -1), views + 1) << "saved";
  EXPECT_FALSE(CommandManager::instance()->isLoading) << "the spinner is down";
}

TEST_F(AdConfirmTest, AWatchedAdAtTheCountsCeilingPaysAndLeavesTheCountThere) {
  BootLobby();
  AdWrapper::SetInst(&ads);
  // One more increment would overflow a signed 32-bit count, so it has to stay at the ceiling
  // while the reward is still paid.
  User()->adViewCount = INT32_MAX;
  int32_t paid = 0;
  Lobby()->ShowPopupAdConfirm(AdType::EndlessModeEnter, [&paid] { ++paid; });
  engine::Engine::StepSeconds(0.5);
  ads.answers = {true};
  Lobby()->popupAdConfirm->OnClick_Confirm();
  engine::Engine::StepSeconds(0.5);
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(User()->adViewCount, INT32_MAX);
}

TEST_F(AdConfirmTest, TheLootBoxOfferAnimatesOnceAndTheOthersLoop) {
  BootLobby();
  struct Case {
    AdType type;
    bool loops;
  } cases[] = {{AdType::LootboxSlot, false}, {AdType::EndlessModeEnter, true}, {AdType::BuildingSlot, true}};
  for (const Case& c : cases) {
    UIManager_Outgame* lobby = Lobby();
    lobby->ShowPopupAdConfirm(c.type, [] {});
    // Two seconds is enough for a looping animation to start again, so more than one start means a
    // loop and exactly one means a single play.
    engine::Engine::StepSeconds(2.0);
    PopupAdConfirm* popup = lobby->popupAdConfirm.Get();
    EXPECT_EQ(popup->animationStarts > 1, c.loops) << EnumName(c.type) << " " << popup->animationStarts;
    // The back key closes it through the standard entry; its group goes with it.
    CommandManager::Undo();
    engine::Engine::StepSeconds(0.5);
    EXPECT_FALSE(popup->isShow());
    // The group may be unset or merely inactive; either counts as gone.
    EXPECT_FALSE(popup->goCurrentDirection && popup->goCurrentDirection->activeSelf()) << EnumName(c.type);
    // Taken after the popup has closed; a loop still running would raise the count during the next
    // second.
    const int32_t starts = popup->animationStarts;
    engine::Engine::StepSeconds(1.0);
    EXPECT_EQ(popup->animationStarts, starts) << "the animation stops with the popup";
  }
  // The close button drops its entry and hides without the hook.
  Lobby()->ShowPopupAdConfirm(AdType::BuildingSlot, [] {});
  engine::Engine::StepSeconds(0.5);
  // Unlike the back key, the button starts from the popup, so it has to remove its own stack
  // entry. A leftover entry would keep the length at 1 and make a later back press act on a hidden
  // popup.
  Lobby()->popupAdConfirm->OnClick_Close();
  engine::Engine::StepSeconds(0.5);
  EXPECT_FALSE(Lobby()->popupAdConfirm->isShow());
  EXPECT_EQ(CommandManager::GetLength(), 0);
}

}  // namespace
