/*
 * Makes PKCE code verifiers and their S256 challenges.
 */
#include "supabase/pkce.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace talvine::supabase {

QString Pkce::generateVerifier()
{
    static constexpr char kHex[] = "0123456789abcdef";
    QString verifier;
    verifier.reserve(112);
    auto* rng = QRandomGenerator::system();
    // Each of 56 random words gives one byte as two hex digits (bits 4-7, then 0-3), making 112
    // characters.
    for (int i = 0; i < 56; ++i) {
        const quint32 value = rng->generate();
        verifier.append(QLatin1Char(kHex[(value >> 4) & 0xF]));
        verifier.append(QLatin1Char(kHex[value & 0xF]));
    }
    return verifier;
}

QString Pkce::challenge(const QString& verifier)
{
    // The verifier is ASCII hex, so its Latin-1 bytes are exactly its text.
    const QByteArray digest = QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

}  // namespace talvine::supabase
