// The server clock and the version check through a fake HTTP layer.
#include <gtest/gtest.h>

#include <deque>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/http.h"
#include "engine/log.h"
#include "engine/save_store.h"
#include "engine/time.h"
#include "game/services/infra.h"

namespace {

using engine::DateTime;
using engine::HttpRequest;
using engine::HttpResponse;

// Holds every request until the test answers it; answers are delivered the way the real client
// delivers them, from a frame hook.
class FakeHttp : public engine::HttpTransport {
 public:
  // Keeps the completion beside its request, so a test can inspect what was sent before deciding
  // how to answer it.
  struct Pending {
    HttpRequest request;
    engine::HttpCallback done;
  };
  // Only queues and never calls back from inside the call. A completion that has run with nothing
  // answered was therefore called by the code under test without waiting for the network.
  void Send(HttpRequest request, engine::HttpCallback done) override {
    pending.push_back({std::move(request), std::move(done)});
  }
  // Answers the oldest request and steps a frame so the answer is delivered.
  void Answer(HttpResponse r) {
    // Guards the front() below. A failed ASSERT leaves only this function, so the calling test
    // goes on with its own checks.
    ASSERT_FALSE(pending.empty());
    // The request leaves the queue before its answer is delivered, so a completion that sends
    // another request adds it to a queue holding only open ones.
    Pending p = std::move(pending.front());
    pending.pop_front();
    // The hook holds its own copies of the completion and the response. It is removed after a
    // single step, as a hook left in place would deliver the same answer again on each later
    // frame.
    const int32_t hook = engine::Engine::AddFrameHook(engine::FramePhase::Update, [p, r] { p.done(r); });
    engine::Engine::Step(engine::Engine::kFixedFrame);
    engine::Engine::RemoveFrameHook(hook);
  }
  // An error status such as 500 is still a completed exchange; only NetworkError leaves completed
  // unset.
  void Reply(int64_t status, std::string body) {
    HttpResponse r;
    r.completed = true;
    r.status = status;
    r.body = std::move(body);
    Answer(r);
  }
  void NetworkError() {
    HttpResponse r;
    r.error = "timed out";
    Answer(r);
  }
  std::deque<Pending> pending;
};

// The clock, the version fields and the addresses are static, so each test begins by setting them
// to known values. The fake transport stands between the code and the network throughout.
class InfraOnlineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::ResetAll();
    engine::Application::SetPersistentDataPath("");
    engine::SaveStore::Close();
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    engine::Application::SetVersion("1.2.3");
    engine::Http::SetTransport(http);
    // Puts back the addresses, which some tests change; otherwise a later test would send its
    // request to the changed one.
    NetworkConfig::Reset();
    Infra::ResetClock();
    Infra::serverState = ServerVersionState::SUCCESS;
    Infra::serverVersion.clear();
    Infra::reviewServerVersion.clear();
    Infra::isEnableCoupon = false;
  }
  void TearDown() override {
    // Takes the fake out again, so it does not stay installed for other tests in the same program.
    engine::Http::SetTransport(nullptr);
    engine::SaveStore::Close();
    engine::Engine::ResetAll();
  }

  // Shared with the HTTP layer, so the test can read the queue while the fake is installed.
  std::shared_ptr<FakeHttp> http = std::make_shared<FakeHttp>();
};

constexpr int64_t kNewYear2021Ms = 1609459200000;  // 2021-01-01 00:00:00 UTC

// ---- the clock ----

TEST_F(InfraOnlineTest, UnsyncedClockStandsAtTheSaveTime) {
  // One hour before 2021, which is neither the epoch nor the time used as a server reply.
  const DateTime saved = DateTime::FromUnixMilliseconds(kNewYear2021Ms - 3600000);
  ASSERT_TRUE(engine::SaveStore::Save("SaveTime", saved));
  EXPECT_EQ(Infra::serverTime(), saved);
  engine::Engine::StepSeconds(90);
  // Ninety seconds of running do not move it: without a sync the clock is a fixed instant, not the
  // saved time plus the time since.
  EXPECT_EQ(Infra::serverTime(), saved);
  EXPECT_FALSE(Infra::isSync());
}

TEST_F(InfraOnlineTest, NoSaveAndNoNetworkReadsTheEpochAllRun) {
  engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
  bool done = false;
  APIConnecter::StartGetTimeProcess([&] { done = true; });
  EXPECT_TRUE(done);  // at once, no request
  EXPECT_TRUE(http->pending.empty());
  engine::Engine::StepSeconds(10);
  // With no saved time the fallback is the epoch, and it stands still as well.
  EXPECT_EQ(Infra::serverTime(), DateTime::UnixEpoch());
}

TEST_F(InfraOnlineTest, SyncedClockIsTheReplyPlusRealTime) {
  bool done = false;
  APIConnecter::StartGetTimeProcess([&] { done = true; });
  ASSERT_EQ(http->pending.size(), 1u);
  EXPECT_EQ(http->pending[0].request.method, "GET");
  EXPECT_EQ(http->pending[0].request.url, "http://127.0.0.1:9032/timeserver/common/now");
  EXPECT_EQ(http->pending[0].request.timeoutSeconds, 20.0);
  EXPECT_FALSE(done);
  // The body is the bare number of milliseconds as text, with no JSON around it.
  http->Reply(200, std::to_string(kNewYear2021Ms));
  EXPECT_TRUE(done);
  EXPECT_TRUE(Infra::isSync());
  // The frame that delivers the reply adds nothing to it; time counts from the moment of delivery.
  EXPECT_EQ(Infra::serverTime(), DateTime::FromUnixMilliseconds(kNewYear2021Ms));
  engine::Engine::StepSeconds(90);
  EXPECT_EQ(Infra::serverTime().ToUnixMilliseconds(), kNewYear2021Ms + 90000);

  // Once synchronised no further request is made; the completion still runs.
  bool again = false;
  APIConnecter::StartGetTimeProcess([&] { again = true; });
  EXPECT_TRUE(again);
  EXPECT_TRUE(http->pending.empty());
}

TEST_F(InfraOnlineTest, BadTimeRepliesLeaveTheClockUnsynced) {
  const DateTime saved = DateTime::FromUnixMilliseconds(kNewYear2021Ms);
  ASSERT_TRUE(engine::SaveStore::Save("SaveTime", saved));
  struct Case {
    const char* what;
    int64_t status;
    // The whole body must be one non-negative whole number, so "1609459200000ms" is not read up to
    // its letters. The value 999999999999999999 does fit in 64 bits and is refused for its date,
    // while the next row does not fit at all. In the two status rows the body is a good time, so
    // only the status can refuse it.
    std::string body;
  } cases[] = {
      {"empty", 200, ""},
      {"not a number", 200, "soon"},
      {"trailing text", 200, "1609459200000ms"},
      {"negative", 200, "-5"},
      {"a fraction", 200, "1609459200000.5"},
      {"past year 9999", 200, "999999999999999999"},
      {"too long for 64 bits", 200, "99999999999999999999999"},
      {"status 500", 500, "1609459200000"},
      {"status 302", 302, "1609459200000"},
  };
  // The rows depend on each other's failure: a refused reply leaves the clock unsynced, so the
  // next call sends a request again. After an accepted reply there would be none to answer.
  for (const Case& c : cases) {
    bool done = false;
    APIConnecter::StartGetTimeProcess([&] { done = true; });
    http->Reply(c.status, c.body);
    EXPECT_TRUE(done) << c.what;
    EXPECT_FALSE(Infra::isSync()) << c.what;
    EXPECT_EQ(Infra::serverTime(), saved) << c.what;
  }
  bool done = false;
  APIConnecter::StartGetTimeProcess([&] { done = true; });
  http->NetworkError();
  // The completion runs after a failure too, so a caller waiting for it can go on; whether the
  // time was obtained has to be asked of isSync.
  EXPECT_TRUE(done);
  EXPECT_FALSE(Infra::isSync());
}

TEST_F(InfraOnlineTest, TheLaterOfTwoTimeRepliesWins) {
  // The completion may be null. Both calls send a request, because the first has no reply yet and
  // the clock is still unsynced.
  APIConnecter::StartGetTimeProcess(nullptr);
  APIConnecter::StartGetTimeProcess(nullptr);
  ASSERT_EQ(http->pending.size(), 2u);
  http->Reply(200, std::to_string(kNewYear2021Ms));
  // A reply that arrives when the clock is already synced still sets it; only the start of a new
  // request looks at the sync.
  http->Reply(200, std::to_string(kNewYear2021Ms + 5000));
  EXPECT_EQ(Infra::serverTime().ToUnixMilliseconds(), kNewYear2021Ms + 5000);
}

TEST_F(InfraOnlineTest, TimeAddressIsASetting) {
  NetworkConfig::INFRA_TIME_URL = "https://time.example.com:9032/timeserver/common/now";
  APIConnecter::StartGetTimeProcess(nullptr);
  ASSERT_EQ(http->pending.size(), 1u);
  EXPECT_EQ(http->pending[0].request.url, "https://time.example.com:9032/timeserver/common/now");
}

// ---- the version check ----

std::string VersionReply(const std::string& version, const std::string& status = "SUCCESS", int coupon = 0) {
  // The review version is fixed at 9.9.9, above the app versions in these tests, so a comparison
  // against it instead of the version would show up as a build that is not current.
  return R"({"version": ")" + version + R"(", "review_version": "9.9.9", "status": ")" + status +
         R"(", "coupon_toggle": )" + std::to_string(coupon) + "}";
}

TEST_F(InfraOnlineTest, CheckVersionComparesPartByPart) {
  struct Case {
    const char* app;
    const char* server;
    // True when the app is at least as new as the server's version. Parts compare as numbers, so
    // 1.2.3 is older than 1.2.10 although its text sorts later. A missing part counts as 0, as in
    // 1.2 against 1.2.0, and a fourth part is ignored, as in 1.0.0 against 1.0.0.7.
    bool current;
  } cases[] = {
      {"1.2.3", "1.2.3", true},     {"1.2.3", "1.2.10", false},  {"1.2.3", "1.1.99", true},
      {"1.2.100", "1.2.99", true},  {"1.2.100", "1.3.0", false}, {"1.2.99", "1.2.100", false},
      {"2.0.0", "1.99.99", true},   {"1.0.0", "1.0.0.7", true},  {"1.2", "1.2.0", true},
      {"1.2.3", "1.2.3.9", true},   {"0.1.0", "0.1.1", false},   {"1.2.3", "10.0.0", false},
      // A part past two digits must not carry into the next (10203 against 10300).
      {"1.2.300", "1.3.0", false},
  };
  // For the last row, packing two digits to a part would turn 1.2.300 into 10000 + 200 + 300 =
  // 10500, above the 10300 of 1.3.0, and wrongly call the build current.
  for (const Case& c : cases) {
    engine::Application::SetVersion(c.app);
    EXPECT_EQ(Infra::CheckVersion(VersionReply(c.server)), c.current) << c.app << " vs " << c.server;
    // The text is kept as received, with its fourth part, whichever way the comparison went.
    EXPECT_EQ(Infra::serverVersion, c.server);
  }
}

TEST_F(InfraOnlineTest, UnreadableVersionRepliesCountAsCurrent) {
  engine::Application::SetVersion("1.2.3");
  // Where a version can be read it is 9.0.0, well above the app's. A true result therefore shows
  // that a missing status or coupon member makes the whole reply unreadable, not just that member.
  const char* replies[] = {
      "",
      "not json",
      "[1, 2]",
      R"({"status": "SUCCESS", "coupon_toggle": 0})",
      R"({"version": "9.0.0", "coupon_toggle": 0})",
      R"({"version": "9.0.0", "status": "SUCCESS"})",
      R"({"version": "nine", "status": "SUCCESS", "coupon_toggle": 0})",
      R"({"version": "9..0", "status": "SUCCESS", "coupon_toggle": 0})",
      R"({"version": "-9.0.0", "status": "SUCCESS", "coupon_toggle": 0})",
  };
  for (const char* r : replies) EXPECT_TRUE(Infra::CheckVersion(std::string_view(r))) << r;
  // No reply at all is a separate case from an empty one, with the same answer.
  EXPECT_TRUE(Infra::CheckVersion(std::nullopt));
}

TEST_F(InfraOnlineTest, VersionReplyFieldsAreKept) {
  engine::Application::SetVersion("1.2.3");
  EXPECT_TRUE(Infra::CheckVersion(VersionReply("1.0.0", "REVIEW", 1)));
  EXPECT_EQ(Infra::serverState, ServerVersionState::REVIEW);
  EXPECT_EQ(Infra::reviewServerVersion, "9.9.9");
  EXPECT_TRUE(Infra::isEnableCoupon);
  EXPECT_FALSE(Infra::IsServerMaintenance());

  // An unknown status leaves the state; a missing review version logs and keeps the field.
  engine::LogCapture log;
  // Unlike a missing status, an unknown one does not void the reply: the coupon switch is still
  // read and goes from on to off below. The state is still the REVIEW set by the first reply.
  EXPECT_TRUE(Infra::CheckVersion(std::string_view(R"({"version": "1.0.0", "status": "PARTY", "coupon_toggle": 0})")));
  EXPECT_EQ(Infra::serverState, ServerVersionState::REVIEW);
  EXPECT_EQ(Infra::reviewServerVersion, "9.9.9");
  EXPECT_FALSE(Infra::isEnableCoupon);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "review version error : "));
}

TEST_F(InfraOnlineTest, MaintenanceHoldsEvenACurrentBuild) {
  engine::Application::SetVersion("1.2.3");
  // Maintenance does not change the result of the version comparison, so a caller has to ask
  // IsServerMaintenance as well.
  EXPECT_TRUE(Infra::CheckVersion(VersionReply("1.2.3", "MAINTENANCE")));
  EXPECT_TRUE(Infra::IsServerMaintenance());
  // The state follows the latest reply, so a normal status ends the maintenance.
  EXPECT_TRUE(Infra::CheckVersion(VersionReply("1.2.3", "SUCCESS")));
  EXPECT_FALSE(Infra::IsServerMaintenance());
}

TEST_F(InfraOnlineTest, VersionProcessFetchesTheSetAddress) {
  engine::Application::SetVersion("1.2.3");
  // Empty address: current at once, nothing sent.
  std::optional<bool> result;
  APIConnecter::StartCheckVersionProcess([&](bool current) { result = current; });
  EXPECT_EQ(result, std::optional<bool>(true));
  EXPECT_TRUE(http->pending.empty());

  NetworkConfig::INFRA_VERSION_URL = "http://127.0.0.1:9032/timeserver/common/version";
  result.reset();
  APIConnecter::StartCheckVersionProcess([&](bool current) { result = current; });
  ASSERT_EQ(http->pending.size(), 1u);
  EXPECT_EQ(http->pending[0].request.url, NetworkConfig::INFRA_VERSION_URL);
  http->Reply(200, VersionReply("1.3.0"));
  EXPECT_EQ(result, std::optional<bool>(false));

  // Cleared each time, so that the answer of an earlier call cannot pass for a new one.
  result.reset();
  APIConnecter::StartCheckVersionProcess([&](bool current) { result = current; });
  // The same body gave false with status 200. The answer is true here because the body of a failed
  // request is not read.
  http->Reply(500, VersionReply("1.3.0"));
  EXPECT_EQ(result, std::optional<bool>(true));

  engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
  result.reset();
  APIConnecter::StartCheckVersionProcess([&](bool current) { result = current; });
  // Being offline also counts as current, and the answer comes within the call although an address
  // is set.
  EXPECT_EQ(result, std::optional<bool>(true));
  EXPECT_TRUE(http->pending.empty());
}

// ---- the event schedule ----

std::string Entry(const std::string& name, const std::string& start, const std::string& end,
                  const std::string& rewardEnd = "2030-01-01T00:00:00Z") {
  // The reward window opens together with the event. Its end defaults to a date of its own, so a
  // mix-up of the two ends would be noticed.
  return R"({"event_name": ")" + name + R"(", "start_time": ")" + start + R"(", "end_time": ")" + end +
         R"(", "reward_start_time": ")" + start + R"(", "reward_end_time": ")" + rewardEnd + R"("})";
}
// Entries are joined as they are given, so a test can also put in a piece that is no entry, such
// as a bare 42.
std::string Schedule(const std::vector<std::string>& entries) {
  std::string list;
  for (const auto& e : entries) list += (list.empty() ? "" : ",") + e;
  return R"({"list": [)" + list + "]}";
}
DateTime Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return DateTime::FromParts(y, mo, d, h, mi, s); }

TEST_F(InfraOnlineTest, ScheduleTimes) {
  struct Case {
    // An offset is subtracted to reach UTC: 09:00 at +09:00 is 00:00, and 19:00 on 29 February at
    // -0500 is 00:00 on 1 March. Half a second is 5,000,000 ticks of 100 ns. A date that does not
    // exist, hour 24, a date without a time and an offset of 15 hours are refused, not adjusted.
    const char* text;
    std::optional<DateTime> utc;
  } cases[] = {
      {"2024-03-01T00:00:00Z", Utc(2024, 3, 1)},
      {"2024-03-01T09:00:00+09:00", Utc(2024, 3, 1)},
      {"2024-02-29T19:00:00-0500", Utc(2024, 3, 1)},
      {"2024/03/01 00:00", Utc(2024, 3, 1)},  // no zone: device time, here UTC
      {"2024-03-01T00:00:00.5Z", Utc(2024, 3, 1).AddTicks(5000000)},
      {"2024-02-30T00:00:00Z", std::nullopt},
      {"2024-03-01T24:00:00Z", std::nullopt},
      {"2024-03-01", std::nullopt},
      {"2024-03-01T00:00:00Q", std::nullopt},
      {"2024-03-01T00:00:00+15:00", std::nullopt},
      {"tomorrow", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(Infra::ParseScheduleTime(c.text), c.utc) << c.text;
  // The device offset applies only to a text without a zone: 09:00 less 540 minutes is 00:00 UTC,
  // while the text ending in Z keeps its 09:00.
  Infra::localUtcOffsetMinutes = 9 * 60;
  EXPECT_EQ(Infra::ParseScheduleTime("2024-03-01 09:00:00"), Utc(2024, 3, 1));
  EXPECT_EQ(Infra::ParseScheduleTime("2024-03-01T09:00:00Z"), Utc(2024, 3, 1, 9));
  // The offset is static, so it is set back for the tests that follow. A failed EXPECT does not
  // leave the function, so this line is still reached.
  Infra::localUtcOffsetMinutes = 0;
}

TEST_F(InfraOnlineTest, ScheduleFirstEntryOfAKeyWinsAndPlaceholdersAreFilledInPlace) {
  // Asking for a key before the schedule is read gives a placeholder with isSync false, not null.
  // The pointer is kept here to show that the reply fills this very record, so code that asked
  // early sees the times arrive.
  SeasonEventScheduleData* summer = Infra::GetSeasonEventScheduleData(SeasonEventKey::SeasonSummer);
  ASSERT_FALSE(summer->isSync);
  // Spring appears twice with different years, so the start time checked below tells which of the
  // two was kept.
  Infra::UpdateEventSchedule(Schedule({Entry("SeasonSpring", "2024-03-01T00:00:00Z", "2024-04-01T00:00:00Z"),
                                       Entry("SeasonSummer", "2024-06-01T00:00:00Z", "2024-07-01T00:00:00Z"),
                                       Entry("SeasonSpring", "2025-03-01T00:00:00Z", "2025-04-01T00:00:00Z")}));
  EXPECT_TRUE(Infra::isSyncEventSchedule());
  EXPECT_EQ(Infra::GetSeasonEventScheduleData(SeasonEventKey::SeasonSummer), summer);  // the same record
  EXPECT_TRUE(summer->isSync);
  EXPECT_EQ(summer->startTime, Utc(2024, 6, 1));
  const SeasonEventScheduleData* spring = Infra::GetSeasonEventScheduleData(SeasonEventKey::SeasonSpring);
  EXPECT_EQ(spring->startTime, Utc(2024, 3, 1));
  EXPECT_EQ(spring->rewardEndTime, Utc(2030, 1, 1));

  // A later reply cannot move a record already read.
  Infra::UpdateEventSchedule(Schedule({Entry("SeasonSpring", "2026-03-01T00:00:00Z", "2026-04-01T00:00:00Z")}));
  // Only a record that is still a placeholder takes times from a reply; once it is synced they
  // stay, even when a later reply is well formed.
  EXPECT_EQ(spring->startTime, Utc(2024, 3, 1));
}

TEST_F(InfraOnlineTest, AnUnreadableEntryStopsTheScheduleThere) {
  struct Case {
    const char* what;
    // Placed between a good Spring entry and a good Winter entry, so the result shows what happens
    // on either side of it.
    std::string bad;
  } cases[] = {
      {"unknown event name", Entry("Halloween", "2024-10-01T00:00:00Z", "2024-11-01T00:00:00Z")},
      {"a member that is not a name", Entry("3", "2024-10-01T00:00:00Z", "2024-11-01T00:00:00Z")},
      {"unreadable time", Entry("SeasonAutumn", "autumn", "2024-11-01T00:00:00Z")},
      {"missing time", R"({"event_name": "SeasonAutumn", "start_time": "2024-10-01T00:00:00Z"})"},
      {"not an object", "42"},
  };
  for (const Case& c : cases) {
    // Each row starts from a reset state; a Spring record left by the row before would satisfy the
    // check below on its own.
    Infra::ResetClock();
    engine::LogCapture log;
    Infra::UpdateEventSchedule(Schedule({Entry("SeasonSpring", "2024-03-01T00:00:00Z", "2024-04-01T00:00:00Z"), c.bad,
                                         Entry("SeasonWinter", "2024-12-01T00:00:00Z", "2025-01-01T00:00:00Z")}));
    // Reading stops at the bad entry but is not undone: Spring keeps its times and Winter is never
    // reached. The schedule as a whole counts as unread, so isSyncEventSchedule can be false while
    // single records are synced.
    EXPECT_FALSE(Infra::isSyncEventSchedule()) << c.what;
    EXPECT_TRUE(Infra::GetSeasonEventScheduleData(SeasonEventKey::SeasonSpring)->isSync) << c.what;
    EXPECT_FALSE(Infra::GetSeasonEventScheduleData(SeasonEventKey::SeasonWinter)->isSync) << c.what;
    EXPECT_FALSE(Infra::GetSeasonEventScheduleData(SeasonEventKey::SeasonAutumn)->isSync) << c.what;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "이벤트 스케쥴 파싱 에러 : ")) << c.what;
  }
}

TEST_F(InfraOnlineTest, RepliesThatAreNoScheduleLeaveItUnread) {
  // Each of these lacks a "list" member that is an array; the last has the member, but as an
  // object.
  for (const char* text : {"", "not json", "[]", R"({"items": []})", R"({"list": {}})"}) {
    Infra::UpdateEventSchedule(std::string_view(text));
    EXPECT_FALSE(Infra::isSyncEventSchedule()) << text;
  }
  Infra::UpdateEventSchedule(std::nullopt);
  EXPECT_FALSE(Infra::isSyncEventSchedule());
  // An empty list is a valid schedule without events, so it counts as read.
  Infra::UpdateEventSchedule(std::string_view(R"({"list": []})"));
  EXPECT_TRUE(Infra::isSyncEventSchedule());
}

TEST_F(InfraOnlineTest, ScheduleProcessFetchesTheSetAddress) {
  bool done = false;
  APIConnecter::StartGetEventScheduleProcess([&] { done = true; });
  // The completion means only that the attempt is over; isSyncEventSchedule tells whether a
  // schedule was read.
  EXPECT_TRUE(done);  // empty address: nothing to read
  EXPECT_TRUE(http->pending.empty());
  EXPECT_FALSE(Infra::isSyncEventSchedule());

  NetworkConfig::INFRA_EVENT_URL = "http://127.0.0.1:9032/timeserver/common/eventSchedule";
  done = false;
  APIConnecter::StartGetEventScheduleProcess([&] { done = true; });
  ASSERT_EQ(http->pending.size(), 1u);
  EXPECT_EQ(http->pending[0].request.url, NetworkConfig::INFRA_EVENT_URL);
  http->Reply(200, Schedule({Entry("Valentine", "2024-02-01T00:00:00Z", "2024-02-20T00:00:00Z")}));
  EXPECT_TRUE(done);
  EXPECT_TRUE(Infra::isSyncEventSchedule());
  EXPECT_EQ(Infra::GetSeasonEventScheduleData(SeasonEventKey::Valentine)->endTime, Utc(2024, 2, 20));
}

// ---- windows ----

TEST_F(InfraOnlineTest, WindowMaths) {
  // Sets the clock directly, with no request. No frame is stepped in this test, so the time stays
  // exactly equal to `now`.
  Infra::SetServerTime(Utc(2024, 3, 1));
  // Event and reward share one window here, so both remaining times can be checked against the
  // same dates.
  auto window = [](DateTime start, DateTime end) {
    SeasonEventScheduleData e;
    e.key = SeasonEventKey::SeasonSpring;
    e.startTime = e.rewardStartTime = start;
    e.endTime = e.rewardEndTime = end;
    return e;
  };
  const DateTime now = Utc(2024, 3, 1);
  const SeasonEventScheduleData running = window(now.AddDays(-7.5), now.AddDays(2.5));
  // The window is 10 days long with 7.5 gone: 2.5 days of 86400 s leave 216000 s, and the progress
  // is 7.5 / 10 = 0.75.
  EXPECT_EQ(running.currentRemainTimeEvent(), 216000);
  EXPECT_FLOAT_EQ(running.currentProgress(), 0.75f);

  // Not started: no progress, and the time left is the time to its start.
  const SeasonEventScheduleData later = window(now.AddDays(1), now.AddDays(11));
  EXPECT_FLOAT_EQ(later.currentProgress(), 0.0f);
  // One day is 86400 s; counted to the end of the window it would be 11 days.
  EXPECT_EQ(later.currentRemainTimeEvent(), 86400);
  EXPECT_EQ(later.currentRemainTimeReward(), 86400);

  // At its end the window is over.
  const SeasonEventScheduleData ended = window(now.AddDays(-10), now);
  // The end itself is outside the window: at that exact instant nothing remains and the progress
  // is full.
  EXPECT_EQ(ended.currentRemainTimeEvent(), 0);
  EXPECT_FLOAT_EQ(ended.currentProgress(), 1.0f);
  // The open checks look an event up by its key, so the record has to be registered first.
  Infra::AddSeasonEventScheduleData(ended);
  EXPECT_FALSE(Infra::IsSeasonEventOpen(SeasonEventKey::SeasonSpring));
  EXPECT_FALSE(Infra::IsSeasonEventRewardOpen(SeasonEventKey::SeasonSpring));

  // Start and end coincide, so elapsed time over length would be 0 / 0. The progress is 0 here,
  // not the 1 of a window that has ended.
  EXPECT_FLOAT_EQ(window(now, now).currentProgress(), 0.0f);
}

}  // namespace
