#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace talvine::supabase {

using QueryItems = QList<QPair<QString, QString>>;

// key=value pairs joined by '&', every byte outside the unreserved set percent-encoded (so a
// value can never carry '&', '=', '+' or '#' into the query's structure).
QString encodeQuery(const QueryItems& items);
// base with path appended and the query set from items.
QUrl buildUrl(const QUrl& base, const QString& path, const QueryItems& items = {});

}  // namespace talvine::supabase
