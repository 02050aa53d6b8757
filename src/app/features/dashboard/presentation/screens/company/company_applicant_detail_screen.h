#pragma once

#include "shared/widgets/app/route_placeholder_page.h"

namespace talvine {

// One application of the company's job, with the applicant's profile and documents. Placeholder until the screen is built.
class CompanyApplicantDetailScreen : public RoutePlaceholderPage {
public:
    explicit CompanyApplicantDetailScreen(const QString& applicationId, QWidget* parent = nullptr)
        : RoutePlaceholderPage(QStringLiteral("/company/applicants/") + applicationId, {QStringLiteral("CompanyApplicantDetailScreen")}, parent), m_applicationId(applicationId)
    {
    }

    const QString& applicationId() const { return m_applicationId; }

private:
    QString m_applicationId;
};

}  // namespace talvine
