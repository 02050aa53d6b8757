// The system browser of the tests' desktop, registered as the handler of http links: it opens the
// backend's sign-in page as the account named in TALVINE_TEST_BROWSER_ACCOUNT (the local
// backend's consent step takes it as login_hint) and, as a browser does at the end of the flow,
// hands the address the backend sends it on to (talvine://auth?code=...) to the desktop with
// xdg-open. Each address it is given, and how xdg-open ended, is appended to
// TALVINE_TEST_BROWSER_LOG.
#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QUrlQuery>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QUrl page(QString::fromLocal8Bit(argv[1]));
    QFile log(qEnvironmentVariable("TALVINE_TEST_BROWSER_LOG"));
    log.open(QIODevice::Append | QIODevice::Text);
    log.write("open " + page.toEncoded() + '\n');
    QUrlQuery query(page);
    query.addQueryItem(QStringLiteral("login_hint"), qEnvironmentVariable("TALVINE_TEST_BROWSER_ACCOUNT"));
    page.setQuery(query);

    QNetworkAccessManager network;
    QNetworkRequest request(page);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = network.get(request);
    QObject::connect(reply, &QNetworkReply::finished, &app, [&] {
        const QUrl next = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        if (!next.isValid()) {
            log.write("no redirect: " + reply->errorString().toUtf8() + '\n');
            app.exit(1);
            return;
        }
        log.write("redirect " + next.toEncoded() + '\n');
        // xdg-open answers 0 only when the program it started for the link ended well.
        const int handed = QProcess::execute(QStringLiteral("xdg-open"), {next.toString(QUrl::FullyEncoded)});
        log.write("xdg-open exited " + QByteArray::number(handed) + '\n');
        app.exit(handed);
    });
    return app.exec();
}
