#pragma once

// Focus across page changes. Qt hands the focus of a widget that is hidden to the next widget of
// the window, as if Tab had been pressed (which shows that widget as keyboard-focused); a page
// that leaves releases it instead, and the page shown in its place gets back the widget that last
// had the focus inside it.
//
//   const bool hadFocus = releaseFocus(leaving);
//   leaving->hide();
//   ...                                          // the new page becomes current
//   if (hadFocus)
//       restoreFocus(shown);

class QWidget;

namespace talvine::router {

// Clears the focus when it is inside `page`; true when it was.
bool releaseFocus(QWidget* page);
// Gives the focus back to the widget inside `page` that had it last, when it can take it.
void restoreFocus(QWidget* page);

}  // namespace talvine::router
