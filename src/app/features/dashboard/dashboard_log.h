#pragma once

// The dashboard feature's logging categories, all under talvine.dashboard: the homes, the jobs
// and the map, the company's screens and sheets log under lcDashboard; the edge-function reads
// of the applicant detail, the worker profile and the talent pages and the document opening
// have a narrower category each, so a run can follow one of them alone
// (QT_LOGGING_RULES="talvine.dashboard.applicants.debug=true").

#include "core/logging/log_categories.h"

namespace talvine {

// talvine.dashboard
Q_DECLARE_LOGGING_CATEGORY(lcDashboard)
// talvine.dashboard.applicants: the applicant detail's read.
Q_DECLARE_LOGGING_CATEGORY(lcApplicantDetail)
// talvine.dashboard.workers: the worker profile's read.
Q_DECLARE_LOGGING_CATEGORY(lcWorkerProfile)
// talvine.dashboard.talent: the talent pages' reads.
Q_DECLARE_LOGGING_CATEGORY(lcTalent)
// talvine.dashboard.documents: which address a worker's document opens with.
Q_DECLARE_LOGGING_CATEGORY(lcDocuments)

}  // namespace talvine
