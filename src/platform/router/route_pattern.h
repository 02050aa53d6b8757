#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace talvine::router {

// A path pattern such as "/company/applicants/:applicationId": literal segments match exactly
// (case-sensitive), ":name" segments match any one non-empty segment and capture it decoded.
class RoutePattern {
public:
    explicit RoutePattern(const QString& pattern);

    const QString& pattern() const { return m_pattern; }
    // The captured parameters when `path` (canonical, without query) matches.
    std::optional<QHash<QString, QString>> match(const QString& path) const;

private:
    QString m_pattern;
    QStringList m_segments;
};

}  // namespace talvine::router
