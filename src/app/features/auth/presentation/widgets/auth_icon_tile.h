#pragma once

#include "shared/widgets/paint/app_icon.h"

#include <QWidget>

namespace talvine {

// The rounded tile with a password screen's icon, tinted with the theme's primary colours.
class AuthIconTile : public QWidget {
public:
    AuthIconTile(int size, int iconSize, const AppIcon& icon, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_iconSize;
    AppIcon m_icon;
};

}  // namespace talvine
