#include "features/auth/presentation/screens/role_selection_screen.h"

#include "core/localization/app_localizations.h"
#include "core/logging/background_task.h"
#include "core/theme/app_theme.h"
#include "features/auth/auth_log.h"
#include "features/auth/data/repositories/auth_repository.h"
#include "shared/widgets/auth/auth_glass_card.h"
#include "shared/widgets/auth/auth_page_scaffold.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/button/app_clickable.h"
#include "shared/widgets/paint/app_icon.h"
#include "shared/widgets/paint/app_icon_view.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_color.h"

#include <QEvent>
#include <QPainter>

namespace talvine {

using namespace layout;

namespace {

constexpr int kBadgeSize = 48;
constexpr int kIconSize = 24;

// The round badge holding an option's icon.
class IconBadge : public QWidget {
public:
    explicit IconBadge(const AppIcon& icon) : m_icon(icon) { setFixedSize(kBadgeSize, kBadgeSize); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QColor primary = AppTheme::of(this).colorScheme.primary;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(primary, 0.10));
        painter.drawEllipse(QRectF(rect()));
        m_icon.paint(painter, QRectF(rect()), kIconSize, primary);
    }

private:
    AppIcon m_icon;
};

// One choice: the icon badge, title and description, and a chevron, on the kit's clickable base.
class RoleOption : public AppClickable {
public:
    explicit RoleOption(const AppIcon& icon)
        : m_title(new AppText(QString(), TextRole::title)),
          m_description(new AppText(QString(), AppTextStyle(TextRole::label).withLineHeight(1.35)))
    {
        setInkRadius(12);
        auto* chevron = new AppIconView(AppIcon::material(QStringLiteral("chevron_right")), kIconSize);
        chevron->setColorFunction([](const QWidget* w) { return AppTheme::tertiaryTextColorOf(w); });
        setRow(this,
               {new IconBadge(icon), gap(14), fill(column({m_title, gap(AppSpacing::xs), m_description})), gap(14),
                chevron},
               {.padding = QMargins(12, 12, 12, 12), .cross = Qt::AlignVCenter});
    }

    void setTexts(const QString& title, const QString& description)
    {
        m_title->setText(title);
        m_description->setText(description);
        setAccessibleName(title);
        setAccessibleDescription(description);
    }

private:
    AppText* m_title;
    AppText* m_description;
};

class Divider : public QWidget {
public:
    Divider() { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), AppTheme::of(this).colorScheme.outlineVariant);
    }
};

}  // namespace

RoleSelectionScreen::RoleSelectionScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent), m_container(container), m_saving(this, lcAuth)
{
    setObjectName(QStringLiteral("RoleSelectionScreen"));
    m_heading = new AppText(QString(), TextRole::display, Qt::AlignHCenter);
    m_line = new AppText(QString(), TextRole::lead, Qt::AlignHCenter);
    m_worker = new RoleOption(AppIcon::material(QStringLiteral("person_search")));
    m_company = new RoleOption(AppIcon::material(QStringLiteral("business")));
    m_worker->setObjectName(QStringLiteral("workerOption"));
    m_company->setObjectName(QStringLiteral("companyOption"));
    m_back = new AppButton(QString(), AppButtonVariant::ghost, AppButtonSize::md);
    AuthPageScaffold::frame(
        this,
        {m_heading, gap(AppSpacing::md), m_line, gap(AppSpacing::x4l),
         new AuthGlassCard({m_worker, gap(AppSpacing::sm), new Divider, gap(AppSpacing::sm), m_company}, 12),
         gap(AppSpacing::xxl), aligned(m_back, Qt::AlignHCenter)});
    connect(m_worker, &AppClickable::clicked, this, [this] { _selectRole(QStringLiteral("worker")); });
    connect(m_company, &AppClickable::clicked, this, [this] { _selectRole(QStringLiteral("company")); });
    // Not waited for: the signed-out event leads to "/login" through the gate.
    connect(m_back, &AppButton::clicked, this,
            [this] { runInBackground(m_container.read(authRepositoryProvider)->signOut(), lcAuth, "Signing out"); });
    retranslate();
}

void RoleSelectionScreen::setBusy(bool busy)
{
    m_busy = busy;
    // While the role is saved the options take no taps.
    m_worker->setEnabled(!busy);
    m_company->setEnabled(!busy);
}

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
    static_cast<RoleOption*>(m_worker)->setTexts(l10n.iAmWorker(), l10n.workerDesc());
    static_cast<RoleOption*>(m_company)->setTexts(l10n.iAmCompany(), l10n.companyDesc());
    m_back->setLabel(l10n.backToLogin());
}

void RoleSelectionScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

}  // namespace talvine
