// blockhold-server: its routes, its login proof and account isolation, run in-process on a free
// port; and the program itself as a child process.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sqlite3.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "server/server_fixture.h"
#include "tools/server/server.h"

namespace fs = std::filesystem;
using blockhold_server::LoginProof;
using namespace server_test;

namespace {

// A reply in seconds would fail here: about 1.7 billion against about 1.7 trillion milliseconds,
// far outside the five seconds allowed.
TEST_F(ServerTest, TimeIsTheServerClockInMilliseconds) {
  auto r = client_->Get("/timeserver/common/now");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  // rfind with position 0 is a prefix test, so a charset after text/plain still passes.
  EXPECT_EQ(r->get_header_value("Content-Type").rfind("text/plain", 0), 0u);
  ASSERT_FALSE(r->body.empty());
  // Digits only means no sign, space or trailing newline; with the check for an empty body before
  // it, this gives stoll a plain number to read.
  EXPECT_EQ(r->body.find_first_not_of("0123456789"), std::string::npos) << r->body;
  const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  EXPECT_LT(std::llabs(std::stoll(r->body) - now), 5000);
}

// The operator's file is laid over built-in defaults and read again for a request, so a running
// server follows edits to it.
TEST_F(ServerTest, VersionReplyHasItsFieldsAndTakesTheOperatorsFile) {
  auto r = client_->Get("/timeserver/common/version");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->get_header_value("Content-Type"), "application/json");
  auto j = nlohmann::json::parse(r->body);
  EXPECT_EQ(j["status"], "SUCCESS");
  EXPECT_EQ(j["coupon_toggle"], 0);
  EXPECT_TRUE(j["version"].is_string());
  EXPECT_TRUE(j["review_version"].is_string());

  // Written while the server runs, with review_version left out: the three given fields must
  // replace the defaults and the fourth must still come back as a string.
  WriteFile(dir_ / "version.json", R"({"version": "1.3.0", "status": "MAINTENANCE", "coupon_toggle": 1})");
  j = nlohmann::json::parse(client_->Get("/timeserver/common/version")->body);
  EXPECT_EQ(j["version"], "1.3.0");
  EXPECT_EQ(j["status"], "MAINTENANCE");
  EXPECT_EQ(j["coupon_toggle"], 1);
  EXPECT_TRUE(j["review_version"].is_string());

  // A file that doesn't parse brings back the defaults, not the last good values: status returns
  // to SUCCESS although the reply before said MAINTENANCE.
  WriteFile(dir_ / "version.json", "{broken");
  j = nlohmann::json::parse(client_->Get("/timeserver/common/version")->body);
  EXPECT_EQ(j["status"], "SUCCESS");
}

// With no schedule file, or one of the wrong shape, the reply is an object with an empty list, so
// a client finds the list key either way.
TEST_F(ServerTest, ScheduleIsTheOperatorsFile) {
  auto empty = nlohmann::json::parse(client_->Get("/timeserver/common/eventSchedule")->body);
  EXPECT_EQ(empty, nlohmann::json({{"list", nlohmann::json::array()}}));

  // The braces decide the JSON shape: pairs that start with a string become an object, and the
  // extra pair of braces around the event makes list an array of one.
  const nlohmann::json schedule = {{"list",
                                    {{{"event_name", "SeasonSpring"},
                                      {"start_time", "2024-03-01T00:00:00Z"},
                                      {"end_time", "2024-04-01T00:00:00Z"},
                                      {"reward_start_time", "2024-03-01T00:00:00Z"},
                                      {"reward_end_time", "2024-04-08T00:00:00Z"}}}}};
  WriteFile(dir_ / "schedule.json", schedule.dump());
  auto r = client_->Get("/timeserver/common/eventSchedule");
  EXPECT_EQ(r->get_header_value("Content-Type"), "application/json");
  EXPECT_EQ(nlohmann::json::parse(r->body), schedule);

  // Three ways to be wrong: valid JSON that is not an object, an object whose list is not an
  // array, and text that doesn't parse. The file before them was good, so an old schedule kept in
  // memory would show up here.
  for (const char* bad : {"[1, 2]", R"({"list": 5})", "not json"}) {
    WriteFile(dir_ / "schedule.json", bad);
    EXPECT_EQ(nlohmann::json::parse(client_->Get("/timeserver/common/eventSchedule")->body), empty) << bad;
  }
}

// The empty and the 300-character ids come with the proof that belongs to them, so it is the id
// that gets them refused; the other cases have an acceptable id and a wrong proof.
TEST_F(ServerTest, LoginNeedsTheProofOfItsBindingId) {
  struct Case {
    const char* what;
    std::string bindingId;
    std::string proof;
  } cases[] = {
      {"forged", "player-1", "0123456789abcdef"},
      {"proof of another id", "player-1", LoginProof(kSecret, "player-2")},
      {"proof under another secret", "player-1", LoginProof("other", "player-1")},
      {"upper-case hex of the right proof", "player-1", [] {
         // Changes only the letters a to f, so the proof names the same bytes and is refused for
         // its spelling alone.
         std::string p = LoginProof(kSecret, "player-1");
         for (char& c : p) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
         return p;
       }()},
      {"empty proof", "player-1", ""},
      {"empty binding id", "", LoginProof(kSecret, "")},
      {"binding id too long", std::string(300, 'a'), LoginProof(kSecret, std::string(300, 'a'))},
  };
  // An account with a save, so a refusal that leaked it would show.
  ASSERT_EQ(Upload(TokenFor("player-1"), SaveFile(7))->status, 200);
  // Every cause gets the same status, body and type, so the reply doesn't tell the caller which
  // check failed.
  for (const Case& c : cases) {
    auto r = Login(c.bindingId, c.proof);
    ASSERT_TRUE(r) << c.what;
    EXPECT_EQ(r->status, 403) << c.what;
    EXPECT_FALSE(r->has_header("token")) << c.what;
    EXPECT_EQ(r->body, "login refused") << c.what;
    EXPECT_EQ(r->get_header_value("Content-Type").rfind("text/plain", 0), 0u) << c.what;
  }
  // Login is a POST, as the client sends it.
  auto get = client_->Get(("/timeserver/login?bindingId=player-1&thirdToken=" + LoginProof(kSecret, "player-1")).c_str());
  // This request carries the right proof, so its method is the only thing wrong with it. The exact
  // status is left open; what counts is that no token comes back.
  ASSERT_TRUE(get);
  EXPECT_NE(get->status, 200);
  EXPECT_FALSE(get->has_header("token"));
}

// Start replaces the server that SetUp opened and rewrites settings.json in the same folder. The
// second proof below would have been right for that earlier server.
TEST_F(ServerTest, WithoutASecretEveryLoginIsRefused) {
  Start(nlohmann::json::object());
  for (const std::string& proof : {std::string(), LoginProof(kSecret, "player-1"), LoginProof("", "player-1")}) {
    auto r = Login("player-1", proof);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 403);
    EXPECT_FALSE(r->has_header("token"));
  }
}

// A login replies with the account's save as its body and a new token in a header; uploads and
// downloads then name the account by the token alone.
TEST_F(ServerTest, ASecondLoginReceivesTheSaveByteForByte) {
  auto first = Login("player-1", LoginProof(kSecret, "player-1"));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->status, 200);
  EXPECT_TRUE(first->body.empty());  // a new account has no save
  EXPECT_EQ(first->get_header_value("Content-Type"), "application/octet-stream");
  const std::string token = first->get_header_value("token");
  EXPECT_EQ(token.size(), 64u);

  const std::string save = SaveFile(12, "bytes \x01\x7f \xC3\xA9");
  auto up = Upload(token, save);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->status, 200);
  EXPECT_FALSE(up->get_header_value("Content-Type").empty());

  auto second = Login("player-1", LoginProof(kSecret, "player-1"));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->status, 200);
  EXPECT_EQ(second->body, save);
  EXPECT_NE(second->get_header_value("token"), token);  // every login gets its own token
  EXPECT_EQ(Download(second->get_header_value("token"))->body, save);
  EXPECT_EQ(Download(token)->body, save);  // the first token still opens its account

  // The database lives in the data folder and outlasts the process.
  Start(nlohmann::json{{"cloud_login_secret", kSecret}});
  // This answer comes from a new server object on the same folder, so the save can only have come
  // from disk.
  EXPECT_EQ(Login("player-1", LoginProof(kSecret, "player-1"))->body, save);
}

// SaveFile gives the same bytes for the same level, so the level alone tells whose copy was
// returned and which upload wrote it.
TEST_F(ServerTest, ATokenOpensOnlyItsOwnAccount) {
  const std::string a = TokenFor("player-a");
  const std::string b = TokenFor("player-b");
  ASSERT_EQ(Upload(a, SaveFile(1))->status, 200);
  ASSERT_EQ(Upload(b, SaveFile(2))->status, 200);
  // A's token writes A's copy and nothing else.
  ASSERT_EQ(Upload(a, SaveFile(3))->status, 200);
  EXPECT_EQ(Login("player-b", LoginProof(kSecret, "player-b"))->body, SaveFile(2));
  // Both of A's uploads carry SaveTime 0, so this also shows that a save with a time equal to the
  // stored one replaces it.
  EXPECT_EQ(Download(a)->body, SaveFile(3));
  EXPECT_EQ(Download(b)->body, SaveFile(2));

  // Besides plain nonsense, these are near misses of A's real 64-character token: one character
  // more (65) and one fewer (63). A lookup by prefix or suffix could let them through.
  for (const std::string& bad : {std::string(), std::string("nope"), a + "0", a.substr(1), std::string(200, 'f')}) {
    auto up = Upload(bad, SaveFile(9));
    ASSERT_TRUE(up);
    EXPECT_EQ(up->status, 401) << bad;
    EXPECT_FALSE(up->get_header_value("Content-Type").empty());
    auto down = Download(bad);
    EXPECT_EQ(down->status, 401) << bad;
    EXPECT_EQ(down->body, "token refused");
  }
  // The refused uploads all carried level 9, so levels 3 and 2 here show that none of them was
  // written before its refusal.
  EXPECT_EQ(Download(a)->body, SaveFile(3));
  EXPECT_EQ(Download(b)->body, SaveFile(2));
}

// The lifetime has to be in the settings before the token is issued, and the first upload has to
// arrive within that one second.
TEST_F(ServerTest, TokensExpireAndAreNotStoredInClear) {
  Start(nlohmann::json{{"cloud_login_secret", kSecret}, {"token_lifetime_seconds", 1}});
  const std::string token = TokenFor("player-1");
  ASSERT_EQ(Upload(token, SaveFile(1))->status, 200);

  sqlite3* db = nullptr;
  // A second connection to the database file while the server still has it open; SQLite's file
  // locking allows this.
  ASSERT_EQ(sqlite3_open((dir_ / "cloud.db").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM tokens WHERE token_hash = ?1", -1, &st, nullptr), SQLITE_OK);
  // SQLITE_TRANSIENT makes SQLite take its own copy of the text.
  sqlite3_bind_text(st, 1, token.c_str(), -1, SQLITE_TRANSIENT);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  // A count always returns one row, so zero means the token as the client holds it isn't in the
  // column. The prepare above fails if the table or column is renamed, so the zero can't come from
  // a wrong name.
  EXPECT_EQ(sqlite3_column_int(st, 0), 0);
  // The statement goes before the connection, since sqlite3_close refuses with SQLITE_BUSY while
  // one is still open.
  sqlite3_finalize(st);
  sqlite3_close(db);

  // 1100 ms is just past the one-second lifetime. After it the token is refused, but the account
  // keeps its save and a new login still returns level 1.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_EQ(Upload(token, SaveFile(2))->status, 401);
  EXPECT_EQ(Login("player-1", LoginProof(kSecret, "player-1"))->body, SaveFile(1));
}

TEST_F(ServerTest, UploadsThatAreNotASaveOrTooLargeAreRefused) {
  const std::string token = TokenFor("player-1");
  ASSERT_EQ(Upload(token, SaveFile(5))->status, 200);
  // Valid JSON with a profile object, so only its depth can get it refused: 200 arrays inside the
  // outer object make 201 levels.
  std::string deep = "{\"UserData\":{}, \"x\":";
  for (int i = 0; i < 200; ++i) deep += "[";
  for (int i = 0; i < 200; ++i) deep += "]";
  deep += "}";
  // 413 is for size and 422 for content. The first body is a proper save whose 65536 filler
  // characters plus its other keys exceed SetUp's limit of 65536 bytes. The truncated one keeps 20
  // characters; the keys are sorted, so it ends inside the second key, as {"SaveTime":0,"UserD.
  struct Case {
    const char* what;
    std::string body;
    int status;
  } cases[] = {
      {"over the limit", SaveFile(6, std::string(64 * 1024, 'x')), 413},
      {"empty", "", 422},
      {"not JSON", "login", 422},
      {"a JSON array", "[1,2,3]", 422},
      {"no profile", R"({"UserTutorialData": {}, "SaveTime": "x"})", 422},
      {"a profile that is not an object", R"({"UserData": "level 99"})", 422},
      {"nested too deep", deep, 422},
      {"truncated", SaveFile(6).substr(0, 20), 422},
  };
  for (const Case& c : cases) {
    auto r = Upload(token, c.body);
    ASSERT_TRUE(r) << c.what;
    EXPECT_EQ(r->status, c.status) << c.what;
    EXPECT_FALSE(r->get_header_value("Content-Type").empty()) << c.what;
  }
  EXPECT_EQ(Download(token)->body, SaveFile(5));  // the stored copy stays
}

TEST_F(ServerTest, UnknownPathsAre404WithAContentType) {
  for (const char* path : {"/", "/timeserver/", "/timeserver/common/nothing", "/timeserver/../etc/passwd", "/other"}) {
    auto r = client_->Get(path);
    ASSERT_TRUE(r) << path;
    EXPECT_EQ(r->status, 404) << path;
    EXPECT_EQ(r->get_header_value("Content-Type").rfind("text/plain", 0), 0u) << path;
  }
  // A POST under the api prefix with no token: an unknown path answers 404, not the 401 that known
  // api paths give.
  auto post = client_->Post("/timeserver/api/deleteEverything", "x", "text/plain");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 404);
  EXPECT_FALSE(post->get_header_value("Content-Type").empty());
}

// ---- the program ----

TEST(ServerProgram, ServesOnTheGivenPortAndStopsOnSigterm) {
  // Runs the real program, so argument parsing, start-up and signal handling are covered, which
  // the in-process tests pass by.
  const fs::path dir = FreshDir("program");
  const int port = FreePort();
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const std::string p = std::to_string(port);
    // execl returns only on failure. _exit then ends the child without running the test program's
    // exit handlers a second time, and 127 fails the exit check below.
    execl(BLOCKHOLD_SERVER_PROGRAM, "blockhold-server", "--data", dir.c_str(), "--port", p.c_str(), nullptr);
    _exit(127);
  }
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(0, 100000);
  int status200 = 0;
  // The child needs time to open its port. While connections are refused at once, 500 tries with
  // 10 ms pauses wait about five seconds; the first reply of any status ends the loop.
  for (int i = 0; i < 500 && status200 == 0; ++i) {
    auto r = client.Get("/timeserver/common/now");
    if (r) status200 = r->status;
    else std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(status200, 200);
  // Only the clock was asked for, so the database is created without waiting for a login.
  EXPECT_TRUE(fs::exists(dir / "cloud.db"));
  client.stop();
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // A process killed by the signal itself would not count as exited, so the program has to catch
  // SIGTERM and return 0.
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  fs::remove_all(dir);
}

// In order: nothing given, no data folder, a port above 65535, a port with trailing letters, an
// unknown option, and a certificate without its key.
TEST(ServerProgram, BadArgumentsExitWithCode2) {
  for (const std::string& args : {std::string(""), std::string("--port 9032"), std::string("--data /tmp/x --port 70000"),
                                  std::string("--data /tmp/x --port 12ab"), std::string("--data /tmp/x --bogus 1"),
                                  std::string("--data /tmp/x --cert a.pem")}) {
    const std::string cmd = std::string(BLOCKHOLD_SERVER_PROGRAM) + " " + args + " 2>/dev/null";
    // system returns a wait status, hence the macros. The shell passes on the program's own code,
    // and gives 127 if it can't find the program, so a missing binary can't pass as 2.
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc)) << args;
    EXPECT_EQ(WEXITSTATUS(rc), 2) << args;
  }
}

}  // namespace

namespace {

// The content services answer only under a token, and only for its own account.
TEST_F(ServerTest, MailAndCodesBelongToTheTokensAccount) {
  // Mail 7 is Yuki's; the second entry has an id that is not a number; mail 8 names no account, so
  // it is for everyone, and has a numeric sender and an end time long past.
  WriteFile(dir_ / "mail.json", R"({"list": [{"mailbox_id": 7, "binding_id": "yuki", "item_id": "2", "item_quantity": 9},
      {"mailbox_id": "bad"}, {"mailbox_id": 8, "sender": 5, "item_id": "2", "item_quantity": 1, "end_ms": 1000}]})");
  Start(nlohmann::json{{"cloud_login_secret", kSecret}});
  // These requests carry no token header at all.
  for (const char* path : {"/timeserver/api/mailbox", "/timeserver/api/coupon", "/timeserver/api/referralCode"}) {
    auto r = client_->Post(path, "{}", "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 401) << path;
  }
  const std::string zoe = TokenFor("zoe");
  const std::string yuki = TokenFor("yuki");
  // Posts under a token and returns the parsed reply. It uses EXPECT because gtest's ASSERT macros
  // can't be used in a function that returns a value.
  auto post = [&](const std::string& token, const char* path, const std::string& body) {
    auto r = client_->Post(path, httplib::Headers{{"token", token}}, body, "application/json");
    EXPECT_TRUE(r && r->status == 200);
    EXPECT_EQ(r->get_header_value("Content-Type"), "application/json");
    return r ? nlohmann::json::parse(r->body) : nlohmann::json();
  };
  // Zoe sees the expired mail for everyone only, and can take neither it nor Yuki's.
  auto zoeMail = post(zoe, "/timeserver/api/mailbox", "{}");
  // One entry is left: 7 is hidden as another account's and the entry with the bad id is dropped
  // without spoiling the rest of the file.
  ASSERT_EQ(zoeMail.size(), 1u);
  EXPECT_EQ(zoeMail[0]["mailbox_id"], 8);
  EXPECT_TRUE(zoeMail[0]["expired"].get<bool>());
  // The file's sender is the number 5; a value of the wrong type becomes an empty string and the
  // mail is still listed.
  EXPECT_EQ(zoeMail[0]["sender"], "");
  // The reply lists the ids actually taken, so refused ones are just absent: 7 belongs to Yuki and
  // 8 has expired.
  EXPECT_EQ(post(zoe, "/timeserver/api/mailboxReceive", R"({"list": [7, 8]})")["list"], nlohmann::json::array());
  // Yuki takes her mail once.
  EXPECT_EQ(post(yuki, "/timeserver/api/mailboxReceive", R"({"list": [7]})")["list"], nlohmann::json({7}));
  EXPECT_EQ(post(yuki, "/timeserver/api/mailboxReceive", R"({"list": [7]})")["list"], nlohmann::json::array());
  // A referral code cannot be entered by its own account.
  const std::string code = post(zoe, "/timeserver/api/referralCode", "{}")["referral_code"];
  EXPECT_EQ(code.size(), 8u);
  EXPECT_EQ(post(zoe, "/timeserver/api/referralCode", "{}")["referral_code"], code);  // stable
  EXPECT_EQ(post(zoe, "/timeserver/api/referralUse", nlohmann::json{{"code", code}}.dump())["status"], "NOT_AVAILABLE");
  // An unknown code doesn't use up Yuki's chance: the valid code still succeeds on the next line.
  EXPECT_EQ(post(yuki, "/timeserver/api/referralUse", R"({"code": "NOSUCH"})")["status"], "NOT_REFERRAL");
  EXPECT_EQ(post(yuki, "/timeserver/api/referralUse", nlohmann::json{{"code", code}}.dump())["status"], "SUCCESS");
  EXPECT_EQ(post(yuki, "/timeserver/api/referralUse", nlohmann::json{{"code", code}}.dump())["status"], "ALREADY_REWARD");
  // Of the four attempts only Yuki's first use of the code counts; Zoe's own try and Yuki's repeat
  // leave the count at 1.
  EXPECT_EQ(post(zoe, "/timeserver/api/referralCode", "{}")["count"], 1);
  // A body that is not JSON is an empty request, not an error.
  EXPECT_EQ(post(zoe, "/timeserver/api/coupon", "not json")["status"], "NOT_AVAILABLE");
}

}  // namespace
