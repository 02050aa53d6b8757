#pragma once

// One applicant of the company's jobs: the applicant and the job, the status badge (and a
// spinner while a status write runs), the chat action and the status menu ("View Profile",
// "Move to Interview", "Mark as Offer", "Reject"); a tap opens the application's detail.
//
//   auto* tile = new CompanyApplicantTile(container, row);   // a row of companyApplicantsProvider
//   // the look is applicantTileStyle() unless given: new CompanyApplicantTile(style, container, row)
//   tile->setRow(reloadedRow);                                // keeps a status just set until the row agrees
// The status just set shows at once and stays through reloads until a reloaded row agrees.

#include "features/dashboard/dashboard_log.h"
#include "features/dashboard/presentation/widgets/company/company_jobs_style.h"
#include "shared/widgets/app/async_action.h"
#include "shared/widgets/glass/app_popover.h"
#include "shared/widgets/media/profile_list_card.h"

#include <QJsonObject>
#include <QPointer>

#include <optional>

namespace talvine {

namespace state {
class ProviderContainer;
}

class ApplicationStatusBadge;
class CircularSpinner;
class ApplicantActionTile;

class CompanyApplicantTile : public ProfileListCard {
    Q_OBJECT
public:
    CompanyApplicantTile(state::ProviderContainer& container, const QJsonObject& row, QWidget* parent = nullptr);
    CompanyApplicantTile(const ThemedStyle<ApplicantTileStyle>& style, state::ProviderContainer& container,
                         const QJsonObject& row, QWidget* parent = nullptr);
    ~CompanyApplicantTile() override;

    void setRow(const QJsonObject& row);
    const QJsonObject& row() const { return m_row; }

    // The status shown: the one just set, else the row's (normalised).
    QString status() const;
    std::optional<QString> statusOverride() const { return m_override; }
    bool isBusy() const { return m_busy; }
    bool isMenuOpen() const { return m_menu != nullptr; }

    QString applicationId() const;
    QString workerId() const;
    QString name() const;

    ApplicationStatusBadge* badge() const { return m_badge; }
    CircularSpinner* spinner() const { return m_spinner; }
    // The chat action (hidden without a worker id) and the menu button.
    QWidget* chatButton() const;
    QWidget* menuButton() const;
    AppPopover* menu() const { return m_menu; }

    // The tile's actions, as its controls run them.
    void toggleMenu();
    void showMenu();
    void hideMenu();
    void updateStatus(const QString& status);
    void openApplicantDetail();
    void openWorkerProfile();
    void openChat();

private:
    void refresh();
    // The trailing controls at the card's scale of its trailing part.
    void scaleControls(qreal scale);
    void push(const QString& location);

    const ThemedStyle<ApplicantTileStyle>& m_style;
    state::ProviderContainer& m_container;
    QJsonObject m_row;
    std::optional<QString> m_override;
    bool m_busy = false;
    QPointer<AppPopover> m_menu;
    CircularSpinner* m_spinner;
    ApplicationStatusBadge* m_badge;
    ApplicantActionTile* m_chat;
    ApplicantActionTile* m_more;
    AsyncAction m_update{this, lcDashboard};
};

}  // namespace talvine
