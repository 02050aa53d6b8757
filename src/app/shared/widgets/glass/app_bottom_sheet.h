#pragma once

// The application's modal bottom sheet: a scrim over the whole window, a panel rising from the
// bottom with a drag handle and a close button, as tall as its content up to a fraction of the
// window height. It is dismissed by the close button, a tap on the scrim, Escape or dragging it
// down, and yields the value it was closed with (an invalid QVariant when dismissed).
//
//   QVariant picked = co_await showAppBottomSheet(this, [](AppBottomSheet* sheet) {
//       auto* body = new AppBottomSheetScrollableContent(header, list, footer);
//       connect(okButton, &AppButton::clicked, sheet, [sheet] { sheet->closeWith(42); });
//       return body;
//   }, 0.82);
// Inside the content, AppBottomSheet::of(widget) finds the sheet to close. When the session
// ends, AppBottomSheet::dismissAll(window) closes every sheet over the window at once.

#include <QCoroTask>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace talvine {

class AnimationController;
class AppBottomSheetPanel;

class AppBottomSheet : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget*(AppBottomSheet* sheet)>;

    static constexpr qreal kDefaultMaxHeightFraction = 0.85;
    static constexpr qreal kScrimOpacity = 0.28;
    static constexpr int kEnterMs = 250;
    static constexpr int kExitMs = 200;
    static constexpr int kMaxPanelWidth = 640;
    static constexpr int kTopBarHeight = 36;

    // Opens a sheet over the window of `context`. The sheet deletes itself once closed.
    static AppBottomSheet* open(QWidget* context, const Builder& builder,
                                qreal maxHeightFraction = kDefaultMaxHeightFraction);
    // The sheet that holds `widget`, or nullptr.
    static AppBottomSheet* of(const QWidget* widget);
    // Closes every sheet over the window of `window` (the kit's confirmation dialogs among them)
    // without a value and without the exit motion: each is hidden at once and deleted from the
    // event loop, and whoever awaits one sees it dismissed.
    static void dismissAll(QWidget* window);

    ~AppBottomSheet() override;

    // Closes the sheet with `value` (the first close wins; later ones do nothing).
    void closeWith(const QVariant& value);
    // Closes it without a value.
    void dismiss() { closeWith(QVariant()); }
    bool isClosing() const { return m_closing; }

    // Waits until the sheet is closed and answers its value; a sheet destroyed without being
    // closed answers an invalid value.
    QCoro::Task<QVariant> result();

    QWidget* panel() const;
    QWidget* content() const { return m_content; }
    QWidget* closeButton() const { return m_closeButton; }
    QWidget* dragHandle() const { return m_dragHandle; }
    qreal maxHeightFraction() const { return m_fraction; }
    // The panel's height cap for the current window.
    int maxPanelHeight() const;

signals:
    void closed(const QVariant& value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class AppBottomSheetPanel;
    struct Outcome;

    AppBottomSheet(QWidget* window, qreal fraction);
    void relayout();
    void beginDrag(const QPointF& globalPos, qint64 timestamp);
    void dragTo(const QPointF& globalPos, qint64 timestamp);
    void endDrag();

    qreal m_fraction;
    AppBottomSheetPanel* m_panel = nullptr;
    QWidget* m_content = nullptr;
    QWidget* m_closeButton = nullptr;
    QWidget* m_dragHandle = nullptr;
    AnimationController* m_entrance;
    AnimationController* m_snapBack;
    std::shared_ptr<Outcome> m_outcome;
    QPointer<QWidget> m_previousFocus;
    bool m_closing = false;
    bool m_pressOnScrim = false;
    bool m_dragging = false;
    qreal m_dragStartY = 0;
    qreal m_dragOffset = 0;
    qreal m_snapFrom = 0;
    qreal m_velocity = 0;  // px per second, downwards positive
    qreal m_lastY = 0;
    qint64 m_lastTime = 0;
};

// Shows a bottom sheet and waits for the value it is closed with (invalid when dismissed).
QCoro::Task<QVariant> showAppBottomSheet(QWidget* context, AppBottomSheet::Builder builder,
                                         qreal maxHeightFraction = AppBottomSheet::kDefaultMaxHeightFraction);

// The standard body of a sheet: header, content (which scrolls when the sheet runs out of height)
// and an optional footer, padded 20 / 8 / 20 / 20.
class AppBottomSheetScrollableContent : public QWidget {
    Q_OBJECT
public:
    AppBottomSheetScrollableContent(QWidget* header, QWidget* content, QWidget* footer = nullptr,
                                    int headerSpacing = 12, int footerSpacing = 16, QWidget* parent = nullptr);

    QWidget* header() const { return m_header; }
    QWidget* contentWidget() const { return m_contentWidget; }
    QWidget* footer() const { return m_footer; }

private:
    QWidget* m_header;
    QWidget* m_contentWidget;
    QWidget* m_footer;
};

}  // namespace talvine
