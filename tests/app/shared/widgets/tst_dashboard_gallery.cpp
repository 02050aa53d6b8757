// Renders the dashboard half of the kit (the shell at a wide, a desktop and a narrow width, the
// tab bar, every skeleton shape, the settings blocks, the overview blocks and the document
// viewer's error view) in the light and the dark theme to PNG files under the build tree
// (TALVINE_GALLERY_DIR), and checks the pixels where the colour is the point.

#include "clock/manual_clock.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/dashboard/dashboard_empty_card.h"
#include "shared/widgets/dashboard/dashboard_overview_section.h"
#include "shared/widgets/dashboard/dashboard_stat_card.h"
#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/loading/app_skeletonizer.h"
#include "shared/widgets/loading/content_skeletons.h"
#include "shared/widgets/loading/skeleton_bone.h"
#include "shared/widgets/media/document_webview_screen.h"
#include "shared/widgets/nav/dashboard_shell_scaffold.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_color.h"
#include "shared/widgets/paint/kit_font.h"
#include "shared/widgets/settings/settings_action_tile.h"
#include "shared/widgets/settings/settings_editable_section.h"
#include "shared/widgets/settings/settings_form_card.h"
#include "shared/widgets/settings/settings_info_row.h"
#include "shared/widgets/settings/settings_key_value_card.h"
#include "shared/widgets/settings/settings_status_row.h"
#include "shared/widgets/settings/settings_toggle_row.h"

#include "gallery_page.h"

#include <QDir>
#include <QGridLayout>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace talvine;
using namespace talvine::testing;

namespace {

// Formats both colours as #AARRGGBB hex so a failed pixel check prints what was seen beside what
// was expected, for example "#ff2f6bff vs #ff2e6aff".
QString describe(const QColor& a, const QColor& b)
{
    return a.name(QColor::HexArgb) + QStringLiteral(" vs ") + b.name(QColor::HexArgb);
}

// Five entries, each two icons and a label; some entries pass the same icon in both icon slots.
QList<AppBottomNavItem> navItems()
{
    return {{AppIcon::material("home"), AppIcon::material("home"), "Home"},
            {AppIcon::material("work"), AppIcon::material("work_outline"), "Jobs"},
            {AppIcon::material("assignment"), AppIcon::material("assignment"), "Applications"},
            {AppIcon::material("chat_bubble"), AppIcon::material("chat_bubble_outline"), "Chat"},
            {AppIcon::material("person"), AppIcon::material("person_outline"), "Profile"}};
}

// Something to look at behind the navigation: a scrolling column of cards.
QWidget* samplePage()
{
    // The cards go into a plain column widget first, and that column becomes the scroll area's
    // widget at the end.
    auto* inner = new QWidget;
    auto* v = new QVBoxLayout(inner);
    v->setContentsMargins(16, 16, 16, 16);
    v->setSpacing(12);
    // The title colour cycles through the four accents by i % 4, so job 5 reuses the first accent
    // and job 12 the fourth.
    const QColor accents[] = {QColor(0xFF2F6BFF), QColor(0xFF6E5BFF), QColor(0xFF0E9F6E), QColor(0xFFDC4C64)};
    for (int i = 0; i < 12; ++i) {
        auto* card = new GlassCard(GlassIntensity::medium, QMargins(16, 16, 16, 16));
        auto* title
            = new AppText(QStringLiteral("Job %1: Warehouse associate").arg(i + 1), kitFont(16, 600), accents[i % 4]);
        card->contentLayout()->addWidget(title);
        v->addWidget(card);
    }
    // Resizable, so the column follows the viewport's width. The scroll bar is kept off, so it
    // never enters a screenshot. The viewport does not fill its own background, so whatever lies
    // behind shows between the cards.
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->viewport()->setAutoFillBackground(false);
    area->setWidget(inner);
    return area;
}

}  // namespace

// Each test slot has a _data twin that supplies a light and a dark row, so every check runs once
// per theme.
class TestDashboardGallery : public QObject {
    Q_OBJECT
private slots:
    // Light is applied once before any test runs; each row's own brightness is then handed to
    // GalleryPage.
    void initTestCase() { AppTheme::apply(Brightness::light); }
    void shell_data();
    void shell();
    void tabBar_data();
    void tabBar();
    void skeletons_data();
    void skeletons();
    void settingsBlocks_data();
    void settingsBlocks();
    void overview_data();
    void overview();
    void documentError_data();
    void documentError();

private:
    void themes();
};

// Called by every _data slot. It adds the single "brightness" column and the rows "light" and
// "dark", which each test reads with QFETCH.
void TestDashboardGallery::themes()
{
    QTest::addColumn<Brightness>("brightness");
    QTest::newRow("light") << Brightness::light;
    QTest::newRow("dark") << Brightness::dark;
}

void TestDashboardGallery::shell_data()
{
    themes();
}

void TestDashboardGallery::shell()
{
    QFETCH(Brightness, brightness);
    // The widths pick the shot's name and the branch below: 1280 gives "shell-wide" (at least
    // 1200), 820 gives "shell-rail" (600 to 1199) and 420 gives "shell-narrow". Only widths of 600
    // and more sample the side-nav pill; narrower ones check the bottom bar.
    for (const QSize size : {QSize(1280, 800), QSize(820, 700), QSize(420, 760)}) {
        // A new clock, page and scaffold for each size, so nothing carries over from one shot to
        // the next.
        ManualClock clock;
        GalleryPage page(brightness, size, 0);
        auto* scaffold = new DashboardShellScaffold(navItems(), 1, samplePage());
        page.column->addWidget(scaffold);
        const QString name = size.width() >= 1200 ? "shell-wide" : size.width() >= 600 ? "shell-rail" : "shell-narrow";
        const QImage image = page.shoot(clock, name);

        // The page background shows where nothing covers it.
        const QColor bg = AppTheme::backgroundColorOf(brightness);
        // Sampled 3 px in from the top-right corner of the image.
        QVERIFY2(nearColor(image.pixelColor(image.width() - 3, 3), bg),
                 qPrintable(describe(image.pixelColor(image.width() - 3, 3), bg)));
        const AppColorScheme& s = AppTheme::of(brightness).colorScheme;
        // The pill's tint is stronger in dark than in light: alpha 0.22 against 0.14.
        const qreal pillAlpha = brightness == Brightness::dark ? 0.22 : 0.14;
        if (size.width() >= 600) {
            // Inside the selection pill, clear of icon and label: brand blue over the frosted bar.
            AppSideNav* nav = scaffold->sideNav();
            const QRectF pill = nav->pillRect();
            // The point is given in the nav's own coordinates: 3 px inside the pill's left edge,
            // at its vertical centre. pixelIn receives the nav widget along with that point.
            const QColor seen
                = pixelIn(image, page.window.get(), nav, QPoint(int(pill.left()) + 3, int(pill.center().y())));
            // Two blends build the expected colour: the surface at 0.80 over the page background
            // gives the frosted bar, then the brand blue at pillAlpha goes over that. A tolerance
            // of 4 absorbs rounding across both steps.
            const QColor expected = over(QColor(0xFF2F6BFF), pillAlpha, over(s.surface, 0.80, bg));
            QVERIFY2(nearColor(seen, expected, 4), qPrintable(describe(seen, expected)));
        } else {
            AppBottomNav* bar = scaffold->bottomNav();
            QVERIFY(bar->isVisible());
            // QRect::bottom() is the last row inside the rect, hence the -1. At height 760 the
            // bar's bottom must be 760 - 1 - 14 = 745, which leaves a 14 px gap below it.
            QCOMPARE(bar->geometry().bottom(), size.height() - 1 - 14);
        }
    }
}

void TestDashboardGallery::tabBar_data()
{
    themes();
}

void TestDashboardGallery::tabBar()
{
    QFETCH(Brightness, brightness);
    ManualClock clock;
    GalleryPage page(brightness, QSize(420, 170));
    // Two bars: one with two tabs and 0 as its second argument, one with three tabs, 2 and 16 px
    // side margins.
    auto* two = new GlassTabBar({"Jobs", "Saved"}, 0);
    auto* three = new GlassTabBar({"Documents", "Portfolio", "About"}, 2, QMargins(16, 0, 16, 0));
    page.column->addWidget(two);
    page.column->addWidget(three);
    // The stretch keeps both bars at the top of the column.
    page.column->addStretch();
    const QImage image = page.shoot(clock, "glass-tab-bar");
    // The pill starts in pure brand blue at its top-left in light, at 0.85 in dark.
    const QRectF pill = two->pillRect();
    // Sampled 6 px right and 6 px down from the pill's top-left corner, in the bar's own
    // coordinates.
    const QColor seen = pixelIn(image, page.window.get(), two, (pill.topLeft() + QPointF(6, 6)).toPoint());
    // Light must match pure brand blue within 10. Dark is checked only for hue: the blue channel
    // must exceed red by more than 60.
    if (brightness == Brightness::light)
        QVERIFY2(nearColor(seen, QColor(0xFF2F6BFF), 10), qPrintable(describe(seen, QColor(0xFF2F6BFF))));
    else
        QVERIFY2(seen.blue() > seen.red() + 60, qPrintable(seen.name()));
}

void TestDashboardGallery::skeletons_data()
{
    themes();
}

void TestDashboardGallery::skeletons()
{
    QFETCH(Brightness, brightness);
    ManualClock clock;
    // The card placeholders, in one shimmer.
    GalleryPage cards(brightness, QSize(520, 1180));
    auto* list = new QWidget;
    auto* v = new QVBoxLayout(list);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    auto* statRow = new QWidget;
    auto* statLayout = new QHBoxLayout(statRow);
    statLayout->setContentsMargins(0, 0, 0, 0);
    statLayout->setSpacing(12);
    // The row of two stat-card skeletons, then one of each card and row skeleton; the applicant
    // row appears twice, once with false and once with true.
    statLayout->addWidget(new DashboardStatCardSkeleton);
    statLayout->addWidget(new DashboardStatCardSkeleton);
    v->addWidget(statRow);
    v->addWidget(new ApplicationCardSkeleton);
    v->addWidget(new WorkerJobCardSkeleton);
    v->addWidget(new CompanyJobCardSkeleton);
    v->addWidget(new ApplicantRowSkeleton(false));
    v->addWidget(new ApplicantRowSkeleton(true));
    auto* tiles = new QWidget;
    auto* grid = new QHBoxLayout(tiles);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    // Two tiles at fixed sizes. After the shot, 200x240 must report isCompact() false and 160x200
    // must report it true.
    auto* regular = new WorkerTileSkeleton;
    regular->setFixedSize(200, 240);
    auto* compact = new WorkerTileSkeleton;
    compact->setFixedSize(160, 200);
    grid->addWidget(regular);
    grid->addWidget(compact);
    grid->addStretch();
    v->addWidget(tiles);
    v->addWidget(new ConversationRowSkeleton);
    v->addWidget(new NotificationRowSkeleton);
    // The whole list is wrapped in one AppSkeletonizer, so every bone in it shares a single
    // shimmer.
    cards.column->addWidget(new AppSkeletonizer(list));
    cards.column->addStretch();
    const QImage image = cards.shoot(clock, "skeleton-cards");
    QVERIFY(!regular->isCompact());
    QVERIFY(compact->isCompact());
    // Every bone shows the colour the shimmer gives its place; at the start of a sweep the band
    // lies near the top-left corner, so the bones further down show the base colour.
    auto* skeletonizer = list->parentWidget() ? qobject_cast<AppSkeletonizer*>(list->parentWidget()) : nullptr;
    QVERIFY(skeletonizer);
    const QColor base = AppTheme::of(brightness).skeleton.baseColor;
    const QList<SkeletonBone*> bones = list->findChildren<SkeletonBone*>();
    // Three bones are sampled: the first, middle and last that findChildren returns.
    for (SkeletonBone* bone : {bones.first(), bones[bones.size() / 2], bones.last()}) {
        const QPoint centre = bone->boneRect().center().toPoint();
        const QColor seen = pixelIn(image, cards.window.get(), bone, centre);
        // The bone's centre is mapped into the skeletonizer's coordinates before asking for the
        // shimmer colour there, because the shimmer is laid out across the skeletonizer.
        const QColor expected = skeletonizer->shimmerColorAt(bone->mapTo(skeletonizer, QPointF(centre)));
        QVERIFY2(nearColor(seen, expected), qPrintable(describe(seen, expected)));
    }
    // The last bone is checked again, this time against the theme's plain base colour.
    const QColor last = pixelIn(image, cards.window.get(), bones.last(), bones.last()->boneRect().center().toPoint());
    QVERIFY2(nearColor(last, base), qPrintable(describe(last, base)));

    // The screen-sized placeholders bring their own shimmer.
    struct Screen {
        const char* name;
        QWidget* (*make)();
        QSize size;
    };
    const Screen screens[] = {
        {"skeleton-notifications-sheet",
         [] { return static_cast<QWidget*>(new NotificationsSheetSkeleton); },
         {420, 480}},
        {"skeleton-applicant-detail",
         [] { return static_cast<QWidget*>(new ApplicantDetailScreenSkeleton); },
         {480, 1300}},
        {"skeleton-worker-profile",
         [] { return static_cast<QWidget*>(new CompanyWorkerProfileScreenSkeleton); },
         {480, 1500}},
        {"skeleton-map", [] { return static_cast<QWidget*>(new MapLoadingSkeleton); }, {480, 560}},
    };
    // These screens are only shot to files; no pixel of them is checked.
    for (const Screen& screen : screens) {
        GalleryPage page(brightness, screen.size, 0);
        page.column->addWidget(screen.make());
        page.shoot(clock, screen.name);
    }
}

void TestDashboardGallery::settingsBlocks_data()
{
    themes();
}

void TestDashboardGallery::settingsBlocks()
{
    QFETCH(Brightness, brightness);
    ManualClock clock;
    GalleryPage page(brightness, QSize(440, 1040));
    // Colours come from the theme for this row's brightness and are passed to each row explicitly.
    const QColor icon = AppTheme::mutedIconColorOf(brightness);
    const QColor label = AppTheme::secondaryTextColorOf(brightness);
    const QColor value = AppTheme::primaryTextColorOf(brightness);
    const QColor divider = AppTheme::of(brightness).dividerColor;
    auto* readCard = new SettingsKeyValueCard(
        {new SettingsInfoRow(AppIcon::material("mail_outline"), "Email", "ada@example.com", icon, label, value),
         new SettingsInfoRow(AppIcon::material("phone"), "Phone", "+90 555 010 20 30", icon, label, value),
         new SettingsInfoRow(AppIcon::material("place"), "Location",
                             "Kadıköy, Istanbul, Türkiye, close to the ferry pier and the market streets", icon, label,
                             value)},
        DividerStyle{.color = divider});
    page.column->addWidget(new SettingsEditableSection("Profile information", value, false, readCard));
    auto* field = new AppText("(a form field)", kitFont(14), label);
    auto* form = new SettingsFormCard({field, new AppText("(another field)", kitFont(14), label)}, true);
    page.column->addWidget(new SettingsEditableSection("Company details", value, true, form));
    auto* statusCard = new SettingsKeyValueCard(
        {new SettingsToggleRow(AppIcon::material("work_outline"), "Open to work", true, icon, label),
         new SettingsStatusRow(AppIcon::material("verified_user"), "Verification", "Pending review", icon, label,
                               QColor(0xFF6E5BFF))},
        DividerStyle{.color = divider});
    // rows()[1] is the status row only because it is second in the list above. The static_cast
    // depends on that order.
    static_cast<SettingsStatusRow*>(statusCard->rows()[1])->setTrailingIcon(AppIcon::material("chevron_right"));
    page.column->addWidget(statusCard);
    page.column->addWidget(
        new SettingsActionTile(AppIcon::material("lock_reset"), "Change password", value, icon, label));
    page.column->addWidget(new SettingsActionTile(AppIcon::material("logout"), "Sign out",
                                                  AppTheme::of(brightness).colorScheme.error,
                                                  AppTheme::of(brightness).colorScheme.error, label));
    page.column->addStretch();
    const QImage image = page.shoot(clock, "settings-blocks");
    // The divider between two rows is drawn in the colour given.
    QWidget* line = readCard->dividers().first();
    const QColor seen = pixelIn(image, page.window.get(), line, QPoint(line->width() / 2, 0));
    QVERIFY2(nearColor(seen, divider, 2), qPrintable(describe(seen, divider)));
}

void TestDashboardGallery::overview_data()
{
    themes();
}

void TestDashboardGallery::overview()
{
    QFETCH(Brightness, brightness);
    // 1100 is at least 600 and gives "overview-desktop"; 420 gives "overview-narrow".
    for (const QSize size : {QSize(1100, 760), QSize(420, 760)}) {
        ManualClock clock;
        GalleryPage page(brightness, size, 0);
        auto* list = new QWidget;
        auto* v = new QVBoxLayout(list);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(8);
        // Three application-card skeletons under one skeletonizer, then an empty card, form the
        // column the section gets as its list.
        for (int i = 0; i < 3; ++i)
            v->addWidget(new ApplicationCardSkeleton);
        auto* column = new QWidget;
        auto* c = new QVBoxLayout(column);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(12);
        c->addWidget(new AppSkeletonizer(list));
        c->addWidget(new DashboardEmptyCard("No applications yet"));
        const QColor accents[] = {QColor(0xFF2F6BFF), QColor(0xFF6E5BFF)};
        // Each stat card gets the accent at its own index, so stats[i] can be checked against
        // accents[i] below.
        const QList<DashboardStatCard*> stats{new DashboardStatCard("12", "applications", accents[0]),
                                              new DashboardStatCard("3", "interviews", accents[1])};
        auto* section = new DashboardOverviewSection("Welcome back", "Ada Lovelace", {stats[0], stats[1]},
                                                     "Recent applications", column);
        page.column->addWidget(section);
        const QImage image = page.shoot(clock, size.width() >= 600 ? "overview-desktop" : "overview-narrow");

        // The page background shows beside the list; each number is drawn in its own colour and
        // the name in the primary text colour.
        const QColor bg = AppTheme::backgroundColorOf(brightness);
        // Sampled 3 px in from the top-left and bottom-left corners.
        for (const QPoint beside : {QPoint(3, 3), QPoint(3, image.height() - 3)}) {
            const QColor seen = image.pixelColor(beside);
            QVERIFY2(nearColor(seen, bg), qPrintable(describe(seen, bg)));
        }
        for (int i = 0; i < stats.size(); ++i) {
            // closestIn gets the number's text widget and the colour it should have. A tolerance
            // of 6 allows for anti-aliased glyph edges.
            const QColor seen = closestIn(image, page.window.get(), stats[i]->valueText(), accents[i]);
            QVERIFY2(nearColor(seen, accents[i], 6), qPrintable(describe(seen, accents[i])));
        }
        const QColor primary = AppTheme::primaryTextColorOf(brightness);
        const QColor name = closestIn(image, page.window.get(), section->nameText(), primary);
        QVERIFY2(nearColor(name, primary, 6), qPrintable(describe(name, primary)));
    }
}

void TestDashboardGallery::documentError_data()
{
    themes();
}

void TestDashboardGallery::documentError()
{
    QFETCH(Brightness, brightness);
    ManualClock clock;
    GalleryPage page(brightness, QSize(420, 640), 0);
    // The screen gets a file URL and a title. The shot is named "document-viewer-refused", and
    // only the background at its bottom-left corner is checked.
    page.column->addWidget(new DocumentWebViewScreen("file:///home/ada/cv.pdf", "Curriculum vitae"));
    const QImage image = page.shoot(clock, "document-viewer-refused");
    const QColor bg = AppTheme::backgroundColorOf(brightness);
    QVERIFY2(nearColor(image.pixelColor(3, image.height() - 3), bg),
             qPrintable(describe(image.pixelColor(3, image.height() - 3), bg)));
}

QTEST_MAIN(TestDashboardGallery)
#include "tst_dashboard_gallery.moc"
