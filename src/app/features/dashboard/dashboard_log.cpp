/*
 * Defines the dashboard's five logging categories with their dotted names, so the declarations in
 * the header have a definition to refer to.
 */
#include "features/dashboard/dashboard_log.h"

namespace talvine {

Q_LOGGING_CATEGORY(lcDashboard, "talvine.dashboard")
Q_LOGGING_CATEGORY(lcApplicantDetail, "talvine.dashboard.applicants")
Q_LOGGING_CATEGORY(lcWorkerProfile, "talvine.dashboard.workers")
Q_LOGGING_CATEGORY(lcTalent, "talvine.dashboard.talent")
Q_LOGGING_CATEGORY(lcDocuments, "talvine.dashboard.documents")

}  // namespace talvine
