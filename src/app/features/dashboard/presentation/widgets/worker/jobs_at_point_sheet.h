#pragma once

// The content of the sheet that lists the jobs at one map place (_JobsAtPointSheet): the title
// "<n> jobs at this location", a hint, and one row per job (title, company and place, the salary
// and an open or a closed mark), in list order.
//
//   AppBottomSheet::open(this, [jobs](AppBottomSheet* sheet) {
//       return buildJobsAtPointSheet(jobs, [sheet](const QJsonObject& job) { sheet->closeWith(job); });
//   });

#include <QJsonObject>
#include <QList>

#include <functional>

class QWidget;

namespace talvine {

// A tap on a job's row calls `choose` with that job.
QWidget* buildJobsAtPointSheet(const QList<QJsonObject>& jobs, const std::function<void(const QJsonObject&)>& choose);

}  // namespace talvine
