/*
 * Shows the worker's saved jobs through the shared list pane, and rebuilds the rows whenever the
 * current filter's saved jobs or the applied job ids change.
 */
#include "features/dashboard/presentation/widgets/worker/worker_saved_job_list.h"

#include "state/provider_container.h"

namespace talvine {

WorkerSavedJobList::WorkerSavedJobList(state::ProviderContainer& container, const WorkerJobFilter& filter,
                                       QWidget* parent)
    : WorkerJobListPane(container, filter, QStringLiteral("No saved jobs"), true, parent)
{
    setObjectName(QStringLiteral("WorkerSavedJobList"));
    // The applied-ids listener is set once, because those ids do not depend on the filter.
    m_container.listen(workerAppliedJobIdsProvider, this, [this](const auto&) { refresh(); });
    bindFilter();
}

void WorkerSavedJobList::bindFilter()
{
    // The new subscription is handed to the pane to keep for this filter. The refresh right after
    // shows rows without waiting for a change.
    keepFilterSubscription(
        m_container.listen(workerSavedJobsProvider(filter()), this, [this](const auto&) { refresh(); }));
    refresh();
}

void WorkerSavedJobList::refresh()
{
    // Both providers are read at call time, so a refresh triggered by either listener shows the
    // latest state of both.
    showRows(m_container.read(workerSavedJobsProvider(filter())), {},
             idsOf(m_container.read(workerAppliedJobIdsProvider)));
}

}  // namespace talvine
