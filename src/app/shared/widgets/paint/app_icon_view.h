#pragma once

// One kit icon as a widget: a square of the icon's size, the glyph in the given colour.
//
//   auto* icon = new AppIconView(AppIcon::material("mail_outline"), 18, colour);
//   icon->setColorFunction([](const QWidget* w) { return AppTheme::mutedIconColorOf(w); });

#include "shared/widgets/paint/app_icon.h"

#include <QColor>
#include <QWidget>

#include <functional>

namespace talvine {

class AppIconView : public QWidget {
    Q_OBJECT
public:
    explicit AppIconView(const AppIcon& icon = {}, int size = 24, const QColor& color = Qt::black,
                         QWidget* parent = nullptr);

    void setIcon(const AppIcon& icon);
    AppIcon icon() const { return m_icon; }
    void setColor(const QColor& color);
    void setColorFunction(std::function<QColor(const QWidget*)> function);
    QColor color() const;
    void setIconSize(int size);
    int iconSize() const { return m_size; }

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    AppIcon m_icon;
    int m_size;
    QColor m_color;
    std::function<QColor(const QWidget*)> m_colorFunction;
};

}  // namespace talvine
