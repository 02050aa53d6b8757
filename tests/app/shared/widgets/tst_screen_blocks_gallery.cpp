// Renders the building blocks that screens share (a plain field with its error, scaled badges,
// buttons with their own label size, the thin progress bar, the sliding page area mid-slide and
// the keyed list and grid) in the light and the dark theme to PNG files under the build tree
// (TALVINE_GALLERY_DIR), and checks the pixels where the colour is the point.

#include "clock/manual_clock.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/animation/animation_settings.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/form/app_text_field.h"
#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/layout/keyed_tile_list.h"
#include "shared/widgets/layout/sliding_page_area.h"
#include "shared/widgets/loading/app_linear_progress.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_color.h"
#include "shared/widgets/paint/kit_font.h"
#include "shared/widgets/status/app_badge.h"
#include "shared/widgets/status/application_status_badge.h"

#include "gallery_page.h"

#include <QDir>
#include <QHBoxLayout>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace talvine;
using namespace talvine::testing;

namespace {

// A medium glass card with one line of text.
class Card : public GlassCard {
public:
    explicit Card(const QString& text) : GlassCard(GlassIntensity::medium, QMargins(16, 14, 16, 14))
    {
        label = new AppText(text, kitFont(14, 600), QColor());
        label->setColorFunction([](const QWidget* w) { return AppTheme::primaryTextColorOf(w); });
        contentLayout()->addWidget(label);
    }
    AppText* label;
};

// A page of the sliding area: a card filling it, with its name.
QWidget* slidePage(const QString& name)
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new Card(name), 1);
    return page;
}

}  // namespace

class TestScreenBlocksGallery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        AppTheme::apply(Brightness::light);
        AnimationSettings::setAnimationsDisabledOverride(true);
    }
    void cleanupTestCase() { AnimationSettings::setAnimationsDisabledOverride(std::nullopt); }
    void screenBlocks_data();
    void screenBlocks();
};

void TestScreenBlocksGallery::screenBlocks_data()
{
    QTest::addColumn<Brightness>("brightness");
    QTest::newRow("light") << Brightness::light;
    QTest::newRow("dark") << Brightness::dark;
}

void TestScreenBlocksGallery::screenBlocks()
{
    QFETCH(Brightness, brightness);
    ManualClock clock;
    GalleryPage page(brightness, QSize(620, 760), 16, 14);
    QWidget* window = page.window.get();
    QVBoxLayout* column = page.column;
    const QColor background = page.background();

    auto* search = new AppTextField(AppFieldStyle::Preset::search);
    search->setLabel(QStringLiteral("City, Country"));
    search->setText(QStringLiteral("Atlantis"));
    search->setErrorText(QStringLiteral("Location could not be resolved right now"));
    column->addWidget(search);
    auto* progress = new AppLinearProgress;
    column->addWidget(progress);

    QList<QWidget*> badges;
    for (qreal scale : {1.0, 1.5}) {
        auto* status = new ApplicationStatusBadge(QStringLiteral("offer"));
        status->setScale(scale);
        auto* role = new AppBadge(QStringLiteral("Company"), AppBadgeVariant::secondary);
        role->setScale(scale);
        badges << status << role;
    }
    column->addWidget(galleryRow(badges, 8));
    QList<QWidget*> buttons;
    for (int px : {12, 14, 17}) {
        auto* button = new AppButton(QStringLiteral("Label %1").arg(px), AppButtonVariant::primary, AppButtonSize::md);
        button->setLabelPixelSize(px);
        buttons << button;
    }
    auto* outline = new AppButton(QStringLiteral("Outline 16"), AppButtonVariant::outline, AppButtonSize::sm);
    outline->setLabelPixelSize(16);
    buttons << outline;
    column->addWidget(galleryRow(buttons));

    auto* pages = new SlidingPageArea({[] { return slidePage(QStringLiteral("Jobs")); },
                                       [] { return slidePage(QStringLiteral("Saved")); },
                                       [] { return slidePage(QStringLiteral("Applied")); }});
    pages->setFixedHeight(70);
    column->addWidget(pages);

    auto* list = new KeyedTileList;
    list->setSpacing(8);
    auto* grid = new KeyedTileList(3);
    grid->setSpacing(8, 8);
    const QStringList names{"Warehouse Associate", "Forklift Driver", "Night Shift Picker", "Delivery Rider"};
    const auto key = [](const QString& name) { return name; };
    const auto build = [](const QString& name) { return new Card(name); };
    const auto update = [](Card& card, const QString& name) { card.label->setText(name); };
    list->setRows(names.mid(0, 2), key, build, update);
    grid->setRows(names, key, build, update);
    column->addWidget(list);
    column->addWidget(grid);
    column->addStretch(1);

    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The bar 600 ms into its cycle; the pages a quarter of the way from the first to the third.
    clock.advance(600 - SlidingPageArea::kSlideMs / 4);
    pages->setCurrentIndex(2);
    clock.advance(SlidingPageArea::kSlideMs / 4);
    QCOMPARE(progress->height(), AppLinearProgress::kHeight);
    QVERIFY(pages->isSliding());
    const QImage image = window->grab().toImage();
    saveGalleryPicture(image, QStringLiteral("screen-blocks"), brightness);

    // The bar: primary in the middle of its first segment, the track (primary at 0.24) at the end.
    const QColor primary = AppTheme::of(brightness).colorScheme.primary;
    const QColor middle = pixelOnScreen(progress, QPoint(progress->width() / 2, 1));
    QVERIFY2(nearColor(middle, primary), qPrintable(middle.name()));
    const QColor end = pixelOnScreen(progress, QPoint(progress->width() - 2, 1));
    const QColor track = compositeOver(withAlpha(primary, 0.24), background);
    QVERIFY2(nearColor(end, track), qPrintable(end.name() + " vs " + track.name()));
    // A scaled badge keeps its fill: the status colour at its alpha over the page.
    const QColor fill = compositeOver(
        withAlpha(QColor::fromRgba(0xFF0E9F6E), brightness == Brightness::dark ? 0.18 : 0.10), background);
    for (int i : {0, 2}) {
        QWidget* badge = badges[i];
        const QColor shown = pixelOnScreen(badge, QPoint(int(6 * (i == 0 ? 1.0 : 1.5)), badge->height() / 2));
        QVERIFY2(nearColor(shown, fill), qPrintable(shown.name() + " vs " + fill.name()));
    }
}

QTEST_MAIN(TestScreenBlocksGallery)
#include "tst_screen_blocks_gallery.moc"
