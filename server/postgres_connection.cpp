/*
 * Runs SQL on one PostgreSQL connection through libpq and turns the answers into SqlResult rows.
 * The constructor connects or throws, so callers do not receive an object that failed to connect.
 * Failures leave as SqlError, whose flag tells a unique-key violation from other errors.
 */
#include <libpq-fe.h>

#include "server/sql_connection.h"

namespace velmora::saved {
namespace {

// SQLSTATE of a unique-key violation.
constexpr std::string_view kUniqueViolation = "23505";

class PostgresConnection final : public SqlConnection {
  public:
    explicit PostgresConnection(const std::string& address) : conn_(PQconnectdb(address.c_str())) {
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            // libpq's message names host and port, never the password.
            const std::string reason = conn_ ? PQerrorMessage(conn_) : "out of memory";
            // A constructor that throws does not run its destructor, so the connection is ended by
            // hand; PQfinish accepts null.
            PQfinish(conn_);
            throw SqlError("cannot connect to PostgreSQL: " + reason, false);
        }
        Execute("SET client_min_messages TO WARNING", {});
    }
    ~PostgresConnection() override { PQfinish(conn_); }

    SqlResult Execute(std::string_view sql, const std::vector<SqlValue>& params) override {
        std::vector<std::string> texts;
        texts.reserve(params.size());
        for (const SqlValue& value : params) {
            // Integers travel as decimal text, 42 as "42"; the server works out each parameter's
            // type from the statement.
            texts.push_back(std::holds_alternative<int64_t>(value)
                                ? std::to_string(std::get<int64_t>(value))
                                : std::get<std::string>(value));
        }
        std::vector<const char*> values;
        std::vector<int> lengths;
        // Pointers are taken only once texts is complete, since a growing vector could move the
        // strings.
        for (const std::string& text : texts) {
            values.push_back(text.c_str());
            lengths.push_back(static_cast<int>(text.size()));
        }
        const std::string statement(sql);
        PGresult* raw = PQexecParams(conn_, statement.c_str(), static_cast<int>(values.size()),
                                     nullptr, values.data(), lengths.data(), nullptr, 0);
        // Frees the answer on the throwing path too.
        std::unique_ptr<PGresult, decltype(&PQclear)> answer(raw, &PQclear);
        const ExecStatusType status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const char* state = raw ? PQresultErrorField(raw, PG_DIAG_SQLSTATE) : nullptr;
            throw SqlError(PQerrorMessage(conn_), state && state == kUniqueViolation);
        }
        SqlResult result;
        for (int r = 0; r < PQntuples(raw); ++r) {
            SqlRow row;
            for (int c = 0; c < PQnfields(raw); ++c) {
                // PQgetvalue gives an empty string for NULL, so NULL has to be asked for
                // separately.
                if (PQgetisnull(raw, r, c)) {
                    row.emplace_back();
                } else {
                    row.emplace_back(std::string(PQgetvalue(raw, r, c),
                                                 static_cast<size_t>(PQgetlength(raw, r, c))));
                }
            }
            result.rows.push_back(std::move(row));
        }
        // The count comes as text: an UPDATE of three rows gives "3", a SELECT its row count, and
        // SET an empty string, which becomes 0.
        const char* changed = PQcmdTuples(raw);
        result.changedRows = changed && *changed ? std::stoll(changed) : 0;
        return result;
    }

  private:
    PGconn* conn_;
};

}  // namespace

std::unique_ptr<SqlConnection> OpenPostgresConnection(const std::string& address) {
    return std::make_unique<PostgresConnection>(address);
}

}  // namespace velmora::saved
