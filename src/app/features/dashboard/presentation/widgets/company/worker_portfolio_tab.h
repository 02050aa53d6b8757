#pragma once

// The "Portfolio" tab of the company's worker profile: a section card of the blocks that have
// content, in this order: "About" (named "company-worker-profile-about"), "Work Photos" (two
// tiles a row, each opening the gallery of all photos at its own), "Case Studies / Projects"
// and "Links"; the empty state "No portfolio content yet" when none has. Named
// "company-worker-portfolio-tab".

#include "features/dashboard/presentation/widgets/company/company_worker_portfolio.h"

class QWidget;

namespace talvine {

QWidget* workerPortfolioTab(const std::optional<QString>& about, const QStringList& links, const QStringList& photos,
                            const QList<PortfolioProject>& projects);

}  // namespace talvine
