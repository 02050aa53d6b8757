#pragma once

#include "supabase/supabase_exception.h"

namespace talvine::supabase {

// A storage error. statusCode() is the semantic status the server put in its body ("409",
// "403", "404"; the HTTP status itself is mostly 400), error() its legacy name, code() its
// error code ("ResourceAlreadyExists"), httpStatus() the HTTP status (0 without an answer).
class StorageException : public SupabaseException {
public:
    StorageException(QString message, QString statusCode, QString error, QString code, int httpStatus)
        : SupabaseException(std::move(message)),
          m_statusCode(std::move(statusCode)),
          m_error(std::move(error)),
          m_code(std::move(code)),
          m_httpStatus(httpStatus)
    {}

    const QString& statusCode() const noexcept { return m_statusCode; }
    const QString& error() const noexcept { return m_error; }
    const QString& code() const noexcept { return m_code; }
    int httpStatus() const noexcept { return m_httpStatus; }

private:
    QString m_statusCode;
    QString m_error;
    QString m_code;
    int m_httpStatus;
};

}  // namespace talvine::supabase
