#pragma once

// What the worker's and the company's home screens share: the root header with the long brand
// logo (96 high on desktop widths, 38 below), and inside the desktop content column the overview
// section with two statistics (or their skeletons) and one section of content in one of four
// faces: a skeleton list, an alert, an empty card or a list of tiles.
//
//   auto* home = new DashboardHomeLayout(this);
//   home->showStatistics({{QString::number(n), l10n.applications(), AppTheme::of(this).brand.blue}, ...});
//   home->showSkeletonList(3, [] { return new ApplicationCardSkeleton; });
//   home->showList()->setRows(rows, keyOf, build, update);

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace talvine {

class AppAlert;
class AppBrandLogo;
class AppScreenHeader;
class DashboardEmptyCard;
class DashboardOverviewSection;
class KeyedTileList;

class DashboardHomeLayout : public QWidget {
    Q_OBJECT
public:
    struct Statistic {
        QString value;
        QString label;
        QColor color;
    };
    enum class Face { none, skeleton, alert, empty, list };

    explicit DashboardHomeLayout(QWidget* parent = nullptr);

    AppScreenHeader* header() const { return m_header; }
    AppBrandLogo* logo() const { return m_logo; }
    DashboardOverviewSection* overview() const { return m_overview; }

    void setGreeting(const QString& greeting, const QString& name);
    void setSectionTitle(const QString& title);
    // The statistic cards; updated in place while they show.
    void showStatistics(const QList<Statistic>& statistics);
    // A stat-card skeleton in each of `count` places.
    void showStatisticSkeletons(int count);
    bool showsStatisticSkeletons() const { return m_statSkeletons; }

    void showSkeletonList(int count, const std::function<QWidget*()>& makeBone);
    void showAlert(const QString& title, const QString& message);
    void showEmpty(const QString& message);
    // The list of tiles (made when another face showed), each followed by 8.
    KeyedTileList* showList();
    Face face() const { return m_face; }

private:
    void applyBreakpoint();

    AppScreenHeader* m_header;
    AppBrandLogo* m_logo;
    DashboardOverviewSection* m_overview;
    QList<QWidget*> m_statCards;
    bool m_statSkeletons = false;
    Face m_face = Face::none;
    AppAlert* m_alert = nullptr;
    DashboardEmptyCard* m_empty = nullptr;
    KeyedTileList* m_list = nullptr;
};

}  // namespace talvine
