/*
 * Maps a role to its dashboard home and moves any location onto that role's side, so the redirect
 * gate can compare the result with where navigation was heading.
 */
#include "core/routes/dashboard_location.h"

#include <QStringList>

namespace talvine {
namespace {

struct TabPair {
    const char* worker;
    const char* company;
};

// Tabs with a counterpart on the other side.
constexpr TabPair kPairedTabs[] = {
    {"/worker", "/company"},
    {"/worker/jobs", "/company/jobs"},
    {"/worker/chat", "/company/chat"},
    {"/worker/profile", "/company/profile"},
};

}  // namespace

QString dashboardHomeForRole(const QString& role)
{
    return role == QLatin1String("company") ? QStringLiteral("/company") : QStringLiteral("/worker");
}

QString normalizeDashboardLocationForRole(const QString& location, const QString& role)
{
    // An empty location, the root, and the sign-in, reset, recovery and role screens are entry
    // points that lead to the role's home.
    static const QStringList entryLocations{
        QString(),
        QStringLiteral("/"),
        QStringLiteral("/login"),
        QStringLiteral("/forgot-password"),
        QStringLiteral("/password-recovery"),
        QStringLiteral("/role-selection"),
    };
    if (entryLocations.contains(location))
        return dashboardHomeForRole(role);

    const bool company = role == QLatin1String("company");
    // Paired tabs map one to one: "/worker/jobs" under role "company" becomes "/company/jobs",
    // while "/worker/applications" has no pair and falls to the prefix check, becoming "/company".
    for (const TabPair& tab : kPairedTabs) {
        if (location == QLatin1String(tab.worker))
            return company ? QString::fromLatin1(tab.company) : location;
        if (location == QLatin1String(tab.company))
            return company ? location : QString::fromLatin1(tab.worker);
    }
    if (location.startsWith(QLatin1String("/worker")))
        return company ? QStringLiteral("/company") : location;
    if (location.startsWith(QLatin1String("/company")))
        return company ? location : QStringLiteral("/worker");
    // Locations on neither side, such as "/chat/…" or "/language-selection", pass through
    // unchanged.
    return location;
}

}  // namespace talvine
