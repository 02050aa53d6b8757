#include "features/dashboard/presentation/widgets/company/company_talent_discover_content.h"

#include "core/routes/app_location.h"
#include "core/routes/router_provider.h"
#include "features/dashboard/presentation/controllers/company_talent_controller.h"
#include "features/dashboard/presentation/widgets/company/company_worker_tile.h"
#include "router/router.h"
#include "shared/models/row_value_rules.h"
#include "shared/widgets/app/async_faces.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/feedback/app_top_toast.h"
#include "shared/widgets/layout/keyed_tile_list.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/loading/app_skeletonizer.h"
#include "shared/widgets/loading/content_skeletons.h"
#include "shared/widgets/paint/app_text.h"
#include "state/provider_container.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>

namespace talvine {

namespace {

const QMargins kGridPadding(16, 8, 16, 120);
constexpr int kGridGap = 10;
constexpr int kSkeletonTiles = 6;

KeyedTileList* talentGrid()
{
    auto* grid = new KeyedTileList(2);
    grid->setSpacing(kGridGap, kGridGap);
    grid->setTileAspectRatio(CompanyTalentDiscoverContent::kTileAspectRatio);
    return grid;
}

QString idOf(const QJsonObject& worker)
{
    return rowrules::textForm(worker.value(QStringLiteral("id"))).value_or(QString());
}

QString trimmedTextOf(const QJsonObject& worker, const char* key)
{
    return rowrules::textForm(worker.value(QLatin1String(key))).value_or(QString()).trimmed();
}

// Toggles the bookmark and shows the outcome while the page stands; the toggle itself
// invalidates the saved ids and the searches, whether or not the page is still there. Answers
// the stored state, or nothing when the toggle failed or the page has gone.
QCoro::Task<std::optional<bool>> toggleSaved(QPointer<QWidget> page, state::ProviderContainer* container,
                                             QString workerId)
{
    ToggleSavedWorkerResult result;
    try {
        result = co_await toggleSavedWorker(*container, workerId);
    } catch (...) {
        if (page)
            AppToast::showError(page, describeSavedWorkerError(std::current_exception()));
        co_return std::nullopt;
    }
    if (!page)
        co_return std::nullopt;
    const ToggleSavedWorkerMessage message = toggleSavedWorkerMessage(result);
    if (message.success)
        AppToast::showSuccess(page, message.text);
    else
        AppToast::showError(page, message.text);
    switch (result) {
    case ToggleSavedWorkerResult::saved:
        co_return true;
    case ToggleSavedWorkerResult::removed:
        co_return false;
    case ToggleSavedWorkerResult::unauthenticated:
    case ToggleSavedWorkerResult::forbidden:
        break;
    }
    co_return std::nullopt;
}

}  // namespace

CompanyTalentDiscoverContent::CompanyTalentDiscoverContent(state::ProviderContainer& container,
                                                           const CompanyTalentFilter& filter, bool savedOnly,
                                                           QHash<QString, int>* scrollOffsets, QWidget* parent)
    : QWidget(parent), m_container(container), m_filter(filter), m_savedOnly(savedOnly), m_scrollOffsets(scrollOffsets)
{
    setObjectName(savedOnly ? QStringLiteral("companyTalentSavedContent")
                            : QStringLiteral("companyTalentDiscoverContent"));
    using namespace layout;

    m_skeletonGrid = talentGrid();
    QList<int> bones;
    for (int i = 0; i < kSkeletonTiles; ++i)
        bones.append(i);
    m_skeletonGrid->setRows(
        bones, [](int i) { return QString::number(i); }, [](int) { return new WorkerTileSkeleton; },
        [](WorkerTileSkeleton&, int) {});
    QScrollArea* skeleton = scrollColumn({m_skeletonGrid}, kGridPadding);
    skeleton->setObjectName(storageKey() + QStringLiteral("-skeleton"));
    skeleton->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_message = new AppText(QString(), TextRole::secondary, Qt::AlignCenter);
    m_grid = talentGrid();
    m_scroll = scrollColumn({m_grid}, kGridPadding);
    m_scroll->setObjectName(storageKey());
    QScrollBar* bar = m_scroll->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this](int value) {
        if (m_face == Face::grid && !m_pendingOffset && m_scrollOffsets)
            m_scrollOffsets->insert(storageKey(), value);
    });
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (m_pendingOffset && maximum >= *m_pendingOffset) {
            bar->setValue(*m_pendingOffset);
            m_pendingOffset.reset();
        }
    });
    if (m_scrollOffsets && m_scrollOffsets->value(storageKey()) > 0)
        m_pendingOffset = m_scrollOffsets->value(storageKey());

    m_faces = new QWidget;
    auto* stack = new QStackedLayout(m_faces);
    stack->addWidget(new AppSkeletonizer(skeleton));
    stack->addWidget(column({stretch(), m_message, stretch()}, {.padding = QMargins(16, 0, 16, 0)}));
    stack->addWidget(m_scroll);

    m_savedRetry = new AppButton(QStringLiteral("Retry"), AppButtonVariant::secondary, AppButtonSize::sm);
    connect(m_savedRetry, &AppButton::clicked, this, [this] { m_container.invalidate(savedWorkerIdsProvider); });
    auto* savedFailureText = new AppText(QStringLiteral("Your saved workers could not be loaded"), TextRole::secondary);
    savedFailureText->setObjectName(QStringLiteral("companyTalentSavedFailureText"));
    m_savedFailure = row({fill(savedFailureText), gap(8), m_savedRetry},
                         {.padding = QMargins(16, 0, 16, 8), .cross = Qt::AlignVCenter});
    m_savedFailure->setObjectName(QStringLiteral("companyTalentSavedFailure"));
    setColumn(this, {m_savedFailure, fill(m_faces)});

    m_container.listen(savedWorkerIdsProvider, this, [this](const auto&) {
        showSavedFailure();
        showWorkers();
    });
    showSavedFailure();
    watchSearch();
}

CompanyTalentDiscoverContent::~CompanyTalentDiscoverContent()
{
    // The grid going down with the page must not overwrite the offset it leaves behind.
    m_scroll->verticalScrollBar()->disconnect(this);
}

QString CompanyTalentDiscoverContent::storageKey() const
{
    return m_savedOnly ? QStringLiteral("company-talent-saved-grid") : QStringLiteral("company-talent-discover-grid");
}

void CompanyTalentDiscoverContent::setFilter(const CompanyTalentFilter& filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    watchSearch();
}

CompanyWorkerTile* CompanyTalentDiscoverContent::tile(const QString& workerId) const
{
    const QString prefix = m_savedOnly ? QStringLiteral("saved-") : QStringLiteral("discover-");
    return qobject_cast<CompanyWorkerTile*>(m_grid->tile(prefix + workerId));
}

void CompanyTalentDiscoverContent::watchSearch()
{
    // The member left behind stays cached until the family is invalidated.
    m_search.close();
    m_search = m_container.listen(companyTalentWorkersProvider({m_filter, m_savedOnly}), this,
                                  [this](const auto&) { showWorkers(); });
    showWorkers();
}

void CompanyTalentDiscoverContent::showSavedFailure()
{
    const auto saved = m_container.read(savedWorkerIdsProvider);
    m_savedFailure->setVisible(saved.hasError() && !saved.isLoading());
}

void CompanyTalentDiscoverContent::showWorkers()
{
    auto* stack = static_cast<QStackedLayout*>(m_faces->layout());
    const auto workers = m_container.read(companyTalentWorkersProvider({m_filter, m_savedOnly}));
    if (showSkeletonErrorOrEmpty(workers, m_face, stack, m_message,
                                 m_savedOnly ? QStringLiteral("No saved workers yet")
                                             : QStringLiteral("No workers found")))
        return;

    // The saved ids as last loaded (kept through a reload); none while they never loaded. The
    // bookmarks wait only for a first read still running: after a failed one they start from
    // not saved and show what their toggles answer.
    const auto saved = m_container.read(savedWorkerIdsProvider);
    const bool savedKnown = saved.hasValue() || !saved.isLoading();
    const QSet<QString> savedIds = saved.valueOr({});
    const QString prefix = m_savedOnly ? QStringLiteral("saved-") : QStringLiteral("discover-");
    QPointer<CompanyTalentDiscoverContent> self(this);
    state::ProviderContainer* container = &m_container;
    const CompanyWorkerTile::Actions actions{
        .openProfile =
            [self](const QJsonObject& worker) {
                if (self)
                    self->openProfile(worker);
            },
        .message =
            [self](const QJsonObject& worker) {
                if (self)
                    self->message(worker);
            },
        .toggleSaved
        = [self, container](QJsonObject worker,
                            bool) { return toggleSaved(QPointer<QWidget>(self.data()), container, idOf(worker)); }};
    m_grid->setRows(
        *workers.value(), [prefix](const QJsonObject& worker) { return prefix + idOf(worker); },
        [actions, &savedIds, savedKnown](const QJsonObject& worker) {
            return new CompanyWorkerTile(worker, savedIds.contains(idOf(worker)), savedKnown, actions);
        },
        [&savedIds, savedKnown](CompanyWorkerTile& tile, const QJsonObject& worker) {
            tile.setFields(worker, savedIds.contains(idOf(worker)), savedKnown);
        });
    m_face = Face::grid;
    stack->setCurrentIndex(2);
}

void CompanyTalentDiscoverContent::openProfile(const QJsonObject& worker)
{
    const QString id = idOf(worker);
    if (id.isEmpty())
        return;
    if (router::Router* router = m_container.read(appRouterProvider))
        router->push(buildAppLocation({QStringLiteral("company"), QStringLiteral("workers"), id}));
}

void CompanyTalentDiscoverContent::message(const QJsonObject& worker)
{
    const QString id = idOf(worker);
    if (id.isEmpty())
        return;
    QString name = trimmedTextOf(worker, "full_name");
    if (name.isEmpty())
        name = QStringLiteral("Chat");
    const QString location
        = conversationLocation(id, name, trimmedTextOf(worker, "avatar_url"), trimmedTextOf(worker, "updated_at"));
    if (router::Router* router = m_container.read(appRouterProvider))
        router->push(location);
}

}  // namespace talvine
