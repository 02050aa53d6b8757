#pragma once

// The decorative backdrop of the screens before the workspace: a diagonal gradient of the
// primary, primary-container and tertiary-container tints over the page background, four soft
// glow orbs partly outside the page, a sheen from the top and a shade towards the bottom. The
// child fills it. Frosted cards inside sample it (backdropImage) for their blur.

#include "core/theme/brightness.h"

#include <QImage>
#include <QWidget>

namespace talvine {

class AuthBackdrop : public QWidget {
    Q_OBJECT
public:
    explicit AuthBackdrop(QWidget* child = nullptr, QWidget* parent = nullptr);

    void setChild(QWidget* child);
    QWidget* child() const { return m_child; }

    // The backdrop of this page at its current size and theme (cached until either changes).
    const QImage& backdropImage() const;
    // A number that changes whenever the backdrop image does.
    quint64 backdropVersion() const { return m_version; }

    // Paints the backdrop of a page of `size` for the theme of `context`.
    static void paintBackdrop(QPainter& painter, const QSizeF& size, const QWidget* context);

    // The backdrop that holds `widget`, or nullptr.
    static AuthBackdrop* of(const QWidget* widget);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* m_child = nullptr;
    mutable QImage m_image;
    mutable QSize m_imageSize;
    mutable int m_imageBrightness = -1;
    mutable quint64 m_version = 0;
};

}  // namespace talvine
