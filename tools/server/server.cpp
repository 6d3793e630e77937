/*
 * Answers the game's HTTP requests for time, version, event schedule, login, cloud saves, mail,
 * coupons, referral codes and notices. Open prepares the data folder, settings, storage and HTTP
 * front, in that order, then registers the routes and binds the port; Run serves until Stop.
 * BeforeBody checks each request on its headers. A login proves itself with an HMAC over the
 * account's id and gets a random token, which Authorise turns back into the account for the api
 * routes, through an in-memory cache before the storage. Handlers share the settings, storage and
 * cache through one Impl.
 */
#include "tools/server/server.h"

#include <httplib.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <unordered_map>
#include <type_traits>
#include <vector>

#include "engine/outside_json.h"
#include "engine/record_time.h"
#include "engine/save_store.h"
#include "tools/server/http_front.h"
#include "tools/server/sqlite_storage.h"
#include "tools/server/storage.h"

#ifndef BLOCKHOLD_VERSION
// Stands in when the build defines no version. Both version fields of common/version start from
// it, and version.json can replace them.
#define BLOCKHOLD_VERSION "0.0.0"
#endif

namespace blockhold_server {

namespace {

constexpr const char* kPrefix = "/timeserver/";
constexpr const char* kText = "text/plain; charset=utf-8";
constexpr const char* kJson = "application/json";
constexpr const char* kBytes = "application/octet-stream";
constexpr const char* kSaveRecord = "UserData";  // the profile key of the game's save file
constexpr size_t kMaxSmallFileBytes = 1u << 20;  // settings, version and schedule files
// Longer ids are refused at login, so no token is ever made for one.
constexpr size_t kMaxBindingIdBytes = 256;
constexpr int64_t kFarFutureMs = 4102444800000;  // 2100-01-01

// Wall-clock time rather than a steady clock, because the results are compared with stored token
// expiries and with the start_ms and end_ms of the operator's files, which must mean the same
// after a restart.
int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Two lowercase digits per byte, high half first: 0xAF gives 10 and 15, so "af". LoginProof's text
// is compared byte for byte, so the letter case matters there.
std::string Hex(const unsigned char* data, size_t n) {
  static const char* kHex = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    out += kHex[data[i] >> 4];
    out += kHex[data[i] & 15];
  }
  return out;
}

// Turns a token into the 64-character key under which the storage and the cache know it; the token
// itself is not handed to either.
std::string Sha256Hex(const std::string& text) {
  // Fetched once: a fetch on every digest takes the library's lock.
  static const EVP_MD* const fetched = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  // Falls back to the built-in SHA-256 when the fetch gives nothing, so the pointer used below is
  // not null.
  static const EVP_MD* const sha256 = fetched ? fetched : EVP_sha256();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(text.data(), text.size(), digest, &n, sha256, nullptr);
  return Hex(digest, n);
}

// Tokens the storage has confirmed, each for a minute at most: a token taken out of the database
// stops opening its account on every server within that minute; expiry holds at once.
class TokenCache {
 public:
  // A stale entry counts as a miss but stays in the map; the Put that follows a successful storage
  // lookup overwrites it. An entry put at 1,000,000 ms with a later expiry answers up to 1,059,999
  // and misses from 1,060,000 on. The id is returned as a copy, since the entry may be cleared
  // once the lock is released.
  std::optional<std::string> Find(const std::string& hash, int64_t nowMs) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = entries_.find(hash);
    if (it == entries_.end() || nowMs >= it->second.expiresMs || nowMs >= it->second.recheckMs) return std::nullopt;
    return it->second.bindingId;
  }
  void Put(const std::string& hash, const TokenAccount& token, int64_t nowMs) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A full cache is emptied whole rather than sorted by age. That loses no login: the next
    // request of each token asks the storage again.
    if (entries_.size() >= kMaxEntries) entries_.clear();
    entries_[hash] = Entry{token.bindingId, token.expiresMs, nowMs + kRecheckMs};
  }

 private:
  static constexpr size_t kMaxEntries = 100000;
  static constexpr int64_t kRecheckMs = 60 * 1000;
  // expiresMs is the token's own end as the storage gave it; recheckMs is when the cache must ask
  // the storage again. The earlier of the two ends the entry.
  struct Entry {
    std::string bindingId;
    int64_t expiresMs;
    int64_t recheckMs;
  };
  // Guards entries_, which the handlers use from several worker threads. It is not held during the
  // storage lookup, so two threads may miss on the same token and both ask; the second Put just
  // writes the entry again.
  std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};

// The comparison takes the same time wherever the first difference lies, so the reply time does
// not tell how much of a proof was right. The sizes must be compared first, because CRYPTO_memcmp
// reads a.size() bytes from both.
bool ConstantTimeEqual(const std::string& a, const std::string& b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// A small file of the data folder, or nothing when it is missing or too large.
std::optional<std::string> ReadSmallFile(const std::filesystem::path& path) {
  std::error_code ec;
  // A missing file is normal and passes without a message. The error_code overloads keep a
  // filesystem failure from throwing into a request.
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  const auto size = std::filesystem::file_size(path, ec);
  // The size is checked before the read, so an oversized file is never loaded into memory. Exactly
  // 1 MiB is still accepted.
  if (ec || size > kMaxSmallFileBytes) {
    std::cerr << "blockhold-server: " << path.string() << " is too large, ignored\n";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Returns nothing both for a missing file and for one that is not a JSON object, so callers fall
// back to their defaults either way; only the second case is logged.
std::optional<nlohmann::json> ReadJsonObject(const std::filesystem::path& path) {
  auto text = ReadSmallFile(path);
  if (!text) return std::nullopt;
  std::string why;
  auto j = engine::ParseOutsideJson(*text, &why);
  if (!j || !j->is_object()) {
    std::cerr << "blockhold-server: " << path.string() << " is not a JSON object, ignored"
              << (why.empty() ? "" : " (" + why + ")") << "\n";
    return std::nullopt;
  }
  return j;
}

// A field of an operator's file, or the default when it is missing or of another kind.
std::string JText(const nlohmann::json& o, const char* key) {
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}
// Only whole JSON numbers count: a quoted "5" or a 5.0 gives the fallback.
int64_t JInt(const nlohmann::json& o, const char* key, int64_t fallback) {
  auto it = o.find(key);
  return it != o.end() && it->is_number_integer() ? it->get<int64_t>() : fallback;
}

// The body is moved in: a save is not copied again.
void Reply(httplib::Response& res, int status, std::string body, const char* type) {
  res.status = status;
  res.body = std::move(body);
  res.set_header("Content-Type", type);
}

// Every field has a default in ServerSettings, so a missing file or a bad field leaves a usable
// value. Read once, in Open: a changed settings.json takes effect at the next start.
ServerSettings LoadSettings(const std::filesystem::path& file) {
  ServerSettings s;
  auto j = ReadJsonObject(file);
  if (!j) return s;
  // Values out of range are pulled to the nearest bound, while negative numbers, fractions and
  // strings leave the default. For max_workers, 10000 becomes 4096 and 0 becomes 1, but -5 changes
  // nothing.
  auto unsignedValue = [&](const char* key, uint64_t lo, uint64_t hi, auto& into) {
    if (auto it = j->find(key); it != j->end() && it->is_number_unsigned())
      into = static_cast<std::remove_reference_t<decltype(into)>>(std::clamp<uint64_t>(it->get<uint64_t>(), lo, hi));
  };
  if (auto it = j->find("cloud_login_secret"); it != j->end() && it->is_string()) s.cloudLoginSecret = *it;
  // The upper bound is 64 MiB (67,108,864 bytes), whatever the file asks for.
  unsignedValue("upload_limit_bytes", 1, 64u << 20, s.uploadLimitBytes);
  unsignedValue("token_lifetime_seconds", 1, 30ull * 24 * 3600, s.tokenLifetimeSeconds);
  unsignedValue("request_head_seconds", 1, 600, s.limits.headSeconds);
  unsignedValue("request_body_seconds", 1, 3600, s.limits.bodySeconds);
  unsignedValue("reply_seconds", 1, 3600, s.limits.replySeconds);
  unsignedValue("stall_seconds", 1, 600, s.limits.stallSeconds);
  unsignedValue("keep_alive_seconds", 1, 600, s.limits.idleSeconds);
  unsignedValue("max_workers", 1, 4096, s.limits.maxWorkers);
  return s;
}

// The save's own time: its "SaveTime" ticks, 0 when it has none.
int64_t SaveTimeOf(const std::string& body) {
  auto doc = engine::ParseOutsideJson(body);
  if (!doc || !doc->is_object()) return 0;
  auto it = doc->find("SaveTime");
  // A negative time is raised to 0, the same value as a save without one.
  return it != doc->end() && it->is_number_integer() ? std::max<int64_t>(it->get<int64_t>(), 0) : 0;
}

std::string IsoTime(int64_t ms) {
  // Times before 1970 are shown as the epoch itself, so a mail without start_ms gets the epoch as
  // its start_time.
  return engine::DateTime::FromUnixMilliseconds(std::max<int64_t>(ms, 0)).ToIsoString();
}

// The data folder is the owner's only: it holds the login secret and the database.
bool OwnerOnlyFolder(const std::filesystem::path& dir, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // The result of create_directories is not what decides: a folder that already exists is just as
  // good, so the test is whether a directory is there now.
  if (!std::filesystem::is_directory(dir, ec)) {
    *error = "data folder " + dir.string() + " cannot be created";
    return false;
  }
  const auto perms = std::filesystem::status(dir, ec).permissions();
  // Only the nine rwx bits are compared. A folder at 0755 differs from 0700 and is reset to 0700.
  // When that fails the server warns and still starts.
  if (!ec && (perms & std::filesystem::perms::all) != std::filesystem::perms::owner_all) {
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, ec);
    if (ec) std::cerr << "blockhold-server: data folder " << dir.string() << " cannot be made owner-only: " << ec.message() << "\n";
  }
  return true;
}

}  // namespace

// The lowercase hex HMAC-SHA256 of the id, keyed with the secret: 64 characters. Without a secret
// it returns an empty text, which the login handler must treat as a refusal and not compare.
std::string LoginProof(const std::string& secret, const std::string& bindingId) {
  if (secret.empty()) return {};
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
       reinterpret_cast<const unsigned char*>(bindingId.data()), bindingId.size(), mac, &n);
  return Hex(mac, n);
}

// The state behind Server. The handlers capture a pointer to it and run on several worker threads
// at once, so it must outlive them.
struct Server::Impl {
  ServerOptions options;
  // Written in Open, before any request is served, and only read afterwards; that is why the
  // handlers read it without a lock.
  ServerSettings settings;
  std::filesystem::path dataDir;
  // Called from the handlers with no lock around it, so an implementation must itself bear calls
  // from several threads at once.
  std::unique_ptr<Storage> storage;
  TokenCache tokens;
  // Declared after the storage, tokens and settings, so it is destroyed before them: members go in
  // reverse order, and its handlers use the others.
  HttpFront front;
  int port = 0;

  // The operator's mail.json, coupons.json and notices.json of the data folder join the storage
  // (entries already there are kept): {"list": [...]} each; a mail with "binding_id" goes to that
  // account only.
  bool ImportContent() {
    // Gives an empty array whenever the file is missing, broken or without a list, so each loop
    // below simply does nothing for it.
    auto list = [this](const char* file) {
      auto j = ReadJsonObject(dataDir / file);
      nlohmann::json out = nlohmann::json::array();
      if (!j) return out;
      auto it = j->find("list");
      if (it != j->end() && it->is_array()) out = *it;
      else std::cerr << "blockhold-server: " << file << " has no \"list\" array, ignored\n";
      return out;
    };
    Content content;
    for (const auto& m : list("mail.json")) {
      // Entries without a positive whole-number id are skipped silently; the rest of the file
      // still counts.
      if (!m.is_object() || JInt(m, "mailbox_id", 0) <= 0) continue;
      Mail mail;
      mail.id = JInt(m, "mailbox_id", 0);
      mail.bindingId = JText(m, "binding_id");
      mail.sender = JText(m, "sender");
      mail.description = JText(m, "description");
      mail.itemType = JText(m, "item_type");
      // A mail's item id is text, while a coupon's is a whole number. A number written here is
      // read as empty, and a quoted id in coupons.json is read as 0.
      mail.itemId = JText(m, "item_id");
      mail.itemQuantity = JInt(m, "item_quantity", 0);
      mail.startMs = JInt(m, "start_ms", 0);
      // Without start_ms and end_ms a mail runs from the epoch to 2100, so the operator may leave
      // both out.
      mail.endMs = JInt(m, "end_ms", kFarFutureMs);
      mail.registerMs = JInt(m, "register_ms", 0);
      content.mails.push_back(std::move(mail));
    }
    for (const auto& c : list("coupons.json")) {
      if (!c.is_object() || JText(c, "code").empty()) continue;
      Coupon coupon;
      coupon.code = JText(c, "code");
      coupon.itemId = JInt(c, "item_id", 0);
      coupon.itemType = JText(c, "item_type");
      coupon.itemQuantity = JInt(c, "item_quantity", 0);
      coupon.expiresMs = JInt(c, "expires_ms", kFarFutureMs);
      coupon.maxUses = JInt(c, "max_uses", 0);
      content.coupons.push_back(std::move(coupon));
    }
    for (const auto& n : list("notices.json")) {
      if (!n.is_object() || JInt(n, "notice_id", 0) <= 0) continue;
      Notice notice;
      notice.id = JInt(n, "notice_id", 0);
      notice.country = JText(n, "country");
      notice.noticeType = JText(n, "notice_type");
      notice.title = JText(n, "title");
      notice.text = JText(n, "text");
      notice.imageUrl = JText(n, "image_url");
      notice.actionType = JText(n, "action_type");
      notice.actionUrl = JText(n, "action_url");
      content.notices.push_back(std::move(notice));
    }
    return storage->Import(content);
  }

  // The account the request's "token" header opens, or nothing (a 401 is then set).
  std::optional<std::string> Authorise(const httplib::Request& req, httplib::Response& res) {
    const std::string token = req.get_header_value("token");
    std::optional<std::string> account;
    // Login hands out tokens of 64 characters, so a header over 128 cannot be one and is refused
    // without hashing it.
    if (!token.empty() && token.size() <= 128) {
      const std::string hash = Sha256Hex(token);
      const int64_t now = NowMs();
      // The cache comes first and the storage only on a miss. The same `now` serves both lookups
      // and the Put, so the minute counts from before the storage was asked.
      account = tokens.Find(hash, now);
      if (!account) {
        if (auto found = storage->AccountOf(hash, now)) {
          tokens.Put(hash, *found, now);
          account = found->bindingId;
        }
      }
    }
    if (!account) Reply(res, 401, "token refused", kText);
    return account;
  }

  // Runs before a request's body is read: its deadline starts, and a body the server would
  // refuse anyway is refused on its headers, unread.
  httplib::Server::HandlerResponse BeforeBody(const httplib::Request& req, httplib::Response& res) {
    HttpFront::BodyBegins();
    // The refused body stays unread on the connection, where its bytes would be taken for the next
    // request; hence the connection must close after the reply.
    auto refuse = [&res](int status, const char* why) {
      Reply(res, status, why, kText);
      HttpFront::CloseAfterReply();
      return httplib::Server::HandlerResponse::Handled;
    };
    // A chunked body does not announce its size, so it could not be judged before reading.
    if (req.has_header("Transfer-Encoding")) return refuse(411, "a body needs its Content-Length");
    if (req.has_header("Content-Length")) {
      const std::string text = req.get_header_value("Content-Length");
      uint64_t length = 0;
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), length);
      // The whole value must be a plain decimal number: an empty text, "12x", "-1" or a number
      // beyond 64 bits all give 400. A length equal to the limit passes the next test.
      if (ec != std::errc() || end != text.data() + text.size()) return refuse(400, "bad Content-Length");
      if (length > settings.uploadLimitBytes) return refuse(413, "save too large");
    }
    return httplib::Server::HandlerResponse::Unhandled;
  }

  // Needs front.Make to have run, since it registers on that server, and must finish before the
  // server listens.
  void Routes() {
    httplib::Server& s = front.http();
    const std::string p = kPrefix;
    s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) { return BeforeBody(req, res); });
    // A client that waits for the go-ahead before its body gets the refusal instead.
    s.set_expect_100_continue_handler([this](const httplib::Request& req, httplib::Response& res) {
      // When this returns 100 the client sends its body and BeforeBody runs again from the
      // pre-routing handler, so the body's deadline starts anew then.
      return BeforeBody(req, res) == httplib::Server::HandlerResponse::Handled ? res.status : 100;
    });
    s.Get(p + "common/now", [](const httplib::Request&, httplib::Response& res) {
      Reply(res, 200, std::to_string(NowMs()), kText);
    });
    s.Get(p + "common/version", [this](const httplib::Request&, httplib::Response& res) {
      nlohmann::json reply = {{"version", BLOCKHOLD_VERSION},
                              {"review_version", BLOCKHOLD_VERSION},
                              {"status", "SUCCESS"},
                              {"coupon_toggle", 0}};
      // The file is read at each request, so an edit is served without a restart. Only these four
      // keys are taken, with whatever JSON type they have; others are ignored.
      if (auto edited = ReadJsonObject(dataDir / "version.json"))
        for (const char* key : {"version", "review_version", "status", "coupon_toggle"})
          if (auto it = edited->find(key); it != edited->end()) reply[key] = *it;
      Reply(res, 200, reply.dump(), kJson);
    });
    s.Get(p + "common/eventSchedule", [this](const httplib::Request&, httplib::Response& res) {
      nlohmann::json reply = {{"list", nlohmann::json::array()}};
      if (auto edited = ReadJsonObject(dataDir / "schedule.json")) {
        auto it = edited->find("list");
        // With a valid list the whole object is served, including any other keys the operator put
        // beside it.
        if (it != edited->end() && it->is_array())
          reply = std::move(*edited);
        else
          std::cerr << "blockhold-server: schedule.json has no \"list\" array, an empty schedule is served\n";
      }
      Reply(res, 200, reply.dump(), kJson);
    });
    s.Post(p + "login", [this](const httplib::Request& req, httplib::Response& res) {
      const std::string bindingId = req.get_param_value("bindingId");
      const std::string proof = req.get_param_value("thirdToken");
      const std::string expected = LoginProof(settings.cloudLoginSecret, bindingId);
      // The empty check on `expected` must stay: without a secret, a request that leaves out
      // thirdToken would otherwise compare empty with empty and log in. Every refusal gives the
      // same reply, so the client does not learn which test failed.
      if (expected.empty() || bindingId.empty() || bindingId.size() > kMaxBindingIdBytes ||
          !ConstantTimeEqual(proof, expected)) {
        Reply(res, 403, "login refused", kText);
        return;
      }
      unsigned char raw[32];
      // The token is the only key to the account later on, so with no secure random bytes the
      // login fails rather than using weaker ones. The 32 bytes become 64 hex characters.
      if (RAND_bytes(raw, sizeof raw) != 1) {
        Reply(res, 500, "no random source", kText);
        return;
      }
      const std::string token = Hex(raw, sizeof raw);
      const int64_t now = NowMs();
      // The storage gets the token's hash and its end in milliseconds. For a lifetime of 3600
      // seconds that is now + 3,600,000.
      if (!storage->AddToken(Sha256Hex(token), bindingId, now + settings.tokenLifetimeSeconds * 1000, now)) {
        Reply(res, 500, "storage failed", kText);
        return;
      }
      // A save that cannot be read is a failed login, not an empty account: the client would
      // keep its own save and upload it over the stored one.
      auto save = storage->LoadSave(bindingId);
      if (!save) {
        Reply(res, 500, "storage failed", kText);
        return;
      }
      // The token travels in a header because the body is the raw save. It is set only after both
      // storage calls succeeded.
      res.set_header("token", token);
      Reply(res, 200, std::move(*save), kBytes);
    });
    s.Post(p + "api/uploadUserData", [this](const httplib::Request& req, httplib::Response& res) {
      auto account = Authorise(req, res);
      // An empty account means Authorise has already written the 401, so the handler must return
      // without writing another reply. The other token routes follow the same rule.
      if (!account) return;
      if (req.body.size() > settings.uploadLimitBytes) {
        Reply(res, 413, "save too large", kText);
        return;
      }
      const std::vector<uint8_t> bytes(req.body.begin(), req.body.end());
      // Checked before storing, so that an upload that is no save file with the profile record
      // cannot replace a good save. The vector is a copy made for this check; the body itself is
      // what gets stored.
      if (!engine::SaveStore::IsStoreBytes(bytes, kSaveRecord)) {
        Reply(res, 422, "not a save file with a profile", kText);
        return;
      }
      // The save's own time goes along with the arrival time, and a kOlder result becomes a 409,
      // so the client can tell an outdated save from a failed write.
      switch (storage->StoreSave(*account, req.body, SaveTimeOf(req.body), NowMs())) {
        case SaveWrite::kStored:
          Reply(res, 200, "ok", kText);
          return;
        case SaveWrite::kOlder:
          Reply(res, 409, kOlderSaveReply, kText);
          return;
        case SaveWrite::kFailed:
          Reply(res, 500, "storage failed", kText);
          return;
      }
    });
    s.Post(p + "api/downloadUserData", [this](const httplib::Request& req, httplib::Response& res) {
      auto account = Authorise(req, res);
      if (!account) return;
      auto save = storage->LoadSave(*account);
      if (save) Reply(res, 200, std::move(*save), kBytes);
      else Reply(res, 500, "storage failed", kText);
    });
    // Mail, coupons, referral codes and notices, for the token's account.
    auto body = [](const httplib::Request& req) {
      auto j = engine::ParseOutsideJson(req.body, nullptr, 8);
      return j && j->is_object() ? *j : nlohmann::json::object();
    };
    auto ids = [](const nlohmann::json& b) {
      std::vector<int64_t> out;
      auto it = b.find("list");
      if (it != b.end() && it->is_array())
        for (const auto& v : *it)
          if (v.is_number_integer() && out.size() < 500) out.push_back(v.get<int64_t>());
      return out;
    };
    s.Post(p + "api/mailbox", [this](const httplib::Request& req, httplib::Response& res) {
      auto account = Authorise(req, res);
      if (!account) return;
      const int64_t now = NowMs();
      auto mails = storage->Mails(*account, now);
      if (!mails) {
        Reply(res, 500, "storage failed", kText);
        return;
      }
      nlohmann::json list = nlohmann::json::array();
      for (const Mail& m : *mails)
        list.push_back({{"mailbox_id", m.id},
                        {"sender", m.sender},
                        {"description", m.description},
                        {"item_type", m.itemType},
                        {"item_id", m.itemId},
                        {"item_quantity", m.itemQuantity},
                        {"start_time", IsoTime(m.startMs)},
                        {"end_time", IsoTime(m.endMs)},
                        {"register_time", IsoTime(m.registerMs)},
                        {"expired", m.endMs <= now},
                        {"received", m.received}});
      Reply(res, 200, list.dump(), kJson);
    });
    s.Post(p + "api/mailboxReceive", [this, body, ids](const httplib::Request& req, httplib::Response& res) {
      auto account = Authorise(req, res);
      if (account)
        Reply(res, 200, nlohmann::json{{"list", storage->ReceiveMails(*account, ids(body(req)), NowMs())}}.dump(), kJson);
    });
    s.Post(p + "api/coupon", [this, body](const httplib::Request& req, httplib::Response& res) {
      auto account = Authorise(req, res);
      if (!account) return;
      Coupon coupon;
      const CouponUse use = storage->UseCoupon(*account, JText(body(req), "code").substr(0, 64), NowMs(), &coupon);
      nlohmann::json reply;
      switch (use) {
        case CouponUse::kSuccess:
          reply = {{"item_id", coupon.itemId}, {"item_type", coupon.itemType}, {"item_quantity", coupon.itemQuantity},
                   {"status", "SUCCESS"}};
          break;
        case CouponUse::kExpired: reply = {{"status", "EXPIRED"}}; break;
        case CouponUse::kAlreadyUsed: reply = {{"status", "ALREADY_USED"}}; break;
        case CouponUse::kNotAvailable: reply = {{"status", "NOT_AVAILABLE"}}; break;
        case CouponUse::kFailed:
          Reply(res, 500, "storage failed", kText);
          return;
      }
      Reply(res, 200, reply.dump(), kJson);
    });
    s.Post(p + "api/referralCode", [this](const httplib::Request& req, httplib::Response& res) {
      auto account = Authorise(req, res);
      if (!account) return;
      auto code = storage->ReferralCode(*account);
      if (!code) {
        Reply(res, 500, "storage failed", kText);
        return;
      }
      Reply(res, 200, nlohmann::json{{"referral_code", code->first}, {"count", code->second}}.dump(), kJson);
    });
    s.Post(p + "api/referralUse", [this, body](const httplib::Request& req, httplib::Response& res) {
      auto account = Authorise(req, res);
      if (!account) return;
      const char* status = nullptr;
      switch (storage->UseReferral(*account, JText(body(req), "code").substr(0, 64))) {
        case ReferralUse::kSuccess: status = "SUCCESS"; break;
        case ReferralUse::kAlreadyReward: status = "ALREADY_REWARD"; break;
        case ReferralUse::kNotReferral: status = "NOT_REFERRAL"; break;
        case ReferralUse::kNotAvailable: status = "NOT_AVAILABLE"; break;
        case ReferralUse::kFailed:
          Reply(res, 500, "storage failed", kText);
          return;
      }
      Reply(res, 200, nlohmann::json{{"status", status}}.dump(), kJson);
    });
    s.Post(p + "api/notice", [this](const httplib::Request& req, httplib::Response& res) {
      if (!Authorise(req, res)) return;
      auto notices = storage->Notices();
      if (!notices) {
        Reply(res, 500, "storage failed", kText);
        return;
      }
      nlohmann::json list = nlohmann::json::array();
      for (const Notice& n : *notices)
        list.push_back({{"notice_id", n.id},
                        {"country", n.country},
                        {"notice_type", n.noticeType},
                        {"title", n.title},
                        {"text", n.text},
                        {"image_url", n.imageUrl},
                        {"action_type", n.actionType},
                        {"action_url", n.actionUrl}});
      Reply(res, 200, list.dump(), kJson);
    });
    s.Post(p + "api/noticeRead", [this, body, ids](const httplib::Request& req, httplib::Response& res) {
      if (Authorise(req, res)) Reply(res, 200, nlohmann::json{{"list", ids(body(req))}}.dump(), kJson);
    });
    // Whatever no route answered (404, 405, 413 ...) still says what it is.
    s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
      if (res.body.empty()) res.set_content(res.status == 404 ? "not found" : "request refused", kText);
    });
    s.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
      Reply(res, 500, "server error", kText);
    });
  }
};

Server::Server() : impl_(std::make_unique<Impl>()) {}
Server::~Server() { Stop(); }

bool Server::Open(const ServerOptions& options, std::string* error) {
  Impl& m = *impl_;
  m.options = options;
  m.dataDir = options.dataDir.empty() ? std::filesystem::path(".") : std::filesystem::path(options.dataDir);
  if (!OwnerOnlyFolder(m.dataDir, error)) return false;
  m.settings = LoadSettings(m.dataDir / "settings.json");
  m.storage = options.openStorage ? options.openStorage(m.dataDir, error) : OpenSqliteStorage(m.dataDir / "cloud.db", error);
  if (!m.storage) return false;
  if (!m.ImportContent()) std::cerr << "blockhold-server: the operator's mail, coupons or notices were not imported\n";
  if (!m.front.Make(m.settings.limits, options.certFile, options.keyFile, error)) return false;
  // The headers decide a body over the limit (BeforeBody); this is the library's own stop.
  m.front.http().set_payload_max_length(m.settings.uploadLimitBytes + 1);
  m.Routes();
  m.port = m.front.Bind(options.host, options.port, error);
  if (m.port <= 0) return false;
  if (m.settings.cloudLoginSecret.empty())
    std::cerr << "blockhold-server: no cloud_login_secret in settings.json, every login is refused\n";
  return true;
}

int Server::port() const { return impl_->port; }
bool Server::running() const { return impl_->front.running(); }

bool Server::Run() { return impl_->front.Listen(); }

void Server::Stop() {
  if (impl_) impl_->front.Stop();
}

const ServerSettings& Server::settings() const { return impl_->settings; }

}  // namespace blockhold_server
