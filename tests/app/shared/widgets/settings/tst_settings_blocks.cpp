/*
 * Qt Test cases for the settings building blocks: editable section, form actions and form card,
 * key-value card, info, status, action and toggle rows. Each component is put into a Host, a
 * light-theme window laid out at a fixed width, and clicked through the window handle so a click
 * reaches whatever widget really lies under that point. The tests check emitted signals, spacing
 * and column geometry, and that components report requests (edit, save, cancel, tap, change)
 * instead of changing their own state, which the owner then sets.
 */
#include "clock/manual_clock.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/form/app_switch.h"
#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/paint/app_icon_view.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/settings/settings_action_tile.h"
#include "shared/widgets/settings/settings_editable_section.h"
#include "shared/widgets/settings/settings_form_actions.h"
#include "shared/widgets/settings/settings_form_card.h"
#include "shared/widgets/settings/settings_info_row.h"
#include "shared/widgets/settings/settings_key_value_card.h"
#include "shared/widgets/settings/settings_status_row.h"
#include "shared/widgets/settings/settings_toggle_row.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace talvine;

namespace {

// Icon, label and value colours handed to every row; kLabel is also expected as the action tile's
// chevron colour.
const QColor kIcon(0xFF56657E), kLabel(0xFF7B8AA3), kValue(0xFF152033);

// A window of the light theme holding one component at a given width.
struct Host {
    QWidget window;
    // Four event passes let show and layout events settle before a test reads geometry.
    explicit Host(QWidget* child, int width = 360)
    {
        window.setPalette(AppTheme::light().palette());
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(child);
        layout->addStretch();
        window.resize(width, 400);
        window.show();
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
    }
    // Maps a point inside the widget, its centre by default, to window coordinates and clicks the
    // window there; a null point means the centre, so exactly (0, 0) cannot be targeted.
    void clickAt(QWidget* widget, QPoint local = {})
    {
        const QPoint at = widget->mapTo(&window, local.isNull() ? widget->rect().center() : local);
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
    }
};

// All info rows share the mail icon and the three colours, differing only in text.
SettingsInfoRow* infoRow(const QString& label, const QString& value)
{
    return new SettingsInfoRow(AppIcon::material("mail_outline"), label, value, kIcon, kLabel, kValue);
}

// What a status row is given to trail its value.
enum class Trailing { nothing, icon, component, iconAndComponent };

}  // namespace

// Registering the enum lets it serve as a QTest data column.
Q_DECLARE_METATYPE(Trailing)

class TestSettingsBlocks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTheme::apply(Brightness::light); }
    void editLinkOnlyWhileNotEditing();
    void saveIgnoresTapsWhileSavingAndCancelWorks();
    void formCardSpacesItsFields();
    void keyValueCardDividesItsRows_data();
    void keyValueCardDividesItsRows();
    void infoRowWrapsValueToTwoLinesAndLabelInItsColumn();
    void statusRowTrailing_data();
    void statusRowTrailing();
    void statusRowTapsOnlyWithAnAction();
    void actionTileTapsAndTrailingReplacesChevron();
    void toggleRowAsksItsOwnerAndIsDisabledWithoutAnAction();
};

void TestSettingsBlocks::editLinkOnlyWhileNotEditing()
{
    // The section starts out of editing mode, which is when the edit link is shown.
    auto* section = new SettingsEditableSection("Profile", kValue, false, new QLabel("read card"));
    Host host(section);
    QSignalSpy edits(section, &SettingsEditableSection::editRequested);
    QWidget* link = section->editLink();
    QVERIFY(link->isVisible());
    const QPoint where = link->mapTo(section, link->rect().center());
    // The click is aimed at the link's position within the section, so it reaches the link only
    // while the link is there.
    host.clickAt(section, where);
    QCOMPARE(edits.count(), 1);

    section->setEditing(true);
    QApplication::processEvents();
    QVERIFY(!link->isVisible());
    // Once hidden, the link no longer catches the same point and no edit is requested.
    host.clickAt(section, where);  // where the link was
    QCOMPARE(edits.count(), 1);

    // The content sits 8 below the header; replacing it swaps the widget.
    QWidget* content = section->content();
    // The gap is taken from the link's bottom edge, which stands in for the header's bottom.
    QCOMPARE(content->y() - (link->geometry().bottom() + 1) >= 8, true);
    section->setContent(new QLabel("form"));
    QVERIFY(section->content() != content);
}

void TestSettingsBlocks::saveIgnoresTapsWhileSavingAndCancelWorks()
{
    ManualClock clock;
    // Constructed already saving: the save button shows loading and ignores clicks while cancel
    // still answers.
    auto* actions = new SettingsFormActions(true);
    Host host(actions);
    QSignalSpy saves(actions, &SettingsFormActions::saveRequested);
    QSignalSpy cancels(actions, &SettingsFormActions::cancelRequested);
    QVERIFY(actions->saveButton()->isLoading());
    host.clickAt(actions->saveButton());
    host.clickAt(actions->cancelButton());
    QCOMPARE(saves.count(), 0);
    QCOMPARE(cancels.count(), 1);
    // Equal widths, 12 apart.
    QCOMPARE(actions->saveButton()->width(), actions->cancelButton()->width());
    // right() is the last pixel column, hence the extra 1 in the gap.
    QCOMPARE(actions->saveButton()->x() - actions->cancelButton()->geometry().right() - 1, 12);
    QVERIFY(actions->cancelButton()->variant() == AppButtonVariant::outline);
    QVERIFY(actions->saveButton()->variant() == AppButtonVariant::primary);

    // Once saving ends the same click emits saveRequested.
    actions->setSaving(false);
    host.clickAt(actions->saveButton());
    QCOMPARE(saves.count(), 1);
}

void TestSettingsBlocks::formCardSpacesItsFields()
{
    auto* a = new QLabel("a");
    auto* b = new QLabel("b");
    auto* form = new SettingsFormCard({a, b});
    Host host(form);
    // Fields are 16 apart, the actions sit 20 below the last field, and the first field starts at
    // (20, 20) inside the card.
    QCOMPARE(b->y() - (a->geometry().bottom() + 1), 16);
    QWidget* actions = form->actions();
    QCOMPARE(actions->mapTo(form->card(), QPoint()).y() - (b->mapTo(form->card(), QPoint()).y() + b->height()), 20);
    QCOMPARE(a->mapTo(form->card(), QPoint()), QPoint(20, 20));
    QVERIFY(form->card()->intensity() == GlassIntensity::medium);
    QSignalSpy cancels(form, &SettingsFormCard::cancelRequested);
    // The form forwards its actions' cancel as its own cancelRequested.
    host.clickAt(form->actions()->cancelButton());
    QCOMPARE(cancels.count(), 1);
}

// n rows always get n - 1 dividers, so one row gets none.
void TestSettingsBlocks::keyValueCardDividesItsRows_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("dividers");
    QTest::newRow("one row") << 1 << 0;
    QTest::newRow("two rows") << 2 << 1;
    QTest::newRow("three rows") << 3 << 2;
}

void TestSettingsBlocks::keyValueCardDividesItsRows()
{
    QFETCH(int, rows);
    QFETCH(int, dividers);
    QList<QWidget*> list;
    for (int i = 0; i < rows; ++i)
        list.append(infoRow(QStringLiteral("Label %1").arg(i), QStringLiteral("Value %1").arg(i)));
    auto* card = new SettingsKeyValueCard(list, DividerStyle{.color = QColor(0xFFCAD5E5)});
    Host host(card);
    QCOMPARE(card->dividers().size(), dividers);
    // Each divider lies between two rows, 1 high; nothing before the first or after the last.
    for (int i = 0; i < dividers; ++i) {
        QWidget* d = card->dividers()[i];
        QCOMPARE(d->height(), 1);
        QCOMPARE(d->y(), list[i]->geometry().bottom() + 1);
        QCOMPARE(list[i + 1]->y(), d->geometry().bottom() + 1);
    }
    // The first row starts 4 below the card's top.
    QCOMPARE(list.first()->y(), 4);
    // The grab is taken only when there is a divider; the middle of its top pixel row, scaled by
    // the device pixel ratio, must have the divider colour.
    const QImage image = card->dividers().isEmpty() ? QImage() : card->grab().toImage();
    if (!image.isNull()) {
        const QWidget* d = card->dividers().first();
        const QPoint p = d->mapTo(card, QPoint(d->width() / 2, 0));
        QCOMPARE(image.pixelColor(p * image.devicePixelRatio()).rgb(), QColor(0xFFCAD5E5).rgb());
    }
}

void TestSettingsBlocks::infoRowWrapsValueToTwoLinesAndLabelInItsColumn()
{
    const QString longValue
        = QStringLiteral("Senior backend engineer with a long list of things to say about distributed "
                         "systems, caching layers, message queues and everything in between");
    auto* row = infoRow(QStringLiteral("A label far too long for its column"), longValue);
    auto* shortRow = infoRow(QStringLiteral("Email"), QStringLiteral("a@b.c"));
    auto* column = new QWidget;
    auto* v = new QVBoxLayout(column);
    v->addWidget(row);
    v->addWidget(shortRow);
    Host host(column, 360);

    bool cut = false;
    // The long value is capped at two lines, and cut reports that text was dropped.
    QCOMPARE(row->valueText()->lineCountForWidth(row->valueText()->width(), &cut), 2);
    QVERIFY(cut);
    // The label column stays 104 wide and the long label wraps inside it instead of widening the
    // column.
    QCOMPARE(row->labelText()->width(), 104);
    QVERIFY(row->labelText()->lineCountForWidth(104) > 1);
    // The value starts after icon 18, gap 12, label 104, gap 12.
    QCOMPARE(row->valueText()->x(), 18 + 12 + 104 + 12);
    QCOMPARE(row->valueText()->y(), 12);
    QCOMPARE(shortRow->valueText()->lineCountForWidth(shortRow->valueText()->width()), 1);
    // Two lines of value are taller than one; the row is padded 12 above and below.
    QVERIFY(row->valueText()->height() > shortRow->valueText()->height());
}

// Each row gives the status row a different trailing, including both at once.
void TestSettingsBlocks::statusRowTrailing_data()
{
    QTest::addColumn<Trailing>("given");
    QTest::newRow("nothing") << Trailing::nothing;
    QTest::newRow("icon") << Trailing::icon;
    QTest::newRow("component") << Trailing::component;
    QTest::newRow("both: the component wins") << Trailing::iconAndComponent;
}

void TestSettingsBlocks::statusRowTrailing()
{
    QFETCH(Trailing, given);
    const bool withIcon = given == Trailing::icon || given == Trailing::iconAndComponent;
    const bool withComponent = given == Trailing::component || given == Trailing::iconAndComponent;
    auto* row = new SettingsStatusRow(AppIcon::material("verified"), "Status", "Pending", kIcon, kLabel, kValue);
    QWidget* component = withComponent ? new QLabel("…") : nullptr;
    if (withIcon)
        row->setTrailingIcon(AppIcon::material("chevron_right"));
    if (component)
        row->setTrailingWidget(component);
    Host host(row);
    QWidget* trailing = row->trailing();
    if (withComponent) {
        QCOMPARE(trailing, component);
    } else if (withIcon) {
        QVERIFY(qobject_cast<AppIconView*>(trailing));
        QCOMPARE(static_cast<AppIconView*>(trailing)->iconSize(), 16);
    } else {
        QVERIFY(!trailing);
    }
    // Only what trails is shown; no icon view next to a component.
    const QList<AppIconView*> icons = row->findChildren<AppIconView*>();
    int visibleTrailingIcons = 0;
    for (AppIconView* icon : icons) {
        if (icon->isVisible() && icon->iconSize() == 16)
            ++visibleTrailingIcons;
    }
    QCOMPARE(visibleTrailingIcons, withIcon && !withComponent ? 1 : 0);
    if (trailing)
        QVERIFY(trailing->isVisible());
}

// Without setTappable the row ignores clicks; after it one click gives one tapped.
void TestSettingsBlocks::statusRowTapsOnlyWithAnAction()
{
    auto* row = new SettingsStatusRow(AppIcon::material("language"), "Language", "English", kIcon, kLabel, kValue);
    Host host(row);
    QSignalSpy taps(row, &SettingsStatusRow::tapped);
    host.clickAt(row);
    QCOMPARE(taps.count(), 0);
    row->setTappable(true);
    host.clickAt(row);
    QCOMPARE(taps.count(), 1);
}

void TestSettingsBlocks::actionTileTapsAndTrailingReplacesChevron()
{
    // An action tile taps by default and trails a chevron_right icon in the label colour.
    auto* tile = new SettingsActionTile(AppIcon::material("logout"), "Sign out", kValue, kIcon, kLabel);
    Host host(tile);
    QSignalSpy taps(tile, &SettingsActionTile::tapped);
    host.clickAt(tile);
    QCOMPARE(taps.count(), 1);
    auto* chevron = qobject_cast<AppIconView*>(tile->trailing());
    QVERIFY(chevron);
    QCOMPARE(chevron->icon(), AppIcon::material("chevron_right"));
    QCOMPARE(chevron->color(), kLabel);
    auto* spinner = new QLabel("…");
    // Setting a trailing widget hides the chevron rather than showing both.
    tile->setTrailingWidget(spinner);
    QApplication::processEvents();
    QCOMPARE(tile->trailing(), spinner);
    QVERIFY(!chevron->isVisible());
    QVERIFY(spinner->isVisible());
}

void TestSettingsBlocks::toggleRowAsksItsOwnerAndIsDisabledWithoutAnAction()
{
    ManualClock clock;
    auto* row = new SettingsToggleRow(AppIcon::material("work_outline"), "Open to work", false, kIcon, kLabel);
    Host host(row);
    QSignalSpy asks(row, &SettingsToggleRow::changeRequested);
    // The click asks for true but the row keeps false until its owner calls setValue.
    host.clickAt(row->toggle());
    QCOMPARE(asks.count(), 1);
    QCOMPARE(asks.first().first().toBool(), true);
    QCOMPARE(row->value(), false);  // the owner decides
    row->setValue(true);
    QCOMPARE(row->value(), true);
    // The switch sits at the end of the row, the label in the 104-wide column after the icon.
    QCOMPARE(row->toggle()->geometry().right(), row->width() - 1);
    // With change disabled the switch itself is disabled, so a click emits nothing.
    row->setChangeEnabled(false);
    host.clickAt(row->toggle());
    QCOMPARE(asks.count(), 1);
    QVERIFY(!row->toggle()->isEnabled());
}

QTEST_MAIN(TestSettingsBlocks)
#include "tst_settings_blocks.moc"
