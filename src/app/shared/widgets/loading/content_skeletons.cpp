/*
 * Builds loading placeholders for cards, rows and whole screens from SkeletonBone shapes, glass
 * cards and the kit's row and column builders. The single cards and rows are plain widgets that
 * the caller places inside an AppSkeletonizer, while the sheet and screen skeletons wrap their own
 * content in one. Where a box layout cannot express a shape, PlacedStack positions the children
 * from a callback.
 */
#include "shared/widgets/loading/content_skeletons.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/loading/app_skeletonizer.h"
#include "shared/widgets/loading/skeleton_bone.h"
#include "shared/widgets/paint/kit_color.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

#include <functional>
#include <initializer_list>

namespace talvine {
namespace {

// The kit's layout vocabulary with the placeholders' defaults: bones keep their own size, at the
// left of a column and centred in a row.
using layout::across;
using layout::fill;
using layout::gap;
using layout::Item;
using layout::setContent;
using layout::wrap;

// Wraps a widget as a layout item, aligned only when an alignment is given.
Item w(QWidget* widget, Qt::Alignment align = {})
{
    return align ? layout::aligned(widget, align) : Item(widget);
}
Item flex()
{
    return layout::stretch();
}

// Rows centre their items vertically and columns align theirs to the left unless told otherwise,
// so bones keep their own size instead of stretching.
QWidget* row(std::initializer_list<Item> items, Qt::Alignment cross = Qt::AlignVCenter, const QMargins& padding = {})
{
    return layout::row(items, {.padding = padding, .cross = cross});
}

QWidget* column(std::initializer_list<Item> items, Qt::Alignment cross = Qt::AlignLeft, const QMargins& padding = {})
{
    return layout::column(items, {.padding = padding, .cross = cross});
}

QWidget* card(GlassIntensity intensity, int padding, QWidget* content)
{
    return layout::card(intensity, QMargins(padding, padding, padding, padding), content);
}

QWidget* fixedWidth(int width, QWidget* content)
{
    // Fixes the width and hands back the same widget, so the call can be nested inside a builder
    // call.
    content->setFixedWidth(width);
    return content;
}

SkeletonBone* line(int width, qreal size)
{
    return SkeletonBone::line(width, size);
}
SkeletonBone* fullLine(qreal size)
{
    return SkeletonBone::line(SkeletonBone::kFull, size);
}
SkeletonBone* circle(int diameter)
{
    return SkeletonBone::circle(diameter);
}
SkeletonBone* pill(int width, int height)
{
    return SkeletonBone::pill(width, height);
}
SkeletonBone* block(int width, int height, qreal radius)
{
    return SkeletonBone::block(width, height, radius);
}

// A list that does not scroll (the placeholder ignores the pointer) and clips what does not fit.
QWidget* clippedList(const QMargins& padding, QWidget* content)
{
    QScrollArea* area = layout::scrollColumn({content}, padding);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return area;
}

// A widget whose children are placed by hand whenever it is resized.
class PlacedStack : public QWidget {
public:
    explicit PlacedStack(std::function<void(const QSize&)> place) : m_place(std::move(place)) {}

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // The base handler runs first, and then the callback receives the new size.
        m_place(size());
    }

private:
    std::function<void(const QSize&)> m_place;
};

// _ApplicantDetailRowSkeleton
QWidget* detailRow(int labelWidth, int valueWidth)
{
    // The label sits in a 132 px column so the values of all rows line up, and the value column
    // takes the rest of the width.
    return row({w(fixedWidth(132, column({w(line(labelWidth, 13))}))), fill(column({w(line(valueWidth, 14))}))},
               Qt::AlignTop, QMargins(0, 6, 0, 6));
}

// _ApplicantDetailSkillsRowSkeleton
QWidget* skillsRow()
{
    // Uses the same label column as detailRow, with four tag blocks that wrap with 8 px between
    // them and between runs.
    return row({w(fixedWidth(132, column({w(line(46, 13))}))),
                fill(wrap(8, 8, {block(72, 30, 10), block(88, 30, 10), block(64, 30, 10), block(96, 30, 10)}))},
               Qt::AlignTop, QMargins(0, 6, 0, 6));
}

// _ApplicantDocumentSkeleton
QWidget* documentRow()
{
    return row({w(block(40, 40, 12)), gap(12), fill(column({w(line(132, 14)), gap(6), w(line(64, 12))})), gap(12),
                w(pill(72, 32))},
               Qt::AlignTop, QMargins(0, 10, 0, 10));
}

// _ApplicantDetailSectionSkeleton
QWidget* section(int titleWidth, std::initializer_list<QWidget*> rows)
{
    // The title line and a 12 px gap come first. Each row is then appended to the same box layout,
    // which the cast assumes column() gave the widget.
    auto* content = column({w(line(titleWidth, 16)), gap(12)});
    for (QWidget* r : rows)
        layout::append(static_cast<QBoxLayout*>(content->layout()), {r});
    return card(GlassIntensity::medium, 16, content);
}

// _ProfileTabsSkeletonBar: the shape of the glass tab bar with two tab bones.
class ProfileTabsSkeletonBar : public QWidget {
public:
    ProfileTabsSkeletonBar()
    {
        setFixedHeight(44);
        layout::setRow(this,
                       {fill(block(SkeletonBone::kFull, SkeletonBone::kFull, 11)),
                        fill(block(SkeletonBone::kFull, SkeletonBone::kFull, 11))},
                       {.padding = QMargins(3, 3, 3, 3), .spacing = 6});
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const AppColorScheme& s = AppTheme::of(this).colorScheme;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(withAlpha(s.outline, 0.18), 1));
        p.setBrush(withAlpha(s.surface, 0.78));
        // The rect is inset by half a pixel so the 1 px outline falls on whole pixels and is not
        // cut at the edges.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    }
};

}  // namespace

DashboardStatCardSkeleton::DashboardStatCardSkeleton(QWidget* parent) : QWidget(parent)
{
    // A number line over a label line, centred in the card.
    setContent(this,
               card(GlassIntensity::medium, 16, column({w(line(48, 28)), gap(4), w(line(88, 12))}, Qt::AlignHCenter)));
}

ApplicationCardSkeleton::ApplicationCardSkeleton(QWidget* parent) : QWidget(parent)
{
    setContent(this,
               card(GlassIntensity::medium, 16,
                    row({w(block(4, 44, 999)), gap(12), fill(column({w(line(180, 15)), gap(2), w(line(140, 13))})),
                         gap(12), w(pill(78, 24))})));
}

WorkerJobCardSkeleton::WorkerJobCardSkeleton(QWidget* parent) : QWidget(parent)
{
    QWidget* top = row({fill(column({w(line(200, 16)), gap(6), w(row({w(circle(22)), gap(8), w(line(110, 13))}))})),
                        gap(8), w(circle(24))});
    setContent(this,
               card(GlassIntensity::medium, 16,
                    column({across(top), gap(10), across(wrap(8, 0, {pill(84, 24), pill(70, 24), pill(86, 24)})),
                            gap(14), across(SkeletonBone::button(34))})));
}

CompanyJobCardSkeleton::CompanyJobCardSkeleton(QWidget* parent) : QWidget(parent)
{
    QWidget* top = row({fill(column({w(line(220, 16))})), gap(8), w(circle(24))});
    setContent(this,
               card(GlassIntensity::medium, 16,
                    column({across(top), gap(10),
                            across(wrap(8, 0, {pill(84, 24), pill(88, 24), pill(76, 24), pill(92, 24)}))})));
}

ApplicantRowSkeleton::ApplicantRowSkeleton(bool showActions, QWidget* parent)
    : QWidget(parent), m_showActions(showActions)
{
    QWidget* content = row(
        {w(circle(40)), gap(12), fill(column({w(line(120, 15)), gap(6), w(line(148, 13))})), gap(12), w(pill(70, 24))});
    // The action block goes at the end of the row, after an 8 px gap.
    if (showActions)
        layout::append(static_cast<QBoxLayout*>(content->layout()), {gap(8), block(34, 34, 10)}, Qt::AlignVCenter);
    setContent(this, card(GlassIntensity::medium, 16, content));
}

bool WorkerTileSkeleton::isCompactFor(const QSize& space)
{
    // Compact when either side is short: 160 by 300 is compact because 160 is below 170, while 200
    // by 220 is not.
    return space.height() < 210 || space.width() < 170;
}

WorkerTileSkeleton::WorkerTileSkeleton(QWidget* parent) : QWidget(parent)
{
    m_topPad = new QWidget;
    m_avatar = circle(64);
    m_name = line(96, 16);
    m_second = line(54, 11);
    m_third = line(88, 10);
    m_chips[0] = pill(64, 24);
    m_chips[1] = pill(72, 24);
    m_buttons[0] = block(SkeletonBone::kFull, 34, 16);
    m_buttons[1] = block(SkeletonBone::kFull, 34, 16);
    // Four spacers go between the avatar, the name, the two lines and the chips; applySizes sets
    // their heights.
    for (QWidget*& g : m_gaps)
        g = new QWidget;

    QWidget* chips = row({w(m_chips[0]), gap(6), w(m_chips[1])});
    QWidget* centre = column({w(m_avatar), w(m_gaps[0]), w(m_name), w(m_gaps[1]), w(m_second), w(m_gaps[2]), w(m_third),
                              w(m_gaps[3]), w(chips)},
                             Qt::AlignHCenter);
    QWidget* buttons = row({fill(m_buttons[0]), gap(6), fill(m_buttons[1])});
    // The stretches above and below keep the centre block in the middle, with the buttons at the
    // bottom.
    QWidget* main = column({across(m_topPad), flex(), across(centre), flex(), gap(6), across(buttons)});

    SkeletonBone* save = block(30, 30, 8);
    // The main column fills the stack, and the save block sits as a 30 px square in its top-right
    // corner, raised so it paints over the column.
    auto* stack = new PlacedStack([main, save](const QSize& size) {
        main->setGeometry(QRect(QPoint(0, 0), size));
        save->setGeometry(QRect(size.width() - 30, 0, 30, 30));
    });
    main->setParent(stack);
    save->setParent(stack);
    save->raise();

    auto* tile = card(GlassIntensity::medium, 8, stack);
    setContent(this, tile);
    // With no size constraint, the layouts do not force the tile up to their minimum size, so it
    // can be given less room than its content asks for.
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
    tile->layout()->setSizeConstraint(QLayout::SetNoConstraint);
    // The tile starts in the regular sizes; resizeEvent switches to compact when the tile is
    // small.
    applySizes(false);
}

void WorkerTileSkeleton::applySizes(bool compact)
{
    m_compact = compact;
    m_topPad->setFixedHeight(compact ? 0 : 2);
    const int avatar = compact ? 52 : 64;
    m_avatar->setBoneSize(avatar, avatar);
    // Each text line's box height comes from its text size, so the box and the text size change
    // together.
    m_name->setBoneSize(compact ? 88 : 96, SkeletonBone::lineBoxHeight(compact ? 14 : 16));
    m_name->setTextSize(compact ? 14 : 16);
    m_second->setBoneSize(compact ? 50 : 54, SkeletonBone::lineBoxHeight(compact ? 10 : 11));
    m_second->setTextSize(compact ? 10 : 11);
    m_third->setBoneSize(compact ? 78 : 88, SkeletonBone::lineBoxHeight(compact ? 9.5 : 10));
    m_third->setTextSize(compact ? 9.5 : 10);
    // Gap heights in order, regular first and compact second.
    const int gaps[2][4] = {{7, 5, 7, 10}, {5, 3, 5, 7}};
    for (int i = 0; i < 4; ++i)
        m_gaps[i]->setFixedHeight(gaps[compact ? 1 : 0][i]);
    m_chips[0]->setBoneSize(compact ? 56 : 64, 24);
    m_chips[1]->setBoneSize(compact ? 62 : 72, 24);
    for (SkeletonBone* b : m_buttons)
        b->setBoneSize(SkeletonBone::kFull, compact ? 30 : 34);
}

void WorkerTileSkeleton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool compact = isCompactFor(size());
    // Sizes are reapplied only when the mode flips, not on every resize.
    if (compact != m_compact)
        applySizes(compact);
}

ConversationRowSkeleton::ConversationRowSkeleton(QWidget* parent) : QWidget(parent)
{
    setContent(this,
               card(GlassIntensity::medium, 16,
                    row({w(circle(44)), gap(12), fill(column({w(line(112, 15)), gap(6), w(line(172, 13))})), gap(12),
                         w(column({w(line(62, 11)), gap(6), w(circle(10))}, Qt::AlignRight))})));
}

NotificationRowSkeleton::NotificationRowSkeleton(QWidget* parent) : QWidget(parent)
{
    QWidget* heading = row({fill(column({w(line(104, 13))})), gap(8), w(pill(22, 16)), gap(8), w(line(28, 10))});
    setContent(
        this,
        row({w(circle(8)), gap(12), w(circle(28)), gap(10), fill(column({across(heading), gap(4), w(line(176, 12))}))},
            Qt::AlignTop, QMargins(14, 12, 14, 12)));
}

NotificationsSheetSkeleton::NotificationsSheetSkeleton(QWidget* parent) : QWidget(parent)
{
    auto* list = new QWidget;
    // Five notification rows, 8 px apart, all under one skeletonizer.
    QBoxLayout* rows = layout::setColumn(list, {}, {.spacing = 8});
    for (int i = 0; i < 5; ++i)
        layout::append(rows, {new NotificationRowSkeleton});
    setContent(this, new AppSkeletonizer(list));
}

ApplicantDetailScreenSkeleton::ApplicantDetailScreenSkeleton(QWidget* parent) : QWidget(parent)
{
    QWidget* header = card(GlassIntensity::medium, 16,
                           row({w(circle(44)), gap(12),
                                fill(column({w(line(120, 15)), gap(4), w(line(172, 13)), gap(4), w(line(148, 11))}))}));
    QWidget* profile = section(88, {detailRow(72, 180), detailRow(86, 112), detailRow(94, 140)});
    QWidget* details
        = section(60,
                  {detailRow(54, 188), detailRow(58, 128), detailRow(72, 164), skillsRow(), detailRow(76, 108),
                   detailRow(52, 92), detailRow(70, 152), detailRow(118, 168), detailRow(126, 146)});
    QWidget* documents = section(92, {documentRow(), documentRow(), documentRow()});
    QWidget* content
        = column({across(header), gap(12), across(profile), gap(12), across(details), gap(12), across(documents)});
    // The sections are stacked in a column inside a non-scrolling list with 16 px padding at the
    // sides, 8 px at the top and 32 px at the bottom.
    setContent(this, new AppSkeletonizer(clippedList(QMargins(16, 8, 16, 32), content)));
}

CompanyWorkerProfileScreenSkeleton::CompanyWorkerProfileScreenSkeleton(QWidget* parent) : QWidget(parent)
{
    QWidget* identity = row({w(circle(72)), gap(16),
                             fill(column({w(line(148, 22)), gap(6), w(line(96, 15)), gap(6), w(line(186, 13)), gap(6),
                                          w(line(132, 13))}))});
    // The hero card uses the strong glass intensity, unlike the medium sections below it.
    QWidget* hero = card(
        GlassIntensity::strong, 16,
        column({across(identity), gap(16), w(row({w(pill(82, 30)), gap(8), w(pill(88, 30)), gap(8), w(pill(76, 30))})),
                gap(16), across(block(SkeletonBone::kFull, 40, 16))}));
    QWidget* about = section(132,
                             {detailRow(72, 128), detailRow(78, 112), detailRow(122, 146), detailRow(128, 138),
                              detailRow(102, 118), skillsRow()});
    QWidget* work = section(108, {detailRow(54, 176), detailRow(58, 128), detailRow(72, 96), skillsRow(), skillsRow()});
    QWidget* tabs = new ProfileTabsSkeletonBar;
    QWidget* text = card(GlassIntensity::medium, 16,
                         column({w(line(72, 16)), gap(12), w(line(54, 12)), gap(10), across(fullLine(14)), gap(8),
                                 across(fullLine(14)), gap(8), w(line(220, 14)), gap(8), across(fullLine(14)), gap(8),
                                 across(fullLine(14)), gap(8), w(line(180, 14)), gap(18), w(line(92, 12)), gap(10),
                                 across(row({fill(block(SkeletonBone::kFull, 96, 16)), gap(10),
                                             fill(block(SkeletonBone::kFull, 96, 16))}))}));
    QWidget* content = column(
        {across(hero), gap(12), across(about), gap(12), across(work), gap(12), across(tabs), gap(12), across(text)});
    setContent(this, new AppSkeletonizer(clippedList(QMargins(16, 8, 16, 32), content)));
}

MapLoadingSkeleton::MapLoadingSkeleton(QWidget* parent) : QWidget(parent)
{
    // The map area fills the whole stack, and the other three bones sit on top of it.
    m_area = block(SkeletonBone::kFull, SkeletonBone::kFull, 28);
    m_status = pill(188, 30);
    m_card = block(SkeletonBone::kFull, 86, 24);
    m_locate = circle(44);
    m_stack = new PlacedStack([this](const QSize& size) {
        m_area->setGeometry(QRect(QPoint(0, 0), size));
        // The status pill is centred near the top: in a stack 400 wide it starts at x = 106.
        m_status->setGeometry(QRect((size.width() - 188) / 2, 16, 188, 30));
        // The card spans from 16 px on the left to 72 px from the right, clamped at zero width,
        // and its bottom is 24 px above the stack's bottom. In a 400 by 600 stack it is 312 wide
        // at y = 490.
        m_card->setGeometry(QRect(16, size.height() - 24 - 86, std::max(0, size.width() - 16 - 72), 86));
        // The locate circle is 16 px from the right and 36 px from the bottom, so in that stack it
        // sits at (340, 520), beside the card.
        m_locate->setGeometry(QRect(size.width() - 16 - 44, size.height() - 36 - 44, 44, 44));
    });
    // The bones become children of the stack, which has no layout; only the stack's callback
    // places them.
    for (QWidget* bone : {static_cast<QWidget*>(m_area), static_cast<QWidget*>(m_status), static_cast<QWidget*>(m_card),
                          static_cast<QWidget*>(m_locate)})
        bone->setParent(m_stack);
    setContent(this, new AppSkeletonizer(m_stack));
}

}  // namespace talvine
