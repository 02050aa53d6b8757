#pragma once

// One project of the worker's portfolio: a medium glass card with the project's picture (16:9,
// opening it when openable), the title, the description, the attached files as rows, and an
// "Open" button for its link ("Unavailable" and disabled when the link does not open).

#include "features/dashboard/presentation/widgets/company/company_worker_portfolio.h"

class QWidget;

namespace talvine {

QWidget* portfolioProjectCard(const PortfolioProject& project);

}  // namespace talvine
