#pragma once

#include <QString>

#include <optional>

namespace talvine {

// The role whose home a user was last led to, kept in the preferences under the user's id, so
// that at the next start the home's reads can begin beside the gate's read of the role instead of
// after it. Only a head start: the gate always decides from the `users` row.
class HomeRoleHint {
public:
    static std::optional<QString> read(const QString& userId);
    static void write(const QString& userId, const QString& role);

private:
    static QString keyFor(const QString& userId);
};

}  // namespace talvine
