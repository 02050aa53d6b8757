/*
 * Decides breakpoints from the width of the widget's top-level window. A null widget counts as
 * width 0, so it is neither desktop nor wide.
 */
#include "core/utils/app_breakpoints.h"

#include <QWidget>

namespace talvine {
namespace {

qreal windowWidthOf(const QWidget* context)
{
    return context ? context->window()->width() : 0;
}

}  // namespace

bool AppBreakpoints::isDesktop(const QWidget* context)
{
    return isDesktop(windowWidthOf(context));
}

bool AppBreakpoints::isWide(const QWidget* context)
{
    return isWide(windowWidthOf(context));
}

}  // namespace talvine
