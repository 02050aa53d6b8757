#pragma once

// Transient messages at the top centre of the window reporting the outcome of a user action:
// success, error or information, each shown for 3 seconds. Toasts shown together stack below
// one another, the newest on top, over everything in the window (its sheets and viewers too).
//
//   AppToaster::install(appRoot);                       // once, by the application root
//   AppToast::showSuccess(this, QStringLiteral("Application sent"));
//   AppToast::showError(this, describeError(e));
// The lifetime runs on Clock::instance(), so tests drive it with a ManualClock.

#include "clock/clock_timer.h"
#include "shared/widgets/paint/app_icon.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace talvine {

class AnimationController;

enum class AppToastKind { success, error, info };

// One toast: the box with its icon and message, fading in and out.
class AppToastView : public QWidget {
    Q_OBJECT
public:
    AppToastView(AppToastKind kind, const QString& message, QWidget* parent);

    AppToastKind kind() const { return m_kind; }
    QString message() const { return m_message; }
    bool isDismissing() const { return m_dismissing; }
    // The box inside the widget (the rest is room for the shadow).
    QRect boxRect() const;

    // The colours of a kind for the theme of `context`.
    struct Colors {
        QColor background, border, text, icon;
    };
    static Colors colorsFor(AppToastKind kind, const QWidget* context);
    static AppIcon iconFor(AppToastKind kind);

    // The widget size for a maximum box width.
    QSize sizeForWidth(int maxBoxWidth) const;

signals:
    void finished();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend class AppToaster;
    void dismiss();

    AppToastKind m_kind;
    QString m_message;
    AnimationController* m_motion;
    ClockTimer m_lifetime;
    bool m_dismissing = false;
};

// The host of the toasts: a layer that lets the pointer through. It is installed on the
// application root but lies over the root's whole window, above the sheets and viewers opened
// there, so a toast shows over everything in the window; it goes with the root.
class AppToaster : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLifetimeMs = 3000;
    static constexpr int kEnterMs = 250;
    static constexpr int kExitMs = 200;
    static constexpr int kMaxBoxWidth = 400;
    static constexpr int kTopMargin = 16;
    static constexpr int kGap = 8;

    // Installs a toaster for `host` over its window (or answers the one already there).
    static AppToaster* install(QWidget* host);
    // The toaster that `context` lies below: the one installed on one of its ancestors, else (a
    // sheet or a viewer on the window) one anywhere in its window.
    static AppToaster* find(const QWidget* context);

    AppToastView* show(AppToastKind kind, const QString& message);
    // The toasts shown now, newest first (dismissing ones included until they are gone).
    QList<AppToastView*> toasts() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit AppToaster(QWidget* host);
    // Moves the layer onto the host's window (the host may be placed in one after the toaster
    // was installed) and raises it there.
    void attachToWindow();
    void relayout();

    QPointer<QWidget> m_host;
    QList<QPointer<AppToastView>> m_toasts;  // newest first
};

class AppToast {
public:
    AppToast() = delete;

    static void showSuccess(const QWidget* context, const QString& message);
    static void showError(const QWidget* context, const QString& message);
    static void showInfo(const QWidget* context, const QString& message);
};

}  // namespace talvine
