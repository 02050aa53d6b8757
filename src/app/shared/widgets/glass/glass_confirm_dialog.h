#pragma once

// The yes/no confirmation of destructive actions, as a bottom sheet: a title, a message,
// "Cancel" and a destructive confirm button. Answers true only for the confirm button; Cancel,
// the close button, the scrim, Escape, dragging the sheet away and AppBottomSheet::dismissAll
// all answer false.
//
//   const bool confirmed = co_await showGlassConfirmDialog(this, QStringLiteral("Delete job?"), message,
//                                                          QStringLiteral("Delete"));
//   if (!confirmed)
//       co_return;
// The cancel button reads "Cancel" unless the caller names it (in the interface language).

#include <QCoroTask>
#include <QString>

class QWidget;

namespace talvine {

QCoro::Task<bool> showGlassConfirmDialog(QWidget* context, QString title, QString message, QString confirmLabel,
                                         QString cancelLabel = QStringLiteral("Cancel"));

}  // namespace talvine
