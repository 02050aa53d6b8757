/*
 * Turns lists of Items into QBoxLayouts. Every row and column builder goes through setBox, which
 * installs a QBoxLayout with the style's padding and spacing on a host. It then calls addAll,
 * which turns each Item into a widget entry, a stretch or a fixed spacing. The Item factories only
 * set the private fields that addAll reads. The wrap, card and scroll builders put content into a
 * WrapLayout, a GlassCard or a transparent QScrollArea.
 */
#include "shared/widgets/layout/layout_builders.h"

#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/layout/wrap_layout.h"

#include <QBoxLayout>
#include <QScrollArea>

namespace talvine::layout {
namespace {

template <class Items> void addAll(QBoxLayout* box, const Items& items, Qt::Alignment cross)
{
    // A widget is checked first, so an Item holding a widget is never read as a gap or a stretch.
    // An Item with neither a widget nor the stretch flag becomes a fixed spacing.
    for (const Item& item : items) {
        if (QWidget* widget = item.widget()) {
            // An empty alignment makes QBoxLayout fill the cross direction. Across items always
            // get it; other items use their own alignment, or the box's cross alignment when they
            // have none.
            const Qt::Alignment alignment
                = item.isAcross() ? Qt::Alignment() : (item.alignment() ? item.alignment() : cross);
            // Plain and aligned items keep stretch 0; only fill sets a factor.
            box->addWidget(widget, item.stretchFactor(), alignment);
        } else if (item.isStretch()) {
            box->addStretch(item.stretchFactor());
        } else {
            box->addSpacing(item.gapSize());
        }
    }
}

template <class Items>
QBoxLayout* setBox(QWidget* host, QBoxLayout::Direction direction, const Items& items, const BoxStyle& style)
{
    // Passing host as the parent installs the layout on host, which is why host must have no
    // layout yet.
    auto* box = new QBoxLayout(direction, host);
    box->setContentsMargins(style.padding);
    box->setSpacing(style.spacing);
    addAll(box, items, style.cross);
    return box;
}

template <class Items> QWidget* makeBox(QBoxLayout::Direction direction, const Items& items, const BoxStyle& style)
{
    auto* widget = new QWidget;
    setBox(widget, direction, items, style);
    return widget;
}

}  // namespace

Item aligned(QWidget* widget, Qt::Alignment alignment)
{
    Item item(widget);
    item.m_align = alignment;
    return item;
}

Item across(QWidget* widget)
{
    Item item(widget);
    item.m_across = true;
    return item;
}

Item fill(QWidget* widget, int stretch, Qt::Alignment alignment)
{
    Item item(widget);
    item.m_stretch = stretch;
    item.m_align = alignment;
    // With no alignment the item is marked across, so it fills the cross direction even inside a
    // box with a cross alignment.
    item.m_across = !alignment;
    return item;
}

Item gap(int px)
{
    Item item;
    item.m_gap = px;
    return item;
}

Item stretch(int factor)
{
    Item item;
    item.m_stretch = factor;
    // The flag is what tells addAll that this is a stretch; without it, an Item with no widget is
    // added as a spacing.
    item.m_isStretch = true;
    return item;
}

QWidget* column(std::initializer_list<Item> items, const BoxStyle& style)
{
    return makeBox(QBoxLayout::TopToBottom, items, style);
}

QWidget* column(const std::vector<Item>& items, const BoxStyle& style)
{
    return makeBox(QBoxLayout::TopToBottom, items, style);
}

QWidget* row(std::initializer_list<Item> items, const BoxStyle& style)
{
    return makeBox(QBoxLayout::LeftToRight, items, style);
}

QWidget* row(const std::vector<Item>& items, const BoxStyle& style)
{
    return makeBox(QBoxLayout::LeftToRight, items, style);
}

QBoxLayout* setColumn(QWidget* host, std::initializer_list<Item> items, const BoxStyle& style)
{
    return setBox(host, QBoxLayout::TopToBottom, items, style);
}

QBoxLayout* setRow(QWidget* host, std::initializer_list<Item> items, const BoxStyle& style)
{
    return setBox(host, QBoxLayout::LeftToRight, items, style);
}

void append(QBoxLayout* box, std::initializer_list<Item> items, Qt::Alignment cross)
{
    addAll(box, items, cross);
}

void setContent(QWidget* host, QWidget* content)
{
    // The default style has zero padding and spacing and no cross alignment, so content fills host
    // edge to edge.
    setBox(host, QBoxLayout::TopToBottom, std::initializer_list<Item>{content}, {});
}

QWidget* wrap(int spacing, int runSpacing, std::initializer_list<QWidget*> children)
{
    auto* widget = new QWidget;
    // The layout is installed on widget through its parent argument, the same way setBox installs
    // its box.
    auto* layout = new WrapLayout(spacing, runSpacing, widget);
    for (QWidget* child : children)
        layout->addWidget(child);
    return widget;
}

GlassCard* card(GlassIntensity intensity, const QMargins& padding, QWidget* content)
{
    auto* c = new GlassCard(intensity, padding);
    c->contentLayout()->addWidget(content);
    return c;
}

QScrollArea* scrollColumn(std::initializer_list<Item> items, const QMargins& padding)
{
    auto* inner = new QWidget;
    QBoxLayout* box = setBox(inner, QBoxLayout::TopToBottom, items, {.padding = padding});
    // The trailing stretch absorbs any height beyond the items' natural height, so they stay at
    // the top.
    box->addStretch(1);
    inner->setAutoFillBackground(false);
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With a resizable widget, inner is sized to the viewport: it takes the area's width and
    // scrolls only when taller.
    area->setWidgetResizable(true);
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    area->setWidget(inner);
    inner->setAutoFillBackground(false);  // setWidget turns it on
    return area;
}

QScrollArea* scrollRow(QWidget* content)
{
    // The area does not resize content, so it is first set to its own size hint.
    content->adjustSize();
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(false);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    area->setWidget(content);
    content->setAutoFillBackground(false);  // setWidget turns it on
    // The fixed height equals the content's height, so the strip never needs vertical room.
    area->setFixedHeight(content->sizeHint().height());
    return area;
}

}  // namespace talvine::layout
