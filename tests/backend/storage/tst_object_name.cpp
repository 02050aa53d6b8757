/*
 * Checks ObjectName::parse, which takes the first segment as the bucket and the rest as the name,
 * collapses repeated separators and drops a trailing one, and refuses dot segments, backslashes,
 * control characters, an empty bucket or name and over-long names.
 */
#include "storage/object_name.h"

#include <QTest>

using namespace talvine::backend;

class TestObjectName : public QObject {
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("bucket");
        QTest::addColumn<QString>("name");
        QTest::newRow("cv") << "uploads/cv/abc.PDF" << true << "uploads"
                            << "cv/abc.PDF";
        // Repeated separators inside the name collapse, so a//b///c.png becomes a/b/c.png.
        QTest::newRow("repeated separators collapse") << "uploads/a//b///c.png" << true << "uploads"
                                                      << "a/b/c.png";
        QTest::newRow("trailing separator trimmed") << "uploads/a/b/" << true << "uploads"
                                                    << "a/b";
        QTest::newRow("spaces and unicode") << "uploads/my cv ë.pdf" << true << "uploads"
                                            << "my cv ë.pdf";
        // Dots inside a segment are kept; only whole dot segments are refused.
        QTest::newRow("dots inside a segment") << "uploads/a..b/c" << true << "uploads"
                                               << "a..b/c";
        QTest::newRow("parent segment") << "uploads/../etc/passwd" << false << ""
                                        << "";
        QTest::newRow("parent deeper") << "uploads/a/../../x" << false << ""
                                       << "";
        QTest::newRow("current segment") << "uploads/a/./b" << false << ""
                                         << "";
        // A separator right after the bucket is refused, unlike repeated separators later in the
        // name.
        QTest::newRow("absolute name") << "uploads//etc/passwd" << false << ""
                                       << "";
        QTest::newRow("backslash") << "uploads/a\\..\\b" << false << ""
                                   << "";
        QTest::newRow("control character") << QStringLiteral("uploads/a\nb") << false << ""
                                           << "";
        QTest::newRow("no name") << "uploads/" << false << ""
                                 << "";
        QTest::newRow("no bucket") << "/a.png" << false << ""
                                   << "";
        QTest::newRow("bucket is a parent") << "../a.png" << false << ""
                                            << "";
        // The name alone is 1025 characters here and is refused.
        QTest::newRow("too long") << "uploads/" + QString(1025, QLatin1Char('a')) << false << ""
                                  << "";
    }

    // Bucket and name are compared only on rows that are expected to parse.
    void parse()
    {
        QFETCH(QString, path);
        QFETCH(bool, valid);
        QFETCH(QString, bucket);
        QFETCH(QString, name);
        const auto parsed = ObjectName::parse(path);
        QCOMPARE(parsed.has_value(), valid);
        if (valid) {
            QCOMPARE(parsed->bucket, bucket);
            QCOMPARE(parsed->name, name);
        }
    }
};

QTEST_GUILESS_MAIN(TestObjectName)
#include "tst_object_name.moc"
