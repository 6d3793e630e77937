#pragma once
// HTTP client. Each request runs on a worker thread through libcurl; its result is delivered on
// the main thread, inside the frame loop (an Update hook of Engine::Step), never from the worker.
// - https verifies the peer and its host name; plain http is refused unless the host is a
//   loopback address ("localhost", 127.0.0.0/8, ::1).
// - Redirects are not followed: a 302 is reported as 302.
// - Every request has a time limit (20 s unless given).
// - Log lines name a request by scheme, host and path only: the query and any user part of the
//   address (where tokens travel) never reach the log.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct HttpRequest {
  std::string method = "GET";  // GET or POST
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;             // sent with POST
  double timeoutSeconds = 20.0;
  size_t maxReplyBytes = 16u << 20;  // a longer reply fails
};

struct HttpResponse {
  // The exchange completed and a status line was read; false for a refused address, a
  // connection or TLS failure, a time-out or an oversize reply (error says which).
  bool completed = false;
  int64_t status = 0;
  std::string error;
  std::string body;
  // Reply headers, names in lower case, in arrival order.
  std::vector<std::pair<std::string, std::string>> headers;

  // The first header of that name (case-insensitive), if any.
  std::optional<std::string> Header(std::string_view name) const;
  bool ok() const { return completed && status == 200; }
};

using HttpCallback = std::function<void(const HttpResponse&)>;

// What sends requests. The default one uses libcurl; tests install a fake.
class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  // Starts a request; done runs later on the main thread, inside the frame loop, exactly once
  // (unless the engine is reset first).
  virtual void Send(HttpRequest request, HttpCallback done) = 0;
};

class Http {
 public:
  static constexpr double kDefaultTimeoutSeconds = 20.0;

  // Sends through the installed transport (libcurl unless replaced).
  static void Send(HttpRequest request, HttpCallback done);
  static void Get(const std::string& url, HttpCallback done, double timeoutSeconds = kDefaultTimeoutSeconds);

  // Replaces the transport (null restores libcurl); returns the previous one.
  static std::shared_ptr<HttpTransport> SetTransport(std::shared_ptr<HttpTransport> transport);
  static std::shared_ptr<HttpTransport> CurlTransport();

  // Empty when the address may be requested, else why not: not http or https, no host, or plain
  // http to a host that is not loopback.
  static std::string CheckUrl(const std::string& url);
  static bool IsLoopbackHost(std::string_view host);
  // The address as a log line may show it: scheme, host, port and path; no query, fragment or
  // user part. An address that does not parse shows as "(address)".
  static std::string RedactUrl(const std::string& url);
  // Percent-encodes everything but unreserved characters (RFC 3986).
  static std::string Escape(std::string_view text);

  // Lockstep delivery (replayed scripts): each frame first waits for every request of the curl
  // transport sent so far, so a result arrives at the first frame after its request whatever the
  // network's speed, and two runs of one script see it at the same frame.
  static void SetLockstep(bool on);
  // Requests of the curl transport still running or waiting for delivery.
  static size_t pendingCount();
  // Stops every running curl request (they fail with "cancelled") and waits for the workers.
  // Results not yet delivered are dropped.
  static void CancelAll();
};

}  // namespace engine
