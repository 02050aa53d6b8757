// Run: build/bench/images/bench_avatar_memory [--runs N]
//
// What fifty cards with a hostile avatar cost. The program serves, from its own process, a PNG of
// 5600 × 5600 pixels (a few hundred kB on disk) under fifty addresses, one per card, and starts
// itself once per case and run, each start with an empty cache folder of its own:
//   none    a window with no cards
//   plain   fifty profile cards without a picture
//   huge    the same fifty cards, each with its own 5600 × 5600 avatar
// Each started process waits until every avatar has settled (shown or failed), lets the event
// loop run a little, and reports its resident memory (VmRSS) and its peak (VmHWM). The table
// gives the median of each case and the differences to "none" and "plain".
#include "core/theme/app_theme.h"
#include "huge_picture.h"
#include "imagecache/cached_network_image.h"
#include "shared/widgets/media/profile_avatar.h"
#include "shared/widgets/media/profile_list_card.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QEventLoop>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QProcess>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

using namespace talvine;

namespace {

constexpr int kCards = 50;

// VmRSS and VmHWM of this process, in kB.
QPair<qint64, qint64> memoryOfThisProcess()
{
    QFile status(QStringLiteral("/proc/self/status"));
    qint64 rss = 0;
    qint64 hwm = 0;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            if (parts.size() >= 2 && parts[0] == "VmRSS:")
                rss = parts[1].toLongLong();
            if (parts.size() >= 2 && parts[0] == "VmHWM:")
                hwm = parts[1].toLongLong();
        }
    }
    return {rss, hwm};
}

// One measured process: shows the case's window, waits for the pictures, prints "rss hwm".
int showCards(const QString& which, quint16 port)
{
    AppTheme::apply(Brightness::light);
    QScrollArea area;
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    QList<ProfileListCard*> cards;
    if (which != QLatin1String("none")) {
        for (int i = 0; i < kCards; ++i) {
            auto* card = new ProfileListCard;
            const QString avatar = which == QLatin1String("huge")
                ? QStringLiteral("http://127.0.0.1:%1/avatar/%2.png").arg(port).arg(i)
                : QString();
            card->setProfile(QStringLiteral("Company %1").arg(i), avatar, QStringLiteral("2024-05-01T10:00:00Z"));
            card->setTexts(QStringLiteral("Company %1").arg(i), QStringLiteral("Job"), QStringLiteral("Today"));
            layout->addWidget(card);
            cards.append(card);
        }
    }
    area.setWidget(column);
    area.setWidgetResizable(true);
    area.resize(480, 900);
    area.show();

    QEventLoop loop;
    QTimer poll;
    int settleTicks = 0;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        const bool settled = std::all_of(cards.begin(), cards.end(), [](ProfileListCard* card) {
            const auto state = card->avatar()->imageView()->state();
            return state != imagecache::CachedNetworkImage::State::Loading;
        });
        // A few more turns after the last picture, so what is freed is freed.
        if (settled && ++settleTicks > 10)
            loop.quit();
    });
    poll.start(50);
    loop.exec();
    int shown = 0;
    for (ProfileListCard* card : std::as_const(cards))
        shown += card->avatar()->showsPicture() ? 1 : 0;
    const auto [rss, hwm] = memoryOfThisProcess();
    std::printf("%lld %lld %d\n", static_cast<long long>(rss), static_cast<long long>(hwm), shown);
    return 0;
}

qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption(
        {QStringLiteral("runs"), QStringLiteral("Starts per case."), QStringLiteral("n"), QStringLiteral("3")});
    parser.addOption({QStringLiteral("show"), QStringLiteral("(inside) The case to show."), QStringLiteral("case")});
    parser.addOption({QStringLiteral("port"), QStringLiteral("(inside) The picture server."), QStringLiteral("port")});
    parser.process(app);
    if (parser.isSet(QStringLiteral("show")))
        return showCards(parser.value(QStringLiteral("show")), quint16(parser.value(QStringLiteral("port")).toUInt()));

    const QByteArray picture = testing::hugePicture(QSize(5600, 5600));
    QHttpServer server;
    int served = 0;
    server.route(QStringLiteral("/avatar/<arg>"), [&](const QString&) {
        ++served;
        return QHttpServerResponse(QByteArrayLiteral("image/png"), picture);
    });
    const quint16 port = server.listen(QHostAddress::LocalHost, 0);
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());
    const QStringList cases{QStringLiteral("none"), QStringLiteral("plain"), QStringLiteral("huge")};
    QHash<QString, QList<qint64>> rss;
    QHash<QString, QList<qint64>> hwm;
    QHash<QString, int> shown;
    for (int run = 0; run < runs; ++run) {
        for (const QString& which : cases) {
            QTemporaryDir home;
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
            env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
            child.setProcessEnvironment(env);
            QEventLoop wait;
            QObject::connect(&child, &QProcess::finished, &wait, &QEventLoop::quit);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--show"), which, QStringLiteral("--port"), QString::number(port)});
            wait.exec();
            const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
            if (figures.size() < 3) {
                std::fprintf(stderr, "the %s case gave no figures\n", qPrintable(which));
                return 1;
            }
            rss[which].append(figures[0].toLongLong());
            hwm[which].append(figures[1].toLongLong());
            shown[which] = figures[2].toInt();
        }
    }
    std::printf("%-6s %12s %12s %8s %14s %14s\n", "case", "resident MB", "peak MB", "pictures", "resident - none",
                "resident - plain");
    const qint64 none = median(rss.value(QStringLiteral("none")));
    const qint64 plain = median(rss.value(QStringLiteral("plain")));
    for (const QString& which : cases) {
        const qint64 r = median(rss.value(which));
        const qint64 h = median(hwm.value(which));
        std::printf("%-6s %12.1f %12.1f %8d %14.1f %14.1f\n", qPrintable(which), r / 1024.0, h / 1024.0,
                    shown.value(which), (r - none) / 1024.0, (r - plain) / 1024.0);
    }
    std::printf("(median of %d starts per case; %d cards; pictures served: %d)\n", runs, kCards, served);
    return 0;
}
