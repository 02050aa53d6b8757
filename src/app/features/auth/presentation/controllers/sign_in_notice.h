#pragma once

#include "state/provider.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

namespace talvine::supabase {
class AuthClient;
}

namespace talvine {

// What the sign-in screen tells the user about the last way in that ended badly: a sign-in link
// that came back with an error or could not be turned into a session, or a session the server
// ended (its refresh token refused once it had expired). It lives outside the screens, which a
// change of the signed-in user rebuilds, and is cleared when a sign-in starts or succeeds.
class SignInNotice : public QObject {
    Q_OBJECT
public:
    enum class Kind { signInFailed, sessionExpired };
    struct Notice {
        Kind kind = Kind::signInFailed;
        QString message;  // the sentence for signInFailed; empty for sessionExpired
        friend bool operator==(const Notice&, const Notice&) = default;
    };

    explicit SignInNotice(supabase::AuthClient& auth, QObject* parent = nullptr);

    const std::optional<Notice>& current() const { return m_current; }
    void clear();

signals:
    void changed();

private:
    void set(std::optional<Notice> notice);

    QPointer<supabase::AuthClient> m_auth;
    std::optional<Notice> m_current;
};

// The notice of the backend client's sign-ins; never disposed. Read once at start, so that a
// failure that comes before the sign-in screen is kept for it.
extern const state::Provider<std::shared_ptr<SignInNotice>> signInNoticeProvider;

}  // namespace talvine
