// blockhold-server under what a public server meets: a second server on its port, two servers on
// one database, slow and silent clients, bodies it refuses, replayed older saves, a damaged
// database and loose file modes.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "server/self_signed.h"
#include "server/server_fixture.h"
#include "tools/server/sqlite_storage.h"

namespace {

using namespace server_test;
using namespace std::chrono_literals;
using blockhold_server::LoginProof;

// The proof is computed from kSecret and the binding id, so the path works on any server whose
// settings hold the same secret. The id goes in unescaped, so callers must use names that are
// plain in a URL, such as player-7.
std::string LoginPath(const std::string& bindingId) {
  return "/timeserver/login?bindingId=" + bindingId + "&thirdToken=" + LoginProof(kSecret, bindingId);
}

// Keeps the nine permission bits and drops the file type. A failed stat gives -1, which equals no
// mode, so a missing file fails a comparison instead of passing by chance.
int Mode(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

// ---- one server per port ----

TEST(ServerProgram, ASecondServerOnABusyPortEndsWithExit1) {
  // Each server gets its own data folder, so the port is the only thing the two can collide on.
  const fs::path dir = FreshDir("busy");
  const fs::path other = FreshDir("busy_other");
  const int port = FreePort();
  ServerProcess first(dir, port);
  ASSERT_TRUE(first.Serving());

  ServerProcess second(other, port);
  EXPECT_EQ(second.Wait(10s), 1) << "a second server started on a port in use";
  const std::string errors = second.errors();
  EXPECT_NE(errors.find("port " + std::to_string(port)), std::string::npos) << errors;
  EXPECT_NE(errors.find("in use"), std::string::npos) << errors;
  // The first server must still answer after the second has gone, which shows that the failed
  // start did not disturb the listener in place.
  EXPECT_TRUE(first.Serving(2s));

  // In-process the same: Open refuses the port.
  blockhold_server::Server inProcess;
  blockhold_server::ServerOptions o;
  o.dataDir = FreshDir("busy_in").string();
  o.port = port;
  std::string error;
  EXPECT_FALSE(inProcess.Open(o, &error));
  EXPECT_NE(error.find("in use"), std::string::npos) << error;
  for (const fs::path& d : {dir, other, fs::path(o.dataDir)}) fs::remove_all(d);
}

// ---- two servers, one database ----

TEST(ServerProgram, TwoServersOnOneDatabaseGiveOneReferralCodeAndCountCouponUses) {
  // Two server processes share one data folder, and pairs of threads ask both for the same account
  // at about the same time. A read followed by a separate write in either process could then hand
  // out two referral codes or count a coupon use twice.
  const fs::path dir = FreshDir("shared");
  // The settings and the coupon file are written before either process starts, so both begin with
  // the same secret and the same limit of 90 uses.
  WriteFile(dir / "settings.json", nlohmann::json{{"cloud_login_secret", kSecret}}.dump());
  constexpr int kAccounts = 120;
  constexpr int kCouponUses = 90;
  WriteFile(dir / "coupons.json",
            nlohmann::json{{"list", {{{"code", "GIFT"}, {"item_id", 7}, {"item_type", "gem"}, {"item_quantity", 5},
                                      {"max_uses", kCouponUses}}}}}
                .dump());
  ServerProcess a(dir, FreePort());
  ASSERT_TRUE(a.Serving());
  ServerProcess b(dir, FreePort());
  ASSERT_TRUE(b.Serving());
  const std::array<int, 2> ports = {a.port(), b.port()};

  // Every account holds a token of each server.
  std::vector<std::array<std::string, 2>> tokens(kAccounts);
  // Logins run one after another, before the race, so that the threads later contend only over
  // referral codes and coupons. tokens[i][s] is account i's token from server s.
  for (int s = 0; s < 2; ++s) {
    httplib::Client client("127.0.0.1", ports[s]);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    for (int i = 0; i < kAccounts; ++i) {
      auto r = client.Post(LoginPath("player-" + std::to_string(i)).c_str(), "login", "text/plain");
      ASSERT_TRUE(r && r->status == 200);
      tokens[i][s] = r->get_header_value("token");
    }
  }

  // Threads per server walk the accounts in the same order, so both servers take each account's
  // first referral code, and then its use of the coupon, at about the same moment.
  constexpr int kThreadsPerServer = 8;
  // Thread t takes accounts t, t + 8, t + 16 and so on: thread 3 walks 3, 11, up to 115. The
  // thread with the same t on the other server walks the same list, which is what makes the two
  // meet on an account. record runs on all 16 threads at once, so it must do its own locking. A
  // request with no reply is recorded as status -1.
  auto race = [&](const char* path, auto&& record) {
    std::vector<std::thread> threads;
    for (int s = 0; s < 2; ++s)
      for (int t = 0; t < kThreadsPerServer; ++t)
        threads.emplace_back([&, s, t] {
          httplib::Client client("127.0.0.1", ports[s]);
          client.set_keep_alive(true);
          client.set_tcp_nodelay(true);
          for (int i = t; i < kAccounts; i += kThreadsPerServer) {
            auto r = client.Post(path, httplib::Headers{{"token", tokens[i][s]}}, R"({"code": "GIFT"})",
                                 "application/json");
            record(i, s, r ? r->status : -1, r ? r->body : std::string());
          }
        });
    for (auto& t : threads) t.join();
  };

  // Guards codes, failures and outcomes, which the recording callbacks change from many threads.
  // Failures are gathered here and checked after the join, on the test's thread.
  std::mutex m;
  std::vector<std::array<std::string, 2>> codes(kAccounts);
  std::vector<std::string> failures;
  race("/timeserver/api/referralCode", [&](int i, int s, int status, const std::string& body) {
    std::lock_guard<std::mutex> lock(m);
    if (status != 200) failures.push_back("referral code: status " + std::to_string(status) + " " + body);
    else codes[i][s] = nlohmann::json::parse(body)["referral_code"];
  });
  // Both checks are needed: two empty codes would be equal to each other.
  for (int i = 0; i < kAccounts; ++i) {
    EXPECT_FALSE(codes[i][0].empty()) << "player-" << i;
    EXPECT_EQ(codes[i][0], codes[i][1]) << "player-" << i;
  }

  // One use each: an account's second ask finds its first, one past the limit finds none left.
  std::map<std::string, int> outcomes;
  race("/timeserver/api/coupon", [&](int, int, int status, const std::string& body) {
    std::lock_guard<std::mutex> lock(m);
    if (status != 200) failures.push_back("coupon: status " + std::to_string(status) + " " + body);
    else ++outcomes[nlohmann::json::parse(body)["status"].get<std::string>()];
  });
  // Each of the 120 accounts asks twice, which makes 240 replies. The 90 accounts that get a use
  // account for 90 SUCCESS and 90 ALREADY_USED; the other 30 are turned away on both servers,
  // giving 2 * 30 = 60 NOT_AVAILABLE.
  EXPECT_EQ(outcomes["SUCCESS"], kCouponUses);
  EXPECT_EQ(outcomes["ALREADY_USED"], kCouponUses);
  EXPECT_EQ(outcomes["NOT_AVAILABLE"], 2 * (kAccounts - kCouponUses));
  // The message is evaluated only when the expectation fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(failures.empty()) << failures.size() << " failed, the first: " << failures.front();
  fs::remove_all(dir);
}

// ---- slow and silent clients ----

TEST_F(ServerTest, SlowClientsLeaveTheClockAnsweringAndAreCutAtTheirDeadlines) {
  // Deadlines of 1 s keep the test short and still leave room between a prompt answer and one that
  // had to wait for a deadline.
  Start(nlohmann::json{{"cloud_login_secret", kSecret},
                       {"request_head_seconds", 1},
                       {"request_body_seconds", 1},
                       {"keep_alive_seconds", 1}});
  // The headers are complete and state 1000 bytes, but only one follows, so the server is left
  // waiting for the other 999.
  const std::string promise = "POST /timeserver/api/coupon HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\n{";
  struct Kind {
    const char* what;
    std::string opening;
    // True for connections that get one more byte every 200 ms. About five bytes arrive within
    // each 1 s deadline, so a timeout that started again at every byte would never cut them; the
    // deadline has to cover the whole head or body.
    bool drips;
  } kinds[] = {
      {"drips its headers", "GET /timeserver/common/now HTTP/1.1\r\nX-Slow: ", true},
      {"promises a body it never sends", promise, false},
      {"drips its body", promise, true},
      {"connects and says nothing", "", false},
  };
  constexpr int kEach = 16;  // 64 in all
  std::vector<std::unique_ptr<RawConnection>> slow;
  // Runs parallel to slow: entry i tells which kind connection i is. The pointers go into the
  // kinds array, which must stay in place for the whole test.
  std::vector<const Kind*> kindOf;
  for (const Kind& k : kinds)
    for (int i = 0; i < kEach; ++i) {
      slow.push_back(std::make_unique<RawConnection>(server_->port()));
      ASSERT_TRUE(slow.back()->connected());
      if (!k.opening.empty()) slow.back()->Send(k.opening);
      kindOf.push_back(&k);
    }
  std::atomic<bool> done{false};
  // Sends from its own thread so that the dripping goes on while the test measures the clock. The
  // result of Send is ignored, because a connection already cut by the server is an expected
  // outcome here.
  std::thread dripper([&] {
    while (!done) {
      for (size_t i = 0; i < slow.size(); ++i)
        if (kindOf[i]->drips) slow[i]->Send("x");
      std::this_thread::sleep_for(200ms);
    }
  });

  const auto start = std::chrono::steady_clock::now();
  int asked = 0;
  // The loop runs for 2.5 s, past the 1 s deadlines, so the clock is asked both while the slow
  // connections are held and after they should be gone. Each round opens a new connection, so
  // accepting is tested as well as answering.
  while (std::chrono::steady_clock::now() - start < 2500ms) {
    httplib::Client clock("127.0.0.1", server_->port());
    clock.set_read_timeout(5, 0);
    const auto sent = std::chrono::steady_clock::now();
    auto r = clock.Get("/timeserver/common/now");
    const auto took = std::chrono::steady_clock::now() - sent;
    ASSERT_TRUE(r) << "no clock reply after " << asked << " answers";
    EXPECT_EQ(r->status, 200);
    // A reply that had to wait for a slow client to be cut would take about as long as the 1 s
    // deadline, so staying below it shows the clock is not queued behind them.
    EXPECT_LT(took, 1s) << "the clock took " << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                        << " ms";
    ++asked;
    std::this_thread::sleep_for(100ms);
  }
  // Each was cut by its deadline (1 s) long before now.
  for (size_t i = 0; i < slow.size(); ++i) EXPECT_TRUE(slow[i]->ClosedByPeer()) << kindOf[i]->what;
  // The flag must be set before the join, since the dripper loops until it sees it.
  done = true;
  dripper.join();
}

TEST_F(ServerTest, ABodyTheServerWouldRefuseIsRefusedOnItsHeaders) {
  // Every case shares this request line and a valid token, so the refusal can only come from the
  // body headers added to it. The first case states 65537 bytes, one more than 64 KiB, to test the
  // very edge of the limit.
  const std::string upload = "POST /timeserver/api/uploadUserData HTTP/1.1\r\nHost: x\r\ntoken: " + TokenFor("p1") + "\r\n";
  struct Case {
    const char* what;
    std::string headers;
    const char* status;
  } cases[] = {
      {"longer than the limit", "Content-Length: " + std::to_string(64 * 1024 + 1) + "\r\n", "413"},
      {"far longer than the limit", "Content-Length: 100000000000\r\n", "413"},
      {"longer than the limit, waiting for the go-ahead", "Content-Length: 100000000\r\nExpect: 100-continue\r\n", "413"},
      {"chunked, of no stated length", "Transfer-Encoding: chunked\r\n", "411"},
      {"a length that is not a number", "Content-Length: 12abc\r\n", "400"},
  };
  // Each case needs a new connection, because the server closes the one it refused on.
  for (const Case& c : cases) {
    RawConnection conn(server_->port());
    // The extra line break ends the header block; without it the server would go on waiting for
    // more headers.
    ASSERT_TRUE(conn.Send(upload + c.headers + "\r\n")) << c.what;
    // Only the headers went: the reply comes without waiting for the body.
    const std::string reply = conn.Receive(2s, "\r\n\r\n");
    EXPECT_EQ(reply.rfind(std::string("HTTP/1.1 ") + c.status, 0), 0u) << c.what << ": " << reply;
    // The connection has to close after the refusal. If it stayed open, body bytes the client went
    // on to send would be read as the start of another request.
    EXPECT_TRUE(conn.Receive(2s).empty() && conn.ClosedByPeer()) << c.what;
  }
}

TEST_F(ServerTest, AConnectionServesPipelinedRequestsAndAContinue) {
  RawConnection conn(server_->port());
  const std::string get = "GET /timeserver/common/now HTTP/1.1\r\nHost: x\r\n\r\n";
  // All three requests go out in one write, so the server may already hold the second and third
  // when it answers the first. The version request sits in the middle so that the order of the
  // replies can be checked.
  ASSERT_TRUE(conn.Send(get + "GET /timeserver/common/version HTTP/1.1\r\nHost: x\r\n\r\n" + get));
  std::string replies;
  auto count = [&replies] {
    size_t n = 0;
    for (size_t at = replies.find("HTTP/1.1 200"); at != std::string::npos; at = replies.find("HTTP/1.1 200", at + 1)) ++n;
    return n;
  };
  // The connection stays open, so reading until it closes would not work. Instead it reads in
  // slices of 50 ms, at most 40 of them or about 2 s, and stops once three status lines have come.
  for (int i = 0; i < 40 && count() < 3; ++i) replies += conn.Receive(50ms);
  const size_t first = replies.find("HTTP/1.1 200");
  const size_t second = replies.find("HTTP/1.1 200", first + 1);
  const size_t third = replies.find("HTTP/1.1 200", second + 1);
  ASSERT_NE(third, std::string::npos) << replies;
  EXPECT_NE(replies.substr(second, third - second).find("application/json"), std::string::npos) << replies;

  // A client that asks before it sends its body gets the go-ahead, then the reply.
  const std::string body = SaveFile(3);
  // Sent on the connection that has just served the pipelined requests, so it also shows that
  // nothing was left over in its buffer to spoil a later request.
  ASSERT_TRUE(conn.Send("POST /timeserver/api/uploadUserData HTTP/1.1\r\nHost: x\r\ntoken: " + TokenFor("p2") +
                        "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nExpect: 100-continue\r\n\r\n"));
  // The body is held back until the interim 100 reply has come. A server that waited for the body
  // first would leave both sides waiting, and this read would end without a status line.
  EXPECT_EQ(conn.Receive(2s, "\r\n\r\n").rfind("HTTP/1.1 100", 0), 0u);
  ASSERT_TRUE(conn.Send(body));
  EXPECT_EQ(conn.Receive(2s, "ok").rfind("HTTP/1.1 200", 0), 0u);
}

// ---- a replayed older save ----

TEST_F(ServerTest, AnOlderSaveDoesNotReplaceTheStoredOne) {
  const std::string earlier = TokenFor("p1");  // an older session's token, still valid
  // A second login for the same account. The first token stays usable, so the cases can upload
  // under either one.
  const std::string latest = TokenFor("p1");
  // The third argument is the save's time, and 2000 is the mark the cases are measured against:
  // 1000 and 1999 are older, 2000 is level and 3000 is later.
  ASSERT_EQ(Upload(latest, SaveFile(20, "", 2000))->status, 200);
  // In turn: each case starts from what the one before left.
  struct Case {
    const char* what;
    const std::string& token;
    std::string body;
    int status;
    // What a download must return after the case. For a refused upload this is the earlier save,
    // unchanged to the byte.
    std::string stored;
  } cases[] = {
      {"an older save replayed under the older token", earlier, SaveFile(10, "", 1000), 409, SaveFile(20, "", 2000)},
      {"an older save under the latest token", latest, SaveFile(11, "", 1999), 409, SaveFile(20, "", 2000)},
      {"a save without its time", latest, R"({"UserData": {"level": 1}})", 409, SaveFile(20, "", 2000)},
      {"a save whose time is text", latest, R"({"UserData": {"level": 1}, "SaveTime": "9999"})", 409,
       SaveFile(20, "", 2000)},
      {"another save of the same time", earlier, SaveFile(21, "", 2000), 200, SaveFile(21, "", 2000)},
      {"a later save", earlier, SaveFile(30, "", 3000), 200, SaveFile(30, "", 3000)},
  };
  for (const Case& c : cases) {
    auto r = Upload(c.token, c.body);
    ASSERT_TRUE(r) << c.what;
    EXPECT_EQ(r->status, c.status) << c.what;
    // A save with no time, or with a time that is text, gets the same reply as an older one:
    // without a usable number it cannot be shown to be as new as the stored save.
    if (c.status == 409) {
      EXPECT_EQ(r->body, blockhold_server::kOlderSaveReply) << c.what;
    }
    // The download uses the latest token even when the upload used the earlier one, because the
    // save belongs to the account and not to the session.
    EXPECT_EQ(Download(latest)->body, c.stored) << c.what;
  }
}

// A storage whose save reads fail, the rest as SQLite keeps it.
class FailingSaveReads : public blockhold_server::Storage {
 public:
  // Takes ownership of the real storage. It must not be null, since the forwarding methods use it
  // without a check.
  explicit FailingSaveReads(std::unique_ptr<blockhold_server::Storage> inner) : inner_(std::move(inner)) {}
  bool Import(const blockhold_server::Content& c) override { return inner_->Import(c); }
  bool AddToken(const std::string& h, const std::string& b, int64_t e, int64_t n) override {
    return inner_->AddToken(h, b, e, n);
  }
  std::optional<blockhold_server::TokenAccount> AccountOf(const std::string& h, int64_t n) override {
    return inner_->AccountOf(h, n);
  }
  // The only call that is not passed on. Token and account calls still reach SQLite, so a failed
  // login can be traced to this read alone. nullopt stands for a read that failed, which the
  // server has to keep apart from an account with no save.
  std::optional<std::string> LoadSave(const std::string&) override { return std::nullopt; }
  blockhold_server::SaveWrite StoreSave(const std::string& b, const std::string& s, int64_t t, int64_t n) override {
    return inner_->StoreSave(b, s, t, n);
  }
  std::optional<std::vector<blockhold_server::Mail>> Mails(const std::string& b, int64_t n) override {
    return inner_->Mails(b, n);
  }
  std::vector<int64_t> ReceiveMails(const std::string& b, const std::vector<int64_t>& i, int64_t n) override {
    return inner_->ReceiveMails(b, i, n);
  }
  blockhold_server::CouponUse UseCoupon(const std::string& b, const std::string& c, int64_t n,
                                        blockhold_server::Coupon* k) override {
    return inner_->UseCoupon(b, c, n, k);
  }
  std::optional<std::pair<std::string, int64_t>> ReferralCode(const std::string& b) override {
    return inner_->ReferralCode(b);
  }
  blockhold_server::ReferralUse UseReferral(const std::string& b, const std::string& c) override {
    return inner_->UseReferral(b, c);
  }
  std::optional<std::vector<blockhold_server::Notice>> Notices() override { return inner_->Notices(); }

 private:
  std::unique_ptr<blockhold_server::Storage> inner_;
};

// An empty 200 would tell the client the account has no save, and it would upload its own over it.
TEST_F(ServerTest, ALoginWhoseSaveCannotBeReadFails) {
  blockhold_server::ServerOptions o;
  // Takes the place of the server's usual way to open its storage. It still opens a real cloud.db
  // in the data folder, and passes a failure on as null with the error text that the inner call
  // was given.
  o.openStorage = [](const fs::path& dir, std::string* error) -> std::unique_ptr<blockhold_server::Storage> {
    auto inner = blockhold_server::OpenSqliteStorage(dir / "cloud.db", error);
    if (!inner) return nullptr;
    return std::make_unique<FailingSaveReads>(std::move(inner));
  };
  Start(nlohmann::json{{"cloud_login_secret", kSecret}}, o);
  auto r = Login("p1", LoginProof(kSecret, "p1"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 500);
  // No token may come with the failure: a client holding one could go on to upload over the save
  // that could not be read.
  EXPECT_FALSE(r->has_header("token"));
}

// ---- the database at start ----

// A database file with rows on many pages, closed cleanly (its log folded in).
void WriteDatabaseWithRows(const fs::path& dir) {
  { RunningServer made(dir); }
  // The server made above has created the tables and is gone by now, because its block has ended.
  // The rows are then written through SQLite directly. A failed ASSERT in this helper returns from
  // the helper only, not from the test that called it.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "cloud.db").c_str(), &db), SQLITE_OK);
  // 2000 rows of 200 random bytes make 400,000 bytes, about 98 pages of 4096 bytes. That is well
  // beyond the stretch the damage case overwrites, so the damage lands inside the file.
  ASSERT_EQ(sqlite3_exec(db,
                         "BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
                         " INSERT INTO accounts (binding_id, save, updated_ms) SELECT 'p' || i, randomblob(200), 0 FROM n;"
                         " COMMIT;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  // SQLite removes the write-ahead log when the last connection closes cleanly. Had the log
  // remained, good copies of pages could be read from it, hiding damage done to cloud.db itself.
  ASSERT_FALSE(fs::exists(dir / "cloud.db-wal"));
}

TEST(ServerStart, ADamagedOrUnwritableDatabaseIsRefusedNamingTheFile) {
  struct Case {
    const char* what;
    // Puts the fresh folder into its bad state before a server is opened on it.
    std::function<void(const fs::path& dir)> spoil;
  } cases[] = {
      {"not a database", [](const fs::path& dir) { WriteFile(dir / "cloud.db", std::string(8192, 'g')); }},
      {"damaged pages",
       [](const fs::path& dir) {
         WriteDatabaseWithRows(dir);
         // Opened for reading and writing together, because opening for output alone would empty
         // the file first.
         std::fstream f(dir / "cloud.db", std::ios::in | std::ios::out | std::ios::binary);
         // Skips 12288 bytes and overwrites the next 32768, which are pages 4 to 11 at 4096 bytes
         // each. The header on page 1 stays whole, so the file still looks like a database and
         // only a check of its pages finds the damage.
         f.seekp(3 * 4096);
         f << std::string(8 * 4096, '\xa5');
       }},
      {"a file this user may not write",
       [](const fs::path& dir) {
         WriteDatabaseWithRows(dir);
         fs::permissions(dir / "cloud.db", fs::perms::owner_read);
       }},
  };
  for (const Case& c : cases) {
    // Permission bits do not hold root back, so under root the server would open the file and the
    // case would fail for no fault of its own.
    if (std::string(c.what) == "a file this user may not write" && ::geteuid() == 0) continue;  // root writes anyway
    const fs::path dir = FreshDir("spoilt");
    c.spoil(dir);
    blockhold_server::Server server;
    blockhold_server::ServerOptions o;
    o.dataDir = dir.string();
    o.port = 0;
    std::string error;
    EXPECT_FALSE(server.Open(o, &error)) << c.what;
    // The message must hold the full path, so that an operator learns which file to restore or
    // unlock.
    EXPECT_NE(error.find((dir / "cloud.db").string()), std::string::npos) << c.what << ": " << error;
    fs::remove_all(dir);
  }
  // The program says so and ends with 1.
  const fs::path dir = FreshDir("spoilt_program");
  // Picks the damaged-pages case by its position, so reordering the array changes what this part
  // tests.
  cases[1].spoil(dir);
  ServerProcess program(dir, FreePort());
  EXPECT_EQ(program.Wait(10s), 1);
  EXPECT_NE(program.errors().find((dir / "cloud.db").string()), std::string::npos) << program.errors();
  fs::remove_all(dir);
}

// One case starts from a folder the server has to make itself, the other from a folder and
// database that already exist with wider modes. The second shows that the modes are tightened at
// every start and not only set at creation.
TEST(ServerStart, TheDataFolderAndDatabaseAreTheOwnersOnly) {
  struct Case {
    const char* what;
    std::function<fs::path()> folder;
  } cases[] = {
      {"a folder it makes", [] { return FreshDir("modes_new") / "server"; }},
      {"a folder and database made loosely",
       [] {
         const fs::path dir = FreshDir("modes_loose");
         { RunningServer made(dir); }
         // These bits come to 0755 for the folder, and those below to 0644 for the database, so
         // other users could read both before the server starts again.
         fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
         fs::permissions(dir / "cloud.db", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                               fs::perms::others_read);
         return dir;
       }},
  };
  for (const Case& c : cases) {
    const fs::path dir = c.folder();
    {
      // The server stays up while the modes are read, because SQLite keeps the -wal and -shm files
      // only while the database is open.
      RunningServer server(dir);
      httplib::Client client("127.0.0.1", server.port());
      auto r = client.Post(LoginPath("p1").c_str(), "login", "text/plain");  // writes the log
      ASSERT_TRUE(r);
      EXPECT_EQ(Mode(dir), 0700) << c.what;
      for (const char* file : {"cloud.db", "cloud.db-wal", "cloud.db-shm"})
        EXPECT_EQ(Mode(dir / file), 0600) << c.what << ": " << file;
    }
    // In the first case the server's folder lies inside the one FreshDir named, so the parent is
    // removed; deleting only the inner folder would leave the outer one behind.
    fs::remove_all(dir.filename() == "server" ? dir.parent_path() : dir);
  }
}

// ---- TLS ----

TEST_F(ServerTest, OverTlsTheRequestsAnswerAlike) {
  // The certificate and key must be on disk before Start, since the options only carry their
  // paths.
  ASSERT_TRUE(WriteSelfSigned(dir_));
  blockhold_server::ServerOptions o;
  o.certFile = (dir_ / "cert.pem").string();
  o.keyFile = (dir_ / "key.pem").string();
  Start(nlohmann::json{{"cloud_login_secret", kSecret}}, o);
  httplib::SSLClient tls("127.0.0.1", server_->port());
  // No authority signed this certificate, so the client would refuse it. Checking is turned off
  // because the test is about the replies over TLS, not about trust.
  tls.enable_server_certificate_verification(false);
  tls.set_keep_alive(true);
  auto now = tls.Get("/timeserver/common/now");
  ASSERT_TRUE(now);
  EXPECT_EQ(now->status, 200);
  auto login = tls.Post(LoginPath("p1").c_str(), "login", "text/plain");
  ASSERT_TRUE(login && login->status == 200);
  const std::string token = login->get_header_value("token");
  // Larger than one coalesced write.
  const std::string save = SaveFile(4, std::string(300 * 1024, 'z'));
  // The save is more than 307,200 bytes and a TLS record holds at most 16,384, so it takes at
  // least 19 records each way. Comparing the download with the original catches a piece that is
  // lost, repeated or out of order.
  auto up = tls.Post("/timeserver/api/uploadUserData", httplib::Headers{{"token", token}}, save, "application/octet-stream");
  ASSERT_TRUE(up);
  EXPECT_EQ(up->status, 200);
  auto down = tls.Post("/timeserver/api/downloadUserData", httplib::Headers{{"token", token}}, "download", "text/plain");
  ASSERT_TRUE(down);
  EXPECT_EQ(down->body, save);
}

}  // namespace
