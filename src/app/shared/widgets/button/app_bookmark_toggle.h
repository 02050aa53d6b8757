#pragma once

// A bookmark that saves and unsaves: filled in its saved colour while saved, outlined in the
// tertiary text colour otherwise. A change, while shown, fades the old icon out and the new one in
// as it grows to its full size. Dimmed while disabled.
//
//   auto* save = new AppBookmarkToggle({.duration = 140,
//                                       .fadeOut = MotionCurves::cubic(0.55, 0.055, 0.675, 0.19),
//                                       .growFrom = 0.82,
//                                       .savedColor = [](const QWidget*) { return QColor(0xFF2F6BFF); },
//                                       .saveText = QStringLiteral("Save job"),
//                                       .removeText = QStringLiteral("Remove from saved jobs")});
//   save->setIconSize(24, 32);

#include "shared/widgets/button/app_clickable.h"

#include <QEasingCurve>
#include <functional>

namespace talvine {

class AnimationController;

class AppBookmarkToggle : public AppClickable {
    Q_OBJECT
public:
    struct Look {
        int duration = 0;  // ms of a change
        QEasingCurve fadeOut;
        qreal growFrom = 1.0;  // the new icon's scale when it starts to fade in
        std::function<QColor(const QWidget*)> savedColor;
        QString saveText;  // tooltip and accessible name while not saved
        QString removeText;  // while saved
    };

    explicit AppBookmarkToggle(Look look, QWidget* parent = nullptr);

    void setSaved(bool saved);
    bool isSaved() const { return m_saved; }
    // The icon's size and the side of the square the toggle takes.
    void setIconSize(int icon, int side);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintIcon(QPainter& painter, bool saved, qreal scale) const;
    void applyTexts();

    Look m_look;
    AnimationController* m_change;
    bool m_saved = false;
    bool m_previous = false;
    int m_iconSize = 24;
};

}  // namespace talvine
