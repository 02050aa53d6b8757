/*
 * Builds the screen where a signed-in user picks a role. It shows a heading, a line of text, and a
 * glass card holding a worker option and a company option with a divider between them, then a back
 * button. Tapping an option passes that role's word to selectUserRole through m_saving, whose busy
 * callback turns both options off until the save ends. The back button starts sign-out in the
 * background and does not wait for it. All visible texts are set only in retranslate, which runs
 * at the end of construction and again on every language change.
 */
#include "features/auth/presentation/screens/role_selection_screen.h"

#include "core/localization/app_localizations.h"
#include "core/logging/background_task.h"
#include "core/theme/app_theme.h"
#include "features/auth/auth_log.h"
#include "features/auth/data/repositories/auth_repository.h"
#include "features/auth/presentation/widgets/auth_icon_tile.h"
#include "features/auth/presentation/widgets/auth_style.h"
#include "shared/widgets/auth/auth_glass_card.h"
#include "shared/widgets/auth/auth_page_scaffold.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/button/app_clickable.h"
#include "shared/widgets/layout/app_divider.h"
#include "shared/widgets/paint/app_icon.h"
#include "shared/widgets/paint/app_icon_view.h"
#include "shared/widgets/paint/app_text.h"

#include <QEvent>

namespace talvine {

using namespace layout;

namespace {

// One choice: the icon badge, title and description, and a chevron, on the kit's clickable base.
class RoleOption : public AppClickable {
public:
    // The title and description start empty; setTexts fills them whenever the screen retranslates.
    RoleOption(const AppIcon& icon, const AuthStyle& s)
        : m_title(new AppText(QString(), s.roleTitle)), m_description(new AppText(QString(), s.roleDescription))
    {
        setInkRadius(s.roleOptionInkRadius);
        auto* chevron = new AppIconView(AppIcon::material(QStringLiteral("chevron_right")), s.roleChevronSize);
        // The colour is asked of the widget at hand rather than fixed here, so the chevron takes
        // the tertiary text colour of the theme it shows under.
        chevron->setColorFunction([](const QWidget* w) { return AppTheme::tertiaryTextColorOf(w); });
        // The row reads badge, gap, text column, gap, chevron. Only the text column is wrapped in
        // fill, so it is the part that takes the spare width.
        setRow(this,
               {new AuthIconTile(roleBadgeStyle(), icon), gap(s.roleOptionGap),
                fill(column({m_title, gap(AppSpacing::xs), m_description})), gap(s.roleOptionGap), chevron},
               {.padding = s.roleOptionPadding, .cross = Qt::AlignVCenter});
    }

    void setTexts(const QString& title, const QString& description)
    {
        m_title->setText(title);
        m_description->setText(description);
        // The accessible name and description copy the visible texts, so they change language
        // along with them.
        setAccessibleName(title);
        setAccessibleDescription(description);
    }

private:
    AppText* m_title;
    AppText* m_description;
};

}  // namespace

RoleSelectionScreen::RoleSelectionScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent), m_container(container), m_saving(this, lcAuth)
{
    setObjectName(QStringLiteral("RoleSelectionScreen"));
    m_heading = new AppText(QString(), TextRole::display, Qt::AlignHCenter);
    m_line = new AppText(QString(), TextRole::lead, Qt::AlignHCenter);
    // The style is resolved for this widget. Its gaps and paddings size both options and the card.
    const AuthStyle& s = authStyle().of(this);
    m_worker = new RoleOption(AppIcon::material(QStringLiteral("person_search")), s);
    m_company = new RoleOption(AppIcon::material(QStringLiteral("business")), s);
    m_worker->setObjectName(QStringLiteral("workerOption"));
    m_company->setObjectName(QStringLiteral("companyOption"));
    m_back = new AppButton(QString(), AppButtonVariant::ghost, AppButtonSize::md);
    AuthPageScaffold::frame(this,
                            {m_heading, gap(AppSpacing::md), m_line, gap(AppSpacing::x4l),
                             new AuthGlassCard({m_worker, gap(s.roleOptionsGap), new AppDivider(outlineDividerStyle()),
                                                gap(s.roleOptionsGap), m_company},
                                               s.roleCardPadding),
                             gap(AppSpacing::xxl), aligned(m_back, Qt::AlignHCenter)});
    // These words, "worker" and "company", are the values passed on to selectUserRole.
    connect(m_worker, &AppClickable::clicked, this, [this] { _selectRole(QStringLiteral("worker")); });
    connect(m_company, &AppClickable::clicked, this, [this] { _selectRole(QStringLiteral("company")); });
    // Not waited for: the signed-out event leads to "/login" through the gate.
    connect(m_back, &AppButton::clicked, this,
            [this] { runInBackground(m_container.read(authRepositoryProvider)->signOut(), lcAuth, "Signing out"); });
    // This must come after every text widget exists, because retranslate writes into each of them.
    retranslate();
}

void RoleSelectionScreen::setBusy(bool busy)
{
    // isBusy reports this flag.
    m_busy = busy;
    // While the role is saved the options take no taps.
    m_worker->setEnabled(!busy);
    m_company->setEnabled(!busy);
}

// The task captures the container's address and the role by value, not the screen. Only the busy
// callback calls back into the widget.
void RoleSelectionScreen::_selectRole(const QString& role)
{
    // A failed save leaves the role unset and the options usable again, without a message.
    m_saving.run([container = &m_container, role] { return selectUserRole(*container, role); },
                 {.busy = [this](bool busy) { setBusy(busy); }});
}

void RoleSelectionScreen::retranslate()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    m_heading->setText(l10n.oneLastStep());
    m_line->setText(l10n.chooseUsage());
    // These casts rely on the constructor always creating m_worker and m_company as RoleOption;
    // the header keeps them as AppClickable.
    static_cast<RoleOption*>(m_worker)->setTexts(l10n.iAmWorker(), l10n.workerDesc());
    static_cast<RoleOption*>(m_company)->setTexts(l10n.iAmCompany(), l10n.companyDesc());
    m_back->setLabel(l10n.backToLogin());
}

void RoleSelectionScreen::changeEvent(QEvent* event)
{
    // Every event still reaches QWidget's handler below, whether or not it was a language change.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

}  // namespace talvine
