/*
 * Builds the placeholder an empty worker-profile tab shows: a tinted icon tile over one centred
 * line of text, kept in the vertical middle by stretches and given the style's minimum height.
 */
#include "features/dashboard/presentation/widgets/company/empty_section_state.h"

#include "features/dashboard/presentation/widgets/company/company_jobs_style.h"
#include "features/dashboard/presentation/widgets/company/kind_icon_tile.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/paint/app_text.h"

namespace talvine {

QWidget* emptySectionState(const char* icon, const QString& message)
{
    using namespace layout;
    const EmptySectionStyle& s = emptySectionStyle();
    auto* tile = new KindIconTile(AppIcon::material(QLatin1String(icon)), s.iconSize);
    auto* line = new AppText(message, s.line, Qt::AlignHCenter);
    // The text carries this object name so it can be found by name, as the header states.
    line->setObjectName(QStringLiteral("emptySectionText"));
    QWidget* state = column({stretch(), aligned(tile, Qt::AlignHCenter), gap(s.lineGap), line, stretch()});
    state->setMinimumHeight(s.minimumHeight);
    return state;
}

}  // namespace talvine
