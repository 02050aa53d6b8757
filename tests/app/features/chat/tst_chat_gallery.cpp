// Renders the conversation list (loading, conversations, empty, error) and an open conversation
// (locked, the first page's error, a long thread scrolled up with new messages waiting) in the
// light and the dark theme at 1280 and 420 wide into the build tree's screen gallery
// (TALVINE_GALLERY_DIR/screens), and checks the bubble colours of each theme.
#include "features/chat/presentation/screens/chat_detail_screen.h"
#include "features/chat/presentation/screens/chat_screen.h"
#include "features/chat/presentation/widgets/chat_conversation_list.h"
#include "features/chat/presentation/widgets/chat_detail.h"
#include "features/chat/presentation/widgets/chat_message_list_pane.h"

#include "clock/manual_clock.h"
#include "shared/widgets/button/app_button.h"
#include "state/stream.h"

#include "chat_screen_host.h"

#include <QtTest>

#include <stdexcept>

using namespace chattest;

// Registering `Brightness` as a metatype lets it be a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(talvine::Brightness)

namespace {

using Summaries = QList<QJsonObject>;

// Joins the screen, the state, "dark" or "light" and the width with dashes. The width goes in a
// second `arg` call so it fills `%4`. For example, ("detail", "thread", light, 1280) gives
// "chat-detail-thread-light-1280".
QString shotName(const char* screen, const char* state, Brightness brightness, int width)
{
    return QStringLiteral("chat-%1-%2-%3-%4")
        .arg(QLatin1String(screen), QLatin1String(state),
             brightness == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light"))
        .arg(width);
}

// Four summaries for the list shot, newest first by `created_at`. Two are unread, one has a long
// preview, and one counterpart is named plainly "User".
Summaries someConversations()
{
    // Builds a summary row for the counterpart `id`: its message id is that id with "-m" appended,
    // and both avatar fields are null.
    auto row = [](const QString& id, const QString& name, const QString& preview, const QString& at, bool unread) {
        return QJsonObject{{"id", id + "-m"},
                           {"other_id", id},
                           {"other_name", name},
                           {"other_avatar_url", QJsonValue::Null},
                           {"other_avatar_updated_at", QJsonValue::Null},
                           {"created_at", at},
                           {"has_unread", unread},
                           {"preview", preview}};
    };
    // The first two rows use the counterparts `kOther` and `kThird`; the last two use literal
    // UUIDs.
    return {row(kOther, "Bosphorus Hotels", "Could you start on Monday?", "2024-05-03T09:12:00+00:00", true),
            row(kThird, "Alpine Logistics", "Image attachment", "2024-05-02T17:40:00+00:00", false),
            row("44444444-4444-4444-8444-444444444444", "Dardania Tech",
                "Thanks for applying! We would like to invite you to an interview next week.",
                "2024-04-28T11:05:00+00:00", true),
            row("55555555-5555-4555-8555-555555555555", "User", "Voice note", "2024-04-20T08:00:00+00:00", false)};
}

// A thread of a few dozen messages of every length, newest first as a page comes.
QJsonArray longThread()
{
    // Ten texts of very different lengths, one with a line break, picked in turn by `i % 10`.
    const QStringList texts{
        "Hello! Thanks for your application to the warehouse position.",
        "Hi, thank you for getting back to me.",
        "Could you tell us a little about your experience with forklifts?",
        "Sure. I have driven reach trucks and counterbalance forklifts for three years,\nmostly in cold storage.",
        "Great.",
        "Do you hold a valid licence?",
        "Yes, renewed last spring.",
        "Perfect. Would Monday at 10:00 work for a short interview on site?",
        "Monday works. Which entrance should I use?",
        "Gate 3, ask for Selin at the front desk. Bring an ID please."};
    QJsonArray rows;
    // Counts down from 39 to 0, so the 40 rows come newest first. For example, i = 39 gives id
    // "t39", time 10:39 and `texts[9]`.
    for (int i = 39; i >= 0; --i) {
        // Messages with i % 3 == 1 (1, 4, …, 37) are sent by `kOwn` to `kOther`; every other one
        // comes from `kOther`.
        const bool mine = i % 3 == 1;
        // Pads the id and the minute to two digits, so i = 5 gives "t05" and "10:05:00", which
        // keeps a valid timestamp.
        rows.append(message(QStringLiteral("t%1").arg(i, 2, 10, QLatin1Char('0')), mine ? kOwn : kOther,
                            mine ? kOther : kOwn,
                            QStringLiteral("2024-05-01T10:%1:00+00:00").arg(i, 2, 10, QLatin1Char('0')),
                            texts.at(i % texts.size()), true));
    }
    return rows;
}

}  // namespace

class TestChatGallery : public QObject {
    Q_OBJECT

private slots:
    // Puts the app theme back to light once every row has run.
    void cleanupTestCase() { AppTheme::apply(Brightness::light); }

    void conversationList_data();
    void conversationList();
    void openConversation_data();
    void openConversation();
};

// One row per gallery theme and width, named like "dark 420".
void TestChatGallery::conversationList_data()
{
    QTest::addColumn<Brightness>("brightness");
    QTest::addColumn<int>("width");
    for (Brightness b : talvine::testing::galleryThemes())
        for (int width : {1280, 420})
            QTest::addRow("%s %d", b == Brightness::dark ? "dark" : "light", width) << b << width;
}

// A single screen, fed by hand through a stream controller, is shot while loading, then with data,
// then empty.
void TestChatGallery::conversationList()
{
    QFETCH(Brightness, brightness);
    QFETCH(int, width);
    talvine::testing::applyGalleryLanguage();
    ManualClock clock;
    // The override below makes `chatConversationsProvider` read this controller's stream, so the
    // test decides when each list arrives.
    auto controller = std::make_shared<state::StreamController<Summaries>>(true);
    ChatScreenHost host(
        {chatConversationsProvider.overrideWith([controller](state::Ref&) { return controller->stream(); })});
    host.setBrightness(brightness);
    auto* screen = host.show(new ChatScreen(host.container()), QSize(width, 800));
    // Nothing has been added to the stream yet, so this shot shows the loading state.
    clock.advance(700);
    host.saveShot(shotName("list", "loading", brightness, width));

    // QTRY_COMPARE waits until the list view is up before the shot is taken.
    controller->add(someConversations());
    QTRY_COMPARE(screen->list()->view(), ChatConversationList::View::list);
    clock.advance(700);
    host.saveShot(shotName("list", "data", brightness, width));

    // An empty list on the same stream switches the screen to its empty view.
    controller->add({});
    QTRY_COMPARE(screen->list()->view(), ChatConversationList::View::empty);
    host.saveShot(shotName("list", "empty", brightness, width));

    // An error shows only before any list: a fresh screen for it.
    auto failing = std::make_shared<state::StreamController<Summaries>>(true);
    ChatScreenHost errorHost(
        {chatConversationsProvider.overrideWith([failing](state::Ref&) { return failing->stream(); })});
    errorHost.setBrightness(brightness);
    auto* errorScreen = errorHost.show(new ChatScreen(errorHost.container()), QSize(width, 800));
    // The error is the first thing this stream receives, so it comes before any list.
    failing->addError(std::make_exception_ptr(std::runtime_error("Failed host lookup: the backend is unreachable")));
    QTRY_COMPARE(errorScreen->list()->view(), ChatConversationList::View::error);
    errorHost.saveShot(shotName("list", "error", brightness, width));
}

void TestChatGallery::openConversation_data()
{
    // Uses the same theme and width rows as the list shots.
    conversationList_data();
}

// Three hosts run in turn. The first two sit in their own scopes, so each is destroyed before the
// next is made.
void TestChatGallery::openConversation()
{
    QFETCH(Brightness, brightness);
    QFETCH(int, width);
    talvine::testing::applyGalleryLanguage();
    ManualClock clock;
    {
        // The access override `kLockedWorker` with an empty message page; the test waits for the
        // locked body.
        ChatScreenHost host({accessIs(kLockedWorker)});
        host.backend.answer("GET messages", rows({}));
        host.setBrightness(brightness);
        auto* screen
            = host.show(new ChatDetailScreen(host.container(), kOther, "Bosphorus Hotels", std::nullopt, std::nullopt),
                        QSize(width, 800));
        QTRY_COMPARE(screen->detail()->body(), ChatDetail::Body::locked);
        host.saveShot(shotName("detail", "locked", brightness, width));
    }
    {
        ChatScreenHost host({accessIs(kCompanyToWorker)});
        // The first page's fetch is answered with a 503 failure, which should bring up the error
        // body.
        host.backend.answer("GET messages", failure(503, "Service unavailable: the database is restarting", "XX000"));
        host.setBrightness(brightness);
        auto* screen
            = host.show(new ChatDetailScreen(host.container(), kOther, "Arta Krasniqi", std::nullopt, std::nullopt),
                        QSize(width, 800));
        QTRY_COMPARE(screen->detail()->body(), ChatDetail::Body::error);
        host.saveShot(shotName("detail", "error", brightness, width));
    }
    ChatScreenHost host({accessIs(kCompanyToWorker)});
    // Answers the message page with the 40-row thread and the conversation-list RPC with no rows.
    host.backend.answer("GET messages", rows(longThread()));
    host.backend.answer("POST rpc/list_chat_conversations", rows({}));
    host.setBrightness(brightness);
    auto* screen = host.show(
        new ChatDetailScreen(host.container(), kOther, "Arta Krasniqi", std::nullopt, std::nullopt), QSize(width, 800));
    ChatMessageListPane* list = screen->detail()->messageList();
    // Waits until all 40 messages are in the pane before the shot and the colour checks.
    QTRY_COMPARE(list->messageCount(), 40);
    host.saveShot(shotName("detail", "thread", brightness, width));

    // The bubbles' colours: the own one, the counterpart's of the theme.
    const QImage shot = host.window->grab().toImage();
    // Samples a pixel 5 px in from a bubble's left edge at its vertical centre. The point is
    // mapped from viewport to window coordinates, then scaled by the image's device pixel ratio,
    // because the grab is in device pixels: at ratio 2, point (100, 50) reads pixel (200, 100).
    auto fillOf = [&](int index) {
        const QRectF box = list->bubbleRect(index);
        const QPoint inside
            = list->viewport()->mapTo(host.window.get(), QPointF(box.left() + 5, box.center().y()).toPoint());
        return shot.pixelColor(inside * shot.devicePixelRatio());
    };
    const int own = 37;  // t37 (37 % 3 == 1), the third newest
    const int other = 39;  // the newest
    // Confirms the two indices have the ownership that `longThread` gives them before comparing
    // fills.
    QVERIFY(list->isOwnBubble(own));
    QVERIFY(!list->isOwnBubble(other));
    // The own bubble must match the theme's `ownFill` exactly.
    QCOMPARE(fillOf(own), chatBubbleStyle().of(brightness).ownFill);
    if (brightness == Brightness::dark)
        QCOMPARE(fillOf(other), chatBubbleStyle().dark.otherFill);
    else
        QVERIFY(fillOf(other).red() >= 253 && fillOf(other).blue() >= 253);  // white at 94 % over the light page

    // Scrolled up, with new messages waiting behind the pill.
    list->scrollToOffset(400);
    // Scrolled 400 up, two new messages from `kOther` at 10:50 and 10:51 arrive as inserts on the
    // feed named "chat_detail_" plus the counterpart's id.
    for (int minute : {50, 51})
        host.backend.feed("chat_detail_" + kOther)
            ->deliver(change(PostgresChangeEvent::insert,
                             message(QString("n%1").arg(minute), kOther, kOwn,
                                     QStringLiteral("2024-05-01T10:%1:00+00:00").arg(minute), "Are you there?", true)));
    // Moves the clock 20 past the pill's fade time, so the fade has ended before visibility is
    // checked.
    clock.advance(ChatMessageListPane::kPillFadeMs + 20);
    QVERIFY(list->pill()->isVisible());
    host.saveShot(shotName("detail", "scrolled-up", brightness, width));
}

QTEST_MAIN(TestChatGallery)
#include "tst_chat_gallery.moc"
