#pragma once

// Limits page content on desktop windows: from 600 logical pixels of window width the child is
// centred in a column at most 960 wide, padded inside it; on narrower windows the child gets the
// full width and no padding.
//
//   auto* wrapped = new DesktopContentWrapper(page, QMargins(24, 0, 24, 0));

#include <QMargins>
#include <QWidget>

namespace talvine {

class DesktopContentWrapper : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 960;

    explicit DesktopContentWrapper(QWidget* child, const QMargins& padding = QMargins(), QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    // Where the child goes inside a wrapper of `size` when the window is desktop-wide or not.
    static QRect childRect(const QSize& size, const QMargins& padding, bool desktop);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    bool isDesktop() const;

    QWidget* m_child;
    QMargins m_padding;
};

}  // namespace talvine
