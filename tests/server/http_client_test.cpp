// The engine's HTTP client against a small local server.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "engine/engine.h"
#include "engine/http.h"
#include "engine/log.h"

using engine::Http;
using engine::HttpRequest;
using engine::HttpResponse;

namespace {

// A real HTTP server on loopback, run on its own thread, with one route for each behaviour the
// client has to cope with: a plain reply, an echo, a redirect, an error, a large body and a slow
// answer.
class LocalServer {
 public:
  // Routes are set before listening starts, and the port is bound before the thread exists, so
  // port_ is settled when Url reads it. The constructor returns only once the server is running,
  // so a test may send at once.
  LocalServer() {
    server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("X-Test", "yes");
      res.set_content("hi", "text/plain");
    });
    server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      // Hands the received token back as a header, so the test can see from outside what the
      // client sent.
      res.set_header("Seen-Token", req.get_header_value("token"));
      res.set_content(req.body, "application/octet-stream");
    });
    server_.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/hello");
    });
    server_.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("broken", "text/plain");
    });
    server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(4096, 'x'), "text/plain");
    });
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      // Takes about 1.5 s (150 waits of 10 ms) unless the server is being destroyed. Checking the
      // flag between waits keeps the destructor from sitting out the full delay.
      for (int i = 0; i < 150 && !stopping_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      res.set_content("late", "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The flag is raised first so that a handler still in /slow ends early; only then can stop and
  // join finish quickly.
  ~LocalServer() {
    stopping_ = true;
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  httplib::Server server_;
  // Atomic because the destructor sets it on the test's thread while a handler reads it on one of
  // the server's.
  std::atomic<bool> stopping_{false};
  int port_ = 0;
  std::thread thread_;
};

// Steps frames (sleeping a little between them) until the predicate holds or 10 s pass.
bool StepUntil(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    engine::Engine::Step(engine::Engine::kFixedFrame);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::ResetAll();
    Http::SetTransport(nullptr);
  }
  // Callbacks hold references to locals of the test, which are gone by now, so pending requests
  // must be cancelled before anything steps the engine again.
  void TearDown() override {
    Http::CancelAll();
    engine::Engine::ResetAll();
  }

  // Sends and steps until delivered.
  HttpResponse Fetch(HttpRequest request) {
    std::optional<HttpResponse> got;
    Http::Send(std::move(request), [&](const HttpResponse& r) { got = r; });
    EXPECT_TRUE(StepUntil([&] { return got.has_value(); }));
    // If nothing came in time, the caller gets a blank response, so its own checks fail normally
    // instead of reading an empty optional.
    return got.value_or(HttpResponse{});
  }
  HttpResponse Get(const std::string& url) {
    HttpRequest q;
    q.url = url;
    return Fetch(q);
  }

  // gtest builds a new fixture for each test, so each has its own server and port. It is destroyed
  // after TearDown, when the client's requests have already been cancelled.
  LocalServer server;
};

TEST_F(HttpClientTest, ResultArrivesOnTheMainThreadInsideAFrame) {
  std::optional<HttpResponse> got;
  std::thread::id caller;
  // Starts at 0, so a value of 1 or more at the end shows that the callback ran and did so within
  // a stepped frame.
  uint64_t frame = 0;
  Http::Get(server.Url("/hello"), [&](const HttpResponse& r) {
    got = r;
    caller = std::this_thread::get_id();
    frame = engine::Engine::frameIndex();
  });
  // However long the worker takes, nothing is delivered outside the frame loop.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // 300 ms is ample for a loopback reply, yet no frame has been stepped, so the result must still
  // be waiting.
  EXPECT_FALSE(got.has_value());
  ASSERT_TRUE(StepUntil([&] { return got.has_value(); }));
  EXPECT_EQ(caller, std::this_thread::get_id());
  EXPECT_GE(frame, 1u);
  EXPECT_TRUE(got->ok());
  EXPECT_EQ(got->body, "hi");
  // Header names are matched without regard to case: the server sent X-Test, and both spellings
  // find it.
  EXPECT_EQ(got->Header("x-test").value_or(""), "yes");
  EXPECT_EQ(got->Header("X-TEST").value_or(""), "yes");
  EXPECT_FALSE(got->Header("missing").has_value());
  EXPECT_EQ(Http::pendingCount(), 0u);
}

TEST_F(HttpClientTest, PostSendsBodyAndHeaders) {
  HttpRequest q;
  q.method = "POST";
  q.url = server.Url("/echo");
  q.headers = {{"token", "abc"}};
  // The length is given because the text holds a zero byte; without it the string would end after
  // "save". The 10 bytes and the 5000 that follow must come back exactly, which shows the body is
  // sent by length and not up to the first zero.
  q.body = std::string("save\0bytes", 10) + std::string(5000, 'z');  // past curl's Expect threshold
  const HttpResponse r = Fetch(q);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.body, q.body);
  EXPECT_EQ(r.Header("seen-token").value_or(""), "abc");
}

TEST_F(HttpClientTest, StatusOtherThan200IsReportedNotFollowed) {
  // completed only says that a whole reply arrived, whatever its status, while ok() is false for
  // the 302 and the 500. The redirect is not followed, so /hello is never asked.
  const HttpResponse moved = Get(server.Url("/moved"));
  EXPECT_TRUE(moved.completed);
  EXPECT_EQ(moved.status, 302);
  EXPECT_FALSE(moved.ok());
  const HttpResponse failed = Get(server.Url("/fail"));
  EXPECT_TRUE(failed.completed);
  EXPECT_EQ(failed.status, 500);
  EXPECT_FALSE(failed.ok());
  const HttpResponse missing = Get(server.Url("/nowhere"));
  EXPECT_EQ(missing.status, 404);
}

TEST_F(HttpClientTest, TimeLimitEndsASlowRequest) {
  HttpRequest q;
  q.url = server.Url("/slow");
  // The limit is 0.2 s and /slow needs 1.5 s. The elapsed time must stay below 1.4 s, so the test
  // can pass only if the limit ended the request and not the server's answer.
  q.timeoutSeconds = 0.2;
  const auto start = std::chrono::steady_clock::now();
  const HttpResponse r = Fetch(q);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1400));
  EXPECT_FALSE(r.completed);
  EXPECT_EQ(r.error, "timed out");
  EXPECT_TRUE(r.body.empty());
}

TEST_F(HttpClientTest, DefaultTimeLimitIsTwentySeconds) {
  EXPECT_EQ(HttpRequest{}.timeoutSeconds, 20.0);
  EXPECT_EQ(Http::kDefaultTimeoutSeconds, 20.0);
}

TEST_F(HttpClientTest, OversizeReplyFails) {
  HttpRequest q;
  q.url = server.Url("/big");
  // /big sends 4096 bytes, well over this cap. The reply counts as failed rather than being cut to
  // 100 bytes, so a caller cannot take part of a body for the whole.
  q.maxReplyBytes = 100;
  const HttpResponse r = Fetch(q);
  EXPECT_FALSE(r.completed);
  EXPECT_NE(r.error.find("reply over 100 bytes"), std::string::npos) << r.error;
}

TEST_F(HttpClientTest, RefusedAddressFailsOnALaterFrameWithItsReason) {
  // Must exist before the request is sent, so that the warning is captured whichever frame writes
  // it.
  engine::LogCapture log;
  std::optional<HttpResponse> got;
  Http::Get("http://example.com/timeserver/common/now", [&](const HttpResponse& r) { got = r; });
  EXPECT_FALSE(got.has_value());  // never from inside Send
  ASSERT_TRUE(StepUntil([&] { return got.has_value(); }));
  EXPECT_FALSE(got->completed);
  EXPECT_NE(got->error.find("plain http refused for host example.com"), std::string::npos) << got->error;
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "plain http refused"));
}

TEST_F(HttpClientTest, AddressRules) {
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://example.com:9032/timeserver/common/now", true},
      {"http://127.0.0.1:9032/timeserver/", true},
      {"http://127.1.2.3/", true},
      {"http://localhost:9032/", true},
      {"http://LOCALHOST/", true},
      {"http://[::1]:9032/", true},
      {"http://example.com/", false},
      {"http://127.0.0.1.example.com/", false},
      {"http://128.0.0.1/", false},
      {"http://10.0.0.1/", false},
      {"http://localhost.example.com/", false},
      {"ftp://127.0.0.1/", false},
      {"file:///etc/passwd", false},
      {"127.0.0.1/timeserver", false},
      {"", false},
      // Addresses in their plainest form are read without libcurl; these must read as it reads them.
      {"HTTP://127.0.0.1/", true},
      {"http://127.0.0.1:99999/", false},
      {"http://127.0.0.1@example.com/", false},
      {"http://example.com@127.0.0.1/", true},
      {"http://localhost./", false},
      {"http://127.0.0.1?x=1", true},
      {"https://a-b.example/c_d/e~f", true},
  };
  // CheckUrl returns the reason for a refusal, so an empty string means the address is allowed.
  for (const Case& c : cases) EXPECT_EQ(Http::CheckUrl(c.url).empty(), c.allowed) << c.url << ": " << Http::CheckUrl(c.url);
}

TEST_F(HttpClientTest, LogLinesNeverCarryTheQueryOrUser) {
  // The user part, the query and the fragment are all cut, since a login address carries its proof
  // in the query. Text that is not an address is replaced whole, because there is no telling which
  // part of it is private.
  EXPECT_EQ(Http::RedactUrl("http://127.0.0.1:9032/timeserver/login?bindingId=a&thirdToken=SECRET#x"),
            "http://127.0.0.1:9032/timeserver/login");
  EXPECT_EQ(Http::RedactUrl("https://user:pw@example.com/a?b=c"), "https://example.com/a");
  EXPECT_EQ(Http::RedactUrl("not an address"), "(address)");

  engine::LogCapture log;
  // Nothing listens on port 1: the request fails and is logged.
  const HttpResponse r = Get("http://127.0.0.1:1/timeserver/login?bindingId=me&thirdToken=SECRET");
  EXPECT_FALSE(r.completed);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "http://127.0.0.1:1/timeserver/login failed"));
  // Looks at every captured line and not only the failure warning, since a secret could also slip
  // out through an error text.
  for (const auto& e : log.entries()) EXPECT_EQ(e.text.find("SECRET"), std::string::npos) << e.text;
}

// A plain address of this machine whose port refuses connections fails at once, as libcurl
// would fail it; one that is listened on still answers.
TEST_F(HttpClientTest, ARefusedLoopbackPortFailsAndAListenedOneAnswers) {
  int refusedPort = 0;
  {
    LocalServer gone;  // a port just closed: nothing listens there now
    // Url("") is just the scheme, host and port, so removing the prefix leaves the digits of the
    // port. The server is destroyed at the end of this block, which frees the port.
    refusedPort = std::stoi(gone.Url("").substr(std::string("http://127.0.0.1:").size()));
  }
  engine::LogCapture log;
  const std::string url = "http://127.0.0.1:" + std::to_string(refusedPort) + "/timeserver/common/eventSchedule";
  const HttpResponse refused = Get(url);
  EXPECT_FALSE(refused.completed);
  // The whole text is compared, so a refusal found without libcurl must use the same words that
  // libcurl does.
  EXPECT_EQ(refused.error,
            "Failed to connect to 127.0.0.1 port " + std::to_string(refusedPort) + ": Couldn't connect to server");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "HTTP: GET " + url + " failed"));

  const HttpResponse answered = Get(server.Url("/hello"));
  EXPECT_TRUE(answered.completed);
  EXPECT_EQ(answered.body, "hi");
}

TEST_F(HttpClientTest, PlainAddressesAreLoggedAsWritten) {
  // Redaction must not tidy what it keeps: the double slash in the last address has to survive.
  for (const char* url : {"http://127.0.0.1:9032/timeserver/common/eventSchedule", "https://a-b.example/c_d/e~f",
                          "http://localhost:8080/", "https://example.com//twice"})
    EXPECT_EQ(Http::RedactUrl(url), url);
}

TEST_F(HttpClientTest, EscapeKeepsOnlyUnreservedCharacters) {
  EXPECT_EQ(Http::Escape("aZ09-_.~"), "aZ09-_.~");
  // A space becomes %20 and not a plus sign, and a real plus becomes %2B, so the two cannot be
  // confused when the text is read back.
  EXPECT_EQ(Http::Escape("a b+c&d=e/f?"), "a%20b%2Bc%26d%3De%2Ff%3F");
  // Escaping goes byte by byte, so one character of three UTF-8 bytes becomes three escapes in
  // capital hex digits.
  EXPECT_EQ(Http::Escape("\xE6\xB8\xB8"), "%E6%B8%B8");
}

TEST_F(HttpClientTest, AResetEngineDropsResultsOfTheOldRun) {
  bool called = false;
  HttpRequest q;
  q.url = server.Url("/slow");
  Http::Send(q, [&](const HttpResponse&) { called = true; });
  // /slow is still waiting when the engine is reset, so its callback belongs to a run that no
  // longer exists and must not fire in the next one.
  engine::Engine::ResetAll();
  // The next request re-hooks the loop and cancels what the old run left.
  std::optional<HttpResponse> got;
  Http::Get(server.Url("/hello"), [&](const HttpResponse& r) { got = r; });
  ASSERT_TRUE(StepUntil([&] { return got.has_value(); }));
  EXPECT_FALSE(called);
  EXPECT_TRUE(got->ok());
}

// A fake transport takes every request once installed.
TEST_F(HttpClientTest, InstalledTransportReplacesCurl) {
  struct Fake : engine::HttpTransport {
    std::vector<HttpRequest> seen;
    void Send(HttpRequest request, engine::HttpCallback done) override {
      seen.push_back(request);
      HttpResponse r;
      r.completed = true;
      r.status = 200;
      r.body = "fake";
      // Answers from inside Send, so the test finds the body set as soon as Get returns and needs
      // no frames.
      done(r);
    }
  };
  // Shared ownership lets the test keep its own handle and read seen after the transport is
  // installed.
  auto fake = std::make_shared<Fake>();
  Http::SetTransport(fake);
  std::string body;
  // The real client refuses this address, as it is plain http to a host that is not loopback. It
  // gets through here because the installed transport takes the request with no address check.
  Http::Get("http://example.com/x", [&](const HttpResponse& r) { body = r.body; });
  EXPECT_EQ(body, "fake");
  ASSERT_EQ(fake->seen.size(), 1u);
  EXPECT_EQ(fake->seen[0].url, "http://example.com/x");
  // The transport is static state, so it is taken out again before the fake goes out of use.
  Http::SetTransport(nullptr);
}

}  // namespace

// ---- TLS: a server whose certificate no authority signed is refused ----

#include <filesystem>

#include "server/self_signed.h"

namespace {

// The server works and would answer "hi", so a request that does not complete and has no body
// shows that the client gave up on the certificate before accepting any reply.
TEST_F(HttpClientTest, HttpsVerifiesThePeer) {
  const auto dir = std::filesystem::temp_directory_path() / ("bh_tls_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(server_test::WriteSelfSigned(dir));
  httplib::SSLServer tls((dir / "cert.pem").c_str(), (dir / "key.pem").c_str());
  ASSERT_TRUE(tls.is_valid());
  tls.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
  const int port = tls.bind_to_any_port("127.0.0.1");
  std::thread t([&] { tls.listen_after_bind(); });
  while (!tls.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  const HttpResponse r = Get("https://127.0.0.1:" + std::to_string(port) + "/hello");
  // The server is stopped and its thread joined before the checks. The thread uses the local tls
  // object by reference, so it must end before that object is destroyed.
  tls.stop();
  t.join();
  std::filesystem::remove_all(dir);
  EXPECT_FALSE(r.completed);
  EXPECT_TRUE(r.body.empty());
  // The wording of the TLS error is left open; it is enough that the failure gives some reason.
  EXPECT_FALSE(r.error.empty());
}

}  // namespace
