#pragma once

#include <QString>
#include <QUrl>
#include <QUrlQuery>

namespace talvine::backend {

// Where the sign-in service may send a browser back to: the app's own "talvine:" addresses, a
// loopback address (any port), or the site itself. Anything else falls back to the site address.
class RedirectPolicy {
public:
    explicit RedirectPolicy(QString siteUrl) : m_siteUrl(std::move(siteUrl)) {}

    bool isAllowed(const QString& address) const;
    // address when allowed, else the site address.
    QString resolve(const QString& address) const;
    const QString& siteUrl() const { return m_siteUrl; }

    // address with these query items added (existing ones kept).
    static QString withQuery(const QString& address, const QList<std::pair<QString, QString>>& items);
    // address with error=..&error_code=..&error_description=.. in its query and fragment (the
    // fragment also ends with an empty "sb" marker).
    static QString withError(const QString& address, const QString& error, const QString& errorCode,
                             const QString& description);

private:
    QString m_siteUrl;
};

}  // namespace talvine::backend
