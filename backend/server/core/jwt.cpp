/*
 * Signs and checks HS256 tokens. sign builds the base64url header and claims segments and appends
 * the HMAC-SHA256 of "header.claims" under the secret. verify splits a token, decodes both JSON
 * segments, insists on alg HS256, recomputes that signature and compares it with the third
 * segment, then tests exp, nbf and iat against the given time widened by the leeway. A step that
 * fails returns an Error whose failure names the stage that rejected the token.
 */
#include "core/jwt.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>

#include <cmath>
#include <limits>
#include <optional>

namespace talvine::backend {
namespace {

constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

std::optional<QJsonObject> decodeSegment(const QByteArray& segment)
{
    // AbortOnBase64DecodingErrors makes a segment with characters outside the base64url alphabet
    // fail, instead of being decoded with them skipped.
    const auto decoded = QByteArray::fromBase64Encoding(segment, kBase64Url | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson(*decoded, &error);
    // A segment that is valid JSON but an array or scalar is rejected too, so header and claims
    // are always objects past this point.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

bool constantTimeEquals(const QByteArray& a, const QByteArray& b)
{
    // Unequal lengths return at once. For equal lengths every byte is XORed into one accumulator,
    // so the time taken does not depend on where the first difference lies.
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

}  // namespace

Jwt::Jwt(QByteArray secret, qint64 leewaySeconds) : m_secret(std::move(secret)), m_leeway(leewaySeconds) {}

QByteArray Jwt::signature(const QByteArray& signingInput) const
{
    return QMessageAuthenticationCode::hash(signingInput, m_secret, QCryptographicHash::Sha256).toBase64(kBase64Url);
}

QByteArray Jwt::sign(const QJsonObject& claims) const
{
    // Built once on first use and reused by every call.
    static const QByteArray header = QJsonDocument(QJsonObject{{"alg", "HS256"}, {"typ", "JWT"}})
                                         .toJson(QJsonDocument::Compact)
                                         .toBase64(kBase64Url);
    const QByteArray input = header + '.' + QJsonDocument(claims).toJson(QJsonDocument::Compact).toBase64(kBase64Url);
    return input + '.' + signature(input);
}

Jwt::Result Jwt::verify(const QByteArray& token) const
{
    return verify(token, QDateTime::currentSecsSinceEpoch());
}

Jwt::Result Jwt::verify(const QByteArray& token, qint64 nowSecs) const
{
    const auto parts = token.split('.');
    if (parts.size() != 3)
        return Error{Failure::Malformed, QStringLiteral("token is malformed")};
    const auto header = decodeSegment(parts[0]);
    const auto claims = decodeSegment(parts[1]);
    if (!header || !claims)
        return Error{Failure::Malformed, QStringLiteral("token is malformed")};
    // Checked before the signature, so a token naming another algorithm is refused whatever its
    // third segment holds.
    if (header->value("alg").toString() != QLatin1String("HS256"))
        return Error{Failure::BadSignature, QStringLiteral("signing method is not HS256")};
    if (!constantTimeEquals(signature(parts[0] + '.' + parts[1]), parts[2]))
        return Error{Failure::BadSignature, QStringLiteral("signature is invalid")};

    auto number = [&](const char* key) -> std::optional<double> {
        const auto value = claims->value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        // Missing or null claims are skipped. A present value that is not a number, a string for
        // example, becomes NaN and makes the token malformed.
        return value.toDouble(std::numeric_limits<double>::quiet_NaN());
    };
    if (const auto exp = number("exp")) {
        if (std::isnan(*exp))
            return Error{Failure::Malformed, QStringLiteral("token is malformed")};
        // With the default 30 s leeway and exp 1000, now 1030 still passes and 1031 is expired.
        if (static_cast<double>(nowSecs) > *exp + static_cast<double>(m_leeway))
            return Error{Failure::Expired, QStringLiteral("token is expired")};
    }
    for (const char* key : {"nbf", "iat"}) {
        if (const auto notBefore = number(key)) {
            if (std::isnan(*notBefore))
                return Error{Failure::Malformed, QStringLiteral("token is malformed")};
            // nbf and iat share this rule: with iat 1000 and a 30 s leeway, now 970 passes and 969
            // is not valid yet.
            if (static_cast<double>(nowSecs) + static_cast<double>(m_leeway) < *notBefore)
                return Error{Failure::NotYetValid, QStringLiteral("token is not valid yet")};
        }
    }
    return *claims;
}

}  // namespace talvine::backend
