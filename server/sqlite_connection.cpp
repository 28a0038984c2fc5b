#include <sqlite3.h>

#include <filesystem>
#include <system_error>

#include "server/sql_connection.h"

namespace velmora::saved {
namespace {

class SqliteConnection final : public SqlConnection {
  public:
    explicit SqliteConnection(const std::string& path) {
        // The file may be the first thing in a fresh data folder.
        const std::filesystem::path parent = std::filesystem::path(path).parent_path();
        std::error_code ignored;
        if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
        const int opened = sqlite3_open_v2(
            path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
            nullptr);
        if (opened != SQLITE_OK) {
            const std::string reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(opened);
            sqlite3_close(db_);
            throw SqlError("cannot open " + path + ": " + reason, false);
        }
        // Writers wait for each other instead of failing at once; readers never block a writer.
        sqlite3_busy_timeout(db_, 10000);
        Execute("PRAGMA journal_mode=WAL", {});
        Execute("PRAGMA synchronous=NORMAL", {});
        // The store checkpoints from its upkeep thread, so no writer pays for it.
        Execute("PRAGMA wal_autocheckpoint=0", {});
    }
    ~SqliteConnection() override { sqlite3_close(db_); }

    SqlResult Execute(std::string_view sql, const std::vector<SqlValue>& params) override {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement,
                               nullptr) != SQLITE_OK) {
            throw Failure();
        }
        struct Finalizer {
            sqlite3_stmt* s;
            ~Finalizer() { sqlite3_finalize(s); }
        } finalizer{statement};
        for (size_t i = 0; i < params.size(); ++i) {
            const int index = static_cast<int>(i) + 1;
            const int bound =
                std::holds_alternative<int64_t>(params[i])
                    ? sqlite3_bind_int64(statement, index, std::get<int64_t>(params[i]))
                    : sqlite3_bind_text(statement, index, std::get<std::string>(params[i]).data(),
                                        static_cast<int>(std::get<std::string>(params[i]).size()),
                                        SQLITE_TRANSIENT);
            if (bound != SQLITE_OK) throw Failure();
        }
        SqlResult result;
        for (;;) {
            const int step = sqlite3_step(statement);
            if (step == SQLITE_DONE) break;
            if (step != SQLITE_ROW) throw Failure();
            SqlRow row;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                if (sqlite3_column_type(statement, column) == SQLITE_NULL) {
                    row.emplace_back();
                    continue;
                }
                const auto* text = sqlite3_column_text(statement, column);
                row.emplace_back(
                    std::string(reinterpret_cast<const char*>(text),
                                static_cast<size_t>(sqlite3_column_bytes(statement, column))));
            }
            result.rows.push_back(std::move(row));
        }
        result.changedRows = sqlite3_changes(db_);
        return result;
    }

    std::string_view BeginWrite() const override { return "BEGIN IMMEDIATE"; }
    bool SerialWriters() const override { return true; }
    void Maintain() override { Execute("PRAGMA wal_checkpoint(PASSIVE)", {}); }

  private:
    SqlError Failure() const {
        const int code = sqlite3_extended_errcode(db_);
        return SqlError(sqlite3_errmsg(db_),
                        code == SQLITE_CONSTRAINT_PRIMARYKEY || code == SQLITE_CONSTRAINT_UNIQUE);
    }

    sqlite3* db_ = nullptr;
};

}  // namespace

std::unique_ptr<SqlConnection> OpenSqliteConnection(const std::string& path) {
    return std::make_unique<SqliteConnection>(path);
}

}  // namespace velmora::saved
