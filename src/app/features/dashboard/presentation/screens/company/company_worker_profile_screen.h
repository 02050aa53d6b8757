#pragma once

#include "shared/widgets/app/route_placeholder_page.h"

namespace talvine {

// A worker's full profile as a company sees it. Placeholder until the screen is built.
class CompanyWorkerProfileScreen : public RoutePlaceholderPage {
public:
    explicit CompanyWorkerProfileScreen(const QString& workerId, QWidget* parent = nullptr)
        : RoutePlaceholderPage(QStringLiteral("/company/workers/") + workerId, {QStringLiteral("CompanyWorkerProfileScreen")}, parent), m_workerId(workerId)
    {
    }

    const QString& workerId() const { return m_workerId; }

private:
    QString m_workerId;
};

}  // namespace talvine
