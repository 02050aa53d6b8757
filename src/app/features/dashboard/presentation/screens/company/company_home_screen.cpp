/*
 * Fills the company's home tab through the DashboardHomeScreen helpers. It provides a greeting,
 * two statistics from companyStatsProvider, and a list of recent applicants from
 * recentApplicantsProvider, where each row is a RecentApplicantCard and loading rows are
 * ApplicantRowSkeleton. The card keeps its status badge so that setApplication can refresh an
 * existing card with a new row.
 */
#include "features/dashboard/presentation/screens/company/company_home_screen.h"

#include "core/localization/app_localizations.h"
#include "core/theme/app_theme.h"
#include "features/dashboard/presentation/controllers/dashboard_controller.h"
#include "features/dashboard/presentation/screens/dashboard_home_layout.h"
#include "shared/models/row_reader.h"
#include "shared/widgets/loading/content_skeletons.h"
#include "shared/widgets/media/profile_list_card.h"
#include "shared/widgets/status/application_status_badge.h"

#include <QJsonObject>

namespace talvine {

namespace {

// One recent applicant: a dense profile row of the applicant, the job applied for and the
// status. Applicants are reviewed elsewhere, so it has no action.
class RecentApplicantCard : public ProfileListCard {
public:
    // The badge must exist before setApplication runs, because setApplication writes the status
    // into it.
    explicit RecentApplicantCard(const QJsonObject& application) : ProfileListCard(ProfileListCardDensity::dense)
    {
        setObjectName(QStringLiteral("recentApplicantCard"));
        m_badge = new ApplicationStatusBadge;
        setTrailing(m_badge);
        setApplication(application);
    }

    // Reads the applicant from the row's "users" object and the job from its "jobs" object. A
    // missing name shows "Unknown", and a missing job title leaves the subtitle empty instead of a
    // bare "Applied for".
    void setApplication(const QJsonObject& application)
    {
        const QJsonObject applicant = application.value(QStringLiteral("users")).toObject();
        QString name = rowText(applicant, "full_name");
        if (name.isEmpty())
            name = QStringLiteral("Unknown");
        setProfile(name, rowText(applicant, "avatar_url"), rowText(applicant, "updated_at"));
        const QString jobTitle = rowText(application.value(QStringLiteral("jobs")).toObject(), "title");
        setTexts(name,
                 jobTitle.isEmpty() ? QString()
                                    : AppLocalizations::of(this).appliedFor() + QLatin1Char(' ') + jobTitle);
        // The raw status value is passed as it is; the badge decides how it is shown.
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
    // Brand colors are read from the theme each time the statistics are built: active jobs in
    // blue, candidates in green.
    showStatistics(companyStatsProvider, [this](const CompanyStats& stats, const AppLocalizations& l10n) {
        const AppBrandColors& brand = AppTheme::of(this).brand;
        return QList<DashboardHomeLayout::Statistic>{
            {QString::number(stats.activeJobs), l10n.activeJobs(), brand.blue},
            {QString::number(stats.candidates), l10n.candidates(), brand.green}};
    });
    // Title, error and empty texts are given as functions of the localization rather than as fixed
    // strings.
    showRecent<RecentApplicantCard>(
        recentApplicantsProvider,
        {.title = [](const AppLocalizations& l10n) { return l10n.recentApplicants(); },
         .error = [](const AppLocalizations& l10n) { return l10n.errorLoadingApplicants(); },
         .empty = [](const AppLocalizations& l10n) { return l10n.noApplicantsYet(); }},
        [] { return new ApplicantRowSkeleton(false); });
}

}  // namespace talvine
