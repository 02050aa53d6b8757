#include "app_links_plugin.h"
#include "instance_hand_off.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using talvine::desktop::AppLinksPlugin;
using talvine::desktop::InstanceHandOff;

namespace {

constexpr int kStartTimeoutMs = 60000;

// A start of the real program with these arguments; what it writes to stderr is kept.
class ProgramStart {
public:
    explicit ProgramStart(const QStringList& arguments,
                          const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(&m_process, &QProcess::readyReadStandardError,
                         [this] { m_errors += m_process.readAllStandardError(); });
        m_process.start(qEnvironmentVariable("TALVINE_PROGRAM"), arguments);
    }
    ~ProgramStart()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    // Ended by itself with exit code 0.
    bool handedOver() const
    {
        return !running() && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }
    const QByteArray& errors() const { return m_errors; }
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
    QByteArray m_errors;
};

// The links an instance of this process hears.
struct Listener {
    QObject context;
    QList<QUrl> received;
    void listenTo(AppLinksPlugin& links)
    {
        links.listen(&context, [this](const QUrl& url) { received.append(url); });
    }
};

bool isOwnerOnly(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir()
        && (info.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser))
        == (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// What of ours (named talvine-...) lies anywhere under dir: sockets, locks, folders.
QStringList ourEntriesIn(const QString& dir)
{
    QStringList found;
    QDirIterator it(dir, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName().startsWith(QLatin1String("talvine")))
            found << path;
    }
    return found;
}

}  // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void secondStartForwardsLinkAndExits();
    void aStartWaitsWhileAnotherDecides();
    void twoStartsAtOnceGiveOneInstance();
    void connectionsAreCapped_data();
    void connectionsAreCapped();
    void withoutARuntimeFolderNothingGoesToTmp();
};

void SingleInstanceTest::secondStartForwardsLinkAndExits()
{
    // This process plays the running instance.
    AppLinksPlugin first(std::nullopt);
    QVERIFY(first.startServer());
    Listener listener;
    listener.listenTo(first);
    // Its socket is in a folder of its own under the runtime folder, which nobody else may enter.
    const QString folder = QFileInfo(InstanceHandOff::socketPath()).path();
    QCOMPARE(QFileInfo(folder).path(), QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).absolutePath());
    QVERIFY(isOwnerOnly(folder));

    ProgramStart second({QStringLiteral("talvine://auth?code=x")});
    QTRY_VERIFY_WITH_TIMEOUT(!second.running(), kStartTimeoutMs);
    QVERIFY(second.handedOver());
    QTRY_COMPARE(listener.received.size(), 1);
    QCOMPARE(listener.received.constFirst(), QUrl(QStringLiteral("talvine://auth?code=x")));
}

void SingleInstanceTest::aStartWaitsWhileAnotherDecides()
{
    // Another start is deciding: it holds the lock and does not serve yet.
    QLockFile lock(InstanceHandOff::lockPath());
    QVERIFY(lock.tryLock(0));
    ProgramStart second({QStringLiteral("talvine://auth?code=waited")});
    QTRY_VERIFY_WITH_TIMEOUT(second.errors().contains("another start is deciding"), kStartTimeoutMs);
    // Meanwhile it neither serves nor removes what is there.
    QVERIFY(second.running());
    QLocalSocket probe;
    probe.connectToServer(InstanceHandOff::socketPath());
    QVERIFY(!probe.waitForConnected(1000));

    // The other start serves, then lets go: this one hands its link to it.
    auto server = std::make_shared<QLocalServer>();
    QLocalServer::removeServer(InstanceHandOff::socketPath());
    QVERIFY(server->listen(InstanceHandOff::socketPath()));
    AppLinksPlugin first(std::nullopt, server);
    Listener listener;
    listener.listenTo(first);
    lock.unlock();
    QTRY_VERIFY_WITH_TIMEOUT(!second.running(), kStartTimeoutMs);
    QVERIFY(second.handedOver());
    QTRY_COMPARE(listener.received, QList<QUrl>{QUrl(QStringLiteral("talvine://auth?code=waited"))});
}

void SingleInstanceTest::twoStartsAtOnceGiveOneInstance()
{
    ProgramStart a({QStringLiteral("talvine://auth?code=a")});
    ProgramStart b({QStringLiteral("talvine://auth?code=b")});
    QTRY_VERIFY_WITH_TIMEOUT(!a.running() || !b.running(), kStartTimeoutMs);
    ProgramStart& handedOver = a.running() ? b : a;
    ProgramStart& serving = a.running() ? a : b;
    QVERIFY2(handedOver.handedOver(), handedOver.errors().constData());
    QVERIFY2(serving.running(), serving.errors().constData());
    // The one left serves: a third start hands over to it as well.
    ProgramStart third({QStringLiteral("talvine://auth?code=c")});
    QTRY_VERIFY_WITH_TIMEOUT(!third.running(), kStartTimeoutMs);
    QVERIFY2(third.handedOver(), third.errors().constData());
    QVERIFY2(serving.running(), serving.errors().constData());
}

void SingleInstanceTest::connectionsAreCapped_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<int>("heard");  // links heard before the connection was dropped, at most
    QTest::newRow("a line that never ends") << QByteArray(InstanceHandOff::kMaxConnectionBytes * 4, 'a') << 0;
    QByteArray many;
    for (int i = 0; i < 4000; ++i)
        many += "talvine://auth?code=" + QByteArray::number(i) + '\n';
    QTest::newRow("links without end") << many << int(InstanceHandOff::kMaxConnectionBytes / 20);
}

void SingleInstanceTest::connectionsAreCapped()
{
    QFETCH(QByteArray, sent);
    QFETCH(int, heard);
    AppLinksPlugin first(std::nullopt);
    QVERIFY(first.startServer());
    Listener listener;
    listener.listenTo(first);

    QLocalSocket flood;
    flood.connectToServer(InstanceHandOff::socketPath());
    QVERIFY(flood.waitForConnected(5000));
    flood.write(sent);
    QTRY_COMPARE_WITH_TIMEOUT(flood.state(), QLocalSocket::UnconnectedState, 20000);
    QVERIFY(listener.received.size() <= heard);

    // The instance still hears the next start.
    QLocalSocket next;
    next.connectToServer(InstanceHandOff::socketPath());
    QVERIFY(next.waitForConnected(5000));
    next.write("talvine://auth?code=after\n");
    QTRY_VERIFY(listener.received.contains(QUrl(QStringLiteral("talvine://auth?code=after"))));
}

void SingleInstanceTest::withoutARuntimeFolderNothingGoesToTmp()
{
    // A session without a runtime folder, its temporary folder one that the test watches. (Qt
    // itself may make a runtime folder of its own there; the hand-off puts nothing in it.)
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray tmpdir = qgetenv("TMPDIR");
    const auto restore = qScopeGuard([&] {
        qputenv("XDG_RUNTIME_DIR", runtime);
        if (tmpdir.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmpdir);
    });
    const QString tmp = QDir(qEnvironmentVariable("HOME")).filePath(QStringLiteral("tmp"));
    QDir(tmp).removeRecursively();
    QVERIFY(QDir().mkpath(tmp));
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", tmp.toLocal8Bit());
    QCOMPARE(QDir::tempPath(), tmp);

    AppLinksPlugin first(std::nullopt);
    QVERIFY(first.startServer());
    Listener listener;
    listener.listenTo(first);
    const QString socket = InstanceHandOff::socketPath();
    QVERIFY2(socket.startsWith(qEnvironmentVariable("XDG_DATA_HOME") + QLatin1Char('/')), qPrintable(socket));
    QVERIFY(QFileInfo::exists(socket));
    QVERIFY(isOwnerOnly(QFileInfo(socket).path()));
    QCOMPARE(ourEntriesIn(tmp), QStringList());

    // The program started the same way finds the instance there.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(QStringLiteral("TMPDIR"), tmp);
    ProgramStart second({QStringLiteral("talvine://auth?code=no-runtime")}, environment);
    QTRY_VERIFY_WITH_TIMEOUT(!second.running(), kStartTimeoutMs);
    QVERIFY2(second.handedOver(), second.errors().constData());
    QTRY_COMPARE(listener.received, QList<QUrl>{QUrl(QStringLiteral("talvine://auth?code=no-runtime"))});
    QCOMPARE(ourEntriesIn(tmp), QStringList());
}

QTEST_MAIN(SingleInstanceTest)
#include "tst_single_instance.moc"
