#pragma once

// Opens one item a worker linked (a document, a portfolio file, link or project picture): a
// picture in the portfolio gallery, alone and titled with the label; anything else in the
// document viewer. The address is one that openableAddress accepted.

#include <QString>

class QWidget;

namespace talvine {

void openMediaUrl(QWidget* context, const QString& label, const QString& address);

}  // namespace talvine
