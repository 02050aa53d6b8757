#pragma once

#include <QHash>
#include <QString>
#include <optional>

namespace talvine::router {

// One location as the router sees it: what was asked for, what matched and its parameters.
struct RouterState {
    // The location with its query ("/chat/42?name=Ann").
    QString uri;
    // The path that matched, without query ("/chat/42"); the path asked for when nothing matched.
    QString matchedLocation;
    // The matched route's pattern ("/chat/:otherUserId"); empty when nothing matched.
    QString fullPath;
    // Decoded path parameters by name.
    QHash<QString, QString> pathParameters;
    // Decoded query parameters (a repeated name keeps its last value; "+" reads as a space).
    QHash<QString, QString> queryParameters;

    // The path parameter, or the empty text when the route has none of that name.
    QString pathParameter(const QString& name) const { return pathParameters.value(name); }
    std::optional<QString> queryParameter(const QString& name) const
    {
        auto it = queryParameters.constFind(name);
        if (it == queryParameters.constEnd())
            return std::nullopt;
        return *it;
    }
};

// A location split into its canonical path (no trailing slash but for "/") and decoded query.
struct ParsedLocation {
    QString path;
    QHash<QString, QString> query;
    // Canonical path plus the query as given.
    QString uri;
};

ParsedLocation parseLocation(const QString& location);

}  // namespace talvine::router
