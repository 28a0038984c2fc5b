#include "server/sql_connection.h"

namespace velmora::saved {

bool IsPostgresAddress(std::string_view database) {
    return database.starts_with("postgresql://") || database.starts_with("postgres://");
}

std::unique_ptr<SqlConnection> OpenSqlConnection(const std::string& database) {
    if (IsPostgresAddress(database)) return OpenPostgresConnection(database);
    return OpenSqliteConnection(database);
}

}  // namespace velmora::saved
