#include "frame_probe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <chrono>

namespace {

class FrameProbe final : public QObject {
public:
    explicit FrameProbe(QObject* parent) : QObject(parent) { QCoreApplication::instance()->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A window's widgets are painted, then its backing store is flushed to the screen; the
        // zero timer runs once both are done.
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->isWindow()) {
            m_seen = true;
            QTimer::singleShot(0, this, &FrameProbe::report);
        }
        return false;
    }

private:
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

    bool m_seen = false;
};

}  // namespace

QObject* FrameProbePlugin::create(const QString& key, const QString&)
{
    if (key.compare(QLatin1String("talvineframeprobe"), Qt::CaseInsensitive) != 0)
        return nullptr;
    return new FrameProbe(QCoreApplication::instance());
}
