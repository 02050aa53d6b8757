#pragma once

// Keeps Tab inside an overlay (a sheet, a viewer): Tab and Shift+Tab go round the overlay's own
// focusable widgets, in the window's tab order, and never reach the page hidden behind it.
//
//   bool MyOverlay::focusNextPrevChild(bool next) { return cycleFocusWithin(this, next); }

class QWidget;

namespace talvine {

// Moves the focus to the next (or previous) widget under `scope` that takes Tab focus, round
// from the last to the first. Answers true: the move is handled, even with nothing to focus.
bool cycleFocusWithin(QWidget* scope, bool next);

}  // namespace talvine
