#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace talvine::supabase {

// Base of every error the backend client raises. message() is the text a describer may show.
class SupabaseException : public std::exception {
public:
    explicit SupabaseException(QString message) : m_message(std::move(message)), m_what(m_message.toUtf8()) {}

    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

}  // namespace talvine::supabase
