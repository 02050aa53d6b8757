#pragma once

// The worker's job filter sheet: a group of choice pills each for category, employment type and
// work mode, with "Reset" (every group back to "All", the sheet stays open) and "Apply Filters"
// (the sheet closes with the three choices).
//
//   std::optional<WorkerJobsFilterChoice> picked =
//       co_await showWorkerJobsFilterSheet(this, options, current);   // nothing when dismissed

#include "shared/models/worker_job_filter_options.h"

#include <QCoroTask>
#include <QMetaType>
#include <QString>
#include <QWidget>

#include <optional>

namespace talvine {

class AppBottomSheet;
class AppButton;
class AppChoiceGroup;

struct WorkerJobsFilterChoice {
    QString category = QStringLiteral("All");
    QString employmentType = QStringLiteral("All");
    QString workMode = QStringLiteral("All");

    friend bool operator==(const WorkerJobsFilterChoice&, const WorkerJobsFilterChoice&) = default;
};

// The options offered while the real ones have not arrived (loading or failed).
WorkerJobFilterOptions defaultWorkerJobFilterOptions();

QCoro::Task<std::optional<WorkerJobsFilterChoice>> showWorkerJobsFilterSheet(QWidget* context,
                                                                             WorkerJobFilterOptions options,
                                                                             WorkerJobsFilterChoice current);
// The same sheet opened without waiting; its result() gives the choice as a QVariant.
AppBottomSheet* openWorkerJobsFilterSheet(QWidget* context, const WorkerJobFilterOptions& options,
                                          const WorkerJobsFilterChoice& current);

// The sheet's content (for the tests and the sheet's builder).
class WorkerJobsFilterSheet : public QWidget {
    Q_OBJECT
public:
    WorkerJobsFilterSheet(const WorkerJobFilterOptions& options, const WorkerJobsFilterChoice& current,
                          QWidget* parent = nullptr);

    WorkerJobsFilterChoice choice() const;

    AppChoiceGroup* categoryGroup() const { return m_category; }
    AppChoiceGroup* employmentTypeGroup() const { return m_employmentType; }
    AppChoiceGroup* workModeGroup() const { return m_workMode; }
    AppButton* resetButton() const { return m_reset; }
    AppButton* applyButton() const { return m_apply; }

signals:
    void applied(const talvine::WorkerJobsFilterChoice& choice);

private:
    AppChoiceGroup* m_category;
    AppChoiceGroup* m_employmentType;
    AppChoiceGroup* m_workMode;
    AppButton* m_reset;
    AppButton* m_apply;
};

}  // namespace talvine

Q_DECLARE_METATYPE(talvine::WorkerJobsFilterChoice)
