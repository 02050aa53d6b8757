#pragma once

// A worker's full profile as a company reads it, on a page of its own: the skeleton until the
// first result, then CompanyWorkerProfileDetailView, whose "Message" opens the conversation with
// the worker. A failure shows its text with "Retry", and stays while the retry runs.
//
//   auto* page = new CompanyWorkerProfileScreen(container, workerId);   // the route's page

#include <QJsonObject>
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
class CompanyWorkerProfileDetailView;

class CompanyWorkerProfileScreen : public QWidget {
    Q_OBJECT
public:
    enum class Face { skeleton, error, data };

    CompanyWorkerProfileScreen(state::ProviderContainer& container, const QString& workerId, QWidget* parent = nullptr);

    const QString& workerId() const { return m_workerId; }
    Face face() const { return m_face; }
    AppScreenHeader* header() const { return m_header; }
    AppText* errorText() const { return m_errorText; }
    AppButton* retryButton() const { return m_retry; }
    CompanyWorkerProfileDetailView* detailView() const { return m_view; }

    // The conversation address for the worker's profile: "name" (or "Chat"), and "avatarUrl" and
    // "updatedAt" when the profile has them; empty for an empty worker id.
    static QString conversationAddress(const QString& workerId, const QJsonObject& profile);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showDetail();
    void retry();
    void openChat(const QJsonObject& profile);

    state::ProviderContainer& m_container;
    QString m_workerId;
    AppScreenHeader* m_header;
    QStackedLayout* m_faces;
    AppText* m_errorText;
    AppButton* m_retry;
    QWidget* m_dataHolder;
    CompanyWorkerProfileDetailView* m_view = nullptr;
    // The profile shown, which "Message" names.
    QJsonObject m_profile;
    Face m_face = Face::skeleton;
};

}  // namespace talvine
