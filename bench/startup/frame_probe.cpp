#include "frame_probe.h"

#include "ready_screen.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <chrono>

namespace {

class FrameProbe final : public QObject {
public:
    FrameProbe()
    {
        const QString wanted = qEnvironmentVariable("TALVINE_FRAME_PROBE_SCREEN");
        m_screen = wanted.section(QLatin1Char(':'), 0, 0);
        m_item = wanted.section(QLatin1Char(':'), 1);
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A window's widgets are painted, then its backing store is flushed to the screen; the
        // zero timer runs once both are done. The first frame is the first paint of any shown
        // widget: a window whose content covers it all gets no paint of its own in that frame.
        // Nothing changes while a frame is painted, so what the screen holds when its first
        // widget is painted is what that frame shows.
        if (!m_pending && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->isVisible()) {
            m_pending = true;
            m_frameShowsScreen = m_screen.isEmpty() || talvine::probe::readyScreen(m_screen, m_item) != nullptr;
            QTimer::singleShot(0, this, &FrameProbe::check);
        }
        return false;
    }

private:
    void check()
    {
        m_pending = false;
        if (m_frameShowsScreen)
            report();
    }

    void report()
    {
        QCoreApplication::instance()->removeEventFilter(this);
        using namespace std::chrono;
        const qint64 now = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
        const qint64 start = qEnvironmentVariable("TALVINE_FRAME_PROBE_T0").toLongLong();
        QFile out(qEnvironmentVariable("TALVINE_FRAME_PROBE_OUT"));
        if (start > 0 && out.open(QIODevice::Append | QIODevice::Text))
            out.write(QByteArray::number((now - start) / 1000.0, 'f', 1) + '\n');
    }

    QString m_screen;
    QString m_item;
    bool m_pending = false;
    bool m_frameShowsScreen = false;
};

}  // namespace

QObject* FrameProbePlugin::create(const QString& key, const QString&)
{
    if (key.compare(QLatin1String("talvineframeprobe"), Qt::CaseInsensitive) != 0)
        return nullptr;
    // The application deletes the objects its generic plugins create: no parent of ours.
    return new FrameProbe();
}
