/*
 * The notification sheet's content widget, and the function that opens it. The constructor builds
 * the header and an AsyncList, then, when the host has a provider container, listens to the raw
 * notification list, the grouped rows and the auth state. Each of the first two stores its value
 * and calls render, which hands the list either the skeleton, the error or the grouped rows. Rows
 * send open and toggle requests back to the sheet. Toggling flips a key in m_expanded and renders
 * again, while opening and marking all read run through AsyncAction members whose failures log and
 * show an error toast.
 */
#include "features/notifications/presentation/widgets/notifications_sheet.h"

#include "core/di/supabase_client_provider.h"
#include "core/routes/router_provider.h"
#include "features/auth/presentation/controllers/auth_controller.h"
#include "features/notifications/presentation/controllers/notification_actions.h"
#include "features/notifications/presentation/controllers/notification_controller.h"
#include "features/notifications/presentation/widgets/notification_sheet_row.h"
#include "shared/models/row_reader.h"
#include "shared/widgets/app/async_list.h"
#include "shared/widgets/app/provider_scope.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/feedback/app_top_toast.h"
#include "shared/widgets/glass/app_bottom_sheet.h"
#include "shared/widgets/layout/keyed_tile_list.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/loading/content_skeletons.h"
#include "shared/widgets/paint/app_text.h"
#include "state/provider_container.h"
#include "supabase/supabase_client.h"

namespace talvine {

using namespace layout;

// The factory ignores the sheet it is given and builds the content for the captured host; the
// height share comes from the host's own theme.
AppBottomSheet* showNotificationsSheet(QWidget* host)
{
    // The sheet's content is built at once, over the host that is there now.
    return AppBottomSheet::open(
        host, [host](AppBottomSheet*) -> QWidget* { return new NotificationsSheet(host); },
        notificationsSheetStyle().of(host).maxHeightFraction);
}

// Members are initialised in declaration order, so m_container is set before m_list. A null host
// leaves m_container null, and then no provider is ever read or listened to.
NotificationsSheet::NotificationsSheet(QWidget* host, QWidget* parent)
    : QWidget(parent),
      m_style(notificationsSheetStyle()),
      m_container(host ? ProviderScope::containerOf(host) : nullptr),
      m_list(new AsyncList(m_style.of(host).list))
{
    setObjectName(QStringLiteral("NotificationsSheet"));
    setAttribute(Qt::WA_TranslucentBackground);
    const NotificationsSheetStyle& s = m_style.of(host);

    auto* title = new AppText(QStringLiteral("Notifications"), s.title);
    m_markAll = new AppButton(QStringLiteral("Mark all read"), AppButtonVariant::ghost, AppButtonSize::md);
    m_markAll->setObjectName(QStringLiteral("markAllRead"));
    connect(m_markAll, &AppButton::clicked, this, [this] { markAllRead(); });
    QWidget* header = row({fill(title, 1, Qt::AlignVCenter), gap(s.headerGap), aligned(m_markAll, Qt::AlignVCenter)});

    m_list->setAttribute(Qt::WA_TranslucentBackground);
    m_list->rows()->setObjectName(QStringLiteral("notifications-sheet-list"));
    m_list->setSkeleton(new NotificationsSheetSkeleton);
    m_list->setEmptyText(QStringLiteral("No notifications yet"));
    AppText* message = m_list->messageText();
    message->setObjectName(QStringLiteral("notificationsSheetPlaceholder"));
    // Its height is the wrapped text's at the width it gets, not the taller one of its narrowest
    // form, so the sheet's body needs no scrolling for it.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    policy.setHeightForWidth(true);
    message->setSizePolicy(policy);
    // The error line in the error colour, the empty line in the secondary text colour.
    connect(m_list, &AsyncList::faceChanged, this, [this, message](AsyncList::Face face) {
        const bool error = face == AsyncList::Face::error;
        message->setColorFunction([&style = m_style, error](const QWidget* w) {
            const NotificationsSheetStyle& s = style.of(w);
            return error ? s.errorText : s.emptyText;
        });
    });
    setContent(this, new AppBottomSheetScrollableContent(header, m_list));

    // Without a container, m_state keeps its default value for the single render, and the button
    // stays disabled because signedIn is never set.
    if (!m_container) {
        render();
        updateMarkAllEnabled();
        return;
    }
    // These listeners only catch later changes; the reads below fill both fields with the current
    // values before the first render.
    m_container->listen(notificationsProvider, this, [this](const state::AsyncValue<QList<QJsonObject>>& value) {
        m_state = value;
        render();
    });
    m_container->listen(groupedNotificationsProvider, this, [this](const QList<QJsonObject>& rows) {
        m_grouped = rows;
        render();
    });
    // The auth value itself is ignored: any change makes the button re-check the client's current
    // user.
    m_container->listen(authStateProvider, this,
                        [this](const state::AsyncValue<supabase::AuthState>&) { updateMarkAllEnabled(); });
    m_state = m_container->read(notificationsProvider);
    m_grouped = m_container->read(groupedNotificationsProvider);
    render();
    updateMarkAllEnabled();
}

QList<NotificationSheetRow*> NotificationsSheet::rows() const
{
    QList<NotificationSheetRow*> rows;
    // Outside the rows face the tiles may be stale, so none are answered; tiles of any other type
    // are skipped.
    if (m_list->face() != AsyncList::Face::rows)
        return rows;
    for (QWidget* tile : m_list->rows()->tiles()) {
        if (auto* row = qobject_cast<NotificationSheetRow*>(tile))
            rows.append(row);
    }
    return rows;
}

QString NotificationsSheet::placeholderText() const
{
    const AsyncList::Face face = m_list->face();
    const bool shown = face == AsyncList::Face::error || face == AsyncList::Face::empty;
    return shown ? m_list->messageText()->text() : QString();
}

void NotificationsSheet::updateMarkAllEnabled()
{
    // Enabled only while the client has a current user; with no container it is always disabled.
    bool signedIn = false;
    if (m_container)
        signedIn = m_container->read(supabaseClientProvider)->auth().currentUser().has_value();
    m_markAll->setEnabled(signedIn);
}

void NotificationsSheet::render()
{
    // Loading shows the skeleton until a list has come, then the grouped rows of the last one;
    // an error shows its text.
    state::AsyncValue<QList<QJsonObject>> shown;
    // A state with neither an error nor a value leaves shown default-built. With a value, what is
    // shown is m_grouped, not the list in m_state, so a new grouped list is shown as soon as it
    // arrives.
    if (m_state.hasError())
        shown = state::AsyncValue<QList<QJsonObject>>::error(m_state.error(), m_state.errorMessage());
    else if (m_state.hasValue())
        shown = state::AsyncValue<QList<QJsonObject>>::data(m_grouped);
    // The key function lets the list keep a tile whose group key comes again and pass it to the
    // updater, and build new rows only for new keys.
    m_list->setValue(
        shown, [](const QJsonObject& displayRow) { return NotificationSheetRow::groupKeyOf(displayRow); },
        [this](const QJsonObject& displayRow) {
            // A key found in m_expanded, for example "g1", makes the new row start expanded.
            const bool expanded = m_expanded.contains(NotificationSheetRow::groupKeyOf(displayRow));
            auto* row = new NotificationSheetRow(notificationRowStyle(), displayRow, expanded);
            connect(row, &NotificationSheetRow::openRequested, this,
                    [this](const QJsonObject& target) { openNotification(target); });
            connect(row, &NotificationSheetRow::toggleRequested, this,
                    [this](const QString& groupKey) { toggleGroup(groupKey); });
            return row;
        },
        [this](NotificationSheetRow& row, const QJsonObject& displayRow) {
            // A kept row gets the new display row and the current expanded state; setRow does
            // nothing when both match what it shows.
            row.setRow(displayRow, m_expanded.contains(NotificationSheetRow::groupKeyOf(displayRow)));
        });
}

void NotificationsSheet::toggleGroup(const QString& groupKey)
{
    // One call flips the key: remove answers false when it is absent, so it is inserted instead.
    // From {} a toggle of "a" gives {"a"}, and a second toggle gives {} again.
    if (!m_expanded.remove(groupKey))
        m_expanded.insert(groupKey);
    render();
}

void NotificationsSheet::openNotification(const QJsonObject& row)
{
    // A row without an id, or a sheet without a container, does nothing.
    if (rowTextForm(row, "id").isEmpty() || !m_container)
        return;
    // The task captures the container, the row and a guarded sheet pointer rather than this, so it
    // never touches the content widget after it starts; the router side is read once, before the
    // task runs.
    state::ProviderContainer* container = m_container;
    const bool companySide = isCompanySide(container->read(appRouterProvider));
    // Once the row is marked, the sheet closes (if it is still there) and then the target is
    // shown, whatever became of the sheet meanwhile.
    QPointer<AppBottomSheet> sheet = AppBottomSheet::of(this);
    m_opening.run(
        [container, row, companySide, sheet]() -> QCoro::Task<void> {
            const std::optional<QString> target = co_await talvine::openNotification(*container, row, companySide);
            // The sheet is dismissed even when no target is answered; then nothing is navigated
            // to.
            if (sheet)
                sheet->dismiss();
            if (target)
                goToNotificationTarget(container->read(appRouterProvider), *target);
        },
        {.failed = [this](const std::exception_ptr& error) {
            qCWarning(lcNotifications).noquote() << "A notification could not be opened:" << errorMessageOf(error);
            // The sheet stays open and nothing is shown in its place.
            AppToast::showError(this, kNotificationOpenFailedMessage);
        }});
}

void NotificationsSheet::markAllRead()
{
    if (!m_container)
        return;
    state::ProviderContainer* container = m_container;
    // The busy callback shows the button's loading state while the task runs; a failure logs and
    // shows a toast, and the list itself is not changed here.
    m_markingAll.run([container] { return markAllNotificationsRead(*container); },
                     {.busy = [this](bool busy) { m_markAll->setLoading(busy); },
                      .failed =
                          [this](const std::exception_ptr& error) {
                              qCWarning(lcNotifications).noquote()
                                  << "The notifications could not be marked as read:" << errorMessageOf(error);
                              AppToast::showError(this, kNotificationsMarkFailedMessage);
                          }});
}

}  // namespace talvine
