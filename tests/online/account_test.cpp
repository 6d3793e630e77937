// The login decision, the upload guard and trigger, bind and switch, and the save choice.
#include <gtest/gtest.h>

#include "game/shell_ui/popup_data_select.h"
#include "online_fixture.h"

namespace online_test {
namespace {

using Client = SyncDataTool::SyncDataTool;

// The token is built from the id, so different accounts carry different tokens. A phone login is
// the default; visitors need their type given.
AccountUser User(const std::string& id, int32_t type = AccountUser::LOGIN_TYPE_PHONE) {
  AccountUser u;
  u.OpenID = id;
  u.Token = "sdk-token-" + id;
  u.LoginType = type;
  return u;
}

// Gives the first header named exactly "token", or a visible placeholder, so a request without one
// fails its comparison with a readable message.
std::string TokenOf(const engine::HttpRequest& q) {
  for (const auto& [name, value] : q.headers)
    if (name == "token") return value;
  return "(none)";
}

// Adds a signed-in starting state and a lookup in the recorded analytics events to the online
// fixture.
class AccountTest : public OnlineTest {
 protected:
  // A cloud login for the account has succeeded (the remembered account's token login).
  void LoggedInAs(const std::string& id) {
    // Remembering the id first makes this a returning account, which takes only its token from the
    // reply. Otherwise the empty reply would count as a new account without a copy and could
    // change the save.
    AccountManager::SetLocalOpenID(id);
    AccountManager::OnLoginResult(true, User(id));
    http->LoginOk({}, "token-" + id);
    // Drops the login from the record, so tests count their own requests from zero.
    http->sent.clear();
  }
  // Reports the earliest login event recorded, so a later login in the same test does not show
  // here.
  std::string LoginEventType() const {
    for (const AnalyticsEvent& e : events)
      if (e.name == "pelorin_game_login") return e.Param("logintype");
    return "(none)";
  }
};

TEST_F(AccountTest, AFailedSdkLoginOrAVisitorGoesOnWithTheDevicesSave) {
  const Bytes device = SaveFileBytes();
  bool finished = false;
  AccountManager::WhenAccountStepFinished([&] { finished = true; });
  // A failed login ends the account step at once: the waiting callback runs, and neither a request
  // nor a login event is produced.
  AccountManager::OnLoginResult(false, {});
  EXPECT_TRUE(finished);
  EXPECT_TRUE(AccountManager::IsAccountSuccess());
  EXPECT_TRUE(http->sent.empty());
  EXPECT_EQ(LoginEventType(), "(none)");

  // Starts a second account step in the same test, this time with a login that succeeds but is
  // only a visitor's.
  AccountManager::ResetState();
  AccountManager::OnLoginResult(true, User("visitor-1", AccountUser::LOGIN_TYPE_VISITOR));
  EXPECT_TRUE(AccountManager::IsAccountSuccess());
  EXPECT_TRUE(http->sent.empty());
  // A visitor has an id, yet it is not remembered and no cloud login is made for it. Only the
  // login event tells it from a failed login.
  EXPECT_EQ(AccountManager::LocalOpenID(), "");
  EXPECT_EQ(LoginEventType(), "游客");
  EXPECT_EQ(SaveFileBytes(), device);
}

TEST_F(AccountTest, ANewAccountsCloudCopyReplacesTheSaveAndReloadsTheTitle) {
  const Bytes device = SaveFileBytes();
  // The number becomes the gem count of the other save, which makes the two files differ.
  const Bytes cloud = OtherSave(999);
  AccountManager::OnLoginResult(true, User("acc-1"));
  EXPECT_FALSE(AccountManager::IsAccountSuccess());  // the title waits for the reply
  EXPECT_TRUE(AccountManager::IsLoginPending());
  EXPECT_EQ(LoginEventType(), "手机号");
  // The whole exchange happens on this reply: the cloud bytes replace the file, the device's bytes
  // are set aside under the .before-cloud name, and the account is remembered.
  http->LoginOk(cloud);
  EXPECT_TRUE(AccountManager::IsAccountSuccess());
  EXPECT_TRUE(AccountManager::IsSyncDataToolLogIn());
  EXPECT_EQ(AccountManager::LocalOpenID(), "acc-1");
  EXPECT_EQ(SaveFileBytes(), cloud);
  EXPECT_EQ(engine::ReadFileBytes(savePath() + ".before-cloud"), device);
  // The profile in memory came from the replaced file, so it is dropped and the title has to load
  // the new one.
  EXPECT_FALSE(UserDataManager::isInit());
  EXPECT_TRUE(TitleRequested());
}

TEST_F(AccountTest, ANewAccountWithoutACopy) {
  struct Case {
    const char* name;
    std::string remembered;
    bool keepsProgress;
  } cases[] = {{"nothing remembered: the device's progress becomes the account's", "", true},
               {"another account remembered: a new player starts", "someone-else", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenDevice();
    AccountManager::ResetState();
    // A recognisable amount, saved to the file, shows later whether the progress outlived the
    // login.
    UserDataManager::userData()->gem = 321;
    ASSERT_TRUE(UserDataManager::SaveUserData());
    AccountManager::SetLocalOpenID(c.remembered);
    AccountManager::OnLoginResult(true, User("acc-2"));
    // An empty reply stands for an account that has no cloud copy.
    http->LoginOk({});
    EXPECT_EQ(AccountManager::LocalOpenID(), "acc-2");
    EXPECT_TRUE(AccountManager::IsAccountSuccess());
    EXPECT_TRUE(TitleRequested());
    // With another account remembered, the progress on the device is that player's, so the profile
    // is removed and does not pass to acc-2. With nothing remembered it stays, 321 gems included.
    EXPECT_EQ(engine::SaveStore::HasKey("UserData"), c.keepsProgress);
    if (c.keepsProgress) {
      EXPECT_EQ(StoredGem(), 321);
    }
  }
}

TEST_F(AccountTest, AFailedOrRefusedCloudLoginRemembersNothing) {
  struct Case {
    const char* name;
    // Each case answers the pending login in its own way. The last two are successful replies
    // whose copy is unusable: one has no profile, the other has a number where the block list
    // belongs.
    std::function<void(FakeHttp&)> answer;
  } cases[] = {{"network", [](FakeHttp& h) { h.NetworkError(); }},
               {"refused", [](FakeHttp& h) { h.Reply(403, "login refused"); }},
               {"hostile copy", [](FakeHttp& h) { h.LoginOk(Bytes{'{', '}'}); }},
               {"copy with a broken profile",
                [](FakeHttp& h) { h.LoginOk(BytesOf(R"({"UserData": {"blockList": 7}})")); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AccountManager::ResetState();
    const Bytes device = SaveFileBytes();
    AccountManager::OnLoginResult(true, User("acc-3"));
    c.answer(*http);
    // The title goes on in each case; a login that fails must not hold the player up.
    EXPECT_TRUE(AccountManager::IsAccountSuccess());
    EXPECT_FALSE(AccountManager::IsSyncDataToolLogIn());
    // Staying unremembered matters: a remembered account takes only its token at the next login,
    // so its cloud copy would no longer be applied.
    EXPECT_EQ(AccountManager::LocalOpenID(), "");
    EXPECT_EQ(SaveFileBytes(), device);
    EXPECT_TRUE(UserDataManager::isInit());
  }
}

TEST_F(AccountTest, TheRememberedAccountOnlyTakesItsTokenAndTheTitleDoesNotWait) {
  AccountManager::SetLocalOpenID("acc-4");
  const Bytes device = SaveFileBytes();
  AccountManager::OnLoginResult(true, User("acc-4"));
  // Already true before any reply, because a returning account keeps the save on the device and
  // nothing in the reply can change it.
  EXPECT_TRUE(AccountManager::IsAccountSuccess());
  EXPECT_FALSE(AccountManager::IsSyncDataToolLogIn());
  // The reply does carry a different save, and it is ignored; only the login state changes.
  http->LoginOk(OtherSave(1));
  EXPECT_TRUE(AccountManager::IsSyncDataToolLogIn());
  EXPECT_EQ(SaveFileBytes(), device);
  EXPECT_TRUE(UserDataManager::isInit());
}

TEST_F(AccountTest, AReplyAfterTheTitleGaveUpChangesNothing) {
  const Bytes device = SaveFileBytes();
  AccountManager::OnLoginResult(true, User("acc-5"));
  // Giving up closes the step while the request is still open, so the answer arrives with the
  // player possibly in the game already.
  AccountManager::GiveUpAccountStep("time limit");
  EXPECT_TRUE(AccountManager::IsAccountSuccess());
  http->LoginOk(OtherSave(2));
  EXPECT_EQ(SaveFileBytes(), device);
  EXPECT_EQ(AccountManager::LocalOpenID(), "");
  // The late answer is dropped as a whole: not just the save, the login too is not taken.
  EXPECT_FALSE(AccountManager::IsSyncDataToolLogIn());
}

TEST_F(AccountTest, UploadOnlyAfterACloudLoginAndWithAProfile) {
  // Nothing is sent yet because no cloud login has been made. The next attempt has the login but
  // no loaded profile, and only the third has both.
  AccountManager::UploadData();
  EXPECT_TRUE(http->sent.empty());
  LoggedInAs("acc-6");
  UserDataManager::ResetInitState();
  AccountManager::UploadData();
  EXPECT_TRUE(http->sent.empty());
  OpenDevice();
  // Changed in memory only, so finding 77 in the file below proves that the upload saves first.
  UserDataManager::userData()->gem = 77;
  AccountManager::UploadData();
  ASSERT_EQ(http->sent.size(), 1u);
  // The profile in memory is written first, and the whole file goes up.
  const Bytes file = SaveFileBytes();
  EXPECT_EQ(http->sent[0].body, std::string(file.begin(), file.end()));
  EXPECT_EQ(StoredGem(), 77);
}

TEST_F(AccountTest, TheUploadTriggerWaitsForTheLoginAnswerAndRunsOncePerRun) {
  AccountManager::SetLocalOpenID("acc-7");
  AccountManager::OnLoginResult(true, User("acc-7"));
  // Clears the record of requests only. The login itself is still pending and is answered further
  // down.
  http->sent.clear();
  engine::GameObject::Create("UploadManager")->AddComponent<UploadManager>();
  engine::Engine::StepFrames(5);
  EXPECT_TRUE(http->sent.empty());  // the login has not answered
  EXPECT_FALSE(UploadManager::isUpload);
  http->LoginOk({});
  // The trigger looks for the login answer while frames run, so it needs some after the reply
  // before it sends.
  engine::Engine::StepFrames(2);
  ASSERT_EQ(http->sent.size(), 1u);
  EXPECT_EQ(http->sent[0].url, SyncDataTool::SyncDataConfig::UploadURI());
  EXPECT_TRUE(UploadManager::isUpload);
  // A second trigger in the same run sends nothing.
  engine::GameObject::Create("UploadManager")->AddComponent<UploadManager>();
  // The flag belongs to the class and not to the component, so a new trigger finds the upload
  // already done.
  engine::Engine::StepFrames(3);
  EXPECT_EQ(http->sent.size(), 1u);
}

TEST_F(AccountTest, TheUploadTriggerGivesUpWaitingAfterItsTimeLimit) {
  // Shortened so that 1.5 s of stepping passes the limit while the login stays unanswered.
  OnlineSettings::accountWaitSeconds = 1.0;
  AccountManager::SetLocalOpenID("acc-8");
  AccountManager::OnLoginResult(true, User("acc-8"));
  engine::GameObject::Create("UploadManager")->AddComponent<UploadManager>();
  engine::Engine::StepSeconds(1.5);
  EXPECT_TRUE(UploadManager::isUpload);  // attempted: no login yet, so nothing sent
  EXPECT_EQ(http->sent.size(), 1u);      // the login only
}

// ---- bind ----

class BindTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    // Takes the place of the choice popup: it keeps the cloud profile and the callback, so a test
    // can look at the state while the choice is open and answer it later.
    AccountManager::showDataSelect = [this](std::shared_ptr<UserData> cloud, std::function<void(bool)> chosen) {
      shownCloud = std::move(cloud);
      choose = std::move(chosen);
    };
    AccountManager::onAccountInfoChanged = [this] { ++infoChanged; };
  }
  // Null until a choice is offered, which is how a test sees that none was.
  std::shared_ptr<UserData> shownCloud;
  // Called with true to take the cloud copy and with false to keep the device's save.
  std::function<void(bool)> choose;
  int infoChanged = 0;
};

TEST_F(BindTest, WithoutACloudCopyTheDeviceSaveBecomesTheAccounts) {
  AccountManager::OnBindResult(true, User("bound-1"));
  http->LoginOk({});
  EXPECT_EQ(AccountManager::LocalOpenID(), "bound-1");
  // The login comes first and the upload of the device's save second. With no copy to compare, no
  // choice is shown.
  ASSERT_EQ(http->sent.size(), 2u);
  EXPECT_EQ(http->sent[1].url, SyncDataTool::SyncDataConfig::UploadURI());
  EXPECT_EQ(infoChanged, 1);
  EXPECT_EQ(shownCloud, nullptr);
}

TEST_F(BindTest, WithACloudCopyTheChoiceReadsItFromMemory) {
  const Bytes device = SaveFileBytes();
  const Bytes cloud = OtherSave(4242);
  AccountManager::OnBindResult(true, User("bound-2"));
  http->LoginOk(cloud);
  ASSERT_NE(shownCloud, nullptr);
  EXPECT_EQ(shownCloud->gem, 4242);
  // While the choice shows, the device's file is its own.
  EXPECT_EQ(StoredGem(), UserDataManager::userData()->gem);
  EXPECT_FALSE(engine::FileExists(savePath() + ".before-cloud"));
  // The account is remembered only once the player has chosen; an unanswered choice leaves it
  // unbound.
  EXPECT_EQ(AccountManager::LocalOpenID(), "");

  // Keeping the device: remembered, uploaded, file unchanged.
  choose(false);
  EXPECT_EQ(AccountManager::LocalOpenID(), "bound-2");
  EXPECT_EQ(http->sent.back().url, SyncDataTool::SyncDataConfig::UploadURI());
  EXPECT_EQ(StoredGem(), UserDataManager::userData()->gem);
  (void)device;
}

TEST_F(BindTest, ChoosingTheCloudReplacesTheSaveAndReloads) {
  const Bytes cloud = OtherSave(4243);
  AccountManager::OnBindResult(true, User("bound-3"));
  http->LoginOk(cloud);
  // Asserted because calling an empty std::function throws.
  ASSERT_TRUE(choose);
  choose(true);
  // The bytes have to match the reply exactly; the copy is written as it came and not saved again
  // from a parsed profile.
  EXPECT_EQ(SaveFileBytes(), cloud);
  EXPECT_TRUE(engine::FileExists(savePath() + ".before-cloud"));
  EXPECT_EQ(AccountManager::LocalOpenID(), "bound-3");
  EXPECT_TRUE(AccountManager::IsAccountSuccess());
  EXPECT_TRUE(TitleRequested());
}

TEST_F(BindTest, AFailedBindOrLoginEndsSilently) {
  AccountManager::OnBindResult(false, User("x"));
  // A bind that failed in the SDK stops before any request.
  EXPECT_TRUE(http->sent.empty());
  LoggedInAs("acc-9");
  AccountManager::OnBindResult(true, User("bound-4"));
  http->Reply(500);
  EXPECT_FALSE(AccountManager::IsSyncDataToolLogIn());  // a failed bind login clears it
  // The earlier account stays remembered although its login state is gone, so the device's save
  // still belongs to it.
  EXPECT_EQ(AccountManager::LocalOpenID(), "acc-9");
  EXPECT_EQ(infoChanged, 0);
}

// ---- switch ----

TEST_F(AccountTest, SwitchUploadsTheCurrentProgressFirstThenTakesTheOtherCopy) {
  LoggedInAs("old");
  // Changed in memory only; the upload body has to contain it, so the switch saves before it
  // sends.
  UserDataManager::userData()->gem = 11;
  const Bytes cloud = OtherSave(2222);
  AccountManager::OnSwitchResult(true, User("new"));
  // First the old account's progress under the old token.
  ASSERT_EQ(http->sent.size(), 1u);
  EXPECT_EQ(http->sent[0].url, SyncDataTool::SyncDataConfig::UploadURI());
  EXPECT_EQ(TokenOf(http->sent[0]), "token-old");
  EXPECT_NE(http->sent[0].body.find("\"gem\":11"), std::string::npos);
  // The login for the new account is sent only after this answer. Were the order reversed, the old
  // progress would go up under the new account's token.
  http->Reply(200, "ok");
  ASSERT_EQ(http->sent.size(), 2u);
  EXPECT_NE(http->sent[1].url.find("bindingId=new"), std::string::npos);
  http->LoginOk(cloud, "token-new");
  EXPECT_EQ(SaveFileBytes(), cloud);
  EXPECT_EQ(AccountManager::LocalOpenID(), "new");
  EXPECT_TRUE(TitleRequested());
}

TEST_F(AccountTest, SwitchToAnAccountWithoutACopy) {
  struct Case {
    const char* name;
    std::string remembered;
    // Whether the title is loaded again, which goes together with the profile being removed.
    bool reload;
  } cases[] = {{"nothing remembered: the progress is uploaded under the new account", "", false},
               {"another remembered: a new player starts", "old", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenDevice();
    AccountManager::ResetState();
    http->sent.clear();
    // The first case leaves its upload unanswered, and the next login reply must not be matched to
    // that old request.
    http->pending.clear();
    AccountManager::SetLocalOpenID(c.remembered);
    // No cloud login exists here, so there is no progress to upload first and the login is the
    // first request.
    AccountManager::OnSwitchResult(true, User("new"));
    http->LoginOk({}, "token-new");
    EXPECT_EQ(AccountManager::LocalOpenID(), "new");
    EXPECT_EQ(engine::SaveStore::HasKey("UserData"), !c.reload);
    EXPECT_EQ(TitleRequested(), c.reload);
    if (!c.reload) {
      ASSERT_EQ(http->sent.size(), 2u);
      // The token has to be the one from the reply just received, or the progress would not reach
      // the new account.
      EXPECT_EQ(TokenOf(http->sent[1]), "token-new");
    }
  }
}

TEST_F(AccountTest, SwitchRefusesAHostileCopyAndDropsTheOtherAccountsToken) {
  LoggedInAs("old");
  AccountManager::OnSwitchResult(true, User("new"));
  http->Reply(200, "ok");  // the old progress uploaded
  // Taken after the first upload, because uploading saves the profile and may rewrite the file.
  const Bytes device = SaveFileBytes();
  // The profile is an array where an object belongs, so the copy is refused.
  http->LoginOk(BytesOf(R"({"UserData": []})"), "token-new");
  EXPECT_EQ(SaveFileBytes(), device);
  EXPECT_EQ(AccountManager::LocalOpenID(), "old");
  EXPECT_FALSE(AccountManager::IsSyncDataToolLogIn());
  // The reply brought the new account's token while "old" is still remembered. Keeping it would
  // send the old player's later uploads to the other account.
  EXPECT_FALSE(Client::hasGameToken());
}

TEST_F(AccountTest, ReloadTitleEmptiesTheBackKeyStack) {
  CommandManager::Push(CommandManager::CloseAction([] {}));
  CommandManager::Push(CommandManager::CloseAction([] {}));
  // Two actions must be on the stack first, or an empty stack afterwards would prove nothing.
  ASSERT_EQ(CommandManager::GetLength(), 2);
  AccountManager::ReloadTitle();
  EXPECT_EQ(CommandManager::GetLength(), 0);
  EXPECT_FALSE(UserDataManager::isInit());
}

// ---- the save choice ----

TEST_F(AccountTest, TheSaveChoiceNeedsAChoiceLocksTheBackKeyAndKeepsItsSelection) {
  CommandManager::InitializeOnStartup();
  auto* popup = engine::GameObject::Create("PopupDataSelect")->AddComponent<PopupDataSelect>();
  auto cloud = std::make_shared<UserData>();
  // Three different amounts, so a text field filled from the wrong one shows up.
  cloud->level = 9;
  cloud->gem = 99;
  cloud->coin = 999;
  int told = 0;
  bool choseCloud = false;
  popup->SetInfo(cloud, [&](bool c) {
    ++told;
    choseCloud = c;
  });
  ASSERT_NE(CommandManager::instance(), nullptr);
  // The back key is switched off while the choice is open, so it cannot be used to leave without
  // choosing.
  EXPECT_FALSE(CommandManager::instance()->isEnable);
  EXPECT_EQ(popup->itemTargetData->txtGem->text(), "99");
  EXPECT_EQ(popup->itemTargetData->txtLevel->text(), "9");
  // Confirming with nothing selected is ignored: the callback does not run and the popup keeps
  // waiting.
  popup->OnClick_Confirm();
  EXPECT_EQ(told, 0);
  popup->OnClick_SelectTarget();
  // The selected side has the green mark and the shadow, the other side the dull mark and none.
  EXPECT_EQ(popup->itemTargetData->imgCheckMark->color(), engine::Color::FromBytes(23, 255, 0));
  EXPECT_EQ(popup->itemCurrentData->imgCheckMark->color(), engine::Color::FromBytes(215, 193, 147));
  EXPECT_TRUE(popup->itemTargetData->checkMarkShadow->enabled());
  EXPECT_FALSE(popup->itemCurrentData->checkMarkShadow->enabled());
  popup->OnClick_Confirm();
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(choseCloud);
  // The back key works again once the choice is confirmed.
  EXPECT_TRUE(CommandManager::instance()->isEnable);
  // Opened again, the earlier choice is still marked.
  popup->SetInfo(cloud, [](bool) {});
  EXPECT_EQ(popup->selectType, PopupDataSelect::SelectType::Target);
  EXPECT_EQ(popup->itemTargetData->imgCheckMark->color(), engine::Color::FromBytes(23, 255, 0));
}

}  // namespace
}  // namespace online_test
