/*
 * Builds the shared home tab around a DashboardHomeLayout and keeps what it shows current. The
 * constructor puts the notification bell in the layout's header and records start-up marks.
 * showGreeting, like the statistics and recent reads, stores its show step in a member and runs it
 * at once and on every provider change. markShown records "home data" once both statistics and
 * recent rows have shown, and applyTexts re-runs the section title and every stored step when the
 * language changes.
 */
#include "features/dashboard/presentation/screens/dashboard_home_screen.h"

#include "clock/startup_marks.h"

#include "features/dashboard/presentation/controllers/dashboard_controller.h"
#include "features/notifications/presentation/widgets/notification_bell_action.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/nav/app_screen_header.h"

#include <QEvent>

namespace talvine {

DashboardHomeScreen::DashboardHomeScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent), m_container(container), m_home(new DashboardHomeLayout)
{
    m_home->header()->addAction(new NotificationBellAction(m_container));
    layout::setContent(this, m_home);
    startup::mark("home screen made");
    startup::markFirstPaint(this, "home painted");
}

void DashboardHomeScreen::showGreeting(Text greeting, const QString& fallbackName)
{
    // The name stays `fallbackName` unless the profile read is in the data state, holds a row, and
    // that row's full_name gives a string through stringOrNull.
    follow(userProfileProvider, m_showProfile, [this, greeting, fallbackName] {
        QString name = fallbackName;
        const auto profile = m_container.read(userProfileProvider);
        if (asyncViewStateOf(profile) == AsyncViewState::data && profile.value()->has_value()) {
            if (const auto full = rowrules::stringOrNull((**profile.value()).value(QStringLiteral("full_name"))))
                name = *full;
        }
        m_home->setGreeting(greeting(AppLocalizations::of(this)), name);
    });
}

void DashboardHomeScreen::markShown(bool& part)
{
    // Each flag flips at most once; with marks disabled nothing is recorded and both flags stay
    // false.
    if (part || !startup::marksEnabled())
        return;
    part = true;
    // Only the later of the two parts records the marks: if statistics arrive first they set
    // m_statsShown only, and the recent rows' arrival then sets m_recentShown and marks.
    if (m_statsShown && m_recentShown) {
        startup::mark("home data");
        startup::markFirstPaint(this, "home painted with data");
    }
}

void DashboardHomeScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        applyTexts();
}

void DashboardHomeScreen::applyTexts()
{
    if (m_sectionTitle)
        m_home->setSectionTitle(m_sectionTitle(AppLocalizations::of(this)));
    // A step a tab never set up is an empty function and is skipped, so a tab without a greeting
    // still re-renders its other parts.
    for (const std::function<void()>* part : {&m_showProfile, &m_showStats, &m_showRecent}) {
        if (*part)
            (*part)();
    }
}

}  // namespace talvine
