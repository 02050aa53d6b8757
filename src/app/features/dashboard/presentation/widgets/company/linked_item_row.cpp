/*
 * Builds one row for a worker's linked item and paints only its press and hover feedback, since
 * the children draw themselves. The openable flag settles several things together: whether the row
 * takes clicks, the colours of the title and status, whether the end icon is an open arrow or a
 * block sign, and whether the open callback is connected at all.
 */
#include "features/dashboard/presentation/widgets/company/linked_item_row.h"

#include "core/theme/app_theme.h"
#include "features/dashboard/presentation/widgets/company/company_talent_style.h"
#include "features/dashboard/presentation/widgets/company/kind_icon_tile.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/paint/app_icon_view.h"
#include "shared/widgets/paint/app_text.h"

#include <QPainter>

namespace talvine {

LinkedItemRow::LinkedItemRow(const AppIcon& icon, const QString& title, const QString& status, bool openable,
                             std::function<void(QWidget*)> open, const QString& trailingLabel, QWidget* parent)
    : AppClickable(parent)
{
    using namespace layout;
    const PortfolioStyle& s = portfolioStyle();
    setInkRadius(s.rowInkRadius);
    setAccessibleName(title);
    setClickable(openable);
    auto* name = new AppText(title, s.rowTitle);
    name->setObjectName(QStringLiteral("itemTitle"));
    name->setElide(true);
    if (!openable)
        name->setColorRole(TextColorRole::secondary);
    auto* line = new AppText(status, s.rowStatus);
    line->setObjectName(QStringLiteral("itemStatus"));
    if (openable)
        line->setColorFunction([](const QWidget* w) { return AppTheme::of(w).brand.green; });
    // An empty status hides its line, so no blank line takes space under the title.
    line->setVisible(!status.isEmpty());
    auto* end = new AppIconView(AppIcon::material(openable ? QStringLiteral("open_in_new") : QStringLiteral("block")),
                                s.rowEndIconSize);
    end->setColorFunction([](const QWidget* w) { return AppTheme::mutedIconColorOf(w); });
    // The title column is filled, so it takes the spare width and elides, which pushes the
    // optional label and the end icon to the right edge.
    std::vector<Item> items{new KindIconTile(icon), gap(s.rowIconGap), fill(column({name, gap(s.rowStatusGap), line}))};
    if (!trailingLabel.isEmpty()) {
        auto* kind = new AppText(trailingLabel, s.rowKind);
        kind->setObjectName(QStringLiteral("itemKind"));
        items.push_back(gap(s.rowTrailingGap));
        items.push_back(kind);
    }
    items.push_back(gap(s.rowTrailingGap));
    items.push_back(end);
    auto* content = row(items, {.padding = s.rowPadding, .cross = Qt::AlignVCenter});
    setContent(this, content);
    // The content ignores the mouse so that presses reach the row itself, which draws the ink and
    // emits clicked; otherwise the child texts would take the presses.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (openable)
        connect(this, &AppClickable::clicked, this, [this, open = std::move(open)] { open(this); });
}

void LinkedItemRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintInteraction(painter);
}

}  // namespace talvine
