#include "tools/server/server.h"

#include <httplib.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <vector>

#include "engine/outside_json.h"
#include "engine/record_time.h"
#include "engine/save_store.h"

#ifndef BLOCKHOLD_VERSION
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
constexpr size_t kMaxBindingIdBytes = 256;

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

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

std::string Sha256Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(text.data(), text.size(), digest, &n, EVP_sha256(), nullptr);
  return Hex(digest, n);
}

bool ConstantTimeEqual(const std::string& a, const std::string& b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// A small file of the data folder, or nothing when it is missing or too large.
std::optional<std::string> ReadSmallFile(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxSmallFileBytes) {
    std::cerr << "blockhold-server: " << path.string() << " is too large, ignored\n";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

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
int64_t JInt(const nlohmann::json& o, const char* key, int64_t fallback) {
  auto it = o.find(key);
  return it != o.end() && it->is_number_integer() ? it->get<int64_t>() : fallback;
}

void Reply(httplib::Response& res, int status, const std::string& body, const char* type) {
  res.status = status;
  res.set_content(body, type);
}

// ---- the database: every statement prepared, every value bound ----

class Database {
 public:
  ~Database() {
    if (db_) sqlite3_close(db_);
  }

  bool Open(const std::string& path, std::string* error) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
      *error = "cannot open database " + path + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
      return false;
    }
    sqlite3_busy_timeout(db_, 5000);
    const char* schema =
        "PRAGMA journal_mode=WAL;"
        "CREATE TABLE IF NOT EXISTS accounts (binding_id TEXT PRIMARY KEY, save BLOB, updated_ms INTEGER);"
        "CREATE TABLE IF NOT EXISTS tokens (token_hash TEXT PRIMARY KEY, binding_id TEXT NOT NULL,"
        " expires_ms INTEGER NOT NULL);"
        // Mail for one account, or for every account when binding_id is empty.
        "CREATE TABLE IF NOT EXISTS mails (mailbox_id INTEGER PRIMARY KEY, binding_id TEXT NOT NULL DEFAULT '',"
        " sender TEXT, description TEXT, item_type TEXT, item_id TEXT, item_quantity INTEGER,"
        " start_ms INTEGER, end_ms INTEGER, register_ms INTEGER);"
        "CREATE TABLE IF NOT EXISTS mail_received (mailbox_id INTEGER, binding_id TEXT, PRIMARY KEY (mailbox_id, binding_id));"
        "CREATE TABLE IF NOT EXISTS coupons (code TEXT PRIMARY KEY, item_id INTEGER, item_type TEXT,"
        " item_quantity INTEGER, expires_ms INTEGER, max_uses INTEGER);"
        "CREATE TABLE IF NOT EXISTS coupon_uses (code TEXT, binding_id TEXT, PRIMARY KEY (code, binding_id));"
        "CREATE TABLE IF NOT EXISTS referral_codes (binding_id TEXT PRIMARY KEY, code TEXT UNIQUE NOT NULL);"
        "CREATE TABLE IF NOT EXISTS referral_uses (binding_id TEXT PRIMARY KEY, code TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS notices (notice_id INTEGER PRIMARY KEY, country TEXT, notice_type TEXT,"
        " title TEXT, text TEXT, image_url TEXT, action_type TEXT, action_url TEXT);";
    char* msg = nullptr;
    if (sqlite3_exec(db_, schema, nullptr, nullptr, &msg) != SQLITE_OK) {
      *error = std::string("cannot set up database: ") + (msg ? msg : "");
      sqlite3_free(msg);
      return false;
    }
    return true;
  }

  bool AddToken(const std::string& tokenHash, const std::string& bindingId, int64_t expiresMs) {
    std::lock_guard<std::mutex> lock(mutex_);
    Statement purge(db_, "DELETE FROM tokens WHERE expires_ms <= ?1");
    purge.Int(1, NowMs());
    purge.Done();
    Statement s(db_, "INSERT INTO tokens (token_hash, binding_id, expires_ms) VALUES (?1, ?2, ?3)");
    s.Text(1, tokenHash);
    s.Text(2, bindingId);
    s.Int(3, expiresMs);
    return s.Done();
  }

  // The account of a live token.
  std::optional<std::string> AccountOf(const std::string& tokenHash) {
    std::lock_guard<std::mutex> lock(mutex_);
    Statement s(db_, "SELECT binding_id FROM tokens WHERE token_hash = ?1 AND expires_ms > ?2");
    s.Text(1, tokenHash);
    s.Int(2, NowMs());
    if (!s.Row()) return std::nullopt;
    return s.ColumnText(0);
  }

  std::string LoadSave(const std::string& bindingId) {
    std::lock_guard<std::mutex> lock(mutex_);
    Statement s(db_, "SELECT save FROM accounts WHERE binding_id = ?1");
    s.Text(1, bindingId);
    if (!s.Row()) return {};
    return s.ColumnBlob(0);
  }

  bool StoreSave(const std::string& bindingId, const std::string& bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    Statement s(db_,
                "INSERT INTO accounts (binding_id, save, updated_ms) VALUES (?1, ?2, ?3) "
                "ON CONFLICT(binding_id) DO UPDATE SET save = excluded.save, updated_ms = excluded.updated_ms");
    s.Text(1, bindingId);
    s.Blob(2, bytes);
    s.Int(3, NowMs());
    return s.Done();
  }

  // ---- the operator's content (imported from the data folder's files) ----
  void AddMail(int64_t id, const std::string& account, const nlohmann::json& m) {
    std::lock_guard<std::mutex> lock(mutex_);
    Statement s(db_,
                "INSERT OR IGNORE INTO mails (mailbox_id, binding_id, sender, description, item_type, item_id,"
                " item_quantity, start_ms, end_ms, register_ms) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    s.Int(1, id);
    s.Text(2, account);
    s.Text(3, JText(m, "sender"));
    s.Text(4, JText(m, "description"));
    s.Text(5, JText(m, "item_type"));
    s.Text(6, JText(m, "item_id"));
    s.Int(7, JInt(m, "item_quantity", 0));
    s.Int(8, JInt(m, "start_ms", int64_t{0}));
    s.Int(9, JInt(m, "end_ms", int64_t{4102444800000}));
    s.Int(10, JInt(m, "register_ms", int64_t{0}));
    s.Done();
  }
  void AddCoupon(const std::string& code, const nlohmann::json& c) {
    std::lock_guard<std::mutex> lock(mutex_);
    Statement s(db_,
                "INSERT OR IGNORE INTO coupons (code, item_id, item_type, item_quantity, expires_ms, max_uses)"
                " VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    s.Text(1, code);
    s.Int(2, JInt(c, "item_id", 0));
    s.Text(3, JText(c, "item_type"));
    s.Int(4, JInt(c, "item_quantity", 0));
    s.Int(5, JInt(c, "expires_ms", int64_t{4102444800000}));
    s.Int(6, JInt(c, "max_uses", int64_t{0}));
    s.Done();
  }
  void AddNotice(int64_t id, const nlohmann::json& n) {
    std::lock_guard<std::mutex> lock(mutex_);
    Statement s(db_,
                "INSERT OR IGNORE INTO notices (notice_id, country, notice_type, title, text, image_url, action_type,"
                " action_url) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    s.Int(1, id);
    int i = 2;
    for (const char* k : {"country", "notice_type", "title", "text", "image_url", "action_type", "action_url"})
      s.Text(i++, JText(n, k));
    s.Done();
  }

  // ---- what an account sees ----
  nlohmann::json Mails(const std::string& account) {
    std::lock_guard<std::mutex> lock(mutex_);
    Statement s(db_,
                "SELECT m.mailbox_id, m.sender, m.description, m.item_type, m.item_id, m.item_quantity, m.start_ms,"
                " m.end_ms, m.register_ms, r.mailbox_id IS NOT NULL FROM mails m LEFT JOIN mail_received r"
                " ON r.mailbox_id = m.mailbox_id AND r.binding_id = ?1"
                " WHERE (m.binding_id = '' OR m.binding_id = ?1) AND m.start_ms <= ?2 ORDER BY m.mailbox_id LIMIT 500");
    s.Text(1, account);
    const int64_t now = NowMs();
    s.Int(2, now);
    nlohmann::json list = nlohmann::json::array();
    while (s.Row()) {
      list.push_back({{"mailbox_id", s.ColumnInt(0)},
                      {"sender", s.ColumnText(1)},
                      {"description", s.ColumnText(2)},
                      {"item_type", s.ColumnText(3)},
                      {"item_id", s.ColumnText(4)},
                      {"item_quantity", s.ColumnInt(5)},
                      {"start_time", IsoTime(s.ColumnInt(6))},
                      {"end_time", IsoTime(s.ColumnInt(7))},
                      {"register_time", IsoTime(s.ColumnInt(8))},
                      {"expired", s.ColumnInt(7) <= now},
                      {"received", s.ColumnInt(9) != 0}});
    }
    return list;
  }

  // Marks the listed mails received; the ids released now (visible, live, not received before).
  std::vector<int64_t> ReceiveMails(const std::string& account, const std::vector<int64_t>& ids) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<int64_t> released;
    for (int64_t id : ids) {
      Statement live(db_,
                     "SELECT 1 FROM mails WHERE mailbox_id = ?1 AND (binding_id = '' OR binding_id = ?2)"
                     " AND start_ms <= ?3 AND end_ms > ?3");
      live.Int(1, id);
      live.Text(2, account);
      live.Int(3, NowMs());
      if (!live.Row()) continue;
      Statement mark(db_, "INSERT OR IGNORE INTO mail_received (mailbox_id, binding_id) VALUES (?1, ?2)");
      mark.Int(1, id);
      mark.Text(2, account);
      if (mark.Done() && sqlite3_changes(db_) == 1) released.push_back(id);
    }
    return released;
  }

  nlohmann::json UseCoupon(const std::string& account, const std::string& code) {
    std::lock_guard<std::mutex> lock(mutex_);
    Statement c(db_, "SELECT item_id, item_type, item_quantity, expires_ms, max_uses FROM coupons WHERE code = ?1");
    c.Text(1, code);
    if (!c.Row()) return {{"status", "NOT_AVAILABLE"}};
    const nlohmann::json reward = {{"item_id", c.ColumnInt(0)}, {"item_type", c.ColumnText(1)}, {"item_quantity", c.ColumnInt(2)}};
    if (c.ColumnInt(3) <= NowMs()) return {{"status", "EXPIRED"}};
    const int64_t maxUses = c.ColumnInt(4);
    Statement used(db_, "SELECT 1 FROM coupon_uses WHERE code = ?1 AND binding_id = ?2");
    used.Text(1, code);
    used.Text(2, account);
    if (used.Row()) return {{"status", "ALREADY_USED"}};
    if (maxUses > 0) {
      Statement count(db_, "SELECT COUNT(*) FROM coupon_uses WHERE code = ?1");
      count.Text(1, code);
      if (count.Row() && count.ColumnInt(0) >= maxUses) return {{"status", "NOT_AVAILABLE"}};
    }
    Statement add(db_, "INSERT INTO coupon_uses (code, binding_id) VALUES (?1, ?2)");
    add.Text(1, code);
    add.Text(2, account);
    if (!add.Done()) return {{"status", "NOT_AVAILABLE"}};
    nlohmann::json out = reward;
    out["status"] = "SUCCESS";
    return out;
  }

  // The account's referral code (made on first ask) and how many accounts entered it.
  std::pair<std::string, int64_t> ReferralCode(const std::string& account) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string code;
    {
      Statement s(db_, "SELECT code FROM referral_codes WHERE binding_id = ?1");
      s.Text(1, account);
      if (s.Row()) code = s.ColumnText(0);
    }
    for (int attempt = 0; code.empty() && attempt < 8; ++attempt) {
      static const char* kAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
      unsigned char raw[8];
      if (RAND_bytes(raw, sizeof raw) != 1) break;
      std::string made;
      for (unsigned char b : raw) made += kAlphabet[b % 32];
      Statement add(db_, "INSERT OR IGNORE INTO referral_codes (binding_id, code) VALUES (?1, ?2)");
      add.Text(1, account);
      add.Text(2, made);
      if (add.Done() && sqlite3_changes(db_) == 1) code = made;
    }
    Statement count(db_, "SELECT COUNT(*) FROM referral_uses WHERE code = ?1");
    count.Text(1, code);
    return {code, count.Row() ? count.ColumnInt(0) : 0};
  }

  std::string UseReferral(const std::string& account, const std::string& code) {
    std::lock_guard<std::mutex> lock(mutex_);
    {
      Statement done(db_, "SELECT 1 FROM referral_uses WHERE binding_id = ?1");
      done.Text(1, account);
      if (done.Row()) return "ALREADY_REWARD";
    }
    Statement owner(db_, "SELECT binding_id FROM referral_codes WHERE code = ?1");
    owner.Text(1, code);
    if (!owner.Row()) return "NOT_REFERRAL";
    if (owner.ColumnText(0) == account) return "NOT_AVAILABLE";
    Statement add(db_, "INSERT INTO referral_uses (binding_id, code) VALUES (?1, ?2)");
    add.Text(1, account);
    add.Text(2, code);
    return add.Done() ? "SUCCESS" : "NOT_AVAILABLE";
  }

  nlohmann::json Notices() {
    std::lock_guard<std::mutex> lock(mutex_);
    Statement s(db_,
                "SELECT notice_id, country, notice_type, title, text, image_url, action_type, action_url FROM notices"
                " ORDER BY notice_id LIMIT 100");
    nlohmann::json list = nlohmann::json::array();
    const char* keys[] = {"country", "notice_type", "title", "text", "image_url", "action_type", "action_url"};
    while (s.Row()) {
      nlohmann::json n = {{"notice_id", s.ColumnInt(0)}};
      for (int i = 0; i < 7; ++i) n[keys[i]] = s.ColumnText(i + 1);
      list.push_back(std::move(n));
    }
    return list;
  }

 private:
  static std::string IsoTime(int64_t ms) {
    const engine::DateTime t = engine::DateTime::FromUnixMilliseconds(std::max<int64_t>(ms, 0));
    return t.ToIsoString();
  }

  class Statement {
   public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
      if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
        std::cerr << "blockhold-server: SQL prepare failed: " << sqlite3_errmsg(db) << "\n";
        stmt_ = nullptr;
      }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    void Text(int i, const std::string& v) {
      if (stmt_) sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    void Blob(int i, const std::string& v) {
      if (stmt_) sqlite3_bind_blob64(stmt_, i, v.data(), v.size(), SQLITE_TRANSIENT);
    }
    void Int(int i, int64_t v) {
      if (stmt_) sqlite3_bind_int64(stmt_, i, v);
    }
    bool Row() { return stmt_ && sqlite3_step(stmt_) == SQLITE_ROW; }
    bool Done() {
      if (!stmt_) return false;
      const int rc = sqlite3_step(stmt_);
      if (rc != SQLITE_DONE) std::cerr << "blockhold-server: SQL step failed: " << sqlite3_errmsg(db_) << "\n";
      return rc == SQLITE_DONE;
    }
    int64_t ColumnInt(int c) { return sqlite3_column_int64(stmt_, c); }
    std::string ColumnText(int c) {
      const unsigned char* t = sqlite3_column_text(stmt_, c);
      return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(stmt_, c)))
               : std::string();
    }
    std::string ColumnBlob(int c) {
      const void* b = sqlite3_column_blob(stmt_, c);
      return b ? std::string(static_cast<const char*>(b), static_cast<size_t>(sqlite3_column_bytes(stmt_, c)))
               : std::string();
    }

   private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
  };

  sqlite3* db_ = nullptr;
  std::mutex mutex_;
};

ServerSettings LoadSettings(const std::filesystem::path& file) {
  ServerSettings s;
  auto j = ReadJsonObject(file);
  if (!j) return s;
  if (auto it = j->find("cloud_login_secret"); it != j->end() && it->is_string()) s.cloudLoginSecret = *it;
  if (auto it = j->find("upload_limit_bytes"); it != j->end() && it->is_number_unsigned())
    s.uploadLimitBytes = std::clamp<uint64_t>(it->get<uint64_t>(), 1, 64u << 20);
  if (auto it = j->find("token_lifetime_seconds"); it != j->end() && it->is_number_unsigned())
    s.tokenLifetimeSeconds = static_cast<int64_t>(std::clamp<uint64_t>(it->get<uint64_t>(), 1, 30ull * 24 * 3600));
  return s;
}

}  // namespace

std::string LoginProof(const std::string& secret, const std::string& bindingId) {
  if (secret.empty()) return {};
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
       reinterpret_cast<const unsigned char*>(bindingId.data()), bindingId.size(), mac, &n);
  return Hex(mac, n);
}

struct Server::Impl {
  ServerOptions options;
  ServerSettings settings;
  std::filesystem::path dataDir;
  Database db;
  std::unique_ptr<httplib::Server> http;
  int port = 0;

  // The operator's mail.json, coupons.json and notices.json of the data folder join the database
  // (entries already there are kept): {"list": [...]} each; a mail with "binding_id" goes to that
  // account only.
  void ImportContent() {
    auto list = [this](const char* file) {
      auto j = ReadJsonObject(dataDir / file);
      nlohmann::json out = nlohmann::json::array();
      if (!j) return out;
      auto it = j->find("list");
      if (it != j->end() && it->is_array()) out = *it;
      else std::cerr << "blockhold-server: " << file << " has no \"list\" array, ignored\n";
      return out;
    };
    for (const auto& m : list("mail.json"))
      if (m.is_object() && JInt(m, "mailbox_id", 0) > 0) db.AddMail(JInt(m, "mailbox_id", 0), JText(m, "binding_id"), m);
    for (const auto& c : list("coupons.json"))
      if (c.is_object() && !JText(c, "code").empty()) db.AddCoupon(JText(c, "code"), c);
    for (const auto& n : list("notices.json"))
      if (n.is_object() && JInt(n, "notice_id", 0) > 0) db.AddNotice(JInt(n, "notice_id", 0), n);
  }

  // The account the request's "token" header opens, or nothing (a 401 is then set).
  std::optional<std::string> Authorise(const httplib::Request& req, httplib::Response& res) {
    const std::string token = req.get_header_value("token");
    std::optional<std::string> account;
    if (!token.empty() && token.size() <= 128) account = db.AccountOf(Sha256Hex(token));
    if (!account) Reply(res, 401, "token refused", kText);
    return account;
  }

  void Routes() {
    httplib::Server& s = *http;
    const std::string p = kPrefix;
    s.Get(p + "common/now", [](const httplib::Request&, httplib::Response& res) {
      Reply(res, 200, std::to_string(NowMs()), kText);
    });
    s.Get(p + "common/version", [this](const httplib::Request&, httplib::Response& res) {
      nlohmann::json reply = {{"version", BLOCKHOLD_VERSION},
                              {"review_version", BLOCKHOLD_VERSION},
                              {"status", "SUCCESS"},
                              {"coupon_toggle", 0}};
      if (auto edited = ReadJsonObject(dataDir / "version.json"))
        for (const char* key : {"version", "review_version", "status", "coupon_toggle"})
          if (auto it = edited->find(key); it != edited->end()) reply[key] = *it;
      Reply(res, 200, reply.dump(), kJson);
    });
    s.Get(p + "common/eventSchedule", [this](const httplib::Request&, httplib::Response& res) {
      nlohmann::json reply = {{"list", nlohmann::json::array()}};
      if (auto edited = ReadJsonObject(dataDir / "schedule.json")) {
        auto it = edited->find("list");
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
      if (expected.empty() || bindingId.empty() || bindingId.size() > kMaxBindingIdBytes ||
          !ConstantTimeEqual(proof, expected)) {
        Reply(res, 403, "login refused", kText);
        return;
      }
      unsigned char raw[32];
      if (RAND_bytes(raw, sizeof raw) != 1) {
        Reply(res, 500, "no random source", kText);
        return;
      }
      const std::string token = Hex(raw, sizeof raw);
      if (!db.AddToken(Sha256Hex(token), bindingId, NowMs() + settings.tokenLifetimeSeconds * 1000)) {
        Reply(res, 500, "storage failed", kText);
        return;
      }
      res.set_header("token", token);
      Reply(res, 200, db.LoadSave(bindingId), kBytes);
    });
    s.Post(p + "api/uploadUserData", [this](const httplib::Request& req, httplib::Response& res) {
      auto account = Authorise(req, res);
      if (!account) return;
      if (req.body.size() > settings.uploadLimitBytes) {
        Reply(res, 413, "save too large", kText);
        return;
      }
      const std::vector<uint8_t> bytes(req.body.begin(), req.body.end());
      if (!engine::SaveStore::IsStoreBytes(bytes, kSaveRecord)) {
        Reply(res, 422, "not a save file with a profile", kText);
        return;
      }
      if (!db.StoreSave(*account, req.body)) {
        Reply(res, 500, "storage failed", kText);
        return;
      }
      Reply(res, 200, "ok", kText);
    });
    s.Post(p + "api/downloadUserData", [this](const httplib::Request& req, httplib::Response& res) {
      auto account = Authorise(req, res);
      if (!account) return;
      Reply(res, 200, db.LoadSave(*account), kBytes);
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
      if (account) Reply(res, 200, db.Mails(*account).dump(), kJson);
    });
    s.Post(p + "api/mailboxReceive", [this, body, ids](const httplib::Request& req, httplib::Response& res) {
      auto account = Authorise(req, res);
      if (account) Reply(res, 200, nlohmann::json{{"list", db.ReceiveMails(*account, ids(body(req)))}}.dump(), kJson);
    });
    s.Post(p + "api/coupon", [this, body](const httplib::Request& req, httplib::Response& res) {
      auto account = Authorise(req, res);
      if (account) Reply(res, 200, db.UseCoupon(*account, JText(body(req), "code").substr(0, 64)).dump(), kJson);
    });
    s.Post(p + "api/referralCode", [this](const httplib::Request& req, httplib::Response& res) {
      auto account = Authorise(req, res);
      if (!account) return;
      const auto [code, count] = db.ReferralCode(*account);
      Reply(res, 200, nlohmann::json{{"referral_code", code}, {"count", count}}.dump(), kJson);
    });
    s.Post(p + "api/referralUse", [this, body](const httplib::Request& req, httplib::Response& res) {
      auto account = Authorise(req, res);
      if (account)
        Reply(res, 200, nlohmann::json{{"status", db.UseReferral(*account, JText(body(req), "code").substr(0, 64))}}.dump(), kJson);
    });
    s.Post(p + "api/notice", [this](const httplib::Request& req, httplib::Response& res) {
      if (Authorise(req, res)) Reply(res, 200, db.Notices().dump(), kJson);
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
  std::error_code ec;
  std::filesystem::create_directories(m.dataDir, ec);
  if (!std::filesystem::is_directory(m.dataDir)) {
    *error = "data folder " + m.dataDir.string() + " cannot be created";
    return false;
  }
  m.settings = LoadSettings(m.dataDir / "settings.json");
  if (!m.db.Open((m.dataDir / "cloud.db").string(), error)) return false;
  m.ImportContent();
  if (!options.certFile.empty() || !options.keyFile.empty()) {
    auto tls = std::make_unique<httplib::SSLServer>(options.certFile.c_str(), options.keyFile.c_str());
    if (!tls->is_valid()) {
      *error = "certificate or key cannot be loaded";
      return false;
    }
    m.http = std::move(tls);
  } else {
    m.http = std::make_unique<httplib::Server>();
  }
  // A body over the limit is refused (413) before it is read whole.
  m.http->set_payload_max_length(m.settings.uploadLimitBytes + 1);
  m.http->set_read_timeout(20, 0);
  m.http->set_write_timeout(20, 0);
  m.http->set_keep_alive_timeout(2);
  m.Routes();
  if (options.port == 0) {
    m.port = m.http->bind_to_any_port(options.host);
  } else {
    m.port = m.http->bind_to_port(options.host, options.port) ? options.port : -1;
  }
  if (m.port <= 0) {
    *error = "cannot listen on " + options.host + ":" + std::to_string(options.port);
    return false;
  }
  if (m.settings.cloudLoginSecret.empty())
    std::cerr << "blockhold-server: no cloud_login_secret in settings.json, every login is refused\n";
  return true;
}

int Server::port() const { return impl_->port; }
bool Server::running() const { return impl_->http && impl_->http->is_running(); }

void Server::Run() {
  if (impl_->http) impl_->http->listen_after_bind();
}

void Server::Stop() {
  if (impl_ && impl_->http) impl_->http->stop();
}

const ServerSettings& Server::settings() const { return impl_->settings; }

}  // namespace blockhold_server
