#include "clock/startup_marks.h"

#include "clock/first_paint.h"

#include <QByteArray>
#include <QMutex>
#include <QSet>

#include <chrono>
#include <cstdio>

namespace talvine::startup {

namespace {

constexpr const char* kSwitch = "TALVINE_STARTUP_MARKS";

qint64 epochMicroseconds()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

struct Marks {
    bool enabled = false;
    qint64 originUs = 0;
    QSet<QByteArray> seen;
};

Marks& marks()
{
    static Marks state = [] {
        Marks m;
        const QByteArray value = qgetenv(kSwitch);
        m.enabled = !value.isEmpty();
        if (!m.enabled)
            return m;
        bool number = false;
        const qint64 origin = value.toLongLong(&number);
        // A start time in microseconds since the epoch is far above any small flag value.
        if (number && origin > 1'000'000'000'000'000LL) {
            m.originUs = origin;
        } else {
            m.originUs = epochMicroseconds();
            // The program's other parts (each library keeps its own copy of this state) count
            // from the same origin.
            qputenv(kSwitch, QByteArray::number(m.originUs));
        }
        return m;
    }();
    return state;
}

}  // namespace

bool marksEnabled()
{
    return marks().enabled;
}

void mark(const char* what)
{
    Marks& m = marks();
    if (!m.enabled)
        return;
    const QByteArray name(what);
    // Marks come from pool threads too.
    static QMutex lock;
    const QMutexLocker locker(&lock);
    if (m.seen.contains(name))
        return;
    m.seen.insert(name);
    const double ms = double(epochMicroseconds() - m.originUs) / 1000.0;
    std::fprintf(stderr, "startup-mark %8.1f ms  %s\n", ms, what);
    std::fflush(stderr);
}

void markFirstPaint(QObject* target, const char* what)
{
    if (target && marks().enabled)
        onFirstPaint(target, [what] { mark(what); });
}

}  // namespace talvine::startup
