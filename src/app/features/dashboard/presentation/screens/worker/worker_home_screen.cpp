/*
 * Fills the worker's home tab, a DashboardHomeScreen, with three reads. The greeting is the
 * "welcome back" text over the profile's name, or "there" while the name is unknown. The two
 * statistics from workerStatsProvider are the application and interview counts in the brand's blue
 * and violet. The recent applications show as RecentApplicationCards, with ApplicationCardSkeleton
 * bones while they load. Each card is built with the compact style, then switches between compact
 * and desktop sizes whenever the window crosses the desktop breakpoint.
 */
#include "features/dashboard/presentation/screens/worker/worker_home_screen.h"

#include "core/localization/app_localizations.h"
#include "core/theme/app_spacing.h"
#include "core/theme/app_theme.h"
#include "core/utils/app_breakpoints.h"
#include "features/dashboard/presentation/screens/dashboard_home_layout.h"
#include "features/dashboard/presentation/screens/dashboard_home_style.h"
#include "features/dashboard/presentation/widgets/application_accent_bar.h"
#include "shared/models/row_value_rules.h"
#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/layout/window_resize_follower.h"
#include "shared/widgets/loading/content_skeletons.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/status/application_status_badge.h"

#include <QBoxLayout>
#include <QJsonObject>

namespace talvine {

namespace {

// The accent colour of a recent application: its stored status lower-cased, compared exactly.
QColor recentStatusColor(const QJsonValue& status)
{
    // A non-string status counts as "applied". A string is lower-cased and compared exactly, so
    // "Interview" gets the interview colour, while "interviewing" or any unknown word falls
    // through to the applied colour.
    const QString word = status.isString() ? status.toString().toLower() : QStringLiteral("applied");
    if (word == QLatin1String("interview"))
        return ApplicationStatusBadge::colorFor(ColorCode::interview);
    if (word == QLatin1String("offer"))
        return ApplicationStatusBadge::colorFor(ColorCode::offer);
    if (word == QLatin1String("rejected"))
        return ApplicationStatusBadge::colorFor(ColorCode::rejected);
    return ApplicationStatusBadge::colorFor(ColorCode::applied);
}

// One recent application: the status bar, the job and its company, the status badge. Drawn
// larger from the desktop breakpoint on; not tappable.
class RecentApplicationCard : public GlassCard {
public:
    explicit RecentApplicationCard(const QJsonObject& application) : GlassCard(GlassIntensity::medium)
    {
        setObjectName(QStringLiteral("recentApplicationCard"));
        // The card starts with the compact style; the applySizes call at the end of setApplication
        // then picks the style for the current width.
        const RecentApplicationCardStyle& s = recentApplicationCardStyle();
        m_bar = new ApplicationAccentBar(QColor(), s.barSize);
        m_title = new AppText(QString(), s.title);
        m_company = new AppText(QString(), s.company);
        m_company->setElide(true);
        m_badge = new ApplicationStatusBadge;
        using namespace layout;
        QWidget* content = row({m_bar, fill(column({m_title, gap(s.lineGap), m_company})), m_badge},
                               {.spacing = s.spacing, .cross = Qt::AlignVCenter});
        // Keeps the content row's layout so applySizes can change its spacing later; the widget
        // row() returns is taken to carry a QBoxLayout.
        m_row = static_cast<QBoxLayout*>(content->layout());
        contentLayout()->addWidget(content);
        // Both callbacks call applySizes, which returns early unless the breakpoint has changed.
        new WindowResizeFollower(
            this, [this] { applySizes(); }, [this] { applySizes(); });
        setApplication(application);
    }

    void setApplication(const QJsonObject& application)
    {
        const QJsonValue status = application.value(QStringLiteral("status"));
        // A missing or non-object jobs value gives an empty object, so the title reads "Unknown
        // Job" and the company line hides.
        const QJsonObject job = application.value(QStringLiteral("jobs")).toObject();
        m_title->setText(
            rowrules::stringOrNull(job.value(QStringLiteral("title"))).value_or(QStringLiteral("Unknown Job")));
        const QString company = rowrules::stringOrNull(job.value(QStringLiteral("company_name"))).value_or(QString());
        m_company->setText(company);
        m_company->setVisible(!company.isEmpty());
        m_bar->setColor(recentStatusColor(status));
        // A non-string status is shown as "applied", matching the fallback used for the bar
        // colour.
        m_badge->setStatus(status.isString() ? status : QJsonValue(QStringLiteral("applied")));
        applySizes();
    }

private:
    void applySizes()
    {
        const bool desktop = AppBreakpoints::isDesktop(this);
        // The first call always applies because m_sized is false. After that a style is applied
        // only when the desktop flag flips, so resizing within desktop widths does nothing.
        if (m_sized && desktop == m_desktop)
            return;
        m_sized = true;
        m_desktop = desktop;
        const RecentApplicationCardStyle& s = recentApplicationCardStyle(desktop);
        setPadding(s.padding);
        m_bar->setBarSize(s.barSize);
        m_row->setSpacing(s.spacing);
        m_title->setTextStyle(s.title);
        m_company->setTextStyle(s.company);
        m_badge->setScale(s.badgeScale);
    }

    ApplicationAccentBar* m_bar;
    AppText* m_title;
    AppText* m_company;
    ApplicationStatusBadge* m_badge;
    QBoxLayout* m_row;
    bool m_desktop = false;
    bool m_sized = false;
};

}  // namespace

WorkerHomeScreen::WorkerHomeScreen(state::ProviderContainer& container, QWidget* parent)
    : DashboardHomeScreen(container, parent)
{
    setObjectName(QStringLiteral("WorkerHomeScreen"));
    showGreeting([](const AppLocalizations& l10n) { return l10n.welcomeBackComma(); }, QStringLiteral("there"));
    // Captures this so each run reads the theme current at that moment; the colours follow a theme
    // change the next time the statistics are rebuilt.
    showStatistics(workerStatsProvider, [this](const WorkerStats& stats, const AppLocalizations& l10n) {
        const AppBrandColors& brand = AppTheme::of(this).brand;
        return QList<DashboardHomeLayout::Statistic>{
            {QString::number(stats.applications), l10n.applications(), brand.blue},
            {QString::number(stats.interviews), l10n.interviews(), brand.violet}};
    });
    // Each text is a function of the localizations, not a fixed string, so applyTexts can
    // re-render the title, the error and the empty message after a language change.
    showRecent<RecentApplicationCard>(recentApplicationsProvider,
                                      {.title = [](const AppLocalizations& l10n) { return l10n.recentApplications(); },
                                       .error = [](const AppLocalizations& l10n) { return l10n.errorLoadingApps(); },
                                       .empty = [](const AppLocalizations& l10n) { return l10n.noApplicationsYet(); }},
                                      [] { return new ApplicationCardSkeleton; });
}

}  // namespace talvine
