// The build installed as a distribution packs it (into a staging folder, prefix /usr) and into a
// prefix of its own: the desktop entry starts the program by its name, which the installed
// program answers to on the prefix's PATH; the AppStream metainfo names the app, its version and
// the installed entry; desktop-file-validate and appstreamcli accept both files as installed.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

const QString kBundleId = QStringLiteral(TALVINE_BUNDLE_ID);

struct Run {
    int exitCode = -1;
    QString output;
};

Run run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env = {})
{
    QProcess process;
    if (!env.isEmpty())
        process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(240000))
        return {-1, QStringLiteral("timed out")};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

// The value of a key of the desktop entry's main group.
QString entryValue(const QString& text, const QString& key)
{
    bool main = false;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')))
            main = line == QLatin1String("[Desktop Entry]");
        else if (main && line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    }
    return {};
}

// The text of each element of the metainfo by its name (the first of each), and the attributes
// of the launchable and of the release.
struct Metainfo {
    QMap<QString, QString> texts;
    QString launchableType;
    QString releaseVersion;
};

Metainfo readMetainfo(const QByteArray& xml)
{
    Metainfo info;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = reader.name().toString();
        if (name == QLatin1String("launchable"))
            info.launchableType = reader.attributes().value(QStringLiteral("type")).toString();
        if (name == QLatin1String("release") && info.releaseVersion.isEmpty())
            info.releaseVersion = reader.attributes().value(QStringLiteral("version")).toString();
        if (name == QLatin1String("description") || info.texts.contains(name))
            continue;
        if (name == QLatin1String("id") || name == QLatin1String("name") || name == QLatin1String("summary")
            || name == QLatin1String("launchable") || name == QLatin1String("binary"))
            info.texts.insert(name, reader.readElementText().trimmed());
    }
    return info;
}

}  // namespace

class TestInstalledPackage : public QObject {
    Q_OBJECT
private slots:
    void installs_data();
    void installs();
};

void TestInstalledPackage::installs_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("staged");  // through DESTDIR, as a distribution's package build does
    QTest::newRow("a package's staging folder") << QStringLiteral("/usr") << true;
    QTest::newRow("a prefix of its own") << QStringLiteral("/opt/talvine") << false;
}

void TestInstalledPackage::installs()
{
    QFETCH(QString, prefix);
    QFETCH(bool, staged);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString installed;  // the prefix as the files land on this disk
    if (staged) {
        env.insert(QStringLiteral("DESTDIR"), root.path());
        installed = root.path() + prefix;
    } else {
        prefix = root.path() + prefix;
        installed = prefix;
    }
    const Run install = run(
        QStringLiteral(TALVINE_CMAKE),
        {QStringLiteral("--install"), QStringLiteral(TALVINE_BUILD_DIR), QStringLiteral("--prefix"), prefix}, env);
    QVERIFY2(install.exitCode == 0, qPrintable(install.output));

    // The entry starts the program by name; the prefix's PATH finds the installed one.
    const QString desktopId = kBundleId + QStringLiteral(".desktop");
    const QString entryPath = installed + QStringLiteral("/share/applications/") + desktopId;
    QFile entryFile(entryPath);
    QVERIFY2(entryFile.open(QIODevice::ReadOnly), qPrintable(entryPath));
    const QString entry = QString::fromUtf8(entryFile.readAll());
    QCOMPARE(entryValue(entry, QStringLiteral("Exec")), QStringLiteral("talvine %u"));
    QCOMPARE(entryValue(entry, QStringLiteral("MimeType")), QStringLiteral("x-scheme-handler/talvine;"));
    const QString program
        = QStandardPaths::findExecutable(QStringLiteral("talvine"), {installed + QStringLiteral("/bin")});
    QCOMPARE(program, installed + QStringLiteral("/bin/talvine"));
    const QString icon = entryValue(entry, QStringLiteral("Icon"));
    QVERIFY(QFile::exists(installed + QStringLiteral("/share/icons/hicolor/scalable/apps/") + icon
                          + QStringLiteral(".svg")));
    const Run desktopCheck = run(QStringLiteral("desktop-file-validate"), {entryPath});
    QVERIFY2(desktopCheck.exitCode == 0 && desktopCheck.output.trimmed().isEmpty(), qPrintable(desktopCheck.output));

    // The metainfo: the app's id, its version, the installed entry and the program.
    const QString metainfoPath
        = installed + QStringLiteral("/share/metainfo/") + kBundleId + QStringLiteral(".metainfo.xml");
    QFile metainfoFile(metainfoPath);
    QVERIFY2(metainfoFile.open(QIODevice::ReadOnly), qPrintable(metainfoPath));
    const Metainfo metainfo = readMetainfo(metainfoFile.readAll());
    QCOMPARE(metainfo.texts.value(QStringLiteral("id")), kBundleId);
    QCOMPARE(metainfo.texts.value(QStringLiteral("name")), entryValue(entry, QStringLiteral("Name")));
    QVERIFY(!metainfo.texts.value(QStringLiteral("summary")).isEmpty());
    QCOMPARE(metainfo.launchableType, QStringLiteral("desktop-id"));
    QCOMPARE(metainfo.texts.value(QStringLiteral("launchable")), desktopId);
    QCOMPARE(metainfo.texts.value(QStringLiteral("binary")), QFileInfo(program).fileName());
    QCOMPARE(metainfo.releaseVersion, QStringLiteral(TALVINE_VERSION));
    // Strict: warnings fail too. The homepage is not fetched.
    const Run metainfoCheck
        = run(QStringLiteral("appstreamcli"),
              {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--strict"), metainfoPath});
    QVERIFY2(metainfoCheck.exitCode == 0, qPrintable(metainfoCheck.output));
}

QTEST_GUILESS_MAIN(TestInstalledPackage)
#include "tst_installed_package.moc"
