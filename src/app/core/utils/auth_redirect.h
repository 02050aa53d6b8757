#pragma once

#include <QString>
#include <QUrl>

namespace talvine {

// The app-scheme addresses the browser and the password-reset e-mail return to.
class AuthRedirect {
public:
    AuthRedirect() = delete;

    static constexpr const char kScheme[] = "talvine";
    // Where the OAuth sign-in returns.
    static QString signInRedirectTo() { return QStringLiteral("talvine://auth"); }
    static QUrl passwordRecoveryUri()
    {
        QUrl url;
        url.setScheme(QStringLiteral("talvine"));
        url.setHost(QStringLiteral("auth"));
        url.setPath(QStringLiteral("/password-recovery"));
        return url;
    }
    static QString passwordRecoveryRedirectTo() { return signInRedirectTo() + QStringLiteral("/password-recovery"); }
};

}  // namespace talvine
