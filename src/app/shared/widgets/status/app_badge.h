#pragma once

// A small coloured pill label. The colour comes from the variant, or from an explicit colour
// that replaces it for fill, border and text alike.
//
//   auto* badge = new AppBadge(QStringLiteral("Remote"), AppBadgeVariant::secondary);
//   badge->setColor(QColor(0xFF6E5BFF));
//   badge->setScale(1.5);    // the same pill drawn 1.5 times as large

#include <QColor>
#include <QWidget>

#include <optional>

namespace talvine {

enum class AppBadgeVariant { neutral = 0, secondary = 1, primary = 2, success = 3, destructive = 4 };

class AppBadge : public QWidget {
    Q_OBJECT
public:
    explicit AppBadge(const QString& label = {}, AppBadgeVariant variant = AppBadgeVariant::neutral,
                      QWidget* parent = nullptr);

    void setLabel(const QString& label);
    QString label() const { return m_label; }
    void setVariant(AppBadgeVariant variant);
    AppBadgeVariant variant() const { return m_variant; }
    void setColor(const std::optional<QColor>& color);
    std::optional<QColor> explicitColor() const { return m_color; }
    // Draws the whole pill (text, padding, radius, border) scaled by `scale` (above 0); 1 by
    // default. The size hint grows with it.
    void setScale(qreal scale);
    qreal scale() const { return m_scale; }

    // The base colour: the explicit one, else the variant's for the theme.
    QColor baseColor() const;
    QColor variantColor() const;
    // Fill, border and text of the pill for the theme.
    QColor fillColor() const;
    QColor borderColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_label;
    AppBadgeVariant m_variant;
    std::optional<QColor> m_color;
    qreal m_scale = 1.0;
};

}  // namespace talvine
