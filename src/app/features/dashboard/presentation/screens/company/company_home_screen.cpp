#include "features/dashboard/presentation/screens/company/company_home_screen.h"

#include "core/localization/app_localizations.h"
#include "features/dashboard/presentation/controllers/dashboard_controller.h"
#include "features/dashboard/presentation/screens/dashboard_home_layout.h"
#include "features/notifications/presentation/widgets/notification_bell_action.h"
#include "shared/models/row_value_rules.h"
#include "shared/widgets/app/async_view_state.h"
#include "shared/widgets/layout/keyed_tile_list.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/loading/content_skeletons.h"
#include "shared/widgets/media/profile_list_card.h"
#include "shared/widgets/nav/app_screen_header.h"
#include "shared/widgets/status/application_status_badge.h"
#include "state/provider_container.h"

#include <QEvent>
#include <QJsonObject>

namespace talvine {

namespace {

const QColor kActiveJobs(0xFF2F6BFF);
const QColor kCandidates(0xFF0E9F6E);

QString text(const QJsonObject& row, const char* key)
{
    return rowrules::stringOrNull(row.value(QLatin1String(key))).value_or(QString());
}

// One recent applicant: a dense profile row of the applicant, the job applied for and the
// status. Applicants are reviewed elsewhere, so it has no action.
class RecentApplicantCard : public ProfileListCard {
public:
    explicit RecentApplicantCard(const QJsonObject& application) : ProfileListCard(ProfileListCardDensity::dense)
    {
        setObjectName(QStringLiteral("recentApplicantCard"));
        m_badge = new ApplicationStatusBadge;
        setTrailing(m_badge);
        setApplication(application);
    }

    void setApplication(const QJsonObject& application)
    {
        const QJsonObject applicant = application.value(QStringLiteral("users")).toObject();
        QString name = text(applicant, "full_name");
        if (name.isEmpty())
            name = QStringLiteral("Unknown");
        setProfile(name, text(applicant, "avatar_url"), text(applicant, "updated_at"));
        const QString jobTitle = text(application.value(QStringLiteral("jobs")).toObject(), "title");
        setTexts(name,
                 jobTitle.isEmpty() ? QString()
                                    : AppLocalizations::of(this).appliedFor() + QLatin1Char(' ') + jobTitle);
        m_badge->setStatus(application.value(QStringLiteral("status")));
    }

private:
    ApplicationStatusBadge* m_badge;
};

}  // namespace

CompanyHomeScreen::CompanyHomeScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent), m_container(container), m_home(new DashboardHomeLayout)
{
    setObjectName(QStringLiteral("CompanyHomeScreen"));
    m_home->header()->addAction(new NotificationBellAction(m_container));
    layout::setContent(this, m_home);
    applyTexts();
    m_container.listen(userProfileProvider, this, [this](const auto&) { showProfile(); });
    m_container.listen(companyStatsProvider, this, [this](const auto&) { showStats(); });
    m_container.listen(recentApplicantsProvider, this, [this](const auto&) { showRecent(); });
    showProfile();
    showStats();
    showRecent();
}

void CompanyHomeScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        applyTexts();
}

void CompanyHomeScreen::applyTexts()
{
    m_home->setSectionTitle(AppLocalizations::of(this).recentApplicants());
    showProfile();
    showStats();
    showRecent();
}

void CompanyHomeScreen::showProfile()
{
    QString name = QStringLiteral("Company");
    const auto profile = m_container.read(userProfileProvider);
    if (asyncViewStateOf(profile) == AsyncViewState::data && profile.value()->has_value()) {
        if (const auto full = rowrules::stringOrNull((**profile.value()).value(QStringLiteral("full_name"))))
            name = *full;
    }
    m_home->setGreeting(AppLocalizations::of(this).overview(), name);
}

void CompanyHomeScreen::showStats()
{
    const auto stats = m_container.read(companyStatsProvider);
    if (asyncViewStateOf(stats) != AsyncViewState::data) {
        m_home->showStatisticSkeletons(2);
        return;
    }
    const AppLocalizations& l10n = AppLocalizations::of(this);
    m_home->showStatistics({{QString::number(stats.value()->activeJobs), l10n.activeJobs(), kActiveJobs},
                            {QString::number(stats.value()->candidates), l10n.candidates(), kCandidates}});
}

void CompanyHomeScreen::showRecent()
{
    const auto recent = m_container.read(recentApplicantsProvider);
    const AppLocalizations& l10n = AppLocalizations::of(this);
    switch (asyncViewStateOf(recent)) {
    case AsyncViewState::skeleton:
        m_home->showSkeletonList(3, [] { return new ApplicantRowSkeleton(false); });
        return;
    case AsyncViewState::error:
        m_home->showAlert(l10n.errorLoadingApplicants(), recent.errorMessage());
        return;
    case AsyncViewState::data:
        break;
    }
    const QList<QJsonObject>& rows = *recent.value();
    if (rows.isEmpty()) {
        m_home->showEmpty(l10n.noApplicantsYet());
        return;
    }
    m_home->showList()->setRows(
        rows,
        [](const QJsonObject& row) { return rowrules::textForm(row.value(QStringLiteral("id"))).value_or(QString()); },
        [](const QJsonObject& row) { return new RecentApplicantCard(row); },
        [](RecentApplicantCard& card, const QJsonObject& row) { card.setApplication(row); });
}

}  // namespace talvine
