// The real program on a desktop as a person has it: an X display, a session bus with the
// desktop's secret service (gnome-keyring-daemon, login keyring unlocked), the desktop's link
// handling (xdg-open, with the program registered for talvine:// links by
// scripts/register-link-handler, and a browser registered for http links that signs in at the
// backend's consent step), and the local backend at the address the program is built for.
//
// Started once, the language is chosen and "Continue with Google" clicked: the browser's return
// reaches the program through a second start, and the home shows its data. Quit and started
// again: the home shows its data with no sign-in. Signed out, quit and started again: the
// sign-in screen.
#include "private_session_bus.h"
#include "secret_service_daemon.h"
#include "test_service_process.h"
#include "virtual_display.h"
#include "wait_for_task.h"

#include "supabase/keychain_secret_store.h"
#include "supabase/supabase_client.h"
#include "supabase/supabase_options.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

using namespace talvine::supabase;
using namespace talvine::testing;

namespace {

const QString kAccount = QStringLiteral("arta.krasniqi@demo.talvine.local");
const QString kHome = QStringLiteral("WorkerHomeScreen");
const QString kLogin = QStringLiteral("LoginScreen");
const QString kLanguage = QStringLiteral("LanguageSelectionScreen");
constexpr int kScreenTimeoutMs = 60000;

bool portTaken(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    return socket.waitForConnected(1000);
}

// One start of the program, with the probe's report read back.
class ProgramRun {
public:
    ProgramRun(const QProcessEnvironment& desktop, const QString& report, const QStringList& clicks) : m_report(report)
    {
        QFile::remove(m_report);
        QProcessEnvironment environment = desktop;
        environment.insert(QStringLiteral("TALVINE_TEST_PROBE_OUT"), m_report);
        environment.insert(QStringLiteral("TALVINE_TEST_PROBE_CLICKS"), clicks.join(QLatin1Char('|')));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(TALVINE_PROGRAM), {});
    }

    bool running() const { return m_process.state() != QProcess::NotRunning; }
    QStringList lines() const
    {
        QFile file(m_report);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    bool saw(const QString& line) const { return lines().contains(line); }
    // Waits until the probe reported the line; false when the program ended or the time ran out.
    bool waitFor(const QString& line)
    {
        QDeadlineTimer deadline(kScreenTimeoutMs);
        while (!saw(line)) {
            if (!running() || deadline.hasExpired())
                return false;
            QTest::qWait(100);
        }
        return true;
    }
    // As a person closing it: the program is asked to end, and it does.
    void quit() { m_process.end(10000); }
    QString state() const
    {
        return QStringLiteral("running: %1; the probe saw: %2").arg(running()).arg(lines().join(QStringLiteral(", ")));
    }

private:
    QString m_report;
    TestServiceProcess m_process;
};

}  // namespace

class DesktopSessionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void signInOnceThenReturnThenSignOut();

private:
    bool run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment);
    QProcessEnvironment desktopEnvironment() const;
    SecretStore::ReadResult storedSession();
    QString browserLog() const;

    VirtualDisplay m_display;
    PrivateSessionBus m_bus;
    SecretServiceDaemon m_keyring;
    TestServiceProcess m_backend;
    QTemporaryDir m_home;
    QUrl m_backendUrl{QStringLiteral(TALVINE_PROGRAM_BACKEND_URL)};
};

bool DesktopSessionTest::run(const QString& program, const QStringList& arguments,
                             const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QProcessEnvironment DesktopSessionTest::desktopEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString home = m_home.path();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    environment.insert(QStringLiteral("DISPLAY"), m_display.name());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.address());
    // xdg-utils' desktop-neutral way, whatever desktop runs the tests.
    for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "KDE_SESSION_VERSION",
                             "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "XDG_MENU_PREFIX", "BROWSER"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(TALVINE_TEST_PROBE_DIR));
    environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("talvinetestprobe"));
    environment.insert(
        QStringLiteral("TALVINE_TEST_PROBE_SCREENS"),
        QStringList{kLanguage, kLogin, kHome + QStringLiteral(":recentApplicationCard")}.join(QLatin1Char(',')));
    environment.insert(QStringLiteral("TALVINE_TEST_BROWSER_ACCOUNT"), kAccount);
    environment.insert(QStringLiteral("TALVINE_TEST_BROWSER_LOG"), home + QStringLiteral("/browser.log"));
    return environment;
}

SecretStore::ReadResult DesktopSessionTest::storedSession()
{
    const SupabaseOptions defaults;
    KeychainSecretStore store(defaults.secretService);
    return waitForTask(store.read(SupabaseClient::defaultStorageKey(m_backendUrl)));
}

QString DesktopSessionTest::browserLog() const
{
    QFile log(m_home.filePath(QStringLiteral("browser.log")));
    return log.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(log.readAll()) : QString();
}

void DesktopSessionTest::initTestCase()
{
    if (m_backendUrl.host() != QLatin1String("127.0.0.1") && m_backendUrl.host() != QLatin1String("localhost"))
        QSKIP("the program is built for a backend that is not on this machine");
    const quint16 port = quint16(m_backendUrl.port(80));
    if (portTaken(port))
        QSKIP(qPrintable(QStringLiteral("port %1, the program's backend address, is taken by another program "
                                        "(a development backend?): stop it to run this test")
                             .arg(port)));
    QVERIFY2(m_home.isValid(), qPrintable(m_home.errorString()));
    for (const char* folder : {"config", "data/applications", "cache", "runtime"})
        QVERIFY(QDir(m_home.path()).mkpath(QString::fromLatin1(folder)));
    QFile::setPermissions(m_home.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QVERIFY2(m_display.start(), qPrintable(m_display.error()));
    QVERIFY2(m_bus.start(), qPrintable(m_bus.error()));
    m_bus.becomeSessionBus();
    QVERIFY2(m_keyring.start(m_bus), qPrintable(m_keyring.error()));

    // The program's backend: a server at the address it is built for, on the test fixture's
    // database.
    const QString state = QStringLiteral(TALVINE_TEST_STATE_DIR);
    m_backend.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_backend.start(QStringLiteral(TALVINE_LOCAL_BACKEND_SERVER),
                    {QStringLiteral("--port"), QString::number(port), QStringLiteral("--pg-port"),
                     QStringLiteral(TALVINE_TEST_PG_PORT_TEXT), QStringLiteral("--pg-password-file"),
                     state + QStringLiteral("/pg-password"), QStringLiteral("--jwt-secret-file"),
                     state + QStringLiteral("/jwt-secret"), QStringLiteral("--state-dir"), state,
                     QStringLiteral("--public-url"), m_backendUrl.toString(QUrl::StripTrailingSlash)});
    QVERIFY(m_backend.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(portTaken(port), 20000);

    // The desktop's link handling: talvine:// to the program, http to the browser.
    const QProcessEnvironment desktop = desktopEnvironment();
    QVERIFY(run(QStringLiteral(TALVINE_REGISTER_SCRIPT), {QStringLiteral(TALVINE_PROGRAM)}, desktop));
    QFile browser(m_home.filePath(QStringLiteral("data/applications/talvine-test-browser.desktop")));
    QVERIFY(browser.open(QIODevice::WriteOnly | QIODevice::Text));
    browser.write("[Desktop Entry]\nType=Application\nName=Test browser\nExec=" TALVINE_TEST_BROWSER
                  " %u\nNoDisplay=true\nMimeType=x-scheme-handler/http;\n");
    browser.close();
    QVERIFY(run(QStringLiteral("xdg-mime"),
                {QStringLiteral("default"), QStringLiteral("talvine-test-browser.desktop"),
                 QStringLiteral("x-scheme-handler/http")},
                desktop));
}

void DesktopSessionTest::cleanupTestCase()
{
    m_backend.end();
}

void DesktopSessionTest::signInOnceThenReturnThenSignOut()
{
    const QProcessEnvironment desktop = desktopEnvironment();
    const QString report = m_home.filePath(QStringLiteral("probe.log"));

    // First start: the language, then the browser sign-in.
    {
        ProgramRun first(
            desktop, report,
            {QStringLiteral("English"), QStringLiteral("Continue / Devam Et"), QStringLiteral("Continue with Google")});
        QVERIFY2(first.waitFor(QStringLiteral("clicked Continue with Google")), qPrintable(first.state()));
        QVERIFY2(first.waitFor(QStringLiteral("shown ") + kHome), qPrintable(first.state()));
        QVERIFY(first.saw(QStringLiteral("shown ") + kLanguage));
        // The start that brought the link in handed it over and ended well.
        QTRY_VERIFY2_WITH_TIMEOUT(browserLog().contains(QStringLiteral("xdg-open exited 0")), qPrintable(browserLog()),
                                  10000);
        const SecretStore::ReadResult stored = storedSession();
        QCOMPARE(stored.status, SecretStore::Status::ok);
        const QJsonObject session = QJsonDocument::fromJson(stored.value.toUtf8()).object();
        QCOMPARE(session.value(QStringLiteral("user")).toObject().value(QStringLiteral("email")).toString(), kAccount);
        first.quit();
    }

    // Started again: the home with its data, never the sign-in screen; then signing out.
    {
        ProgramRun returning(desktop, report, {QStringLiteral("Profile@") + kHome, QStringLiteral("Logout")});
        QVERIFY2(returning.waitFor(QStringLiteral("shown ") + kHome), qPrintable(returning.state()));
        QVERIFY2(!returning.saw(QStringLiteral("shown ") + kLogin), qPrintable(returning.state()));
        QVERIFY2(returning.waitFor(QStringLiteral("clicked Logout")), qPrintable(returning.state()));
        QVERIFY2(returning.waitFor(QStringLiteral("shown ") + kLogin), qPrintable(returning.state()));
        QTRY_COMPARE_WITH_TIMEOUT(storedSession().status, SecretStore::Status::notFound, 10000);
        returning.quit();
    }

    // Started once more: the sign-in screen.
    {
        ProgramRun after(desktop, report, {});
        QVERIFY2(after.waitFor(QStringLiteral("shown ") + kLogin), qPrintable(after.state()));
        QVERIFY2(!after.saw(QStringLiteral("shown ") + kHome), qPrintable(after.state()));
    }
}

QTEST_GUILESS_MAIN(DesktopSessionTest)
#include "tst_desktop_session.moc"
