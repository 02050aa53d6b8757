// scripts/register-link-handler in a throwaway home: afterwards xdg-mime names its desktop entry
// as the handler of talvine:// links, the entry's Exec starts exactly the given program with the
// link, a second run changes nothing, and a link that xdg-open is given starts the program with it.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kScheme = QStringLiteral("x-scheme-handler/talvine");
// The entry id the script must write under data/applications and make the default for the scheme.
const QString kEntryId = QStringLiteral("talvine-development.desktop");

// In run and xdgOpen exitCode stays -1 when the process timed out or crashed, so checks that want
// 0 or a positive code fail then.
struct Run {
    int exitCode = -1;
    QString output;
};

// Every file below the folder with its bytes and modification time.
QMap<QString, QPair<QByteArray, QDateTime>> snapshot(const QString& folder)
{
    // Keyed by full path, so a file added, removed, rewritten or only touched makes two snapshots
    // differ; only files are listed, so an empty folder a run makes would not show.
    QMap<QString, QPair<QByteArray, QDateTime>> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        files.insert(path, {file.readAll(), QFileInfo(path).lastModified()});
    }
    return files;
}

// A desktop entry's Exec value as the arguments it starts: the text's escapes undone, then the
// command line split at unquoted spaces with the quoting inside double quotes undone, then %%
// read as %.
QStringList execArguments(const QString& value)
{
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value[++i];
            text += next == QLatin1Char('s') ? QStringLiteral(" ")
                : next == QLatin1Char('n')   ? QStringLiteral("\n")
                : next == QLatin1Char('t')   ? QStringLiteral("\t")
                : next == QLatin1Char('r')   ? QStringLiteral("\r")
                                             : QString(next);
        } else {
            text += value[i];
        }
    }
    QStringList arguments;
    QString current;
    bool quoted = false, any = false;
    // Second pass: spaces outside double quotes split arguments; inside quotes a backslash takes
    // the next character as it is, so "a \"b\"" gives the single argument a "b".
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted && c == QLatin1Char('\\') && i + 1 < text.size()) {
            current += text[++i];
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
            any = true;
        } else if (c == QLatin1Char(' ') && !quoted) {
            // Runs of spaces add no empty arguments; an empty one comes only from a pair of
            // quotes, which sets any.
            if (any || !current.isEmpty())
                arguments.append(current);
            current.clear();
            any = false;
        } else {
            current += c;
        }
    }
    if (any || !current.isEmpty())
        arguments.append(current);
    // The %u field code is left as it is; in every other argument %% becomes %, so a folder named
    // 100% written as 100%% compares equal to the real path.
    for (QString& argument : arguments)
        if (argument != QLatin1String("%u"))
            argument.replace(QLatin1String("%%"), QLatin1String("%"));
    return arguments;
}

}  // namespace

class TestRegisterLinkHandler : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before each test function and each data row, so every row gets a fresh
    // home and no registration carries over.
    void init();
    void registersTheProgramOnce_data();
    void registersTheProgramOnce();
    void refusesWhatIsNotAProgram_data();
    void refusesWhatIsNotAProgram();
    void anOpenedLinkStartsTheProgramWithIt_data();
    void anOpenedLinkStartsTheProgramWithIt();

private:
    Run run(const QStringList& arguments);
    Run xdgMime(const QStringList& arguments);
    Run xdgOpen(const QString& link);
    QProcessEnvironment environment() const;

    std::unique_ptr<QTemporaryDir> m_home;
};

void TestRegisterLinkHandler::init()
{
    // Replacing the pointer deletes the previous QTemporaryDir, which removes its folder and
    // files.
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
}

QProcessEnvironment TestRegisterLinkHandler::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_home->path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_home->filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home->filePath(QStringLiteral("config")));
    // XDG_DATA_DIRS and XDG_CONFIG_DIRS also point into the home, at folders that may not exist,
    // so entries and defaults installed on the machine are not seen; the system folder is where a
    // row plants an installed copy's entry.
    env.insert(QStringLiteral("XDG_DATA_DIRS"), m_home->filePath(QStringLiteral("system")));
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), m_home->filePath(QStringLiteral("system-config")));
    // xdg-utils' desktop-neutral way, whatever desktop runs the tests.
    for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "KDE_SESSION_VERSION",
                             "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "XDG_MENU_PREFIX"})
        env.remove(QString::fromLatin1(name));
    return env;
}

Run TestRegisterLinkHandler::run(const QStringList& arguments)
{
    QProcess process;
    process.setProcessEnvironment(environment());
    // Output is merged so an error message on either stream ends up in output.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(TALVINE_REGISTER_SCRIPT), arguments);
    if (!process.waitForFinished(60000))
        return {};
    // A crash counts as -1 rather than whatever exit code QProcess reports.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

Run TestRegisterLinkHandler::xdgMime(const QStringList& arguments)
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral("xdg-mime"), arguments);
    if (!process.waitForFinished(60000))
        return {};
    // Only standard output is read and it is trimmed, so a query's answer compares equal to a bare
    // entry id and is empty when no default exists.
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).trimmed()};
}

Run TestRegisterLinkHandler::xdgOpen(const QString& link)
{
    QProcessEnvironment env = environment();
    // xdg-open's own launcher, as on a desktop it does not know; it only needs a display named.
    env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("X-Generic"));
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":0"));
    // Without a handler xdg-open would try the browsers it knows; none is started.
    env.insert(QStringLiteral("BROWSER"), QStringLiteral("false"));
    QProcess process;
    process.setProcessEnvironment(env);
    // With the home as working directory, a touch started that a shell ran from the link would
    // create the very file the last test checks for.
    process.setWorkingDirectory(m_home->path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("xdg-open"), {link});
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

void TestRegisterLinkHandler::registersTheProgramOnce_data()
{
    QTest::addColumn<QString>("folder");  // where a link to the build's program is made ("" = none)
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("otherHandlerFirst");
    QTest::newRow("the build's program") << QString() << QString() << false;
    QTest::newRow("another handler chosen before") << QString() << QString() << true;
    // Quotes, $, backticks, %, a backslash and spaces in the folder, and a quote, a space and %u
    // in the file name, all of which the Exec line must escape so the path comes back as one
    // argument.
    QTest::newRow("a path that needs quoting")
        << QStringLiteral("build \"dir\" $HOME `x` 100% \\ it") << QStringLiteral("tal'vine %u") << false;
}

void TestRegisterLinkHandler::registersTheProgramOnce()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(bool, otherHandlerFirst);
    QString program = QStringLiteral(TALVINE_PROGRAM);
    if (!folder.isEmpty()) {
        QVERIFY(QDir(m_home->path()).mkpath(folder));
        const QString link = QDir(m_home->filePath(folder)).filePath(name);
        // The program is reached through a symlink in that folder, which the entry must name by
        // the link's path.
        QVERIFY(QFile::link(program, link));
        program = link;
    }
    if (otherHandlerFirst) {
        // An installed copy's entry, chosen as the default earlier.
        const QString apps = m_home->filePath(QStringLiteral("system/applications"));
        QVERIFY(QDir().mkpath(apps));
        QFile installed(apps + QStringLiteral("/com.talvine.app.desktop"));
        QVERIFY(installed.open(QIODevice::WriteOnly));
        installed.write("[Desktop Entry]\nType=Application\nName=Talvine\nExec=/usr/bin/talvine %u\n"
                        "MimeType=x-scheme-handler/talvine;\n");
        installed.close();
        // Setting and then querying the other default shows it was in force, so the later query
        // shows the script replaced it.
        QCOMPARE(xdgMime({QStringLiteral("default"), QStringLiteral("com.talvine.app.desktop"), kScheme}).exitCode, 0);
        QCOMPARE(xdgMime({QStringLiteral("query"), QStringLiteral("default"), kScheme}).output,
                 QStringLiteral("com.talvine.app.desktop"));
    }

    const Run first = run({program});
    QVERIFY2(first.exitCode == 0, qPrintable(first.output));
    // The query runs in the same environment as the script, so the default it names is the one the
    // script set in this home.
    QCOMPARE(xdgMime({QStringLiteral("query"), QStringLiteral("default"), kScheme}).output, kEntryId);

    QFile entry(m_home->filePath(QStringLiteral("data/applications/")) + kEntryId);
    QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'));
    QVERIFY(lines.contains(QStringLiteral("MimeType=x-scheme-handler/talvine;")));
    // Only the first Exec= line is read; mid(5) drops the Exec= prefix before parsing.
    const auto exec = std::find_if(lines.begin(), lines.end(),
                                   [](const QString& l) { return l.startsWith(QLatin1String("Exec=")); });
    QVERIFY(exec != lines.end());
    // The folder is canonicalised, which resolves any symlinks in the temporary home's path, but
    // the file name is kept, so a symlinked program is expected under its link's name and not its
    // target's.
    const QString canonical
        = QFileInfo(QFileInfo(program).path()).canonicalFilePath() + QLatin1Char('/') + QFileInfo(program).fileName();
    QCOMPARE(execArguments(exec->mid(5)), (QStringList{canonical, QStringLiteral("%u")}));

    // A second run must print nothing and leave every file's bytes and modification time as they
    // were, so even rewriting an identical entry fails.
    const auto before = snapshot(m_home->path());
    const Run second = run({program});
    QVERIFY2(second.exitCode == 0, qPrintable(second.output));
    QCOMPARE(second.output, QString());
    QCOMPARE(snapshot(m_home->path()), before);
}

void TestRegisterLinkHandler::refusesWhatIsNotAProgram_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("missing") << QStringLiteral("no-such-program");
    QTest::newRow("not executable") << QStringLiteral("plain-file");
    QTest::newRow("a folder") << QStringLiteral("folder");
    QTest::newRow("a newline in the path") << QStringLiteral("new\nline");
}

void TestRegisterLinkHandler::refusesWhatIsNotAProgram()
{
    QFETCH(QString, program);
    const QString path = m_home->filePath(program);
    // All three kinds of target are made in every row, so each row's snapshot holds the same files
    // and only the path handed to the script differs.
    QVERIFY(QDir(m_home->path()).mkpath(QStringLiteral("folder")));
    QFile plain(m_home->filePath(QStringLiteral("plain-file")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    // This link points at the real program, so in its row only the newline in the path can be the
    // reason for refusal.
    QVERIFY(QFile::link(QStringLiteral(TALVINE_PROGRAM), m_home->filePath(QStringLiteral("new\nline"))));

    const auto before = snapshot(m_home->path());
    const Run result = run({path});
    // Any positive exit code passes; -1 from a timeout or crash does not.
    QVERIFY(result.exitCode > 0);
    QVERIFY(result.output.startsWith(QLatin1String("register-link-handler: ")));
    QCOMPARE(snapshot(m_home->path()), before);
    // No default for the scheme existed before, and none may exist afterwards.
    QVERIFY(xdgMime({QStringLiteral("query"), QStringLiteral("default"), kScheme}).output.isEmpty());
}

void TestRegisterLinkHandler::anOpenedLinkStartsTheProgramWithIt_data()
{
    QTest::addColumn<QString>("link");
    // The %2F must reach the program as written, not decoded to a slash.
    QTest::newRow("the end of a sign-in") << QStringLiteral("talvine://auth?code=4f1c-9a&state=x%2Fy");
    // If the link passed through a shell as code, the $( ) or the backticks would create a file
    // named started in the home.
    QTest::newRow("shell characters stay text")
        << QStringLiteral("talvine://auth?code=$(touch started)`touch started`;x");
}

void TestRegisterLinkHandler::anOpenedLinkStartsTheProgramWithIt()
{
    QFETCH(QString, link);
    // A stand-in for the build's program, at a path like a build tree's, that notes what it was
    // started with.
    QVERIFY(QDir(m_home->path()).mkpath(QStringLiteral("build/src/runner")));
    const QString program = m_home->filePath(QStringLiteral("build/src/runner/talvine"));
    const QString noted = m_home->filePath(QStringLiteral("arguments"));
    QFile stub(program);
    QVERIFY(stub.open(QIODevice::WriteOnly));
    // The script writes each argument on its own line to arguments, three levels above its own
    // folder, which is the home, so a single line equal to the link shows it was started with
    // exactly that one argument.
    stub.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >\"$(dirname \"$0\")/../../../arguments\"\n");
    stub.close();
    QVERIFY(stub.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

    const Run registered = run({program});
    QVERIFY2(registered.exitCode == 0, qPrintable(registered.output));
    // xdgOpen finds the program only through the entry and default that run just wrote.
    const Run opened = xdgOpen(link);
    QVERIFY2(opened.exitCode == 0, qPrintable(opened.output));
    QFile arguments(noted);
    QVERIFY(arguments.open(QIODevice::ReadOnly | QIODevice::Text));
    QCOMPARE(QString::fromUtf8(arguments.readAll()), link + QLatin1Char('\n'));
    // No started file means neither the $( ) nor the backticks in the link were run by a shell.
    QVERIFY(!QFile::exists(m_home->filePath(QStringLiteral("started"))));
}

QTEST_GUILESS_MAIN(TestRegisterLinkHandler)
#include "tst_register_link_handler.moc"
