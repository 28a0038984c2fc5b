// The save service's storage: uploads per game and owner (an account or an installation), the
// accounts' password hashes and the analytics events, on SQLite or PostgreSQL with one schema
// and one set of parameterised queries. Each upload is a new generation; the newest few per
// owner are kept so an operator can roll a bad one back (delete the newest generation). Any
// thread: each call takes a connection from a pool.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/sql_connection.h"

namespace velmora::saved {

struct UploadRecord {
    int64_t generation = 0;
    std::string gameData;
    std::string deviceModel;
    int64_t uploadedAt = 0;  // seconds since 1970
};

struct AnalyticsRecord {
    std::string event;
    int64_t id = 0;
    std::string platform;
    std::string appUuid;
};

class SaveStore {
  public:
    // Connects (at most `connections` at once) and creates the schema where missing. Throws
    // SqlError.
    SaveStore(std::string database, size_t connections, int keptUploads);
    ~SaveStore();
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    // Stores a new generation and drops those beyond the kept number.
    void PutUpload(const std::string& gameId, const std::string& owner, const UploadRecord& upload);
    std::optional<std::string> LatestUpload(const std::string& gameId, const std::string& owner);
    // Newest first.
    std::vector<UploadRecord> Uploads(const std::string& gameId, const std::string& owner);

    std::optional<std::string> AccountHash(const std::string& gameId, const std::string& email);
    // False when the account exists already (its hash is left as it was).
    bool AddAccount(const std::string& gameId, const std::string& email,
                    const std::string& passwordHash);

    void AddAnalytics(const std::string& gameId, const std::vector<AnalyticsRecord>& events,
                      int64_t receivedAt);

  private:
    class Lease;
    std::unique_ptr<SqlConnection> Acquire();
    void Release(std::unique_ptr<SqlConnection> connection);
    // The first column of the first row, none without rows or for NULL.
    std::optional<std::string> FirstText(std::string_view sql, const std::vector<SqlValue>& params);

    const std::string database_;
    const size_t maxConnections_;
    const int keptUploads_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::vector<std::unique_ptr<SqlConnection>> idle_;
    size_t open_ = 0;
    std::mutex writeMutex_;
    // Runs the connections' upkeep every half second until the store goes.
    std::thread upkeep_;
    bool stopping_ = false;  // under mutex_
    std::condition_variable stop_;
};

}  // namespace velmora::saved
