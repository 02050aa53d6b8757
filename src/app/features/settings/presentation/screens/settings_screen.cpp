/*
 * Assembles the Profile tab from its section widgets in one scrolling column and keeps them in
 * step with stored state. The listeners on the profile, theme mode and locale, as well as palette
 * and language change events, all lead to refresh. refresh reads each provider and passes the
 * current values and style into every section. The column's bottom margin is re-applied on resize,
 * so the last section clears the bottom navigation bar when one reserves height.
 */
#include "features/settings/presentation/screens/settings_screen.h"

#include "core/localization/app_localizations.h"
#include "core/localization/locale_provider.h"
#include "core/theme/theme_provider.h"
#include "features/auth/data/repositories/auth_repository.h"
#include "features/dashboard/presentation/controllers/dashboard_controller.h"
#include "features/notifications/presentation/widgets/notification_bell_action.h"
#include "features/settings/presentation/widgets/settings_account_section.h"
#include "features/settings/presentation/widgets/settings_appearance_section.h"
#include "features/settings/presentation/widgets/settings_language_section.h"
#include "features/settings/presentation/widgets/settings_profile_header.h"
#include "features/settings/presentation/widgets/settings_profile_info_section.h"
#include "features/settings/presentation/widgets/settings_role_section.h"
#include "shared/widgets/layout/desktop_content_wrapper.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/layout/window_resize_follower.h"
#include "shared/widgets/nav/app_screen_header.h"
#include "shared/widgets/nav/dashboard_shell_scaffold.h"
#include "state/provider_container.h"

#include <QBoxLayout>
#include <QEvent>
#include <QScrollArea>

namespace talvine {

using namespace layout;

SettingsScreen::SettingsScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("SettingsScreen"));
    const SettingsStyle& style = settingsStyle().of(this);
    m_header = AppScreenHeader::nested(AppLocalizations::of(this).profile());
    m_header->addAction(new NotificationBellAction(m_container));
    m_profileHeader = new SettingsProfileHeader(style);
    m_info = new SettingsProfileInfoSection(m_container, style);
    m_role = new SettingsRoleSection(m_container, style);
    // A separate spacer widget rather than a gap, so it can be hidden together with the role
    // section when the profile has no role.
    m_roleGap = new QWidget;
    m_roleGap->setFixedHeight(style.sectionGap);
    m_appearance = new SettingsAppearanceSection(m_container, style);
    m_language = new SettingsLanguageSection(m_container, style);
    m_account = new SettingsAccountSection(m_container, style);

    m_list = column({m_profileHeader, gap(style.headerGap), m_info, gap(style.sectionGap), m_role, m_roleGap,
                     m_appearance, gap(style.sectionGap), m_language, gap(style.sectionGap), m_account},
                    {.padding = style.screenPadding});
    m_scroll = scrollColumn({m_list});
    setColumn(this, {m_header, fill(new DesktopContentWrapper(m_scroll))});
    // Both callbacks of the follower re-apply the inset, so a bottom bar that appears or goes away
    // with the window's size moves the list's bottom margin.
    new WindowResizeFollower(
        this, [this] { applyBottomInset(); }, [this] { applyBottomInset(); });

    m_container.listen(userProfileProvider, this, [this](const auto&) { refresh(); });
    m_container.listen(themeModeProvider, this, [this](const auto&) { refresh(); });
    m_container.listen(localeProvider, this, [this](const auto&) { refresh(); });
    // Fills the sections at construction instead of waiting for the first provider change.
    refresh();
    applyBottomInset();
}

int SettingsScreen::bottomInset() const
{
    const SettingsStyle& style = settingsStyle().of(this);
    // Two fixed values: bottomInsetOverBar when the app's bottom navigation reserves any height,
    // and bottomInset otherwise.
    return appBottomNavReservedHeight(this) > 0 ? style.bottomInsetOverBar : style.bottomInset;
}

void SettingsScreen::applyBottomInset()
{
    QMargins margins = m_list->layout()->contentsMargins();
    // Nothing is set when the margin already matches, which avoids a relayout on every resize
    // step.
    if (margins.bottom() == bottomInset())
        return;
    margins.setBottom(bottomInset());
    m_list->layout()->setContentsMargins(margins);
}

void SettingsScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        m_header->setTitle(AppLocalizations::of(this).profile());
    // Both events re-run refresh, which reads settingsStyle().of(this) again and passes it to each
    // section along with the profile and locale.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange)
        refresh();
}

void SettingsScreen::refresh()
{
    // The profile last loaded stays while a reload runs, and after a failed one.
    const auto loaded = m_container.read(userProfileProvider);
    // value() is null while loading or after a failure, and then m_profile is kept; a load that
    // succeeds with an empty optional does clear it.
    if (const std::optional<QJsonObject>* value = loaded.value())
        m_profile = *value;
    const std::optional<supabase::User> user = m_container.read(authRepositoryProvider)->currentUser();
    const QString email = user ? user->email() : QString();
    const SettingsStyle& style = settingsStyle().of(this);
    // An empty role hides both the role section and its spacer below.
    const QString role = settingsRoleOf(m_profile);

    m_profileHeader->setProfile(m_profile, email);
    m_info->setStyle(style);
    m_info->setEmail(email);
    m_info->setProfile(m_profile);
    m_role->setStyle(style);
    m_role->setProfile(role, m_profile);
    m_role->setVisible(!role.isEmpty());
    m_roleGap->setVisible(!role.isEmpty());
    m_appearance->setStyle(style);
    m_appearance->setCurrentMode(m_container.read(themeModeProvider));
    m_language->setStyle(style);
    m_language->setLanguageCode(m_container.read(localeProvider).languageCode);
    m_account->setStyle(style);
}

}  // namespace talvine
