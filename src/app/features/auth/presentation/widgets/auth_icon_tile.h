#pragma once

#include "features/auth/presentation/widgets/auth_style.h"
#include "shared/widgets/paint/app_icon.h"

#include <QWidget>

namespace talvine {

// An icon on a tinted tile of a sign-in screen (a password screen's tile, a role's badge), in
// the look of the theme it paints with.
//
//   auto* tile = new AuthIconTile(resetPasswordTileStyle(), AppIcon::material(QStringLiteral("lock_reset")));
class AuthIconTile : public QWidget {
public:
    AuthIconTile(const ThemedStyle<AuthIconTileStyle>& style, const AppIcon& icon, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ThemedStyle<AuthIconTileStyle>& m_style;
    AppIcon m_icon;
};

}  // namespace talvine
