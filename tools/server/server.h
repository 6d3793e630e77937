#pragma once
// blockhold-server: the time, version, event-schedule and cloud-save service the game talks to.
// Every path sits under "/timeserver/":
//   GET  common/now              the time, decimal milliseconds since 1970-01-01 UTC
//   GET  common/version          the version reply (version.json of the data folder)
//   GET  common/eventSchedule    the event schedule (schedule.json of the data folder)
//   POST login?bindingId=&thirdToken=   a game token (reply header "token") and the stored save
//   POST api/uploadUserData      stores the body (a save file) for the token's account, unless
//                                the stored save's "SaveTime" is later (409, kOlderSaveReply)
//   POST api/downloadUserData    the stored save of the token's account
// The data folder (owner-only) holds the database (cloud.db), settings.json, version.json,
// schedule.json and the operator's mail.json, coupons.json and notices.json.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "tools/server/connection_limits.h"
#include "tools/server/storage.h"

namespace blockhold_server {

struct ServerOptions {
  std::string dataDir;
  std::string host = "127.0.0.1";
  int port = 9032;  // 0 picks a free port
  std::string certFile;  // with keyFile: TLS
  std::string keyFile;
  // Opens the storage the handlers use; empty: the SQLite file cloud.db of the data folder.
  std::function<std::unique_ptr<Storage>(const std::filesystem::path& dataDir, std::string* error)> openStorage;
};

// What settings.json of the data folder may set; missing keys keep these values.
struct ServerSettings {
  std::string cloudLoginSecret;                // empty: every login is refused
  size_t uploadLimitBytes = 4u << 20;
  int64_t tokenLifetimeSeconds = 24 * 60 * 60;
  // request_head_seconds, request_body_seconds, reply_seconds, stall_seconds,
  // keep_alive_seconds, max_workers
  ConnectionLimits limits;
};

// The body of the 409 that refuses an upload older than the stored save.
constexpr const char* kOlderSaveReply = "older than the stored save";

// The login proof a client sends as thirdToken: HMAC-SHA256 of the binding id under the secret,
// in lower-case hex. Empty when the secret is empty.
std::string LoginProof(const std::string& secret, const std::string& bindingId);

class Server {
 public:
  Server();
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Opens the data folder (created when missing) and its database, and binds the port for
  // this server alone; false with a message in error when any of it fails (a port in use, a
  // damaged or unwritable database).
  bool Open(const ServerOptions& options, std::string* error);
  // The port bound by Open.
  int port() const;
  bool running() const;
  // Serves until Stop (from another thread or a signal); false when the listening socket failed.
  bool Run();
  void Stop();

  const ServerSettings& settings() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace blockhold_server
