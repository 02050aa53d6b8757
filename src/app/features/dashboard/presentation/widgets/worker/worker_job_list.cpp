/*
 * Fills the pane from three providers, the filter's job rows and the worker's saved and applied id
 * sets; any change to one re-reads all three and shows the rows again.
 */
#include "features/dashboard/presentation/widgets/worker/worker_job_list.h"

#include "state/provider_container.h"

namespace talvine {

WorkerJobList::WorkerJobList(state::ProviderContainer& container, const WorkerJobFilter& filter, QWidget* parent)
    : WorkerJobListPane(container, filter, QStringLiteral("No jobs found"), false, parent)
{
    setObjectName(QStringLiteral("WorkerJobList"));
    m_container.listen(workerSavedJobIdsProvider, this, [this](const auto&) { refresh(); });
    m_container.listen(workerAppliedJobIdsProvider, this, [this](const auto&) { refresh(); });
    bindFilter();
}

void WorkerJobList::bindFilter()
{
    // The filter subscription is handed to the pane so setFilter can close it; the refresh then
    // shows the new filter's current rows.
    keepFilterSubscription(m_container.listen(workerJobsProvider(filter()), this, [this](const auto&) { refresh(); }));
    refresh();
}

void WorkerJobList::refresh()
{
    showRows(m_container.read(workerJobsProvider(filter())), idsOf(m_container.read(workerSavedJobIdsProvider)),
             idsOf(m_container.read(workerAppliedJobIdsProvider)));
}

}  // namespace talvine
