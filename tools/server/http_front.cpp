#include "tools/server/http_front.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace blockhold_server {

namespace {

using Clock = std::chrono::steady_clock;

// The longest one poll waits before it looks again whether the server stops.
constexpr int kSliceMilliseconds = 100;
// A connection closed with its request body unread is drained this long, so the client reads
// the reply before the close resets it.
constexpr int kLingerMilliseconds = 500;
constexpr size_t kLingerBytes = 1u << 20;
// Small writes of one reply (status, headers, a short body) leave as one packet.
constexpr size_t kCoalesceBytes = 16384;

// Workers start with the machine's processors and grow, one per waiting connection, up to a
// cap: a kept-alive or slow connection holds its worker, so the cap, not the processors, sets
// how many clients are served at once.
class WorkerPool : public httplib::TaskQueue {
 public:
  WorkerPool(size_t initial, size_t max) : max_(std::max<size_t>(max, 1)) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = 0; i < std::min(initial, max_); ++i) threads_.emplace_back([this] { Work(); });
  }
  ~WorkerPool() override = default;

  void enqueue(std::function<void()> fn) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      jobs_.push_back(std::move(fn));
      if (jobs_.size() > idle_ && threads_.size() < max_) threads_.emplace_back([this] { Work(); });
    }
    cond_.notify_one();
  }

  void shutdown() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      shutdown_ = true;
    }
    cond_.notify_all();
    std::vector<std::thread> threads;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      threads.swap(threads_);
    }
    for (auto& t : threads) t.join();
  }

 private:
  void Work() {
    for (;;) {
      std::function<void()> fn;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        ++idle_;
        cond_.wait(lock, [this] { return !jobs_.empty() || shutdown_; });
        --idle_;
        if (jobs_.empty()) return;
        fn = std::move(jobs_.front());
        jobs_.pop_front();
      }
      fn();
    }
  }

  const size_t max_;
  std::mutex mutex_;
  std::condition_variable cond_;
  std::vector<std::thread> threads_;
  std::deque<std::function<void()>> jobs_;
  size_t idle_ = 0;
  bool shutdown_ = false;
};

// One accepted connection, plain or TLS, as the library's stream: every read and write waits at
// most until the deadline of the request's current phase, and never longer than the stall limit.
class Connection : public httplib::Stream {
 public:
  Connection(int fd, const ConnectionLimits& limits, std::function<bool()> stopping)
      : fd_(fd), limits_(limits), stopping_(std::move(stopping)) {
    deadline_ = Clock::now() + std::chrono::seconds(limits_.headSeconds);
  }
  ~Connection() override {
    if (ssl_) SSL_free(ssl_);
  }

  bool StartTls(SSL_CTX* ctx) {
    ssl_ = SSL_new(ctx);
    if (!ssl_ || SSL_set_fd(ssl_, fd_) != 1) return false;
    for (;;) {
      const int r = SSL_accept(ssl_);
      if (r == 1) return true;
      const int e = SSL_get_error(ssl_, r);
      if (e == SSL_ERROR_WANT_READ ? !Wait(POLLIN) : e == SSL_ERROR_WANT_WRITE ? !Wait(POLLOUT) : true) {
        ERR_clear_error();
        return false;
      }
    }
  }

  // Waits for the next request on a kept-alive connection; false when none comes in time.
  bool AwaitRequest() {
    if (Buffered()) return true;
    const auto until = Clock::now() + std::chrono::seconds(limits_.idleSeconds);
    while (!stopping_()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      if (left <= 0) return false;
      pollfd p{fd_, POLLIN, 0};
      const int r = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left, kSliceMilliseconds)));
      if (r > 0) return true;
      if (r < 0 && errno != EINTR) return false;
    }
    return false;
  }
  void BeginRequest() { Enter(Phase::kHead, limits_.headSeconds); }
  void BeginBody() { Enter(Phase::kBody, limits_.bodySeconds); }
  void SetCloseAfterReply() { closeAfterReply_ = true; }
  bool closeAfterReply() const { return closeAfterReply_; }
  bool stopping() const { return stopping_(); }

  bool Flush() {
    if (pending_.empty()) return true;
    const bool ok = SendAll(pending_.data(), pending_.size());
    pending_.clear();
    return ok;
  }

  // Ends the connection; one whose request body was left unread is drained a moment first, so
  // the client reads the reply rather than a reset.
  void Close() {
    Flush();
    if (ssl_) {
      SSL_shutdown(ssl_);
      ERR_clear_error();
    }
    if (closeAfterReply_) {
      ::shutdown(fd_, SHUT_WR);
      deadline_ = Clock::now() + std::chrono::milliseconds(kLingerMilliseconds);
      std::array<char, 4096> sink;
      size_t drained = 0;
      while (drained < kLingerBytes && Wait(POLLIN)) {
        const ssize_t n = ::recv(fd_, sink.data(), sink.size(), 0);
        if (n <= 0 && !(n < 0 && (errno == EAGAIN || errno == EINTR))) break;
        if (n > 0) drained += static_cast<size_t>(n);
      }
    }
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
  }

  // ---- httplib::Stream ----
  bool is_readable() const override { return Buffered() || Wait(POLLIN); }
  bool is_writable() const override { return Wait(POLLOUT); }

  ssize_t read(char* ptr, size_t size) override {
    if (size == 0) return 0;
    if (off_ == len_) {
      // A reply the client waits for (a 100 Continue) leaves before the wait for its bytes.
      if (!Flush()) return -1;
      const ssize_t n = Receive(buffer_.data(), buffer_.size());
      if (n <= 0) return n;
      off_ = 0;
      len_ = static_cast<size_t>(n);
    }
    const size_t n = std::min(size, len_ - off_);
    std::memcpy(ptr, buffer_.data() + off_, n);
    off_ += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (phase_ != Phase::kReply) Enter(Phase::kReply, limits_.replySeconds);
    if (pending_.size() + size <= kCoalesceBytes) {
      pending_.append(ptr, size);
      return static_cast<ssize_t>(size);
    }
    // A large body leaves with what waits before it (the headers) in one call.
    const bool ok = ssl_ ? Flush() && SendAll(ptr, size) : SendBoth(ptr, size);
    pending_.clear();
    return ok ? static_cast<ssize_t>(size) : -1;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { Address(false, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { Address(true, ip, port); }
  socket_t socket() const override { return fd_; }

 private:
  enum class Phase { kHead, kBody, kReply };

  void Enter(Phase phase, int seconds) {
    phase_ = phase;
    deadline_ = Clock::now() + std::chrono::seconds(seconds);
  }

  bool Buffered() const { return off_ < len_ || (ssl_ && SSL_pending(ssl_) > 0); }

  // Waits until the socket is ready for events, within the phase's deadline and the stall limit.
  bool Wait(short events) const {
    const auto until = std::min(deadline_, Clock::now() + std::chrono::seconds(limits_.stallSeconds));
    for (;;) {
      if (stopping_()) return false;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      if (left <= 0) return false;
      pollfd p{fd_, events, 0};
      const int r = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left, kSliceMilliseconds)));
      if (r > 0) return true;
      if (r < 0 && errno != EINTR) return false;
    }
  }

  ssize_t Receive(char* into, size_t size) {
    for (;;) {
      if (ssl_) {
        const int r = SSL_read(ssl_, into, static_cast<int>(std::min<size_t>(size, INT32_MAX)));
        if (r > 0) return r;
        const int e = SSL_get_error(ssl_, r);
        ERR_clear_error();
        if (e == SSL_ERROR_ZERO_RETURN) return 0;
        if (e == SSL_ERROR_WANT_READ ? Wait(POLLIN) : e == SSL_ERROR_WANT_WRITE ? Wait(POLLOUT) : false) continue;
        return -1;
      }
      const ssize_t r = ::recv(fd_, into, size, 0);
      if (r >= 0) return r;
      if (errno == EINTR) continue;
      if ((errno == EAGAIN || errno == EWOULDBLOCK) && Wait(POLLIN)) continue;
      return -1;
    }
  }

  // pending_ then data, plain sockets only.
  bool SendBoth(const char* data, size_t size) {
    size_t head = pending_.size();
    while (head > 0) {
      iovec parts[2] = {{pending_.data() + (pending_.size() - head), head}, {const_cast<char*>(data), size}};
      msghdr msg{};
      msg.msg_iov = parts;
      msg.msg_iovlen = 2;
      const ssize_t r = ::sendmsg(fd_, &msg, MSG_NOSIGNAL);
      if (r < 0) {
        if (errno == EINTR) continue;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && Wait(POLLOUT)) continue;
        return false;
      }
      const size_t sent = static_cast<size_t>(r);
      if (sent < head) {
        head -= sent;
        continue;
      }
      data += sent - head;
      size -= sent - head;
      head = 0;
    }
    return SendAll(data, size);
  }

  bool SendAll(const char* data, size_t size) {
    while (size > 0) {
      if (ssl_) {
        const int chunk = static_cast<int>(std::min<size_t>(size, 1u << 20));
        const int r = SSL_write(ssl_, data, chunk);
        if (r > 0) {
          data += r;
          size -= static_cast<size_t>(r);
          continue;
        }
        const int e = SSL_get_error(ssl_, r);
        ERR_clear_error();
        if (e == SSL_ERROR_WANT_WRITE ? Wait(POLLOUT) : e == SSL_ERROR_WANT_READ ? Wait(POLLIN) : false) continue;
        return false;
      }
      const ssize_t r = ::send(fd_, data, size, MSG_NOSIGNAL);
      if (r > 0) {
        data += r;
        size -= static_cast<size_t>(r);
        continue;
      }
      if (r < 0 && errno == EINTR) continue;
      if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && Wait(POLLOUT)) continue;
      return false;
    }
    return true;
  }

  void Address(bool local, std::string& ip, int& port) const {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    auto* a = reinterpret_cast<sockaddr*>(&addr);
    ip.clear();
    port = 0;
    if ((local ? ::getsockname(fd_, a, &len) : ::getpeername(fd_, a, &len)) != 0) return;
    char text[INET6_ADDRSTRLEN] = {};
    if (addr.ss_family == AF_INET) {
      const auto* v4 = reinterpret_cast<const sockaddr_in*>(&addr);
      inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
      port = ntohs(v4->sin_port);
    } else if (addr.ss_family == AF_INET6) {
      const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&addr);
      inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
      port = ntohs(v6->sin6_port);
    }
    ip = text;
  }

  const int fd_;
  const ConnectionLimits limits_;
  const std::function<bool()> stopping_;
  SSL* ssl_ = nullptr;
  Phase phase_ = Phase::kHead;
  Clock::time_point deadline_;
  bool closeAfterReply_ = false;
  std::array<char, 16384> buffer_{};
  size_t off_ = 0;
  size_t len_ = 0;
  std::string pending_;
};

thread_local Connection* tCurrent = nullptr;

// The library's server with its connections served by Connection. The library's own loop
// gives each connection one read timeout per read, which a client sending one byte at a time
// never reaches; this one keeps a deadline for the whole request.
template <class Base>
class HardenedServer : public Base {
 public:
  template <class... Args>
  explicit HardenedServer(const ConnectionLimits& limits, Args&&... args)
      : Base(std::forward<Args>(args)...), limits_(limits) {}

  int listeningSocket() const { return Base::svr_sock_; }

 private:
  bool process_and_close_socket(socket_t sock) override {
    const int flags = ::fcntl(sock, F_GETFL, 0);
    ::fcntl(sock, F_SETFL, flags | O_NONBLOCK);
    int yes = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    Connection conn(sock, limits_, [this] { return Base::svr_sock_ == INVALID_SOCKET; });
    if constexpr (std::is_base_of_v<httplib::SSLServer, Base>) {
      if (!conn.StartTls(this->ssl_context())) {
        conn.Close();
        return false;
      }
    }
    tCurrent = &conn;
    bool ok = true;
    try {
      for (int left = std::max(limits_.requestsPerConnection, 1); left > 0; --left) {
        if (!conn.AwaitRequest()) break;
        conn.BeginRequest();
        bool closed = false;
        ok = this->process_request(conn, left == 1 || conn.stopping(), closed, nullptr);
        if (!conn.Flush()) ok = false;
        if (!ok || closed || conn.closeAfterReply()) break;
      }
    } catch (...) {
      // The library's handlers catch what a route throws; this is anything else (memory).
      ok = false;
    }
    tCurrent = nullptr;
    conn.Close();
    return ok;
  }

  const ConnectionLimits limits_;
};

}  // namespace

struct HttpFront::Impl {
  std::unique_ptr<httplib::Server> server;
  std::function<int()> listeningSocket;
  size_t maxWorkers = 0;
  std::atomic<bool> listened{false};
};

HttpFront::HttpFront() : impl_(std::make_unique<Impl>()) {}
HttpFront::~HttpFront() {
  Stop();
  // Bound but never served: the library closes its socket only when it serves.
  if (impl_->server && !impl_->listened && impl_->listeningSocket) {
    const int fd = impl_->listeningSocket();
    if (fd != INVALID_SOCKET) ::close(fd);
  }
}

bool HttpFront::Make(const ConnectionLimits& limits, const std::string& certFile, const std::string& keyFile,
                     std::string* error) {
  if (!certFile.empty() || !keyFile.empty()) {
    auto tls = std::make_unique<HardenedServer<httplib::SSLServer>>(limits, certFile.c_str(), keyFile.c_str());
    if (!tls->is_valid()) {
      *error = "certificate " + certFile + " or key " + keyFile + " cannot be loaded";
      return false;
    }
    auto* raw = tls.get();
    impl_->listeningSocket = [raw] { return raw->listeningSocket(); };
    impl_->server = std::move(tls);
  } else {
    auto plain = std::make_unique<HardenedServer<httplib::Server>>(limits);
    auto* raw = plain.get();
    impl_->listeningSocket = [raw] { return raw->listeningSocket(); };
    impl_->server = std::move(plain);
  }
  const size_t cores = std::max(1u, std::thread::hardware_concurrency());
  impl_->maxWorkers = limits.maxWorkers > 0 ? limits.maxWorkers : std::max<size_t>(256, 16 * cores);
  const size_t maxWorkers = impl_->maxWorkers;
  impl_->server->new_task_queue = [cores, maxWorkers] { return new WorkerPool(cores, maxWorkers); };
  impl_->server->set_tcp_nodelay(true);
  // SO_REUSEADDR alone: a restart may bind past connections in TIME_WAIT, but no second server
  // shares a port one listens on (the library's default, SO_REUSEPORT, lets the kernel split
  // requests between the two).
  impl_->server->set_socket_options([](socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  return true;
}

httplib::Server& HttpFront::http() { return *impl_->server; }

int HttpFront::Bind(const std::string& host, int port, std::string* error) {
  errno = 0;
  const int bound = port == 0 ? impl_->server->bind_to_any_port(host)
                              : (impl_->server->bind_to_port(host, port) ? port : -1);
  const int why = errno;
  if (bound <= 0) {
    const std::string where = host + ":" + std::to_string(port);
    *error = why == EADDRINUSE ? "port " + std::to_string(port) + " on " + host + " is in use (another server?)"
                               : "cannot listen on " + where + (why ? std::string(": ") + std::strerror(why) : "");
    return -1;
  }
  // The library listens with a backlog of 5; listening again on the bound socket raises it to
  // the kernel's limit (net.core.somaxconn).
  ::listen(impl_->listeningSocket(), SOMAXCONN);
  return bound;
}

bool HttpFront::Listen() {
  if (!impl_->server) return false;
  impl_->listened = true;
  return impl_->server->listen_after_bind();
}

void HttpFront::Stop() {
  if (impl_ && impl_->server) impl_->server->stop();
}

bool HttpFront::running() const { return impl_->server && impl_->server->is_running(); }
size_t HttpFront::maxWorkers() const { return impl_->maxWorkers; }

void HttpFront::BodyBegins() {
  if (tCurrent) tCurrent->BeginBody();
}

void HttpFront::CloseAfterReply() {
  if (tCurrent) tCurrent->SetCloseAfterReply();
}

}  // namespace blockhold_server
