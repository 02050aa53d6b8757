// The visa guidance hub: the directory filter as a table of searches and chips, the sheet's
// search field and chips driving what it shows, and its buttons opening the providers' pages.

#include "core/theme/app_theme.h"
#include "features/settings/presentation/widgets/company_visa_guidance_sheet.h"
#include "features/settings/presentation/widgets/settings_company_role_read_card.h"
#include "features/settings/presentation/widgets/settings_company_role_section.h"
#include "features/settings/presentation/widgets/settings_role_section.h"
#include "settings_screen_host.h"
#include "shared/widgets/form/app_choice_group.h"
#include "shared/widgets/form/app_choice_pill.h"
#include "shared/widgets/form/app_text_field.h"
#include "shared/widgets/glass/app_bottom_sheet.h"
#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/settings/settings_action_tile.h"

#include <QLineEdit>
#include <QTest>

using namespace talvine;
using namespace talvine::testing;

namespace {

// Keeps each route's country in the order given, so comparing with a whole list checks both which
// routes passed and in what order.
QStringList countries(const QList<visa_guidance::Route>& rows)
{
    QStringList out;
    for (const visa_guidance::Route& r : rows)
        out << r.country;
    return out;
}

// Every route in directory order. An empty query with the all-providers chip must yield exactly
// this list, and so must the sheet when it first opens.
const QStringList kAll{"Germany", "Italy", "United Kingdom", "France", "Spain", "Netherlands"};

}  // namespace

class TestCompanyVisaGuidanceSheet : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTheme::apply(Brightness::light); }

    // Each row is a query, a chip and the countries expected. For example "  gERm " with all
    // providers gives only Germany, because the blanks around it and its case do not affect the
    // match. A provider's name or a route word also matches, while the row named for a visa type
    // expects nothing.
    void filter_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QStringList>("shown");
        const QString all = visa_guidance::kAllProviders;
        QTest::newRow("everything") << "" << all << kAll;
        QTest::newRow("part of a country, any case, blanks around") << "  gERm " << all << QStringList{"Germany"};
        QTest::newRow("a provider's name") << "vfs global" << all << QStringList{"United Kingdom", "Netherlands"};
        QTest::newRow("a word of a route")
            << "work" << all << QStringList{"Germany", "Italy", "United Kingdom", "Spain"};
        QTest::newRow("only in a visa type") << "Schengen" << all << QStringList{};
        QTest::newRow("a chip") << ""
                                << "TLScontact" << QStringList{"France"};
        // A chip and a query must both hold: TLScontact alone gives France, so adding "Spain"
        // leaves no route.
        QTest::newRow("a chip and a query it does not match") << "Spain"
                                                              << "TLScontact" << QStringList{};
        QTest::newRow("a chip and a query") << "mvv"
                                            << "VFS Global" << QStringList{"Netherlands"};
    }
    void filter()
    {
        QFETCH(QString, query);
        QFETCH(QString, chip);
        QFETCH(QStringList, shown);
        // The whole list is compared, so a route in a different position fails the row.
        QCOMPARE(countries(visa_guidance::filterDirectory(query, chip)), shown);
    }

    void providersAndTheirPages()
    {
        QStringList names;
        for (const visa_guidance::Provider& p : visa_guidance::providers()) {
            names << p.name;
            const QUrl url(p.website);
            QCOMPARE(url.scheme(), QStringLiteral("https"));
            QVERIFY(!url.host().isEmpty());
        }
        QCOMPARE(names, (QStringList{"VFS Global", "TLScontact", "BLS International", "iDATA"}));
        for (const visa_guidance::Route& r : visa_guidance::directory()) {
            bool same = false;
            for (const visa_guidance::Provider& p : visa_guidance::providers())
                same = same || (p.name == r.provider && p.website == r.website);
            QVERIFY2(same, qPrintable(r.country));
        }
    }

    void sheetFromTheCompanyCard()
    {
        // A "company" profile makes the role section hold the company section. For any other role
        // the qobject_cast could yield null.
        SettingsHost s(profileRow("company"));
        auto* company = qobject_cast<SettingsCompanyRoleSection*>(s.screen->roleSection()->section());
        QTest::mouseClick(company->readCard()->visaTile()->card(), Qt::LeftButton);
        CompanyVisaGuidanceSheet* sheet = nullptr;
        // The sheet is looked for repeatedly after the click. The doubled parentheses keep the
        // assignment as the polled condition.
        QTRY_VERIFY((sheet = s.host.window->findChild<CompanyVisaGuidanceSheet*>()));
        QCOMPARE(AppBottomSheet::of(sheet)->maxHeightFraction(), 0.92);
        QCOMPARE(sheet->shownCountries(), kAll);
        QVERIFY(sheet->emptyText()->isHidden());
        QCOMPARE(sheet->searchField()->label(), QStringLiteral("Search country or provider"));
        QCOMPARE(sheet->searchField()->hint(), QStringLiteral("Germany, VFS Global..."));

        // The query stays in place across chip changes: TLScontact gives France, typing "italy"
        // then empties the list, and switching back to all providers leaves only Italy.
        QTest::mouseClick(sheet->chips()->pill("TLScontact"), Qt::LeftButton);
        QCOMPARE(sheet->shownCountries(), QStringList{"France"});
        QTest::keyClicks(sheet->searchField()->lineEdit(), "italy");
        QCOMPARE(sheet->shownCountries(), QStringList{});
        QVERIFY(!sheet->emptyText()->isHidden());
        QCOMPARE(sheet->emptyText()->text(), QStringLiteral("No matching visa routes found."));
        QTest::mouseClick(sheet->chips()->pill(visa_guidance::kAllProviders), Qt::LeftButton);
        QCOMPARE(sheet->shownCountries(), QStringList{"Italy"});

        // With Italy as the only row, its Provider button launches the expected provider page.
        QTest::mouseClick(buttonLabelled(sheet, QStringLiteral("Provider")), Qt::LeftButton);
        QTRY_COMPARE(s.host.gate.plugins->urlLauncher->launched.size(), 1);
        QCOMPARE(s.host.gate.plugins->urlLauncher->launched.first(), QUrl(QStringLiteral("https://www.idata.com.tr")));
        // A page that does not open leaves the sheet as it is.
        s.host.gate.plugins->urlLauncher->answer = false;
        QTest::mouseClick(buttonLabelled(sheet, QStringLiteral("Open")), Qt::LeftButton);
        QTRY_COMPARE(s.host.gate.plugins->urlLauncher->launched.size(), 2);
        QCOMPARE(sheet->shownCountries(), QStringList{"Italy"});
    }
};

QTEST_MAIN(TestCompanyVisaGuidanceSheet)
#include "tst_company_visa_guidance_sheet.moc"
