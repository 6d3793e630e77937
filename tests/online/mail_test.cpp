// Mail, coupons and referral through Infra's handlers and their screens, against a fake HTTP
// layer.
#include <gtest/gtest.h>

#include "game/player/user_entities.h"
#include "game/services/notice_board.h"
#include "game/shell_ui/mailbox.h"
#include "game/shell_ui/ui_item_time_sync.h"
#include "online_fixture.h"

namespace online_test {
namespace {

// Starts each test with a game token, an empty mail state and a fixed server clock, so the first
// request recorded is the test's own.
class MailTest : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    // The mail lists outlive a single test, so they are emptied before and after each one.
    Infra::ResetMail();
    OnlineSettings::SetServerBase("http://127.0.0.1:9032");
    // A cloud login holds the game token the services are asked under.
    SyncDataTool::SyncDataTool::LogIn("me", "t", nullptr);
    http->LoginOk({}, "game-token");
    http->sent.clear();
    // Lies between the start and end times that the helper below writes, so a mail is current
    // unless its flag says otherwise.
    Infra::SetServerTime(engine::DateTime::FromParts(2025, 1, 1));
  }
  void TearDown() override {
    Infra::ResetMail();
    Infra::ResetClock();
    OnlineTest::TearDown();
  }
  // Builds one entry of the server's list as JSON text. The sender holds a backslash and the
  // letter n, two characters that the screen has to turn into a line break.
  static std::string Mail(int id, const std::string& itemId, int quantity, bool received = false, bool expired = false,
                          const std::string& start = "2024-12-01T00:00:00Z") {
    return nlohmann::json{{"mailbox_id", id},
                          {"sender", "GM\\nTeam"},
                          {"description", "hi"},
                          {"item_id", itemId},
                          {"item_quantity", quantity},
                          {"received", received},
                          {"expired", expired},
                          {"start_time", start},
                          {"end_time", "2025-01-02T00:00:00Z"}}
        .dump();
  }
  // Showing the popup sends the list request and the reply is given at once, so the rows are
  // filled when this returns.
  PopupMailbox* OpenMailbox(const std::string& reply) {
    auto* popup = engine::GameObject::Create("PopupMailbox")->AddComponent<PopupMailbox>();
    popup->Show(nullptr, 0);
    http->Reply(200, reply);
    return popup;
  }
  int32_t Gem() const { return UserDataManager::userData()->gem; }
};

TEST_F(MailTest, TheListMergesNewMailsHonoursTheServersFlagsAndSortsNewestFirst) {
  // Four mails and two entries that are not objects; the null and the 7 have to be skipped without
  // losing the rest.
  const std::string reply = "[" + Mail(1, "2", 10) + "," + Mail(2, "2", 5, true) + "," + Mail(3, "2", 5, false, true) + "," +
                            Mail(4, "2", 0, false, false, "2024-12-20T00:00:00Z") + ", null, 7]";
  PopupMailbox* popup = OpenMailbox(reply);
  ASSERT_EQ(http->sent.size(), 1u);
  EXPECT_EQ(http->sent[0].url, "http://127.0.0.1:9032/timeserver/api/mailbox");
  EXPECT_EQ(Infra::mailboxDataList.size(), 4u);
  EXPECT_EQ(Infra::mailCount, 2);  // 1 and 4: 2 was received elsewhere, 3 expired
  ASSERT_EQ(popup->rows.size(), 4u);
  // Mail 4 starts on 20 December and the others on the 1st, so it leads although the server sent
  // it last of the four.
  EXPECT_EQ(popup->rows[0].id, 4);
  EXPECT_EQ(popup->rows[0].txtTitle, "GM\nTeam");
  EXPECT_FALSE(popup->rows[0].goRewardGroup);  // no reward
  EXPECT_FALSE(popup->goEmpty);
  // Falls back to the first row, mail 4, which is not received; if mail 2 were absent the checks
  // below would fail and not pass by accident.
  const auto* received = &popup->rows[0];
  for (const Mailbox& r : popup->rows)
    if (r.id == 2) received = &r;
  EXPECT_TRUE(received->goReceived);
  EXPECT_EQ(received->alpha, 0.75f);
  // The same reply again changes nothing; a mail already known is not added twice.
  popup->idList.push_back(99);
  popup->Show(nullptr, 0);
  http->Reply(200, reply);
  // The 99 is a marker placed by the test. It survives only if an unchanged reply does not rebuild
  // the list.
  EXPECT_EQ(popup->idList.back(), 99);
  EXPECT_EQ(Infra::mailboxDataList.size(), 4u);
}

TEST_F(MailTest, ReceiveAllGrantsOnlyWhatTheServerReleasedAndOnlyOnce) {
  PopupMailbox* popup = OpenMailbox("[" + Mail(1, "2", 10) + "," + Mail(2, "2", 20) + "," + Mail(3, "2", 30, true) + "]");
  const int32_t before = Gem();
  popup->OnClick_AcceptAll();
  ASSERT_EQ(http->sent.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(http->sent[1].body)["list"], (nlohmann::json{1, 2}));  // 3 was received
  // The server releases 1 only (2 was taken on another device meanwhile) and names 3 again.
  http->Reply(200, R"({"list": [1, 3]})");
  // Only mail 1 pays. Mail 2 was asked for but not released, and mail 3 was named by the server
  // but had been received before.
  EXPECT_EQ(Gem(), before + 10);
  EXPECT_TRUE(Infra::mailboxDataDic[1]->isReceived);
  EXPECT_FALSE(Infra::mailboxDataDic[2]->isReceived);
  // The selection is emptied even though mail 2 was not granted; that mail stays unreceived and
  // still counts for the badge.
  EXPECT_TRUE(popup->idList.empty());
  EXPECT_EQ(Infra::mailCount, 1);
  // The store saved the grant.
  EXPECT_EQ(StoredGem(), before + 10);
  // A second accept asks for 2 only; a repeated release of 1 grants nothing.
  popup->idList = {1, 2};
  popup->OnClick_AcceptAll();
  http->Reply(200, R"({"list": [1, 2]})");
  // 10 from before plus 20 for mail 2. The second release of mail 1 adds nothing, because its
  // received flag is already set.
  EXPECT_EQ(Gem(), before + 30);
}

TEST_F(MailTest, OneMailIsGrantedWhenTheServerReleasesItAndAChestMailQueuesSingleChests) {
  PopupMailbox* popup = OpenMailbox("[" + Mail(5, "1002", 3) + "," + Mail(6, "2", 7) + "]");
  const size_t packages = UserDataManager::userData()->cachedPackageDataList.size();
  auto* open = engine::GameObject::Create("PopupMailboxOpen")->AddComponent<PopupMailboxOpen>();
  Mailbox* chestRow = nullptr;
  // Rows are sorted, so the one with the chest has to be found by its id.
  for (Mailbox& r : popup->rows)
    if (r.id == 5) chestRow = &r;
  ASSERT_NE(chestRow, nullptr);
  open->SetInfo(chestRow);
  open->Show(nullptr, 0);
  EXPECT_EQ(open->txtItemQuantity, "x3");
  open->OnClick_ReceiveMailbox();
  http->Reply(200, R"({"list": [5]})");
  auto& list = UserDataManager::userData()->cachedPackageDataList;
  // A quantity of 3 becomes three packages of one chest each, not one package with the value 3.
  ASSERT_EQ(list.size(), packages + 3);
  // Begins after the packages the profile already held, so only the new ones are checked.
  for (size_t i = packages; i < list.size(); ++i) {
    EXPECT_EQ(list[i]->rewardType, RewardType::Chest);
    EXPECT_EQ(list[i]->rewardId, 1002);
    EXPECT_EQ(list[i]->value, 1);
  }
  EXPECT_TRUE(Infra::mailboxDataDic[5]->isReceived);
  // Asking again sends nothing.
  const size_t sent = http->sent.size();
  Infra::mailboxDataDic[5]->controller->ReceiveMailbox();
  EXPECT_EQ(http->sent.size(), sent);
  // A reply that does not name the mail grants nothing.
  const int32_t gem = Gem();
  Infra::mailboxDataDic[6]->controller->ReceiveMailbox();
  // A successful answer with an empty list means nothing was released, so the mail stays open for
  // another try.
  http->Reply(200, R"({"list": []})");
  EXPECT_EQ(Gem(), gem);
  EXPECT_FALSE(Infra::mailboxDataDic[6]->isReceived);
}

TEST_F(MailTest, AMailRewardIsHeldToTheRewardTable) {
  struct Case {
    const char* name;
    std::string itemId;
    int quantity;
    // The last case asks for 2,000,000,000 and gets the cap. The gem count is 32 bits wide, so an
    // uncapped amount could soon overflow it.
    int32_t gems;  // gained
  } cases[] = {{"not a number", "2x", 5, 0}, {"no such row", "777777", 5, 0}, {"negative", "2", -5, 0},
               {"capped", "2", 2000000000, MailRewards::kMaxAmount}};
  int id = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Infra::ResetMail();
    // Each case uses a new id, so no mail can be mistaken for one handled before.
    PopupMailbox* popup = OpenMailbox("[" + Mail(++id, c.itemId, c.quantity) + "]");
    const int32_t before = Gem();
    popup->OnClick_AcceptAll();
    // Accepting may send nothing for a reward that cannot be granted, and replying without a
    // pending request would make no sense. The gain is checked either way.
    if (!http->pending.empty()) http->Reply(200, nlohmann::json{{"list", {id}}}.dump());
    EXPECT_EQ(Gem() - before, c.gems);
  }
}

TEST_F(MailTest, TheMailBadge) {
  struct Case {
    int32_t count;
    int32_t shown;
    const char* icon;
  } cases[] = {{0, 0, "mailbox_close"}, {1, 1, "mailbox_open"}, {150, 99, "mailbox_open"}};
  for (const Case& c : cases) {
    Infra::mailCount = c.count;
    // The number stops at 99, so 150 mails show 99. The icon depends only on whether the count is
    // zero.
    EXPECT_EQ(MailBadges::MailBadgeNumber(), c.shown);
    EXPECT_STREQ(MailBadges::MailIconKey(), c.icon);
  }
}

TEST_F(MailTest, CouponRepliesByStatus) {
  struct Case {
    const char* name;
    std::optional<std::string> reply;  // none: network error
    bool granted;
  } cases[] = {{"success", R"({"status": "SUCCESS", "item_id": 2, "item_quantity": 25})", true},
               {"used", R"({"status": "ALREADY_USED"})", false},
               {"not available", R"({"status": "NOT_AVAILABLE"})", false},
               {"expired", R"({"status": "EXPIRED"})", false},
               {"unknown status", R"({"status": "MAYBE", "item_id": 2, "item_quantity": 25})", false},
               {"not JSON", "<html>", false},
               {"no answer", std::nullopt, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool told = false;
    // The callback is the sign of a grant. The unknown status carries a full reward and must still
    // not reach it: the status decides, not the presence of an item.
    Infra::ApplyCoupon("CODE", [&](const CouponRewardData&) { told = true; });
    EXPECT_EQ(nlohmann::json::parse(http->sent.back().body)["code"], "CODE");
    if (c.reply)
      http->Reply(200, *c.reply);
    else
      http->NetworkError();
    EXPECT_EQ(told, c.granted);
  }
  // The popup grants a success through the reward table and saves.
  auto* coupon = engine::GameObject::Create("PopupCoupon")->AddComponent<PopupCoupon>();
  const int32_t before = Gem();
  coupon->UseCoupon(CouponRewardData{"SUCCESS", 2, "", 25});
  EXPECT_EQ(Gem(), before + 25);
  EXPECT_EQ(StoredGem(), before + 25);
  // No reward row has this id, so even a success grants nothing and the gems stay at 25 above the
  // start.
  coupon->UseCoupon(CouponRewardData{"SUCCESS", 424242, "", 25});
  EXPECT_EQ(Gem(), before + 25);
}

TEST_F(MailTest, ReferralUseHasFourAnswersAndAnAcceptedCodeIsFinal) {
  struct Case {
    const char* status;
    bool success;
    int32_t registered;
  } cases[] = {{"NOT_REFERRAL", false, 0}, {"ALREADY_REWARD", false, 0}, {"NOT_AVAILABLE", false, 0},
               {"SUCCESS", true, 1}};
  const size_t packages = UserDataManager::userData()->cachedPackageDataList.size();
  // SUCCESS has to be the last case: once a code is accepted, later calls send no request and
  // there would be nothing to answer.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    bool ran = false;
    Infra::ReferralUse("FRIEND", [&] { ran = true; });
    http->Reply(200, nlohmann::json{{"status", c.status}}.dump());
    EXPECT_EQ(ran, c.success);
    EXPECT_EQ(UserDataManager::userData()->registerReferral, c.registered);
  }
  auto& list = UserDataManager::userData()->cachedPackageDataList;
  // One chest for the accepted code, and none for the three refusals before it.
  ASSERT_EQ(list.size(), packages + 1);
  EXPECT_EQ(list.back()->rewardId, 1002);
  EXPECT_TRUE(list.back()->titleEnable);
  // From now on nothing is sent and success runs at once.
  const size_t sent = http->sent.size();
  bool ran = false;
  // A different code makes no difference; the recorded registration alone decides.
  Infra::ReferralUse("OTHER", [&] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_EQ(http->sent.size(), sent);
}

TEST_F(MailTest, ReferralMilestonesAreClaimedOnceWithTheirGems) {
  UserData* u = UserDataManager::userData();
  // 1 marks a milestone as claimed. With five invitations the first two stay closed and the third
  // can be claimed.
  u->inviteRewardList = {1, 1, 0, 0, 0};
  auto* invite = engine::GameObject::Create("PopupFriendsInvitation")->AddComponent<PopupFriendsInvitation>();
  invite->SetInfo(ReferralData{5, "ABCD"});
  EXPECT_FALSE(invite->rewardIcons[1].IsClaimable());
  EXPECT_TRUE(invite->rewardIcons[2].IsClaimable());
  EXPECT_TRUE(invite->rewardIcons[4].enlarged);  // the current milestone
  EXPECT_TRUE(invite->rewardIcons[3].particleOn);
  EXPECT_FALSE(invite->txtReferralCode.empty());
  const int32_t before = Gem();
  invite->rewardIcons[3].OnClick_GetReward();
  EXPECT_EQ(Gem(), before + 60);
  EXPECT_EQ(u->inviteRewardList[3], 1);
  // The first claim set the entry in the profile's list, so a second press pays nothing.
  invite->rewardIcons[3].OnClick_GetReward();
  EXPECT_EQ(Gem(), before + 60);
  invite->SetInfo(ReferralData{0, ""});
  EXPECT_TRUE(invite->txtReferralCode.empty());
}

TEST_F(MailTest, TheReferralCodeReplyFeedsTheRecord) {
  Infra::GetReferralCode();
  http->Reply(200, R"({"referral_code": "XY12", "count": 3})");
  ASSERT_TRUE(Infra::cachedReferralData.has_value());
  EXPECT_EQ(Infra::cachedReferralData->code, "XY12");
  EXPECT_EQ(Infra::cachedReferralData->count, 3);
  // Starts as true, so the false below proves that the callback ran and reported the failure.
  bool ok = true;
  Infra::GetReferralCode([&](bool r, const ReferralData&) { ok = r; });
  http->Reply(500);
  EXPECT_FALSE(ok);
  EXPECT_EQ(Infra::cachedReferralData->code, "XY12");  // a failure keeps the record
}

TEST_F(MailTest, NoticePicturesAreFetchedOverHttpsOnly) {
  auto* board = engine::GameObject::Create("UINoticeHandler")->AddComponent<UINoticeHandler>();
  http->sent.clear();
  board->OnNoticeList(R"([{"notice_id": 1, "image_url": "http://pictures.example.org/a.png"},
                          {"notice_id": 2, "image_url": "https://pictures.example.org/b.png"},
                          {"notice_id": 3, "image_url": "file:///etc/passwd"}])");
  // The three notices are all listed; one whose picture address is refused loses its picture, not
  // its place.
  EXPECT_EQ(board->noticeIdList, (std::vector<int32_t>{1, 2, 3}));
  ASSERT_EQ(http->sent.size(), 1u);
  EXPECT_EQ(http->sent[0].url, "https://pictures.example.org/b.png");
  http->Reply(200, "PNG");
  // The picture lands at index 1, the position of notice 2, although its request was the only one
  // sent.
  EXPECT_EQ(board->hudNoticeList[1]->picture, "PNG");
}

TEST_F(MailTest, TheTimeSyncWidgetAsksAgainUntilTheClockIsRead) {
  // Undoes the clock set in SetUp, so the widget starts unsynchronised with its icon showing.
  Infra::ResetClock();
  engine::GameObject* go = UIItemTimeSync::Build(nullptr);
  auto* widget = go->GetComponent<UIItemTimeSync>();
  EXPECT_TRUE(widget->goIcon->activeSelf());
  http->sent.clear();
  widget->OnClick_Refresh();
  ASSERT_EQ(http->sent.size(), 1u);
  // A failed request leaves the icon up and must not block the next press, which sends a second
  // request.
  http->NetworkError();
  EXPECT_TRUE(widget->goIcon->activeSelf());
  widget->OnClick_Refresh();
  // The reply is the time as plain digits; reading it sets the clock and hides the icon.
  http->Reply(200, "1609459200000");
  EXPECT_TRUE(Infra::isSync());
  EXPECT_FALSE(widget->goIcon->activeSelf());
  widget->OnClick_Refresh();  // synchronised: nothing is asked
  EXPECT_EQ(http->sent.size(), 2u);
}

}  // namespace
}  // namespace online_test
