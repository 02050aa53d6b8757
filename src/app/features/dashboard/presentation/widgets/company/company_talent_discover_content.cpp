/*
 * Shows a grid of workers, either every match for a filter or only the saved ones, through an
 * AsyncList fed by companyTalentWorkersProvider for the filter and the saved flag. watchSearch
 * replaces the subscription whenever the filter changes. showWorkers rebuilds the grid and sets
 * each tile's bookmark from savedWorkerIdsProvider; that provider is also watched, both to refresh
 * the grid and to show a retry strip when the saved ids fail. The scroll offset is kept in a
 * shared hash under one key per mode and restored once the grid grows tall enough. Tile actions
 * push a profile or chat location through the app router, or toggle a bookmark and show a toast
 * with the outcome.
 */
#include "features/dashboard/presentation/widgets/company/company_talent_discover_content.h"

#include "core/routes/app_location.h"
#include "core/routes/router_provider.h"
#include "features/dashboard/presentation/controllers/company_talent_controller.h"
#include "features/dashboard/presentation/widgets/company/company_talent_style.h"
#include "features/dashboard/presentation/widgets/company/company_worker_tile.h"
#include "router/router.h"
#include "shared/models/row_reader.h"
#include "shared/widgets/app/async_list.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/feedback/app_top_toast.h"
#include "shared/widgets/layout/keyed_tile_list.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/loading/app_skeletonizer.h"
#include "shared/widgets/loading/content_skeletons.h"
#include "shared/widgets/paint/app_text.h"
#include "state/provider_container.h"

#include <QScrollArea>
#include <QScrollBar>

namespace talvine {

namespace {

QString idOf(const QJsonObject& worker)
{
    // One id form is used for tile keys, bookmark lookups and routes.
    return rowTextForm(worker, "id");
}

QString trimmedTextOf(const QJsonObject& worker, const char* key)
{
    return rowTextForm(worker, key).trimmed();
}

// The skeleton of the grid: its tiles in a scroll area that does not scroll, inside the page's
// padding, shimmering over the whole page.
QWidget* gridSkeleton(const TalentScreenStyle& s, const QString& name, KeyedTileList** grid)
{
    // The skeleton uses the real grid's columns, spacing and aspect ratio, so the bones line up
    // with the tiles that replace them.
    auto* tiles = new KeyedTileList(s.workerGrid.columns);
    tiles->setSpacing(s.workerGrid.spacing, s.workerGrid.spacing);
    tiles->setTileAspectRatio(CompanyTalentDiscoverContent::kTileAspectRatio);
    // The indexes 0 to skeletonTiles - 1 serve as keys, and the update does nothing because bones
    // carry no data.
    QList<int> bones;
    for (int i = 0; i < s.skeletonTiles; ++i)
        bones.append(i);
    tiles->setRows(
        bones, [](int i) { return QString::number(i); }, [](int) { return new WorkerTileSkeleton; },
        [](WorkerTileSkeleton&, int) {});
    QScrollArea* area = layout::scrollColumn({tiles}, s.workerSkeletonPadding);
    area->setObjectName(name);
    // The skeleton's area never scrolls or shows a scroll bar.
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    *grid = tiles;
    return new AppSkeletonizer(area);
}

// Shows what a toggle of the bookmark did, over the page.
void showToggleOutcome(QWidget* page, ToggleSavedWorkerResult result)
{
    // The message sets both the text and whether it shows as a success toast or an error toast.
    const ToggleSavedWorkerMessage message = toggleSavedWorkerMessage(result);
    if (message.success)
        AppToast::showSuccess(page, message.text);
    else
        AppToast::showError(page, message.text);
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
    const TalentScreenStyle& s = talentScreenStyle();

    m_list = new AsyncList(s.workerGrid);
    // The skeleton's area is named after the storage key plus -skeleton, for example
    // company-talent-saved-grid-skeleton.
    m_list->setSkeleton(gridSkeleton(s, storageKey() + QStringLiteral("-skeleton"), &m_skeletonGrid));
    m_list->setEmptyText(savedOnly ? QStringLiteral("No saved workers yet") : QStringLiteral("No workers found"));
    m_list->rows()->setTileAspectRatio(kTileAspectRatio);
    m_list->scrollArea()->setObjectName(storageKey());
    QScrollBar* bar = m_list->scrollArea()->verticalScrollBar();
    // The offset is recorded only while rows show and no restore is pending, so the skeleton or a
    // grid that is still short cannot overwrite the stored offset.
    connect(bar, &QScrollBar::valueChanged, this, [this](int value) {
        if (m_list->face() == AsyncList::Face::rows && !m_pendingOffset && m_scrollOffsets)
            m_scrollOffsets->insert(storageKey(), value);
    });
    // The pending offset is applied once the range can hold it: with 900 stored and a maximum of
    // 600 nothing happens, and the first range change to 900 or more sets 900 and clears the
    // pending value.
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (m_pendingOffset && maximum >= *m_pendingOffset) {
            bar->setValue(*m_pendingOffset);
            m_pendingOffset.reset();
        }
    });
    // Only a positive stored offset becomes pending; an offset of 0, or no hash at all, leaves the
    // grid at the top.
    if (m_scrollOffsets && m_scrollOffsets->value(storageKey()) > 0)
        m_pendingOffset = m_scrollOffsets->value(storageKey());

    m_savedRetry = new AppButton(QStringLiteral("Retry"), AppButtonVariant::secondary, AppButtonSize::sm);
    // Retry invalidates the saved ids, and the listener below then refreshes both the strip and
    // the grid.
    connect(m_savedRetry, &AppButton::clicked, this, [this] { m_container.invalidate(savedWorkerIdsProvider); });
    auto* savedFailureText = new AppText(QStringLiteral("Your saved workers could not be loaded"), s.savedFailureText);
    savedFailureText->setObjectName(QStringLiteral("companyTalentSavedFailureText"));
    m_savedFailure = row({fill(savedFailureText), gap(s.savedFailureGap), m_savedRetry},
                         {.padding = s.savedFailurePadding, .cross = Qt::AlignVCenter});
    m_savedFailure->setObjectName(QStringLiteral("companyTalentSavedFailure"));
    setColumn(this, {m_savedFailure, fill(m_list)});

    // Any change to the saved ids updates the failure strip and redraws the bookmarks.
    m_container.listen(savedWorkerIdsProvider, this, [this](const auto&) {
        showSavedFailure();
        showWorkers();
    });
    showSavedFailure();
    // watchSearch subscribes and also draws the grid, so showWorkers needs no separate call here.
    watchSearch();
}

CompanyTalentDiscoverContent::~CompanyTalentDiscoverContent()
{
    // The grid going down with the page must not overwrite the offset it leaves behind.
    m_list->scrollArea()->verticalScrollBar()->disconnect(this);
}

QString CompanyTalentDiscoverContent::storageKey() const
{
    return m_savedOnly ? QStringLiteral("company-talent-saved-grid") : QStringLiteral("company-talent-discover-grid");
}

void CompanyTalentDiscoverContent::setFilter(const CompanyTalentFilter& filter)
{
    // An equal filter keeps the current subscription and the current grid.
    if (filter == m_filter)
        return;
    m_filter = filter;
    watchSearch();
}

CompanyTalentDiscoverContent::Face CompanyTalentDiscoverContent::face() const
{
    return m_list->faceAs(Face::grid);
}

AppText* CompanyTalentDiscoverContent::messageText() const
{
    return m_list->messageText();
}

KeyedTileList* CompanyTalentDiscoverContent::grid() const
{
    return m_list->rows();
}

QScrollArea* CompanyTalentDiscoverContent::scrollArea() const
{
    return m_list->scrollArea();
}

CompanyWorkerTile* CompanyTalentDiscoverContent::tile(const QString& workerId) const
{
    // Tiles are keyed by mode prefix plus id, for example discover-42, the same keys showWorkers
    // gives them.
    const QString prefix = m_savedOnly ? QStringLiteral("saved-") : QStringLiteral("discover-");
    return qobject_cast<CompanyWorkerTile*>(grid()->tile(prefix + workerId));
}

void CompanyTalentDiscoverContent::watchSearch()
{
    // The member left behind stays cached until the family is invalidated.
    m_search.close();
    // The old subscription is closed before the new one opens, so only the current filter's
    // results reach showWorkers.
    m_search = m_container.listen(companyTalentWorkersProvider({m_filter, m_savedOnly}), this,
                                  [this](const auto&) { showWorkers(); });
    showWorkers();
}

void CompanyTalentDiscoverContent::showSavedFailure()
{
    const auto saved = m_container.read(savedWorkerIdsProvider);
    // The strip shows only for a failure that has settled; while a reload runs it stays hidden
    // even if the last result was an error.
    m_savedFailure->setVisible(saved.hasError() && !saved.isLoading());
}

void CompanyTalentDiscoverContent::showWorkers()
{
    // The saved ids as last loaded (kept through a reload); while they have none (a first read
    // still running, or failed) every bookmark starts from not saved, and works from there.
    const QSet<QString> savedIds = m_container.read(savedWorkerIdsProvider).valueOr({});
    const QString prefix = m_savedOnly ? QStringLiteral("saved-") : QStringLiteral("discover-");
    // The tiles are children of the page: an action of a tile runs while the page stands. The
    // toggle itself invalidates the saved ids and the searches, whether or not the tile stays.
    state::ProviderContainer* container = &m_container;
    // toggleSaved captures only the container, while the toast callbacks use this page to place
    // their toast.
    const CompanyWorkerTile::Actions actions{
        .openProfile = [this](const QJsonObject& worker) { openProfile(worker); },
        .message = [this](const QJsonObject& worker) { message(worker); },
        .toggleSaved = [container](QJsonObject worker) { return toggleSavedWorker(*container, idOf(worker)); },
        .toggled = [this](ToggleSavedWorkerResult result) { showToggleOutcome(this, result); },
        .toggleFailed
        = [this](const std::exception_ptr& error) { AppToast::showError(this, describeSavedWorkerError(error)); }};
    // Each tile's bookmark comes from looking up the worker's id in savedIds; a tile kept from
    // before gets setFields with the new worker and flag.
    m_list->setValue(
        m_container.read(companyTalentWorkersProvider({m_filter, m_savedOnly})),
        [prefix](const QJsonObject& worker) { return prefix + idOf(worker); },
        [actions, &savedIds](const QJsonObject& worker) {
            return new CompanyWorkerTile(worker, savedIds.contains(idOf(worker)), actions);
        },
        [&savedIds](CompanyWorkerTile& tile, const QJsonObject& worker) {
            tile.setFields(worker, savedIds.contains(idOf(worker)));
        });
}

void CompanyTalentDiscoverContent::openProfile(const QJsonObject& worker)
{
    const QString id = idOf(worker);
    // A worker without an id opens nothing; the same holds in message.
    if (id.isEmpty())
        return;
    // Without a router in the container nothing is pushed; with one, the route is company/workers/
    // followed by the id.
    if (router::Router* router = m_container.read(appRouterProvider))
        router->push(buildAppLocation({QStringLiteral("company"), QStringLiteral("workers"), id}));
}

void CompanyTalentDiscoverContent::message(const QJsonObject& worker)
{
    const QString id = idOf(worker);
    if (id.isEmpty())
        return;
    QString name = trimmedTextOf(worker, "full_name");
    // An empty or whitespace-only name falls back to Chat as the conversation's title.
    if (name.isEmpty())
        name = QStringLiteral("Chat");
    // The avatar and updated_at values are trimmed like the name before they go into the
    // conversation location.
    const QString location
        = conversationLocation(id, name, trimmedTextOf(worker, "avatar_url"), trimmedTextOf(worker, "updated_at"));
    if (router::Router* router = m_container.read(appRouterProvider))
        router->push(location);
}

}  // namespace talvine
