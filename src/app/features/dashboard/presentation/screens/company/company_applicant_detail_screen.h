#pragma once

// One application to the company's jobs on a page of its own: who applied for which job, the
// status and date, the applicant's profile and documents (each opens in the document viewer).
// The skeleton shows until the first result; a failure shows its text with "Retry", and stays
// while the retry runs.
//
//   auto* page = new CompanyApplicantDetailScreen(container, applicationId);   // the route's page

#include "features/dashboard/presentation/screens/company/company_detail_screen.h"

#include <QString>

namespace talvine {

class CompanyApplicantDetailScreen : public CompanyDetailScreen {
    Q_OBJECT
public:
    CompanyApplicantDetailScreen(state::ProviderContainer& container, const QString& applicationId,
                                 QWidget* parent = nullptr);

    const QString& applicationId() const { return m_applicationId; }
    // The data face's content (rebuilt for each new result), or nullptr.
    QWidget* content() const { return m_content; }

private:
    void showDetail();
    void retry() override;

    QString m_applicationId;
    QWidget* m_content = nullptr;
};

}  // namespace talvine
