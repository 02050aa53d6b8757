#pragma once

// What the worker's and the company's home tabs share: the home layout with the bell in its
// header, and three reads shown in it, again on a change of language: the user's name in the
// greeting, two statistics (their skeletons until they come) and the recent rows in their faces.
// A tab names its texts and its reads in its constructor:
//
//   showGreeting([](const AppLocalizations& l10n) { return l10n.overview(); }, QStringLiteral("Company"));
//   showStatistics(companyStatsProvider, [](const CompanyStats& stats, const AppLocalizations& l10n) {...});
//   showRecent<RecentApplicantCard>(recentApplicantsProvider, {...}, [] { return new ApplicantRowSkeleton(false); });

#include "core/localization/app_localizations.h"
#include "features/dashboard/presentation/screens/dashboard_home_layout.h"
#include "shared/models/row_value_rules.h"
#include "shared/widgets/app/async_view_state.h"
#include "shared/widgets/layout/keyed_tile_list.h"
#include "state/provider_container.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace talvine {

class DashboardHomeScreen : public QWidget {
    Q_OBJECT
public:
    DashboardHomeLayout* home() const { return m_home; }

protected:
    using Text = std::function<QString(const AppLocalizations&)>;
    // The texts of the recent rows: the section's title, the alert's title when they fail, and
    // what shows when there are none.
    struct RecentTexts {
        Text title;
        Text error;
        Text empty;
    };

    DashboardHomeScreen(state::ProviderContainer& container, QWidget* parent);

    // The greeting over the profile's full name, or over `fallbackName` while it is unknown.
    void showGreeting(Text greeting, const QString& fallbackName);
    // The statistics `statistics(stats, l10n)` makes of the provider's data.
    template <class P, class Statistics> void showStatistics(const P& provider, Statistics statistics)
    {
        follow(provider, m_showStats, [this, &provider, statistics] {
            const auto stats = m_container.read(provider);
            if (asyncViewStateOf(stats) != AsyncViewState::data) {
                m_home->showStatisticSkeletons(2);
                return;
            }
            m_home->showStatistics(statistics(*stats.value(), AppLocalizations::of(this)));
            markShown(m_statsShown);
        });
    }
    // The provider's rows as Cards (made of a row, updated with setApplication()), keyed by their
    // ids; `makeBone` makes the skeleton of one.
    template <class Card, class P>
    void showRecent(const P& provider, RecentTexts texts, std::function<QWidget*()> makeBone)
    {
        m_sectionTitle = texts.title;
        m_home->setSectionTitle(m_sectionTitle(AppLocalizations::of(this)));
        follow(provider, m_showRecent, [this, &provider, texts, makeBone] {
            const auto recent = m_container.read(provider);
            const AppLocalizations& l10n = AppLocalizations::of(this);
            switch (asyncViewStateOf(recent)) {
            case AsyncViewState::skeleton:
                m_home->showSkeletonList(3, makeBone);
                return;
            case AsyncViewState::error:
                m_home->showAlert(texts.error(l10n), recent.errorMessage());
                return;
            case AsyncViewState::data:
                break;
            }
            markShown(m_recentShown);
            const QList<QJsonObject>& rows = *recent.value();
            if (rows.isEmpty()) {
                m_home->showEmpty(texts.empty(l10n));
                return;
            }
            m_home->showList()->setRows(
                rows,
                [](const QJsonObject& row) {
                    return rowrules::textForm(row.value(QStringLiteral("id"))).value_or(QString());
                },
                [](const QJsonObject& row) { return new Card(row); },
                [](Card& card, const QJsonObject& row) { card.setApplication(row); });
        });
    }

    void changeEvent(QEvent* event) override;

    state::ProviderContainer& m_container;

private:
    // Keeps `show` as the part's, shows it now and whenever the provider changes.
    template <class P> void follow(const P& provider, std::function<void()>& part, std::function<void()> show)
    {
        part = std::move(show);
        m_container.listen(provider, this, [&part](const auto&) { part(); });
        part();
    }
    void applyTexts();
    // Start-up marks: the home's data, and the first paint with it.
    void markShown(bool& part);

    DashboardHomeLayout* m_home;
    Text m_sectionTitle;
    std::function<void()> m_showProfile;
    std::function<void()> m_showStats;
    std::function<void()> m_showRecent;
    bool m_statsShown = false;
    bool m_recentShown = false;
};

}  // namespace talvine
