#pragma once

// The kit's layout vocabulary: a screen's structure written as one expression of rows, columns,
// gaps, stretches, cards and wraps instead of a chain of addWidget/addSpacing calls.
//
//   using namespace talvine::layout;
//   QWidget* body = column({
//       title,                                   // fills the width (no alignment of its own)
//       gap(AppSpacing::sm),
//       aligned(logo, Qt::AlignHCenter),          // at its size hint, centred
//       card(GlassIntensity::medium, QMargins(16, 16, 16, 16),
//            row({avatar, gap(12), fill(name), badge}, {.cross = Qt::AlignVCenter})),
//       stretch(),                               // takes the free space
//       wrap(8, 8, {chipA, chipB, chipC}),
//   }, {.padding = QMargins(16, 8, 16, 32)});
//   setContent(this, body);                      // `this` shows `body` edge to edge
//   auto* page = scrollColumn({header, gap(12), list}, QMargins(16, 8, 16, 24));
//
// An item without an alignment takes the box's `cross` alignment; with none (the default) it
// fills the cross direction, as in a plain QBoxLayout. `across` fills it even when the box aligns
// its items. Gaps are fixed spaces along the line; nothing else puts space between items unless
// the box's `spacing` is set.

#include "shared/widgets/glass/glass_intensity.h"

#include <QMargins>
#include <QWidget>

#include <initializer_list>
#include <vector>

class QBoxLayout;
class QScrollArea;

namespace talvine {

class GlassCard;

namespace layout {

// One entry of a row or a column: a widget, a fixed gap or a stretch.
class Item {
public:
    // A widget at the box's alignment (implicit, so a plain widget can stand in a list).
    Item(QWidget* widget) : m_widget(widget) {}

    QWidget* widget() const { return m_widget; }
    int gapSize() const { return m_gap; }
    int stretchFactor() const { return m_stretch; }
    bool isStretch() const { return m_isStretch; }
    bool isAcross() const { return m_across; }
    Qt::Alignment alignment() const { return m_align; }

private:
    friend Item aligned(QWidget*, Qt::Alignment);
    friend Item across(QWidget*);
    friend Item fill(QWidget*, int, Qt::Alignment);
    friend Item gap(int);
    friend Item stretch(int);

    Item() = default;

    QWidget* m_widget = nullptr;
    int m_gap = 0;
    int m_stretch = 0;
    bool m_isStretch = false;
    bool m_across = false;
    Qt::Alignment m_align;
};

// The widget at its size hint, placed by `alignment` in the cross direction.
Item aligned(QWidget* widget, Qt::Alignment alignment);
// The widget filling the cross direction, whatever the box's alignment.
Item across(QWidget* widget);
// The widget taking the free space along the line, filling the cross direction or, with an
// alignment, at its size hint there.
Item fill(QWidget* widget, int stretch = 1, Qt::Alignment alignment = {});
// A fixed space of `px` along the line.
Item gap(int px);
// An empty space that takes the free space along the line.
Item stretch(int factor = 1);

struct BoxStyle {
    QMargins padding = {};
    int spacing = 0;
    // Where items without an alignment of their own sit in the cross direction; none fills it.
    Qt::Alignment cross = {};
};

// A widget holding the items top to bottom, or left to right.
QWidget* column(std::initializer_list<Item> items, const BoxStyle& style = {});
QWidget* column(const std::vector<Item>& items, const BoxStyle& style = {});
QWidget* row(std::initializer_list<Item> items, const BoxStyle& style = {});
QWidget* row(const std::vector<Item>& items, const BoxStyle& style = {});

// Gives `host` (which has no layout yet) a column or row of the items; for a widget class whose
// own content is the box. Returns the layout.
QBoxLayout* setColumn(QWidget* host, std::initializer_list<Item> items, const BoxStyle& style = {});
QBoxLayout* setRow(QWidget* host, std::initializer_list<Item> items, const BoxStyle& style = {});
// Appends items to a box made by this vocabulary (for content known only at run time).
void append(QBoxLayout* box, std::initializer_list<Item> items, Qt::Alignment cross = {});

// Shows `content` as the whole of `host` (which has no layout yet), edge to edge.
void setContent(QWidget* host, QWidget* content);

// Widgets in runs from left to right, a new run when the next does not fit (WrapLayout).
QWidget* wrap(int spacing, int runSpacing, std::initializer_list<QWidget*> children);

// A rounded glass card holding `content` inside `padding`.
GlassCard* card(GlassIntensity intensity, const QMargins& padding, QWidget* content);

// A transparent area scrolling vertically (never sideways) over a column of the items inside
// `padding`; the column keeps its natural height at the top when the area is taller.
QScrollArea* scrollColumn(std::initializer_list<Item> items, const QMargins& padding = {});

// A transparent strip as tall as `content`, holding it at its own width and scrolling sideways
// when that is wider (a row of pills on a narrow window).
QScrollArea* scrollRow(QWidget* content);

}  // namespace layout
}  // namespace talvine
