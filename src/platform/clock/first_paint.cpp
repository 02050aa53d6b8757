/*
 * Runs a callback once, when an object first gets a paint event: a watcher parented to the target
 * filters its events, and on the first paint it unhooks itself, schedules its own deletion and
 * calls back.
 */
#include "clock/first_paint.h"

#include <QEvent>
#include <QObject>

#include <utility>

namespace talvine::startup {

namespace {

// A child of its target, so it goes with it.
class FirstPaintWatcher final : public QObject {
public:
    FirstPaintWatcher(QObject* target, std::function<void()> atPaint) : QObject(target), m_atPaint(std::move(atPaint))
    {
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            deleteLater();
            // std::exchange empties the member before the call, so what the callback captured is
            // released as soon as it returns, though the watcher is deleted only later.
            std::exchange(m_atPaint, {})();
        }
        // Returning false lets the paint event reach the target as usual.
        return false;
    }

private:
    std::function<void()> m_atPaint;
};

}  // namespace

void onFirstPaint(QObject* target, std::function<void()> atPaint)
{
    new FirstPaintWatcher(target, std::move(atPaint));
}

}  // namespace talvine::startup
