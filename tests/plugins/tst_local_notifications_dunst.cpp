// The desktop notifications against a real notification service: dunst on a display and a
// session bus of the test's own. The test reads what dunst shows and clicks through dunst's own
// control interface, as dunstctl does.

#include "local_notifications_plugin.h"
#include "notification_daemon.h"
#include "private_session_bus.h"
#include "virtual_display.h"
#include "wait_for_task.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>

using talvine::desktop::LocalNotificationsPlugin;
using talvine::testing::NotificationDaemon;
using talvine::testing::PrivateSessionBus;
using talvine::testing::VirtualDisplay;
using talvine::testing::waitForTask;

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kControlInterface = QStringLiteral("org.dunstproject.cmd0");
constexpr int kSettleTimeoutMs = 5000;
// A user's dunst that shows bodies as plain text.
const QByteArray kReadsNoMarkup = QByteArrayLiteral("[global]\n    markup = no\n");
const QString kMarkupBody = QStringLiteral("<b>Hi</b> & <a href=\"file:///etc\">open</a>");

struct Showing {
    int id;
    QString title;
    QString body;
    QString payload;
};
using Showings = QList<Showing>;

// What a Pango markup text shows: its characters, and the elements that format them.
struct ShownMarkup {
    QString text;
    QStringList elements;
};

ShownMarkup readMarkup(const QString& markup)
{
    ShownMarkup shown;
    QXmlStreamReader reader(QStringLiteral("<markup>") + markup + QStringLiteral("</markup>"));
    reader.readNextStartElement();
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isCharacters())
            shown.text += reader.text();
        else if (reader.isStartElement())
            shown.elements.append(reader.name().toString());
    }
    if (reader.hasError())
        shown.text = QStringLiteral("(not markup: ") + reader.errorString() + QStringLiteral(") ") + markup;
    return shown;
}

// dunst's control interface, on a connection of the test's own.
class DunstControl {
public:
    explicit DunstControl(QDBusConnection bus) : m_bus(std::move(bus)) {}

    // How many notifications dunst shows once it has placed all it was sent.
    uint displayed() const
    {
        const QDeadlineTimer deadline(kSettleTimeoutMs);
        while (length(QStringLiteral("waitingLength")) > 0 && !deadline.hasExpired())
            QTest::qWait(10);
        return length(QStringLiteral("displayedLength"));
    }
    // Clicks the top one of the shown notifications: invokes its default action, as a middle click
    // or `dunstctl action` does. (dunst 1.9 takes a position but refuses every one but the top's.)
    bool clickTop() const
    {
        return call(QStringLiteral("NotificationAction"), {0u}).type() == QDBusMessage::ReplyMessage;
    }
    // Dismisses the top one of the shown notifications.
    bool closeTop() const
    {
        return call(QStringLiteral("NotificationCloseLast"), {}).type() == QDBusMessage::ReplyMessage;
    }
    // Dismisses every shown notification; dunst keeps them in its history.
    bool closeAll() const
    {
        return call(QStringLiteral("NotificationCloseAll"), {}).type() == QDBusMessage::ReplyMessage;
    }
    // Shows the latest notification of the history again.
    bool showLatestAgain() const
    {
        return call(QStringLiteral("NotificationShow"), {}).type() == QDBusMessage::ReplyMessage;
    }
    // The closed notifications, the latest first: their summary, body, the message dunst formatted
    // of them (Pango markup), appname, id.
    QList<QVariantMap> history() const
    {
        const QDBusMessage reply = call(QStringLiteral("NotificationListHistory"), {});
        QList<QVariantMap> entries;
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return entries;
        const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            QVariantMap entry;
            list >> entry;
            entries.append(entry);
        }
        list.endArray();
        return entries;
    }

private:
    QDBusMessage call(const QString& method, const QVariantList& arguments) const
    {
        QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kControlInterface, method);
        message.setArguments(arguments);
        return m_bus.call(message);
    }
    uint length(const QString& property) const
    {
        QDBusMessage get = QDBusMessage::createMethodCall(
            kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << kControlInterface << property;
        const QDBusReply<QDBusVariant> reply = m_bus.call(get);
        return reply.isValid() ? reply.value().variant().toUInt() : 0;
    }

    QDBusConnection m_bus;
};

// "summary / body" of each entry, in a stable order.
QStringList summariesAndBodies(const QList<QVariantMap>& entries)
{
    QStringList texts;
    for (const QVariantMap& entry : entries)
        texts.append(entry.value(QStringLiteral("summary")).toString() + QStringLiteral(" / ")
                     + entry.value(QStringLiteral("body")).toString());
    texts.sort();
    return texts;
}

}  // namespace

Q_DECLARE_METATYPE(Showings)

class LocalNotificationsDunstTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void shownNotificationsReachTheServer_data();
    void shownNotificationsReachTheServer();
    void clickDeliversThePayload_data();
    void clickDeliversThePayload();
    void closedNotificationAnswersNoMoreClicks();
    void restartedServerStartsAfresh();
    void restartedServerIsAskedWhatItReads();
    void textShowsAsTyped_data();
    void textShowsAsTyped();

private:
    void restartDunst(const QByteArray& settings = {});
    void showAll(LocalNotificationsPlugin& plugin, const Showings& showings);
    // What dunst showed of the latest notification it closed.
    ShownMarkup latestShown() const;
    // Returns once the plugin's connection has every message dunst sent it so far: dunst's reply
    // to a later call comes after them.
    void roundTrip();

    VirtualDisplay m_display;
    PrivateSessionBus m_bus;
    std::unique_ptr<NotificationDaemon> m_dunst;
    std::unique_ptr<DunstControl> m_control;
    QString m_pluginConnection;
    int m_connections = 0;
};

void LocalNotificationsDunstTest::initTestCase()
{
    QVERIFY2(m_display.start(), qPrintable(m_display.error()));
    QVERIFY2(m_bus.start(), qPrintable(m_bus.error()));
    m_control = std::make_unique<DunstControl>(
        QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("dunst-control")));
}

// Every test meets a dunst of its own, with nothing shown and an empty history.
void LocalNotificationsDunstTest::init()
{
    m_dunst = std::make_unique<NotificationDaemon>();
    QVERIFY2(m_dunst->start(m_bus, m_display), qPrintable(m_dunst->error()));
    m_pluginConnection = QStringLiteral("plugin-%1").arg(++m_connections);
}

void LocalNotificationsDunstTest::cleanup()
{
    QDBusConnection::disconnectFromBus(m_pluginConnection);
    m_dunst.reset();
}

void LocalNotificationsDunstTest::cleanupTestCase()
{
    m_control.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("dunst-control"));
    m_bus.stop();
    m_display.stop();
}

// dunst started anew, as after a change of its configuration: its notifications are gone and its
// ids start over.
void LocalNotificationsDunstTest::restartDunst(const QByteArray& settings)
{
    m_dunst = std::make_unique<NotificationDaemon>();
    QVERIFY2(m_dunst->start(m_bus, m_display, settings), qPrintable(m_dunst->error()));
}

ShownMarkup LocalNotificationsDunstTest::latestShown() const
{
    const QList<QVariantMap> history = m_control->history();
    return history.isEmpty() ? ShownMarkup{}
                             : readMarkup(history.constFirst().value(QStringLiteral("message")).toString());
}

void LocalNotificationsDunstTest::showAll(LocalNotificationsPlugin& plugin, const Showings& showings)
{
    for (const Showing& showing : showings)
        waitForTask(plugin.show(showing.id, showing.title, showing.body, showing.payload));
}

void LocalNotificationsDunstTest::roundTrip()
{
    const QDBusConnection bus(m_pluginConnection);
    QDBusPendingCallWatcher watcher(bus.asyncCall(QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"))));
    QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
    QVERIFY(finished.wait());
    QVERIFY(!watcher.isError());
}

void LocalNotificationsDunstTest::shownNotificationsReachTheServer_data()
{
    QTest::addColumn<Showings>("showings");
    QTest::addColumn<QStringList>("shown");
    const Showing hello{7, QStringLiteral("New message"), QStringLiteral("Hello"), QStringLiteral("chat:1")};
    const Showing again{7, QStringLiteral("New message"), QStringLiteral("Again"), QStringLiteral("chat:1")};
    const Showing other{8, QStringLiteral("Other"), QStringLiteral("Body"), QStringLiteral("chat:2")};
    QTest::newRow("one") << Showings{hello} << QStringList{QStringLiteral("New message / Hello")};
    QTest::newRow("the same id replaces")
        << Showings{hello, again} << QStringList{QStringLiteral("New message / Again")};
    QTest::newRow("another id adds one") << Showings{
        hello, other} << QStringList{QStringLiteral("New message / Hello"), QStringLiteral("Other / Body")};
    QTest::newRow("a repeat replaces its own only")
        << Showings{hello, other, again}
        << QStringList{QStringLiteral("New message / Again"), QStringLiteral("Other / Body")};
}

void LocalNotificationsDunstTest::shownNotificationsReachTheServer()
{
    QFETCH(Showings, showings);
    QFETCH(QStringList, shown);
    LocalNotificationsPlugin plugin(QDBusConnection::connectToBus(m_bus.address(), m_pluginConnection));
    QVERIFY(waitForTask(plugin.initialize()));
    showAll(plugin, showings);

    QCOMPARE(m_control->displayed(), uint(shown.size()));
    // Closed, they are in dunst's history, which tells what they were; a replaced one is not.
    QVERIFY(m_control->closeAll());
    const QList<QVariantMap> history = m_control->history();
    QCOMPARE(summariesAndBodies(history), shown);
    for (const QVariantMap& entry : history)
        QCOMPARE(entry.value(QStringLiteral("appname")).toString(), QGuiApplication::applicationDisplayName());
}

void LocalNotificationsDunstTest::clickDeliversThePayload_data()
{
    QTest::addColumn<Showings>("showings");
    QTest::addColumn<QStringList>("payloads");
    const Showing applied{3, QStringLiteral("Applied"), QStringLiteral("Status"), QStringLiteral("application:9")};
    const Showing changed{3, QStringLiteral("Applied"), QStringLiteral("Status changed"),
                          QStringLiteral("application:10")};
    const Showing message{4, QStringLiteral("Message"), QStringLiteral("Hi"), QStringLiteral("chat:2")};
    QTest::newRow("one") << Showings{applied} << QStringList{QStringLiteral("application:9")};
    QTest::newRow("replaced: the latest payload")
        << Showings{applied, changed} << QStringList{QStringLiteral("application:10")};
    QTest::newRow("two: each its own") << Showings{applied, message}
                                       << QStringList{QStringLiteral("application:9"), QStringLiteral("chat:2")};
}

void LocalNotificationsDunstTest::clickDeliversThePayload()
{
    QFETCH(Showings, showings);
    QFETCH(QStringList, payloads);
    LocalNotificationsPlugin plugin(QDBusConnection::connectToBus(m_bus.address(), m_pluginConnection));
    QVERIFY(waitForTask(plugin.initialize()));
    QStringList activated;
    QObject context;
    plugin.listenActivations(&context, [&](const QString& payload) { activated.append(payload); });
    showAll(plugin, showings);

    // Each shown one in turn: clicked, then dismissed.
    QCOMPARE(m_control->displayed(), uint(payloads.size()));
    for (qsizetype clicked = 1; clicked <= payloads.size(); ++clicked) {
        QVERIFY(m_control->clickTop());
        QTRY_COMPARE(activated.size(), clicked);
        QVERIFY(m_control->closeTop());
    }
    QCOMPARE(m_control->displayed(), 0u);
    activated.sort();
    QCOMPARE(activated, payloads);
}

void LocalNotificationsDunstTest::closedNotificationAnswersNoMoreClicks()
{
    LocalNotificationsPlugin plugin(QDBusConnection::connectToBus(m_bus.address(), m_pluginConnection));
    QVERIFY(waitForTask(plugin.initialize()));
    QStringList activated;
    QObject context;
    plugin.listenActivations(&context, [&](const QString& payload) { activated.append(payload); });
    showAll(plugin, {{3, QStringLiteral("Applied"), QStringLiteral("Status"), QStringLiteral("application:9")}});
    QCOMPARE(m_control->displayed(), 1u);
    QVERIFY(m_control->clickTop());
    QTRY_COMPARE(activated, QStringList{QStringLiteral("application:9")});

    // Dismissed, then brought back from dunst's history and clicked: it opens nothing.
    QVERIFY(m_control->closeAll());
    QVERIFY(m_control->showLatestAgain());
    QCOMPARE(m_control->displayed(), 1u);
    QVERIFY(m_control->clickTop());
    roundTrip();
    QCOMPARE(activated, QStringList{QStringLiteral("application:9")});

    // The next notification of the same id, once the last one was dismissed, is a new one that
    // answers its click.
    QVERIFY(m_control->closeAll());
    showAll(plugin,
            {{3, QStringLiteral("Applied"), QStringLiteral("Status changed"), QStringLiteral("application:10")}});
    QCOMPARE(m_control->displayed(), 1u);
    QVERIFY(m_control->clickTop());
    QTRY_COMPARE(activated, (QStringList{QStringLiteral("application:9"), QStringLiteral("application:10")}));
}

void LocalNotificationsDunstTest::restartedServerStartsAfresh()
{
    LocalNotificationsPlugin plugin(QDBusConnection::connectToBus(m_bus.address(), m_pluginConnection));
    QVERIFY(waitForTask(plugin.initialize()));
    QStringList activated;
    QObject context;
    plugin.listenActivations(&context, [&](const QString& payload) { activated.append(payload); });
    showAll(plugin, {{7, QStringLiteral("New message"), QStringLiteral("Hello"), QStringLiteral("chat:1")}});

    // The ids the last dunst gave name others of the next one.
    restartDunst();
    if (QTest::currentTestFailed())
        return;
    showAll(plugin,
            {{8, QStringLiteral("Other"), QStringLiteral("Body"), QStringLiteral("chat:2")},
             {7, QStringLiteral("New message"), QStringLiteral("Again"), QStringLiteral("chat:1")}});

    QCOMPARE(m_control->displayed(), 2u);
    for (qsizetype clicked = 1; clicked <= 2; ++clicked) {
        QVERIFY(m_control->clickTop());
        QTRY_COMPARE(activated.size(), clicked);
        QVERIFY(m_control->closeTop());
    }
    activated.sort();
    QCOMPARE(activated, (QStringList{QStringLiteral("chat:1"), QStringLiteral("chat:2")}));
    QCOMPARE(summariesAndBodies(m_control->history()),
             (QStringList{QStringLiteral("New message / Again"), QStringLiteral("Other / Body")}));
}

void LocalNotificationsDunstTest::restartedServerIsAskedWhatItReads()
{
    restartDunst(kReadsNoMarkup);
    if (QTest::currentTestFailed())
        return;
    LocalNotificationsPlugin plugin(QDBusConnection::connectToBus(m_bus.address(), m_pluginConnection));
    QVERIFY(waitForTask(plugin.initialize()));
    showAll(plugin, {{5, QStringLiteral("Ann"), kMarkupBody, QStringLiteral("n:1")}});

    // The next dunst reads markup in bodies.
    restartDunst();
    if (QTest::currentTestFailed())
        return;
    showAll(plugin, {{6, QStringLiteral("Bob"), kMarkupBody, QStringLiteral("n:2")}});
    QCOMPARE(m_control->displayed(), 1u);
    QVERIFY(m_control->closeAll());
    const ShownMarkup shown = latestShown();
    QCOMPARE(shown.text, QStringLiteral("Bob\n") + kMarkupBody);
    QCOMPARE(shown.elements, QStringList{QStringLiteral("b")});
}

void LocalNotificationsDunstTest::textShowsAsTyped_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("body");
    const QString entities = QStringLiteral("Tom &amp; Jerry &lt;3");
    QTest::newRow("markup in the body") << QByteArray() << QStringLiteral("Ann") << kMarkupBody;
    QTest::newRow("entities in the body") << QByteArray() << QStringLiteral("Ann") << entities;
    QTest::newRow("markup in the title") << QByteArray() << QStringLiteral("<i>Ann</i> & Bob")
                                         << QStringLiteral("Hello");
    QTest::newRow("markup in the body, dunst reads none") << kReadsNoMarkup << QStringLiteral("Ann") << kMarkupBody;
    QTest::newRow("entities in the body, dunst reads none") << kReadsNoMarkup << QStringLiteral("Ann") << entities;
}

void LocalNotificationsDunstTest::textShowsAsTyped()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, title);
    QFETCH(QString, body);
    if (!settings.isEmpty()) {
        restartDunst(settings);
        if (QTest::currentTestFailed())
            return;
    }
    LocalNotificationsPlugin plugin(QDBusConnection::connectToBus(m_bus.address(), m_pluginConnection));
    QVERIFY(waitForTask(plugin.initialize()));
    showAll(plugin, {{5, title, body, QStringLiteral("n:1")}});
    QCOMPARE(m_control->displayed(), 1u);
    QVERIFY(m_control->closeAll());
    QCOMPARE(m_control->history().size(), 1);

    // dunst's message is its format filled in: the summary in bold, then the body, as Pango
    // markup. It shows the text exactly as typed, and nothing of the text adds bold or links.
    const ShownMarkup shown = latestShown();
    QCOMPARE(shown.text, title + QLatin1Char('\n') + body);
    QCOMPARE(shown.elements, QStringList{QStringLiteral("b")});
}

QTEST_GUILESS_MAIN(LocalNotificationsDunstTest)
#include "tst_local_notifications_dunst.moc"
