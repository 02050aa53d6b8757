#include "features/dashboard/presentation/screens/company/company_home_screen.h"

#include "core/localization/app_localizations.h"
#include "features/dashboard/presentation/controllers/dashboard_controller.h"
#include "features/dashboard/presentation/screens/dashboard_home_layout.h"
#include "shared/models/row_value_rules.h"
#include "shared/widgets/loading/content_skeletons.h"
#include "shared/widgets/media/profile_list_card.h"
#include "shared/widgets/status/application_status_badge.h"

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
    : DashboardHomeScreen(container, parent)
{
    setObjectName(QStringLiteral("CompanyHomeScreen"));
    showGreeting([](const AppLocalizations& l10n) { return l10n.overview(); }, QStringLiteral("Company"));
    showStatistics(companyStatsProvider, [](const CompanyStats& stats, const AppLocalizations& l10n) {
        return QList<DashboardHomeLayout::Statistic>{
            {QString::number(stats.activeJobs), l10n.activeJobs(), kActiveJobs},
            {QString::number(stats.candidates), l10n.candidates(), kCandidates}};
    });
    showRecent<RecentApplicantCard>(
        recentApplicantsProvider,
        {.title = [](const AppLocalizations& l10n) { return l10n.recentApplicants(); },
         .error = [](const AppLocalizations& l10n) { return l10n.errorLoadingApplicants(); },
         .empty = [](const AppLocalizations& l10n) { return l10n.noApplicantsYet(); }},
        [] { return new ApplicantRowSkeleton(false); });
}

}  // namespace talvine
