#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace talvine {

// A failure raised by the app's own code (a provider that finds its input unusable, a reply of
// the wrong shape). Its text form is "Exception: " followed by the message, which is what the
// error views and describers show for it.
class AppException : public std::exception {
public:
    explicit AppException(QString message)
        : m_message(std::move(message)), m_what(QStringLiteral("Exception: %1").arg(m_message).toUtf8())
    {}

    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

}  // namespace talvine
