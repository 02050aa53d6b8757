// The open conversation as a person sees it: the lock, the unavailable page and the first page's
// error with "Retry" in place of the messages; the bubbles; the composer (Enter sends, Shift+Enter
// breaks the line, what was typed during a send stays); the pill of new messages while scrolled
// up; older pages coming in above the messages in view; the back arrow.
#include "features/chat/presentation/screens/chat_detail_screen.h"
#include "features/chat/presentation/widgets/chat_detail.h"
#include "features/chat/presentation/widgets/chat_message_composer.h"
#include "features/chat/presentation/widgets/chat_message_list_pane.h"

#include "clock/manual_clock.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/button/app_icon_button.h"
#include "shared/widgets/form/app_text_field.h"
#include "shared/widgets/media/profile_avatar.h"
#include "shared/widgets/nav/app_screen_header.h"
#include "shared/widgets/paint/app_text.h"

#include "chat_screen_host.h"

#include <QTextEdit>
#include <QtTest>

using namespace chattest;

Q_DECLARE_METATYPE(talvine::ChatAccess)
Q_DECLARE_METATYPE(talvine::ChatDetail::Body)

namespace {

// The composer's hint in every state except the lock, where the lock sentence takes its place.
const QString kHint = QStringLiteral("Type a message...");
// A refusal text as the backend returns it; the refused-send test expects the toast to show the
// lock sentence, not this text.
const QString kRefused = QStringLiteral("new row violates row-level security policy for table \"messages\"");

// A host whose backend answers the conversation's requests, and the page on it once opened.
struct Page {
    // Tests replace one of the canned answers set in the constructor by answering the same route
    // again before the request goes out, as the failure tests do.
    ChatScreenHost host;
    // Null until open() runs; detail(), list() and field() dereference it, so they are only usable
    // after open().
    ChatDetailScreen* screen = nullptr;

    // Defaults to a company facing a worker with an empty first page. Every route the page uses on
    // opening or on sending gets a success answer, so a test only overrides the route it
    // exercises.
    explicit Page(const ChatAccess& record = kCompanyToWorker, const QJsonArray& firstPage = {})
        : host({accessIs(record)})
    {
        host.backend.answer("GET messages", rows(firstPage));
        // 204 and 201 are the HTTP no-content and created statuses, for the read marking, the
        // notification update and the message insert.
        host.backend.answer("POST rpc/mark_conversation_read", status(204));
        host.backend.answer("PATCH notifications", status(204));
        host.backend.answer("POST messages", status(201));
        // The conversation list refresh answers with no rows.
        host.backend.answer("POST rpc/list_chat_conversations", rows({}));
    }

    // Builds the screen on the host's container with a fixed display name and two empty optional
    // arguments, and shows it at the given size, 1000x760 by default.
    ChatDetail* open(const QString& counterpart = kOther, QSize size = QSize(1000, 760))
    {
        screen = host.show(new ChatDetailScreen(host.container(), counterpart, QStringLiteral("Ann Lee-Krasniqi"),
                                                std::nullopt, std::nullopt),
                           size);
        // Called once after showing; tests still wait with QTRY_* for states that need the
        // backend's answers.
        ChatTestBackend::settle();
        return screen->detail();
    }
    ChatDetail* detail() const { return screen->detail(); }
    ChatMessageListPane* list() const { return detail()->messageList(); }
    AppTextField* field() const { return detail()->composer()->field(); }
    // Pushes a change row into the feed named "chat_detail_" followed by kOther, the counterpart
    // every test opens, as if the database had broadcast it.
    void deliver(PostgresChangeEvent type, const QJsonObject& row)
    {
        host.backend.feed("chat_detail_" + kOther)->deliver(change(type, row));
    }
    // Counts every request made to one route, given as "METHOD path", since the test began.
    int requests(const QString& route) const { return int(host.backend.transport->requestsTo(route).size()); }
};

// A time after every message of pageOf(...).
QString later(int minute)
{
    // Hour 23 keeps these times late in the day, and the minute is padded to two digits, so
    // later(4) gives "2024-05-01T23:04:00+00:00".
    return QStringLiteral("2024-05-01T23:%1:00+00:00").arg(minute, 2, 10, QLatin1Char('0'));
}

// Gives the editor focus, then sends each character as a key click, so the composer's own key
// handling runs as it would for a user.
void type(QTextEdit* editor, const QString& text)
{
    editor->setFocus();
    QTest::keyClicks(editor, text);
}

}  // namespace

class TestChatDetailScreen : public QObject {
    Q_OBJECT

private slots:
    // Each test starts in the light theme, whose bubble style (chatBubbleStyle().light) the layout
    // and colour checks compare against.
    void init() { AppTheme::apply(Brightness::light); }

    void theHeaderShowsTheCounterpart()
    {
        Page page;
        // Opened narrow, 420 wide, to check that the title group fits and stays centred.
        ChatDetail* detail = page.open(kOther, QSize(420, 760));
        QCOMPARE(detail->nameText()->text(), QStringLiteral("Ann Lee-Krasniqi"));
        QCOMPARE(detail->avatar()->name(), QStringLiteral("Ann Lee-Krasniqi"));
        QCOMPARE(detail->avatar()->avatarSize(), chatDetailStyle().avatarSize);
        QVERIFY(detail->header()->backButton());
        // Avatar and name together, centred on the header, at most 240 wide.
        QWidget* group = detail->avatar()->parentWidget();
        QVERIFY(group->width() <= chatDetailStyle().titleMaxWidth);
        // The name label keeps its natural width rather than being stretched across the group.
        QCOMPARE(detail->nameText()->width(), detail->nameText()->sizeHint().width());
        const QPoint centre = group->mapTo(detail->header(), group->rect().center());
        // The group's centre, mapped into header coordinates, must lie within 2 px of the header's
        // horizontal middle.
        QVERIFY(qAbs(centre.x() - detail->header()->width() / 2) <= 2);
    }

    void theBodyFollowsTheConversationRule_data()
    {
        // Each row gives the access record, the first page, the counterpart id, and the expected
        // body, body text and composer hint.
        QTest::addColumn<ChatAccess>("record");
        QTest::addColumn<QJsonArray>("firstPage");
        QTest::addColumn<QString>("counterpart");
        QTest::addColumn<ChatDetail::Body>("body");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hint");
        const QString lock = QStringLiteral("Employer needs to start the conversation first");
        const QJsonArray written{message("m1", kOther, kOwn, at(1), "Hello", true)};
        // A locked page shows the lock sentence both as body text and as the composer hint.
        QTest::newRow("a worker who applied, before the company wrote: locked")
            << kLockedWorker << QJsonArray() << kOther << ChatDetail::Body::locked << lock << lock;
        QTest::newRow("a worker who never applied nor was written to: unavailable")
            << kStrangerWorker << QJsonArray() << kOther << ChatDetail::Body::unavailable << "Conversation unavailable"
            << kHint;
        QTest::newRow("a company facing a worker: an empty thread to write in")
            << kCompanyToWorker << QJsonArray() << kOther << ChatDetail::Body::messages << QString() << kHint;
        // The same locked record as the first row, but with a message already in the first page,
        // gives the messages body.
        QTest::newRow("a thread with messages is never locked")
            << kLockedWorker << written << kOther << ChatDetail::Body::messages << QString() << kHint;
        // An id that is not a UUID makes the page unavailable, and the end of the test checks that
        // no request at all is sent.
        QTest::newRow("a counterpart that is not a UUID: unavailable")
            << kCompanyToWorker << written << "x),or(sender_id.neq.null" << ChatDetail::Body::unavailable
            << "Conversation unavailable" << kHint;
    }
    void theBodyFollowsTheConversationRule()
    {
        QFETCH(ChatAccess, record);
        QFETCH(QJsonArray, firstPage);
        QFETCH(QString, counterpart);
        QFETCH(ChatDetail::Body, body);
        QFETCH(QString, text);
        QFETCH(QString, hint);
        Page page(record, firstPage);
        ChatDetail* detail = page.open(counterpart);
        // QTRY waits, since the access check and the first page answer arrive after open returns.
        QTRY_COMPARE(detail->body(), body);
        QCOMPARE(detail->bodyText(), text);
        QCOMPARE(detail->messageList()->isVisible(), body == ChatDetail::Body::messages);
        // The list holds exactly the first page's messages only in the messages body; in any other
        // body it holds none.
        QCOMPARE(detail->messageList()->messageCount(), body == ChatDetail::Body::messages ? int(firstPage.size()) : 0);
        // The composer stays usable in every state; the backend has the last word.
        QCOMPARE(detail->composer()->hint(), hint);
        QVERIFY(detail->composer()->isVisible());
        // The field stays enabled and writable even when locked or unavailable.
        QVERIFY(page.field()->textEdit()->isEnabled() && !page.field()->textEdit()->isReadOnly());
        // Only for the non-UUID row: the transport recorded no request.
        if (counterpart != kOther)
            QVERIFY(page.host.backend.transport->requests.isEmpty());
    }

    // The company's first message reaches the locked page of the worker: the thread shows it,
    // laid out at the bottom of the list.
    void theFirstMessageTurnsTheLockIntoTheThread()
    {
        Page page(kLockedWorker);
        ChatDetail* detail = page.open();
        QTRY_COMPARE(detail->body(), ChatDetail::Body::locked);
        page.deliver(PostgresChangeEvent::insert, message("m1", kOther, kOwn, at(1), "Welcome aboard"));
        // Compared right after delivering, without waiting, so the body switches as part of the
        // delivery.
        QCOMPARE(detail->body(), ChatDetail::Body::messages);
        QCOMPARE(detail->composer()->hint(), kHint);
        ChatMessageListPane* list = detail->messageList();
        QVERIFY(list->isVisible());
        const QRectF box = list->bubbleRect(0);
        // Wider than its two horizontal paddings, yet under 300 for this short text.
        QVERIFY(box.width() > 2 * chatBubbleStyle().light.paddingX && box.width() < 300);
        // A lone bubble sits at the bottom: its lower edge is the viewport height minus the bottom
        // inset and one gap.
        QCOMPARE(box.bottom(),
                 qreal(list->viewport()->height() - chatBubbleStyle().light.bottomInset - chatBubbleStyle().light.gap));
        // Showing the message leads to exactly one read marking.
        QTRY_COMPARE(page.requests("POST rpc/mark_conversation_read"), 1);
    }

    // Reading the conversation marks the counterpart's message notifications read too, once its
    // messages are.
    void readingMarksTheCounterpartsMessageNotificationsRead()
    {
        Page page(kCompanyToWorker, QJsonArray{message("m1", kOther, kOwn, at(1), "Are you free on Monday?")});
        page.open();
        QTRY_COMPARE(page.requests("PATCH notifications"), 1);
        const HttpRequest marking = page.host.backend.transport->requestsTo("PATCH notifications").first();
        // The update targets unread notifications from the counterpart to the own user, of either
        // message type.
        QCOMPARE(queryItem(marking, "from_user"), QStringLiteral("eq.") + kOther);
        QCOMPARE(queryItem(marking, "user_id"), QStringLiteral("eq.") + kOwn);
        QCOMPARE(queryItem(marking, "is_read"), QStringLiteral("eq.false"));
        QCOMPARE(queryItem(marking, "type"), QStringLiteral("in.(\"message_received\",\"message\")"));
        // Collects only these two routes in the order they were sent, to check that the read
        // marking goes out before the notification update.
        QStringList order;
        for (const HttpRequest& request : page.host.backend.transport->requests) {
            const QString route = routeOf(request);
            if (route == QLatin1String("POST rpc/mark_conversation_read")
                || route == QLatin1String("PATCH notifications"))
                order << route;
        }
        QCOMPARE(order, (QStringList{"POST rpc/mark_conversation_read", "PATCH notifications"}));
    }

    void aFailingFirstPageShowsItsErrorWithRetry()
    {
        Page page(kLockedWorker);
        // This failing answer replaces the default before open, so the first load fails with 500.
        page.host.backend.answer("GET messages", failure(500, "database is down", "XX000"));
        ChatDetail* detail = page.open();
        QTRY_COMPARE(detail->body(), ChatDetail::Body::error);
        // The body text is the backend's error message as it came.
        QCOMPARE(detail->bodyText(), QStringLiteral("database is down"));
        QVERIFY(detail->retryButton()->isVisible());
        QCOMPARE(detail->retryButton()->label(), QStringLiteral("Retry"));
        QVERIFY(!detail->messageList()->isVisible());

        // The error stays while the retry runs, then the page shows what came back.
        page.host.backend.transport->held.insert("GET messages");
        QTest::mouseClick(detail->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(page.host.backend.transport->waiting.size(), 1);
        QCOMPARE(detail->body(), ChatDetail::Body::error);
        // While the retry runs, the button shows loading and the error body stays.
        QVERIFY(detail->retryButton()->isLoading());
        // Answers the held request at index 0 with one row.
        page.host.backend.transport->release(0, rows({message("m1", kOther, kOwn, at(1), "Back again", true)}));
        QTRY_COMPARE(detail->body(), ChatDetail::Body::messages);
        QCOMPARE(detail->messageList()->messageCount(), 1);
        QCOMPARE(detail->messageList()->bubbleText(0), QStringLiteral("Back again"));
        // Two loads in all: the failed first one and the retry.
        QCOMPARE(page.requests("GET messages"), 2);
    }

    // Once a row is held the page shows its rows, even when the first page failed: a message
    // from the feed, or the user's own that went through.
    void rowsArrivingAfterAFailedFirstPageShow_data()
    {
        // Each row says whether the row arrives by sending from this page or through the feed, and
        // who sent it.
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("sender");
        QTest::newRow("the counterpart's message from the feed") << false << kOther;
        QTest::newRow("an own message from the feed") << false << kOwn;
        QTest::newRow("the user's own message, sent from here") << true << kOwn;
    }
    void rowsArrivingAfterAFailedFirstPageShow()
    {
        QFETCH(bool, sent);
        QFETCH(QString, sender);
        Page page;
        page.host.backend.answer("GET messages", failure(500, "database is down", "XX000"));
        // The receiver is whichever of the two users did not send.
        const QJsonObject row = message("m1", sender, sender == kOwn ? kOther : kOwn, at(1), "Still there?");
        // The send answers with the inserted row itself, which is what the page then shows.
        page.host.backend.answer("POST messages", rows({row}));
        ChatDetail* detail = page.open();
        QTRY_COMPARE(detail->body(), ChatDetail::Body::error);
        // Enter posts the field's text; the field is empty once sending has finished.
        if (sent) {
            page.field()->setText(QStringLiteral("Still there?"));
            QTest::keyClick(page.field()->textEdit(), Qt::Key_Return);
            QTRY_VERIFY(!detail->composer()->isSending());
            QCOMPARE(page.field()->text(), QString());
        } else {
            page.deliver(PostgresChangeEvent::insert, row);
        }
        QTRY_COMPARE(detail->body(), ChatDetail::Body::messages);
        QCOMPARE(detail->bodyText(), QString());
        QVERIFY(detail->messageList()->isVisible());
        QVERIFY(!detail->retryButton()->isVisible());
        QCOMPARE(detail->messageList()->messageCount(), 1);
        QCOMPARE(detail->messageList()->bubbleText(0), QStringLiteral("Still there?"));
        // Neither the failed load nor the send raised a toast.
        QVERIFY(page.host.toastMessages().isEmpty());
        // The messages before it come in above it once the backend answers again.
        page.host.backend.answer("GET messages", rows({row, message("m0", kOther, kOwn, at(0), "Hi", true)}));
        // Offset 0 is the newest end and maxExtent the oldest, so scrolling to maxExtent asks for
        // the older page.
        detail->messageList()->scrollToOffset(detail->messageList()->maxExtent());
        QTRY_COMPARE(detail->messageList()->messageCount(), 2);
        // The older message m0 comes in at index 0, above m1.
        QCOMPARE(detail->messageList()->bubbleText(0), QStringLiteral("Hi"));
        QCOMPARE(detail->body(), ChatDetail::Body::messages);
    }

    void aBubbleShowsItsMessage_data()
    {
        // Each row gives a message row, the text its bubble must show and whether it sits on the
        // user's own side.
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("own");
        QTest::newRow("own text, on the right") << message("m1", kOwn, kOther, at(1), "Hi Ann") << "Hi Ann" << true;
        QTest::newRow("the counterpart's, on the left")
            << message("m1", kOther, kOwn, at(1), "Hi", true) << "Hi" << false;
        QJsonObject voice = message("m1", kOther, kOwn, at(1), "blob", true);
        // A voice message shows a fixed label instead of its content.
        voice.insert("type", "voice");
        QTest::newRow("a voice note by its label") << voice << "Voice note" << false;
        // A text of only blanks shows the fallback "Message".
        QTest::newRow("a text of only blanks") << message("m1", kOwn, kOther, at(1), "   ") << "Message" << true;
        QTest::newRow("markup stays text, links are not followed")
            << message("m1", kOther, kOwn, at(1), "<a href=\"https://x.test\">see</a>", true)
            << "<a href=\"https://x.test\">see</a>" << false;
    }
    void aBubbleShowsItsMessage()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QString, text);
        QFETCH(bool, own);
        Page page(kCompanyToWorker, {row});
        ChatDetail* detail = page.open();
        ChatMessageListPane* list = detail->messageList();
        QTRY_COMPARE(list->messageCount(), 1);
        QCOMPARE(list->bubbleText(0), text);
        QCOMPARE(list->isOwnBubble(0), own);
        const QRectF box = list->bubbleRect(0);
        // Own bubbles end at the viewport width minus the side inset; the counterpart's start at
        // the side inset.
        if (own)
            QCOMPARE(box.right(), qreal(list->viewport()->width() - chatBubbleStyle().light.sideInset));
        else
            QCOMPARE(box.left(), qreal(chatBubbleStyle().light.sideInset));
        // A short thread sits at the bottom of the list.
        QCOMPARE(box.bottom(),
                 qreal(list->viewport()->height() - chatBubbleStyle().light.bottomInset - chatBubbleStyle().light.gap));
        if (own) {
            const QImage shot = list->viewport()->grab().toImage();
            // Samples 4 px inside the bubble's left edge at mid-height, scaled by the device pixel
            // ratio because the grabbed image is in device pixels.
            const QPoint inside = QPointF(box.left() + 4, box.center().y()).toPoint() * shot.devicePixelRatio();
            QCOMPARE(shot.pixelColor(inside), chatBubbleStyle().light.ownFill);
        }
    }

    void bubblesAreAtMost72PercentOfTheWindow()
    {
        // 20 copies of a 27-character phrase, 540 characters, wrap at any allowed width.
        const QString longText = QString("Lorem ipsum dolor sit amet ").repeated(20);
        Page page(kCompanyToWorker,
                  {message("m2", kOther, kOwn, at(2), longText, true), message("m1", kOwn, kOther, at(1), longText)});
        ChatDetail* detail = page.open(kOther, QSize(1000, 760));
        ChatMessageListPane* list = detail->messageList();
        QTRY_COMPARE(list->messageCount(), 2);
        // At a 1000-wide window, 72 percent is 720.
        QCOMPARE(list->maxBubbleWidth(), 720.0);
        for (int i = 0; i < 2; ++i) {
            QVERIFY2(list->bubbleRect(i).width() <= 720.0, qPrintable(QString::number(list->bubbleRect(i).width())));
            // Both long bubbles fill close to the limit, over 600 wide.
            QVERIFY(list->bubbleRect(i).width() > 600.0);
            QVERIFY(list->bubbleRect(i).height() > 60.0);  // wrapped onto several lines
        }
    }

    // Enter sends (Shift+Enter breaks the line); the field stays editable meanwhile and is
    // emptied only if it still holds what was sent.
    void theComposerSendsOnEnter_data()
    {
        // Each row gives the text typed while the send is held and what the field must hold after
        // it ends.
        QTest::addColumn<QString>("typedMeanwhile");
        QTest::addColumn<QString>("fieldAfter");
        QTest::newRow("nothing typed during the send: emptied") << QString() << QString();
        // The send carried "Hello\nthere"; the field then holds more than that, so it is kept
        // whole.
        QTest::newRow("typed on during the send: kept") << " and more"
                                                        << "Hello\nthere and more";
    }
    void theComposerSendsOnEnter()
    {
        QFETCH(QString, typedMeanwhile);
        QFETCH(QString, fieldAfter);
        Page page;
        ChatDetail* detail = page.open();
        // Holding POST messages keeps the send open, so the typing and the second Enter happen
        // mid-send.
        page.host.backend.transport->held.insert("POST messages");
        QTextEdit* editor = page.field()->textEdit();
        type(editor, "Hello");
        QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
        type(editor, "there");
        QCOMPARE(page.field()->text(), QStringLiteral("Hello\nthere"));
        // Shift+Enter only broke the line; nothing is posted yet.
        QCOMPARE(page.requests("POST messages"), 0);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(page.host.backend.transport->waiting.size(), 1);
        // The held request's JSON body carries the text, line break included.
        QCOMPARE(bodyOf(page.host.backend.transport->waiting.at(0).request).value("content").toString(),
                 QStringLiteral("Hello\nthere"));
        QVERIFY(detail->composer()->isSending());
        QVERIFY(detail->composer()->sendButton()->isLoading());
        // A second Enter while sending sends nothing.
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(page.requests("POST messages"), 1);
        QVERIFY(editor->isEnabled() && !editor->isReadOnly());
        if (!typedMeanwhile.isEmpty()) {
            // New text goes after what is already in the field.
            editor->moveCursor(QTextCursor::End);
            type(editor, typedMeanwhile);
        }
        // Ends the send with 201 created.
        page.host.backend.transport->release(0, status(201));
        QTRY_VERIFY(!detail->composer()->isSending());
        QCOMPARE(page.field()->text(), fieldAfter);
        // A successful send raises no toast.
        QVERIFY(page.host.toastMessages().isEmpty());
    }

    void theSendButtonSendsTheTrimmedText()
    {
        Page page;
        page.open();
        page.field()->setText(QStringLiteral("  Hi there  "));
        QTest::mouseClick(page.detail()->composer()->sendButton(), Qt::LeftButton);
        QTRY_COMPARE(page.requests("POST messages"), 1);
        // Blanks around the text are trimmed before sending.
        QCOMPARE(bodyOf(page.host.backend.transport->requestsTo("POST messages").at(0)).value("content").toString(),
                 QStringLiteral("Hi there"));
        // The field empties only once the send completes, hence the wait.
        QTRY_COMPARE(page.field()->text(), QString());
        // Only blanks: nothing is sent.
        page.field()->setText(QStringLiteral("   "));
        QTest::mouseClick(page.detail()->composer()->sendButton(), Qt::LeftButton);
        // Gives the page its chance to send before counting; the count stays at 1.
        ChatTestBackend::settle();
        QCOMPARE(page.requests("POST messages"), 1);
    }

    void aRefusedSendShowsItsSentenceAndKeepsTheText()
    {
        Page page(kLockedWorker);
        // The insert is refused with 403 and the backend's refusal text.
        page.host.backend.answer("POST messages", failure(403, kRefused));
        ChatDetail* detail = page.open();
        QTRY_COMPARE(detail->body(), ChatDetail::Body::locked);
        page.field()->setText(QStringLiteral("May I ask?"));
        QTest::keyClick(page.field()->textEdit(), Qt::Key_Return);
        // The toast shows the lock sentence, not the backend's text.
        QTRY_COMPARE(page.host.toastMessages(), QStringList{"Employer needs to start the conversation first"});
        // The text is kept for another try, and sending has ended.
        QCOMPARE(page.field()->text(), QStringLiteral("May I ask?"));
        QVERIFY(!detail->composer()->isSending());
    }

    // Away from the newest end the pill counts what came in; it brings the list back down.
    void thePillCountsIncomingMessagesWhileScrolledUp()
    {
        // A first page of 50 messages, long enough to scroll (maxExtent over 600).
        Page page(kCompanyToWorker, pageOf(50, 100));
        ManualClock& clock = *page.host.backend.clock;
        ChatDetail* detail = page.open();
        ChatMessageListPane* list = detail->messageList();
        QTRY_COMPARE(list->messageCount(), 50);
        QVERIFY(!list->isPillShown());
        QVERIFY(list->maxExtent() > 600);

        // One past the near-newest distance counts as scrolled up, and the pill shows at once.
        list->scrollToOffset(ChatDetailController::kNearNewestEnd + 1);
        QVERIFY(list->isPillShown());
        // Advancing the manual clock by the fade duration finishes the pill's fade-in, after which
        // the widget is visible.
        clock.advance(ChatMessageListPane::kPillFadeMs);
        QVERIFY(list->pill()->isVisible());
        QCOMPARE(list->pill()->label(), QStringLiteral("Jump to latest"));
        // Three counterpart messages, timed after the whole page, make the label "3 new messages".
        for (int minute : {1, 2, 3})
            page.deliver(PostgresChangeEvent::insert,
                         message(QString("n%1").arg(minute), kOther, kOwn, later(minute), "New", true));
        QCOMPARE(list->pill()->label(), QStringLiteral("3 new messages"));
        // The user's own message does not add to the count.
        page.deliver(PostgresChangeEvent::insert, message("n4", kOwn, kOther, later(4), "Mine"));
        QCOMPARE(list->pill()->label(), QStringLiteral("3 new messages"));
        // The view stays at its distance from the newest message.
        QCOMPARE(list->offset(), double(ChatDetailController::kNearNewestEnd + 1));

        // The click hides the pill at once; after kJumpMs plus 20 ms on the clock the jump has
        // reached offset 0, the newest end.
        QTest::mouseClick(list->pill(), Qt::LeftButton);
        QVERIFY(!list->isPillShown());
        clock.advance(ChatMessageListPane::kJumpMs + 20);
        QCOMPARE(list->offset(), 0.0);
        QVERIFY(!list->pill()->isVisible());
        QVERIFY(detail->controller()->isNearBottom());
        // The controller's unseen count is reset by the jump.
        QCOMPARE(detail->controller()->unseenCount(), 0);
        // At the newest end a new message shows at the bottom, and no pill.
        page.deliver(PostgresChangeEvent::insert, message("n5", kOther, kOwn, later(5), "Newest", true));
        // The new message's bubble is found by its id, then checked against the bottom edge.
        const QRectF newest = list->bubbleRect(list->indexOfId("n5"));
        QCOMPARE(newest.bottom(),
                 qreal(list->viewport()->height() - chatBubbleStyle().light.bottomInset - chatBubbleStyle().light.gap));
        QVERIFY(!list->isPillShown());
    }

    // Scrolling up to the oldest loaded message brings in the older page above it, and the
    // messages in view stay where they are (so no further page follows by itself).
    void olderMessagesComeInAboveTheView()
    {
        Page page(kCompanyToWorker, pageOf(50, 100));
        ChatDetail* detail = page.open();
        ChatMessageListPane* list = detail->messageList();
        QTRY_COMPARE(list->messageCount(), 50);
        QCOMPARE(page.requests("GET messages"), 1);
        // The older page's answer is set before scrolling, so the request the scroll makes gets
        // it.
        page.host.backend.answer("GET messages", rows(pageOf(51, 50)));

        list->scrollToOffset(list->maxExtent());
        // Taken before the load. After 50 messages come in above, the rect is the same, so the
        // view kept its place.
        const QRectF oldestBefore = list->bubbleRect(list->indexOfId("m100"));
        QTRY_COMPARE(list->messageCount(), 100);
        ChatTestBackend::settle();
        // After settling, exactly one more load has been made; no further page followed by itself.
        QCOMPARE(page.requests("GET messages"), 2);
        QCOMPARE(list->bubbleRect(list->indexOfId("m100")), oldestBefore);
        // The view is no longer within kNearOldestEnd of the oldest end, which is why no further
        // page loads on its own.
        QVERIFY(list->offset() < list->maxExtent() - ChatDetailController::kNearOldestEnd);
        QVERIFY(detail->controller()->hasMore());

        // The user scrolls up again: the next page.
        page.host.backend.answer("GET messages", rows(pageOf(10, 41)));
        list->scrollToOffset(list->maxExtent());
        QTRY_COMPARE(list->messageCount(), 109);
        QVERIFY(!detail->controller()->hasMore());
        QCOMPARE(page.requests("GET messages"), 3);
    }

    void theBackArrowClosesThePage()
    {
        Page page;
        ChatDetail* detail = page.open();
        // Pushes a second entry onto the router's stack so the back arrow has somewhere to return
        // to.
        page.host.router->push(QStringLiteral("/chat/") + kOther);
        QTRY_COMPARE(page.host.router->stack().size(), size_t(2));
        QTest::mouseClick(detail->header()->backButton(), Qt::LeftButton);
        // Going back lands on the worker's chat tab.
        QTRY_COMPARE(page.host.router->currentLocation(), QStringLiteral("/worker/chat"));
        // With nothing to go back to it stays.
        QTest::mouseClick(detail->header()->backButton(), Qt::LeftButton);
        QCOMPARE(page.host.router->currentLocation(), QStringLiteral("/worker/chat"));
    }
};

// QTEST_MAIN creates the application and runs each private slot as a test, with init() before
// each.
QTEST_MAIN(TestChatDetailScreen)
#include "tst_chat_detail_screen.moc"
