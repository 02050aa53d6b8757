#pragma once

// An inline problem or confirmation in a form or section: an icon tile in the accent colour of
// its variant, a title and a message, on a subtle glass surface tinted with the accent.
//
//   auto* alert = new AppAlert(AppAlertVariant::destructive, AppIcon::material("error_outline"),
//                              l10n.signInFailed(), message);
//   alert->setMessage(other);

#include "shared/widgets/glass/glass_surface.h"
#include "shared/widgets/paint/app_icon.h"

namespace talvine {

class AppText;

enum class AppAlertVariant { info = 0, success = 1, destructive = 2 };

class AppAlert : public GlassSurface {
    Q_OBJECT
public:
    AppAlert(AppAlertVariant variant, const AppIcon& icon, const QString& title, const QString& message,
             QWidget* parent = nullptr);

    void setVariant(AppAlertVariant variant);
    AppAlertVariant variant() const { return m_variant; }
    void setIcon(const AppIcon& icon);
    AppIcon icon() const { return m_icon; }
    void setTitle(const QString& title);
    QString title() const;
    void setMessage(const QString& message);
    QString message() const;

    // The accent of a variant: info the primary colour, success green, destructive the error colour.
    static QColor accentFor(AppAlertVariant variant, const QWidget* context);

private:
    AppAlertVariant m_variant;
    AppIcon m_icon;
    QWidget* m_tile;
    AppText* m_title;
    AppText* m_message;
};

}  // namespace talvine
