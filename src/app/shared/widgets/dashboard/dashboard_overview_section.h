#pragma once

// The scrolling layout of the worker and company home screens: a greeting over the user's name,
// a row of statistic cards of equal width, a section title and the section's content. The four
// blocks enter one after another, 60 ms apart. Sizes and spacing grow on desktop widths; at the
// bottom the list keeps room for the floating bar when there is one.
//
//   const AppLocalizations& l10n = AppLocalizations::of(this);
//   auto* home = new DashboardOverviewSection(l10n.welcomeBackComma(), name, {appliedCard, interviewsCard},
//                                             l10n.recentApplications(), list);

#include <QList>
#include <QScrollArea>

namespace talvine {

class AppText;
class StaggerColumn;

class DashboardOverviewSection : public QScrollArea {
    Q_OBJECT
public:
    DashboardOverviewSection(const QString& greeting, const QString& name, const QList<QWidget*>& stats,
                             const QString& sectionTitle, QWidget* content, QWidget* parent = nullptr);

    // Updates from the home screen's providers; the blocks stay in place, so the entrance does
    // not run again. The section takes ownership of new statistics and content and deletes the
    // ones they replace.
    void setGreeting(const QString& greeting);
    void setName(const QString& name);
    void setSectionTitle(const QString& title);
    void setStatistics(const QList<QWidget*>& stats);
    void setContent(QWidget* content);

    StaggerColumn* column() const { return m_column; }
    QWidget* statsRow() const { return m_statsRow; }
    QWidget* content() const { return m_content; }
    AppText* greetingText() const { return m_greeting; }
    AppText* nameText() const { return m_name; }
    AppText* titleText() const { return m_title; }
    // The inner padding of the list (16 at the sides, 8 on top; at the bottom 120 with the
    // floating bar, else 24) and the spacing between the blocks (18 on desktop, else 12).
    QMargins listPadding() const;
    int blockSpacing() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applySizes();
    void addStatistics(const QList<QWidget*>& stats);

    AppText* m_greeting;
    AppText* m_name;
    AppText* m_title;
    QWidget* m_statsRow;
    QWidget* m_content;
    QWidget* m_inner;
    StaggerColumn* m_column;
    QList<QWidget*> m_blocks;
    bool m_desktop = false;
    int m_reserved = -1;
};

}  // namespace talvine
