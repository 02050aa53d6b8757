#pragma once

#include "features/dashboard/presentation/widgets/worker/worker_job_list_pane.h"

namespace talvine {

// The open jobs of a filter as job cards (the first page of the worker's jobs tab), each marked
// saved and applied from the worker's id sets; "No jobs found" when none match.
class WorkerJobList : public WorkerJobListPane {
    Q_OBJECT
public:
    WorkerJobList(state::ProviderContainer& container, const WorkerJobFilter& filter, QWidget* parent = nullptr);

private:
    void bindFilter() override;
    void refresh();
};

}  // namespace talvine
