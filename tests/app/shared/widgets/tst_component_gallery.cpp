// Renders every kit component of the buttons, fields, sheets, feedback, status, avatar and sign-in
// frame families in the light and the dark theme to PNG files under the build tree
// (TALVINE_GALLERY_DIR), and checks the pixels where the colour is the point.

#include "clock/manual_clock.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/animation/animation_settings.h"
#include "shared/widgets/auth/auth_backdrop.h"
#include "shared/widgets/auth/auth_glass_card.h"
#include "shared/widgets/auth/auth_hero_header.h"
#include "shared/widgets/auth/auth_page_scaffold.h"
#include "shared/widgets/brand/app_brand_logo.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/button/app_icon_button.h"
#include "shared/widgets/feedback/app_alert.h"
#include "shared/widgets/feedback/app_top_toast.h"
#include "shared/widgets/form/app_switch.h"
#include "shared/widgets/form/app_text_field.h"
#include "shared/widgets/glass/app_bottom_sheet.h"
#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/glass/glass_confirm_dialog.h"
#include "shared/widgets/glass/glass_surface.h"
#include "shared/widgets/layout/desktop_content_wrapper.h"
#include "shared/widgets/loading/app_launch_screen.h"
#include "shared/widgets/media/profile_avatar.h"
#include "shared/widgets/media/profile_list_card.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_color.h"
#include "shared/widgets/paint/kit_font.h"
#include "shared/widgets/status/app_badge.h"
#include "shared/widgets/status/application_status_badge.h"
#include <QScrollArea>

#include "gallery_page.h"

#include <QDir>
#include <QGlyphRun>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QTest>
#include <QTextLayout>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace talvine;
using namespace talvine::testing;

namespace {

// ARGB hex names, so failure messages also show differences in alpha.
QString describe(const QColor& c)
{
    return c.name(QColor::HexArgb);
}

}  // namespace

class TestComponentGallery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        AppTheme::apply(Brightness::light);
        // Animations stay disabled for the whole test case, so the widgets are captured in their
        // final states.
        AnimationSettings::setAnimationsDisabledOverride(true);
    }
    // Clearing the override returns animation settings to their default.
    void cleanupTestCase() { AnimationSettings::setAnimationsDisabledOverride(std::nullopt); }

    void buttons_data();
    void buttons();
    // Each _data function reuses the brightness rows, so every gallery test runs once in light and
    // once in dark.
    void textFields_data() { buttons_data(); }
    void textFields();
    void feedbackAndStatus_data() { buttons_data(); }
    void feedbackAndStatus();
    void glassAndSheets_data() { buttons_data(); }
    void glassAndSheets();
    void avatarsAndCards_data() { buttons_data(); }
    void avatarsAndCards();
    void signInFrame_data() { buttons_data(); }
    void signInFrame();
    void launchScreenAndLogos_data() { buttons_data(); }
    void launchScreenAndLogos();
    void iconsExistInTheBundledFont_data();
    void iconsExistInTheBundledFont();
};

void TestComponentGallery::buttons_data()
{
    QTest::addColumn<Brightness>("brightness");
    QTest::newRow("light") << Brightness::light;
    QTest::newRow("dark") << Brightness::dark;
}

void TestComponentGallery::buttons()
{
    QFETCH(Brightness, brightness);
    ManualClock clock;
    // Each page is a separate window of the given size in the given brightness.
    GalleryPage page(brightness, QSize(980, 900));
    const QList<AppButtonVariant> variants{AppButtonVariant::primary, AppButtonVariant::secondary,
                                           AppButtonVariant::outline, AppButtonVariant::ghost,
                                           AppButtonVariant::destructive};
    const QList<AppButtonSize> sizes{AppButtonSize::xs, AppButtonSize::sm, AppButtonSize::md};
    AppButton* primaryMd = nullptr;
    for (AppButtonVariant variant : variants) {
        for (AppButtonSize size : sizes) {
            QList<QWidget*> items;
            // The label is the size's name with its first 14 characters dropped.
            auto* resting = new AppButton(toString(size).mid(14), variant, size);
            resting->setAppIcon(AppIcon::material(QStringLiteral("add")));
            // The resting primary md button is kept for the fill check at the end.
            if (variant == AppButtonVariant::primary && size == AppButtonSize::md)
                primaryMd = resting;
            auto* pressed = new AppButton(QStringLiteral("Pressed"), variant, size);
            // setDown gives the pressed look without a click.
            pressed->setDown(true);
            auto* selected = new AppButton(QStringLiteral("Selected"), variant, size);
            selected->setSelected(true);
            auto* disabled = new AppButton(QStringLiteral("Disabled"), variant, size);
            disabled->setEnabled(false);
            auto* loading = new AppButton(QStringLiteral("Loading"), variant, size);
            loading->setAppIcon(AppIcon::material(QStringLiteral("send")));
            loading->setLoading(true);
            auto* icon = new AppIconButton(AppIcon::material(QStringLiteral("close")), variant, size);
            auto* iconLoading = new AppIconButton(AppIcon::material(QStringLiteral("close")), variant, size);
            iconLoading->setLoading(true);
            // Seven states per row; five variants by three sizes make fifteen rows.
            items << resting << pressed << selected << disabled << loading << icon << iconLoading;
            page.column->addWidget(galleryRow(items));
        }
    }
    auto* wide = new AppButton(QStringLiteral("Expanded"), AppButtonVariant::primary, AppButtonSize::md);
    // One expanded button follows the rows, outside any row.
    wide->setExpand(true);
    page.column->addWidget(wide);
    page.column->addStretch(1);
    const QImage image = page.shoot(clock, QStringLiteral("buttons"));
    QVERIFY(!image.isNull());

    // The page background and a primary button's fill.
    QVERIFY(nearColor(image.pixelColor(2, 2), page.background()));
    // Sampled 6 px from the left edge at mid height, where the button's fill is expected.
    const QColor fill = pixelOnScreen(primaryMd, QPoint(6, primaryMd->height() / 2));
    // The expected fill follows the brightness of the row being run.
    const QColor primary = AppTheme::of(brightness).colorScheme.primary;
    QVERIFY2(nearColor(fill, primary), qPrintable(describe(fill) + " vs " + describe(primary)));
}

void TestComponentGallery::textFields()
{
    QFETCH(Brightness, brightness);
    ManualClock clock;
    GalleryPage page(brightness, QSize(520, 900));
    auto* standard = new AppTextField;
    standard->setLabel(QStringLiteral("Full name"));
    standard->setHint(QStringLiteral("Ada Lovelace"));
    standard->setDescription(QStringLiteral("As it appears on your documents"));
    auto* search = new AppTextField(AppFieldStyle::Preset::search);
    search->setHint(QStringLiteral("Search jobs"));
    auto* multiline = new AppTextField(AppFieldStyle::Preset::multiline, 5, 5);
    multiline->setLabel(QStringLiteral("Description"));
    multiline->setText(QStringLiteral("Five lines of room for a job description."));
    auto* message = new AppTextField(AppFieldStyle::Preset::message);
    message->setHint(QStringLiteral("Write a message"));
    auto* email = new AppTextFormField(AppFieldStyle::Preset::email);
    email->setLabel(QStringLiteral("Email"));
    email->setHint(QStringLiteral("you@example.com"));
    auto* password = new AppTextFormField(AppFieldStyle::Preset::password);
    password->setLabel(QStringLiteral("New Password"));
    password->setText(QStringLiteral("secret-words"));
    auto* invalid = new AppTextFormField(AppFieldStyle::Preset::email);
    invalid->setLabel(QStringLiteral("Email (error)"));
    // The validator returns an error for any text, so the field is invalid whatever it holds.
    invalid->setValidator([](const QString&) { return std::optional<QString>(QStringLiteral("Enter a valid email")); });
    invalid->setText(QStringLiteral("not-an-address"));
    // validate() is called explicitly so the error state is on screen when the page is captured.
    invalid->validate();
    auto* disabled = new AppTextField;
    disabled->setLabel(QStringLiteral("Disabled"));
    disabled->setText(QStringLiteral("Read only"));
    disabled->setEnabled(false);
    auto* focused = new AppTextField;
    focused->setLabel(QStringLiteral("Focused"));
    focused->setHint(QStringLiteral("Typing here"));
    for (QWidget* w :
         QList<QWidget*>{standard, search, multiline, message, email, password, invalid, disabled, focused})
        page.column->addWidget(w);
    page.column->addStretch(1);
    // The window must be exposed and active before setFocus, or the focus would not land and the
    // focused look would not show.
    page.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.window.get()));
    page.window->activateWindow();
    focused->setFocus();
    const QImage image = page.shoot(clock, QStringLiteral("text-fields"));
    QVERIFY(nearColor(image.pixelColor(2, 2), page.background()));
}

void TestComponentGallery::feedbackAndStatus()
{
    QFETCH(Brightness, brightness);
    ManualClock clock;
    GalleryPage page(brightness, QSize(640, 820));
    // Here the toaster is installed on the page window itself.
    AppToaster* toaster = AppToaster::install(page.window.get());
    page.column->addSpacing(200);  // the toasts' room
    page.column->addWidget(new AppAlert(AppAlertVariant::info, AppIcon::material(QStringLiteral("info_outline")),
                                        QStringLiteral("Heads up"), QStringLiteral("An inline information alert.")));
    page.column->addWidget(
        new AppAlert(AppAlertVariant::success, AppIcon::material(QStringLiteral("check_circle_outline")),
                     QStringLiteral("Email sent"), QStringLiteral("Reset link sent. Check your inbox.")));
    page.column->addWidget(new AppAlert(AppAlertVariant::destructive,
                                        AppIcon::material(QStringLiteral("error_outline")),
                                        QStringLiteral("Sign in failed"), QStringLiteral("Google sign in failed")));
    const QList<AppBadgeVariant> variants{AppBadgeVariant::neutral, AppBadgeVariant::secondary,
                                          AppBadgeVariant::primary, AppBadgeVariant::success,
                                          AppBadgeVariant::destructive};
    QList<QWidget*> badges;
    for (AppBadgeVariant v : variants)
        badges << new AppBadge(QStringLiteral("Badge %1").arg(int(v)), v);
    page.column->addWidget(galleryRow(badges, 8));
    QList<ApplicationStatusBadge*> statuses;
    for (const char* status : {"applied", "interview", "offer", "rejected"})
        statuses << new ApplicationStatusBadge(QString::fromLatin1(status));
    // The four status badges are added in palette order, matching the expected colours below.
    page.column->addWidget(galleryRow({statuses[0], statuses[1], statuses[2], statuses[3]}, 8));
    auto* off = new AppSwitch(false);
    auto* on = new AppSwitch(true);
    auto* offDisabled = new AppSwitch(false);
    offDisabled->setEnabled(false);
    auto* onDisabled = new AppSwitch(true);
    onDisabled->setEnabled(false);
    // Off and on, each enabled and disabled.
    page.column->addWidget(galleryRow({off, on, offDisabled, onDisabled}));
    page.column->addStretch(1);
    page.window->show();
    // The three toasts stack newest first, so the info toast is at the top.
    toaster->show(AppToastKind::success, QStringLiteral("Application sent"));
    toaster->show(AppToastKind::error, QStringLiteral("Could not save the job"));
    toaster->show(AppToastKind::info, QStringLiteral("You already applied to this job"));
    // The toasts are at full opacity after their entrance, well before their 3 seconds end.
    QCoreApplication::processEvents();
    clock.advance(400);
    // The window is grabbed directly after the clock moves and saved with the gallery naming,
    // instead of using shoot.
    const QImage image = page.window->grab().toImage();
    saveGalleryPicture(image, QStringLiteral("feedback-status"), brightness);

    // The status palette: each badge's fill is its colour at 0.10 (light) or 0.18 (dark).
    const qreal fillAlpha = brightness == Brightness::dark ? 0.18 : 0.10;
    // One expected colour per status, in the order the badges were created.
    const QList<QRgb> palette{0xFF2F6BFF, 0xFF6E5BFF, 0xFF0E9F6E, 0xFFDC4C64};
    for (int i = 0; i < statuses.size(); ++i) {
        // For example, in the light theme each channel is about 0.10 of the status colour plus
        // 0.90 of the page background.
        const QColor expected = compositeOver(withAlpha(QColor::fromRgba(palette[i]), fillAlpha), page.background());
        // Sampled 4 px from the badge's left edge at mid height.
        const QColor actual = pixelOnScreen(statuses[i], QPoint(4, statuses[i]->height() / 2));
        QVERIFY2(nearColor(actual, expected),
                 qPrintable(QStringLiteral("status %1: %2 vs %3").arg(i).arg(describe(actual), describe(expected))));
    }
}

void TestComponentGallery::glassAndSheets()
{
    QFETCH(Brightness, brightness);
    ManualClock clock;
    {
        GalleryPage page(brightness, QSize(640, 520));
        for (GlassIntensity intensity : {GlassIntensity::subtle, GlassIntensity::medium, GlassIntensity::strong}) {
            auto* surface = new GlassSurface(intensity, 16);
            surface->setPadding(QMargins(16, 14, 16, 14));
            surface->contentLayout()->addWidget(
                new AppText(toString(intensity), kitFont(14, 600), AppTheme::primaryTextColorOf(brightness)));
            page.column->addWidget(surface);
        }
        auto* card = new GlassCard(GlassIntensity::medium, QMargins(16, 16, 16, 16));
        card->setTappable(true);
        card->contentLayout()->addWidget(
            new AppText(QStringLiteral("Tappable glass card"), kitFont(14), AppTheme::primaryTextColorOf(brightness)));
        page.column->addWidget(card);
        auto* wrapped
            = new DesktopContentWrapper(new AppText(QStringLiteral("Content limited to 960 on desktop widths"),
                                                    kitFont(13), AppTheme::secondaryTextColorOf(brightness)),
                                        QMargins(24, 0, 24, 0));
        page.column->addWidget(wrapped);
        page.column->addStretch(1);
        // Only the saved picture is wanted; the returned image is not checked.
        page.shoot(clock, QStringLiteral("glass"));
    }
    {
        GalleryPage page(brightness, QSize(720, 800));
        page.column->addWidget(new AppText(QStringLiteral("The page behind the sheet"), kitFont(20, 700),
                                           AppTheme::primaryTextColorOf(brightness)));
        page.column->addStretch(1);
        page.window->show();
        // The dialog's result is held but never awaited; the sheet is dismissed by hand below.
        auto answer = showGlassConfirmDialog(
            page.window.get(), QStringLiteral("Delete this job?"),
            QStringLiteral("The job and its applications will be removed. This cannot be undone."),
            QStringLiteral("Delete"));
        const QImage image = page.shoot(clock, QStringLiteral("confirm-sheet"));
        // The scrim darkens the page: the scrim colour at 0.28 over the background.
        const AppColorScheme& s = AppTheme::of(brightness).colorScheme;
        const QColor expected = compositeOver(withAlpha(s.scrim, 0.28), page.background());
        // The top-left corner is sampled, where only the scrim and the page background meet.
        QVERIFY2(nearColor(image.pixelColor(2, 2), expected),
                 qPrintable(describe(image.pixelColor(2, 2)) + " vs " + describe(expected)));
        // The confirm dialog is found as an AppBottomSheet among the window's children.
        auto* sheet = page.window->findChild<AppBottomSheet*>();
        QVERIFY(sheet);
        sheet->dismiss();
        // The sheet's exit runs on the clock before the page leaves scope.
        clock.advance(400);
    }
}

void TestComponentGallery::avatarsAndCards()
{
    QFETCH(Brightness, brightness);
    ManualClock clock;
    GalleryPage page(brightness, QSize(560, 560));
    auto* initial = new ProfileAvatar(56);
    initial->setProfile(QStringLiteral("Zeynep Kaya"), QString(), QString());
    auto* icon = new ProfileAvatar(56);
    // A name of only spaces.
    icon->setProfile(QStringLiteral("   "), QString(), QString());
    auto* small = new ProfileAvatar(32);
    // A picture address that is not a URL.
    small->setProfile(QStringLiteral("ada"), QStringLiteral("not a url"), QString());
    page.column->addWidget(galleryRow({initial, icon, small}));
    auto* regular = new ProfileListCard(ProfileListCardDensity::regular);
    regular->setProfile(QStringLiteral("Mert Demir"), QString(), QString());
    regular->setTexts(QStringLiteral("Mert Demir"), QStringLiteral("Warehouse Associate"),
                      QStringLiteral("2026-03-14"));
    regular->setTrailing(new ApplicationStatusBadge(QStringLiteral("interview")));
    regular->setTappable(true);
    auto* dense = new ProfileListCard(ProfileListCardDensity::dense);
    dense->setProfile(QStringLiteral("Acme Logistics"), QString(), QString());
    dense->setTexts(QStringLiteral("Acme Logistics"), QStringLiteral("Last message"));
    page.column->addWidget(regular);
    page.column->addWidget(dense);
    page.column->addStretch(1);
    page.shoot(clock, QStringLiteral("avatars-cards"));
    // On the 560-wide page the card uses its narrow layout, with a 44 px avatar when regular and
    // 40 px when dense.
    QVERIFY(!regular->isDesktopLayout());
    QCOMPARE(regular->avatar()->avatarSize(), 44);
    QCOMPARE(dense->avatar()->avatarSize(), 40);

    // The 900-wide page puts a dense card into its desktop layout, where the avatar becomes 72 px.
    GalleryPage wide(brightness, QSize(900, 300));
    auto* desktop = new ProfileListCard(ProfileListCardDensity::dense);
    desktop->setProfile(QStringLiteral("Mert Demir"), QString(), QString());
    desktop->setTexts(QStringLiteral("Mert Demir"), QStringLiteral("Warehouse Associate"),
                      QStringLiteral("2026-03-14"));
    desktop->setTrailing(new ApplicationStatusBadge(QStringLiteral("offer")));
    wide.column->addWidget(desktop);
    wide.column->addStretch(1);
    wide.shoot(clock, QStringLiteral("profile-card-desktop"));
    QVERIFY(desktop->isDesktopLayout());
    QCOMPARE(desktop->avatar()->avatarSize(), 72);
}

void TestComponentGallery::signInFrame()
{
    QFETCH(Brightness, brightness);
    ManualClock clock;
    GalleryPage page(brightness, QSize(720, 860));
    // Zero margins, so the scaffold takes the page's full width.
    page.column->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 24, 0, 24);
    column->setSpacing(24);
    column->addWidget(new AuthHeroHeader(QStringLiteral("Connect with Ambition"),
                                         QStringLiteral("Discover the hiring ecosystem"), true));
    auto* card = new AuthGlassCard;
    card->contentLayout()->addWidget(
        new AppText(QStringLiteral("Welcome back"), kitFont(20, 700), AppTheme::primaryTextColorOf(brightness)));
    card->contentLayout()->addSpacing(16);
    auto* google = new AppButton(QStringLiteral("Continue with Google"), AppButtonVariant::outline, AppButtonSize::md);
    // A text icon of the letter G, sized to 32.
    google->setAppIcon(AppIcon::text(QStringLiteral("G")).withSize(32));
    google->setExpand(true);
    card->contentLayout()->addWidget(google);
    column->addWidget(card);
    auto* scaffold = new AuthPageScaffold(content);
    page.column->addWidget(scaffold);
    const QImage image = page.shoot(clock, QStringLiteral("sign-in-frame"));
    QVERIFY(!image.isNull());
    // Inside the 720-wide page the scaffold lays its content out 400 px wide.
    QCOMPARE(content->width(), 400);
}

void TestComponentGallery::launchScreenAndLogos()
{
    QFETCH(Brightness, brightness);
    ManualClock clock;
    GalleryPage page(brightness, QSize(600, 480));
    page.column->setContentsMargins(0, 0, 0, 0);
    page.column->addWidget(
        galleryRow({new AppBrandLogo(52, true), new AppBrandLogo(44, false), new AppBrandLogo(90, true)}, 24));
    auto* launch = new AppLaunchScreen;
    // Stretch factor 1 lets the launch screen fill the height the logos leave.
    page.column->addWidget(launch, 1);
    const QImage image = page.shoot(clock, QStringLiteral("launch-logos"));
    // A fixed background colour for each brightness, not taken from the scheme.
    const QColor expected = QColor::fromRgba(brightness == Brightness::dark ? 0xFF060B17 : 0xFFF6F8FC);
    // Sampled 2 px in from the launch screen's left edge and 3 px above its bottom.
    const QColor corner = pixelOnScreen(launch, QPoint(2, launch->height() - 3));
    // A tolerance of 1 on each channel.
    QVERIFY2(nearColor(corner, expected, 1), qPrintable(describe(corner)));
    QVERIFY(!image.isNull());
}

void TestComponentGallery::iconsExistInTheBundledFont_data()
{
    QTest::addColumn<QString>("name");
    // Every glyph the kit's components and the screens before the workspace draw; a name the
    // font does not know would show as its letters.
    for (const char* name :
         {"add", "arrow_back", "business", "check_circle_outline", "chevron_right", "close", "error_outline",
          "info_outline", "lock_outline", "lock_reset", "person_outline", "person_search", "search", "send",
          "visibility", "visibility_off", "check_circle", "mark_email_read", "password"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestComponentGallery::iconsExistInTheBundledFont()
{
    QFETCH(QString, name);
    // The icon name is laid out in the bundled icon font at 24 px.
    QTextLayout layout(name, AppFonts::iconFont(24));
    layout.beginLayout();
    layout.createLine();
    // One line must be created and the layout ended before glyphRuns() returns anything.
    layout.endLayout();
    int glyphs = 0;
    for (const QGlyphRun& run : layout.glyphRuns())
        glyphs += int(run.glyphIndexes().size());
    // A known name shapes to exactly one glyph; an unknown one gives a glyph per letter.
    QCOMPARE(glyphs, 1);
}

QTEST_MAIN(TestComponentGallery)
#include "tst_component_gallery.moc"
