/*
 * Provides static visa provider and country-route data, and the employer sheet that shows it.
 * visa_guidance holds the provider list and the route directory as function-local statics, and
 * filterDirectory picks routes by search text and provider chip. The sheet builds every route tile
 * once; after that, applyFilter only hides or shows tiles by country. The Open and Provider
 * buttons hand the address to the URL launcher plugin in a background task, so the sheet never
 * waits for it.
 */
#include "features/settings/presentation/widgets/company_visa_guidance_sheet.h"

#include "core/di/app_plugins.h"
#include "core/logging/background_task.h"
#include "core/theme/app_spacing.h"
#include "core/theme/app_theme.h"
#include "features/settings/presentation/widgets/settings_style.h"
#include "features/settings/settings_log.h"
#include "plugins/url_launcher.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/form/app_choice_group.h"
#include "shared/widgets/form/app_choice_pill.h"
#include "shared/widgets/form/app_text_field.h"
#include "shared/widgets/glass/app_bottom_sheet.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/paint/app_icon_view.h"
#include "shared/widgets/paint/app_text.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QUrl>

namespace talvine {

using namespace layout;

namespace visa_guidance {

namespace {

const QString kVfs = QStringLiteral("VFS Global");
const QString kTls = QStringLiteral("TLScontact");
const QString kBls = QStringLiteral("BLS International");
const QString kIdata = QStringLiteral("iDATA");

// Linear lookup by exact provider name; a name missing from providers() gives an empty website,
// which the route keeps as it is.
QString websiteOf(const QString& provider)
{
    for (const Provider& p : providers()) {
        if (p.name == provider)
            return p.website;
    }
    return {};
}

// Converts the UTF-8 literals and takes the route's website from the provider list, so each
// route's button opens its provider's page.
Route route(const char* country, const char* visaType, const char* commonUse, const QString& provider)
{
    return {QString::fromUtf8(country), QString::fromUtf8(visaType), QString::fromUtf8(commonUse), provider,
            websiteOf(provider)};
}

}  // namespace

const QList<Provider>& providers()
{
    // Built once on first use; this order is the order of the chips after kAllProviders and of the
    // Official Providers rows.
    static const QList<Provider> list{{kVfs, QStringLiteral("https://www.vfsglobal.com")},
                                      {kTls, QStringLiteral("https://www.tlscontact.com")},
                                      {kBls, QStringLiteral("https://www.blsinternational.com")},
                                      {kIdata, QStringLiteral("https://www.idata.com.tr")}};
    return list;
}

const QList<Route>& directory()
{
    // Each row's provider must match a name in providers() for its website to be found; this order
    // is the tiles' display order.
    static const QList<Route> rows{
        route("Germany", "National visa (D)", "Work visa / residence permit", kIdata),
        route("Italy", "National visa (D)", "Work visa / residence permit", kIdata),
        route("United Kingdom", "Work visa", "Skilled Worker and related work routes", kVfs),
        route("France", "Schengen (C) / National visa (D)", "Short stay / long stay routes", kTls),
        route("Spain", "Schengen (C) / National visa (D)", "Short stay / work and long stay routes", kBls),
        route("Netherlands", "Schengen (C) / Residence permit", "Short stay / MVV-residence routes", kVfs),
    };
    return rows;
}

QList<Route> filterDirectory(const QString& query, const QString& chip)
{
    // The query is trimmed and lowercased, then matched as a substring of country, provider and
    // common use joined by spaces. For example, "vfs" finds the United Kingdom and Netherlands
    // rows, "germany " finds Germany, and "germany idata" also matches across the joined fields.
    const QString needle = query.trimmed().toLower();
    QList<Route> shown;
    for (const Route& row : directory()) {
        const QString haystack
            = (row.country + QLatin1Char(' ') + row.provider + QLatin1Char(' ') + row.commonUse).toLower();
        // Both conditions must hold: an empty query passes every row, and the chip must be
        // kAllProviders or equal the row's provider exactly. For example, chip "TLScontact" with
        // an empty query leaves only France.
        if ((needle.isEmpty() || haystack.contains(needle)) && (chip == kAllProviders || row.provider == chip))
            shown.append(row);
    }
    return shown;
}

}  // namespace visa_guidance

namespace {

const QList<std::pair<QString, QString>> kQuestions{
    {QStringLiteral("Does Talvine issue visas?"),
     QStringLiteral("No. Talvine is a hiring platform, not a visa agency or official authority.")},
    {QStringLiteral("How should employers use this hub?"),
     QStringLiteral("Use it to identify the usual outsourced visa provider and then continue with country-specific "
                    "official instructions.")},
    {QStringLiteral("Can providers change by application country?"),
     QStringLiteral("Yes. Always verify the current provider and route based on the applicant country and embassy "
                    "guidance.")},
};

// The hub's look (its sizes are the same in both themes; colours follow the text roles).
const SettingsStyle& hubStyle()
{
    // Always the light variant; sizes come from it in either theme, while colours come from text
    // roles and theme lookups at paint time.
    return settingsStyle().light;
}

// A rounded panel on the neutral fill, with a thin border when `bordered`.
class NeutralPanel : public QWidget {
public:
    NeutralPanel(QWidget* content, bool bordered, const QMargins& padding) : m_bordered(bordered)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setColumn(this, {content}, {.padding = padding});
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        // Inset by half a pixel so the 1-pixel border falls on whole pixels inside the widget.
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), hubStyle().panelRadius,
                           hubStyle().panelRadius);
        painter.fillPath(box, AppTheme::neutralPanelFillColorOf(this));
        if (m_bordered) {
            painter.setPen(QPen(AppTheme::neutralPanelBorderColorOf(this), 1));
            painter.drawPath(box);
        }
    }

private:
    bool m_bordered;
};

// A titled card of the hub.
QWidget* infoCard(const QString& title, QWidget* content)
{
    return new NeutralPanel(column({new AppText(title, hubStyle().cardTitle), gap(AppSpacing::lg), content}), true,
                            hubStyle().panelPadding);
}

// Does nothing when no UrlLauncher plugin is available. The QUrl parameter is taken by value, so
// the coroutine frame keeps its own copy across the co_await.
QCoro::Task<void> openAddress(QUrl address)
{
    if (plugins::UrlLauncher* launcher = AppPlugins::get<plugins::UrlLauncher>())
        co_await launcher->launch(address);
}

}  // namespace

CompanyVisaGuidanceSheet::CompanyVisaGuidanceSheet(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CompanyVisaGuidanceSheet"));
    setAttribute(Qt::WA_TranslucentBackground);
    using namespace visa_guidance;
    const SettingsStyle& s = hubStyle();

    m_search = new AppTextField(AppFieldStyle::Preset::search);
    m_search->setLabel(QStringLiteral("Search country or provider"));
    m_search->setHint(QStringLiteral("Germany, VFS Global..."));
    m_search->setTextInputAction(AppTextInputAction::search);
    // Every text change re-filters, as does a change of chip selection below.
    connect(m_search, &AppTextField::textChanged, this, [this] { applyFilter(); });

    // The first chip is kAllProviders, followed by the provider names in providers() order; it
    // starts selected, so the directory opens unfiltered.
    QStringList chipValues{kAllProviders};
    for (const Provider& p : providers())
        chipValues.append(p.name);
    m_chips = new AppChoiceGroup(AppChoiceGroup::Mode::single, AppChoicePillStyle::visa());
    m_chips->setOptions(chipValues);
    m_chips->setSelected({kAllProviders});
    connect(m_chips, &AppChoiceGroup::selectionChanged, this, [this] { applyFilter(); });

    QWidget* header
        = column({new AppText(QStringLiteral("Visa Guidance Hub"), s.hubTitle), gap(AppSpacing::sm),
                  new AppText(QStringLiteral("Talvine does not provide visa services. Use this as a verified "
                                             "starting point and continue on the official provider website."),
                              s.intro),
                  gap(AppSpacing::lg), m_search, gap(AppSpacing::lg), scrollRow(m_chips)});

    // Official providers.
    std::vector<Item> providerRows;
    for (const Provider& p : providers()) {
        auto* open = new AppButton(QStringLiteral("Open"), AppButtonVariant::outline, AppButtonSize::sm);
        open->setAccessibleName(QStringLiteral("Open ") + p.name);
        // Copied so the lambda holds its own address string rather than referring to the list
        // element.
        const QString website = p.website;
        connect(open, &AppButton::clicked, this, [website] { launch(website); });
        auto* icon = new AppIconView(AppIcon::material(QStringLiteral("public")), s.iconSize);
        icon->setColorFunction([](const QWidget* w) { return AppTheme::mutedIconColorOf(w); });
        // A gap goes between rows only, never before the first.
        if (!providerRows.empty())
            providerRows.push_back(gap(AppSpacing::lg));
        providerRows.push_back(row({icon, gap(AppSpacing::lg),
                                    fill(column({new AppText(p.name, s.itemTitle), gap(AppSpacing::xxs),
                                                 new AppText(p.website, s.smallNote)})),
                                    gap(AppSpacing::md), open},
                                   {.cross = Qt::AlignVCenter}));
    }

    std::vector<Item> questionRows;
    for (const auto& [question, answer] : kQuestions) {
        if (!questionRows.empty())
            questionRows.push_back(gap(AppSpacing::lg));
        questionRows.push_back(
            column({new AppText(question, s.itemTitle), gap(AppSpacing::xs), new AppText(answer, s.note)}));
    }

    m_empty = new AppText(QStringLiteral("No matching visa routes found."), s.note);
    // The empty message sits first in the directory card; applyFilter hides it whenever any route
    // is shown.
    std::vector<Item> routeRows{m_empty};
    for (const Route& r : directory()) {
        auto* providerButton = new AppButton(QStringLiteral("Provider"), AppButtonVariant::primary, AppButtonSize::sm);
        providerButton->setAccessibleName(QStringLiteral("Provider for ") + r.country);
        const QString website = r.website;
        connect(providerButton, &AppButton::clicked, this, [website] { launch(website); });
        QWidget* tile = new NeutralPanel(
            column({new AppText(r.country, s.routeTitle), gap(AppSpacing::xs),
                    new AppText(r.visaType + QStringLiteral(" \u2022 ") + r.commonUse, s.note), gap(AppSpacing::md),
                    row({fill(new AppText(r.provider, s.routeProvider), 1, Qt::AlignVCenter), providerButton},
                        {.cross = Qt::AlignVCenter})}),
            false, s.routePadding);
        // The space above a tile goes with it when the filter hides it.
        QWidget* shown = column({gap(AppSpacing::md), tile});
        routeRows.push_back(shown);
        // applyFilter matches tiles by country name, so two routes of one country would show or
        // hide together.
        m_tiles.append({r.country, shown});
    }

    QWidget* content
        = column({infoCard(QStringLiteral("Official Providers"), column(providerRows)), gap(AppSpacing::lg),
                  infoCard(QStringLiteral("Employer FAQ"), column(questionRows)), gap(AppSpacing::lg),
                  infoCard(QStringLiteral("Country Directory"), column(routeRows)), stretch()});
    setContent(this, new AppBottomSheetScrollableContent(header, content));
    // Sets the initial state: an empty search with all providers shows every route and hides the
    // empty message.
    applyFilter();
}

QStringList CompanyVisaGuidanceSheet::shownCountries() const
{
    QStringList countries;
    for (const auto& [country, tile] : m_tiles) {
        // isHidden reflects the flag set by applyFilter, whether or not the sheet itself is
        // visible.
        if (!tile->isHidden())
            countries.append(country);
    }
    return countries;
}

void CompanyVisaGuidanceSheet::applyFilter()
{
    QStringList shown;
    for (const visa_guidance::Route& r :
         visa_guidance::filterDirectory(m_search->text(), m_chips->selected().value(0, visa_guidance::kAllProviders)))
        shown.append(r.country);
    for (const auto& [country, tile] : m_tiles)
        tile->setHidden(!shown.contains(country));
    // The empty message shows only when no route matched, for example for the search "japan" with
    // these routes.
    m_empty->setHidden(!shown.isEmpty());
}

void CompanyVisaGuidanceSheet::launch(const QString& address)
{
    // Whether the page opened or not, the sheet stays as it is.
    const QUrl url(address);
    // The lambda captures only the URL, not the sheet, so the launch does not depend on this
    // widget.
    runInBackground([url] { return openAddress(url); }, lcSettings, "Opening a visa provider's page");
}

void showCompanyVisaGuidanceSheet(QWidget* context)
{
    // The bottom sheet creates the content through this factory, which ignores the sheet pointer
    // it receives.
    AppBottomSheet::open(
        context, [](AppBottomSheet*) { return new CompanyVisaGuidanceSheet; }, 0.92);
}

}  // namespace talvine
