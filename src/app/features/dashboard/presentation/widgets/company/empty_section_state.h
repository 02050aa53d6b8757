#pragma once

// What a tab of the worker profile shows when it has nothing: at least 148 high, the icon on a
// rounded tint of the brand blue and the text under it, centred.

class QString;
class QWidget;

namespace talvine {

// `icon` names a material icon ("description"); the text is named "emptySectionText".
QWidget* emptySectionState(const char* icon, const QString& message);

}  // namespace talvine
