#pragma once

#include <QWidget>

namespace talvine {

class AppAlert;

// The alert of an auth form with the gap of 16 under it, in one box, so that hiding the box
// takes away both while there is nothing to say.
QWidget* authAlertBox(AppAlert* alert);

}  // namespace talvine
