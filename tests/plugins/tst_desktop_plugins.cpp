/*
 * Exercises each desktop plugin against the real platform: preferences written under the private
 * test HOME and read back by new instances, keys kept exactly as given, the app link taken from
 * command-line arguments and replayed to listeners, the URL launcher refusing non-web addresses, a
 * named local time zone and a SQLite file opened on disk. The tests expect TALVINE_TEST_HOME to
 * name that private HOME.
 */
#include "app_links_plugin.h"
#include "preferences_plugin.h"
#include "sqlite_plugin.h"
#include "time_zone_plugin.h"
#include "url_launcher_plugin.h"
#include "wait_for_task.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>

using namespace talvine::desktop;

class DesktopPluginsTest : public QObject {
    Q_OBJECT
private slots:
    void preferencesStayInTheTestConfigDir();
    void preferencesKeepKeysVerbatim_data();
    void preferencesKeepKeysVerbatim();
    void linkFromArguments_data();
    void linkFromArguments();
    void linksReplayTheStartLink();
    void urlLauncherRefusesNonWebAddresses_data();
    void urlLauncherRefusesNonWebAddresses();
    void timeZoneHasAName();
    void sqliteOpensAFile();
};

void DesktopPluginsTest::preferencesStayInTheTestConfigDir()
{
    const QString home = qEnvironmentVariable("TALVINE_TEST_HOME");
    // Without a private HOME the test would write into the real user's configuration.
    QVERIFY2(!home.isEmpty(), "tests run with a private HOME");
    PreferencesPlugin prefs;
    prefs.setString(QStringLiteral("selected_locale"), QStringLiteral("tr"));
    QVERIFY(prefs.filePath().startsWith(home + QStringLiteral("/config/")));
    QVERIFY(QFile::exists(prefs.filePath()));
    // A fresh instance reads the value, so it was persisted, not only held in memory.
    QCOMPARE(PreferencesPlugin().getString(QStringLiteral("selected_locale")),
             std::optional<QString>(QStringLiteral("tr")));
    prefs.remove(QStringLiteral("selected_locale"));
    // Removal persists as well: a new instance finds nothing.
    QCOMPARE(PreferencesPlugin().getString(QStringLiteral("selected_locale")), std::nullopt);
}

// Keys with user-id suffixes, slashes, backslashes and non-ASCII letters must come back under the
// very same key, and an empty value must read as present.
void DesktopPluginsTest::preferencesKeepKeysVerbatim_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << "theme_mode"
                           << "dark";
    QTest::newRow("user id") << "theme_mode_6f1c2b1e-0000-4000-8000-000000000001"
                             << "light";
    QTest::newRow("slashes") << "a/b\\c"
                             << "x";
    QTest::newRow("empty value") << "k"
                                 << "";
    QTest::newRow("unicode") << "şğü"
                             << "çö";
}

void DesktopPluginsTest::preferencesKeepKeysVerbatim()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    PreferencesPlugin prefs;
    prefs.setString(key, value);
    QCOMPARE(PreferencesPlugin().getString(key), std::optional<QString>(value));
    // A longer key finds nothing, so lookups match the whole key, not a prefix.
    QCOMPARE(PreferencesPlugin().getString(key + QLatin1Char('x')), std::nullopt);
}

void DesktopPluginsTest::linkFromArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("link");
    // The first argument is the program name and is never taken as a link.
    QTest::newRow("none") << QStringList{"talvine"} << QString();
    QTest::newRow("auth") << QStringList{"talvine", "talvine://auth?code=x"} << "talvine://auth?code=x";
    QTest::newRow("other scheme ignored") << QStringList{"talvine", "https://example.com"} << QString();
    // Arguments of other kinds are skipped; the first talvine link is returned.
    QTest::newRow("first of two") << QStringList{"talvine", "--x", "talvine://auth/password-recovery?code=1"}
                                  << "talvine://auth/password-recovery?code=1";
}

void DesktopPluginsTest::linkFromArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, link);
    const auto found = AppLinksPlugin::linkFromArguments(arguments);
    QCOMPARE(found.has_value(), !link.isEmpty());
    if (found)
        QCOMPARE(*found, QUrl(link));
}

void DesktopPluginsTest::linksReplayTheStartLink()
{
    AppLinksPlugin links(QUrl(QStringLiteral("talvine://auth?code=start")));
    QObject context;
    QList<QUrl> seen;
    // Listening replays the start link at once, before any later link arrives.
    links.listen(&context, [&](const QUrl& u) { seen.append(u); });
    QCOMPARE(seen, QList<QUrl>{QUrl(QStringLiteral("talvine://auth?code=start"))});
    emit links.linkReceived(QUrl(QStringLiteral("talvine://auth?code=later")));
    QCOMPARE(seen.size(), 2);
    {
        // The listener is bound to this object's life; once it is destroyed it hears nothing more.
        QObject gone;
        links.listen(&gone, [&](const QUrl& u) { seen.append(u); });
    }
    QCOMPARE(seen.size(), 3);  // the replay to the second listener
    emit links.linkReceived(QUrl(QStringLiteral("talvine://auth?code=third")));
    QCOMPARE(seen.size(), 4);  // only the living listener heard it
}

void DesktopPluginsTest::urlLauncherRefusesNonWebAddresses_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("file") << "file:///etc/passwd";
    QTest::newRow("javascript") << "javascript:alert(1)";
    QTest::newRow("relative") << "not a url";
}

void DesktopPluginsTest::urlLauncherRefusesNonWebAddresses()
{
    QFETCH(QString, url);
    UrlLauncherPlugin launcher;
    // Each address is refused by launch() resolving to false.
    QVERIFY(!talvine::testing::waitForTask(launcher.launch(QUrl(url))));
}

void DesktopPluginsTest::timeZoneHasAName()
{
    QVERIFY(!TimeZonePlugin().localTimeZoneName().isEmpty());
}

void DesktopPluginsTest::sqliteOpensAFile()
{
    // The "x" directory need not exist beforehand, so open has to create it.
    const QString path = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath("x/index.db");
    // Removed first so a file left by an earlier run cannot satisfy the final check.
    QFile::remove(path);
    SqlitePlugin sqlite;
    QSqlDatabase db = sqlite.open(path, QStringLiteral("t"));
    QVERIFY2(db.isOpen(), qPrintable(db.lastError().text()));
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("create table t(a int)")));
    // The file exists only after a table is created in it, proving the database is on disk.
    QVERIFY(QFile::exists(path));
}

QTEST_MAIN(DesktopPluginsTest)
#include "tst_desktop_plugins.moc"
