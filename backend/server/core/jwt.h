#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <variant>

namespace talvine::backend {

// HS256 JSON Web Tokens signed with one shared secret.
class Jwt {
public:
    enum class Failure { Malformed, BadSignature, Expired, NotYetValid };
    struct Error {
        Failure failure;
        QString message;
    };
    using Result = std::variant<QJsonObject, Error>;

    explicit Jwt(QByteArray secret, qint64 leewaySeconds = 30);

    // The compact token of these claims (header {"alg":"HS256","typ":"JWT"}).
    QByteArray sign(const QJsonObject& claims) const;

    // The claims of a token with a valid signature whose exp/nbf/iat (if present) hold at nowSecs,
    // allowing the leeway.
    Result verify(const QByteArray& token, qint64 nowSecs) const;
    Result verify(const QByteArray& token) const;

private:
    QByteArray signature(const QByteArray& signingInput) const;

    QByteArray m_secret;
    qint64 m_leeway;
};

}  // namespace talvine::backend
