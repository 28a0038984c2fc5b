#include "server/save_store.h"

#include <chrono>
#include <utility>

namespace velmora::saved {
namespace {

// Plain SQL both databases read the same way: TEXT and BIGINT columns, $n parameters.
constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS uploads ("
    " game_id TEXT NOT NULL, owner TEXT NOT NULL, generation BIGINT NOT NULL,"
    " game_data TEXT NOT NULL, device_model TEXT NOT NULL, uploaded_at BIGINT NOT NULL,"
    " PRIMARY KEY (game_id, owner, generation))",
    "CREATE TABLE IF NOT EXISTS accounts ("
    " game_id TEXT NOT NULL, email TEXT NOT NULL, password_hash TEXT NOT NULL,"
    " PRIMARY KEY (game_id, email))",
    "CREATE TABLE IF NOT EXISTS analytics_events ("
    " game_id TEXT NOT NULL, event TEXT NOT NULL, event_id BIGINT NOT NULL,"
    " platform TEXT NOT NULL, app_uuid TEXT NOT NULL, received_at BIGINT NOT NULL)",
};

constexpr const char* kInsertUpload =
    "INSERT INTO uploads (game_id, owner, generation, game_data, device_model, uploaded_at)"
    " SELECT $1, $2, COALESCE(MAX(generation), 0) + 1, $3, $4, CAST($5 AS BIGINT) FROM uploads"
    " WHERE game_id = $1 AND owner = $2"
    " ON CONFLICT DO NOTHING";
constexpr const char* kPruneUploads =
    "DELETE FROM uploads WHERE game_id = $1 AND owner = $2 AND generation <= "
    "(SELECT MAX(generation) FROM uploads WHERE game_id = $1 AND owner = $2) - CAST($3 AS BIGINT)";
constexpr const char* kLatestUpload =
    "SELECT game_data FROM uploads WHERE game_id = $1 AND owner = $2"
    " ORDER BY generation DESC LIMIT 1";
constexpr const char* kAllUploads =
    "SELECT generation, game_data, device_model, uploaded_at FROM uploads"
    " WHERE game_id = $1 AND owner = $2 ORDER BY generation DESC";
constexpr const char* kAccountHash =
    "SELECT password_hash FROM accounts WHERE game_id = $1 AND email = $2";
constexpr const char* kInsertAccount =
    "INSERT INTO accounts (game_id, email, password_hash) VALUES ($1, $2, $3)"
    " ON CONFLICT DO NOTHING";
constexpr const char* kInsertAnalytics =
    "INSERT INTO analytics_events (game_id, event, event_id, platform, app_uuid, received_at)"
    " VALUES ($1, $2, $3, $4, $5, $6)";

// Uploads of one owner at the same moment may pick the same generation; the losers try again,
// a little later each time, this often.
constexpr int kUploadAttempts = 50;

}  // namespace

// A pooled connection for one call. A connection whose statement failed for another reason
// than a key conflict may be broken (a restarted database): it is closed, not pooled.
class SaveStore::Lease {
  public:
    explicit Lease(SaveStore& store) : store_(store), connection_(store.Acquire()) {}
    ~Lease() {
        if (healthy_)
            store_.Release(std::move(connection_));
        else
            store_.Release(nullptr);
    }
    SqlResult Execute(std::string_view sql, const std::vector<SqlValue>& params = {}) {
        try {
            return connection_->Execute(sql, params);
        } catch (const SqlError& error) {
            if (!error.conflict) healthy_ = false;
            throw;
        }
    }
    void Maintain() {
        try {
            connection_->Maintain();
        } catch (const SqlError&) {
            healthy_ = false;
            throw;
        }
    }
    // Runs `body` in a write transaction, rolled back when it throws. SQLite's writers queue on
    // the store's mutex instead of sleeping in the database's lock waits.
    template <typename Body>
    auto Transaction(Body body) {
        std::unique_lock<std::mutex> serial;
        if (connection_->SerialWriters()) serial = std::unique_lock(store_.writeMutex_);
        Execute(connection_->BeginWrite());
        try {
            auto result = body();
            Execute("COMMIT");
            return result;
        } catch (...) {
            try {
                connection_->Execute("ROLLBACK", {});
            } catch (const SqlError&) {
                healthy_ = false;
            }
            throw;
        }
    }

  private:
    SaveStore& store_;
    std::unique_ptr<SqlConnection> connection_;
    bool healthy_ = true;
};

SaveStore::SaveStore(std::string database, size_t connections, int keptUploads)
    : database_(std::move(database)),
      maxConnections_(connections > 0 ? connections : 1),
      keptUploads_(keptUploads > 0 ? keptUploads : 1) {
    Lease lease(*this);
    for (const char* statement : kSchema) lease.Execute(statement);
    upkeep_ = std::thread([this] {
        std::unique_lock lock(mutex_);
        while (!stop_.wait_for(lock, std::chrono::milliseconds(500), [&] { return stopping_; })) {
            lock.unlock();
            try {
                Lease upkeep(*this);
                upkeep.Maintain();
            } catch (const SqlError&) {
                // The next round tries again; a broken connection was dropped.
            }
            lock.lock();
        }
    });
}

SaveStore::~SaveStore() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    if (upkeep_.joinable()) upkeep_.join();
}

std::unique_ptr<SqlConnection> SaveStore::Acquire() {
    std::unique_lock lock(mutex_);
    released_.wait(lock, [&] { return !idle_.empty() || open_ < maxConnections_; });
    if (!idle_.empty()) {
        std::unique_ptr<SqlConnection> connection = std::move(idle_.back());
        idle_.pop_back();
        return connection;
    }
    ++open_;
    lock.unlock();
    try {
        return OpenSqlConnection(database_);
    } catch (...) {
        Release(nullptr);
        throw;
    }
}

void SaveStore::Release(std::unique_ptr<SqlConnection> connection) {
    {
        std::lock_guard lock(mutex_);
        if (connection)
            idle_.push_back(std::move(connection));
        else
            --open_;
    }
    released_.notify_one();
}

void SaveStore::PutUpload(const std::string& gameId, const std::string& owner,
                          const UploadRecord& upload) {
    Lease lease(*this);
    for (int attempt = 1;; ++attempt) {
        const bool stored = lease.Transaction([&] {
            const SqlResult inserted = lease.Execute(
                kInsertUpload,
                {gameId, owner, upload.gameData, upload.deviceModel, upload.uploadedAt});
            if (inserted.changedRows == 0) return false;
            lease.Execute(kPruneUploads, {gameId, owner, int64_t{keptUploads_}});
            return true;
        });
        if (stored) return;
        if (attempt == kUploadAttempts) throw SqlError("upload kept conflicting with others", true);
        std::this_thread::sleep_for(std::chrono::milliseconds(attempt));
    }
}

std::optional<std::string> SaveStore::FirstText(std::string_view sql,
                                                const std::vector<SqlValue>& params) {
    Lease lease(*this);
    const SqlResult result = lease.Execute(sql, params);
    if (result.rows.empty() || result.rows[0].empty()) return std::nullopt;
    return result.rows[0][0];
}

std::optional<std::string> SaveStore::LatestUpload(const std::string& gameId,
                                                   const std::string& owner) {
    return FirstText(kLatestUpload, {gameId, owner});
}

std::vector<UploadRecord> SaveStore::Uploads(const std::string& gameId, const std::string& owner) {
    Lease lease(*this);
    std::vector<UploadRecord> uploads;
    for (const SqlRow& row : lease.Execute(kAllUploads, {gameId, owner}).rows) {
        uploads.push_back({std::stoll(row[0].value_or("0")), row[1].value_or(""),
                           row[2].value_or(""), std::stoll(row[3].value_or("0"))});
    }
    return uploads;
}

std::optional<std::string> SaveStore::AccountHash(const std::string& gameId,
                                                  const std::string& email) {
    return FirstText(kAccountHash, {gameId, email});
}

bool SaveStore::AddAccount(const std::string& gameId, const std::string& email,
                           const std::string& passwordHash) {
    Lease lease(*this);
    return lease.Execute(kInsertAccount, {gameId, email, passwordHash}).changedRows > 0;
}

void SaveStore::AddAnalytics(const std::string& gameId, const std::vector<AnalyticsRecord>& events,
                             int64_t receivedAt) {
    Lease lease(*this);
    lease.Transaction([&] {
        for (const AnalyticsRecord& event : events) {
            lease.Execute(kInsertAnalytics, {gameId, event.event, event.id, event.platform,
                                             event.appUuid, receivedAt});
        }
        return true;
    });
}

}  // namespace velmora::saved
