#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace talvine::backend {

// One HTTP request as a service sees it: the path below the service's prefix (e.g. "jobs",
// "rpc/delete_user", "" for the prefix itself), the query decoded in order ('+' is a space), the
// header names in lower case. A mount that spools bodies hands the body over as a file instead
// (bodyFile; body is then empty), which the service may move away.
struct ApiRequest {
    QByteArray method;
    QString path;
    QList<std::pair<QString, QString>> query;
    QHash<QByteArray, QByteArray> headers;
    QByteArray body;
    QString bodyFile;

    QByteArray header(const QByteArray& lowerCaseName) const { return headers.value(lowerCaseName); }
    bool hasHeader(const QByteArray& lowerCaseName) const { return headers.contains(lowerCaseName); }

    // The first value of a query parameter, if present.
    std::optional<QString> queryValue(const QString& name) const
    {
        for (const auto& [key, value] : query) {
            if (key == name)
                return value;
        }
        return std::nullopt;
    }
};

}  // namespace talvine::backend
