#pragma once

#include "features/dashboard/presentation/widgets/worker/worker_job_list_pane.h"

namespace talvine {

// The worker's saved jobs of a filter, open or closed, as job cards in saved mode (the second
// page of the worker's jobs tab); "No saved jobs" when there are none.
class WorkerSavedJobList : public WorkerJobListPane {
    Q_OBJECT
public:
    WorkerSavedJobList(state::ProviderContainer& container, const WorkerJobFilter& filter, QWidget* parent = nullptr);

private:
    void bindFilter() override;
    void refresh();
};

}  // namespace talvine
