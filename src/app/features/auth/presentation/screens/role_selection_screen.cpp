#include "features/auth/presentation/screens/role_selection_screen.h"

#include "core/di/supabase_client_provider.h"
#include "core/localization/app_localizations.h"
#include "core/routes/router_provider.h"
#include "core/theme/app_theme.h"
#include "features/auth/data/repositories/auth_repository.h"
#include "shared/widgets/app/provider_scope.h"
#include "shared/widgets/auth/auth_glass_card.h"
#include "shared/widgets/auth/auth_page_scaffold.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/paint/app_icon.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_color.h"
#include "shared/widgets/paint/kit_font.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace talvine {
namespace {

constexpr int kBadgeSize = 48;
constexpr int kIconSize = 24;

// The round badge holding an option's icon.
class IconBadge : public QWidget {
public:
    IconBadge(const AppIcon& icon, QWidget* parent) : QWidget(parent), m_icon(icon)
    {
        setFixedSize(kBadgeSize, kBadgeSize);
    }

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

// One choice: a tappable row with an ink effect, the icon badge, title and description, and a
// chevron. While the screen is busy it ignores taps.
class RoleOption : public QWidget {
public:
    RoleOption(const AppIcon& icon, QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(14);
        row->addWidget(new IconBadge(icon, this), 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(4);
        m_title = new AppText(QString(), kitFont(18, 700), QColor(), Qt::AlignLeft);
        m_title->setColorFunction([](const QWidget* w) { return AppTheme::primaryTextColorOf(w); });
        m_description = new AppText(QString(), kitFont(13), QColor(), Qt::AlignLeft, 1.35);
        m_description->setColorFunction([](const QWidget* w) { return AppTheme::secondaryTextColorOf(w); });
        texts->addWidget(m_title);
        texts->addWidget(m_description);
        row->addLayout(texts, 1);
        m_chevron = new QWidget(this);
        m_chevron->setFixedSize(24, 24);
        m_chevron->installEventFilter(this);
        row->addWidget(m_chevron, 0, Qt::AlignVCenter);
    }

    void setTexts(const QString& title, const QString& description)
    {
        m_title->setText(title);
        m_description->setText(description);
        setAccessibleName(title);
        setAccessibleDescription(description);
    }
    void setBusy(bool busy)
    {
        m_busy = busy;
        setCursor(busy ? Qt::ArrowCursor : Qt::PointingHandCursor);
        m_pressed = false;
        update();
    }
    std::function<void()> onTap;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_chevron && event->type() == QEvent::Paint) {
            QPainter painter(m_chevron);
            AppIcon::material(QStringLiteral("chevron_right"))
                .paint(painter, QRectF(m_chevron->rect()), 24, AppTheme::tertiaryTextColorOf(this));
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent*) override
    {
        QColor ink;
        if (m_pressed)
            ink = AppTheme::glassPressOverlayColorOf(this);
        else if (underMouse() && !m_busy)
            ink = AppTheme::glassHoverOverlayColorOf(this);
        if (hasFocus())
            ink = AppTheme::glassPressOverlayColorOf(this);
        if (!ink.isValid())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 12, 12);
        painter.fillPath(path, ink);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && !m_busy) {
            m_pressed = true;
            update();
        }
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const bool tapped = m_pressed && rect().contains(event->position().toPoint());
        m_pressed = false;
        update();
        if (tapped && !m_busy && onTap)
            onTap();
        event->accept();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) &&
            !m_busy && onTap) {
            onTap();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void leaveEvent(QEvent* event) override
    {
        m_pressed = false;
        update();
        QWidget::leaveEvent(event);
    }

private:
    AppText* m_title;
    AppText* m_description;
    QWidget* m_chevron;
    bool m_busy = false;
    bool m_pressed = false;
};

class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), AppTheme::of(this).colorScheme.outlineVariant);
    }
};

}  // namespace

RoleSelectionScreen::RoleSelectionScreen(QWidget* parent) : QWidget(parent), m_scope(ProviderScope::of(this))
{
    setObjectName(QStringLiteral("RoleSelectionScreen"));
    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 32, 0, 32);
    column->setSpacing(0);

    m_heading = new AppText(QString(), kitFont(28, 700), QColor(), Qt::AlignHCenter);
    m_heading->setColorFunction([](const QWidget* w) { return AppTheme::primaryTextColorOf(w); });
    m_line = new AppText(QString(), kitFont(15), QColor(), Qt::AlignHCenter, 1.4);
    m_line->setColorFunction([](const QWidget* w) { return AppTheme::secondaryTextColorOf(w); });
    column->addWidget(m_heading);
    column->addSpacing(8);
    column->addWidget(m_line);
    column->addSpacing(28);

    auto* card = new AuthGlassCard(nullptr, 12);
    auto* worker = new RoleOption(AppIcon::material(QStringLiteral("person_search")), card);
    auto* company = new RoleOption(AppIcon::material(QStringLiteral("business")), card);
    worker->setObjectName(QStringLiteral("workerOption"));
    company->setObjectName(QStringLiteral("companyOption"));
    worker->onTap = [this] { _selectRole(QStringLiteral("worker")); };
    company->onTap = [this] { _selectRole(QStringLiteral("company")); };
    m_worker = worker;
    m_company = company;
    card->contentLayout()->addWidget(worker);
    card->contentLayout()->addSpacing(6);
    card->contentLayout()->addWidget(new Divider(card));
    card->contentLayout()->addSpacing(6);
    card->contentLayout()->addWidget(company);
    column->addWidget(card);
    column->addSpacing(20);

    m_back = new AppButton(QString(), AppButtonVariant::ghost, AppButtonSize::md);
    column->addWidget(m_back, 0, Qt::AlignHCenter);
    connect(m_back, &AppButton::clicked, this, [this] {
        if (!m_scope)
            return;
        // Not waited for: the signed-out event leads to "/login" through the gate.
        const std::shared_ptr<AuthRepository> repository = m_scope->container().read(authRepositoryProvider);
        [](std::shared_ptr<AuthRepository> repo) -> QCoro::Task<void> {
            try {
                co_await repo->signOut();
            } catch (...) {
            }
        }(repository);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AuthPageScaffold(content));
    retranslate();
}

void RoleSelectionScreen::setBusy(bool busy)
{
    m_busy = busy;
    static_cast<RoleOption*>(m_worker)->setBusy(busy);
    static_cast<RoleOption*>(m_company)->setBusy(busy);
}

QCoro::Task<void> RoleSelectionScreen::_selectRole(QString role)
{
    if (m_busy || !m_scope)
        co_return;
    QPointer<RoleSelectionScreen> self(this);
    const QPointer<ProviderScope> scope = m_scope;
    setBusy(true);
    supabase::SupabaseClient* client = scope->container().read(supabaseClientProvider);
    const std::optional<supabase::User> user = client->auth().currentUser();
    if (!user) {
        setBusy(false);
        co_return;
    }
    try {
        supabase::PostgrestBuilder query = client->from(QStringLiteral("users"));
        query.update(QJsonObject{{QStringLiteral("role"), role}}).eq(QStringLiteral("id"), user->id());
        co_await query.execute();
        // The cache and the router live in the scope's container, which may outlive this screen.
        if (scope) {
            scope->container().read(sessionRoleCacheProvider)->clear();
            scope->container().read(appRouterProvider)->refresh();
        }
    } catch (...) {
        // A failed save leaves the role unset and the options usable again, without a message.
    }
    if (self)
        setBusy(false);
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
