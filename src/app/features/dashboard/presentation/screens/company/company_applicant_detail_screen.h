#pragma once

// One application to the company's jobs on a page of its own: who applied for which job, the
// status and date, the applicant's profile and documents (each opens in the document viewer).
// The skeleton shows until the first result; a failure shows its text with "Retry", and stays
// while the retry runs.
//
//   auto* page = new CompanyApplicantDetailScreen(container, applicationId);   // the route's page

#include <QString>
#include <QWidget>

class QStackedLayout;

namespace talvine {

namespace state {
class ProviderContainer;
}

class AppButton;
class AppScreenHeader;
class AppText;

class CompanyApplicantDetailScreen : public QWidget {
    Q_OBJECT
public:
    enum class Face { skeleton, error, data };

    CompanyApplicantDetailScreen(state::ProviderContainer& container, const QString& applicationId,
                                 QWidget* parent = nullptr);

    const QString& applicationId() const { return m_applicationId; }
    Face face() const { return m_face; }
    AppScreenHeader* header() const { return m_header; }
    AppText* errorText() const { return m_errorText; }
    AppButton* retryButton() const { return m_retry; }
    // The data face's content (rebuilt for each new result), or nullptr.
    QWidget* content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showDetail();
    void retry();

    state::ProviderContainer& m_container;
    QString m_applicationId;
    AppScreenHeader* m_header;
    QStackedLayout* m_faces;
    AppText* m_errorText;
    AppButton* m_retry;
    QWidget* m_dataHolder;
    QWidget* m_content = nullptr;
    Face m_face = Face::skeleton;
};

}  // namespace talvine
