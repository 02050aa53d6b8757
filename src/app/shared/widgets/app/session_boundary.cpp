#include "shared/widgets/app/session_boundary.h"

#include "core/error/error_message.h"
#include "core/logging/background_task.h"
#include "core/logging/log_categories.h"
#include "core/routes/router_provider.h"
#include "core/theme/theme_provider.h"
#include "core/utils/session_contract.h"
#include "features/chat/presentation/controllers/chat_controller.h"
#include "features/dashboard/presentation/controllers/company_jobs_controller.h"
#include "features/dashboard/presentation/controllers/company_talent_controller.h"
#include "features/dashboard/presentation/controllers/dashboard_controller.h"
#include "features/dashboard/presentation/controllers/worker_jobs_controller.h"
#include "features/notifications/data/datasources/notification_service.h"
#include "features/notifications/presentation/controllers/notification_controller.h"
#include "imagecache/cache_manager.h"
#include "imagecache/image_memory_cache.h"
#include "shared/services/app_image_cache.h"
#include "shared/widgets/glass/app_bottom_sheet.h"
#include "shared/widgets/glass/app_popover.h"

#include <QCoroTimer>
#include <QPixmapCache>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <exception>
#include <variant>

namespace talvine {
namespace {

using SessionScopedProvider = std::variant<const state::ProviderBase*, const state::FamilyBase*>;

// Every provider that holds data of the signed-in user, in the order a user change invalidates
// them (families as a whole). The router goes first: its rebuild brings a new refresh notifier,
// and the theme mode last, so it restores the new user's stored choice.
const QList<SessionScopedProvider>& sessionScopedProviders()
{
    static const QList<SessionScopedProvider> providers{
        &appRouterProvider,
        &authStateProvider,
        &userRoleProvider,
        &userProfileProvider,
        &workerStatsProvider,
        &recentApplicationsProvider,
        &companyStatsProvider,
        &recentApplicantsProvider,
        &companyTalentWorkersProvider,
        &companyApplicantsProvider,
        &companyJobsProvider,
        &workerApplicationsProvider,
        &workerJobFilterOptionsProvider,
        &workerJobsProvider,
        &workerSavedJobsProvider,
        &workerJobsMapProvider,
        &workerSavedJobIdsProvider,
        &workerAppliedJobIdsProvider,
        &chatConversationsProvider,
        &notificationsProvider,
        &unreadNotificationsCountProvider,
        &themeModeProvider,
    };
    return providers;
}

// Lets the event loop run once before the rebuild, so the invalidations settle first.
QCoro::Task<void> yieldOnce()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

void logFailure(const char* what, const std::exception_ptr& error)
{
    qCWarning(lcApp).noquote() << what << "failed:" << errorMessageOf(error);
}

}  // namespace

const state::Provider<QList<SessionFileCache>> sessionFileCachesProvider{[](state::Ref&) {
    return QList<SessionFileCache>{
        {QStringLiteral("network images"), [] { return imagecache::CacheManager::defaultInstance().emptyCache(); }},
        {QStringLiteral("app images"), [] { return AppImageCacheManager::instance().emptyCache(); }},
    };
}};

SessionBoundary::SessionBoundary(state::ProviderContainer& container, AuthEventSource auth, ChildFactory childFactory,
                                 QWidget* parent)
    : QWidget(parent), m_container(container), m_auth(std::move(auth)), m_childFactory(std::move(childFactory))
{
    setObjectName(QStringLiteral("SessionBoundary"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_currentUserId = _readCurrentUserId();
    m_service = notificationService();
    m_child = m_childFactory(m_container);
    layout->addWidget(m_child);
    // Every state starts a run; the first (the latest state, delivered at once) finds no change.
    m_authSubscription = m_auth.subscribe(this, [this](const supabase::AuthState&) { onAuthState(); });
}

SessionBoundary::~SessionBoundary()
{
    QObject::disconnect(m_authSubscription);
    if (m_service) {
        runInBackground([service = m_service] { return service->clearSession(); }, lcApp,
                        "Clearing the notification session");
    }
}

QString SessionBoundary::generationKey() const
{
    return sessionGenerationKey(m_generation, m_currentUserId);
}

std::optional<QString> SessionBoundary::_readCurrentUserId() const
{
    const std::optional<supabase::User> user = m_auth.currentUser ? m_auth.currentUser() : std::nullopt;
    if (!user)
        return std::nullopt;
    return user->id();
}

std::shared_ptr<NotificationService> SessionBoundary::notificationService()
{
    try {
        return m_container.read(notificationServiceProvider);
    } catch (...) {
        logFailure("Getting the notification service", std::current_exception());
        return nullptr;
    }
}

void SessionBoundary::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // After the first frame: the user signed in at start gets their desktop notifications.
    QTimer::singleShot(0, this, [this] { bindFirstUser(); });
}

void SessionBoundary::bindFirstUser()
{
    // A change handled (or being handled) since the start has bound the newer user already.
    if (m_generation != 0 || m_running || !m_currentUserId || !m_service)
        return;
    runInBackground([service = m_service, userId = *m_currentUserId] { return service->bindUser(userId); }, lcApp,
                    "Binding the notification service");
}

void SessionBoundary::onAuthState()
{
    if (m_running) {
        // The run in progress looks again once it is done, with the user of that moment.
        m_changePending = true;
        return;
    }
    runInBackground(runChanges(this), lcApp, "Following the signed-in user");
}

QCoro::Task<void> SessionBoundary::runChanges(QPointer<SessionBoundary> self)
{
    self->m_running = true;
    do {
        self->m_changePending = false;
        try {
            co_await _handleAuthChange(self);
        } catch (...) {
            logFailure("Following the signed-in user", std::current_exception());
        }
        if (!self)
            co_return;
    } while (self->m_changePending);
    self->m_running = false;
}

QCoro::Task<void> SessionBoundary::_handleAuthChange(QPointer<SessionBoundary> self)
{
    const std::optional<QString> next = self->_readCurrentUserId();
    if (!didAuthUserChange(self->m_currentUserId, next))
        co_return;
    const std::shared_ptr<NotificationService> service = self->notificationService();
    self->m_service = service;

    QList<SessionFileCache> caches;
    try {
        caches = self->m_container.read(sessionFileCachesProvider);
    } catch (...) {
        logFailure("Finding the image caches", std::current_exception());
    }
    co_await _clearSessionCaches(std::move(caches));
    if (!self)
        co_return;

    if (service) {
        // A failure here must not leave the previous user's screens up: it is logged and the
        // invalidations and the rebuild still run.
        try {
            co_await service->clearSession();
        } catch (...) {
            logFailure("Clearing the notification session", std::current_exception());
        }
        if (next && self) {
            try {
                co_await service->bindUser(*next);
            } catch (...) {
                logFailure("Binding the notification service", std::current_exception());
            }
        }
        if (!self)
            co_return;
    }

    self->closeWindowOverlays();
    self->_invalidateSessionProviders();
    co_await yieldOnce();
    if (!self)
        co_return;
    self->m_currentUserId = next;
    ++self->m_generation;
    self->rebuild();
}

QCoro::Task<void> SessionBoundary::_clearSessionCaches(QList<SessionFileCache> caches)
{
    QPixmapCache::clear();
    imagecache::ImageMemoryCache::instance().clear();
    // Each cache in its own guard: one that fails leaves the others to be emptied.
    for (const SessionFileCache& cache : caches) {
        try {
            co_await cache.empty();
        } catch (...) {
            qCWarning(lcApp).noquote() << "Emptying the" << cache.name
                                       << "cache failed:" << errorMessageOf(std::current_exception());
        }
    }
}

void SessionBoundary::_invalidateSessionProviders()
{
    for (const SessionScopedProvider& provider : sessionScopedProviders())
        std::visit([this](const auto* p) { m_container.invalidate(*p); }, provider);
}

void SessionBoundary::closeWindowOverlays()
{
    // Sheets, popovers and dialogs live at the window, outside the subtree the rebuild replaces.
    AppBottomSheet::dismissAll(window());
    AppPopover::dismissAll(window());
}

void SessionBoundary::rebuild()
{
    closeWindowOverlays();
    // The change may come from inside a handler of the old subtree (a sign-out button): it goes
    // from the event loop, hidden at once.
    if (QWidget* old = m_child) {
        old->hide();
        layout()->removeWidget(old);
        old->deleteLater();
    }
    m_child = m_childFactory(m_container);
    layout()->addWidget(m_child);
    if (isVisible())
        m_child->show();
    emit childReplaced(m_child);
}

}  // namespace talvine
