// The mailbox, coupon, friend-invitation and referrer-entry screens reached by taps from the
// lobby, drawn from their state, with their small effects.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_query.h"
#include "game/data/config_data.h"
#include "game/economy_ui/ui_item_player_level.h"
#include "game/framework/module_text.h"
#include "game/player/user_data.h"
#include "game/services/infra.h"
#include "game/shell_ui/mailbox.h"
#include "game/ui_kit/ui_build.h"
#include "lobby/lobby_fixture.h"

namespace {

using engine::ui::UiQuery;

std::vector<std::shared_ptr<MailboxDataWrapper>> Mails(int32_t n) {
  std::vector<std::shared_ptr<MailboxDataWrapper>> mails;
  for (int32_t i = 0; i < n; ++i) {
    auto m = std::make_shared<MailboxDataWrapper>();
    m->mailbox_id = 100 + i;
    m->sender = "Sender " + std::to_string(i) + "\\nline two";
    m->description = "Body " + std::to_string(i);
    m->item_id = "2";
    m->item_quantity = i % 2 == 0 ? 5 : 0;
    m->start_time = Infra::serverTime().AddSeconds(-100.0 * i);
    m->end_time = Infra::serverTime().AddSeconds(86400);
    mails.push_back(m);
  }
  return mails;
}

class MailScreensTest : public LobbyTest {
 protected:
  void OpenSideMenu() {
    ASSERT_TRUE(UiQuery::Tap("btnSideMenu").ok());
    engine::Engine::StepSeconds(1.0);
  }
};

// The side menu's mail button opens the list; a tapped row opens the mail.
TEST_F(MailScreensTest, TheMailboxListsItsMailsAndOpensOne) {
  BootLobby();
  OpenSideMenu();
  ASSERT_TRUE(UiQuery::Tap("btnMailbox").ok());
  engine::Engine::StepSeconds(0.5);
  PopupMailbox* box = Lobby()->popupMailbox.Get();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->isShow());
  EXPECT_TRUE(UiQuery::IsVisible(box->goEmptyMark.Get())) << "nothing listed yet";

  box->OnMailboxList("[three]", Mails(3));
  engine::Engine::StepFrames(2);
  EXPECT_FALSE(box->goEmptyMark->activeSelf());
  ASSERT_EQ(box->rowViews.size(), 3u);
  EXPECT_FALSE(box->scrollRect->enabled()) << "five or fewer mails do not scroll";
  engine::GameObject* first = box->rowViews[0].Get();
  EXPECT_TRUE(UiQuery::IsVisible(first));
  EXPECT_EQ(UiQuery::TextOf(first->transform()->Find("txtTitle")->gameObject()), "Sender 0\nline two");
  EXPECT_TRUE(first->transform()->Find("goRewardGroup")->gameObject()->activeSelf());
  EXPECT_FALSE(box->rowViews[1]->transform()->Find("imgReward")->gameObject()->activeSelf()) << "a mail without reward";

  ASSERT_TRUE(UiQuery::Tap(box->rowViews[1].Get()).ok());
  engine::Engine::StepSeconds(0.5);
  PopupMailboxOpen* open = Lobby()->popupMailboxOpen.Get();
  ASSERT_TRUE(open->isShow());
  EXPECT_EQ(UiQuery::TextOf(open->view.txtContent->gameObject()), "Body 1");
  EXPECT_EQ(UiQuery::TextOf(open->view.txtBtn->gameObject()), ModuleText::Get(1013));
  // Reading a mail without a reward receives it; the row turns to the received look.
  ASSERT_TRUE(UiQuery::Tap("btnReceive").ok());
  engine::Engine::StepSeconds(0.5);
  EXPECT_FALSE(open->isShow());
  box->RedrawRows();
  EXPECT_TRUE(box->rowViews[1]->transform()->Find("goReceived")->gameObject()->activeSelf());

  // More than five mails scroll.
  box->OnMailboxList("[eight]", Mails(8));
  EXPECT_TRUE(box->scrollRect->enabled());
  EXPECT_EQ(box->rowViews.size(), 8u);
}

// The settings popup's coupon button opens the coupon popup with its opening: the body rises
// from below, then the carriage and the horseman, and the sparkle grows and shrinks again.
TEST_F(MailScreensTest, TheCouponPopupPlaysItsOpening) {
  BootLobby();
  Lobby()->ShowPopupSetting();
  engine::Engine::StepSeconds(0.5);
  ASSERT_TRUE(UiQuery::Tap("btnCoupon").ok());
  PopupCoupon* coupon = Lobby()->popupCoupon.Get();
  ASSERT_TRUE(coupon->isShow());
  EXPECT_LT(coupon->rtBody->localPosition().y, -1000.0f);
  engine::Engine::StepSeconds(0.3);
  EXPECT_NEAR(coupon->rtCarriage->anchoredPosition().y, -117.0f, 1.0f) << "the carriage waits a show's length";
  EXPECT_FLOAT_EQ(coupon->rtSparkle->localScale().x, 0.0f);
  engine::Engine::StepSeconds(0.15);
  EXPECT_NEAR(coupon->rtBody->localPosition().y, 0.0f, 1.0f);
  engine::Engine::StepSeconds(0.4);
  EXPECT_GT(coupon->rtSparkle->localScale().x, 0.0f) << "the sparkle grows";
  engine::Engine::StepSeconds(1.0);
  EXPECT_NEAR(coupon->rtCarriage->anchoredPosition().y, 125.0f, 1.0f);
  EXPECT_NEAR(coupon->rtHorseMan->anchoredPosition().y, 122.0f, 1.0f);
  EXPECT_NEAR(coupon->rtSparkle->localScale().x, 0.0f, 0.01f);
  EXPECT_NEAR(coupon->rtSparkle->localEulerAngles().z, 90.0f, 1.0f);
  // The code typed into the field is the code sent.
  coupon->inputField->SetText("ABC123");
  coupon->OnClick_ApplyCoupon();
  EXPECT_EQ(coupon->inputText, "ABC123");
}

// From level 3 the side menu's invite button opens the invitation with its milestones: five
// friends with 1 and 2 claimed make 3 to 5 claimable, 5 enlarged with a green person.
TEST_F(MailScreensTest, TheInvitationDrawsItsMilestonesAndOpensTheReferrerEntry) {
  BootLobby();
  UserData* u = User();
  u->level = ConfigData::unlockLevelInvite;
  Lobby()->playerLevel->UpdateInfo();  // the level is set, not gained: no level-up popup
  u->inviteRewardList = {1, 1, 0, 0, 0};
  Infra::cachedReferralData = ReferralData{5, "CODE42"};
  OpenSideMenu();
  const engine::ui::TapResult invite = UiQuery::Tap("btnInvite");
  ASSERT_TRUE(invite.ok()) << static_cast<int>(invite.outcome) << " " << invite.hitPath;
  engine::Engine::StepSeconds(0.5);
  PopupFriendsInvitation* p = Lobby()->popupFriendsInvitation.Get();
  ASSERT_TRUE(p->isShow());
  EXPECT_NE(UiQuery::TextOf(p->viewReferralCode->gameObject()).find("CODE42"), std::string::npos);
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const auto& v = p->iconViews[i];
    EXPECT_EQ(v.goParticle->activeSelf(), i >= 2);
    EXPECT_FLOAT_EQ(uibuild::RectOf(v.imgMain.Get())->sizeDelta().x, i == 4 ? 120.0f : 100.0f);
  }
  EXPECT_TRUE(p->iconViews[4].goPersonIcon->activeSelf());
  const engine::Vector3 before = p->iconViews[2].goParticle->transform()->localEulerAngles();
  engine::Engine::StepSeconds(0.5);
  EXPECT_NE(p->iconViews[2].goParticle->transform()->localEulerAngles().z, before.z) << "a claimable particle turns";
  // Claiming milestone 4 draws it claimed.
  const int32_t gems = u->Gem();
  ASSERT_TRUE(UiQuery::Tap(p->iconViews[3].imgMain->gameObject()).ok());
  EXPECT_EQ(u->Gem(), gems + 60);
  EXPECT_FALSE(p->iconViews[3].goParticle->activeSelf());
  // The code is copied.
  ASSERT_TRUE(UiQuery::Tap("btnCode").ok());
  EXPECT_EQ(AppClipboard::Text(), "CODE42");

  // The referrer entry opens from it, with its sparkles cycling.
  ASSERT_TRUE(UiQuery::Tap("imgBtnRegister").ok());
  engine::Engine::StepSeconds(0.5);
  PopupRecommenderInputOpen* entry = Lobby()->popupRecommenderInputOpen.Get();
  ASSERT_TRUE(entry->isShow());
  EXPECT_TRUE(entry->confirmInteractable);
  bool grew = false;
  for (int32_t f = 0; f < 120 && !grew; ++f) {
    engine::Engine::StepFrames(1);
    for (const auto& s : entry->rtParticles) grew = grew || s->localScale().x > 0.5f;
  }
  EXPECT_TRUE(grew);
  // A code accepted before: the confirm button is grey and takes no touch.
  u->registerReferral = 1;
  entry->SetBtnConfirm();
  EXPECT_FALSE(entry->confirmInteractable);
  EXPECT_FLOAT_EQ(entry->imgBtnConfirm->color().r, 0.5f);
  Infra::cachedReferralData.reset();
}

}  // namespace
