/*
 * Exercises AppClickable inside a parent window that counts the presses reaching it. Each test
 * builds a fresh Fixture, drives the surface with simulated mouse, key, hover and accessibility
 * input, and then checks several results: the clicked signal, the parent's press count, rendered
 * pixels, cursor, focus policy, accessibility role and state, and the press-scale effect. The
 * activation test is table driven: activation_data gives each gesture with enabled and clickable
 * flags and the expected counts, and activation replays each row through perform. Pixel checks
 * render the surface alone over white with Fixture::shot and compare colours with near.
 */
#include "clock/manual_clock.h"
#include "core/theme/app_theme.h"
#include "log_capture.h"
#include "shared/widgets/button/app_clickable.h"
#include "shared/widgets/paint/kit_color.h"

#include <QAccessible>
#include <QGraphicsOpacityEffect>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace talvine;

namespace {

// Counts the presses that reach it (those its children let through).
class Parent : public QWidget {
public:
    // Stays 0 while the surface accepts presses, so a count of 1 shows that a press went on to the
    // window.
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        event->accept();
    }
};

// The layout reparents the surface to the window, so destroying the window also deletes the
// surface; the window is declared first and so is built before it.
struct Fixture {
    Parent window;
    AppClickable* surface = new AppClickable;
    Fixture()
    {
        window.setPalette(AppTheme::light().palette());
        auto* layout = new QVBoxLayout(&window);
        // With 20-pixel margins, the 160x100 window holds the 120x60 surface exactly: 20 + 120 +
        // 20 = 160 and 20 + 60 + 20 = 100.
        layout->setContentsMargins(20, 20, 20, 20);
        // A fixed size keeps (60, 30) at the centre of the surface, the point used by the gestures
        // and the pixel checks.
        surface->setFixedSize(120, 60);
        surface->setAccessibleName(QStringLiteral("Worker"));
        layout->addWidget(surface);
        window.resize(160, 100);
        window.show();
        // A failed exposure only warns, so the test still runs, and the later mouse and paint
        // checks decide the outcome.
        if (!QTest::qWaitForWindowExposed(&window))
            qWarning("the window was not exposed");
    }
    // The surface alone, painted over a white page.
    QImage shot() const
    {
        QImage image(surface->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        // Only DrawChildren is passed, not DrawWindowBackground, so wherever the surface paints
        // nothing the white fill stays visible.
        surface->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
};

enum class Gesture { click, pressThenLeaveBeforeRelease, returnKey, enterKey, spaceKey, otherKey };

// All positions are local to the surface.
void perform(Fixture& f, Gesture gesture)
{
    AppClickable* s = f.surface;
    switch (gesture) {
    case Gesture::click:
        QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(60, 30));
        break;
    case Gesture::pressThenLeaveBeforeRelease:
        QTest::mousePress(s, Qt::LeftButton, {}, QPoint(60, 30));
        // A release at x = 200 lies beyond the 120-pixel width, so the press ends outside the
        // surface.
        QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(200, 30));
        break;
    case Gesture::returnKey:
        QTest::keyClick(s, Qt::Key_Return);
        break;
    case Gesture::enterKey:
        QTest::keyClick(s, Qt::Key_Enter);
        break;
    case Gesture::spaceKey:
        QTest::keyClick(s, Qt::Key_Space);
        break;
    case Gesture::otherKey:
        QTest::keyClick(s, Qt::Key_A);
        break;
    }
}

// Only red, green and blue are compared, so alpha is ignored. With the default tolerance, (253,
// 254, 255) is near white but (252, 255, 255) is not.
bool near(const QColor& a, const QColor& b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

}  // namespace

// Registering Gesture lets addColumn<Gesture> and QFETCH store it in the data table.
Q_DECLARE_METATYPE(Gesture)

class TestAppClickable : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTheme::apply(Brightness::light); }
    void activation_data();
    void activation();
    void inkAndRingFollowTheState();
    void cursorAndFocusFollowTheState();
    void tellsAssistiveTechnologyWhatItIs();
    void pressScaleShrinksWhilePressed();
};

void TestAppClickable::activation_data()
{
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("clickable");
    QTest::addColumn<bool>("activated");
    QTest::addColumn<int>("parentPresses");
    QTest::newRow("click") << Gesture::click << true << true << true << 0;
    // The surface takes the press, so the parent counts none, but a release outside gives no
    // signal.
    QTest::newRow("released outside") << Gesture::pressThenLeaveBeforeRelease << true << true << false << 0;
    QTest::newRow("return") << Gesture::returnKey << true << true << true << 0;
    QTest::newRow("enter") << Gesture::enterKey << true << true << true << 0;
    QTest::newRow("space") << Gesture::spaceKey << true << true << true << 0;
    QTest::newRow("another key") << Gesture::otherKey << true << true << false << 0;
    // A disabled surface leaves the press to the parent, which counts 1. Key rows show 0 because
    // Parent counts only mouse presses.
    QTest::newRow("disabled: the press goes on") << Gesture::click << false << true << false << 1;
    QTest::newRow("disabled: return") << Gesture::returnKey << false << true << false << 0;
    QTest::newRow("not clickable: the press goes on") << Gesture::click << true << false << false << 1;
    QTest::newRow("not clickable: return") << Gesture::returnKey << true << false << false << 0;
}

void TestAppClickable::activation()
{
    QFETCH(Gesture, gesture);
    QFETCH(bool, enabled);
    QFETCH(bool, clickable);
    QFETCH(bool, activated);
    QFETCH(int, parentPresses);
    Fixture f;
    f.surface->setClickable(clickable);
    f.surface->setEnabled(enabled);
    f.surface->setFocus(Qt::TabFocusReason);
    // The spy is attached after setup, so it counts only the gesture and the click() call that
    // follows.
    QSignalSpy clicks(f.surface, &AppClickable::clicked);
    perform(f, gesture);
    QCOMPARE(clicks.count(), activated ? 1 : 0);
    QCOMPARE(f.window.presses, parentPresses);
    // No row may leave the surface pressed, including the release outside.
    QVERIFY(!f.surface->isPressed());
    // click() acts exactly when a tap would.
    f.surface->click();
    // For example, "click" expects 1 + 1 = 2, "another key" 0 + 1 = 1, and "disabled: return" 0 +
    // 0 = 0.
    QCOMPARE(clicks.count(), (activated ? 1 : 0) + (enabled && clickable ? 1 : 0));
}

void TestAppClickable::inkAndRingFollowTheState()
{
    Fixture f;
    f.surface->setInkRadius(12);
    const QColor page(Qt::white);
    const QPoint centre(60, 30);
    const QPoint edge(1, 30);  // on the ring, 1 inside the edge
    QImage rest = f.shot();
    QVERIFY(near(rest.pixelColor(centre), page));
    QVERIFY(near(rest.pixelColor(edge), page));

    // A synthetic enter event sets hover without moving the real cursor; the local, window and
    // global positions all point at the centre.
    QEnterEvent enter(QPointF(60, 30), QPointF(60, 30), f.surface->mapToGlobal(QPointF(60, 30)));
    QApplication::sendEvent(f.surface, &enter);
    QVERIFY(f.surface->isHovered());
    QVERIFY(near(f.shot().pixelColor(centre), compositeOver(AppTheme::glassHoverOverlayColorOf(f.surface), page)));
    QTest::mousePress(f.surface, Qt::LeftButton, {}, centre);
    QVERIFY(near(f.shot().pixelColor(centre), compositeOver(AppTheme::glassPressOverlayColorOf(f.surface), page)));
    QTest::mouseRelease(f.surface, Qt::LeftButton, {}, centre);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(f.surface, &leave);
    QVERIFY(near(f.shot().pixelColor(centre), page));

    // The ring shows for keyboard focus only; a disabled surface shows neither ink nor ring.
    f.surface->setFocus(Qt::MouseFocusReason);
    QVERIFY(f.surface->hasFocus());
    // Focus taken for a mouse reason counts as focus but not as visible focus, so the edge point
    // stays page-white.
    QVERIFY(!f.surface->hasVisibleFocus());
    QVERIFY(near(f.shot().pixelColor(edge), page));
    // Clearing first makes the next call a new focus-in that carries the tab reason.
    f.surface->clearFocus();
    f.surface->setFocus(Qt::TabFocusReason);
    QVERIFY(f.surface->hasVisibleFocus());
    // The ring is expected to be primary at alpha 0.55 over white, checked with a tolerance of 12
    // instead of 2.
    const QColor ring = compositeOver(withAlpha(AppTheme::of(f.surface).colorScheme.primary, 0.55), page);
    QVERIFY(near(f.shot().pixelColor(QPoint(1, 30)), ring, 12));
    QVERIFY(near(f.shot().pixelColor(centre), page));
    // Hover is sent again so that the disabled check runs on a surface that is both hovered and
    // focused.
    QApplication::sendEvent(f.surface, &enter);
    f.surface->setEnabled(false);
    QVERIFY(near(f.shot().pixelColor(centre), page));
    QVERIFY(near(f.shot().pixelColor(edge), page));
}

void TestAppClickable::cursorAndFocusFollowTheState()
{
    Fixture f;
    QCOMPARE(f.surface->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(f.surface->focusPolicy(), Qt::StrongFocus);
    f.surface->setEnabled(false);
    QCOMPARE(f.surface->cursor().shape(), Qt::ArrowCursor);
    f.surface->setEnabled(true);
    QCOMPARE(f.surface->cursor().shape(), Qt::PointingHandCursor);
    // Not clickable: a plain widget with the parent's cursor, out of the focus chain.
    f.window.setCursor(Qt::IBeamCursor);
    f.surface->setClickable(false);
    QCOMPARE(f.surface->focusPolicy(), Qt::NoFocus);
    // With WA_SetCursor cleared, the surface inherits the cursor, so it shows the window's I-beam.
    QVERIFY(!f.surface->testAttribute(Qt::WA_SetCursor));
    QCOMPARE(f.surface->cursor().shape(), Qt::IBeamCursor);
}

void TestAppClickable::tellsAssistiveTechnologyWhatItIs()
{
    Fixture f;
    // The interface is fetched once and reused; the later checks show that role and state follow
    // each change made to the surface.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(f.surface);
    QVERIFY(a);
    QCOMPARE(a->role(), QAccessible::Button);
    QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Worker"));
    QVERIFY(a->state().focusable);
    QVERIFY(!a->state().checkable);
    QAccessibleActionInterface* actions = a->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    QSignalSpy clicks(f.surface, &AppClickable::clicked);
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicks.count(), 1);

    // A choice: a checkable radio button whose checked state is told.
    f.surface->setCheckable(true);
    QCOMPARE(a->role(), QAccessible::RadioButton);
    QVERIFY(a->state().checkable);
    QVERIFY(!a->state().checked);
    f.surface->setChecked(true);
    QVERIFY(a->state().checked);

    // Disabled: unavailable and without the press action.
    f.surface->setEnabled(false);
    QVERIFY(a->state().disabled);
    QVERIFY(!actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // Invoking the press action while disabled must not emit, so the count stays at 1.
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicks.count(), 1);

    f.surface->setEnabled(true);
    f.surface->setAccessibleRole(QAccessible::ListItem);
    QCOMPARE(a->role(), QAccessible::ListItem);
}

void TestAppClickable::pressScaleShrinksWhilePressed()
{
    // Animation time moves only through clock.advance, so the scale values read below are exact.
    ManualClock clock;
    Fixture f;
    QCOMPARE(f.surface->currentScale(), 1.0);
    f.surface->setPressScale(true);
    QVERIFY(f.surface->graphicsEffect());
    QTest::mousePress(f.surface, Qt::LeftButton, {}, QPoint(60, 30));
    clock.advance(120);
    // 120 ms after the press the scale is exactly 0.96; 240 ms after the release it is back to
    // 1.0.
    QCOMPARE(f.surface->currentScale(), 0.96);
    QTest::mouseRelease(f.surface, Qt::LeftButton, {}, QPoint(60, 30));
    clock.advance(240);
    QCOMPARE(f.surface->currentScale(), 1.0);

    // A surface that has an effect of its own keeps it; the refusal is logged.
    LogCapture log;
    auto* own = new QGraphicsOpacityEffect;
    // Being parented to the window, it is deleted with the fixture, and the widget takes ownership
    // of the effect set on it.
    auto* other = new AppClickable(&f.window);
    other->setGraphicsEffect(own);
    other->setPressScale(true);
    QCOMPARE(other->graphicsEffect(), own);
    // The refusal is a warning in the talvine.ui category whose text contains "PressScale".
    QVERIFY(log.contains(QStringLiteral("talvine.ui"), QtWarningMsg, QStringLiteral("PressScale")));
}

QTEST_MAIN(TestAppClickable)
#include "tst_app_clickable.moc"
