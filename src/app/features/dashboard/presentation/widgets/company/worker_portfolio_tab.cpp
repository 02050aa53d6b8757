/*
 * Builds the worker profile's "Portfolio" tab as one section card from the about text, photos,
 * projects and links. Each non-empty input becomes a titled block through a local helper that also
 * spaces the blocks apart. Photos go in a two-column grid whose tiles open a shared gallery, and
 * each link becomes a row that opens its resolved address. With no block at all, the card holds a
 * single empty state instead.
 */
#include "features/dashboard/presentation/widgets/company/worker_portfolio_tab.h"

#include "features/dashboard/presentation/widgets/company/company_talent_style.h"
#include "features/dashboard/presentation/widgets/company/empty_section_state.h"
#include "features/dashboard/presentation/widgets/company/linked_item_row.h"
#include "features/dashboard/presentation/widgets/company/media_url_opener.h"
#include "features/dashboard/presentation/widgets/company/portfolio_block_title.h"
#include "features/dashboard/presentation/widgets/company/portfolio_gallery_screen.h"
#include "features/dashboard/presentation/widgets/company/portfolio_photo_tile.h"
#include "features/dashboard/presentation/widgets/company/portfolio_project_card.h"
#include "features/dashboard/presentation/widgets/company/profile_section_card.h"
#include "features/dashboard/presentation/widgets/company/worker_document_links.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/paint/app_icon.h"
#include "shared/widgets/paint/app_text.h"

#include <QGridLayout>

namespace talvine {

namespace {

// Lays the photos out two per row: photo i goes to row i / 2, column i % 2, so five photos fill
// rows 0 and 1 and leave one tile at column 0 of row 2.
QWidget* photoGrid(const QStringList& photos)
{
    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("portfolioPhotoGrid"));
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(portfolioStyle().photoSpacing);
    for (int i = 0; i < photos.size(); ++i) {
        // The closure keeps its own copy of the list and the index, so a tap opens the gallery on
        // all the photos, starting at that tile.
        auto* tile = new PortfolioPhotoTile(photos[i], [photos, i](QWidget* context) {
            PortfolioGalleryScreen::open(context, QStringLiteral("Work Photos"), photos, i);
        });
        layout->addWidget(tile, i / 2, i % 2);
    }
    // Equal stretch makes both columns split the width evenly, even when the last row has only one
    // tile.
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    return grid;
}

}  // namespace

QWidget* workerPortfolioTab(const std::optional<QString>& about, const QStringList& links, const QStringList& photos,
                            const QList<PortfolioProject>& projects)
{
    using namespace layout;
    const PortfolioStyle& s = portfolioStyle();
    QList<QWidget*> blocks;
    // Appends a title, a title gap and the body; a block gap goes first only when an earlier block
    // exists, so the card never starts with a gap.
    auto addBlock = [&blocks, &s](const QString& title, QWidget* body) {
        if (!blocks.isEmpty())
            blocks.append(column({gap(s.blockGap)}));
        blocks.append(portfolioBlockTitle(title));
        blocks.append(column({gap(s.blockTitleGap)}));
        blocks.append(body);
    };
    // An about value that is present but empty still makes a block.
    if (about) {
        auto* text = new AppText(*about, s.about);
        text->setObjectName(QStringLiteral("company-worker-profile-about"));
        addBlock(QStringLiteral("About"), text);
    }
    if (!photos.isEmpty())
        addBlock(QStringLiteral("Work Photos"), photoGrid(photos));
    if (!projects.isEmpty()) {
        std::vector<Item> cards;
        for (const PortfolioProject& project : projects)
            cards.push_back(portfolioProjectCard(project));
        addBlock(QStringLiteral("Case Studies / Projects"), column(cards, {.spacing = s.projectSpacing}));
    }
    if (!links.isEmpty()) {
        std::vector<Item> rows;
        for (const QString& link : links) {
            // An empty address means the link text could not be turned into something to open; the
            // row then says "Unavailable" and gets false for its flag.
            const QString address = openableAddressText(link);
            auto* row = new LinkedItemRow(
                AppIcon::material(QStringLiteral("link")), link,
                address.isEmpty() ? QStringLiteral("Unavailable") : QString(), !address.isEmpty(),
                [address](QWidget* context) { openMediaUrl(context, QStringLiteral("Portfolio"), address); });
            row->setObjectName(QStringLiteral("portfolioLinkRow"));
            rows.push_back(row);
        }
        addBlock(QStringLiteral("Links"), column(rows));
    }
    // Only reached with no blocks when all four inputs were empty or absent.
    if (blocks.isEmpty())
        blocks.append(emptySectionState("insert_drive_file", QStringLiteral("No portfolio content yet")));
    auto* tab = new ProfileSectionCard(QStringLiteral("Portfolio"), blocks);
    tab->setObjectName(QStringLiteral("company-worker-portfolio-tab"));
    return tab;
}

}  // namespace talvine
