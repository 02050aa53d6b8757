// Renders the building blocks that screens share (a plain field with its error, scaled badges,
// buttons with their own label size, the thin progress bar, the sliding page area mid-slide and
// the keyed list and grid) in the light and the dark theme to PNG files under the build tree
// (TALVINE_GALLERY_DIR), and checks the pixels where the colour is the point.

#include "core/theme/app_theme.h"
#include "shared/widgets/animation/animation_clock.h"
#include "shared/widgets/animation/manual_animation_clock.h"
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

#include <QDir>
#include <QHBoxLayout>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace talvine;

Q_DECLARE_METATYPE(talvine::Brightness)

namespace {

QString themeName(Brightness b)
{
    return b == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

bool near(const QColor& a, const QColor& b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

QWidget* row(const QList<QWidget*>& items, int spacing = 10)
{
    auto* w = new QWidget;
    auto* layout = new QHBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* item : items)
        layout->addWidget(item);
    layout->addStretch(1);
    return w;
}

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

QColor pixelAt(QWidget* widget, QPoint point)
{
    QWidget* window = widget->window();
    const QImage image = window->grab().toImage();
    const QPoint p = widget->mapTo(window, point);
    return image.pixelColor(p);
}

}  // namespace

class TestScreenBlocksGallery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        AppTheme::apply(Brightness::light);
        AnimationClock::setAnimationsDisabledOverride(true);
    }
    void cleanupTestCase() { AnimationClock::setAnimationsDisabledOverride(std::nullopt); }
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
    ManualAnimationClock clock;
    auto window = std::make_unique<QWidget>();
    QPalette palette = AppTheme::of(brightness).palette();
    const QColor background = AppTheme::backgroundColorOf(brightness);
    palette.setColor(QPalette::Window, background);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(window.get());
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);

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
    column->addWidget(row(badges, 8));
    QList<QWidget*> buttons;
    for (int px : {12, 14, 17}) {
        auto* button = new AppButton(QStringLiteral("Label %1").arg(px), AppButtonVariant::primary, AppButtonSize::md);
        button->setLabelPixelSize(px);
        buttons << button;
    }
    auto* outline = new AppButton(QStringLiteral("Outline 16"), AppButtonVariant::outline, AppButtonSize::sm);
    outline->setLabelPixelSize(16);
    buttons << outline;
    column->addWidget(row(buttons));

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

    window->resize(620, 760);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The bar 600 ms into its cycle; the pages a quarter of the way from the first to the third.
    clock.advance(600 - SlidingPageArea::kSlideMs / 4);
    pages->setCurrentIndex(2);
    clock.advance(SlidingPageArea::kSlideMs / 4);
    QCOMPARE(progress->height(), AppLinearProgress::kHeight);
    QVERIFY(pages->isSliding());
    const QImage image = window->grab().toImage();
    QDir().mkpath(QStringLiteral(TALVINE_GALLERY_DIR));
    image.save(QStringLiteral(TALVINE_GALLERY_DIR "/screen-blocks-") + themeName(brightness) + QStringLiteral(".png"));

    // The bar: primary in the middle of its first segment, the track (primary at 0.24) at the end.
    const QColor primary = AppTheme::of(brightness).colorScheme.primary;
    const QColor middle = pixelAt(progress, QPoint(progress->width() / 2, 1));
    QVERIFY2(near(middle, primary), qPrintable(middle.name()));
    const QColor end = pixelAt(progress, QPoint(progress->width() - 2, 1));
    const QColor track = compositeOver(withAlpha(primary, 0.24), background);
    QVERIFY2(near(end, track), qPrintable(end.name() + " vs " + track.name()));
    // A scaled badge keeps its fill: the status colour at its alpha over the page.
    const QColor fill = compositeOver(withAlpha(QColor::fromRgba(0xFF0E9F6E), brightness == Brightness::dark ? 0.18 : 0.10),
                                      background);
    for (int i : {0, 2}) {
        QWidget* badge = badges[i];
        const QColor shown = pixelAt(badge, QPoint(int(6 * (i == 0 ? 1.0 : 1.5)), badge->height() / 2));
        QVERIFY2(near(shown, fill), qPrintable(shown.name() + " vs " + fill.name()));
    }
}

QTEST_MAIN(TestScreenBlocksGallery)
#include "tst_screen_blocks_gallery.moc"
