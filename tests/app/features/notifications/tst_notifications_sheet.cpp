// The bell and the notification sheet driven offscreen with a scripted list, a backend client
// without a network and a router of their own: the badge, the sheet's states, rows kept across new
// lists, expanding a group, "Mark all read", opening a notification's target (from the sheet and
// from a clicked desktop notification), the failures of both writes, the time labels, and the
// gallery of the sheet in light and dark.
#include "clock/manual_clock.h"
#include "core/di/supabase_client_provider.h"
#include "core/routes/app_location.h"
#include "core/routes/router_provider.h"
#include "core/theme/app_theme.h"
#include "features/notifications/data/models/notification_contract.h"
#include "features/notifications/presentation/controllers/notification_actions.h"
#include "features/notifications/presentation/controllers/notification_controller.h"
#include "features/notifications/presentation/widgets/notification_bell_action.h"
#include "features/notifications/presentation/widgets/notification_sheet_row.h"
#include "features/notifications/presentation/widgets/notifications_sheet.h"
#include "shared/widgets/app/provider_scope.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/button/app_icon_button.h"
#include "shared/widgets/feedback/app_top_toast.h"
#include "shared/widgets/glass/app_bottom_sheet.h"
#include "shared/widgets/loading/content_skeletons.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_color.h"

#include "fake_backend_client.h"
#include "gallery_language.h"
#include "toast_on_screen.h"

#include <QAbstractButton>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace talvine;
using namespace talvine::supabase::testing;

// Builds the bell and the notification sheet in a real widget window, under a ProviderScope whose
// notifications list is a replaying stream that tests push into. The backend answers every request
// through a scripted handler, and the router has its own label page for each route. The Fixture
// counts how often the list provider is built and records the requests sent to the notifications
// table, so tests check writes and reloads as well as what is shown. Time runs on a ManualClock:
// opening the sheet advances it past the enter animation, and toasts and the gallery advance it
// too. Q_DECLARE_METATYPE lets Brightness be a data column.
Q_DECLARE_METATYPE(talvine::Brightness)

namespace {

// kUser is the default signed-in user and every row's user_id, kSender is the default message
// sender, and kWorker is a second sender.
const QString kUser = QStringLiteral("a0000000-0000-4000-8000-0000000000aa");
const QString kSender = QStringLiteral("c0000000-0000-4000-8000-0000000000cc");
const QString kWorker = QStringLiteral("a0000000-0000-4000-8000-0000000000ee");

// Zero-pads n to twelve digits in the last group, so idOf(2) ends in 000000000002 and each n gives
// a distinct id.
QString idOf(int n)
{
    return QStringLiteral("f0000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

// created_at is n minutes before now, so a larger n is older. Keys in extra overwrite the
// defaults, and the result is normalized by normalizeNotificationRow before the test delivers it.
QJsonObject row(int n, const QString& type, bool read, QJsonObject extra = {})
{
    QJsonObject r{{"id", idOf(n)},
                  {"user_id", kUser},
                  {"type", type},
                  {"is_read", read},
                  {"created_at", QDateTime::currentDateTimeUtc().addSecs(-60 * n).toString(Qt::ISODate)}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        r.insert(it.key(), it.value());
    return normalizeNotificationRow(r);
}

// A message_received row sent by from; rows with the same type and sender share the group key
// checked in expandingAGroupAndOpeningAMember.
QJsonObject message(int n, bool read, const QString& content, const QString& from = kSender)
{
    return row(n, "message_received", read, {{"from_user", from}, {"content", content}});
}

// Each route builds a QLabel named after its matched location, so tests can find the page by name;
// the ':' segments let the chat and applicant routes take ids. The caller owns the returned
// router.
router::Router* makeRouter(const QString& start)
{
    router::RouterConfig config;
    config.initialLocation = start;
    for (const char* path : {"/worker", "/worker/jobs", "/worker/applications", "/worker/chat", "/worker/profile",
                             "/company", "/company/talent", "/company/chat", "/company/profile", "/chat/:otherUserId",
                             "/company/applicants/:applicationId"}) {
        config.routes.emplace_back(
            router::Route(QString::fromLatin1(path), [](const router::RouterState& state) -> QWidget* {
                auto* page = new QLabel(state.matchedLocation);
                page->setObjectName(state.matchedLocation);
                return page;
            }));
    }
    return new router::Router(std::move(config));
}

// A page with the bell under a provider scope whose list, backend client and router the test
// controls, in a window; the toaster is installed on the scope, as the app installs it on its root.
struct Fixture {
    ManualClock clock;
    testing::FakeBackendClient backend;
    // With replayLatest, a listener that subscribes late, such as the bell or a rebuilt provider,
    // gets the last delivered list at once.
    std::shared_ptr<state::StreamController<QList<QJsonObject>>> list
        = std::make_shared<state::StreamController<QList<QJsonObject>>>(/*replayLatest=*/true);
    // Counts builds of notificationsProvider: it is 1 after the window shows, and each
    // invalidation after a successful write adds one, which is how tests see a reload.
    int listBuilds = 0;
    bool marksFail = false;  // every read marking fails
    bool rowsComeBack = true;  // a marked row is given back
    std::unique_ptr<router::Router> router;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    ProviderScope* scope = nullptr;
    QWidget* page = nullptr;
    NotificationBellAction* bell = nullptr;

    explicit Fixture(const QString& start = QStringLiteral("/worker"), const QString& user = kUser,
                     std::vector<state::Override> extra = {}, Brightness brightness = Brightness::light)
        : backend(user), router(makeRouter(start))
    {
        // Every request goes through here, and all of them get 500 while marksFail is set. A
        // request with an id filter gets a one-row array whose id is the filter minus its
        // three-character eq. prefix, so id=eq.X returns {id: X}; with rowsComeBack false it gets
        // an empty array instead. Requests without an id filter, such as by user or sender, get
        // 204.
        backend.transport->handler = [this](const supabase::HttpRequest& request) {
            if (marksFail)
                return jsonResponse(500, QJsonObject{{"message", "the server is down"}});
            const QString id = queryValue(request, "id");
            if (!id.isEmpty())
                return jsonResponse(200, rowsComeBack ? QJsonArray{QJsonObject{{"id", id.mid(3)}}} : QJsonArray());
            return status(204);
        };
        std::vector<state::Override> overrides{
            supabaseClientProvider.overrideWithValue(backend.get()),
            appRouterProvider.overrideWithValue(router.get()),
            notificationsProvider.overrideWith([this](state::Ref&) {
                ++listBuilds;
                return list->stream();
            }),
        };
        // Extra overrides come after the defaults; bellBadge uses this to pin the unread count.
        for (auto& o : extra)
            overrides.push_back(std::move(o));
        window->setPalette(AppTheme::of(brightness).palette());
        auto* outer = new QVBoxLayout(window.get());
        outer->setContentsMargins(0, 0, 0, 0);
        // The scope is parented to the window and the page is set as its child, so the bell and
        // everything found from the page sit under this scope's container, where the toaster is
        // also installed.
        scope = new ProviderScope(testing::overriding(std::move(overrides)), window.get());
        outer->addWidget(scope);
        page = new QWidget;
        auto* column = new QVBoxLayout(page);
        bell = new NotificationBellAction(scope->container());
        column->addWidget(bell, 0, Qt::AlignRight | Qt::AlignTop);
        column->addStretch();
        scope->setChild(page);
        AppToaster::install(scope);
        window->resize(1000, 800);
        window->show();
        // Waits until the router has built its first page, so every test starts on a shown
        // location.
        QTRY_VERIFY(router->hasPage());
    }

    void deliver(const QList<QJsonObject>& rows) { list->add(rows); }

    // Clicks the bell and advances the clock by the sheet's enter duration, so the sheet is fully
    // open; returns null if no sheet was created.
    NotificationsSheet* openSheet()
    {
        QTest::mouseClick(bell->button(), Qt::LeftButton);
        clock.advance(AppBottomSheet::kEnterMs);
        return window->findChild<NotificationsSheet*>();
    }
    AppBottomSheet* sheet() const { return window->findChild<AppBottomSheet*>(); }

    // Every request the transport saw to the notifications REST path, in order; the list itself
    // comes from the overridden provider, so these are the writes alone.
    QList<supabase::HttpRequest> marks() const
    {
        return backend.transport->requestsTo(QStringLiteral("/rest/v1/notifications"));
    }
    QStringList toasts() const
    {
        QStringList messages;
        for (AppToastView* toast : AppToaster::find(page)->toasts())
            messages.append(toast->message());
        return messages;
    }
};

// Clicks the centre of the button and fails the test on a null button instead of dereferencing it.
void click(QAbstractButton* button)
{
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// Whether the sheet shows its loading skeleton.
bool showsSkeleton(NotificationsSheet* sheet)
{
    // isVisibleTo the sheet makes the answer independent of whether the sheet itself is on screen
    // yet.
    auto* skeleton = sheet->findChild<NotificationsSheetSkeleton*>();
    return skeleton && skeleton->isVisibleTo(sheet);
}

}  // namespace

class TestNotificationsSheet : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTheme::apply(Brightness::light); }
    void bellBadge_data();
    void bellBadge();
    void bellFollowsTheUnreadRows();
    void theBellOpensTheSheet();
    void sheetStates_data();
    void sheetStates();
    void aReloadKeepsTheList();
    void rowsShowTheirActorCountAndTime();
    void expandingAGroupAndOpeningAMember();
    void openingGoesToTheTarget_data();
    void openingGoesToTheTarget();
    void aFailedReadMarkingKeepsTheSheetOpen_data();
    void aFailedReadMarkingKeepsTheSheetOpen();
    void aRowWithoutAnIdCannotBeTapped();
    void openingFromTheDesktop_data();
    void openingFromTheDesktop();
    void markAllRead();
    void aFailedMarkAllReadShowsAnError();
    void markAllReadNeedsASignedInUser();
    void targets_data();
    void targets();
    void timeLabels_data();
    void timeLabels();
    void gallery_data();
    void gallery();
};

// The badge shows the count up to 99 and 99+ above that; zero hides it.
void TestNotificationsSheet::bellBadge_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("badge");
    QTest::newRow("none") << 0 << "";
    QTest::newRow("seven") << 7 << "7";
    QTest::newRow("ninety-nine") << 99 << "99";
    QTest::newRow("a hundred") << 100 << "99+";
    QTest::newRow("many") << 1234 << "99+";
}

void TestNotificationsSheet::bellBadge()
{
    QFETCH(int, count);
    QFETCH(QString, badge);
    // The count provider is overridden directly, so the badge follows this value whatever the list
    // holds.
    Fixture f(QStringLiteral("/worker"), kUser, {unreadNotificationsCountProvider.overrideWithValue(count)});
    QCOMPARE(f.bell->badgeText(), badge);
    QCOMPARE(f.bell->badge()->isVisible(), !badge.isEmpty());
    if (badge.isEmpty())
        return;
    // A pill of at least 16 by 16 over the bell's top-right corner, reaching past it.
    const QRect pill = f.bell->badge()->geometry();
    QVERIFY(pill.width() >= 16 && pill.height() >= 16);
    const QRect button = f.bell->button()->geometry();
    QVERIFY2(pill.right() > button.center().x() && pill.top() < button.center().y() - 8,
             qPrintable(QStringLiteral("badge at %1,%2").arg(pill.x()).arg(pill.y())));
    // Filled with the theme's error colour (beside the text, inside the rounding).
    const QImage image = f.bell->grab().toImage();
    // Samples 3 px in from the pill's left edge at mid height, scaled by the image's device pixel
    // ratio; each channel must be within 11 of the error colour.
    const QColor fill = image.pixelColor(QPoint(pill.left() + 3, pill.center().y()) * image.devicePixelRatio());
    const QColor error = AppTheme::light().colorScheme.error;
    QVERIFY2(std::abs(fill.red() - error.red()) < 12 && std::abs(fill.green() - error.green()) < 12
                 && std::abs(fill.blue() - error.blue()) < 12,
             qPrintable(fill.name() + " vs " + error.name()));
}

void TestNotificationsSheet::bellFollowsTheUnreadRows()
{
    Fixture f;
    // Nothing has been delivered yet, so the stream has no data and no badge shows.
    QCOMPARE(f.bell->badgeText(), QString());  // loading: no badge
    // Two unread messages and one read job row give a badge of 2.
    f.deliver({message(1, false, "a"), message(2, false, "b"), row(3, "job_published", true)});
    QCOMPARE(f.bell->badgeText(), QStringLiteral("2"));
    f.deliver({message(1, true, "a"), message(2, true, "b")});
    QCOMPARE(f.bell->badgeText(), QString());
}

void TestNotificationsSheet::theBellOpensTheSheet()
{
    Fixture f;
    f.deliver({message(1, false, "hello")});
    NotificationsSheet* sheet = f.openSheet();
    QVERIFY(sheet);
    // The sheet may take up to 82% of the window height.
    QCOMPARE(f.sheet()->maxHeightFraction(), 0.82);
    QCOMPARE(sheet->rows().size(), 1);
    QCOMPARE(sheet->markAllReadButton()->label(), QStringLiteral("Mark all read"));
    QVERIFY(sheet->markAllReadButton()->isEnabled());
    QVERIFY(sheet->findChild<QWidget*>(QStringLiteral("notifications-sheet-list")));
}

void TestNotificationsSheet::sheetStates_data()
{
    // results is the sequence pushed into the stream after the sheet opens, and the last entry
    // decides what shows; an error after a list replaces its rows, and an empty list after an
    // error clears the error.
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<int>("rows");
    QTest::newRow("loading") << QStringList{} << ""
                             << "" << 0;
    QTest::newRow("error") << QStringList{"error"} << "Error: the feed is down"
                           << "error" << 0;
    QTest::newRow("empty") << QStringList{"empty"} << "No notifications yet"
                           << "secondary" << 0;
    QTest::newRow("list") << QStringList{"list"} << ""
                          << "" << 2;
    QTest::newRow("empty after an error") << QStringList{"error", "empty"} << "No notifications yet"
                                          << "secondary" << 0;
    QTest::newRow("an error after the list") << QStringList{"list", "error"} << "Error: the feed is down"
                                             << "error" << 0;
}

void TestNotificationsSheet::sheetStates()
{
    QFETCH(QStringList, results);
    QFETCH(QString, placeholder);
    QFETCH(QString, colour);
    QFETCH(int, rows);
    Fixture f;
    NotificationsSheet* sheet = f.openSheet();
    QVERIFY(sheet);
    // error adds an exception to the stream, empty delivers an empty list, and anything else
    // delivers a message and a status row, which show as two rows.
    for (const QString& result : std::as_const(results)) {
        if (result == QLatin1String("error"))
            f.list->addError(std::make_exception_ptr(std::runtime_error("the feed is down")));
        else if (result == QLatin1String("empty"))
            f.deliver({});
        else
            f.deliver({message(1, false, "a"),
                       row(2, "application_status_changed", true, {{"payload", QJsonObject{{"status", "offer"}}}})});
    }
    QCOMPARE(sheet->placeholderText(), placeholder);
    QCOMPARE(sheet->rows().size(), rows);
    // The skeleton shows only while nothing at all has arrived.
    QCOMPARE(showsSkeleton(sheet), results.isEmpty());
    if (colour.isEmpty())
        return;
    auto* line = sheet->findChild<AppText*>(QStringLiteral("notificationsSheetPlaceholder"));
    QVERIFY(line && line->isVisibleTo(sheet));
    const QColor expected = colour == QLatin1String("error") ? AppTheme::light().colorScheme.error
                                                             : AppTheme::secondaryTextColorOf(Brightness::light);
    QCOMPARE(line->color(), expected);
}

void TestNotificationsSheet::aReloadKeepsTheList()
{
    Fixture f;
    f.deliver({message(1, false, "a")});
    NotificationsSheet* sheet = f.openSheet();
    QCOMPARE(sheet->rows().size(), 1);
    // The next build has nothing yet: the list stays while it loads, then the new one shows.
    f.list = std::make_shared<state::StreamController<QList<QJsonObject>>>(true);
    ProviderScope::containerOf(f.page)->invalidate(notificationsProvider);
    // Flushes deferred deletes, so any widget the rebuild discarded is gone before rows are
    // compared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(sheet->rows().size(), 1);
    QVERIFY(!showsSkeleton(sheet));
    NotificationSheetRow* first = sheet->rows().first();
    QVERIFY(!first->isRead());
    // The new list keeps the row of the same sender, now read, and adds the new sender's.
    f.deliver({message(1, true, "a"), message(2, false, "b", kWorker)});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<NotificationSheetRow*> rows = sheet->rows();
    QCOMPARE(rows.size(), 2);
    // The same widget is kept for the same row and updated in place from unread to read.
    QCOMPARE(rows[0], first);
    QVERIFY(rows[0]->isRead());
    QVERIFY(!rows[1]->isRead());
}

void TestNotificationsSheet::rowsShowTheirActorCountAndTime()
{
    Fixture f;
    f.deliver({message(3, false, "Hi"), message(5, false, "Older"),
               row(7, "application_status_changed", true,
                   {{"from_user", kSender},
                    {"display_actor_name", "System"},
                    {"payload", QJsonObject{{"status", "interview"}, {"job_title", "Chef"}}}}),
               row(9, "general", true, {{"content", "Welcome"}})});
    NotificationsSheet* sheet = f.openSheet();
    const QList<NotificationSheetRow*> rows = sheet->rows();
    // The four rows make three entries, because the two messages of kSender form one group.
    QCOMPARE(rows.size(), 3);
    // With an actor: the name first, then the title and body.
    QCOMPARE(rows[0]->headline(), QStringLiteral("User"));
    // The group line joins its count title and the newest body, with +1 more for the other member.
    QCOMPARE(rows[0]->secondLine(), QStringLiteral("2 new messages • Hi +1 more"));
    QCOMPARE(rows[0]->countLabel(), QStringLiteral("2"));
    // Row 3 was created three minutes ago, so its label is 3m.
    QCOMPARE(rows[0]->timeLabel(), QStringLiteral("3m"));
    QVERIFY(!rows[0]->isRead());
    QVERIFY(rows[0]->findChild<QWidget*>(QStringLiteral("chevronDown")));
    // Without one: the title first, then the body.
    QCOMPARE(rows[1]->headline(), QStringLiteral("Interview"));
    QCOMPARE(rows[1]->secondLine(), QStringLiteral("Chef"));
    QVERIFY(!rows[1]->hasActor());
    QCOMPARE(rows[1]->countLabel(), QString());
    QCOMPARE(rows[2]->headline(), QStringLiteral("Notification"));
    QCOMPARE(rows[2]->secondLine(), QStringLiteral("Welcome"));
    QVERIFY(rows[2]->isRead());
    QVERIFY(!rows[2]->findChild<QWidget*>(QStringLiteral("chevronDown")));
}

void TestNotificationsSheet::expandingAGroupAndOpeningAMember()
{
    Fixture f;
    f.deliver({message(1, false, "Third"), message(2, false, "Second"), message(3, true, "First"),
               row(4, "application_created", false, {{"from_user", kSender}})});
    NotificationsSheet* sheet = f.openSheet();
    // The three messages of one sender group into one row, while the application row from the same
    // sender stays separate because its type differs.
    QCOMPARE(sheet->rows().size(), 2);
    NotificationSheetRow* group = sheet->rows().first();
    QVERIFY(group->isGroup());
    QVERIFY(!group->isExpanded());
    QVERIFY(group->members().isEmpty());

    NotificationSheetRow* other = sheet->rows().at(1);
    click(group->card());
    // Groups are keyed as type:sender.
    QCOMPARE(sheet->expandedGroups(), QSet<QString>{QStringLiteral("message_received:") + kSender});
    // Both rows stay: the group is expanded in place, the other one is left as it was.
    QCOMPARE(sheet->rows(), (QList<NotificationSheetRow*>{group, other}));
    QVERIFY(group->isExpanded());
    QVERIFY(!other->isExpanded());
    QCOMPARE(group->members().size(), 3);
    QVERIFY(group->findChild<QWidget*>(QStringLiteral("chevronUp")));
    QVERIFY(f.marks().isEmpty());  // expanding writes nothing

    click(group->card());  // collapses
    QVERIFY(sheet->expandedGroups().isEmpty());
    QVERIFY(sheet->rows().first()->members().isEmpty());
    // Expands the group again before a member is tapped.
    click(sheet->rows().first()->card());

    // The second member: it and every unread message of its sender are marked read.
    click(sheet->rows().first()->members().at(1));
    QTRY_VERIFY(f.sheet() == nullptr || f.sheet()->isClosing());
    const QList<supabase::HttpRequest> marks = f.marks();
    // Two writes: the tapped row by id, then every unread message of that sender, matched on both
    // message type names.
    QCOMPARE(marks.size(), 2);
    QCOMPARE(queryValue(marks[0], "id"), QStringLiteral("eq.") + idOf(2));
    QCOMPARE(queryValue(marks[1], "from_user"), QStringLiteral("eq.") + kSender);
    QCOMPARE(queryValue(marks[1], "type"), QStringLiteral("in.(\"message_received\",\"message\")"));
    // The successful write invalidated the list once.
    QCOMPARE(f.listBuilds, 2);  // reloaded
    // The sender's row had no display name, so the conversation opens under User.
    QTRY_COMPARE(f.router->currentLocation(), conversationLocation(kSender, QStringLiteral("User")));
    QVERIFY(f.router->canPop());  // pushed over the page
}

void TestNotificationsSheet::openingGoesToTheTarget_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QJsonObject>("notification");
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("pushed");
    QTest::addColumn<int>("writes");

    QTest::newRow("a message from a sender with a display name")
        << "/worker"
        << row(1, "message", false,
               {{"from_user", kSender},
                {"display_actor_name", "Ann & Co #1"},
                {"display_actor_avatar_url", "http://127.0.0.1:9/a b.png"},
                {"display_actor_updated_at", "2024-01-01T00:00:00Z"}})
        << conversationLocation(kSender, "Ann & Co #1", "http://127.0.0.1:9/a b.png", "2024-01-01T00:00:00Z") << true
        << 2;
    QTest::newRow("an application with its id, on the company side")
        << "/company" << row(2, "application_created", false, {{"payload", QJsonObject{{"application_id", "app-9"}}}})
        << "/company/applicants/app-9" << true << 1;
    // Without an application id, the company side falls back to the talent list.
    QTest::newRow("an application without its id")
        << "/company" << row(2, "application_created", false) << "/company/talent" << false << 1;
    QTest::newRow("a status change") << "/worker"
                                     << row(3, "application_status_changed", false,
                                            {{"payload", QJsonObject{{"status", "offer"}}}})
                                     << "/worker/applications" << false << 1;
    QTest::newRow("an account update on the company side")
        << "/company" << row(4, "verification_status_changed", true) << "/company/profile" << false << 1;
    QTest::newRow("a new job") << "/worker" << row(5, "job_published", false) << "/worker/jobs" << false << 1;
    QTest::newRow("a message without a sender, on the company side")
        << "/company" << row(6, "message", false) << "/company/chat" << false << 1;
    QTest::newRow("a general notification only closes the sheet")
        << "/worker" << row(7, "general", false) << "/worker" << false << 1;
}

void TestNotificationsSheet::openingGoesToTheTarget()
{
    QFETCH(QString, start);
    QFETCH(QJsonObject, notification);
    QFETCH(QString, location);
    QFETCH(bool, pushed);
    QFETCH(int, writes);

    Fixture f(start);
    f.deliver({notification});
    NotificationsSheet* sheet = f.openSheet();
    QCOMPARE(sheet->rows().size(), 1);
    // The sheet closes first, then the target is shown.
    QStringList steps;
    QObject recording;  // goes before the steps
    // Only the order is checked: closed must come before any navigation.
    QObject::connect(f.sheet(), &AppBottomSheet::closed, &recording, [&steps] { steps << "closed"; });
    QObject::connect(f.router.get(), &router::Router::changed, &recording, [&steps] { steps << "navigated"; });
    click(sheet->rows().first()->card());
    QTRY_VERIFY(f.sheet() == nullptr || f.sheet()->isClosing());
    QCOMPARE(steps.value(0), QStringLiteral("closed"));
    QCOMPARE(f.marks().size(), writes);
    // In every case above, the first write is the tapped row by its id.
    QCOMPARE(queryValue(f.marks().first(), "id"), QStringLiteral("eq.") + notification.value("id").toString());
    QCOMPARE(f.listBuilds, 2);
    QTRY_COMPARE(f.router->currentLocation(), location);
    QCOMPARE(f.router->canPop(), pushed);
}

void TestNotificationsSheet::aFailedReadMarkingKeepsTheSheetOpen_data()
{
    QTest::addColumn<bool>("serverFails");
    QTest::newRow("the server fails") << true;
    QTest::newRow("no row was marked") << false;
}

void TestNotificationsSheet::aFailedReadMarkingKeepsTheSheetOpen()
{
    QFETCH(bool, serverFails);
    Fixture f;
    f.marksFail = serverFails;
    // Even with the server up, an empty array counts as nothing marked, so both cases must show
    // the same toast and keep the sheet open.
    f.rowsComeBack = false;
    f.deliver({row(1, "application_status_changed", false)});
    NotificationsSheet* sheet = f.openSheet();
    click(sheet->rows().first()->card());
    QTRY_COMPARE(f.toasts(), QStringList{kNotificationOpenFailedMessage});
    QVERIFY(f.sheet() && !f.sheet()->isClosing());
    // The error shows over the open sheet.
    f.clock.advance(AppToaster::kEnterMs);
    QVERIFY(testing::toastShowsOnTop(AppToaster::find(sheet)->toasts().first()));
    QCOMPARE(f.router->currentLocation(), QStringLiteral("/worker"));
    // A failed write neither reloads the list nor navigates.
    QCOMPARE(f.listBuilds, 1);
    // The row can be opened again once the write works.
    f.marksFail = false;
    f.rowsComeBack = true;
    click(sheet->rows().first()->card());
    QTRY_COMPARE(f.router->currentLocation(), QStringLiteral("/worker/applications"));
}

void TestNotificationsSheet::aRowWithoutAnIdCannotBeTapped()
{
    Fixture f;
    QJsonObject loose = row(1, "application_status_changed", false);
    // Without an id the card is disabled, so a click neither writes nor closes the sheet.
    loose.remove("id");
    f.deliver({loose});
    NotificationsSheet* sheet = f.openSheet();
    QAbstractButton* card = sheet->rows().first()->card();
    QVERIFY(!card->isEnabled());
    QTest::mouseClick(card, Qt::LeftButton);
    f.clock.advance(100);
    QVERIFY(f.marks().isEmpty());
    QVERIFY(f.sheet() && !f.sheet()->isClosing());
}

void TestNotificationsSheet::openingFromTheDesktop_data()
{
    QTest::addColumn<bool>("serverFails");
    QTest::addColumn<QList<QJsonObject>>("clicked");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QStringList>("toasts");
    QTest::newRow("goes to the target") << false << QList<QJsonObject>{row(5, "job_published", false)} << "/worker/jobs"
                                        << QStringList{};
    // The second click does not wait for the first; a row without a target only marks.
    QTest::newRow("two clicks in a row") << false
                                         << QList<QJsonObject>{row(5, "job_published", false), row(6, "general", false)}
                                         << "/worker/jobs" << QStringList{};
    QTest::newRow("a failure stays and tells") << true << QList<QJsonObject>{row(5, "job_published", false)}
                                               << "/worker" << QStringList{kNotificationOpenFailedMessage};
}

void TestNotificationsSheet::openingFromTheDesktop()
{
    QFETCH(bool, serverFails);
    QFETCH(QList<QJsonObject>, clicked);
    QFETCH(QString, location);
    QFETCH(QStringList, toasts);
    Fixture f;
    f.marksFail = serverFails;
    // The calls follow one another without waiting, as two quick desktop clicks would.
    for (const QJsonObject& notification : std::as_const(clicked))
        openNotificationFromDesktop(f.page, notification);
    // Each click writes its own row by id, in click order.
    QTRY_COMPARE(f.marks().size(), clicked.size());
    for (int i = 0; i < clicked.size(); ++i)
        QCOMPARE(queryValue(f.marks()[i], "id"), QStringLiteral("eq.") + clicked[i].value("id").toString());
    QTRY_COMPARE(f.toasts(), toasts);
    QTRY_COMPARE(f.router->currentLocation(), location);
    // A failed write leaves the list unrebuilt, while success rebuilds it at least once.
    if (serverFails)
        QCOMPARE(f.listBuilds, 1);  // the list stays as it was
    else
        QVERIFY(f.listBuilds > 1);
    // Without a provider scope above it nothing is written.
    QWidget loose;
    openNotificationFromDesktop(&loose, clicked.first());
    openNotificationFromDesktop(nullptr, clicked.first());
    QCOMPARE(f.marks().size(), clicked.size());
}

void TestNotificationsSheet::markAllRead()
{
    Fixture f;
    f.deliver({message(1, false, "a"), row(2, "job_published", false)});
    NotificationsSheet* sheet = f.openSheet();
    click(sheet->markAllReadButton());
    // The rebuild of the list marks the end of the write.
    QTRY_COMPARE(f.listBuilds, 2);
    const QList<supabase::HttpRequest> marks = f.marks();
    QCOMPARE(marks.size(), 1);
    // One request covers every unread row of the signed-in user, not one request per row.
    QCOMPARE(queryValue(marks[0], "user_id"), QStringLiteral("eq.") + kUser);
    QCOMPARE(queryValue(marks[0], "is_read"), QStringLiteral("eq.false"));
    QVERIFY(f.sheet() && !f.sheet()->isClosing());  // the sheet stays open
    QVERIFY(!sheet->markAllReadButton()->isLoading());
    QVERIFY(f.toasts().isEmpty());
}

void TestNotificationsSheet::aFailedMarkAllReadShowsAnError()
{
    Fixture f;
    f.marksFail = true;
    f.deliver({message(1, false, "a")});
    NotificationsSheet* sheet = f.openSheet();
    click(sheet->markAllReadButton());
    QTRY_COMPARE(f.toasts(), QStringList{kNotificationsMarkFailedMessage});
    QCOMPARE(f.listBuilds, 1);  // the list stays as it was
    QCOMPARE(sheet->rows().size(), 1);
    QVERIFY(!sheet->markAllReadButton()->isLoading());
}

void TestNotificationsSheet::markAllReadNeedsASignedInUser()
{
    // An empty user id stands for nobody being signed in.
    Fixture f(QStringLiteral("/worker"), QString());
    f.deliver({});
    NotificationsSheet* sheet = f.openSheet();
    QVERIFY(!sheet->markAllReadButton()->isEnabled());
}

void TestNotificationsSheet::targets_data()
{
    QTest::addColumn<QJsonObject>("notification");
    QTest::addColumn<bool>("companySide");
    QTest::addColumn<QString>("target");
    const QString sender = QStringLiteral("s-1");
    // display_actor_id wins over from_user, and ids, names and urls are trimmed, so ' s-1 '
    // targets s-1.
    QTest::newRow("a message with the display actor")
        << QJsonObject{{"type", "message"},
                       {"from_user", "other"},
                       {"display_actor_id", " s-1 "},
                       {"display_actor_name", " Ann "},
                       {"display_actor_avatar_url", " https://x/a.png "}}
        << false << conversationLocation(sender, "Ann", "https://x/a.png");
    // Without a display name, the conversation is titled Chat.
    QTest::newRow("a message without a display name is a chat")
        << QJsonObject{{"type", "message_received"}, {"from_user", "s-1"}} << true
        << conversationLocation(sender, "Chat");
    QTest::newRow("a message without a sender") << QJsonObject{{"type", "message"}} << false << "/worker/chat";
    QTest::newRow("other kinds take their target") << QJsonObject{{"type", "application"},
                                                                  {"display_actor_id", "s-1"},
                                                                  {"payload", QJsonObject{{"application_id", "7"}}}}
                                                   << true << "/company/applicants/7";
    // A general notification has no target, so value_or gives an empty string.
    QTest::newRow("a general notification has none") << QJsonObject{{"type", "general"}} << false << "";
}

void TestNotificationsSheet::targets()
{
    QFETCH(QJsonObject, notification);
    QFETCH(bool, companySide);
    QFETCH(QString, target);
    // companySide chooses between the worker and company paths.
    QCOMPARE(resolveNotificationTarget(notification, companySide).value_or(QString()), target);
}

void TestNotificationsSheet::timeLabels_data()
{
    QTest::addColumn<QString>("createdAt");
    QTest::addColumn<QString>("label");
    // A fixed now keeps the labels off the real clock. Under a minute, and any future time, gives
    // Now; after that the label shows whole minutes, then hours, then days, each rounded down, so
    // 59m59s gives 59m. From seven days on it shows day/month, and 8 days before 11 February gives
    // 03/02.
    const QDateTime now(QDate(2024, 2, 11), QTime(12, 0));
    auto ago = [&](qint64 seconds) { return now.addSecs(-seconds).toUTC().toString(Qt::ISODateWithMs); };
    QTest::newRow("30 seconds") << ago(30) << "Now";
    QTest::newRow("in the future") << ago(-3600) << "Now";
    QTest::newRow("59 minutes") << ago(59 * 60 + 59) << "59m";
    QTest::newRow("23 hours") << ago(23 * 3600 + 3599) << "23h";
    QTest::newRow("6 days") << ago(6 * 86400 + 86399) << "6d";
    QTest::newRow("8 days, on 3 February") << ago(8 * 86400) << "03/02";
    // Moves to a +03:00 offset and adds microseconds, yet still means 150 s ago, which gives 2m.
    QTest::newRow("microseconds and an offset")
        << now.addSecs(-150).toOffsetFromUtc(3 * 3600).toString(Qt::ISODate).replace("+03:00", ".123456+03:00") << "2m";
    QTest::newRow("a space for the T") << now.addSecs(-7200).toString("yyyy-MM-dd HH:mm:ss") << "2h";
    // Text that is not a date comes back as itself, trimmed and cut to 16 characters; blank text
    // gives an empty label.
    QTest::newRow("short text") << "yesterday"
                                << "yesterday";
    QTest::newRow("long text") << "  sometime in the distant past  "
                               << "sometime in the ";
    QTest::newRow("blank") << "   "
                           << "";
}

void TestNotificationsSheet::timeLabels()
{
    QFETCH(QString, createdAt);
    QFETCH(QString, label);
    QCOMPARE(notificationTimeLabel(createdAt, QDateTime(QDate(2024, 2, 11), QTime(12, 0))), label);
}

void TestNotificationsSheet::gallery_data()
{
    QTest::addColumn<Brightness>("brightness");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("state");
    // Every theme times two widths times four states; names such as groups-dark-420 also name the
    // saved screenshots.
    for (const Brightness b : talvine::testing::galleryThemes()) {
        for (const int width : {1280, 420}) {
            for (const char* state : {"groups", "empty", "error", "loading"}) {
                const QString name = QStringLiteral("%1-%2-%3")
                                         .arg(QString::fromLatin1(state), b == Brightness::dark ? "dark" : "light")
                                         .arg(width);
                QTest::newRow(qPrintable(name)) << b << width << QString::fromLatin1(state);
            }
        }
    }
}

void TestNotificationsSheet::gallery()
{
    QFETCH(Brightness, brightness);
    QFETCH(int, width);
    QFETCH(QString, state);

    // The theme is applied globally, so the test sets light again at its end.
    AppTheme::apply(brightness);
    talvine::testing::applyGalleryLanguage();
    Fixture f(QStringLiteral("/worker"), kUser, {}, brightness);
    f.window->resize(width, 1000);
    if (state == QLatin1String("groups")) {
        // The ages run from 2 minutes to 9 days, so the screenshot shows minute, day and date
        // labels, and the three kSender messages form the group expanded below.
        f.deliver({message(2, false, "Could you come in on Monday at 10:00?"), message(4, false, "Thanks for applying"),
                   message(9, true, "Hello Arta"),
                   row(30, "application_status_changed", false,
                       {{"from_user", kWorker},
                        {"display_actor_name", "System"},
                        {"payload", QJsonObject{{"status", "interview"}, {"job_title", "Site Engineer"}}}}),
                   row(60 * 26, "job_published", true,
                       {{"from_user", kWorker},
                        {"content", "Dardania Build posted: Apprentice Carpenter"},
                        {"display_actor_name", "Dardania Build"}}),
                   row(60 * 24 * 9, "general", true, {{"content", "Welcome to Talvine! Complete your profile."}})});
    } else if (state == QLatin1String("empty")) {
        f.deliver({});
    } else if (state == QLatin1String("error")) {
        f.list->addError(std::make_exception_ptr(std::runtime_error("Failed host lookup")));
    }
    NotificationsSheet* sheet = f.openSheet();
    QVERIFY(sheet);
    if (state == QLatin1String("groups")) {
        click(sheet->rows().first()->card());  // one group expanded
        QCOMPARE(sheet->rows().first()->members().size(), 3);
    }
    // The sheet follows its content's height once the new layout has gone up the tree.
    QRect settled;
    // Repeats until the panel geometry is the same on two passes, at most 40 times; each pass
    // flushes events and advances the clock by 500 ms, so height animations finish.
    for (int i = 0; i < 40 && f.sheet()->panel()->geometry() != settled; ++i) {
        settled = f.sheet()->panel()->geometry();
        for (int j = 0; j < 3; ++j)
            QCoreApplication::processEvents();
        f.clock.advance(500);
    }
    // Checks the window's text against the gallery language before the image is saved.
    talvine::testing::verifyShownInGalleryLanguage(f.window.get(), state);
    const QImage image = f.window->grab().toImage();
    const QString dir = QStringLiteral(TALVINE_GALLERY_DIR "/") + talvine::testing::galleryScreensFolder();
    QDir().mkpath(dir);
    QVERIFY(image.save(dir
                       + QStringLiteral("/notifications-sheet-%1-%2-%3.png")
                             .arg(state, brightness == Brightness::dark ? "dark" : "light")
                             .arg(width)));

    if (state == QLatin1String("groups")) {
        // An unread card is tinted blue over the sheet, a read one is not.
        const QList<NotificationSheetRow*> rows = sheet->rows();
        // Measures how far blue exceeds the mean of red and green, 6 px inside the row's right
        // edge; rows[1] is the unread status row and rows[2] the read job row, since rows[0] is
        // the expanded message group.
        auto tint = [&](NotificationSheetRow* r) {
            const QPoint p = r->mapTo(f.window.get(), QPoint(r->width() - 6, r->height() / 2));
            const QColor c = image.pixelColor(p * image.devicePixelRatio());
            return c.blue() - (c.red() + c.green()) / 2;
        };
        QVERIFY2(tint(rows[1]) > tint(rows[2]),
                 qPrintable(QStringLiteral("%1 vs %2").arg(tint(rows[1])).arg(tint(rows[2]))));
    }
    // Restores the light theme for the tests that follow.
    AppTheme::apply(Brightness::light);
}

QTEST_MAIN(TestNotificationsSheet)
#include "tst_notifications_sheet.moc"
