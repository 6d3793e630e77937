// blockhold-server's throughput beside a minimal cpp-httplib server (bench_reference_server) on
// the same machine: the clock and the save download, at 1 to 256 clients each holding one
// kept-alive connection and sending its next request when the last reply is in. Each server runs
// as its own process; the rounds alternate between them so a busy machine weighs on all alike.
// Counters: requests a second of blockhold-server (ours_rps), of the reference with the same
// library settings (tuned_rps) and with the library's defaults (stock_rps), the ratios, and the
// failed requests of each (a refused or reset connection, a reply but 200, none within 5 s).
//
// Also: a login among many live tokens, straight on the storage.
#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/server/server.h"
#include "tools/server/sqlite_storage.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
// Written into the server's settings file and also used to compute each login proof; the two uses
// must agree or the logins are refused.
constexpr const char* kSecret = "bench-secret";
// Clients take accounts in turn by index modulo this count, so with 256 clients four share each
// account, while up to 64 have one each.
constexpr int kAccounts = 64;

// ---- the servers, as child processes ----

int FreePort() {
  // Binding to port 0 lets the kernel pick a free port, which getsockname then reads back. The
  // socket is closed so that the child can bind the number itself; 0 comes back if binding failed.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  close(fd);
  return port;
}

// Returns a connected socket that the caller must close, or -1 with nothing left open. The
// five-second limits apply to each blocking send or receive, and Nagle's delay is off so that
// small requests leave at once.
int Connect(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  timeval tv{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  int yes = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// One kept-alive connection: a request out in one write, its reply read whole.
class Connection {
 public:
  // Only stores the port. The first Exchange connects, and so does the next one after a failure or
  // a closing reply, so one object can be used on through errors.
  explicit Connection(int port) : port_(port) {}
  ~Connection() { Close(); }

  // The status of the reply, or -1 when the exchange failed (the connection is then closed).
  int Exchange(const std::string& request, std::string* body = nullptr) {
    if (fd_ < 0 && (fd_ = Connect(port_)) < 0) return -1;
    if (send(fd_, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) return Fail();
    size_t headEnd;
    // A reply may arrive in pieces, so bytes are gathered until the blank line that ends the head;
    // part of the body may already be in the buffer by then.
    while ((headEnd = in_.find("\r\n\r\n")) == std::string::npos)
      if (!Fill()) return Fail();
    const std::string head = in_.substr(0, headEnd);
    int status = -1;
    // In "HTTP/1.1 200 OK" the status starts at offset 9, and atoi stops at the space after it. A
    // shorter head leaves -1.
    if (head.size() > 12) status = std::atoi(head.c_str() + 9);
    // Header names may come in any letter case, so the searches run on a lowered copy.
    std::string lower = head;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    size_t length = 0;
    // 15 is the length of "content-length:", and strtoul skips the space that follows. Without the
    // header the length stays 0 and the body is taken as empty.
    if (auto at = lower.find("content-length:"); at != std::string::npos) length = std::strtoul(lower.c_str() + at + 15, nullptr, 10);
    const bool closes = lower.find("connection: close") != std::string::npos;
    // The 4 is the blank line's "\r\n\r\n": a head of 100 bytes and a length of 13 wait for 117
    // bytes in all.
    while (in_.size() < headEnd + 4 + length)
      if (!Fill()) return Fail();
    if (body) *body = in_.substr(headEnd + 4, length);
    // Removes just this reply, so that the next search for a head starts at the following one.
    in_.erase(0, headEnd + 4 + length);
    if (closes) Close();
    return status;
  }

 private:
  bool Fill() {
    char buf[65536];
    const ssize_t n = recv(fd_, buf, sizeof buf, 0);
    // An orderly close (0) and an error or timeout (-1) are treated alike: the exchange fails.
    if (n <= 0) return false;
    in_.append(buf, static_cast<size_t>(n));
    return true;
  }
  int Fail() {
    Close();
    return -1;
  }
  // Can be called repeatedly, as the descriptor is reset to -1. Clearing the buffer matters:
  // leftovers from the old connection would otherwise be read as the start of the next reply.
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    in_.clear();
  }

  int port_;
  int fd_ = -1;
  std::string in_;
};

// Owns one server process for its lifetime. The destructor asks it to stop and then waits, which
// both reaps it and ensures that it is gone before the owner moves on.
class Child {
 public:
  Child(std::vector<std::string> args, int port) : port_(port) {
    pid_ = fork();
    if (pid_ == 0) {
      // The argv pointers refer into args, which is held by value and so stays alive up to execv.
      // The list needs its closing null, and its first entry is the program's path.
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      freopen("/dev/null", "w", stdout);
      execv(argv[0], argv.data());
      // Reached only if execv fails. _exit skips the exit handlers and stdio flushing inherited
      // from the parent, which would otherwise run a second time here.
      _exit(127);
    }
  }
  ~Child() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  // Polls the clock route until it answers 200, with a new connection for each try. When
  // connections are refused at once, 500 tries 10 ms apart give up after about five seconds.
  bool Serving() {
    const std::string get = "GET /timeserver/common/now HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    for (int i = 0; i < 500; ++i) {
      Connection c(port_);
      if (c.Exchange(get) == 200) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  int port() const { return port_; }

 private:
  int port_;
  pid_t pid_ = -1;
};

// The Content-Length of 8 is the length of the body "download"; change them together.
std::string Download(const std::string& token) {
  return "POST /timeserver/api/downloadUserData HTTP/1.1\r\nHost: 127.0.0.1\r\ntoken: " + token +
         "\r\nContent-Type: application/octet-stream\r\nContent-Length: 8\r\n\r\ndownload";
}

// A save of about 40 KB, the size of a played profile.
std::string SaveFile() {
  nlohmann::json doc = {{"UserData", {{"level", 30}, {"gem", 1000}, {"note", std::string(40 * 1024, 'x')}}},
                        {"UserTutorialData", {{"done", true}}},
                        {"SaveTime", 1}};
  return doc.dump();
}

// Construction does the whole set-up: it starts the three servers, then logs in and uploads a save
// for each account. A failing step returns early and leaves ready false, which the benchmark
// checks before using anything else.
struct Servers {
  fs::path dir;
  std::unique_ptr<Child> ours, tuned, stock;
  std::vector<std::string> downloads;  // one request per account, under its token
  bool ready = false;

  Servers() {
    dir = fs::temp_directory_path() / ("bh_server_bench_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the settings are on disk before
    // the server that reads them is started.
    std::ofstream(dir / "settings.json") << nlohmann::json{{"cloud_login_secret", kSecret}}.dump();
    const std::string save = SaveFile();
    const int oursPort = FreePort();
    ours = std::make_unique<Child>(std::vector<std::string>{BLOCKHOLD_SERVER_PROGRAM, "--data", dir.string(), "--port",
                                                            std::to_string(oursPort)},
                                   oursPort);
    const int tunedPort = FreePort();
    tuned = std::make_unique<Child>(std::vector<std::string>{BENCH_REFERENCE_SERVER, "--port", std::to_string(tunedPort),
                                                             "--tuned", "--save-bytes", std::to_string(save.size())},
                                    tunedPort);
    const int stockPort = FreePort();
    stock = std::make_unique<Child>(std::vector<std::string>{BENCH_REFERENCE_SERVER, "--port", std::to_string(stockPort),
                                                             "--save-bytes", std::to_string(save.size())},
                                    stockPort);
    if (!ours->Serving() || !tuned->Serving() || !stock->Serving()) return;
    // Carries the uploads and check downloads of all the accounts; each login uses a socket of its
    // own, since Exchange does not hand out reply headers.
    Connection c(oursPort);
    for (int i = 0; i < kAccounts; ++i) {
      const std::string id = "bench-" + std::to_string(i);
      const std::string login = "POST /timeserver/login?bindingId=" + id + "&thirdToken=" +
                                blockhold_server::LoginProof(kSecret, id) +
                                " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\n\r\nlogin";
      // The token is a reply header: read it from a raw exchange.
      const int fd = Connect(oursPort);
      if (fd < 0 || send(fd, login.data(), login.size(), MSG_NOSIGNAL) <= 0) return;
      std::string reply;
      char buf[4096];
      while (reply.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        reply.append(buf, static_cast<size_t>(n));
      }
      close(fd);
      const size_t at = reply.find("\r\ntoken: ");
      if (at == std::string::npos) return;
      // 9 is the length of "\r\ntoken: ", so the token runs from there to the end of its header
      // line.
      const std::string token = reply.substr(at + 9, reply.find("\r\n", at + 9) - (at + 9));
      const std::string upload = "POST /timeserver/api/uploadUserData HTTP/1.1\r\nHost: 127.0.0.1\r\ntoken: " + token +
                                 "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                                 std::to_string(save.size()) + "\r\n\r\n" + save;
      if (c.Exchange(upload) != 200) return;
      std::string body;
      // Reads the save back and compares it, so the measured downloads are known to return the
      // full body, the same size as the reference servers send.
      if (c.Exchange(Download(token), &body) != 200 || body != save) return;
      downloads.push_back(Download(token));
    }
    ready = true;
  }
  ~Servers() { fs::remove_all(dir); }
};

// The servers start at the first call and are shared by all argument combinations. A failed start
// is not retried; later runs see the same ready flag.
Servers& TheServers() {
  static Servers servers;
  return servers;
}

struct Load {
  int64_t ok = 0;
  int64_t failed = 0;
  double seconds = 0;
  double rps() const { return seconds > 0 ? static_cast<double>(ok) / seconds : 0; }
};

// Clients hammer a port for the time; what the measured window (after a warm-up) saw.
Load Drive(int port, const std::vector<std::string>& requests, int clients, std::chrono::milliseconds window) {
  // Each client's counters get a cache line of their own, so that threads counting replies do not
  // slow one another down.
  struct alignas(64) Count {
    std::atomic<int64_t> ok{0}, failed{0};
  };
  std::vector<Count> counts(static_cast<size_t>(clients));
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < clients; ++t)
    threads.emplace_back([&, t] {
      Connection c(port);
      // Refers into the caller's list, which must outlive the threads; they are joined before
      // Drive returns.
      const std::string& request = requests[static_cast<size_t>(t) % requests.size()];
      while (!stop.load(std::memory_order_relaxed)) {
        if (c.Exchange(request) == 200) counts[t].ok.fetch_add(1, std::memory_order_relaxed);
        else counts[t].failed.fetch_add(1, std::memory_order_relaxed);
      }
    });
  auto total = [&] {
    Load l;
    for (auto& c : counts) {
      l.ok += c.ok.load();
      l.failed += c.failed.load();
    }
    return l;
  };
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // What was counted in the 300 ms warm-up is subtracted at the end: 900 replies before and 5400
  // after a 1.5 s window leave 4500, or 3000 a second.
  const Load before = total();
  const auto start = Clock::now();
  std::this_thread::sleep_for(window);
  Load after = total();
  // Uses the time that really passed, as a sleep can overrun on a busy machine. The totals are
  // taken before stop is set, so replies that finish during the shutdown are left out.
  after.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  stop = true;
  for (auto& t : threads) t.join();
  after.ok -= before.ok;
  after.failed -= before.failed;
  return after;
}

// Args: the route (0 the clock, 1 the download) and the clients.
void BM_ServerThroughput(benchmark::State& state) {
  Servers& s = TheServers();
  if (!s.ready) {
    state.SkipWithError("the servers did not start");
    return;
  }
  const bool download = state.range(0) == 1;
  const int clients = static_cast<int>(state.range(1));
  const std::vector<std::string> clock = {"GET /timeserver/common/now HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"};
  // The reference server ignores the token, so any value will do there; blockhold-server gets the
  // real per-account requests.
  const std::vector<std::string> referenceDownload = {Download("any")};
  // Slots follow the order array below: 0 tuned, 1 ours, 2 stock. Reordering the servers means
  // changing the counter lines too.
  std::array<Load, 3> sum{};
  for (auto _ : state) {
    for (int round = 0; round < 2; ++round) {
      const std::array<Child*, 3> order = {s.tuned.get(), s.ours.get(), s.stock.get()};
      for (size_t i = 0; i < order.size(); ++i) {
        const auto& requests = !download ? clock : order[i] == s.ours.get() ? s.downloads : referenceDownload;
        const Load l = Drive(order[i]->port(), requests, clients, std::chrono::milliseconds(1500));
        sum[i].ok += l.ok;
        sum[i].failed += l.failed;
        sum[i].seconds += l.seconds;
      }
    }
    // Two rounds of three 1.5 s windows report about 9 s; warm-ups are not included. The sums are
    // never reset, which fits the single iteration registered below.
    state.SetIterationTime(sum[0].seconds + sum[1].seconds + sum[2].seconds);
  }
  state.counters["tuned_rps"] = sum[0].rps();
  state.counters["ours_rps"] = sum[1].rps();
  state.counters["stock_rps"] = sum[2].rps();
  state.counters["ours/tuned"] = sum[0].rps() > 0 ? sum[1].rps() / sum[0].rps() : 0;
  state.counters["ours/stock"] = sum[2].rps() > 0 ? sum[1].rps() / sum[2].rps() : 0;
  state.counters["ours_failed"] = static_cast<double>(sum[1].failed);
  state.counters["tuned_failed"] = static_cast<double>(sum[0].failed);
  state.counters["stock_failed"] = static_cast<double>(sum[2].failed);
  state.SetLabel(download ? "download" : "clock");
}
BENCHMARK(BM_ServerThroughput)
    ->ArgsProduct({{0, 1}, {1, 8, 64, 256}})
    ->ArgNames({"download", "clients"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// A login (the purge of expired tokens, the new token, its lookup) among this many live tokens.
void BM_LoginAmongLiveTokens(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("bh_token_bench_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string error;
  // The storage opens the database first, because the raw inserts below need the tokens table to
  // be there already.
  auto storage = blockhold_server::OpenSqliteStorage(dir / "cloud.db", &error);
  if (!storage) {
    state.SkipWithError(error.c_str());
    return;
  }
  // A fixed time is passed to the storage instead of the real clock. The expiry lies 86400000 ms,
  // one day, later, so every seeded token is still live at this time.
  const int64_t now = 1700000000000;
  const int64_t future = now + 86400000;
  {
    sqlite3* db = nullptr;
    sqlite3_open((dir / "cloud.db").c_str(), &db);
    sqlite3_stmt* st = nullptr;
    // One transaction around all the inserts avoids a commit per row, which would make seeding a
    // million tokens very slow.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO tokens (token_hash, binding_id, expires_ms) VALUES (hex(randomblob(32)), ?1, ?2)",
                       -1, &st, nullptr);
    for (int64_t i = 0; i < state.range(0); ++i) {
      // Ids repeat after 100000: a million rows give each id ten tokens, while a thousand rows
      // give each its own.
      const std::string id = "p" + std::to_string(i % 100000);
      // SQLITE_TRANSIENT makes SQLite copy the text, as id is gone at the end of the pass. The
      // reset below is needed before the next row can be bound.
      sqlite3_bind_text(st, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(st, 2, future + i);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  int64_t n = 0;
  for (auto _ : state) {
    // A new hash for each pass, so that every login adds a token instead of meeting an existing
    // one; the table grows by one row a pass.
    const std::string hash = "bench" + std::to_string(n++);
    if (!storage->AddToken(hash, "player", future, now) || !storage->AccountOf(hash, now)) {
      state.SkipWithError("login failed");
      break;
    }
  }
  // Releases the storage before its directory is deleted.
  storage.reset();
  fs::remove_all(dir);
}
// Wall time is used so that waiting on the disk counts as part of a login.
BENCHMARK(BM_LoginAmongLiveTokens)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
