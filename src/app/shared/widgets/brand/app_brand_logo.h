#pragma once

// The Talvine logo: the long form (mark and word) or the short mark, white on dark themes and
// blue on light ones, drawn at a given height and contained in its box.
//
//   auto* logo = new AppBrandLogo(52, /*isLong=*/true);
//   logo->setLogoAlignment(Qt::AlignLeft | Qt::AlignVCenter);

#include "core/theme/brightness.h"

#include <QWidget>

class QSvgRenderer;

namespace talvine {

class AppBrandLogo : public QWidget {
    Q_OBJECT
public:
    explicit AppBrandLogo(qreal height = 40, bool isLong = true, QWidget* parent = nullptr);

    void setLogoHeight(qreal height);
    qreal logoHeight() const { return m_height; }
    void setLong(bool isLong);
    bool isLong() const { return m_long; }
    void setLogoAlignment(Qt::Alignment alignment);

    // The resource path of the asset for a form and brightness.
    static QString assetPath(bool isLong, Brightness brightness);
    // The asset shown now.
    QString currentAsset() const;
    // Where the logo is drawn inside the widget.
    QRectF logoRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    static QSvgRenderer* renderer(const QString& path);

    qreal m_height;
    bool m_long;
    Qt::Alignment m_alignment = Qt::AlignCenter;
};

}  // namespace talvine
