#pragma once

#include "supabase/supabase_exception.h"

namespace talvine::supabase {

// A REST error: the server's {code, message, details, hint} and the HTTP status (0 when the
// request never got an answer).
class PostgrestException : public SupabaseException {
public:
    PostgrestException(QString message, QString code, QString details, QString hint, int status)
        : SupabaseException(std::move(message)),
          m_code(std::move(code)),
          m_details(std::move(details)),
          m_hint(std::move(hint)),
          m_status(status)
    {}

    const QString& code() const noexcept { return m_code; }
    const QString& details() const noexcept { return m_details; }
    const QString& hint() const noexcept { return m_hint; }
    int status() const noexcept { return m_status; }

private:
    QString m_code;
    QString m_details;
    QString m_hint;
    int m_status;
};

}  // namespace talvine::supabase
