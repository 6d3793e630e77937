#pragma once
// The local server program (blockhold-server) run as a child on a port of its own choosing, its
// output in a log file beside its folder; stopped when the object goes.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

class ServerChild {
 public:
  ServerChild() = default;
  ServerChild(const ServerChild&) = delete;
  ServerChild& operator=(const ServerChild&) = delete;
  ~ServerChild() { Stop(); }

  // Starts the program on `folder`; the port it listens on, or 0 when it did not start.
  int Start(const std::filesystem::path& program, const std::filesystem::path& folder) {
    const std::filesystem::path log = folder.string() + ".log";
    pid_ = ::fork();
    if (pid_ == 0) {
      FILE* out = std::freopen(log.c_str(), "w", stdout);
      (void)out;
      ::dup2(::fileno(stdout), 2);
      ::execl(program.c_str(), program.c_str(), "--data", folder.c_str(), "--port", "0", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    if (pid_ < 0) return 0;
    // It prints "listening on HOST:PORT" once it listens.
    for (int i = 0; i < 200; ++i) {
      std::ifstream in(log);
      std::stringstream text;
      text << in.rdbuf();
      const std::string s = text.str();
      const size_t at = s.find("listening on ");
      const size_t colon = at == std::string::npos ? std::string::npos : s.find(':', at);
      if (colon != std::string::npos && s.find('\n', colon) != std::string::npos) return std::stoi(s.substr(colon + 1));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
  }

  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};
