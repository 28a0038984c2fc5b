// One connection to the save service's database, behind the few calls the store needs: a
// parameterised statement with its result rows as texts. SQLite (a file, WAL) and PostgreSQL
// (libpq) both serve it with the same SQL, whose parameters are written $1, $2, ... in the
// order they first appear. A connection is used by one thread at a time (the pool hands them
// out).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmora::saved {

using SqlValue = std::variant<std::string, int64_t>;
using SqlRow = std::vector<std::optional<std::string>>;  // none for SQL NULL

struct SqlResult {
    std::vector<SqlRow> rows;
    int64_t changedRows = 0;
};

// A statement the database refused; `conflict` marks a unique-key violation, which the
// store retries.
class SqlError : public std::runtime_error {
  public:
    SqlError(const std::string& what, bool isConflict)
        : std::runtime_error(what), conflict(isConflict) {}
    bool conflict;
};

class SqlConnection {
  public:
    virtual ~SqlConnection() = default;
    // Runs one statement; throws SqlError.
    virtual SqlResult Execute(std::string_view sql, const std::vector<SqlValue>& params = {}) = 0;
    // The statement that opens a transaction which will write: SQLite takes the write lock at
    // once ("BEGIN IMMEDIATE"), so a transaction never fails upgrading a read.
    virtual std::string_view BeginWrite() const { return "BEGIN"; }
    // Whether writers of this database are best queued in the process (one file, one writer)
    // rather than left to the database's own lock waits.
    virtual bool SerialWriters() const { return false; }
    // Upkeep the store runs now and then outside any transaction (SQLite: copying the
    // write-ahead log back into the database without holding up writers).
    virtual void Maintain() {}
};

// Opens a connection for `database`: a postgresql:// (or postgres://) address, else a SQLite
// file path. Throws SqlError with the database's reason.
std::unique_ptr<SqlConnection> OpenSqlConnection(const std::string& database);
std::unique_ptr<SqlConnection> OpenSqliteConnection(const std::string& path);
std::unique_ptr<SqlConnection> OpenPostgresConnection(const std::string& address);
bool IsPostgresAddress(std::string_view database);

}  // namespace velmora::saved
