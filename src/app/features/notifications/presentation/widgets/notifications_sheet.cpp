#include "features/notifications/presentation/widgets/notifications_sheet.h"

#include "core/di/supabase_client_provider.h"
#include "core/routes/router_provider.h"
#include "core/theme/app_theme.h"
#include "features/auth/presentation/controllers/auth_controller.h"
#include "features/notifications/notification_log.h"
#include "features/notifications/presentation/controllers/notification_actions.h"
#include "features/notifications/presentation/controllers/notification_controller.h"
#include "features/notifications/presentation/widgets/notification_sheet_row.h"
#include "shared/models/row_value_rules.h"
#include "shared/widgets/app/provider_scope.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/feedback/app_top_toast.h"
#include "shared/widgets/glass/app_bottom_sheet.h"
#include "shared/widgets/loading/content_skeletons.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_font.h"
#include "supabase/supabase_client.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace talvine {
namespace {

constexpr qreal kMaxHeightFraction = 0.82;

// A line of text centred in the sheet's body.
QWidget* centredText(const QString& text, AppText::ColorFunction color)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 24, 0, 24);
    auto* label = new AppText(text, kitFont(14), QColor(), Qt::AlignHCenter, 1.4);
    label->setObjectName(QStringLiteral("notificationsSheetPlaceholder"));
    label->setColorFunction(std::move(color));
    // Its height is the wrapped text's at the width it gets, not the taller one of its narrowest
    // form, so the sheet's body needs no scrolling for it.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
    layout->addWidget(label);
    return box;
}

}  // namespace

AppBottomSheet* showNotificationsSheet(QWidget* host)
{
    QPointer<QWidget> guard(host);
    return AppBottomSheet::open(
        host, [guard](AppBottomSheet*) -> QWidget* { return new NotificationsSheet(guard); }, kMaxHeightFraction);
}

NotificationsSheet::NotificationsSheet(QWidget* host, QWidget* parent)
    : QWidget(parent), m_host(host), m_scope(ProviderScope::of(host))
{
    setObjectName(QStringLiteral("NotificationsSheet"));
    setAttribute(Qt::WA_TranslucentBackground);

    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(12);
    auto* title = new AppText(QStringLiteral("Notifications"), kitFont(20, 700));
    title->setColorFunction([](const QWidget* w) { return AppTheme::primaryTextColorOf(w); });
    headerRow->addWidget(title, 1, Qt::AlignVCenter);
    m_markAll = new AppButton(QStringLiteral("Mark all read"), AppButtonVariant::ghost, AppButtonSize::md);
    m_markAll->setObjectName(QStringLiteral("markAllRead"));
    headerRow->addWidget(m_markAll, 0, Qt::AlignVCenter);
    connect(m_markAll, &AppButton::clicked, this, [this] { _markAllRead(); });

    auto* body = new QWidget;
    body->setAttribute(Qt::WA_TranslucentBackground);
    m_bodyLayout = new QVBoxLayout(body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppBottomSheetScrollableContent(header, body));

    if (!m_scope) {
        render();
        updateMarkAllEnabled();
        return;
    }
    state::ProviderContainer& container = m_scope->container();
    container.listen(notificationsProvider, this, [this](const state::AsyncValue<QList<QJsonObject>>& value) {
        m_state = value;
        render();
    });
    container.listen(groupedNotificationsProvider, this, [this](const QList<QJsonObject>& rows) {
        m_grouped = rows;
        render();
    });
    container.listen(authStateProvider, this,
                     [this](const state::AsyncValue<supabase::AuthState>&) { updateMarkAllEnabled(); });
    m_state = container.read(notificationsProvider);
    m_grouped = container.read(groupedNotificationsProvider);
    render();
    updateMarkAllEnabled();
}

QList<NotificationSheetRow*> NotificationsSheet::rows() const
{
    QList<NotificationSheetRow*> rows;
    if (m_body && m_body->objectName() == QLatin1String("notifications-sheet-list")) {
        for (QObject* child : m_body->children()) {
            if (auto* row = qobject_cast<NotificationSheetRow*>(child))
                rows.append(row);
        }
    }
    return rows;
}

QString NotificationsSheet::placeholderText() const
{
    auto* label = m_body ? m_body->findChild<AppText*>(QStringLiteral("notificationsSheetPlaceholder")) : nullptr;
    return label ? label->text() : QString();
}

void NotificationsSheet::updateMarkAllEnabled()
{
    bool signedIn = false;
    if (m_scope)
        signedIn = m_scope->container().read(supabaseClientProvider)->auth().currentUser().has_value();
    m_markAll->setEnabled(signedIn);
}

void NotificationsSheet::showBody(QWidget* body)
{
    // The old body may hold the widget whose click led here: it goes once that click is done.
    if (m_body) {
        m_bodyLayout->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = body;
    m_bodyLayout->addWidget(body);
}

void NotificationsSheet::render()
{
    const auto list = [this]() -> QWidget* {
        if (m_grouped.isEmpty())
            return centredText(QStringLiteral("No notifications yet"),
                               [](const QWidget* w) { return AppTheme::secondaryTextColorOf(w); });
        auto* column = new QWidget;
        column->setObjectName(QStringLiteral("notifications-sheet-list"));
        auto* rows = new QVBoxLayout(column);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(6);
        for (const QJsonObject& displayRow : m_grouped) {
            const bool expanded = m_expanded.contains(NotificationSheetRow::groupKeyOf(displayRow));
            auto* row = new NotificationSheetRow(displayRow, expanded, column);
            connect(row, &NotificationSheetRow::openRequested, this,
                    [this](const QJsonObject& target) { _openNotification(target); });
            connect(row, &NotificationSheetRow::toggleRequested, this,
                    [this](const QString& groupKey) { _toggleGroup(groupKey); });
            rows->addWidget(row);
        }
        return column;
    };
    showBody(m_state.when([&](const QList<QJsonObject>&) { return list(); },
                          [](const std::exception_ptr&, const QString& message) {
                              return centredText(QStringLiteral("Error: ") + message,
                                                 [](const QWidget* w) { return AppTheme::of(w).colorScheme.error; });
                          },
                          [&]() -> QWidget* { return m_state.hasValue() ? list() : new NotificationsSheetSkeleton; }));
}

void NotificationsSheet::_toggleGroup(const QString& groupKey)
{
    if (!m_expanded.remove(groupKey))
        m_expanded.insert(groupKey);
    render();
}

QCoro::Task<void> NotificationsSheet::_openNotification(QJsonObject row)
{
    const QString id = rowrules::textForm(row.value(QStringLiteral("id"))).value_or(QString());
    if (id.isEmpty() || m_opening || !m_scope)
        co_return;
    QPointer<NotificationsSheet> self(this);
    QPointer<QWidget> host = m_host;
    QPointer<ProviderScope> scope = m_scope;
    m_opening = true;
    std::optional<QString> target;
    bool failed = false;
    try {
        const bool companySide = isCompanySide(scope->container().read(appRouterProvider));
        target = co_await openNotification(scope, row, companySide);
    } catch (const std::exception& error) {
        failed = true;
        qCWarning(lcNotifications) << "A notification could not be opened:" << error.what();
    } catch (...) {
        failed = true;
        qCWarning(lcNotifications) << "A notification could not be opened";
    }
    if (self)
        m_opening = false;
    if (failed) {
        // The sheet stays open and nothing is shown in its place.
        if (self)
            AppToast::showError(self, kNotificationOpenFailedMessage);
        co_return;
    }
    if (self) {
        if (AppBottomSheet* sheet = AppBottomSheet::of(self))
            sheet->dismiss();
    }
    if (target && host && scope)
        goToNotificationTarget(scope->container().read(appRouterProvider), *target);
}

QCoro::Task<void> NotificationsSheet::_markAllRead()
{
    if (m_markingAll || !m_scope)
        co_return;
    QPointer<NotificationsSheet> self(this);
    m_markingAll = true;
    m_markAll->setLoading(true);
    bool failed = false;
    try {
        co_await markAllNotificationsRead(m_scope);
    } catch (const std::exception& error) {
        failed = true;
        qCWarning(lcNotifications) << "The notifications could not be marked as read:" << error.what();
    } catch (...) {
        failed = true;
        qCWarning(lcNotifications) << "The notifications could not be marked as read";
    }
    if (!self)
        co_return;
    m_markingAll = false;
    m_markAll->setLoading(false);
    if (failed)
        AppToast::showError(self, kNotificationsMarkFailedMessage);
}

}  // namespace talvine
