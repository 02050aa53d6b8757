#pragma once

#include <QString>

namespace talvine {

// The home route of a role: "/company" for "company", "/worker" for any other role.
QString dashboardHomeForRole(const QString& role);

// The location moved onto the role's side of the app: the entry screens lead to the role's home,
// the other side's tabs to the matching tab of this side (or its home).
QString normalizeDashboardLocationForRole(const QString& location, const QString& role);

}  // namespace talvine
