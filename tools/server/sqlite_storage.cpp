/*
 * Keeps accounts, login tokens, mail, coupons, referral codes and notices in one SQLite file and
 * answers the Storage interface from it. OpenSqliteStorage first prepares the file's permissions,
 * then has SqliteStorage set up the schema and test the file before the storage is handed out.
 * From then on each operation passes a lambda to SqliteStorage::Run, which borrows a Connection
 * from the pool, wraps the lambda in the transaction its Mode asks for, and repeats it when the
 * file is busy. Inside the lambda, Query objects bind and step statements cached on that
 * connection, and a failure travels up as a thrown SqlError. Threads share just the pool of idle
 * connections and the writer mutex; the rest of the state lives in the file.
 */
#include "tools/server/sqlite_storage.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>
#include <mutex>
#include <random>
#include <thread>
#include <unordered_map>

namespace blockhold_server {

namespace {

// Used in two ways: as the number of one-millisecond sleeps BusyWait allows for one lock, and as
// the time after which Run stops starting an operation again.
constexpr int kBusyMilliseconds = 5000;

// Runs at each Open, so every statement has to be harmless on a file that already has the tables.
// The primary keys carry rules the code relies on: one receipt per mail and account, one use of a
// coupon per account, one referral per account. IF NOT EXISTS leaves an existing table as it is,
// so a column added here also needs a migration step in Open.
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS accounts (binding_id TEXT PRIMARY KEY, save BLOB, updated_ms INTEGER,"
    " save_time INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE IF NOT EXISTS tokens (token_hash TEXT PRIMARY KEY, binding_id TEXT NOT NULL,"
    " expires_ms INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS tokens_by_expiry ON tokens (expires_ms);"
    // Mail for one account, or for every account when binding_id is empty.
    "CREATE TABLE IF NOT EXISTS mails (mailbox_id INTEGER PRIMARY KEY, binding_id TEXT NOT NULL DEFAULT '',"
    " sender TEXT, description TEXT, item_type TEXT, item_id TEXT, item_quantity INTEGER,"
    " start_ms INTEGER, end_ms INTEGER, register_ms INTEGER);"
    "CREATE INDEX IF NOT EXISTS mails_by_account ON mails (binding_id, mailbox_id);"
    "CREATE TABLE IF NOT EXISTS mail_received (mailbox_id INTEGER, binding_id TEXT,"
    " PRIMARY KEY (mailbox_id, binding_id));"
    "CREATE TABLE IF NOT EXISTS coupons (code TEXT PRIMARY KEY, item_id INTEGER, item_type TEXT,"
    " item_quantity INTEGER, expires_ms INTEGER, max_uses INTEGER);"
    "CREATE TABLE IF NOT EXISTS coupon_uses (code TEXT, binding_id TEXT, PRIMARY KEY (code, binding_id));"
    "CREATE TABLE IF NOT EXISTS referral_codes (binding_id TEXT PRIMARY KEY, code TEXT UNIQUE NOT NULL);"
    "CREATE TABLE IF NOT EXISTS referral_uses (binding_id TEXT PRIMARY KEY, code TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS referral_uses_by_code ON referral_uses (code);"
    "CREATE TABLE IF NOT EXISTS notices (notice_id INTEGER PRIMARY KEY, country TEXT, notice_type TEXT,"
    " title TEXT, text TEXT, image_url TEXT, action_type TEXT, action_url TEXT);"
    "CREATE TABLE IF NOT EXISTS server_meta (key TEXT PRIMARY KEY, value);";

// Thrown by Connection and Query, caught in Run and Open. The message is a copy, because SQLite's
// own text is overwritten by the next call on the connection, such as the ROLLBACK that follows an
// error.
struct SqlError {
  int rc;
  std::string message;
};

// Connect turns extended result codes on, so the primary code has to be taken from the low byte:
// SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY.
bool IsBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// While another process holds the file, look again every millisecond (SQLite's own handler
// sleeps longer and longer, up to 100 ms a wait, which leaves the file idle between writers).
int BusyWait(void*, int count) {
  // count is the number of earlier calls for the same lock. Returning 0 ends the wait and the
  // statement fails with a busy code; any other value makes SQLite try the lock again.
  if (count >= kBusyMilliseconds) return 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return 1;
}

// One connection and the statements prepared on it; used by one thread at a time.
class Connection {
 public:
  explicit Connection(sqlite3* db) : db_(db) {}
  // The statements go first: sqlite3_close refuses to close a connection that still has
  // unfinalized statements. Closing also rolls back a transaction left open, which the early
  // returns in Open depend on.
  ~Connection() {
    for (auto& entry : statements_) sqlite3_finalize(entry.second);
    sqlite3_close(db_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  sqlite3* db() const { return db_; }

  // The statement of sql (a string constant, which keys the cache), prepared on first use.
  sqlite3_stmt* Prepared(const char* sql) {
    // The lookup compares the pointer, not the characters. A buffer that is refilled with other
    // SQL at the same address would get the old statement back, so pass string literals here.
    auto it = statements_.find(sql);
    if (it != statements_.end()) return it->second;
    sqlite3_stmt* st = nullptr;
    const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    // Thrown before the cache is touched, so a statement that failed to prepare is tried afresh
    // next time.
    if (rc != SQLITE_OK) throw SqlError{rc, sqlite3_errmsg(db_)};
    statements_.emplace(sql, st);
    return st;
  }

  // Several statements run once (the schema): not cached.
  void ExecScript(const char* sql) {
    char* msg = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &msg);
    if (rc == SQLITE_OK) return;
    // The text is copied into e before sqlite3_free releases it.
    SqlError e{rc, msg ? msg : sqlite3_errmsg(db_)};
    sqlite3_free(msg);
    throw e;
  }

 private:
  sqlite3* db_;
  std::unordered_map<const char*, sqlite3_stmt*> statements_;
};

// One run of a prepared statement: values bound by index, stepped, reset when it goes.
class Query {
 public:
  // Two Query objects with the same literal on one connection would share a single statement and
  // disturb each other's bindings and position. Let one go out of scope before making the next, as
  // the loops below do.
  Query(Connection& c, const char* sql) : db_(c.db()), st_(c.Prepared(sql)) {}
  ~Query() {
    // The reset ends the statement's read of the file; without it a cached SELECT that stopped at
    // its first row would keep its snapshot open after the operation. Clearing the bindings frees
    // the copied values, which can be as large as a whole save.
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
  }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  Query& Text(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so v may be a temporary. An empty string is
    // bound as empty text, not as NULL, which the NOT NULL columns and the '' marker for mail to
    // everyone need.
    sqlite3_bind_text(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Query& Blob(int i, const std::string& v) {
    sqlite3_bind_blob64(st_, i, v.data(), v.size(), SQLITE_TRANSIENT);
    return *this;
  }
  Query& Int(int i, int64_t v) {
    sqlite3_bind_int64(st_, i, v);
    return *this;
  }

  // The next row; false at the end. A failed step throws.
  bool Row() {
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw SqlError{rc, sqlite3_errmsg(db_)};
  }
  // Runs a statement that returns no rows; the rows it changed.
  int Run() {
    while (Row()) {
    }
    // The count belongs to the last completed INSERT, UPDATE or DELETE. A row skipped by OR IGNORE
    // gives 0, which several callers test; after BEGIN or COMMIT the number is a leftover and
    // means nothing.
    return sqlite3_changes(db_);
  }

  int64_t ColumnInt(int c) { return sqlite3_column_int64(st_, c); }
  std::string ColumnText(int c) {
    // SQL NULL becomes an empty string. The length is asked for after the text, since fetching the
    // text may convert the value and change its size.
    const unsigned char* t = sqlite3_column_text(st_, c);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st_, c)))
             : std::string();
  }
  std::string ColumnBlob(int c) {
    // SQLite returns a null pointer for a zero-length blob too, so an empty blob and SQL NULL both
    // come out as an empty string.
    const void* b = sqlite3_column_blob(st_, c);
    return b ? std::string(static_cast<const char*>(b), static_cast<size_t>(sqlite3_column_bytes(st_, c)))
             : std::string();
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* st_;
};

// How an operation runs: one statement on its own, several reads of one snapshot, or writes
// that take the file's write lock before their first read.
enum class Mode { kSingle, kRead, kWrite };

// The operations collect their results in locals that the lambda captures by reference. Run may
// call the lambda more than once, so each lambda sets or clears its results anew instead of adding
// to what a failed attempt left.
class SqliteStorage : public Storage {
 public:
  explicit SqliteStorage(std::filesystem::path file) : file_(std::move(file)) {}

  // The first connection: schema, migration, then the checks that refuse a damaged or
  // unwritable file.
  bool Open(std::string* error);

  bool Import(const Content& content) override;
  bool AddToken(const std::string& tokenHash, const std::string& bindingId, int64_t expiresMs,
                int64_t nowMs) override;
  std::optional<TokenAccount> AccountOf(const std::string& tokenHash, int64_t nowMs) override;
  std::optional<std::string> LoadSave(const std::string& bindingId) override;
  SaveWrite StoreSave(const std::string& bindingId, const std::string& bytes, int64_t saveTime,
                      int64_t nowMs) override;
  std::optional<std::vector<Mail>> Mails(const std::string& bindingId, int64_t nowMs) override;
  std::vector<int64_t> ReceiveMails(const std::string& bindingId, const std::vector<int64_t>& ids,
                                    int64_t nowMs) override;
  CouponUse UseCoupon(const std::string& bindingId, const std::string& code, int64_t nowMs, Coupon* coupon) override;
  std::optional<std::pair<std::string, int64_t>> ReferralCode(const std::string& bindingId) override;
  ReferralUse UseReferral(const std::string& bindingId, const std::string& code) override;
  std::optional<std::vector<Notice>> Notices() override;

 private:
  std::unique_ptr<Connection> Connect(std::string* error) const;
  std::unique_ptr<Connection> Acquire();
  void Release(std::unique_ptr<Connection> c);

  // Runs body on a pooled connection as one transaction, retried from the start while the file
  // is busy; false (with a log line) when it failed.
  template <class F>
  bool Run(const char* what, Mode mode, F&& body);

  std::filesystem::path file_;
  // One writer of this process at a time waits for the file's write lock; the others queue
  // here instead of polling the file. What keeps the data right is the transaction.
  std::mutex writerMutex_;
  // Guards idle_ alone and is held just for the push or pop, not while SQLite works.
  std::mutex poolMutex_;
  // Connections nobody is using. A borrowed one is owned by the running operation and is not
  // listed here, which is what keeps two threads off the same connection.
  std::vector<std::unique_ptr<Connection>> idle_;
};

std::unique_ptr<Connection> SqliteStorage::Connect(std::string* error) const {
  sqlite3* db = nullptr;
  // Without SQLITE_OPEN_CREATE a missing file is an error; OwnerOnlyFile has made it already, with
  // the right permissions. NOMUTEX drops SQLite's lock per connection, so the pool's rule of one
  // borrower at a time must hold.
  const int rc = sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    *error = "cannot open database " + file_.string() + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    // A failed open can still hand back a handle that has to be closed. The message is read from
    // it first, and closing a null handle does nothing.
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_handler(db, BusyWait, nullptr);
  // Each connection keeps a page cache of its own, and there may be one per worker: reads go
  // through one shared mapping of the file instead, and the caches stay small.
  sqlite3_exec(db, "PRAGMA mmap_size=1073741824; PRAGMA cache_size=-1024", nullptr, nullptr, nullptr);
  return std::make_unique<Connection>(db);
}

std::unique_ptr<Connection> SqliteStorage::Acquire() {
  {
    std::lock_guard<std::mutex> lock(poolMutex_);
    if (!idle_.empty()) {
      // The connection returned last is taken first, as its page cache and prepared statements are
      // the likeliest to be of use.
      auto c = std::move(idle_.back());
      idle_.pop_back();
      return c;
    }
  }
  std::string error;
  // Opened outside the pool lock, so a slow open does not hold up threads that could take or
  // return a connection.
  auto c = Connect(&error);
  if (!c) std::cerr << "blockhold-server: " << error << "\n";
  return c;
}

// Connections are kept: there are never more than operations at once (one a worker).
void SqliteStorage::Release(std::unique_ptr<Connection> c) {
  std::lock_guard<std::mutex> lock(poolMutex_);
  idle_.push_back(std::move(c));
}

// A plain return from body still leads to COMMIT, so an operation that wants its writes undone has
// to throw SqlError. As body can run several times, it must have no effects outside the database
// and its own result variables. Exceptions of other types pass through: the connection is then
// destroyed instead of pooled, and closing it rolls the transaction back.
template <class F>
bool SqliteStorage::Run(const char* what, Mode mode, F&& body) {
  auto c = Acquire();
  if (!c) return false;
  // Set before the writer mutex is taken, so time spent queueing counts too. It is looked at just
  // after a failed attempt and does not cut short one that is running.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyMilliseconds);
  // One generator per thread needs no lock, and the random seeds keep competing processes from
  // retrying in step.
  thread_local std::minstd_rand jitter(std::random_device{}());
  std::unique_lock<std::mutex> writer(writerMutex_, std::defer_lock);
  // Held until Run returns, through the retries and their pauses. Reads do not take it, and in
  // write-ahead mode they can go on beside a writer.
  if (mode == Mode::kWrite) writer.lock();
  for (;;) {
    try {
      // A plain BEGIN would take the write lock at the first write, and that fails if another
      // process has committed since the first read. Taking it here also lets a body check
      // something and then insert, with no other writer in between.
      if (mode == Mode::kWrite) Query(*c, "BEGIN IMMEDIATE").Run();
      if (mode == Mode::kRead) Query(*c, "BEGIN").Run();
      body(*c);
      // Inside the try block because COMMIT can fail as well; the whole body then counts as not
      // done and is rolled back.
      if (mode != Mode::kSingle) Query(*c, "COMMIT").Run();
      Release(std::move(c));
      return true;
    } catch (const SqlError& e) {
      // Autocommit is back on when BEGIN itself failed or SQLite has already rolled back, as it
      // may for a full disk; a ROLLBACK would then be an error. The body's Query objects were
      // destroyed, and so reset, before control got here.
      if (!sqlite3_get_autocommit(c->db())) sqlite3_exec(c->db(), "ROLLBACK", nullptr, nullptr, nullptr);
      if (IsBusy(e.rc) && std::chrono::steady_clock::now() < until) {
        // Another server holds the file past one busy wait: start again a moment later.
        std::this_thread::sleep_for(std::chrono::microseconds(500 + jitter() % 2000));
        continue;
      }
      std::cerr << "blockhold-server: " << what << " failed in " << file_.string() << ": " << e.message << "\n";
      Release(std::move(c));
      return false;
    }
  }
}

bool SqliteStorage::Open(std::string* error) {
  auto c = Connect(error);
  if (!c) return false;
  const std::string name = file_.string();
  // SQLite quietly opens a write-protected file for reading when asked for both, so a successful
  // open does not prove that the file can be written.
  if (sqlite3_db_readonly(c->db(), "main") == 1) {
    *error = "database " + name + " is read-only";
    return false;
  }
  try {
    // The log mode is kept in the file; it cannot change inside a transaction.
    c->ExecScript("PRAGMA journal_mode=WAL");
    // Holding the write lock over the schema and the column check keeps two servers that start
    // together from both finding save_time missing and both adding it.
    c->ExecScript("BEGIN IMMEDIATE");
    c->ExecScript(kSchema);
    // Files made before saves carried their time: the column joins with 0 (any upload is newer).
    bool hasSaveTime = false;
    {
      // A new file has the column from kSchema and skips the ALTER TABLE. The block around this
      // query resets it before the table is altered.
      Query columns(*c, "SELECT name FROM pragma_table_info('accounts')");
      while (columns.Row()) hasSaveTime = hasSaveTime || columns.ColumnText(0) == "save_time";
    }
    if (!hasSaveTime) c->ExecScript("ALTER TABLE accounts ADD COLUMN save_time INTEGER NOT NULL DEFAULT 0");
    c->ExecScript("COMMIT");
  } catch (const SqlError& e) {
    *error = "database " + name + " cannot be set up: " + e.message;
    return false;
  }
  try {
    // The check answers with a single row "ok", or with rows that describe problems; the first of
    // those is enough for the message.
    Query check(*c, "PRAGMA quick_check");
    const std::string first = check.Row() ? check.ColumnText(0) : std::string("no answer");
    if (first != "ok") {
      *error = "database " + name + " is damaged (" + first + "); move it aside or restore a backup";
      return false;
    }
  } catch (const SqlError& e) {
    *error = "database " + name + " is damaged: " + e.message + "; move it aside or restore a backup";
    return false;
  }
  try {
    // A write that reaches the log: a full disk or a file that refuses writes shows here.
    c->ExecScript("BEGIN IMMEDIATE");
    // The same key is replaced at each start, so the table does not grow.
    Query probe(*c, "INSERT OR REPLACE INTO server_meta (key, value) VALUES ('opened_ms', ?1)");
    probe.Int(1, std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count());
    probe.Run();
    c->ExecScript("COMMIT");
  } catch (const SqlError& e) {
    sqlite3_exec(c->db(), "ROLLBACK", nullptr, nullptr, nullptr);
    *error = "database " + name + " cannot be written: " + e.message;
    return false;
  }
  // The checked connection becomes the first one in the pool.
  Release(std::move(c));
  return true;
}

// A row whose key is already stored is left as it is: mail 7 imported with quantity 10 keeps 10
// when a later import says 20. Changed content therefore needs a new id or code. The lists go in
// as one transaction, all or nothing.
bool SqliteStorage::Import(const Content& content) {
  return Run("the content import", Mode::kWrite, [&](Connection& c) {
    for (const Mail& m : content.mails) {
      Query q(c,
              "INSERT OR IGNORE INTO mails (mailbox_id, binding_id, sender, description, item_type, item_id,"
              " item_quantity, start_ms, end_ms, register_ms) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
      q.Int(1, m.id).Text(2, m.bindingId).Text(3, m.sender).Text(4, m.description).Text(5, m.itemType);
      q.Text(6, m.itemId).Int(7, m.itemQuantity).Int(8, m.startMs).Int(9, m.endMs).Int(10, m.registerMs);
      q.Run();
    }
    for (const Coupon& k : content.coupons) {
      Query q(c,
              "INSERT OR IGNORE INTO coupons (code, item_id, item_type, item_quantity, expires_ms, max_uses)"
              " VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
      q.Text(1, k.code).Int(2, k.itemId).Text(3, k.itemType).Int(4, k.itemQuantity).Int(5, k.expiresMs);
      q.Int(6, k.maxUses);
      q.Run();
    }
    for (const Notice& n : content.notices) {
      Query q(c,
              "INSERT OR IGNORE INTO notices (notice_id, country, notice_type, title, text, image_url, action_type,"
              " action_url) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
      q.Int(1, n.id).Text(2, n.country).Text(3, n.noticeType).Text(4, n.title).Text(5, n.text);
      q.Text(6, n.imageUrl).Text(7, n.actionType).Text(8, n.actionUrl);
      q.Run();
    }
  });
}

bool SqliteStorage::AddToken(const std::string& tokenHash, const std::string& bindingId, int64_t expiresMs,
                             int64_t nowMs) {
  return Run("a login", Mode::kWrite, [&](Connection& c) {
    // Each login clears out expired tokens, which keeps the table from filling with dead rows. The
    // test <= is the exact opposite of the > in AccountOf, so no token is deleted that a lookup at
    // the same time would still accept.
    Query(c, "DELETE FROM tokens WHERE expires_ms <= ?1").Int(1, nowMs).Run();
    // Other tokens of the account stay valid. A token_hash that is stored already breaks the
    // primary key, and the call returns false.
    Query(c, "INSERT INTO tokens (token_hash, binding_id, expires_ms) VALUES (?1, ?2, ?3)")
        .Text(1, tokenHash)
        .Text(2, bindingId)
        .Int(3, expiresMs)
        .Run();
  });
}

// Unknown token, expired token and failed lookup all give an empty result; only the last leaves a
// log line. A token with expires_ms 1000 is found at 999 and no longer at 1000.
std::optional<TokenAccount> SqliteStorage::AccountOf(const std::string& tokenHash, int64_t nowMs) {
  std::optional<TokenAccount> account;
  Run("a token lookup", Mode::kSingle, [&](Connection& c) {
    Query q(c, "SELECT binding_id, expires_ms FROM tokens WHERE token_hash = ?1 AND expires_ms > ?2");
    q.Text(1, tokenHash).Int(2, nowMs);
    account.reset();
    if (q.Row()) account = TokenAccount{q.ColumnText(0), q.ColumnInt(1)};
  });
  return account;
}

std::optional<std::string> SqliteStorage::LoadSave(const std::string& bindingId) {
  std::string save;
  const bool ok = Run("a save read", Mode::kSingle, [&](Connection& c) {
    Query q(c, "SELECT save FROM accounts WHERE binding_id = ?1");
    q.Text(1, bindingId);
    save = q.Row() ? q.ColumnBlob(0) : std::string();
  });
  // No value means the read failed, while an empty string means there is no account row or no save
  // in it. Callers have to keep the two apart, or a busy file would look like a player without a
  // save.
  if (!ok) return std::nullopt;
  return save;
}

SaveWrite SqliteStorage::StoreSave(const std::string& bindingId, const std::string& bytes, int64_t saveTime,
                                   int64_t nowMs) {
  int changed = 0;
  const bool ok = Run("a save write", Mode::kWrite, [&](Connection& c) {
    // Comparison and write are one statement. With 200 stored, an upload of 150 fails the WHERE
    // and changes 0 rows, giving kOlder; 200 or 201 changes one row, giving kStored. Equal times
    // pass, so sending the same save twice succeeds. An account without a row is inserted whatever
    // its time.
    Query q(c,
            "INSERT INTO accounts (binding_id, save, updated_ms, save_time) VALUES (?1, ?2, ?3, ?4)"
            " ON CONFLICT(binding_id) DO UPDATE SET save = excluded.save, updated_ms = excluded.updated_ms,"
            " save_time = excluded.save_time WHERE excluded.save_time >= accounts.save_time");
    q.Text(1, bindingId).Blob(2, bytes).Int(3, nowMs).Int(4, saveTime);
    changed = q.Run();
  });
  if (!ok) return SaveWrite::kFailed;
  return changed == 1 ? SaveWrite::kStored : SaveWrite::kOlder;
}

std::optional<std::vector<Mail>> SqliteStorage::Mails(const std::string& bindingId, int64_t nowMs) {
  std::vector<Mail> list;
  const bool ok = Run("a mail read", Mode::kSingle, [&](Connection& c) {
    list.clear();
    // The account test for receipts sits in the ON clause: in WHERE it would drop mail not yet
    // received, whose joined columns are NULL. Mail past its end_ms is still listed, and it is
    // ReceiveMails that turns it down. At most 500 mails come back, lowest ids first, without
    // their bindingId filled in.
    Query q(c,
            "SELECT m.mailbox_id, m.sender, m.description, m.item_type, m.item_id, m.item_quantity, m.start_ms,"
            " m.end_ms, m.register_ms, r.mailbox_id IS NOT NULL FROM mails m LEFT JOIN mail_received r"
            " ON r.mailbox_id = m.mailbox_id AND r.binding_id = ?1"
            " WHERE m.binding_id IN ('', ?1) AND m.start_ms <= ?2 ORDER BY m.mailbox_id LIMIT 500");
    q.Text(1, bindingId).Int(2, nowMs);
    while (q.Row()) {
      Mail m;
      m.id = q.ColumnInt(0);
      m.sender = q.ColumnText(1);
      m.description = q.ColumnText(2);
      m.itemType = q.ColumnText(3);
      m.itemId = q.ColumnText(4);
      m.itemQuantity = q.ColumnInt(5);
      m.startMs = q.ColumnInt(6);
      m.endMs = q.ColumnInt(7);
      m.registerMs = q.ColumnInt(8);
      m.received = q.ColumnInt(9) != 0;
      list.push_back(std::move(m));
    }
  });
  if (!ok) return std::nullopt;
  return list;
}

std::vector<int64_t> SqliteStorage::ReceiveMails(const std::string& bindingId, const std::vector<int64_t>& ids,
                                                 int64_t nowMs) {
  std::vector<int64_t> released;
  const bool ok = Run("a mail receipt", Mode::kWrite, [&](Connection& c) {
    released.clear();
    for (int64_t id : ids) {
      // The start is included and the end is not: a mail from 100 to 200 can be received at 100
      // and at 199, but not at 200. Ids that are unknown, out of their time or meant for another
      // account are skipped without an error.
      Query live(c,
                 "SELECT 1 FROM mails WHERE mailbox_id = ?1 AND binding_id IN ('', ?2)"
                 " AND start_ms <= ?3 AND end_ms > ?3");
      live.Int(1, id).Text(2, bindingId).Int(3, nowMs);
      if (!live.Row()) continue;
      Query mark(c, "INSERT OR IGNORE INTO mail_received (mailbox_id, binding_id) VALUES (?1, ?2)");
      mark.Int(1, id).Text(2, bindingId);
      // An id counts just when this call made the receipt. For ids 5, 5 the first insert changes
      // one row and the second none, so 5 is returned once, and a later call does not return it
      // again.
      if (mark.Run() == 1) released.push_back(id);
    }
  });
  // When COMMIT fails the list is already filled although the receipts were rolled back, so it has
  // to be emptied.
  if (!ok) released.clear();
  return released;
}

CouponUse SqliteStorage::UseCoupon(const std::string& bindingId, const std::string& code, int64_t nowMs,
                                   Coupon* coupon) {
  CouponUse outcome = CouponUse::kFailed;
  const bool ok = Run("a coupon use", Mode::kWrite, [&](Connection& c) {
    Query q(c, "SELECT item_id, item_type, item_quantity, expires_ms, max_uses FROM coupons WHERE code = ?1");
    q.Text(1, code);
    // The order of the tests decides the answer: unknown code, expired, used by this account, then
    // used up. An account that has used the coupon hears kAlreadyUsed even when the limit is
    // reached too. An unknown code and a used-up one share kNotAvailable.
    if (!q.Row()) {
      outcome = CouponUse::kNotAvailable;
      return;
    }
    Coupon found;
    found.code = code;
    found.itemId = q.ColumnInt(0);
    found.itemType = q.ColumnText(1);
    found.itemQuantity = q.ColumnInt(2);
    found.expiresMs = q.ColumnInt(3);
    found.maxUses = q.ColumnInt(4);
    if (found.expiresMs <= nowMs) {
      outcome = CouponUse::kExpired;
      return;
    }
    Query used(c, "SELECT 1 FROM coupon_uses WHERE code = ?1 AND binding_id = ?2");
    used.Text(1, code).Text(2, bindingId);
    if (used.Row()) {
      outcome = CouponUse::kAlreadyUsed;
      return;
    }
    // A limit of zero or less means no limit. With a limit of 3, two stored uses let this one
    // through as the third, and three refuse it. The write lock keeps the count from changing
    // before the insert below.
    if (found.maxUses > 0) {
      Query count(c, "SELECT COUNT(*) FROM coupon_uses WHERE code = ?1");
      count.Text(1, code);
      if (count.Row() && count.ColumnInt(0) >= found.maxUses) {
        outcome = CouponUse::kNotAvailable;
        return;
      }
    }
    Query(c, "INSERT INTO coupon_uses (code, binding_id) VALUES (?1, ?2)").Text(1, code).Text(2, bindingId).Run();
    // Filled before COMMIT, so its content counts only when the method returns kSuccess. A caller
    // that does not need the coupon may pass null.
    if (coupon) *coupon = found;
    outcome = CouponUse::kSuccess;
  });
  // outcome may already say kSuccess when COMMIT fails, so a failed Run overrides it.
  return ok ? outcome : CouponUse::kFailed;
}

std::optional<std::pair<std::string, int64_t>> SqliteStorage::ReferralCode(const std::string& bindingId) {
  std::string code;
  int64_t count = 0;
  // Runs as a write even when the code exists, since the lookup and the making of a missing code
  // must be one step.
  const bool ok = Run("a referral code", Mode::kWrite, [&](Connection& c) {
    code.clear();
    {
      Query q(c, "SELECT code FROM referral_codes WHERE binding_id = ?1");
      q.Text(1, bindingId);
      if (q.Row()) code = q.ColumnText(0);
    }
    // A made code that another account holds already is drawn again.
    for (int attempt = 0; code.empty() && attempt < 8; ++attempt) {
      static const char* kAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
      unsigned char raw[8];
      // Without random bytes no code is made, and the caller gets an empty result.
      if (RAND_bytes(raw, sizeof raw) != 1) break;
      std::string made;
      // The alphabet has 32 characters and 256 is a multiple of 32, so each is equally likely. A
      // byte of 77 gives index 13, the letter P. Changing the alphabet's length means changing the
      // 32 as well.
      for (unsigned char b : raw) made += kAlphabet[b % 32];
      Query add(c, "INSERT OR IGNORE INTO referral_codes (binding_id, code) VALUES (?1, ?2)");
      add.Text(1, bindingId).Text(2, made);
      // No row changed means the code is taken: the account itself had none a moment ago, and the
      // write lock is still held. After eight such draws the method gives up and returns nothing.
      if (add.Run() == 1) code = made;
    }
    if (code.empty()) return;
    Query n(c, "SELECT COUNT(*) FROM referral_uses WHERE code = ?1");
    n.Text(1, code);
    count = n.Row() ? n.ColumnInt(0) : 0;
  });
  if (!ok || code.empty()) return std::nullopt;
  return std::make_pair(code, count);
}

ReferralUse SqliteStorage::UseReferral(const std::string& bindingId, const std::string& code) {
  ReferralUse outcome = ReferralUse::kFailed;
  const bool ok = Run("a referral use", Mode::kWrite, [&](Connection& c) {
    {
      // Comes before any look at the code, so an account that has used a referral gets
      // kAlreadyReward even for an unknown code. After that, kNotReferral stands for a code nobody
      // owns and kNotAvailable for the account's own.
      Query done(c, "SELECT 1 FROM referral_uses WHERE binding_id = ?1");
      done.Text(1, bindingId);
      if (done.Row()) {
        outcome = ReferralUse::kAlreadyReward;
        return;
      }
    }
    Query owner(c, "SELECT binding_id FROM referral_codes WHERE code = ?1");
    owner.Text(1, code);
    if (!owner.Row()) {
      outcome = ReferralUse::kNotReferral;
      return;
    }
    if (owner.ColumnText(0) == bindingId) {
      outcome = ReferralUse::kNotAvailable;
      return;
    }
    Query(c, "INSERT INTO referral_uses (binding_id, code) VALUES (?1, ?2)").Text(1, bindingId).Text(2, code).Run();
    outcome = ReferralUse::kSuccess;
  });
  return ok ? outcome : ReferralUse::kFailed;
}

std::optional<std::vector<Notice>> SqliteStorage::Notices() {
  std::vector<Notice> list;
  const bool ok = Run("a notice read", Mode::kSingle, [&](Connection& c) {
    list.clear();
    // Notices for all countries are returned, up to 100 by ascending id; choosing by country is
    // left to the caller. An empty list means there are none, and no value means the read failed.
    Query q(c,
            "SELECT notice_id, country, notice_type, title, text, image_url, action_type, action_url FROM notices"
            " ORDER BY notice_id LIMIT 100");
    while (q.Row()) {
      Notice n;
      n.id = q.ColumnInt(0);
      n.country = q.ColumnText(1);
      n.noticeType = q.ColumnText(2);
      n.title = q.ColumnText(3);
      n.text = q.ColumnText(4);
      n.imageUrl = q.ColumnText(5);
      n.actionType = q.ColumnText(6);
      n.actionUrl = q.ColumnText(7);
      list.push_back(std::move(n));
    }
  });
  if (!ok) return std::nullopt;
  return list;
}

// The file and the log files SQLite keeps beside it are the owner's only. A file that cannot be
// opened for writing is refused here with the system's reason.
bool OwnerOnlyFile(const std::filesystem::path& file, std::string* error) {
  // Creating the file here gives it mode 0600 from its first moment, instead of the wider default
  // SQLite would use.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    *error = "database " + file.string() + " cannot be opened for writing: " + std::strerror(errno);
    return false;
  }
  // Asks about the open descriptor, not the path, so the answer concerns the very file that was
  // opened.
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  // An existing file with, say, mode 0644 is narrowed to 0600.
  if (regular && (st.st_mode & 0777) != 0600) ::fchmod(fd, 0600);
  ::close(fd);
  if (!regular) {
    *error = "database " + file.string() + " is not a regular file";
    return false;
  }
  // These may be left from an earlier run; the ones SQLite creates later take their mode from the
  // main file. lstat does not follow a symbolic link, so a link under one of these names is left
  // alone, and a missing file is skipped.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    const std::string side = file.string() + suffix;
    struct stat s {};
    if (::lstat(side.c_str(), &s) == 0 && S_ISREG(s.st_mode) && (s.st_mode & 0777) != 0600) ::chmod(side.c_str(), 0600);
  }
  return true;
}

}  // namespace

std::unique_ptr<Storage> OpenSqliteStorage(const std::filesystem::path& file, std::string* error) {
  // Before SQLite's first use: no count of its memory, whose lock every allocation of every
  // connection would take. Refused (harmlessly) when SQLite is in use already.
  static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  (void)configured;
  // Has to come before SQLite opens the file: Connect does not create it, and closing a descriptor
  // drops the POSIX locks the process holds on that file, which SQLite's locking relies on.
  if (!OwnerOnlyFile(file, error)) return nullptr;
  auto storage = std::make_unique<SqliteStorage>(file);
  if (!storage->Open(error)) return nullptr;
  return storage;
}

}  // namespace blockhold_server
