/*
 * Builds in-app location strings from path segments and ordered query pairs, percent-encoding
 * every piece, and forms the conversation address with it.
 */
#include "core/routes/app_location.h"

#include <QUrl>

namespace talvine {

QString buildAppLocation(const QStringList& segments, const AppLocationQuery& query)
{
    QString location;
    for (const QString& segment : segments)
        location += QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(segment));
    // No segments gives the root "/"; an empty segment still adds a lone slash.
    if (location.isEmpty())
        location = QStringLiteral("/");
    QChar separator = QLatin1Char('?');
    for (const auto& [name, value] : query) {
        location += separator + QString::fromLatin1(QUrl::toPercentEncoding(name)) + QLatin1Char('=')
            + QString::fromLatin1(QUrl::toPercentEncoding(value));
        // For example, segments {"chat", "u 1"} with name "A&B" give "/chat/u%201?name=A%26B".
        separator = QLatin1Char('&');
    }
    return location;
}

QString conversationLocation(const QString& otherUserId, const QString& name, const QString& avatarUrl,
                             const QString& updatedAt)
{
    AppLocationQuery query{{QStringLiteral("name"), name}};
    if (!avatarUrl.isEmpty())
        query.append({QStringLiteral("avatarUrl"), avatarUrl});
    if (!updatedAt.isEmpty())
        query.append({QStringLiteral("updatedAt"), updatedAt});
    return buildAppLocation({QStringLiteral("chat"), otherUserId}, query);
}

}  // namespace talvine
