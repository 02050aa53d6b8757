#pragma once

#include "core/api_response.h"

#include <QSqlError>
#include <QString>

#include <stdexcept>

namespace talvine::backend {

// A PostgreSQL error split into its fields.
struct SqlError {
    QString code;  // SQLSTATE, e.g. "42501"
    QString message;  // primary text
    QString detail;  // empty when absent
    QString hint;  // empty when absent

    // The fields of a QPSQL error (its text carries "ERROR:  ...", "DETAIL:  ...", "HINT:  ..."
    // lines and the SQLSTATE).
    static SqlError fromQSqlError(const QSqlError& error);

    // The HTTP status PostgREST answers this error with; anonymous decides 42501 (401 for the
    // anonymous role, 403 for a signed-in one). "PTxyz" codes answer xyz.
    int httpStatus(bool anonymous) const;

    // PostgREST's body {"code","message","details","hint"} with that status (and
    // "WWW-Authenticate: Bearer" on a 401).
    ApiResponse toPostgrestResponse(bool anonymous) const;

    // The status of a raised "PTxyz" code (e.g. 403 for PT403), 0 for any other code.
    int customStatus() const;
};

// Thrown by Database helpers when a statement fails.
class SqlException : public std::runtime_error {
public:
    explicit SqlException(SqlError error);
    const SqlError& error() const { return m_error; }

private:
    SqlError m_error;
};

}  // namespace talvine::backend
