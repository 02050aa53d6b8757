// The screen chrome: the header's two forms and its action slot, choice pills in single and
// multiple groups, the anchored popover's placement and closing, and the overview's setters.

#include "clock/manual_clock.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/animation/animated_appear.h"
#include "shared/widgets/animation/stagger_column.h"
#include "shared/widgets/button/app_icon_button.h"
#include "shared/widgets/dashboard/dashboard_overview_section.h"
#include "shared/widgets/dashboard/dashboard_stat_card.h"
#include "shared/widgets/form/app_choice_group.h"
#include "shared/widgets/glass/app_popover.h"
#include "shared/widgets/glass/glass_surface.h"
#include "shared/widgets/nav/app_screen_header.h"
#include "shared/widgets/paint/app_text.h"

#include "shared/widgets/brand/app_brand_logo.h"
#include "shared/widgets/paint/kit_color.h"

#include "gallery_page.h"

#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace talvine;
using namespace talvine::testing;

namespace {

// Runs four rounds of event processing, so that layout requests and other events posted while one
// round is handled get delivered by a later round; it counts rounds and never waits on time.
void settle()
{
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
}

// Returns the labels, not the keys, of the selected pills, in the order of the given list; tests
// compare it with selected() to check that what is drawn agrees with what is chosen.
QStringList values(const QList<AppChoicePill*>& pills)
{
    QStringList out;
    for (AppChoicePill* pill : pills) {
        if (pill->isSelected())
            out.append(pill->label());
    }
    return out;
}

// A window with a button placed `top` pixels from its top, at its right edge.
struct AnchorWindow {
    // The window owns the button as a child, so the button dies with the window. The QPointer
    // turns null if a test deletes the button first.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QPointer<QWidget> button = new QWidget(window.get());
    // The 40×40 button sits 20 px in from the window's right edge. At the default 900 px width it
    // spans x 840 to 879. The window is shown and settled before any popover measures the button's
    // geometry.
    AnchorWindow(int top, QSize size = QSize(900, 700))
    {
        window->resize(size);
        button->setGeometry(size.width() - 60, top, 40, 40);
        window->show();
        settle();
    }
};

// Only the height is fixed, so the popover's panel height follows from this one number.
QWidget* menuContent(int height)
{
    auto* content = new QWidget;
    content->setFixedHeight(height);
    return content;
}

}  // namespace

class TestScreenChrome : public QObject {
    Q_OBJECT
private slots:
    // Starts in the light theme; the tests that switch the theme put light back before they end,
    // so the tests that follow see the same theme.
    void initTestCase() { AppTheme::apply(Brightness::light); }

    void nestedHeaderBackAndTitle();
    void centredTitleStaysCentredBesideActions();
    void rootHeaderHoldsItsLeadingWidgetAndActions();

    void singleGroupKeepsOneChoice();
    void multipleGroupTogglesEach();
    void pillAnimatesItsSelection();
    void pillLooksFollowTheTheme_data();
    void pillLooksFollowTheTheme();

    void popoverPlacement_data();
    void popoverPlacement();
    void popoverClosesOnEscapeAndOutsideClick();
    void popoverClosesWithItsAnchor();
    void popoverDismissAll();
    void popoverCoversAndFrostsWhatLiesBeneath();
    void popoverGivesTheFocusBack_data();
    void popoverGivesTheFocusBack();

    void overviewSettersKeepTheEntrance();

    void gallery_data();
    void gallery();
};

void TestScreenChrome::nestedHeaderBackAndTitle()
{
    // The nested form with a centred title and a back button; the braces set only those two
    // options.
    std::unique_ptr<AppScreenHeader> header(
        AppScreenHeader::nested(QStringLiteral("Applicant Detail"), {.centered = true, .back = true}));
    header->resize(400, 56);
    header->show();
    // The spy is attached before the click so that the single emission is counted.
    QSignalSpy back(header.get(), &AppScreenHeader::backRequested);
    QVERIFY(header->backButton());
    QTest::mouseClick(header->backButton(), Qt::LeftButton);
    QCOMPARE(back.count(), 1);
    QCOMPARE(header->titleText()->text(), QStringLiteral("Applicant Detail"));
    header->setTitle(QStringLiteral("Profile"));
    QCOMPARE(header->titleText()->text(), QStringLiteral("Profile"));

    // Without options there is no back button, yet the header still keeps a height of at least 56.
    std::unique_ptr<AppScreenHeader> plain(AppScreenHeader::nested(QStringLiteral("Jobs")));
    QVERIFY(!plain->backButton());
    QVERIFY(plain->sizeHint().height() >= 56);
}

void TestScreenChrome::centredTitleStaysCentredBesideActions()
{
    std::unique_ptr<AppScreenHeader> header(AppScreenHeader::nested(QStringLiteral("Talent"), {.centered = true}));
    auto* first = new AppIconButton(AppIcon::material(QStringLiteral("notifications")), AppButtonVariant::ghost,
                                    AppButtonSize::sm);
    auto* second
        = new AppIconButton(AppIcon::material(QStringLiteral("tune")), AppButtonVariant::ghost, AppButtonSize::sm);
    // Actions are added left to right, so the one added last ends up rightmost.
    header->addAction(first);
    header->addAction(second);
    header->resize(500, 56);
    header->show();
    settle();
    QCOMPARE(header->actions().size(), 2);
    // Added first stands outermost-left of the slot's order: the last added is at the far right.
    QVERIFY(first->geometry().right() < second->geometry().left());
    // An 8 px right margin: right() is x + width − 1, so for a 500 px header the last pixel is
    // 491.
    QCOMPARE(second->geometry().right(), 500 - 8 - 1);
    const QRect title = header->titleWidget()->geometry();
    // The title is centred on the whole header and not on the space the actions leave; QRect(0, 0,
    // 500, 56).center().x() is 249.
    QCOMPARE(title.center().x(), QRect(0, 0, 500, 56).center().x());
    QVERIFY(title.right() < first->geometry().left());
    // An action deleted by its owner leaves the slot.
    delete first;
    QCOMPARE(header->actions().size(), 1);
}

void TestScreenChrome::rootHeaderHoldsItsLeadingWidgetAndActions()
{
    auto* logo = new QWidget;
    // The leading widget's fixed 96 px height sets the root header's height, as the sizeHint
    // comparison below checks.
    logo->setFixedSize(120, 96);
    std::unique_ptr<AppScreenHeader> header(AppScreenHeader::root(logo));
    auto* bell = new QWidget;
    bell->setFixedSize(40, 40);
    header->addAction(bell);
    header->resize(600, header->sizeHint().height());
    header->show();
    settle();
    QCOMPARE(header->leading(), logo);
    QCOMPARE(header->sizeHint().height(), 96);
    // The same 8 px margin applies on the left for the leading widget.
    QCOMPARE(logo->geometry().left(), 8);
    QCOMPARE(bell->geometry().right(), 600 - 8 - 1);
    QVERIFY(!header->backButton());
}

void TestScreenChrome::singleGroupKeepsOneChoice()
{
    AppChoiceGroup group(AppChoiceGroup::Mode::single);
    // Options are key/label pairs: pill() and selected() use the keys, while values() reads the
    // labels.
    group.setOptions({{"all", "All"}, {"applied", "Applied"}, {"offer", "Offer"}});
    group.setSelected({"all"});
    group.show();
    QSignalSpy changed(&group, &AppChoiceGroup::selectionChanged);
    QTest::mouseClick(group.pill("offer"), Qt::LeftButton);
    QCOMPARE(group.selected(), QStringList{"offer"});
    QCOMPARE(values(group.pills()), QStringList{"Offer"});
    // A tap by the user emits selectionChanged exactly once.
    QCOMPARE(changed.count(), 1);
    // A tap on the chosen pill keeps it.
    QTest::mouseClick(group.pill("offer"), Qt::LeftButton);
    QCOMPARE(group.selected(), QStringList{"offer"});
    QCOMPARE(changed.count(), 1);
    // Setting from code emits nothing; a value outside the options is kept but shows no pill.
    group.setSelected({"remote"});
    QCOMPARE(group.selected(), QStringList{"remote"});
    QVERIFY(values(group.pills()).isEmpty());
    QCOMPARE(changed.count(), 1);

    // With allowEmpty set, a second tap on the chosen pill clears it; in a plain single group
    // (above) that tap keeps it. Plain strings act as both key and label.
    AppChoiceGroup optional(AppChoiceGroup::Mode::single);
    optional.setAllowEmpty(true);
    optional.setOptions(QStringList{"Remote", "Hybrid"});
    optional.show();
    QTest::mouseClick(optional.pill("Hybrid"), Qt::LeftButton);
    QTest::mouseClick(optional.pill("Hybrid"), Qt::LeftButton);
    QVERIFY(optional.selected().isEmpty());
}

void TestScreenChrome::multipleGroupTogglesEach()
{
    // In multiple mode each tap toggles only its own pill.
    AppChoiceGroup group(AppChoiceGroup::Mode::multiple);
    group.setOptions(QStringList{"Full-time", "Part-time", "Contract"});
    group.show();
    QTest::mouseClick(group.pill("Contract"), Qt::LeftButton);
    QTest::mouseClick(group.pill("Full-time"), Qt::LeftButton);
    // Reported in the order of the options, not of the taps.
    QCOMPARE(group.selected(), (QStringList{"Full-time", "Contract"}));
    QTest::mouseClick(group.pill("Contract"), Qt::LeftButton);
    QCOMPARE(group.selected(), QStringList{"Full-time"});
    // Keys act as taps.
    group.pill("Part-time")->setFocus();
    QTest::keyClick(group.pill("Part-time"), Qt::Key_Space);
    QCOMPARE(group.selected(), (QStringList{"Full-time", "Part-time"}));
    // The checked state agrees with selected().
    QVERIFY(group.pill("Part-time")->isChecked());
}

void TestScreenChrome::pillAnimatesItsSelection()
{
    // The clock is moved by hand, so the animation advances only by the amounts given to
    // advance().
    ManualClock clock;
    AppChoicePill pill(QStringLiteral("Remote"));
    pill.setSelected(true);  // before the first show: at once
    QCOMPARE(pill.selectionProgress(), 1.0);
    pill.show();
    settle();
    // Deselecting after the first show animates: the progress is between 0 and 1 after 90 ms and
    // reaches 0 by 190 ms.
    pill.setSelected(false);
    clock.advance(90);
    QVERIFY(pill.selectionProgress() > 0.0 && pill.selectionProgress() < 1.0);
    clock.advance(100);
    QCOMPARE(pill.selectionProgress(), 0.0);
}

void TestScreenChrome::pillLooksFollowTheTheme_data()
{
    QTest::addColumn<Brightness>("brightness");
    QTest::newRow("light") << Brightness::light;
    QTest::newRow("dark") << Brightness::dark;
}

void TestScreenChrome::pillLooksFollowTheTheme()
{
    QFETCH(Brightness, brightness);
    // The theme is applied and then read back through a context widget, so the expected colours
    // are the ones the pill itself would look up.
    AppTheme::apply(brightness);
    QWidget context;
    const AppColorScheme& scheme = AppTheme::of(&context).colorScheme;
    const bool dark = brightness == Brightness::dark;
    // The selected fill is the primary colour's RGB with alpha 0.22 in dark and 0.14 in light,
    // checked to within 0.002.
    const AppChoicePill::Look on = AppChoicePill::lookFor(true, &context, AppChoicePillStyle::standard());
    QCOMPARE(on.fill.rgb(), scheme.primary.rgb());
    QVERIFY(std::abs(on.fill.alphaF() - (dark ? 0.22 : 0.14)) < 0.002);
    QCOMPARE(on.text, scheme.primary);
    const AppChoicePill::Look off = AppChoicePill::lookFor(false, &context, AppChoicePillStyle::standard());
    QCOMPARE(off.text, AppTheme::primaryTextColorOf(&context));
    QCOMPARE(off.border.rgb(), scheme.outline.rgb());
    // The visa style uses its own fixed text colour for each brightness rather than the theme's
    // text colour.
    const AppChoicePill::Look visa = AppChoicePill::lookFor(false, &context, AppChoicePillStyle::visa());
    QCOMPARE(visa.text.rgba(), dark ? 0xFFE7EEFFu : 0xFF152033u);
    // Puts the light theme back for the tests that follow.
    AppTheme::apply(Brightness::light);
}

// The window is 700 px high and the button 40 px. At top 100 the room below is 700 − 140 = 560,
// which is at least 138, so the panel opens downward. At top 600 only 60 px remain below and 600
// above, so it opens upward. At top 40 the 620 px below fall short of 700, but the 40 px above are
// fewer, so it stays below. At top 522 exactly 138 px remain below, and a tie counts as enough.
void TestScreenChrome::popoverPlacement_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("neededBelow");
    QTest::addColumn<bool>("upward");
    QTest::newRow("room below") << 100 << 138 << false;
    QTest::newRow("near the bottom, more room above") << 600 << 138 << true;
    QTest::newRow("short of room below, less above") << 40 << 700 << false;
    QTest::newRow("exactly the room needed") << 700 - 40 - 138 << 138 << false;
}

void TestScreenChrome::popoverPlacement()
{
    QFETCH(int, top);
    QFETCH(int, neededBelow);
    QFETCH(bool, upward);
    AnchorWindow w(top);
    AppPopover* popover = AppPopover::open(w.button, menuContent(120), {.neededBelow = neededBelow});
    settle();
    QCOMPARE(popover->opensUpward(), upward);
    const QRect panel = popover->panel()->geometry();
    const QRect anchor = w.button->geometry();
    // The panel's right edge lines up with the anchor's, and a 10 px gap separates the two
    // vertically. For top 100 the anchor's bottom() is 139, so the panel's top is 150.
    QCOMPARE(panel.right(), anchor.right());
    if (upward)
        QCOMPARE(panel.bottom() + 1, anchor.top() - 10);
    else
        QCOMPARE(panel.top(), anchor.bottom() + 1 + 10);
    popover->close();
}

void TestScreenChrome::popoverClosesOnEscapeAndOutsideClick()
{
    AnchorWindow w(100);
    QPointer<AppPopover> popover = AppPopover::open(w.button, menuContent(80));
    QSignalSpy closed(popover.data(), &AppPopover::closed);
    // A click inside the panel keeps it open.
    QTest::mouseClick(popover, Qt::LeftButton, {}, popover->panel()->geometry().center());
    QCOMPARE(closed.count(), 0);
    QTest::keyClick(popover, Qt::Key_Escape);
    // closed is emitted at once, but the object is deleted only later, so the QPointer is polled
    // until it turns null.
    QCOMPARE(closed.count(), 1);
    QTRY_VERIFY(!popover);

    popover = AppPopover::open(w.button, menuContent(80));
    QSignalSpy closedAgain(popover.data(), &AppPopover::closed);
    // A point far from the panel at the top right counts as an outside click.
    QTest::mouseClick(popover, Qt::LeftButton, {}, QPoint(10, 600));
    QCOMPARE(closedAgain.count(), 1);
    QTRY_VERIFY(!popover);
}

void TestScreenChrome::popoverClosesWithItsAnchor()
{
    AnchorWindow w(100);
    QPointer<AppPopover> popover = AppPopover::open(w.button, menuContent(80));
    QSignalSpy closed(popover.data(), &AppPopover::closed);
    // Deleting the anchor alone closes the popover.
    delete w.button;
    QCOMPARE(closed.count(), 1);
    QTRY_VERIFY(!popover);
}

void TestScreenChrome::popoverDismissAll()
{
    AnchorWindow w(100);
    QPointer<AppPopover> a = AppPopover::open(w.button, menuContent(80));
    QPointer<AppPopover> b = AppPopover::open(w.button, menuContent(40));
    // Both popovers on this window are hidden at once and deleted later.
    AppPopover::dismissAll(w.window.get());
    QVERIFY(a->isHidden() && b->isHidden());
    QTRY_VERIFY(!a && !b);
}

// A widget under the panel (the floating "Post Job" button under a card's menu) neither takes the
// panel's clicks nor shows through it sharply: the panel blurs it into a soft tint.
void TestScreenChrome::popoverCoversAndFrostsWhatLiesBeneath()
{
    AnchorWindow w(100);
    auto* floater = new QWidget(w.window.get());
    floater->setAutoFillBackground(true);
    QPalette palette = floater->palette();
    palette.setColor(QPalette::Window, Qt::black);
    floater->setPalette(palette);
    // The floater starts 100 px left of the anchor's right edge at y 150 and overlaps the panel,
    // which opens 10 px below the button.
    floater->setGeometry(w.button->geometry().right() - 100, 150, 400, 200);
    floater->show();
    QPointer<AppPopover> popover = AppPopover::open(w.button, menuContent(120));
    settle();
    const QRect panel = popover->panel()->geometry();
    const QRect under = panel.intersected(floater->geometry());
    QVERIFY(!under.isEmpty());
    // A hit test at the overlap's centre lands on the popover or inside it, never on the floater
    // beneath.
    QWidget* hit = w.window->childAt(under.center());
    QVERIFY(hit == popover || popover->isAncestorOf(hit));

    // Along a row near the panel's bottom (where its glass is the most translucent) across the
    // floater's left edge, neighbouring pixels differ only a little.
    const QImage shot = w.window->grab().toImage();
    // The row lies 12 px above the panel's bottom. Each x skips 20 px at both sides of the panel,
    // and for each pixel the largest channel difference from its right-hand neighbour is kept.
    const int y = panel.bottom() - 12;
    int steepest = 0;
    for (int x = panel.left() + 20; x < panel.right() - 20; ++x) {
        const QColor a = shot.pixelColor(x, y);
        const QColor b = shot.pixelColor(x + 1, y);
        steepest = std::max(
            {steepest, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
    }
    // A black edge shown sharply would give a step far above 6; the blur keeps every step at 6 or
    // less.
    QVERIFY2(steepest <= 6, qPrintable(QStringLiteral("a step of %1 under the panel").arg(steepest)));
    popover->close();
}

void TestScreenChrome::popoverGivesTheFocusBack_data()
{
    QTest::addColumn<bool>("anchorFocused");
    QTest::newRow("the menu button had it") << true;
    QTest::newRow("nothing had it") << false;
}

// Closing hands the focus back to the widget that had it; it never falls to the next widget of
// the window (which would show the first navigation item as focused).
void TestScreenChrome::popoverGivesTheFocusBack()
{
    QFETCH(bool, anchorFocused);
    QWidget window;
    window.resize(600, 400);
    auto* first = new QPushButton(QStringLiteral("First"), &window);
    first->setGeometry(10, 10, 80, 30);
    auto* anchor = new QPushButton(QStringLiteral("Menu"), &window);
    anchor->setGeometry(500, 60, 40, 40);
    window.show();
    // The window is activated and made active first, because focus calls have no effect in an
    // inactive window.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    if (anchorFocused)
        anchor->setFocus(Qt::MouseFocusReason);
    else if (QApplication::focusWidget())
        QApplication::focusWidget()->clearFocus();
    QPointer<AppPopover> popover = AppPopover::open(anchor, menuContent(80));
    settle();
    // An open popover takes the focus.
    QVERIFY(popover->hasFocus());
    popover->close();
    // After closing, the focus goes back to whatever held it before, and stays null if nothing
    // did.
    QCOMPARE(QApplication::focusWidget(), anchorFocused ? static_cast<QWidget*>(anchor) : nullptr);
    QTRY_VERIFY(!popover);
}

void TestScreenChrome::overviewSettersKeepTheEntrance()
{
    ManualClock clock;
    auto* content = new QWidget;
    DashboardOverviewSection section(QStringLiteral("Welcome back"), QString(),
                                     {new DashboardStatCard("0", "Applied", QColor(0xFF2F6BFF))}, "Recent", content);
    section.resize(800, 600);
    section.show();
    settle();
    // 2000 ms lets every entrance animation finish before the items are recorded.
    clock.advance(2000);
    const QList<AnimatedAppear*> items = section.column()->items();
    for (AnimatedAppear* item : items)
        QCOMPARE(item->progress(), 1.0);

    QPointer<QWidget> oldContent = content;
    auto* list = new QWidget;
    section.setName(QStringLiteral("Ayşe Yılmaz"));
    section.setSectionTitle(QStringLiteral("Recent applications"));
    section.setStatistics({new DashboardStatCard("3", "Applied", QColor(0xFF2F6BFF)),
                           new DashboardStatCard("1", "Interviews", QColor(0xFF6E5BFF))});
    section.setContent(list);
    settle();
    QCOMPARE(section.nameText()->text(), QStringLiteral("Ayşe Yılmaz"));
    QCOMPARE(section.titleText()->text(), QStringLiteral("Recent applications"));
    // Polled, because the replaced cards leave the stats row only after deferred deletion.
    QTRY_COMPARE(section.statsRow()->findChildren<DashboardStatCard*>(QString(), Qt::FindDirectChildrenOnly).size(), 2);
    QCOMPARE(section.content(), list);
    // The replaced content widget is deleted, though only later.
    QTRY_VERIFY(!oldContent);
    // The same blocks, still fully entered: nothing ran again.
    QCOMPARE(section.column()->items(), items);
    for (AnimatedAppear* item : items)
        QCOMPARE(item->progress(), 1.0);
}

void TestScreenChrome::gallery_data()
{
    // Reuses the light and dark rows.
    pillLooksFollowTheTheme_data();
}

// The chrome on the page background in both themes, written to the gallery; the selected pill's
// fill is checked on screen.
void TestScreenChrome::gallery()
{
    QFETCH(Brightness, brightness);
    // The theme is set before the widgets are built; light is restored at the end.
    AppTheme::apply(brightness);
    ManualClock clock;
    GalleryPage gallery(brightness, QSize(560, 520));
    QWidget& page = *gallery.window;
    QVBoxLayout* column = gallery.column;

    auto* root = AppScreenHeader::root(new AppBrandLogo(38, true));
    root->addAction(new AppIconButton(AppIcon::material(QStringLiteral("notifications_none")), AppButtonVariant::ghost,
                                      AppButtonSize::sm));
    column->addWidget(root);
    auto* nested = AppScreenHeader::nested(QStringLiteral("Applicant Detail"), {.centered = true, .back = true});
    column->addWidget(nested);
    auto* single = new AppChoiceGroup(AppChoiceGroup::Mode::single);
    single->setOptions({{"all", "All"}, {"applied", "Applied"}, {"interview", "Interview"}, {"offer", "Offer"}});
    single->setSelected({"applied"});
    column->addWidget(single);
    auto* multiple = new AppChoiceGroup(AppChoiceGroup::Mode::multiple);
    multiple->setOptions(QStringList{"Full-time", "Part-time", "Contract", "Internship"});
    multiple->setSelected({"Full-time", "Contract"});
    column->addWidget(multiple);
    auto* visa = new AppChoiceGroup(AppChoiceGroup::Mode::single, AppChoicePillStyle::visa());
    visa->setOptions(QStringList{"All", "Germany", "Netherlands"});
    visa->setSelected({"Germany"});
    column->addWidget(visa);
    auto* anchor = new QWidget;
    anchor->setFixedSize(40, 40);
    // Right-aligned so that the popover opens at the page's right side.
    column->addWidget(anchor, 0, Qt::AlignRight);
    column->addStretch(1);
    page.show();
    settle();
    // Opened after show and settle so that the anchor already has its geometry; the 1000 ms
    // advance lets the running animations finish before the grab.
    AppPopover::open(anchor, menuContent(96));
    clock.advance(1000);
    settle();

    const QImage image = page.grab().toImage();
    saveGalleryPicture(image, QStringLiteral("chrome"), brightness);

    AppChoicePill* chosen = single->pill("applied");
    // A point 6 px into the chosen pill at mid height, mapped into page coordinates.
    const QPoint inside = chosen->mapTo(&page, QPoint(6, chosen->height() / 2));
    // The expected colour is the selected fill blended over the theme's page background.
    const QColor expected = compositeOver(AppChoicePill::lookFor(true, &page, AppChoicePillStyle::standard()).fill,
                                          AppTheme::backgroundColorOf(brightness));
    // The grab is in device pixels, so the logical point is scaled by the image's pixel ratio.
    const QColor seen = image.pixelColor(inside * image.devicePixelRatio());
    // Only red and blue are compared, each to within 4.
    QVERIFY2(std::abs(seen.red() - expected.red()) <= 4 && std::abs(seen.blue() - expected.blue()) <= 4,
             qPrintable(seen.name() + QStringLiteral(" vs ") + expected.name()));
    // Puts the light theme back for the tests that follow.
    AppTheme::apply(Brightness::light);
}

QTEST_MAIN(TestScreenChrome)
#include "tst_screen_chrome.moc"
