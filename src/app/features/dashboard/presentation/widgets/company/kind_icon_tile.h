#pragma once

// The square that tells what a worker's linked item is: its icon on a rounded tint of the brand
// blue (40 by default; 48 in an empty section's state), its corners rounded by 12 unless told.
//
//   auto* tile = new KindIconTile(kindIconOf(address));

#include "shared/widgets/paint/app_icon.h"

#include <QWidget>

namespace talvine {

// The icon of an address's kind: an image, a document for a PDF, a file otherwise.
AppIcon kindIconOf(const QString& url);

class KindIconTile : public QWidget {
    Q_OBJECT
public:
    explicit KindIconTile(const AppIcon& icon, int size = 40, qreal cornerRadius = 12, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppIcon m_icon;
    qreal m_cornerRadius;
};

}  // namespace talvine
