// Compares the gallery pictures of two folders, e.g. the gallery of a build before a change with
// the one after it:
//
//   build/tests/tools/talvine_gallery_diff /tmp/gallery-before build/gallery [--diffs DIR]
//
// For every PNG of the first folder (with its subfolders) it reads the picture of the same name
// in the second and counts the pixels whose colour differs by more than the antialiasing
// tolerance (8 of 255 in any channel, alpha included). A picture is "same" when at most 0.05% of
// its pixels differ so and none differs by more than 96, "size" when the sizes differ, "missing"
// when the second folder lacks it, else "differs". With --diffs, the differing pixels of each
// picture that is not the same are drawn in red over a faded copy into DIR. The exit code is 0
// when every picture is the same.

#include <QDir>
#include <QDirIterator>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

namespace {

constexpr int kTolerance = 8;
constexpr int kLargest = 96;
constexpr double kShare = 0.0005;

struct Comparison {
    qint64 differing = 0;
    int largest = 0;
    QImage marks;
};

Comparison compare(const QImage& before, const QImage& after, bool withMarks)
{
    Comparison c;
    if (withMarks) {
        c.marks = before.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < c.marks.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(c.marks.scanLine(y));
            for (int x = 0; x < c.marks.width(); ++x)
                line[x] = qRgba(qRed(line[x]) / 4 + 191, qGreen(line[x]) / 4 + 191, qBlue(line[x]) / 4 + 191, 255);
        }
    }
    for (int y = 0; y < before.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(after.constScanLine(y));
        for (int x = 0; x < before.width(); ++x) {
            const int d = std::max({std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                                    std::abs(qBlue(a[x]) - qBlue(b[x])), std::abs(qAlpha(a[x]) - qAlpha(b[x]))});
            c.largest = std::max(c.largest, d);
            if (d > kTolerance) {
                ++c.differing;
                if (withMarks)
                    c.marks.setPixel(x, y, qRgb(230, 0, 0));
            }
        }
    }
    return c;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString diffs;
    const int at = args.indexOf(QStringLiteral("--diffs"));
    if (at >= 0 && at + 1 < args.size()) {
        diffs = args.at(at + 1);
        args.remove(at, 2);
    }
    QTextStream out(stdout);
    if (args.size() != 2) {
        out << "usage: talvine_gallery_diff BEFORE_DIR AFTER_DIR [--diffs DIR]\n";
        return 2;
    }
    const QDir before(args.at(0));
    const QDir after(args.at(1));
    if (!diffs.isEmpty())
        QDir().mkpath(diffs);
    int same = 0;
    int other = 0;
    QDirIterator it(before.path(), {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList names;
    while (it.hasNext())
        names << before.relativeFilePath(it.next());
    names.sort();
    for (const QString& name : names) {
        const QImage a = QImage(before.filePath(name)).convertToFormat(QImage::Format_ARGB32);
        const QImage b = QImage(after.filePath(name)).convertToFormat(QImage::Format_ARGB32);
        QString verdict;
        QString detail;
        if (b.isNull()) {
            verdict = QStringLiteral("missing");
        } else if (a.size() != b.size()) {
            verdict = QStringLiteral("size");
            detail = QStringLiteral("%1x%2 -> %3x%4").arg(a.width()).arg(a.height()).arg(b.width()).arg(b.height());
        } else {
            const Comparison c = compare(a, b, !diffs.isEmpty());
            const qint64 pixels = qint64(a.width()) * a.height();
            const bool ok = c.differing <= qint64(pixels * kShare) && c.largest <= kLargest;
            verdict = ok ? QStringLiteral("same") : QStringLiteral("differs");
            detail = QStringLiteral("%1 of %2 pixels beyond %3, largest difference %4")
                         .arg(c.differing)
                         .arg(pixels)
                         .arg(kTolerance)
                         .arg(c.largest);
            if (!ok && !diffs.isEmpty())
                c.marks.save(QDir(diffs).filePath(QString(name).replace(QLatin1Char('/'), QLatin1Char('_'))));
        }
        (verdict == QLatin1String("same") ? same : other) += 1;
        out << verdict.leftJustified(8) << name
            << (detail.isEmpty() ? QString() : QStringLiteral("  (") + detail + QLatin1Char(')')) << '\n';
    }
    out << same << " same, " << other << " not\n";
    return other == 0 ? 0 : 1;
}
