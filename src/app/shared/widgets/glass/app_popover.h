#pragma once

// A frosted glass panel (strong glass over a blur of what lies beneath it) anchored to a button
// (an actions or status menu), above every other widget of the window, over a transparent layer
// that covers the window: a click outside the panel, Escape or the wheel closes it, and so does the
// anchor going away. It opens below the anchor when there is room and flips above it otherwise.
//
//   auto* menu = AppPopover::open(menuButton, content, {.neededBelow = 138});
//   connect(menu, &AppPopover::closed, this, [this] { m_menuOpen = false; });
//   menu->close();                        // from an entry of the menu
//
// The panel's right edge lines up with the anchor's right edge, `offset` pixels below (or above)
// it. Placement: with `neededBelow` or more free below the anchor (the floating bottom bar's room
// excluded), downward; otherwise upward when there is more room above than below.

#include <QPointer>
#include <QWidget>

namespace talvine {

class GlassSurface;

class AppPopover : public QWidget {
    Q_OBJECT
public:
    struct Options {
        // Free height below the anchor that lets the panel open downward; the panel's own height
        // when 0.
        int neededBelow = 0;
        int offset = 10;
        int width = 224;
        int radius = 18;
        int padding = 8;
    };

    static AppPopover* open(QWidget* anchor, QWidget* content, const Options& options);
    static AppPopover* open(QWidget* anchor, QWidget* content) { return open(anchor, content, Options()); }

    // Closes every popover of the window (a change of signed-in user closes everything).
    static void dismissAll(QWidget* window);

    bool opensUpward() const { return m_upward; }
    GlassSurface* panel() const { return m_panel; }
    QWidget* anchor() const { return m_anchor; }
    // Hides the popover, emits closed() once and deletes it later.
    void close();

    // The placement rule on its own: whether a panel of `panelHeight` opens upward from `anchor`.
    static bool shouldOpenUpward(const QWidget* anchor, int neededBelow);

signals:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    AppPopover(QWidget* window, QWidget* anchor, QWidget* content, const Options& options);
    void place();

    QPointer<QWidget> m_anchor;
    QPointer<QWidget> m_previousFocus;
    GlassSurface* m_panel;
    Options m_options;
    bool m_upward = false;
    bool m_closing = false;
};

}  // namespace talvine
