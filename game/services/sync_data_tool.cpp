/*
 * Talks to the sync server and keeps the game token and open id in one state shared by the whole
 * app run. LogIn takes the token from the reply header; uploads and downloads send it back as a
 * header, so a login has to succeed first. Post builds the three kinds of request alike, and the
 * replies are handled in callbacks after the starting call has returned. Both upload forms share
 * SendUpload and differ in what they tell the caller.
 */
#include "game/services/sync_data_tool.h"

#include <utility>

#include "engine/fileio.h"
#include "engine/http.h"
#include "engine/log.h"
#include "engine/outside_json.h"
#include "engine/save_store.h"
#include "game/services/infra.h"
#include "game/services/online_settings.h"

namespace SyncDataTool {
namespace {

// The two fields are set at different times: openId when a login is sent, gameToken when its 200
// reply arrives.
struct ClientState {
  std::string gameToken;
  std::string openId;
};

ClientState& C() {
  // Built at first use, so it does not depend on the order in which other files' statics are set
  // up.
  static ClientState c;
  return c;
}

// A reply below 400 is not an error here even when it is not 200: 204 passes on to the callers'
// own status check, while 404 or a request that never completed stops here.
bool IsError(const engine::HttpResponse& r) { return !r.completed || r.status >= 400; }

std::string ErrorText(const engine::HttpResponse& r) {
  return r.completed ? "HTTP " + std::to_string(r.status) : r.error;
}

engine::HttpRequest Post(std::string url, std::string body) {
  engine::HttpRequest q;
  q.method = "POST";
  q.url = std::move(url);
  q.body = std::move(body);
  q.timeoutSeconds = OnlineSettings::cloudRequestTimeoutSeconds;
  // Raw bytes, not a form (a form body is parsed by the server, and a save is not one).
  q.headers.emplace_back("Content-Type", "application/octet-stream");
  // A reply larger than a save file may be is not one.
  q.maxReplyBytes = engine::SaveStore::kMaxFileBytes + 1024;
  return q;
}

Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The server holds a later save of this account (another device's, or this one's from a later
// run): it keeps that one and this device keeps its file. Logged in every build.
bool LogIfOlder(const engine::HttpResponse& r) {
  if (!r.completed || r.status != SyncDataConfig::UPLOAD_STATUS_OLDER) return false;
  engine::Debug::LogWarning(std::string(LogUtil::LOG_TAG) +
                            " upload refused: the cloud copy is newer than this save; the device keeps its file");
  return true;
}

// Sends an upload under the game token; done(error, response) in every case.
void SendUpload(Bytes raw, std::function<void(bool sent, const engine::HttpResponse&)> done) {
  // Here done runs before SendUpload returns, while after a real send it runs later from the HTTP
  // client, so callers must cope with both.
  if (C().gameToken.empty()) {
    LogUtil::Log_Format(std::string(LogUtil::LOG_TAG_UPLOAD) + "no game token, nothing sent");
    engine::HttpResponse none;
    none.error = "no game token";
    done(false, none);
    return;
  }
  engine::HttpRequest q = Post(SyncDataConfig::UploadURI(), std::string(raw.begin(), raw.end()));
  q.headers.emplace_back("token", C().gameToken);
  engine::Http::Send(std::move(q), [done = std::move(done)](const engine::HttpResponse& r) { done(true, r); });
}

}  // namespace

// ---- addresses ----

std::string SyncDataConfig::HOST() {
  std::string host = NetworkConfig::SYNC_HOST;
  // The API paths have no leading slash, so the separator is added here when the setting lacks it.
  // An empty host stays empty.
  if (!host.empty() && host.back() != '/') host += '/';
  return host;
}

std::string SyncDataConfig::UploadURI() { return HOST() + SERVER_API_UPLOAD; }
std::string SyncDataConfig::DownloadURI() { return HOST() + SERVER_API_DOWNLOAD; }

std::string SyncDataConfig::LoginURI(const std::string& openId, const std::string& token) {
  // Escaping keeps a "&" or "=" inside either value from splitting the query.
  return HOST() + SERVER_API_LOGIN + "?bindingId=" + engine::Http::Escape(openId) +
         "&thirdToken=" + engine::Http::Escape(token);
}

void LogUtil::Log_Format(const std::string& text) {
#ifndef NDEBUG
  engine::Debug::Log(text);
#else
  (void)text;
#endif
}

void LogUtil::Log_Time(int64_t milliseconds, const std::string& tag) {
  std::string line = LOG_TAG_TIME;
  line.replace(line.find("{0}"), 3, tag);
  line.replace(line.find("{1}"), 3, std::to_string(milliseconds));
  Log_Format(line);
}

// ---- requests ----

void SyncDataTool::LogIn(const std::string& openId, const std::string& token, DataCallback callback) {
  // Stored before the reply, so it stays set when the login fails; an earlier token also stays
  // until a 200 arrives.
  C().openId = openId;
  engine::Http::Send(Post(SyncDataConfig::LoginURI(openId, token), "login"),
                     [callback = std::move(callback)](const engine::HttpResponse& r) {
                       if (IsError(r)) {
                         // Every failure from 400 up reaches the caller as -1; the real status is
                         // only in the log line.
                         if (callback) callback(false, -1, std::nullopt);
                         engine::Debug::LogError(std::string(LogUtil::LOG_TAG) + " login error: " + ErrorText(r));
                         return;
                       }
                       if (r.status != 200) {
                         if (callback) callback(false, r.status, std::nullopt);
                         return;
                       }
                       const auto token = r.Header("token");
                       // A 200 without the header clears an earlier token while the callback still
                       // reports success, so hasGameToken is what tells whether an upload would be
                       // sent.
                       C().gameToken = token ? *token : std::string();
                       if (!token) engine::Debug::LogWarning(std::string(LogUtil::LOG_TAG) + " login reply without a token");
                       LogUtil::Log_Format(std::string(LogUtil::LOG_TAG) + " login success, " +
                                           std::to_string(r.body.size()) + " bytes");
                       if (callback) callback(true, 200, ToBytes(r.body));
                     });
}

void SyncDataTool::UploadData(Bytes rawBytes, ResultCallback callback) {
  SendUpload(std::move(rawBytes), [callback = std::move(callback)](bool sent, const engine::HttpResponse& r) {
    if (!sent) return;
    if (IsError(r)) {
      // 409 is above 400 and so counts as an error; it is picked out here to get its own warning
      // instead of the general line.
      if (LogIfOlder(r)) return;
      LogUtil::Log_Format(std::string(LogUtil::LOG_TAG_UPLOAD) + "upload error = " + ErrorText(r) + "!");
      return;
    }
    const bool ok = r.status == 200;
    LogUtil::Log_Format(std::string(LogUtil::LOG_TAG_UPLOAD) + (ok ? "upload success! code = " : "upload fail! code = ") +
                        std::to_string(r.status));
    if (callback) callback(ok, r.status);
  });
}

void SyncDataTool::UploadThen(Bytes rawBytes, std::function<void(bool)> settled) {
  SendUpload(std::move(rawBytes), [settled = std::move(settled)](bool sent, const engine::HttpResponse& r) {
    const bool stored = sent && r.ok();
    // An unsent upload was already logged by SendUpload, and LogIfOlder writes its own warning
    // when it returns true, so each failure leaves one message.
    if (sent && !stored && !LogIfOlder(r))
      LogUtil::Log_Format(std::string(LogUtil::LOG_TAG_UPLOAD) + "upload fail: " + ErrorText(r));
    if (settled) settled(stored);
  });
}

void SyncDataTool::DownloadData(DataCallback callback) {
  engine::HttpRequest q = Post(SyncDataConfig::DownloadURI(), "download");
  q.headers.emplace_back("token", C().gameToken);
  engine::Http::Send(std::move(q), [callback = std::move(callback)](const engine::HttpResponse& r) {
    if (IsError(r)) {
      LogUtil::Log_Format(std::string(LogUtil::LOG_TAG_DOWN) + "download Error = " + ErrorText(r) + "!");
      return;
    }
    if (r.status != 200) {
      if (callback) callback(false, r.status, std::nullopt);
      return;
    }
    // An empty body arrives as an empty vector, not as none, which sets an empty reply apart from
    // a failed one.
    if (callback) callback(true, 200, ToBytes(r.body));
  });
}

// The reference points into the shared state, so a later login or Reset changes what its holder
// sees; copy it to keep a value.
const std::string& SyncDataTool::gameToken() { return C().gameToken; }
bool SyncDataTool::hasGameToken() { return !C().gameToken.empty(); }
const std::string& SyncDataTool::pelorin_openId() { return C().openId; }
// Replaces the whole state, so the open id is forgotten along with the token.
void SyncDataTool::Reset() { C() = ClientState{}; }

}  // namespace SyncDataTool
