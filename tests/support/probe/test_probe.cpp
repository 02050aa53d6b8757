/*
 * Qt's generic plugin factory creates one TestProbe object, which reads its screen list, click
 * queue and output file from the environment when it is built and then polls every 100 ms. Each
 * poll first updates which screens are shown and reports each change, then tries only the front
 * entry of the click queue. A click waits until the screen named after its @ has been seen and a
 * matching button is on screen. All report lines are appended to one file that the test reads.
 */
#include "test_probe.h"

#include "ready_screen.h"

#include <QApplication>
#include <QFile>
#include <QScrollArea>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {

using talvine::probe::shown;

// The enabled button of that name on the screen; one further down a scrolled page is scrolled
// to first, as a person would (and found on the next look).
QWidget* shownButton(const QString& accessibleName)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (QWidget* candidate : top->findChildren<QWidget*>()) {
            if (candidate->accessibleName() != accessibleName || !candidate->isEnabled() || !candidate->isVisible())
                continue;
            if (shown(candidate))
                return candidate;
            // Matched but not yet on screen: only the nearest enclosing QScrollArea scrolls it
            // into view, and the search goes on; the next poll, 100 ms later, finds it shown.
            for (QWidget* up = candidate->parentWidget(); up; up = up->parentWidget())
                if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
                    scroll->ensureWidgetVisible(candidate);
                    break;
                }
        }
    }
    return nullptr;
}

class TestProbe final : public QObject {
public:
    TestProbe()
    {
        // Each comma-separated entry is split at its first colon, so
        // "WorkerHomeScreen:recentApplicationCard" gives name and item; an entry without a colon
        // gets an empty item.
        for (const QString& entry :
             qEnvironmentVariable("TALVINE_TEST_PROBE_SCREENS").split(QLatin1Char(','), Qt::SkipEmptyParts))
            m_screens.append({entry.section(QLatin1Char(':'), 0, 0), entry.section(QLatin1Char(':'), 1)});
        m_clicks = qEnvironmentVariable("TALVINE_TEST_PROBE_CLICKS").split(QLatin1Char('|'), Qt::SkipEmptyParts);
        m_out.setFileName(qEnvironmentVariable("TALVINE_TEST_PROBE_OUT"));
        // Unbuffered, so each report line reaches the file as soon as it is written, while the
        // test may already be reading it.
        m_out.open(QIODevice::Append | QIODevice::Text | QIODevice::Unbuffered);
        connect(&m_timer, &QTimer::timeout, this, &TestProbe::look);
        m_timer.start(100);
    }

private:
    struct Screen {
        QString name;
        QString item;
    };

    void look()
    {
        for (const Screen& screen : m_screens) {
            const bool now = talvine::probe::readyScreen(screen.name, screen.item) != nullptr;
            // m_shown holds the screens shown at the last poll, so only a change is reported;
            // m_seen is never cleared and answers the @ condition of clicks.
            if (now != m_shown.contains(screen.name)) {
                if (now) {
                    m_shown.insert(screen.name);
                    m_seen.insert(screen.name);
                } else {
                    m_shown.remove(screen.name);
                }
                report((now ? QStringLiteral("shown ") : QStringLiteral("hidden ")) + screen.name);
            }
        }
        if (m_clicks.isEmpty())
            return;
        // "Profile@WorkerHomeScreen" gives name "Profile" and after "WorkerHomeScreen"; without an
        // @, after is empty and the click waits for no screen.
        const QString name = m_clicks.first().section(QLatin1Char('@'), 0, 0);
        const QString after = m_clicks.first().section(QLatin1Char('@'), 1);
        if (!after.isEmpty() && !m_seen.contains(after))
            return;
        // The entry leaves the queue only once its button is found, so clicks happen in order, at
        // most one per poll, and a button never found holds back every later click.
        if (QWidget* button = shownButton(name)) {
            m_clicks.removeFirst();
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
            report(QStringLiteral("clicked ") + name);
        }
    }

    void report(const QString& line) { m_out.write(line.toUtf8() + '\n'); }

    QList<Screen> m_screens;
    QStringList m_clicks;
    QSet<QString> m_shown;
    QSet<QString> m_seen;
    QFile m_out;
    QTimer m_timer;
};

}  // namespace

QObject* TestProbePlugin::create(const QString& key, const QString&)
{
    // The key is matched without regard to case; any other key creates nothing.
    if (key.compare(QLatin1String("talvinetestprobe"), Qt::CaseInsensitive) != 0)
        return nullptr;
    // The application deletes the objects its generic plugins create: no parent of ours.
    return new TestProbe();
}
