/*
 * Matches slash-separated paths against a pattern segment by segment, capturing ':name' segments
 * as percent-decoded text.
 */
#include "router/route_pattern.h"

#include <QUrl>

namespace talvine::router {

// Empty parts are skipped, so "/a//b/" and "a/b" give the same segments.
RoutePattern::RoutePattern(const QString& pattern)
    : m_pattern(pattern), m_segments(pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts))
{}

std::optional<QHash<QString, QString>> RoutePattern::match(const QString& path) const
{
    const QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Segment counts must agree: "/users/:id" matches "/users/7" (id = "7") but not
    // "/users/7/edit".
    if (segments.size() != m_segments.size())
        return std::nullopt;
    QHash<QString, QString> parameters;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString& expected = m_segments.at(i);
        if (expected.startsWith(QLatin1Char(':')))
            parameters.insert(expected.mid(1), QUrl::fromPercentEncoding(segments.at(i).toUtf8()));
        else if (expected != segments.at(i))
            return std::nullopt;
    }
    return parameters;
}

}  // namespace talvine::router
