#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace talvine {

using AppLocationQuery = QList<std::pair<QString, QString>>;

// An in-app location from its path segments and query values, in the order given. Every segment,
// name and value is percent-encoded (a space as %20, "+" as %2B), so a text with "&", "#", "+",
// "/" or any non-ASCII character arrives whole through the router's parser.
QString buildAppLocation(const QStringList& segments, const AppLocationQuery& query = {});

// The conversation address: "/chat/<other user id>" with "name" always, and "avatarUrl" and
// "updatedAt" only when they are not empty.
QString conversationLocation(const QString& otherUserId, const QString& name, const QString& avatarUrl = {},
                             const QString& updatedAt = {});

}  // namespace talvine
