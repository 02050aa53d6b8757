/*
 * Holds an async list of job cards keyed by job id, showing a skeleton of five card placeholders
 * while loading. Subclasses subscribe to their providers in bindFilter and call showRows;
 * setFilter closes the kept filter subscriptions before binding again.
 */
#include "features/dashboard/presentation/widgets/worker/worker_job_list_pane.h"

#include "core/theme/app_spacing.h"
#include "features/dashboard/presentation/widgets/worker/worker_job_card.h"
#include "shared/models/row_reader.h"
#include "shared/widgets/app/async_list.h"
#include "shared/widgets/layout/keyed_tile_list.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/loading/app_skeletonizer.h"
#include "shared/widgets/loading/content_skeletons.h"
#include "shared/widgets/paint/app_text.h"

namespace talvine {

namespace {

QString jobIdOf(const QJsonObject& job)
{
    return rowTextForm(job, "id");
}

// The cards edge to edge, spaced like the skeleton, with room for the floating bottom bar below
// the last one on every window.
AsyncListStyle jobListStyle()
{
    // The same bottom room applies with or without the bar over the list.
    return {.spacing = AppSpacing::md,
            .bottomInsetOverBar = WorkerJobListPane::kBottomRoom,
            .bottomInset = WorkerJobListPane::kBottomRoom};
}

}  // namespace

WorkerJobListPane::WorkerJobListPane(state::ProviderContainer& container, const WorkerJobFilter& filter,
                                     QString emptyText, bool savedMode, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_filter(filter),
      m_savedMode(savedMode),
      m_list(new AsyncList(jobListStyle()))
{
    m_list->setSkeleton(buildLoadingList());
    m_list->setEmptyText(emptyText);
    layout::setContent(this, m_list);
}

WorkerJobListPane::Face WorkerJobListPane::face() const
{
    return m_list->faceAs(Face::list);
}

KeyedTileList* WorkerJobListPane::list() const
{
    return m_list->rows();
}

QScrollArea* WorkerJobListPane::scrollArea() const
{
    return m_list->scrollArea();
}

AppText* WorkerJobListPane::messageText() const
{
    return m_list->messageText();
}

QWidget* WorkerJobListPane::buildLoadingList()
{
    // The list's own bottom inset keeps the room for the bar.
    std::vector<layout::Item> cards;
    for (int i = 0; i < 5; ++i)
        cards.push_back(new WorkerJobCardSkeleton);
    // The trailing stretch keeps the placeholders packed at the top.
    cards.push_back(layout::stretch());
    auto* skeleton = new AppSkeletonizer(layout::column(cards, {.spacing = AppSpacing::md}));
    skeleton->setObjectName(QStringLiteral("workerJobListSkeleton"));
    return skeleton;
}

void WorkerJobListPane::setFilter(const WorkerJobFilter& filter)
{
    // An equal filter keeps the current subscriptions and rows.
    if (filter == m_filter)
        return;
    m_filter = filter;
    // Closing the old subscriptions first keeps updates for the old filter from showing its rows
    // again.
    for (state::ProviderSubscription& subscription : m_filterSubscriptions)
        subscription.close();
    m_filterSubscriptions.clear();
    bindFilter();
}

void WorkerJobListPane::keepFilterSubscription(state::ProviderSubscription subscription)
{
    m_filterSubscriptions.push_back(std::move(subscription));
}

QSet<QString> WorkerJobListPane::idsOf(const state::AsyncValue<QSet<QString>>& ids)
{
    const QSet<QString>* value = ids.value();
    // While the ids have no value, e.g. still loading, the set is empty, so cards show unsaved and
    // unapplied unless in saved mode.
    return value ? *value : QSet<QString>();
}

void WorkerJobListPane::showRows(const state::AsyncValue<QList<QJsonObject>>& rows, const QSet<QString>& saved,
                                 const QSet<QString>& applied)
{
    const bool savedMode = m_savedMode;
    // jobIdOf keys the rows; the first function builds a card for a new job, the second updates an
    // existing card with its row.
    m_list->setValue(
        rows, jobIdOf,
        [&](const QJsonObject& job) {
            const QString id = jobIdOf(job);
            // In saved mode every card counts as saved whatever the id set holds.
            return new WorkerJobCard(job, savedMode || saved.contains(id), applied.contains(id), savedMode);
        },
        [&](WorkerJobCard& card, const QJsonObject& job) {
            const QString id = jobIdOf(job);
            card.setFields(job, savedMode || saved.contains(id), applied.contains(id));
        });
}

}  // namespace talvine
