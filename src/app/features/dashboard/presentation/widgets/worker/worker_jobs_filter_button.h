#pragma once

#include "shared/widgets/status/app_count_badge.h"

#include <QWidget>

namespace talvine {

class AppCountBadge;
class AppIconButton;

// The filter button beside a search field: the kit's outline icon button with the filter glyph
// and, while any filter is active, a badge with their number over its top-right corner.
//
//   auto* filters = new WorkerJobsFilterButton(activeCount);
//   connect(filters, &WorkerJobsFilterButton::pressed, this, [this] { openFilterSheet(); });
//   filters->setActiveFilterCount(2);   // the badge reads "2"; 0 hides it
//
// The badge reaches kBadgeOverhang units past the button's top and right edges, so the widget
// keeps that much room above, to the right and (to stay centred in a row) below the button.
class WorkerJobsFilterButton : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBadgeOverhang = 4;

    explicit WorkerJobsFilterButton(int activeFilterCount = 0, QWidget* parent = nullptr);

    void setActiveFilterCount(int count);
    int activeFilterCount() const { return m_count; }
    // The badge's text while it shows, else "".
    QString badgeText() const;

    AppIconButton* button() const { return m_button; }
    AppCountBadge* badge() const { return m_badge; }

signals:
    void pressed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeBadge();

    AppIconButton* m_button;
    AppCountBadge* m_badge;
    int m_count = 0;
};

}  // namespace talvine
