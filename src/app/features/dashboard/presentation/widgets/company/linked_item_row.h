#pragma once

// A row of the worker's documents or portfolio that opens something when its address is
// openable: the kind tile, the title (bold, secondary when not openable) over a status line
// (green when openable), an optional trailing label, and the open arrow or the blocked icon.
// A row that cannot open takes no taps.
//
//   auto* row = new LinkedItemRow(kindIconOf(address), name, QString(), true,
//                                 [address](QWidget* context) { openMediaUrl(context, name, address); });

#include "shared/widgets/button/app_clickable.h"

#include <functional>

namespace talvine {

class AppIcon;

class LinkedItemRow : public AppClickable {
    Q_OBJECT
public:
    LinkedItemRow(const AppIcon& icon, const QString& title, const QString& status, bool openable,
                  std::function<void(QWidget*)> open, const QString& trailingLabel = {}, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace talvine
