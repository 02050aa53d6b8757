// Renders the settings screen of both roles in light and dark, at 1280 and 420 wide, to PNG
// files under the build tree (TALVINE_GALLERY_DIR/screens): before the profile arrives, with it
// (each section read), with every section in its form, after a failed load, and the account
// dialogs and the visa guidance hub over it.

#include "clock/manual_clock.h"
#include "core/theme/app_theme.h"
#include "features/settings/presentation/widgets/company_visa_guidance_sheet.h"
#include "features/settings/presentation/widgets/settings_account_section.h"
#include "features/settings/presentation/widgets/settings_profile_info_section.h"
#include "features/settings/presentation/widgets/settings_role_section.h"
#include "gallery_page.h"
#include "settings_screen_host.h"
#include "shared/widgets/glass/app_bottom_sheet.h"

#include <QDir>
#include <QScrollArea>
#include <QTest>

using namespace talvine;
using namespace talvine::testing;

namespace {

// The four pictures taken for each row. loading never settles the profile future. data resolves
// it. edit resolves it and opens both forms. error fails it with a message.
enum class State { loading, data, edit, error };

// Builds a fuller profile than the plain row, so the read cards show filled rows rather than
// placeholders. Only "company" gets the company columns; every other role gets the worker columns.
QJsonObject demoProfile(const QString& role)
{
    if (role == QLatin1String("company"))
        return profileRow(
            role,
            {{"full_name", "Bosphorus Hotels"},
             {"company_type", "Hotel group"},
             {"industry", "Hospitality"},
             {"website", "https://bosphorus.example.com"},
             {"contact_person", QJsonObject{{"name", "Selin Kaya"}, {"email", "selin@example.com"}}},
             {"actively_hiring", true},
             {"registration_doc_url", "https://docs.example.com/reg.pdf"},
             {"description", "Hotels on both shores of the Bosphorus, hiring kitchen and front desk staff."},
             {"city", "Istanbul"},
             {"country", "Turkey"}});
    return profileRow(role,
                      {{"full_name", "Arta Krasniqi"},
                       {"phone", "+383 44 123 456"},
                       {"city", "Prishtina"},
                       {"country", "Kosovo"},
                       {"profession", "Structural Welder"},
                       {"skills", "MIG, TIG, blueprint reading"},
                       {"experience_level", "Senior"},
                       {"salary_expectation", 2400},
                       {"languages", QJsonArray{"Albanian", "English", "German"}},
                       {"is_open_to_work", true},
                       {"cv_url", "https://docs.example.com/cv.pdf"},
                       {"passport_url", "https://docs.example.com/passport.pdf"}});
}

}  // namespace

class TestSettingsGallery : public QObject {
    Q_OBJECT
private slots:
    // Rows switch the theme between light and dark, so light is put back once the whole case has
    // run.
    void cleanupTestCase() { AppTheme::apply(Brightness::light); }

    // One row per theme from galleryThemes, per width (1280 and 420) and per role. The row name
    // joins the three, so the same triple also tells the saved files apart.
    void screens_data()
    {
        // The theme and width columns come first, so each row pushes brightness, then width, then
        // role, in that order.
        addScreenColumns();
        QTest::addColumn<QString>("role");
        for (Brightness b : galleryThemes())
            for (int width : {1280, 420})
                for (const char* role : {"worker", "company"})
                    QTest::addRow("%s-%d-%s", qPrintable(themeName(b)), width, role)
                        << b << width << QString::fromLatin1(role);
    }
    void screens()
    {
        const ScreenRow row = applyScreenRow();
        QFETCH(QString, role);
        // Each state gets its own clock, profile future and host, so nothing a previous picture
        // left (an open form, a failed load) carries over.
        for (State state : {State::loading, State::data, State::edit, State::error}) {
            ManualClock clock;
            ControlledFuture<std::optional<QJsonObject>> profile;
            // The window is 2300 high so the whole read list fits in one picture. In edit it is
            // 820 high, so the list scrolls and is saved on its own after the window picture.
            DashboardScreenHost host({profile.overrideOf(userProfileProvider)},
                                     role == QLatin1String("company") ? QStringLiteral("/company/profile")
                                                                      : QStringLiteral("/worker/profile"),
                                     row.width, state == State::edit ? 820 : 2300);
            // The router is shown before the future settles, so the loading picture catches the
            // screen while the profile is still pending.
            host.showRouter();
            if (state == State::error)
                profile.fail(QStringLiteral("Could not reach the server"));
            else if (state != State::loading)
                profile.resolve(demoProfile(role));
            // Lets queued deliveries of the resolved or failed profile reach the screen before it
            // is looked up.
            QTest::qWait(0);
            SettingsScreen* screen = host.window->findChild<SettingsScreen*>();
            QVERIFY(screen);
            QString name = QStringLiteral("settings-") + role + QLatin1Char('-');
            switch (state) {
            case State::loading:
                name += QStringLiteral("loading");
                break;
            case State::data:
                name += QStringLiteral("data");
                break;
            case State::edit:
                // The forms are filled from the stored profile, so editing waits until the screen
                // holds it.
                QTRY_VERIFY(screen->profile());
                screen->infoSection()->startEditing();
                screen->roleSection()->section()->startEditing();
                // The forms laid out in full before the picture.
                QTRY_VERIFY(screen->scrollArea()->widget()->height()
                            >= screen->scrollArea()->widget()->minimumSizeHint().height());
                name += QStringLiteral("edit");
                break;
            case State::error:
                name += QStringLiteral("error");
                break;
            }
            // The manual clock drives time-based effects; 1500 ms carries them to their end, and
            // the short wait lets the result be painted.
            clock.advance(1500);
            QTest::qWait(20);
            saveScreen(host.window.get(), name + QLatin1Char('-') + row.suffix);
            if (state == State::edit) {
                // The whole list as it scrolls, forms included.
                QWidget* list = screen->scrollArea()->widget();
                saveScreen(list, name + QStringLiteral("-list-") + row.suffix);
            }

            // Sheets are only captured over the screen that holds data, once per role and size.
            if (state != State::data)
                continue;
            // The sheets over the screen, in a window of a usual height.
            host.window->resize(row.width, 820);
            for (const char* sheetName : {"help", "delete", "visa"}) {
                const QString which = QString::fromLatin1(sheetName);
                // The visa guidance hub belongs to the company role, so workers get only help and
                // delete.
                if (which == QLatin1String("visa") && role != QLatin1String("company"))
                    continue;
                if (which == QLatin1String("help"))
                    screen->accountSection()->openHelp();
                else if (which == QLatin1String("delete"))
                    screen->accountSection()->showDeleteAccountConfirmation();
                else
                    showCompanyVisaGuidanceSheet(screen);
                // Waits until the sheet exists before advancing its opening animation.
                QTRY_VERIFY(host.window->findChild<AppBottomSheet*>());
                clock.advance(1000);
                QTest::qWait(20);
                saveScreen(host.window.get(),
                           QStringLiteral("settings-") + role + QLatin1Char('-') + which + QLatin1Char('-')
                               + row.suffix);
                // Each sheet is dismissed and waited out, so the next findChild cannot find the
                // previous one.
                AppBottomSheet::dismissAll(host.window.get());
                QTRY_VERIFY(!host.window->findChild<AppBottomSheet*>());
            }
        }
    }
};

QTEST_MAIN(TestSettingsGallery)
#include "tst_settings_gallery.moc"
