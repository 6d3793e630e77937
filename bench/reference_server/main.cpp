// A minimal cpp-httplib server answering the clock and the save download from memory: the
// yardstick blockhold-server's throughput is measured against.
//   bench_reference_server --port N [--tuned] [--save-bytes N]
// Without --tuned the library's defaults serve; with it, the knobs blockhold-server turns too
// (no Nagle delay, a worker per connection up to 256, kept-alive connections of 100 requests, the
// kernel's listen backlog), so the two differ only in what blockhold-server does per request.
#include <httplib.h>
#include <signal.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

namespace {

class Relistening : public httplib::Server {
 public:
  void RaiseBacklog() { ::listen(svr_sock_, SOMAXCONN); }
};

httplib::Server* gServer = nullptr;

}  // namespace

int main(int argc, char** argv) {
  int port = 0;
  bool tuned = false;
  size_t saveBytes = 40 * 1024;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--port" && i + 1 < argc) port = std::atoi(argv[++i]);
    else if (arg == "--save-bytes" && i + 1 < argc) saveBytes = static_cast<size_t>(std::atol(argv[++i]));
    else if (arg == "--tuned") tuned = true;
  }
  signal(SIGPIPE, SIG_IGN);
  Relistening server;
  gServer = &server;
  signal(SIGTERM, [](int) { gServer->stop(); });
  const std::string save(saveBytes, 'x');
  server.Get("/timeserver/common/now", [](const httplib::Request&, httplib::Response& res) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    res.set_content(std::to_string(ms), "text/plain; charset=utf-8");
  });
  server.Post("/timeserver/api/downloadUserData", [&save](const httplib::Request&, httplib::Response& res) {
    res.set_content(save, "application/octet-stream");
  });
  if (tuned) {
    server.set_tcp_nodelay(true);
    server.new_task_queue = [] { return new httplib::ThreadPool(256); };
    server.set_keep_alive_max_count(100);
    server.set_keep_alive_timeout(5);
  }
  if (!server.bind_to_port("127.0.0.1", port)) {
    std::cerr << "bench_reference_server: cannot listen on port " << port << "\n";
    return 1;
  }
  if (tuned) server.RaiseBacklog();
  server.listen_after_bind();
  return 0;
}
