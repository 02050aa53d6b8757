// The worker's CV upload on a faked backend: the picker asked for pdf, doc and docx; a file
// refused for its type or size before it is read; an unreadable file; the object stored in the
// user's own folder under an unguessable name with the file's MIME type, the row pointed at it,
// the previous object deleted; a failed upload shown in the alert; and the names and addresses
// the upload works with.

#include "core/theme/app_theme.h"
#include "features/settings/data/settings_profile_writes.h"
#include "features/settings/presentation/widgets/settings_role_section.h"
#include "features/settings/presentation/widgets/settings_worker_role_read_card.h"
#include "features/settings/presentation/widgets/settings_worker_role_section.h"
#include "settings_screen_host.h"
#include "shared/widgets/feedback/app_alert.h"
#include "shared/widgets/settings/settings_status_row.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace talvine;
using namespace talvine::testing;

namespace {

// Header names are matched case-insensitively; the result is empty when the header is absent.
QByteArray headerOf(const supabase::HttpRequest& request, const QByteArray& name)
{
    for (const auto& [key, value] : request.headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

// The public address prefix of the upload bucket. Tests build previous CV addresses from it and
// pass it to ownUploadPathOf.
const QString kPublicPrefix = QStringLiteral("http://127.0.0.1:9/storage/v1/object/public/uploads/");

struct UploadHost {
    QTemporaryDir dir;
    // Declared after dir, so the screen is destroyed before the temporary folder is removed.
    SettingsHost s;
    SettingsWorkerRoleSection* worker;
    QList<QByteArray> storageMethods;

    explicit UploadHost(const QJsonObject& columns = {}) : s(profileRow("worker", columns))
    {
        worker = qobject_cast<SettingsWorkerRoleSection*>(s.screen->roleSection()->section());
        // A small faked backend. Storage requests get a deletion row for DELETE, or an upload
        // receipt otherwise. Reading the users row returns the seeded cv_url, and a PATCH echoes
        // its body back as the updated row.
        s.host.gate.transport->handler = [this, columns](const supabase::HttpRequest& r) {
            const QString path = r.url.path();
            if (path.startsWith("/storage/v1/object/uploads")) {
                storageMethods.append(r.method);
                if (r.method == "DELETE")
                    return rows({QJsonObject{{"name", "x"}}});
                // "/storage/v1/object" is 18 characters long, so the receipt's key starts at
                // "/uploads/...".
                return supabase::testing::jsonResponse(200, QJsonObject{{"Id", "1"}, {"Key", path.mid(18)}});
            }
            if (path == "/rest/v1/users" && r.method == "GET")
                return supabase::testing::jsonResponse(200, QJsonObject{{"cv_url", columns.value("cv_url")}});
            if (path == "/rest/v1/users" && r.method == "PATCH")
                return rows({supabase::testing::bodyOf(r)});
            return supabase::testing::status(404);
        };
    }
    // Writes at most 64 bytes of 'x' and then resizes the file. A 10 MB + 1 file is therefore made
    // without writing its content, while the default gives a 64-byte body.
    QString file(const QString& name, qint64 size = 64)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(int(qMin<qint64>(size, 64)), 'x'));
        f.resize(size);
        return path;
    }
    void pick(const QString& name, const QString& path)
    {
        // The picker returns this name and path on its next call, which pickAndUploadCv makes at
        // once.
        s.host.gate.plugins->filePicker->next = plugins::PickedFile{name, path};
        worker->pickAndUploadCv();
    }
    // The recorded storage requests with the given method, in the order they were sent.
    QList<supabase::HttpRequest> storage(const QByteArray& method) const
    {
        QList<supabase::HttpRequest> out;
        for (const supabase::HttpRequest& r : s.host.gate.transport->requests)
            if (r.method == method && r.url.path().startsWith("/storage/v1/"))
                out.append(r);
        return out;
    }
};

}  // namespace

class TestSettingsCvUpload : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTheme::apply(Brightness::light); }

    // previous is the row's cv_url before the upload. deleted is the prefix expected in the one
    // DELETE request, or empty when nothing should be deleted.
    void uploadStoresAndReplaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mime");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("deleted");  // empty: none
        QTest::newRow("pdf, the first one") << "cv.pdf"
                                            << "application/pdf"
                                            << ""
                                            << "";
        QTest::newRow("upper-case DOCX over an older CV")
            << "Resume.DOCX"
            << "application/vnd.openxmlformats-officedocument.wordprocessingml.document"
            << kPublicPrefix + "user-1/cv-0b7c.pdf"
            << "user-1/cv-0b7c.pdf";
        QTest::newRow("doc over the older guessable name") << "old.doc"
                                                           << "application/msword" << kPublicPrefix + "cv/user-1.pdf"
                                                           << "cv/user-1.pdf";
        // An address in another user's folder is not deleted, even though it is the row's current
        // CV.
        QTest::newRow("someone else's address is left alone") << "cv.pdf"
                                                              << "application/pdf" << kPublicPrefix + "user-2/cv-1.pdf"
                                                              << "";
    }
    void uploadStoresAndReplaces()
    {
        QFETCH(QString, name);
        QFETCH(QString, mime);
        QFETCH(QString, previous);
        QFETCH(QString, deleted);
        UploadHost u(previous.isEmpty() ? QJsonObject{} : QJsonObject{{"cv_url", previous}});
        u.pick(name, u.file(name));
        QTRY_COMPARE(u.storage("POST").size(), 1);
        QTRY_VERIFY(!u.worker->isUploading());
        // The picker was asked for exactly the three CV extensions.
        QCOMPARE(u.s.host.gate.plugins->filePicker->lastExtensions, (QStringList{"pdf", "doc", "docx"}));

        const supabase::HttpRequest upload = u.storage("POST").first();
        // The extension after the last dot, with its case kept: "Resume.DOCX" gives "DOCX".
        const QString extension = name.section('.', -1);
        // The object name is "cv-" followed by a 36-character hex-and-hyphen name, the length of a
        // textual UUID.
        const QRegularExpression objectPath(QStringLiteral("^/storage/v1/object/uploads/user-1/cv-[0-9a-f-]{36}\\.")
                                            + extension + QStringLiteral("$"));
        QVERIFY2(objectPath.match(upload.url.path()).hasMatch(), qPrintable(upload.url.path()));
        QCOMPARE(headerOf(upload, "content-type"), mime.toUtf8());
        QCOMPARE(headerOf(upload, "cache-control"), QByteArray("max-age=3600"));
        // The body is the whole 64-byte file.
        QCOMPARE(upload.body.size(), 64);

        // The stored address is the upload path with "/object/uploads/" replaced by
        // "/object/public/uploads/", on the faked host.
        const QString address = u.worker->cvUrl().value_or(QString());
        QCOMPARE(address,
                 QStringLiteral("http://127.0.0.1:9")
                     + upload.url.path().replace("/object/uploads/", "/object/public/uploads/"));
        // The last row write names the same address the section now shows.
        QCOMPARE(u.s.writes().last().value("cv_url").toString(), address);
        QVERIFY(u.s.host.toastMessages().contains("CV uploaded successfully"));
        QVERIFY(u.worker->readCard()->rowTexts().contains("CV / Resume: Uploaded"));

        const QList<supabase::HttpRequest> deletes = u.storage("DELETE");
        QCOMPARE(deletes.size(), deleted.isEmpty() ? 0 : 1);
        if (!deleted.isEmpty()) {
            QCOMPARE(deletes.first().url.path(), QStringLiteral("/storage/v1/object/uploads"));
            // The DELETE goes to the bucket, naming the old object's path under "prefixes".
            QCOMPARE(supabase::testing::bodyOf(deletes.first()).value("prefixes").toArray(), (QJsonArray{deleted}));
        }
    }

    // Each row gives the picked name, its size, whether the file exists, and the expected alert
    // message.
    void refusedBeforeReading_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a CV type") << "photo.png" << qint64(64) << true
                                       << "Only PDF, DOC and DOCX files can be uploaded";
        QTest::newRow("no extension") << "cv" << qint64(64) << true << "Only PDF, DOC and DOCX files can be uploaded";
        // 10 * 1024 * 1024 + 1 = 10485761 bytes, one byte over the limit.
        QTest::newRow("over 10 MB") << "big.pdf" << qint64(10 * 1024 * 1024 + 1) << true
                                    << "The file is larger than 10 MB";
        QTest::newRow("the file is gone") << "gone.pdf" << qint64(0) << false << "Could not read the selected file";
    }
    void refusedBeforeReading()
    {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(bool, exists);
        QFETCH(QString, message);
        UploadHost u;
        // For the missing-file row, the path points into the folder but the file is never created.
        u.pick(name, exists ? u.file(name, size) : u.dir.filePath(name));
        QTRY_VERIFY(u.worker->alert());
        QCOMPARE(u.worker->alert()->title(), QStringLiteral("Update failed"));
        QCOMPARE(u.worker->alert()->message(), message);
        // A refused file sends no upload and writes no row.
        QVERIFY(u.storage("POST").isEmpty());
        QVERIFY(u.s.writes().isEmpty());
        QVERIFY(!u.worker->isUploading());
    }

    void failedUploadIsShown()
    {
        UploadHost u;
        const auto backend = u.s.host.gate.transport->handler;
        // Storage requests are refused with a 400 whose JSON holds its own statusCode and message;
        // everything else goes to the earlier handler.
        u.s.host.gate.transport->handler = [backend](const supabase::HttpRequest& r) {
            if (!r.url.path().startsWith("/storage/v1/"))
                return backend(r);
            return supabase::testing::jsonResponse(
                400,
                QJsonObject{{"statusCode", "403"},
                            {"error", "Unauthorized"},
                            {"message", "new row violates row-level security policy"}});
        };
        u.pick("cv.pdf", u.file("cv.pdf"));
        QTRY_VERIFY(u.worker->alert());
        // The alert shows the storage message after a fixed "Upload failed: " prefix.
        QCOMPARE(u.worker->alert()->message(),
                 QStringLiteral("Upload failed: new row violates row-level security policy"));
        QVERIFY(u.s.writes().isEmpty());
        QVERIFY(u.worker->readCard()->rowTexts().contains("CV / Resume: Not uploaded"));
    }

    // The object is stored but the row cannot name it: the object is removed again and the
    // profile keeps its previous CV, which stays in storage.
    void aRowThatCannotBeWrittenLeavesNoObject_data()
    {
        // refused answers the PATCH with an error; otherwise the PATCH succeeds with an empty row
        // list.
        QTest::addColumn<QString>("previous");
        QTest::addColumn<bool>("refused");  // else the update reaches no row
        QTest::newRow("refused, over an older CV") << kPublicPrefix + "user-1/cv-0b7c.pdf" << true;
        QTest::newRow("reaching no row, over an older CV") << kPublicPrefix + "user-1/cv-0b7c.pdf" << false;
        QTest::newRow("refused, the first CV") << "" << true;
    }
    void aRowThatCannotBeWrittenLeavesNoObject()
    {
        QFETCH(QString, previous);
        QFETCH(bool, refused);
        UploadHost u(previous.isEmpty() ? QJsonObject{} : QJsonObject{{"cv_url", previous}});
        const auto backend = u.s.host.gate.transport->handler;
        // Only the row update is replaced; storage still accepts the upload.
        u.s.host.gate.transport->handler = [backend, refused](const supabase::HttpRequest& r) {
            if (r.url.path() == "/rest/v1/users" && r.method == "PATCH")
                return refused ? refusal(500, "XX000", "the database is restarting") : rows({});
            return backend(r);
        };
        u.pick("cv.pdf", u.file("cv.pdf"));
        QTRY_VERIFY(u.worker->alert());
        QTRY_VERIFY(!u.worker->isUploading());
        QVERIFY(u.worker->alert()->message().startsWith("Upload failed: "));
        QVERIFY(!u.s.host.toastMessages().contains("CV uploaded successfully"));

        QCOMPARE(u.storage("POST").size(), 1);
        // The key the new object was stored under, relative to the bucket.
        const QString stored
            = u.storage("POST").first().url.path().mid(QStringLiteral("/storage/v1/object/uploads/").size());
        const QList<supabase::HttpRequest> deletes = u.storage("DELETE");
        QCOMPARE(deletes.size(), 1);
        // Only the new object is deleted, while the previous CV stays, and the section keeps
        // showing it.
        QCOMPARE(supabase::testing::bodyOf(deletes.first()).value("prefixes").toArray(), (QJsonArray{stored}));
        QCOMPARE(u.worker->cvUrl().value_or(QString()), previous);
        QVERIFY(u.worker->readCard()->rowTexts().contains(previous.isEmpty() ? "CV / Resume: Not uploaded"
                                                                             : "CV / Resume: Uploaded"));
    }

    void cancelledPickDoesNothing()
    {
        UploadHost u;
        // A picker with nothing queued behaves like a cancelled pick.
        u.s.host.gate.plugins->filePicker->next.reset();
        u.worker->pickAndUploadCv();
        // One pass of the event loop lets anything the call queued run before the checks.
        QTest::qWait(0);
        QVERIFY(u.s.host.gate.transport->requests.isEmpty() || u.storage("POST").isEmpty());
        QVERIFY(!u.worker->isUploading());
        QVERIFY(!u.worker->alert());
    }

    // path is the bucket-relative, percent-decoded path expected back, or empty when the address
    // is not accepted as the user's.
    void ownUploadPath_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("path");  // empty: not the user's
        QTest::newRow("own folder") << kPublicPrefix + "user-1/cv-abc.pdf"
                                    << "user-1/cv-abc.pdf";
        QTest::newRow("encoded") << kPublicPrefix + "user-1/cv%20a.pdf"
                                 << "user-1/cv a.pdf";
        QTest::newRow("older name") << kPublicPrefix + "cv/user-1.docx"
                                    << "cv/user-1.docx";
        QTest::newRow("another user's") << kPublicPrefix + "user-10/cv.pdf"
                                        << "";
        QTest::newRow("another user's older name") << kPublicPrefix + "cv/user-10.pdf"
                                                   << "";
        // A ".." step that leaves the user's folder is not accepted.
        QTest::newRow("climbing out") << kPublicPrefix + "user-1/../user-2/cv.pdf"
                                      << "";
        QTest::newRow("another host") << "https://evil.example.com/storage/v1/object/public/uploads/user-1/cv.pdf"
                                      << "";
    }
    void ownUploadPath()
    {
        QFETCH(QString, address);
        QFETCH(QString, path);
        // An empty optional reads as an empty string, so both outcomes compare against the path
        // column.
        QCOMPARE(ownUploadPathOf(address, kPublicPrefix, QStringLiteral("user-1")).value_or(QString()), path);
    }
};

QTEST_MAIN(TestSettingsCvUpload)
#include "tst_settings_cv_upload.moc"
