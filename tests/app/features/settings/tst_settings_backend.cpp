// The settings screen against the local backend, signed in as a fresh account: every section's
// save writes the row (and the columns the backend mirrors from it), the theme tile stores the
// user's own mode, the change-password request leaves a mail for the user's address, the CV goes
// to the user's folder with its MIME type and replaces the previous one, and deleting the account
// removes its rows, or keeps the session when the deletion does not go through.

#include "backend_test_client.h"
#include "core/di/app_plugins.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_provider.h"
#include "dashboard_backend_support.h"
#include "features/auth/data/repositories/auth_repository.h"
#include "features/dashboard/presentation/controllers/dashboard_controller.h"
#include "features/notifications/presentation/controllers/notification_controller.h"
#include "features/settings/presentation/screens/settings_screen.h"
#include "features/settings/presentation/widgets/settings_account_section.h"
#include "features/settings/presentation/widgets/settings_appearance_section.h"
#include "features/settings/presentation/widgets/settings_company_role_edit_card.h"
#include "features/settings/presentation/widgets/settings_company_role_section.h"
#include "features/settings/presentation/widgets/settings_profile_info_section.h"
#include "features/settings/presentation/widgets/settings_role_section.h"
#include "features/settings/presentation/widgets/settings_worker_role_edit_card.h"
#include "features/settings/presentation/widgets/settings_worker_role_section.h"
#include "shared/widgets/app/provider_scope.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/button/app_clickable.h"
#include "shared/widgets/feedback/app_alert.h"
#include "shared/widgets/feedback/app_top_toast.h"
#include "shared/widgets/form/app_text_field.h"
#include "shared/widgets/settings/settings_form_actions.h"
#include "shared/widgets/settings/settings_form_card.h"
#include "state/retry_policy.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace talvine;
using namespace talvine::testing;

namespace {

// Every wait against the local backend uses this 30-second limit.
constexpr int kTimeoutMs = 30000;

// The settings screen of a fresh account of the role, on its own provider scope and plugins.
struct Settings {
    // Installed into AppPlugins in the constructor and uninstalled in the destructor, after the
    // window is gone.
    FakePlugins plugins;
    std::unique_ptr<Account> account;
    // The window owns the scope and the screen as Qt children, so resetting it destroys the whole
    // widget tree.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    ProviderScope* scope = nullptr;
    SettingsScreen* screen = nullptr;

    // columns are passed to freshAccount along with the role, so a test can seed the new account's
    // row, as the company test does with contact_person.
    explicit Settings(const QString& role, QJsonObject columns = {})
    {
        AppPlugins::install(&plugins.registry);
        account = freshAccount(QStringLiteral("settings-") + role, role, columns);
        window->resize(1280, 900);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        state::ContainerOptions options;
        // The screen talks to this account's client. The notifications stream never emits, so no
        // notification traffic mixes with the settings requests.
        options.overrides = {
            supabaseClientProvider.overrideWithValue(&account->db()),
            notificationsProvider.overrideWith([](state::Ref&) { return state::Stream<QList<QJsonObject>>::never(); })};
        // With no retries, a failing request surfaces at once instead of being repeated within the
        // test's timeout.
        options.retry = state::noRetryPolicy();
        scope = new ProviderScope(std::move(options), window.get());
        layout->addWidget(scope);
        AppToaster::install(scope);  // on the root under the window, as the app installs it
        screen = new SettingsScreen(scope->container());
        scope->setChild(screen);
        window->show();
        // On a timeout this only warns; the test then fails on its own later checks.
        if (!QTest::qWaitFor([this] { return screen->profile().has_value(); }, kTimeoutMs))
            qWarning("the profile did not load");
    }
    // The window is destroyed before the plugins are uninstalled, the reverse of the order in
    // which they were set up.
    ~Settings()
    {
        window.reset();
        AppPlugins::install(nullptr);
    }

    // Reads the account's users row straight from the database, bypassing what the screen shows.
    QJsonObject row()
    {
        return account->rows(account->db().from("users").select("*").eq("id", account->id())).first().toObject();
    }
    // Null when the role section currently holds a section of another type, so tests check the
    // result before using it.
    template <class Section> Section* role() const { return qobject_cast<Section*>(screen->roleSection()->section()); }
    // Waits until the profile the screen shows has the value under the key.
    bool profileShows(const QString& key, const QJsonValue& value)
    {
        // Waits until the screen's loaded profile holds the value under the key, proving the saved
        // data came back through the screen's read.
        return QTest::qWaitFor([&] { return screen->profile() && screen->profile()->value(key) == value; }, kTimeoutMs);
    }
};

void save(SettingsProfileSection* section)
{
    // Saves through a real click on the form's save button, as a user would.
    QTest::mouseClick(section->form()->actions()->saveButton(), Qt::LeftButton);
}

// The stored objects of the owner: name and MIME type.
QList<QPair<QString, QString>> objectsOf(const QString& owner)
{
    // Queries the storage table directly through the test database connection. An empty list means
    // either no objects or a failed query.
    QSqlQuery query(BackendTestClient::database());
    query.prepare(
        QStringLiteral("select name, metadata->>'mimetype' from storage.objects where owner = cast(? as uuid) "
                       "order by name"));
    query.addBindValue(owner);
    QList<QPair<QString, QString>> out;
    if (query.exec())
        while (query.next())
            out.append({query.value(0).toString(), query.value(1).toString()});
    return out;
}

int rowsWithId(const char* table, const QString& id)
{
    QSqlQuery query(BackendTestClient::database());
    // The table name is formatted into the SQL, while the id is bound.
    query.prepare(QStringLiteral("select count(*) from %1 where id = cast(? as uuid)").arg(QLatin1String(table)));
    query.addBindValue(id);
    // Returns -1 when the query fails, so a failed query cannot pass for "0 rows".
    return query.exec() && query.next() ? query.value(0).toInt() : -1;
}

}  // namespace

class TestSettingsBackend : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTheme::apply(Brightness::light); }

    // The fields are filled by index. A whitespace-only entry in the second field is stored as a
    // null phone, as the row check below shows.
    void profileInformationSave()
    {
        Settings s(QStringLiteral("worker"));
        SettingsProfileInfoSection* info = s.screen->infoSection();
        info->startEditing();
        info->fields()[0]->setText(QStringLiteral("Lena Hart"));
        info->fields()[1]->setText(QStringLiteral("  "));
        info->fields()[2]->setText(QStringLiteral("Graz"));
        info->fields()[3]->setText(QStringLiteral("Austria"));
        save(info);
        QTRY_VERIFY_WITH_TIMEOUT(!info->isEditing(), kTimeoutMs);
        const QJsonObject row = s.row();
        QCOMPARE(row.value("full_name").toString(), QStringLiteral("Lena Hart"));
        QVERIFY(row.value("phone").isNull());
        QCOMPARE(row.value("city").toString(), QStringLiteral("Graz"));
        QCOMPARE(row.value("country").toString(), QStringLiteral("Austria"));
        QVERIFY(s.profileShows("city", "Graz"));
    }

    // Saving trims " 5200 " and writes it to both salary columns. "German, ,English" is split on
    // commas with the blank entry dropped.
    void workerSaveWritesTheMirroredColumns()
    {
        Settings s(QStringLiteral("worker"));
        auto* worker = s.role<SettingsWorkerRoleSection>();
        QVERIFY(worker);
        worker->startEditing();
        const QList<AppTextField*> f = worker->editCard()->fields();
        f[0]->setText(QStringLiteral("Electrician"));
        f[3]->setText(QStringLiteral(" 5200 "));
        f[7]->setText(QStringLiteral("German, ,English"));
        f[8]->setText(QStringLiteral("B"));
        f[10]->setText(QStringLiteral("Careful, Calm"));
        f[11]->setText(QStringLiteral("https://portfolio.example.com/a"));
        f[15]->setText(QStringLiteral("https://docs.example.com/record.pdf"));
        save(worker);
        QTRY_VERIFY_WITH_TIMEOUT(!worker->isEditing(), kTimeoutMs);
        const QJsonObject row = s.row();
        QCOMPARE(row.value("profession").toString(), QStringLiteral("Electrician"));
        QCOMPARE(row.value("expected_salary").toInteger(), 5200);
        QCOMPARE(row.value("salary_expectation").toInteger(), 5200);
        QCOMPARE(row.value("languages").toArray(), (QJsonArray{"German", "English"}));
        QCOMPARE(row.value("driving_license").toArray(), QJsonArray{"B"});
        QCOMPARE(row.value("personal_qualities").toArray(), (QJsonArray{"Careful", "Calm"}));
        QCOMPARE(row.value("portfolio").toObject().value("links").toArray(),
                 QJsonArray{"https://portfolio.example.com/a"});
        QCOMPARE(row.value("criminal_record_doc_url").toString(),
                 QStringLiteral("https://docs.example.com/record.pdf"));
        // What comes back through the read columns is what the card shows.
        QVERIFY(s.profileShows("expected_salary", 5200));
        QVERIFY(worker->readCard());

        // The open-to-work toggle is written to both of its mirrored columns.
        worker->toggleOpenToWork(true);
        QTRY_VERIFY_WITH_TIMEOUT(!worker->isOpenToWorkPending(), kTimeoutMs);
        QVERIFY(worker->openToWork());
        QCOMPARE(s.row().value("open_to_work"), QJsonValue(true));
        QCOMPARE(s.row().value("is_open_to_work"), QJsonValue(true));
    }

    // The contact person the form left as it was is stored as it was, whatever it holds.
    void companySaveWritesTheMirroredColumns_data()
    {
        QTest::addColumn<QJsonObject>("contact");
        QTest::newRow("name, e-mail and phone")
            << QJsonObject{{"name", "Ida Berg"}, {"email", "ida@example.com"}, {"phone", "+46 8 123"}};
        QTest::newRow("e-mail and phone, no name")
            << QJsonObject{{"email", "ida@example.com"}, {"phone", "+46 8 123"}, {"team", "Hiring"}};
    }
    void companySaveWritesTheMirroredColumns()
    {
        QFETCH(QJsonObject, contact);
        // The company account is created with the row's contact person already in its row.
        Settings s(QStringLiteral("company"), {{"contact_person", contact}});
        auto* company = s.role<SettingsCompanyRoleSection>();
        QVERIFY(company);
        company->startEditing();
        auto* card = company->editCard();
        card->field(SettingsCompanyRoleEditCard::industry)->setText(QStringLiteral("Logistics"));
        card->field(SettingsCompanyRoleEditCard::website)->setText(QStringLiteral("https://north.example.com"));
        // The surrounding spaces are trimmed on save, as the row check shows.
        card->field(SettingsCompanyRoleEditCard::registrationDocUrl)
            ->setText(QStringLiteral(" https://docs.example.com/reg.pdf "));
        save(company);
        QTRY_VERIFY_WITH_TIMEOUT(!company->isEditing(), kTimeoutMs);
        const QJsonObject row = s.row();
        QCOMPARE(row.value("company_industry").toString(), QStringLiteral("Logistics"));
        QCOMPARE(row.value("company_website").toString(), QStringLiteral("https://north.example.com"));
        QCOMPARE(row.value("company_reg_doc_url").toString(), QStringLiteral("https://docs.example.com/reg.pdf"));
        QCOMPARE(row.value("contact_person").toObject(), contact);

        company->toggleActivelyHiring(true);
        QTRY_VERIFY_WITH_TIMEOUT(!company->isHiringPending(), kTimeoutMs);
        QCOMPARE(s.row().value("actively_hiring"), QJsonValue(true));
    }

    // Clicking the second appearance tile selects light mode. It is stored under a key with the
    // account id appended and also under the plain key.
    void themeTileStoresTheUsersMode()
    {
        Settings s(QStringLiteral("worker"));
        QTest::mouseClick(s.screen->appearanceSection()->tiles()[1], Qt::LeftButton);
        QTRY_COMPARE(s.scope->container().read(themeModeProvider), ThemeMode::light);
        QTRY_COMPARE(s.plugins.preferences->values.value(QStringLiteral("theme_mode_") + s.account->id()),
                     QStringLiteral("light"));
        QCOMPARE(s.plugins.preferences->values.value(QStringLiteral("theme_mode")), QStringLiteral("light"));
    }

    // Asks the real backend for a password reset and checks that the mail sent to the user's
    // address carries a link with the recovery redirect.
    void changePasswordLeavesAMail()
    {
        Settings s(QStringLiteral("worker"));
        SettingsAccountSection* account = s.screen->accountSection();
        account->sendPasswordResetEmail();
        QTRY_VERIFY_WITH_TIMEOUT(account->alert(), kTimeoutMs);
        QCOMPARE(account->alert()->variant(), AppAlertVariant::success);
        const QUrl link = latestOutboxLink(s.account->user->email());
        QVERIFY(link.isValid());
        QVERIFY(link.query(QUrl::FullyDecoded).contains("talvine://auth/password-recovery"));
    }

    // Each upload writes a real file and hands it to the faked picker. The helper then waits for
    // the upload to start and then to end, so the "not uploading" check cannot pass before the
    // upload has begun.
    void cvUploadReplacesThePreviousOne()
    {
        Settings s(QStringLiteral("worker"));
        auto* worker = s.role<SettingsWorkerRoleSection>();
        QTemporaryDir dir;
        const QString uid = s.account->id();
        auto upload = [&](const QString& name, const QByteArray& bytes) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            file.close();
            s.plugins.filePicker->next = plugins::PickedFile{name, file.fileName()};
            worker->pickAndUploadCv();
            QTRY_VERIFY_WITH_TIMEOUT(worker->isUploading(), kTimeoutMs);
            QTRY_VERIFY_WITH_TIMEOUT(!worker->isUploading(), kTimeoutMs);
            QVERIFY2(!worker->alert(), qPrintable(worker->alert() ? worker->alert()->message() : QString()));
        };
        upload(QStringLiteral("first.pdf"), QByteArray("%PDF-1.4 first"));
        QList<QPair<QString, QString>> objects = objectsOf(uid);
        QCOMPARE(objects.size(), 1);
        // The object lies in the user's own folder with a "cv-" name and keeps the file's
        // extension; the row's cv_url ends with that object name.
        QVERIFY(objects[0].first.startsWith(uid + QStringLiteral("/cv-")));
        QVERIFY(objects[0].first.endsWith(".pdf"));
        QCOMPARE(objects[0].second, QStringLiteral("application/pdf"));
        const QString first = s.row().value("cv_url").toString();
        QVERIFY(first.endsWith(objects[0].first));
        // The public address serves it.
        QCOMPARE(rawRequest("GET", QUrl(first)).body, QByteArray("%PDF-1.4 first"));

        // The second upload keeps the upper-case extension and gets the DOCX MIME type. One object
        // remains, so the first was removed, and the old address now answers 400.
        upload(QStringLiteral("second.DOCX"), QByteArray("PK second"));
        objects = objectsOf(uid);
        QCOMPARE(objects.size(), 1);
        QVERIFY(objects[0].first.endsWith(".DOCX"));
        QCOMPARE(objects[0].second,
                 QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document"));
        const QString second = s.row().value("cv_url").toString();
        QVERIFY(second != first);
        QVERIFY(second.endsWith(objects[0].first));
        QCOMPARE(worker->cvUrl(), std::optional<QString>(second));
        QCOMPARE(rawRequest("GET", QUrl(first)).status, 400);
    }

    // Deletes through the repository directly, not the screen. Afterwards the session has ended
    // and no row with the id is left in either users table.
    void deletingAFreshAccountRemovesItsRows()
    {
        Settings s(QStringLiteral("worker"));
        const QString uid = s.account->id();
        QCOMPARE(rowsWithId("public.users", uid), 1);
        waitForTask(s.scope->container().read(authRepositoryProvider)->deleteAccount(), kTimeoutMs);
        QVERIFY(!s.account->db().auth().currentUser());
        QCOMPARE(rowsWithId("public.users", uid), 0);
        QCOMPARE(rowsWithId("auth.users", uid), 0);
    }

    void failingDeletionKeepsTheSession()
    {
        Settings s(QStringLiteral("worker"));
        const QString uid = s.account->id();
        // The procedure's request never reaches the server.
        s.account->transport->failNext = 1;
        // The exception from the failed task is caught so the test can check what remains
        // afterwards.
        std::exception_ptr failure;
        try {
            waitForTask(s.scope->container().read(authRepositoryProvider)->deleteAccount(), kTimeoutMs);
        } catch (...) {
            failure = std::current_exception();
        }
        QVERIFY(failure);
        QVERIFY(s.account->db().auth().currentUser());
        QCOMPARE(rowsWithId("public.users", uid), 1);
        // The procedure call was attempted exactly once, and no logout followed it.
        QCOMPARE(s.account->transport->count("POST", "rpc/delete_user"), 1);
        for (const supabase::HttpRequest& request : s.account->transport->requests)
            QVERIFY(!request.url.path().endsWith("/logout"));
    }
};

QTEST_MAIN(TestSettingsBackend)
#include "tst_settings_backend.moc"
