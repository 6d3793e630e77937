#pragma once
// The HTTP front of blockhold-server, on cpp-httplib: one server per port (the port is not
// shared), replies sent without Nagle's delay, the kernel's largest listen backlog, workers that
// grow with the connections up to a cap, and a deadline on every phase of a request, so clients
// that send or read slowly, or never, cannot hold the workers.
#include <httplib.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "tools/server/connection_limits.h"

namespace blockhold_server {

class HttpFront {
 public:
  HttpFront();
  ~HttpFront();
  HttpFront(const HttpFront&) = delete;
  HttpFront& operator=(const HttpFront&) = delete;

  // A plain server, or TLS when certFile and keyFile are given; false with error when the
  // certificate or key cannot be loaded.
  bool Make(const ConnectionLimits& limits, const std::string& certFile, const std::string& keyFile,
            std::string* error);
  httplib::Server& http();

  // Binds host:port (0: a free port) for this server alone; the port, or -1 with error.
  int Bind(const std::string& host, int port, std::string* error);
  // Serves until Stop; false when the listening socket failed.
  bool Listen();
  void Stop();
  bool running() const;
  // The worker count the pool may grow to.
  size_t maxWorkers() const;

  // From a handler's thread: the request's headers are read and its body's deadline begins.
  static void BodyBegins();
  // From a handler's thread: the connection closes after this reply (its body is left unread).
  static void CloseAfterReply();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace blockhold_server
