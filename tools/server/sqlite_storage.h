#pragma once
// The Storage of blockhold-server in one SQLite file (write-ahead log). Several server processes
// may share the file: every operation that writes is one transaction begun IMMEDIATE and retried
// while another holds the file, up to the busy time. Each thread borrows a connection of its own
// from a pool; every statement is prepared once per connection.
#include <filesystem>
#include <memory>
#include <string>

#include "tools/server/storage.h"

namespace blockhold_server {

// Opens the database file (created when missing), readable and writable by its owner only,
// checks it whole (quick_check) and that it takes a write. Nothing, with a message naming the
// file in error, when any of that fails.
std::unique_ptr<Storage> OpenSqliteStorage(const std::filesystem::path& file, std::string* error);

}  // namespace blockhold_server
