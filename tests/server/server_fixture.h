#pragma once
// blockhold-server run for tests: in-process on a free port, or its program as a child; data
// folders, save files and raw sockets.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "tools/server/server.h"

namespace server_test {

namespace fs = std::filesystem;

inline fs::path FreshDir(const std::string& tag) {
  static int counter = 0;
  const fs::path dir = fs::temp_directory_path() /
                       ("bh_server_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

inline void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A save file as the game writes it: the store's keys, the profile an object, the save's time
// as the tick count the game stores.
inline std::string SaveFile(int level, const std::string& extra = "", int64_t saveTime = 0) {
  nlohmann::json doc = {{"UserData", {{"level", level}, {"name", "\xE7\x8E\xA9\xE5\xAE\xB6"}}},
                        {"UserTutorialData", {{"done", true}}},
                        {"SaveTime", saveTime}};
  if (!extra.empty()) doc["Extra"] = extra;
  return doc.dump();
}

class RunningServer {
 public:
  explicit RunningServer(const fs::path& dataDir, blockhold_server::ServerOptions o = {}) {
    o.dataDir = dataDir.string();
    o.port = 0;
    std::string error;
    opened_ = server_.Open(o, &error);
    EXPECT_TRUE(opened_) << error;
    if (!opened_) return;
    thread_ = std::thread([this] { server_.Run(); });
    while (!server_.running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~RunningServer() {
    if (!opened_) return;
    server_.Stop();
    thread_.join();
  }
  int port() const { return server_.port(); }
  bool opened() const { return opened_; }

 private:
  blockhold_server::Server server_;
  bool opened_ = false;
  std::thread thread_;
};

// A port nothing listens on now (another program may take it before the child does; unlikely).
inline int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  close(fd);
  return port;
}

// The program as a child process, its standard error kept in a file.
class ServerProcess {
 public:
  ServerProcess(const fs::path& dataDir, int port) : port_(port), log_(dataDir.string() + ".stderr." + std::to_string(port)) {
    pid_ = fork();
    if (pid_ == 0) {
      const int fd = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd >= 0) dup2(fd, 2);
      const std::string p = std::to_string(port);
      execl(BLOCKHOLD_SERVER_PROGRAM, "blockhold-server", "--data", dataDir.c_str(), "--port", p.c_str(), nullptr);
      _exit(127);
    }
  }
  ~ServerProcess() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGTERM);
      Wait(std::chrono::seconds(10));
    }
    fs::remove(log_);
  }

  // Whether it answers the clock within the time (false at once when it has ended).
  bool Serving(std::chrono::milliseconds within = std::chrono::seconds(10)) {
    httplib::Client client("127.0.0.1", port_);
    client.set_connection_timeout(0, 100000);
    const auto until = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < until) {
      if (Ended()) return false;
      if (auto r = client.Get("/timeserver/common/now"); r && r->status == 200) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // Its exit status once it ends within the time, -1 when it still runs.
  int Wait(std::chrono::milliseconds within) {
    const auto until = std::chrono::steady_clock::now() + within;
    while (!Ended() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return exited_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
  }
  std::string errors() const { return ReadFile(log_); }
  int port() const { return port_; }

 private:
  bool Ended() {
    if (!exited_ && pid_ > 0 && waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
    return exited_;
  }

  int port_;
  fs::path log_;
  pid_t pid_ = -1;
  bool exited_ = false;
  int status_ = 0;
};

// A plain TCP connection to a loopback port, for requests no HTTP client would send.
class RawConnection {
 public:
  explicit RawConnection(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~RawConnection() {
    if (fd_ >= 0) close(fd_);
  }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool connected() const { return fd_ >= 0; }
  bool Send(const std::string& bytes) {
    return fd_ >= 0 && ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  // What arrives within the time, until the peer closes or until text holds `until`.
  std::string Receive(std::chrono::milliseconds within, const std::string& until = "") {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + within;
    while (fd_ >= 0 && (until.empty() || got.find(until) == std::string::npos)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
      char buf[4096];
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) {
        closedByPeer_ = true;
        break;
      }
      got.append(buf, static_cast<size_t>(n));
    }
    return got;
  }
  // Whether the peer has closed the connection (reading what it still sent).
  bool ClosedByPeer() {
    if (closedByPeer_) return true;
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 0) <= 0) return false;
      char buf[4096];
      const ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return closedByPeer_ = true;
      if (n < 0) return false;
    }
  }

 private:
  int fd_ = -1;
  bool closedByPeer_ = false;
};

constexpr const char* kSecret = "test-secret";

// An in-process server on a fresh data folder, with a client and the account requests.
class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(nlohmann::json{{"cloud_login_secret", kSecret}, {"upload_limit_bytes", 64 * 1024}}); }
  void TearDown() override {
    client_.reset();
    server_.reset();
    fs::remove_all(dir_);
  }

  void Start(const nlohmann::json& settings, blockhold_server::ServerOptions options = {}) {
    client_.reset();
    server_.reset();
    if (dir_.empty()) dir_ = FreshDir("data");
    WriteFile(dir_ / "settings.json", settings.dump());
    server_ = std::make_unique<RunningServer>(dir_, std::move(options));
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
    // A request's headers and body leave at once, not a delayed acknowledgement apart.
    client_->set_tcp_nodelay(true);
  }

  httplib::Result Login(const std::string& bindingId, const std::string& proof) {
    const std::string path = "/timeserver/login?bindingId=" + httplib::detail::encode_query_param(bindingId) +
                             "&thirdToken=" + httplib::detail::encode_query_param(proof);
    return client_->Post(path.c_str(), "login", "text/plain");
  }
  // A token for the account, or "" (with a failure) when the login is refused.
  std::string TokenFor(const std::string& bindingId) {
    auto r = Login(bindingId, blockhold_server::LoginProof(kSecret, bindingId));
    EXPECT_TRUE(r && r->status == 200);
    return r ? r->get_header_value("token") : "";
  }
  httplib::Result Upload(const std::string& token, const std::string& body) {
    return client_->Post("/timeserver/api/uploadUserData", httplib::Headers{{"token", token}}, body,
                         "application/octet-stream");
  }
  httplib::Result Download(const std::string& token) {
    return client_->Post("/timeserver/api/downloadUserData", httplib::Headers{{"token", token}}, "download",
                         "text/plain");
  }

  fs::path dir_;
  std::unique_ptr<RunningServer> server_;
  std::unique_ptr<httplib::Client> client_;
};

}  // namespace server_test
