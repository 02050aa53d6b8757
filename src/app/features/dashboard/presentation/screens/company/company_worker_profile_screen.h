#pragma once

// A worker's full profile as a company reads it, on a page of its own: the skeleton until the
// first result, then CompanyWorkerProfileDetailView, whose "Message" opens the conversation with
// the worker. A failure shows its text with "Retry", and stays while the retry runs.
//
//   auto* page = new CompanyWorkerProfileScreen(container, workerId);   // the route's page

#include "features/dashboard/presentation/screens/company/company_detail_screen.h"

#include <QJsonObject>
#include <QString>

namespace talvine {

class CompanyWorkerProfileDetailView;

class CompanyWorkerProfileScreen : public CompanyDetailScreen {
    Q_OBJECT
public:
    CompanyWorkerProfileScreen(state::ProviderContainer& container, const QString& workerId, QWidget* parent = nullptr);

    const QString& workerId() const { return m_workerId; }
    CompanyWorkerProfileDetailView* detailView() const { return m_view; }

    // The conversation address for the worker's profile: "name" (or "Chat"), and "avatarUrl" and
    // "updatedAt" when the profile has them; empty for an empty worker id.
    static QString conversationAddress(const QString& workerId, const QJsonObject& profile);

private:
    void showDetail();
    void retry() override;
    void openChat(const QJsonObject& profile);

    QString m_workerId;
    CompanyWorkerProfileDetailView* m_view = nullptr;
    // The profile shown, which "Message" names.
    QJsonObject m_profile;
};

}  // namespace talvine
