/*
 * Routes a linked address by its kind. An image opens as a one-page gallery at page 0, titled with
 * the label, and anything else goes to the document viewer with the address and the label.
 */
#include "features/dashboard/presentation/widgets/company/media_url_opener.h"

#include "features/dashboard/presentation/widgets/company/company_worker_portfolio.h"
#include "features/dashboard/presentation/widgets/company/portfolio_gallery_screen.h"
#include "shared/widgets/media/document_webview_screen.h"

namespace talvine {

void openMediaUrl(QWidget* context, const QString& label, const QString& address)
{
    if (looksLikeImageUrl(address))
        PortfolioGalleryScreen::open(context, label, {address}, 0);
    else
        DocumentWebViewScreen::open(context, address, label);
}

}  // namespace talvine
