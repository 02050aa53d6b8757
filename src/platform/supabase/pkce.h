#pragma once

#include <QString>

namespace talvine::supabase {

// Proof Key for Code Exchange (RFC 7636) with the S256 method.
class Pkce {
public:
    // 112 lowercase hex characters from the system's CSPRNG.
    static QString generateVerifier();
    // base64url(SHA-256(verifier)) without padding: 43 characters.
    static QString challenge(const QString& verifier);
    static constexpr const char kMethod[] = "s256";
};

}  // namespace talvine::supabase
