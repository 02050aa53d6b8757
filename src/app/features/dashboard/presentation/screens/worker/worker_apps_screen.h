#pragma once

#include "features/dashboard/dashboard_log.h"
#include "shared/widgets/app/async_action.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QWidget>

class QScrollArea;

namespace talvine {

namespace state {
class ProviderContainer;
}

class AppChoiceGroup;
class AppScreenHeader;
class AppText;
class AsyncList;
class KeyedTileList;

// The worker's applications tab: the applications newest first, narrowed by a status filter,
// each with its actions: view the job, withdraw while still at the applied stage, open the
// conversation once the company has written and the application is at interview or offer.
class WorkerAppsScreen : public QWidget {
    Q_OBJECT
public:
    enum class Face { skeleton, error, empty, list };

    explicit WorkerAppsScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    AppScreenHeader* header() const { return m_header; }
    AppChoiceGroup* filterPills() const { return m_filter; }
    QString selectedFilter() const { return m_selected; }
    Face face() const;
    KeyedTileList* list() const;
    // The centred line of the error and empty faces.
    AppText* messageText() const;

    // A card's "Withdraw application": asks first, then withdraws the application while the
    // status it was shown with is still the applied stage, and toasts the outcome.
    void withdraw(const QString& applicationId, const QJsonValue& status);

private:
    void showApplications();
    void sendWithdrawal(const QString& applicationId, const QJsonValue& status);
    void openChat(const QJsonObject& job);

    state::ProviderContainer& m_container;
    AppScreenHeader* m_header;
    AppChoiceGroup* m_filter;
    QString m_selected = QStringLiteral("All");
    AsyncList* m_list;
    AsyncAction m_confirmAction{this, lcDashboard};
    AsyncAction m_withdrawAction{this, lcDashboard};
};

}  // namespace talvine
