#pragma once

class QWidget;

namespace talvine {

// The brand logo at the top of the side navigation: the long form at height 90, aligned to the
// left of its box, when extended; the short form at height 44, centred, in the rail.
QWidget* createSideNavLogo(bool extended, int height, QWidget* parent);

}  // namespace talvine
