#include "features/dashboard/presentation/widgets/company/linked_item_row.h"

#include "core/theme/app_theme.h"
#include "features/dashboard/presentation/widgets/company/kind_icon_tile.h"
#include "features/dashboard/presentation/widgets/company/profile_detail_parts.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/paint/app_icon_view.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_font.h"

#include <QPainter>

namespace talvine {

namespace {

const QColor kOpenGreen(0xFF0E9F6E);

}  // namespace

LinkedItemRow::LinkedItemRow(const AppIcon& icon, const QString& title, const QString& status, bool openable,
                             std::function<void(QWidget*)> open, const QString& trailingLabel, QWidget* parent)
    : AppClickable(parent)
{
    using namespace layout;
    setInkRadius(12);
    setAccessibleName(title);
    setClickable(openable);
    auto* name = new AppText(title, kitFont(14, 700), QColor());
    name->setObjectName(QStringLiteral("itemTitle"));
    name->setElide(true);
    name->setColorFunction([openable](const QWidget* w) {
        return openable ? AppTheme::primaryTextColorOf(w) : AppTheme::secondaryTextColorOf(w);
    });
    auto* line = new AppText(status, kitFont(12), QColor());
    line->setObjectName(QStringLiteral("itemStatus"));
    line->setColorFunction(
        [openable](const QWidget* w) { return openable ? kOpenGreen : AppTheme::secondaryTextColorOf(w); });
    line->setVisible(!status.isEmpty());
    auto* end
        = new AppIconView(AppIcon::material(openable ? QStringLiteral("open_in_new") : QStringLiteral("block")), 18);
    end->setColorFunction([](const QWidget* w) { return AppTheme::mutedIconColorOf(w); });
    std::vector<Item> items{new KindIconTile(icon), gap(12), fill(column({name, gap(2), line}))};
    if (!trailingLabel.isEmpty()) {
        auto* kind = profileSecondaryLine(trailingLabel);
        kind->setObjectName(QStringLiteral("itemKind"));
        items.push_back(gap(8));
        items.push_back(kind);
    }
    items.push_back(gap(8));
    items.push_back(end);
    auto* content = row(items, {.padding = QMargins(0, 6, 0, 6), .cross = Qt::AlignVCenter});
    setContent(this, content);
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
