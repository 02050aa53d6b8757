/*
 * Tests the shared animation widgets against a ManualClock that each test creates first, then
 * moves forward with advance by exact milliseconds, so timers, controllers, entrances, press
 * scaling and typing are checked at known points in time. init forces animations on for every test
 * and cleanup lifts the override again, so the tests that need animations off, or need the
 * desktop's own setting, change it themselves. Several tests step to one millisecond before a
 * deadline and then onto it, which pins durations exactly rather than approximately.
 */
#include "clock/manual_clock.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/animation/animated_appear.h"
#include "shared/widgets/animation/animation_controller.h"
#include "shared/widgets/animation/animation_settings.h"
#include "shared/widgets/animation/motion_curves.h"
#include "shared/widgets/animation/press_scale.h"
#include "shared/widgets/animation/stagger_column.h"
#include "shared/widgets/animation/typewriter_text.h"
#include "shared/widgets/paint/kit_font.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace talvine;

class TestMotion : public QObject {
    Q_OBJECT
private slots:
    void init() { AnimationSettings::setAnimationsDisabledOverride(false); }
    // Clearing the override hands the choice back to whatever AnimationSettings reads when nothing
    // is forced.
    void cleanup() { AnimationSettings::setAnimationsDisabledOverride(std::nullopt); }
    void clockFiresTimersInOrderAndSkipsDeadContexts();
    void controllerScalesPartialRuns();
    void entranceCurve();
    void appearRunsAfterItsDelay();
    void delayedStartAfterRemovalDoesNothing();
    void staggerDelays();
    void pressScaleShrinksAndSpringsBack();
    void typewriterDuration_data();
    void typewriterDuration();
    void typewriterTypesAfterItsDelay();
    void typewriterEmptyTextSchedulesNothing();
    void typewriterShowsAllWhenAnimationsAreOff();
    void typewriterFollowsTheUiEffects_data();
    void typewriterFollowsTheUiEffects();
    void typewriterRestartsOnlyOnChange();
};

void TestMotion::clockFiresTimersInOrderAndSkipsDeadContexts()
{
    ManualClock clock;
    QStringList fired;
    // Timers are scheduled out of order, 30 ms before 10 ms, so the order in which they fire must
    // follow their due time, not the order of the calls.
    const ClockTimer b = clock.callAfter(30, [&] { fired << "b"; });
    const ClockTimer a = clock.callAfter(10, [&] { fired << "a"; });
    auto dies = std::make_unique<ClockTimer>(clock.callAfter(20, [&] { fired << "dead"; }));
    ClockTimer cancelled = clock.callAfter(25, [&] { fired << "cancelled"; });
    // Resetting one handle and destroying the other must both drop their callbacks, leaving only a
    // at 10 ms and b at 30 ms.
    cancelled.reset();
    dies.reset();  // the timer's owner is gone
    // At 29 ms the 20 and 25 ms timers would already have fired had they survived; one more
    // millisecond then reaches b.
    clock.advance(29);
    QCOMPARE(fired, QStringList{"a"});
    clock.advance(1);
    QCOMPARE(fired, (QStringList{"a", "b"}));
}

void TestMotion::controllerScalesPartialRuns()
{
    ManualClock clock;
    AnimationController c;
    // Forward runs take 120 ms and full reverse runs 240 ms.
    c.setDuration(120);
    c.setReverseDuration(240);
    QSignalSpy done(&c, &AnimationController::completed);
    c.forward();
    clock.advance(60);
    QCOMPARE(c.value(), 0.5);
    // Back from the middle takes half of the reverse duration.
    c.reverse();
    // Reversing from 0.5 covers half the range, so it takes 0.5 × 240 = 120 ms: at 119 the value
    // is still above zero, and at 120 it is exactly zero.
    clock.advance(119);
    QVERIFY(c.value() > 0.0);
    clock.advance(1);
    QCOMPARE(c.value(), 0.0);
    // completed fires once, when the reverse run ends; the forward run was interrupted halfway.
    QCOMPARE(done.count(), 1);
}

void TestMotion::entranceCurve()
{
    const QEasingCurve& curve = MotionCurves::entrance();
    QCOMPARE(curve.valueForProgress(0.0), 0.0);
    QCOMPARE(curve.valueForProgress(1.0), 1.0);
    // Fast start: most of the way after a quarter of the time.
    QVERIFY(curve.valueForProgress(0.25) > 0.7);
    // The ease-out curve is pinned at its midpoint to within 0.01.
    QVERIFY(qAbs(MotionCurves::easeOut().valueForProgress(0.5) - 0.6847) < 0.01);
}

void TestMotion::appearRunsAfterItsDelay()
{
    ManualClock clock;
    AnimatedAppear appear(new QLabel("x"), 100);
    // The 100 ms argument is the delay before the entrance starts, checked one millisecond short
    // of it and then on it.
    clock.advance(99);
    QVERIFY(!appear.hasStarted());
    QCOMPARE(appear.progress(), 0.0);
    clock.advance(1);
    QVERIFY(appear.hasStarted());
    // At 400 ms, 300 ms into the run, progress is above 0.9 but not complete; by 700 ms it is
    // exactly 1.
    clock.advance(300);
    QVERIFY(appear.progress() > 0.9 && appear.progress() < 1.0);
    clock.advance(300);
    QCOMPARE(appear.progress(), 1.0);
    QVERIFY(appear.graphicsEffect() == nullptr);  // at rest the child paints unshifted
}

void TestMotion::delayedStartAfterRemovalDoesNothing()
{
    ManualClock clock;
    auto* appear = new AnimatedAppear(new QLabel("x"), 200);
    QCOMPARE(clock.nextDelay(), 200);  // the start waits on the clock
    // Deleting the widget must take its pending start off the clock, so advancing past 200 ms
    // afterwards fires nothing.
    delete appear;
    QCOMPARE(clock.pendingCount(), 0);  // and goes with the widget
    clock.advance(1000);
    QCOMPARE(clock.pendingCount(), 0);
}

void TestMotion::staggerDelays()
{
    ManualClock clock;
    // With 18 as the argument, the first item waits 0 ms and the fourth 180 ms.
    StaggerColumn column({new QLabel("1"), new QLabel("2"), new QLabel("3"), new QLabel("4")}, 18);
    QCOMPARE(column.items().size(), 4);
    QCOMPARE(column.items()[0]->delayMs(), 0);
    QCOMPARE(column.items()[3]->delayMs(), 180);
    // At 179 ms the third item has started and the fourth has not; the step to 180 ms starts it.
    clock.advance(179);
    QVERIFY(!column.items()[3]->hasStarted());
    QVERIFY(column.items()[2]->hasStarted());
    clock.advance(1);
    QVERIFY(column.items()[3]->hasStarted());
}

void TestMotion::pressScaleShrinksAndSpringsBack()
{
    ManualClock clock;
    auto* child = new QLabel("card");
    PressScale press(child);
    press.resize(200, 80);
    press.show();
    QTest::mousePress(child, Qt::LeftButton, {}, QPoint(20, 20));
    clock.advance(120);
    // After a press held for 120 ms the scale has settled at 0.96.
    QCOMPARE(press.currentScale(), 0.96);
    // The press turns into a drag: the tap is cancelled and the card springs back over 240 ms.
    QMouseEvent move(QEvent::MouseMove, QPointF(120, 20), child->mapToGlobal(QPointF(120, 20)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    // The move keeps the left button held and lands 100 px from the press point, which cancels the
    // press.
    QApplication::sendEvent(child, &move);
    QVERIFY(!press.isPressed());
    // The spring back takes 240 ms: at 200 ms the scale is still below 1, and at 240 ms it is
    // exactly 1.
    clock.advance(200);
    QVERIFY(press.currentScale() < 1.0);
    clock.advance(40);
    QCOMPARE(press.currentScale(), 1.0);
}

void TestMotion::typewriterDuration_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("duration");
    // The rows fit max(900, 38 ms per character): 23 × 38 = 874 is raised to 900, 24 × 38 = 912
    // and 50 × 38 = 1900.
    QTest::newRow("10 characters") << 10 << 900;
    QTest::newRow("23 characters") << 23 << 900;
    QTest::newRow("24 characters") << 24 << 912;
    QTest::newRow("50 characters") << 50 << 1900;
}

void TestMotion::typewriterDuration()
{
    QFETCH(int, length);
    QFETCH(int, duration);
    QCOMPARE(TypewriterText::durationForText(QString(length, QLatin1Char('a'))), duration);
}

void TestMotion::typewriterTypesAfterItsDelay()
{
    ManualClock clock;
    // The last argument, 120, is the delay before typing starts; the accessible name carries the
    // full text even while nothing is visible.
    TypewriterText text("Connect with ambition", kitFont(26, 700), Qt::black, 120);
    QCOMPARE(text.visibleText(), QString());
    QCOMPARE(text.accessibleName(), QStringLiteral("Connect with ambition"));
    clock.advance(120);
    // When the delay has only just passed nothing is typed yet. These 21 characters take 900 ms,
    // so 450 ms shows part of them and 900 ms shows all of them.
    QCOMPARE(text.visibleCount(), 0);
    clock.advance(450);
    QVERIFY(text.visibleCount() > 0 && text.visibleCount() < text.text().size());
    clock.advance(450);
    QCOMPARE(text.visibleText(), QStringLiteral("Connect with ambition"));
}

void TestMotion::typewriterEmptyTextSchedulesNothing()
{
    ManualClock clock;
    // Empty text is empty at once, without the clock being advanced.
    TypewriterText text(QString(), kitFont(26), Qt::black, 120);
    QCOMPARE(text.visibleText(), QString());
    QCOMPARE(text.visibleCount(), 0);
}

void TestMotion::typewriterShowsAllWhenAnimationsAreOff()
{
    ManualClock clock;
    // With animations forced off, the text is complete as soon as it is built, and isAnimated is
    // false.
    AnimationSettings::setAnimationsDisabledOverride(true);
    TypewriterText text("Whole text", kitFont(26), Qt::black, 120);
    QVERIFY(!text.isAnimated());
    QCOMPARE(text.visibleText(), QStringLiteral("Whole text"));
}

void TestMotion::typewriterFollowsTheUiEffects_data()
{
    QTest::addColumn<bool>("effects");
    QTest::newRow("UI effects on") << true;
    QTest::newRow("UI effects off") << false;
}

// The desktop's UI effects setting, as Qt holds it, with nothing forced by the test.
void TestMotion::typewriterFollowsTheUiEffects()
{
    QFETCH(bool, effects);
    ManualClock clock;
    // The override is cleared so that the typewriter reads Qt's UI_General effect flag.
    AnimationSettings::setAnimationsDisabledOverride(std::nullopt);
    const bool before = QApplication::isEffectEnabled(Qt::UI_General);
    // The flag is set only around construction and then restored; the choice is made when the text
    // is built, and later tests see the original setting.
    QApplication::setEffectEnabled(Qt::UI_General, effects);
    TypewriterText text("Whole text", kitFont(26), Qt::black, 120);
    QApplication::setEffectEnabled(Qt::UI_General, before);
    QCOMPARE(text.isAnimated(), effects);
    QCOMPARE(text.visibleText(), effects ? QString() : QStringLiteral("Whole text"));
    QCOMPARE(text.accessibleName(), QStringLiteral("Whole text"));
}

void TestMotion::typewriterRestartsOnlyOnChange()
{
    ManualClock clock;
    TypewriterText text("First", kitFont(26), Qt::black, 0);
    clock.advance(1000);
    QCOMPARE(text.visibleText(), QStringLiteral("First"));
    // Setting the same text with the same delay keeps the finished text instead of typing it again
    // from nothing.
    text.setTextAndDelay("First", 0);
    QCOMPARE(text.visibleText(), QStringLiteral("First"));
    // A different text restarts at zero characters and is complete after durationMs.
    text.setText("Second headline");
    QCOMPARE(text.visibleCount(), 0);
    clock.advance(text.durationMs());
    QCOMPARE(text.visibleText(), QStringLiteral("Second headline"));
}

QTEST_MAIN(TestMotion)
#include "tst_motion.moc"
