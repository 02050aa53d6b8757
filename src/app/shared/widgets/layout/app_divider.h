#pragma once

// A thin line across a column, in a named look that follows the theme.
//
//   column({first, new AppDivider(outlineDividerStyle()), second});
//   new AppDivider(DividerStyle{.color = colour});            // one fixed colour in both themes

#include "shared/widgets/layout/app_divider_style.h"

#include <QWidget>

namespace talvine {

class AppDivider : public QWidget {
    Q_OBJECT
public:
    explicit AppDivider(const ThemedStyle<DividerStyle>& style, QWidget* parent = nullptr);
    explicit AppDivider(const DividerStyle& style, QWidget* parent = nullptr);

    // The colour drawn now (by the widget's brightness).
    QColor color() const { return m_style.of(this).color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemedStyle<DividerStyle> m_style;
};

}  // namespace talvine
