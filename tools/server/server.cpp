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
        " expires_ms INTEGER NOT NULL);";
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

 private:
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
