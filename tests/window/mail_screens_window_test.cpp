// The mailbox, an opened mail, the coupon, the friend invitation and the referrer entry drawn once
// each in the window, offscreen: each screen's main content is on screen and drawn, and none of
// its buttons lies off the screen.
#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/resources.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_query.h"
#include "engine/window/window.h"
#include "game/app/boot.h"
#include "game/data/config_data.h"
#include "game/economy_ui/ui_item_player_level.h"
#include "game/lobby/ui_manager_outgame.h"
#include "game/player/user_data.h"
#include "game/player/user_data_manager.h"
#include "game/services/infra.h"
#include "game/shell_ui/mailbox.h"
#include "game/shell_ui/popup_setting.h"
#include "game/ui_kit/ui_build.h"
#include "support/offscreen_window_fixture.h"
#include "support/scene_steps.h"
#include "window/mouse_events.h"

namespace {

using engine::Vector2;
namespace ui = engine::ui;
namespace win = engine::window;

// One test walks through all the screens in a row, so each step has to leave the lobby in a state
// where the next screen's button can be reached.
class MailScreensWindowTest : public OffscreenWindowTest {
 protected:
  void TearDown() override {
    // The referral data is static and would otherwise still be there for the next test in this
    // process.
    Infra::cachedReferralData.reset();
    OffscreenWindowTest::TearDown();
  }
  // Whether anything but the colour is drawn at the rectangle's centre.
  bool DrawsOver(const engine::Rect& r, std::array<int, 3> under) const { return !Near(At(r.center()), under); }
  // Half a pixel of slack on each side lets a piece that touches the edge pass despite rounding.
  static bool OnScreen(const engine::Rect& r) {
    return r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= 720.5f && r.y + r.height <= 1280.5f;
  }
  // Every button of the screen that shows lies inside the screen.
  void ExpectButtonsOnScreen(PopupBase* popup) {
    std::vector<ui::Button*> buttons;
    // The false argument leaves out inactive children; the loop then also skips the active ones
    // that don't show.
    popup->gameObject()->GetComponentsInChildren<ui::Button>(buttons, false);
    for (ui::Button* b : buttons) {
      if (!ui::UiQuery::IsVisible(b->gameObject())) continue;
      EXPECT_TRUE(OnScreen(uibuild::RectOf(b)->screenRect())) << ui::UiQuery::PathOf(b->gameObject());
    }
  }
  // Read from each popup's own body, which must carry an Image, because this is the colour seen
  // behind its content.
  std::array<int, 3> BodyColor(PopupBase* popup) { return Rgb(popup->rtBody->GetComponent<ui::Image>()->color()); }
};

TEST_F(MailScreensWindowTest, EachScreenDrawsItsContentWithEveryButtonOnScreen) {
  BootToLobby();
  UIManager_Outgame* lobby = UIManager_Outgame::instance();
  ASSERT_NE(lobby, nullptr);
  UserData* u = UserDataManager::userData();
  // The invitation opens only from this level on. The level display is updated straight after, so
  // the lobby has taken in the new level before the first popup.
  u->level = ConfigData::unlockLevelInvite;
  lobby->playerLevel->UpdateInfo();

  // The mailbox, from the side menu, with three mails.
  ClickNamed("btnSideMenu");
  Frames(60);
  ClickNamed("btnMailbox");
  Frames(40);
  PopupMailbox* box = lobby->popupMailbox.Get();
  ASSERT_TRUE(box->isShow());
  std::vector<std::shared_ptr<MailboxDataWrapper>> mails;
  for (int32_t i = 0; i < 3; ++i) {
    auto m = std::make_shared<MailboxDataWrapper>();
    m->mailbox_id = 1 + i;
    m->sender = "Mail " + std::to_string(i);
    m->description = "Hello";
    m->item_id = "2";
    m->item_quantity = 10;
    // An hour past the server's time, so no mail has expired when the rows are drawn.
    m->end_time = Infra::serverTime().AddSeconds(3600);
    mails.push_back(m);
  }
  // The list is handed straight to the popup's handler, so the rows don't depend on an answer from
  // a mail service.
  box->OnMailboxList("[3]", mails);
  // The new rows get two frames to be laid out before they are drawn and measured.
  Frames(2);
  Render();
  const engine::Rect list = uibuild::RectOf(box->scrollRect.Get())->screenRect();
  EXPECT_TRUE(OnScreen(list));
  for (const auto& row : box->rowViews) {
    const engine::Rect r = uibuild::RectOf(row.Get())->screenRect();
    EXPECT_TRUE(list.Contains(r.center()));
    // A row is compared at its centre alone, so the row's own background is enough to count as
    // drawn.
    EXPECT_TRUE(DrawsOver(r, BodyColor(box))) << "a mail row is drawn";
  }
  ExpectButtonsOnScreen(box);

  // A mail opened from its row.
  Click(uibuild::RectOf(box->rowViews[0].Get())->screenCenter());
  Frames(40);
  PopupMailboxOpen* open = lobby->popupMailboxOpen.Get();
  ASSERT_TRUE(open->isShow());
  Render();
  EXPECT_TRUE(OnScreen(uibuild::RectOf(open->view.scrollRect.Get())->screenRect()));
  EXPECT_TRUE(DrawsOver(uibuild::RectOf(open->view.imgReward.Get())->screenRect(), BodyColor(open))) << "the reward picture";
  ExpectButtonsOnScreen(open);
  ClickNamed("btnReceive");
  Frames(40);
  ClickNamed("btnClose");
  Frames(40);

  // The coupon, from the settings popup, once its opening has played.
  lobby->ShowPopupSetting();
  Frames(40);
  ClickNamed("btnCoupon");
  // Longer than the 40 frames given to the other popups, because the carriage and the horseman are
  // measured where the opening leaves them.
  Frames(150);
  PopupCoupon* coupon = lobby->popupCoupon.Get();
  ASSERT_TRUE(coupon->isShow());
  Render();
  EXPECT_TRUE(OnScreen(uibuild::RectOf(coupon->inputField.Get())->screenRect()));
  EXPECT_TRUE(DrawsOver(coupon->rtCarriage->screenRect(), BodyColor(coupon))) << "the carriage";
  EXPECT_TRUE(DrawsOver(coupon->rtHorseMan->screenRect(), BodyColor(coupon))) << "the horseman";
  ExpectButtonsOnScreen(coupon);
  // The coupon was opened from the settings, so it is closed first and the settings after it.
  lobby->ClosePopup(coupon);
  Frames(40);
  lobby->ClosePopup(lobby->popupSetting.Get());
  Frames(40);

  // The friend invitation, from the side menu, and the referrer entry from it.
  Infra::cachedReferralData = ReferralData{3, "ABCD"};
  // The side menu may still be open from the mailbox step. Its button is clicked only when the
  // invitation's button doesn't show, as another click could shut the menu instead.
  if (!ui::UiQuery::IsVisible(ui::UiQuery::FindByName("btnInvite"))) {
    ClickNamed("btnSideMenu");
    Frames(60);
  }
  ClickNamed("btnInvite");
  Frames(40);
  PopupFriendsInvitation* invite = lobby->popupFriendsInvitation.Get();
  ASSERT_TRUE(invite->isShow());
  Render();
  for (const auto& v : invite->iconViews) {
    // The reward's background is measured, so a milestone counts as drawn whatever picture lies on
    // it.
    const engine::Rect r = uibuild::RectOf(v.imgRewardBg.Get())->screenRect();
    EXPECT_TRUE(OnScreen(r));
    EXPECT_TRUE(DrawsOver(r, BodyColor(invite))) << "a milestone is drawn";
  }
  ExpectButtonsOnScreen(invite);
  ClickNamed("imgBtnRegister");
  Frames(40);
  PopupRecommenderInputOpen* entry = lobby->popupRecommenderInputOpen.Get();
  ASSERT_TRUE(entry->isShow());
  Render();
  EXPECT_TRUE(OnScreen(uibuild::RectOf(entry->inputField.Get())->screenRect()));
  // Compared with the colour of the entry's own body, not that of the invitation it was opened
  // from.
  EXPECT_TRUE(DrawsOver(uibuild::RectOf(entry->imgBtnConfirm.Get())->screenRect(), BodyColor(entry))) << "the confirm button";
  ExpectButtonsOnScreen(entry);
}

}  // namespace
