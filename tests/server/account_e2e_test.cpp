// The game's account layer, clock and schedule end to end against a real blockhold-server on a
// free port: two data folders play the two devices of one account.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "game/player/user_entities.h"
#include "game/shell_ui/mailbox.h"
#include "online/online_fixture.h"
#include "sdk/third_token.h"
#include "tools/server/server.h"

namespace online_test {
namespace {

namespace fs = std::filesystem;
using Client = SyncDataTool::SyncDataTool;
// SetUp gives this value to both sides, to the server in settings.json and to the client through
// OnlineSettings::Apply. With different values the server would refuse the tokens the tests sign.
constexpr const char* kSecret = "e2e-shared-secret";

// The server answers from its own thread in real time, so the limit is ten seconds of steady clock
// rather than a number of frames, and the short sleep leaves that thread room to run. The
// condition is checked first: if it already holds, no frame is stepped. A timeout returns false
// and fails nothing by itself, so callers wrap the call in an ASSERT or EXPECT.
bool StepUntil(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    engine::Engine::Step(engine::Engine::kFixedFrame);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Sign is called without a secret here, so the online settings have to be applied before this
// runs; SetUp does that last.
AccountUser Signed(const std::string& id) {
  AccountUser u;
  u.OpenID = id;
  u.Token = Flp::FlpThirdToken::Sign(id);
  u.LoginType = AccountUser::LOGIN_TYPE_PHONE;
  return u;
}

// The server runs on thread_ with its data below the first device's folder, while the client side
// runs on the test's thread. UseDevice changes only the client's folder, which is why a copy
// uploaded by one device is there for the next.
class AccountE2ETest : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    // No substitute transport may remain in place, since these requests have to reach the server
    // on the loopback address.
    engine::Http::SetTransport(nullptr);
    serverDir_ = dir_ / "server";
    fs::create_directories(serverDir_);
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the server opens its folder.
    std::ofstream(serverDir_ / "settings.json") << nlohmann::json{{"cloud_login_secret", kSecret}}.dump();
    // Called from SetUp, not from a constructor, so a derived fixture's override is the one that
    // runs. The server folder exists by now and the server has not yet opened it.
    WriteOperatorFiles();
    blockhold_server::ServerOptions o;
    o.dataDir = serverDir_.string();
    // Port 0 lets the system choose a free port, so the client's address can be built from
    // server_.port() only after the server is up.
    o.port = 0;
    std::string error;
    ASSERT_TRUE(server_.Open(o, &error)) << error;
    // Run occupies this thread until Stop is called. The loop after it holds SetUp back until the
    // server reports that it is running.
    thread_ = std::thread([this] { server_.Run(); });
    while (!server_.running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(OnlineSettings::Apply(
        nlohmann::json{{"server", "http://127.0.0.1:" + std::to_string(server_.port())}, {"cloud_login_secret", kSecret}}));
  }
  void TearDown() override {
    // Client requests are cancelled first, while the server still exists. Stop then lets Run
    // return so that the join can end. The joinable check covers a SetUp that failed before the
    // thread was started, as TearDown runs in that case too.
    engine::Http::CancelAll();
    server_.Stop();
    if (thread_.joinable()) thread_.join();
    OnlineTest::TearDown();
    // These are the folders UseDevice moved away from; the current dir_ is not among them. The
    // first one contains the server's data, so they are removed only after the server has stopped.
    for (const fs::path& d : devices_) fs::remove_all(d);
  }

  // The operator's files the server imports when it opens.
  virtual void WriteOperatorFiles() {}

  // Moves this test onto another device: a data folder of its own, a new run.
  void UseDevice(const std::string& name) {
    // The profile, the save store and the preferences are let go while dir_ still names the old
    // folder, so nothing of the old device is carried into the new one.
    UserDataManager::ResetForTests();
    engine::SaveStore::Close();
    engine::PlayerPrefs::Close();
    AccountManager::ResetState();
    devices_.push_back(dir_);
    // The new folder is a sibling of the old one: "x" with the name "second" gives "x_second". The
    // server's folder stays where it was.
    dir_ = dir_.parent_path() / (dir_.filename().string() + "_" + name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    OpenDevice();
  }

  // The login decision of a start-up, run to its end.
  void StartUpAs(const AccountUser& user) {
    // Stands in for the login SDK's success callback. Both conditions are awaited because the
    // decision about the cloud copy may still be pending after the account itself is accepted.
    AccountManager::OnLoginResult(true, user);
    ASSERT_TRUE(StepUntil([] { return AccountManager::IsAccountSuccess() && !AccountManager::IsLoginPending(); }));
    // A reload forgot the profile; the title loads it again from the store.
    reloaded_ = !UserDataManager::isInit();
    if (reloaded_) UserDataManager::Init();
  }
  // Tells a test whether the last StartUpAs replaced the device's save with the cloud copy.
  bool reloaded_ = false;

  // Saves first and then reads the store back, so the returned bytes are exactly those sent and
  // can be compared with a later Download. The callback writes to locals by reference, which is
  // why the function waits for it before returning.
  Bytes UploadNow() {
    UserDataManager::SaveUserData(true);
    const Bytes sent = engine::SaveStore::ReadAllBytes();
    bool settled = false, stored = false;
    Client::UploadThen(sent, [&](bool s) {
      settled = true;
      stored = s;
    });
    EXPECT_TRUE(StepUntil([&] { return settled; }));
    EXPECT_TRUE(stored);
    return sent;
  }

  // Empty when the request failed or brought no data. A function that returns a value cannot use
  // ASSERT, so a timeout is recorded by EXPECT and the result stays empty.
  std::optional<Bytes> Download() {
    std::optional<Bytes> got;
    bool told = false;
    Client::DownloadData([&](bool r, int64_t, std::optional<Bytes> d) {
      told = true;
      if (r) got = std::move(d);
    });
    EXPECT_TRUE(StepUntil([&] { return told; }));
    return got;
  }

  fs::path serverDir_;
  std::vector<fs::path> devices_;
  // Declared before thread_, whose function uses it: members are destroyed in reverse order, so
  // the server outlives the thread object.
  blockhold_server::Server server_;
  std::thread thread_;
};

TEST_F(AccountE2ETest, ANewDeviceUploadsAndNoOneElseReachesTheCopy) {
  UserDataManager::userData()->gem = 1234;
  StartUpAs(Signed("alice"));
  ASSERT_TRUE(AccountManager::IsSyncDataToolLogIn());
  EXPECT_EQ(AccountManager::LocalOpenID(), "alice");
  const Bytes alice = UploadNow();
  // An empty optional equals no Bytes value, so this also proves that the download brought
  // something.
  EXPECT_EQ(Download(), alice);

  // A forged proof gets a refusal and no save.
  bool told = false, result = true;
  std::optional<Bytes> data;
  // result starts as true, so the refusal below counts only if the callback really wrote false.
  Client::LogIn("alice", "0000forged", [&](bool r, int64_t, std::optional<Bytes> d) {
    told = true;
    result = r;
    data = std::move(d);
  });
  ASSERT_TRUE(StepUntil([&] { return told; }));
  EXPECT_FALSE(result);
  EXPECT_FALSE(data.has_value());

  // Bob's token opens Bob's account only: his upload does not reach Alice's copy.
  told = false;
  Client::LogIn("bob", Flp::FlpThirdToken::Sign("bob"), [&](bool r, int64_t, std::optional<Bytes> d) {
    told = true;
    result = r;
    data = std::move(d);
  });
  ASSERT_TRUE(StepUntil([&] { return told; }));
  ASSERT_TRUE(result);
  // A first login succeeds with data that is present but empty: the account exists and has no copy
  // yet.
  EXPECT_TRUE(data->empty());
  // Makes Bob's save differ from Alice's, 1 gem against 1234, so that an overwrite of her copy
  // would show in the last comparison.
  UserDataManager::userData()->gem = 1;
  const Bytes bob = UploadNow();
  EXPECT_EQ(Download(), bob);
  told = false;
  // The login answer carries the stored copy itself, so no separate download is needed to see what
  // Alice has.
  Client::LogIn("alice", Flp::FlpThirdToken::Sign("alice"), [&](bool, int64_t, std::optional<Bytes> d) {
    told = true;
    data = std::move(d);
  });
  ASSERT_TRUE(StepUntil([&] { return told; }));
  EXPECT_EQ(data, alice);
}

TEST_F(AccountE2ETest, ASecondDeviceReceivesTheSaveByteForByte) {
  UserDataManager::userData()->gem = 5150;
  ASSERT_TRUE(UserDataManager::SaveUserData());
  StartUpAs(Signed("carol"));
  const Bytes uploaded = UploadNow();

  UseDevice("second");
  // The fresh device must not hold 5150 already, or the final check would prove nothing.
  ASSERT_NE(StoredGem(), 5150);
  StartUpAs(Signed("carol"));
  EXPECT_EQ(SaveFileBytes(), uploaded);
  EXPECT_EQ(AccountManager::LocalOpenID(), "carol");
  // The save the device had before is kept beside the new one under this suffix.
  EXPECT_TRUE(engine::FileExists(savePath() + ".before-cloud"));
  EXPECT_TRUE(reloaded_);
  EXPECT_EQ(UserDataManager::userData()->gem, 5150);
}

TEST_F(AccountE2ETest, AHostileCopyOnTheServerIsRefusedAndTheDeviceSaveStays) {
  StartUpAs(Signed("dave"));
  // Passes the server's shape check (a save file with a profile record), not the game's.
  bool settled = false, stored = false;
  // Sent straight through the client, without SaveUserData, so bytes the game would not write
  // itself reach the server.
  Client::UploadThen(BytesOf(R"({"UserData": {"gem": 99999999, "blockList": "everything"}})"), [&](bool s) {
    settled = true;
    stored = s;
  });
  ASSERT_TRUE(StepUntil([&] { return settled; }));
  // Without a stored copy the second device would have nothing to refuse, and the checks below
  // would pass for the wrong reason.
  ASSERT_TRUE(stored);

  UseDevice("victim");
  const Bytes device = SaveFileBytes();
  StartUpAs(Signed("dave"));
  EXPECT_EQ(SaveFileBytes(), device);
  // Refusing the copy also leaves the device unlinked: no account is recorded and the sync client
  // is not logged in, so the device's save is not tied to this account.
  EXPECT_EQ(AccountManager::LocalOpenID(), "");
  EXPECT_FALSE(AccountManager::IsSyncDataToolLogIn());
  EXPECT_FALSE(reloaded_);
}

// A save older than the cloud copy (another device has played on since) is refused: the server
// keeps the newer copy and the device keeps its own file.
TEST_F(AccountE2ETest, AnOlderSaveIsRefusedAndTheDeviceKeepsItsFile) {
  // The server time is set by hand so that the saves get known stamps: 1 May on the first device,
  // 2 May on the second.
  Infra::SetServerTime(engine::DateTime::FromParts(2024, 5, 1));
  StartUpAs(Signed("erin"));
  UserDataManager::userData()->gem = 100;
  const Bytes older = UploadNow();

  UseDevice("later");
  Infra::SetServerTime(engine::DateTime::FromParts(2024, 5, 2));
  StartUpAs(Signed("erin"));
  ASSERT_TRUE(reloaded_);
  UserDataManager::userData()->gem = 300;
  const Bytes newer = UploadNow();
  const Bytes device = SaveFileBytes();

  // The first device's save, sent again.
  engine::LogCapture log;
  // stored starts as true, so the refusal has to come from the callback.
  bool settled = false, stored = true;
  Client::UploadThen(older, [&](bool s) {
    settled = true;
    stored = s;
  });
  ASSERT_TRUE(StepUntil([&] { return settled; }));
  EXPECT_FALSE(stored);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "the cloud copy is newer"));
  EXPECT_EQ(Download(), newer);
  EXPECT_EQ(SaveFileBytes(), device);

  // The game's own upload of a save stamped before the cloud copy: refused, and the file it
  // saved first stays the device's save.
  log.Clear();
  // Noon on 1 May is later than the first device's save but still before the cloud copy of 2 May,
  // so this upload must be refused as well. The log was cleared just before, since the earlier
  // warning would end the wait below at once.
  Infra::SetServerTime(engine::DateTime::FromParts(2024, 5, 1, 12));
  UserDataManager::userData()->gem = 7;
  // This call takes no callback, so the warning in the log is the sign that the refusal has
  // arrived.
  AccountManager::UploadData();
  ASSERT_TRUE(StepUntil([&] { return log.Contains(engine::LogLevel::Warning, "the cloud copy is newer"); }));
  EXPECT_EQ(StoredGem(), 7);
  EXPECT_EQ(Download(), newer);
}

TEST_F(AccountE2ETest, TheClockSyncsAndABuildingUpgradeCompletesByServerTime) {
  Infra::ResetClock();
  // With the clock reset, the offline time comes from the save time, here far in the past.
  UserDataManager::SetSaveTime(engine::DateTime::FromParts(2001, 1, 1));
  UserBuildingData* building = nullptr;
  // Keeps the last building that is not null; which one it is does not matter to the test.
  for (auto& [id, b] : UserDataManager::userBuildingDataDic)
    if (b) building = b.get();
  ASSERT_NE(building, nullptr);
  building->isBuildProcess = true;
  building->isSync = true;
  const int64_t nowMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  // One minute (60,000 ms) before the real time, yet decades after the offline clock of 2001. The
  // same building is therefore unfinished before the sync and finished after it, with only the
  // clock changed.
  building->upgradeCompleteTime = engine::DateTime::FromUnixMilliseconds(nowMs - 60'000);
  EXPECT_FALSE(building->isComplete());  // the offline clock stands at the save time

  bool done = false;
  APIConnecter::StartGetTimeProcess([&] { done = true; });
  ASSERT_TRUE(StepUntil([&] { return done; }));
  ASSERT_TRUE(Infra::isSync());
  EXPECT_TRUE(building->isComplete());
}

TEST_F(AccountE2ETest, AScheduledSeasonOpensTheSeasonPath) {
  const int64_t nowMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  const engine::DateTime now = engine::DateTime::FromUnixMilliseconds(nowMs);
  auto iso = [](engine::DateTime t) { return t.ToIsoString(); };
  // The present lies inside both windows: the season began a day ago (86,400 s) and ends in ten
  // days, and its rewards stay open for two days longer.
  nlohmann::json schedule = {{"list",
                              {{{"event_name", "SeasonSummer"},
                                {"start_time", iso(now.AddSeconds(-86400))},
                                {"end_time", iso(now.AddSeconds(10 * 86400))},
                                {"reward_start_time", iso(now.AddSeconds(-86400))},
                                {"reward_end_time", iso(now.AddSeconds(12 * 86400))}}}}};
  // Written while the server is already running, so it has to be in place before the schedule is
  // requested.
  std::ofstream(serverDir_ / "schedule.json") << schedule.dump();
  int done = 0;
  APIConnecter::StartGetTimeProcess([&] { ++done; });
  APIConnecter::StartGetEventScheduleProcess([&] { ++done; });
  // The two answers may come in either order, so they are counted and the test goes on at 2.
  ASSERT_TRUE(StepUntil([&] { return done == 2; }));
  ASSERT_TRUE(Infra::isSyncEventSchedule());
  UserDataManager::UpdateSeasonEvent();
  EXPECT_TRUE(Infra::IsSeasonEventOpen(SeasonEventKey::SeasonSummer));
  EXPECT_EQ(Infra::GetCurrentSeasonPathEventScheduleData()->key, SeasonEventKey::SeasonSummer);
  ASSERT_NE(UserDataManager::userData()->seasonEventPathData, nullptr);
  EXPECT_TRUE(UserDataManager::userData()->seasonEventPathData->isStart);
}

}  // namespace
}  // namespace online_test

namespace online_test {
namespace {

// The mailbox, coupon and referral handlers against the server's answers from its database.
class ServicesE2ETest : public AccountE2ETest {
 protected:
  // Mail 1 has no binding_id and can reach the account that logs in, while mail 2 is bound to
  // someone else. The OLD coupon has an expires_ms of 1000, long past as a Unix time.
  void WriteOperatorFiles() override {
    std::ofstream(serverDir_ / "mail.json") << R"({"list": [
        {"mailbox_id": 1, "sender": "GM", "description": "gift", "item_id": "2", "item_quantity": 40},
        {"mailbox_id": 2, "binding_id": "someone-else", "item_id": "2", "item_quantity": 1000}]})";
    std::ofstream(serverDir_ / "coupons.json") << R"({"list": [{"code": "SPRING", "item_id": 2, "item_quantity": 15},
        {"code": "OLD", "item_id": 2, "item_quantity": 15, "expires_ms": 1000}]})";
  }
  // Logs in through the sync client alone, without AccountManager, so the device's profile stays
  // as it is. A second call with another id switches the account that later requests act for.
  void LogIn(const std::string& id) {
    bool told = false;
    Client::LogIn(id, Flp::FlpThirdToken::Sign(id), [&](bool, int64_t, std::optional<Bytes>) { told = true; });
    ASSERT_TRUE(StepUntil([&] { return told; }));
    ASSERT_TRUE(Client::hasGameToken());
  }
};

TEST_F(ServicesE2ETest, AMailRewardIsTakenOnceAcrossRuns) {
  LogIn("erin");
  std::vector<std::shared_ptr<MailboxDataWrapper>> seen;
  Infra::GetMailboxList([&](const std::string&, const auto& mails) { seen = mails; });
  ASSERT_TRUE(StepUntil([&] { return !seen.empty(); }));
  ASSERT_EQ(seen.size(), 1u);  // another account's mail is not listed
  EXPECT_EQ(Infra::mailCount, 1);
  for (auto& m : seen) {
    auto controller = std::make_shared<MailboxController>(m, nullptr);
    m->controller = controller;
    controller->Init();
  }
  const int32_t before = UserDataManager::userData()->gem;
  std::vector<int32_t> ids = {1};
  bool updated = false;
  Infra::ReceiveAllMailboxes(ids, seen, [&] { updated = true; });
  ASSERT_TRUE(StepUntil([&] { return updated; }));
  EXPECT_EQ(UserDataManager::userData()->gem, before + 40);

  // The next run lists the mail as received and the server releases it no more.
  Infra::ResetMail();
  // Both the game's mail state and the test's own list are emptied; with seen still filled, the
  // next wait would end before the new list arrived.
  seen.clear();
  Infra::GetMailboxList([&](const std::string&, const auto& mails) { seen = mails; });
  ASSERT_TRUE(StepUntil([&] { return !seen.empty(); }));
  EXPECT_TRUE(seen[0]->isReceived);
  EXPECT_EQ(Infra::mailCount, 0);
  bool released = false;
  Infra::ReceiveMailbox(*seen[0], [&] { released = true; });
  // A callback that should not come cannot be waited for. The frames let the request go out, the
  // pause gives the server thread time to answer, and the second run of frames would deliver a
  // reply if there was one.
  engine::Engine::StepFrames(60);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  engine::Engine::StepFrames(60);
  EXPECT_FALSE(released);
  EXPECT_EQ(UserDataManager::userData()->gem, before + 40);
}

TEST_F(ServicesE2ETest, ACouponIsUsedOnceAndAReferralCodeCountsItsFriend) {
  LogIn("frank");
  std::vector<std::string> statuses;
  // A valid code, the same code again, an expired one and an unknown one: only the first may call
  // back.
  for (const char* code : {"SPRING", "SPRING", "OLD", "NOPE"}) {
    bool used = false;
    Infra::ApplyCoupon(code, [&](const CouponRewardData& c) {
      used = true;
      statuses.push_back(c.status);
    });
    engine::Engine::StepFrames(1);
    // A refused coupon does not call back, so the wait also ends once no request is pending. Its
    // result is ignored because the list of statuses decides the test.
    StepUntil([&] { return used || engine::Http::pendingCount() == 0; });
  }
  EXPECT_EQ(statuses, (std::vector<std::string>{"SUCCESS"}));

  // Frank's code, entered by Grace, counts one friend for Frank.
  std::optional<ReferralData> code;
  Infra::GetReferralCode([&](bool ok, const ReferralData& r) {
    if (ok) code = r;
  });
  ASSERT_TRUE(StepUntil([&] { return code.has_value(); }));
  ASSERT_FALSE(code->code.empty());
  EXPECT_EQ(code->count, 0);
  LogIn("grace");
  // Set to 0 first, so that the 1 found afterwards comes from the accepted code.
  UserDataManager::userData()->registerReferral = 0;
  bool accepted = false;
  Infra::ReferralUse(code->code, [&] { accepted = true; });
  ASSERT_TRUE(StepUntil([&] { return accepted; }));
  EXPECT_EQ(UserDataManager::userData()->registerReferral, 1);
  LogIn("frank");
  // The old answer is dropped so that the wait is for a new one, whose count must have gone from 0
  // to 1.
  code.reset();
  Infra::GetReferralCode([&](bool ok, const ReferralData& r) {
    if (ok) code = r;
  });
  ASSERT_TRUE(StepUntil([&] { return code.has_value(); }));
  EXPECT_EQ(code->count, 1);
}

}  // namespace
}  // namespace online_test
