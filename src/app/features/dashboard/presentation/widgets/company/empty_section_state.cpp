#include "features/dashboard/presentation/widgets/company/empty_section_state.h"

#include "features/dashboard/presentation/widgets/company/kind_icon_tile.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/paint/app_text.h"

namespace talvine {

QWidget* emptySectionState(const char* icon, const QString& message)
{
    using namespace layout;
    auto* tile = new KindIconTile(AppIcon::material(QLatin1String(icon)), 48);
    auto* line = new AppText(message, TextRole::secondary, Qt::AlignHCenter);
    line->setObjectName(QStringLiteral("emptySectionText"));
    QWidget* state = column({stretch(), aligned(tile, Qt::AlignHCenter), gap(12), line, stretch()});
    state->setMinimumHeight(148);
    return state;
}

}  // namespace talvine
