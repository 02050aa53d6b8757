#pragma once

namespace talvine {

// Whether Qt's platform theme reports the desktop's own choice of UI effects. Qt's Unix and macOS
// themes answer hover effects only, whatever the desktop is set to, so there Qt's UI effect
// switches say nothing of the desktop.
bool platformReportsUiEffectsChoice();

}  // namespace talvine
