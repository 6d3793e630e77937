// blockhold-server --data DIR [--port N] [--host ADDRESS] [--cert FILE --key FILE]
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "tools/server/server.h"

namespace {

int Usage(const std::string& why) {
  std::cerr << "blockhold-server: " << why << "\n"
            << "usage: blockhold-server --data DIR [--port N] [--host ADDRESS] [--cert FILE --key FILE]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  blockhold_server::ServerOptions options;
  bool haveData = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      Usage("the time, version, schedule and cloud-save service of Blockhold");
      return 0;
    }
    if (i + 1 >= argc) return Usage(arg + " needs a value");
    const std::string value = argv[++i];
    if (arg == "--data") {
      options.dataDir = value;
      haveData = !value.empty();
    } else if (arg == "--port") {
      int port = -1;
      auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), port);
      if (ec != std::errc() || p != value.data() + value.size() || port < 0 || port > 65535)
        return Usage("--port takes a number from 0 to 65535, not \"" + value + "\"");
      options.port = port;
    } else if (arg == "--host") {
      options.host = value;
    } else if (arg == "--cert") {
      options.certFile = value;
    } else if (arg == "--key") {
      options.keyFile = value;
    } else {
      return Usage("unknown option " + arg);
    }
  }
  if (!haveData) return Usage("--data DIR is required");
  if (options.certFile.empty() != options.keyFile.empty()) return Usage("--cert and --key go together");

  // SIGINT and SIGTERM are taken by one thread, which stops the server.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);
  // Every connection waiting for a worker holds a descriptor: allow as many as the system lets.
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }

  blockhold_server::Server server;
  std::string error;
  if (!server.Open(options, &error)) {
    std::cerr << "blockhold-server: " << error << "\n";
    return 1;
  }
  std::cout << "blockhold-server: listening on " << options.host << ":" << server.port() << std::endl;
  std::atomic<bool> finished{false};
  std::thread watcher([&server, &finished, stopSignals] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    // The server may not have entered its loop yet: ask until it has left it.
    while (!finished) {
      server.Stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  const bool served = server.Run();
  finished = true;
  // Run ended without a signal (the socket failed): let the watcher go.
  pthread_kill(watcher.native_handle(), SIGTERM);
  watcher.join();
  if (!served) {
    std::cerr << "blockhold-server: the listening socket failed, the server stops\n";
    return 1;
  }
  return 0;
}
