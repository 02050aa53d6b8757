#include "app_links_plugin.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using talvine::desktop::AppLinksPlugin;

class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void secondStartForwardsLinkAndExits();
};

void SingleInstanceTest::secondStartForwardsLinkAndExits()
{
    // This process plays the running instance.
    AppLinksPlugin first(std::nullopt);
    QVERIFY(first.startServer());
    QList<QUrl> received;
    QObject context;
    first.listen(&context, [&](const QUrl& url) { received.append(url); });

    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(qEnvironmentVariable("TALVINE_PROGRAM"), {QStringLiteral("talvine://auth?code=x")});
    QVERIFY(second.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 30000);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received.constFirst(), QUrl(QStringLiteral("talvine://auth?code=x")));
}

QTEST_MAIN(SingleInstanceTest)
#include "tst_single_instance.moc"
