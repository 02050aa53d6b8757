/*
 * Compares optional user ids by value and builds subtree keys; for example, generation 3 with user
 * "u1" gives "session-3-u1".
 */
#include "core/utils/session_contract.h"

namespace talvine {

bool didAuthUserChange(const std::optional<QString>& previous, const std::optional<QString>& next)
{
    return previous != next;
}

QString sessionGenerationKey(int generation, const std::optional<QString>& userId)
{
    return QStringLiteral("session-") + QString::number(generation) + QLatin1Char('-')
        + userId.value_or(QStringLiteral("signed-out"));
}

}  // namespace talvine
