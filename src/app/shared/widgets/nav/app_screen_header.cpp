/*
 * Places a header's children by hand rather than through a layout. Factory functions pick the
 * form: root keeps a leading widget, and nested keeps a title and, if asked, a back button whose
 * clicks become backRequested. The title is an elided AppText or any widget. placeChildren runs on
 * each resize and after addAction. Trailing actions are packed right to left first, and the title
 * gets what is left between the back arrow or leading widget and the actions. Sizes come from
 * hintOf, and children are centred vertically in a height of at least 56.
 */
#include "shared/widgets/nav/app_screen_header.h"

#include "core/theme/app_text_style.h"
#include "shared/widgets/button/app_icon_button.h"
#include "shared/widgets/paint/app_text.h"

#include <QChildEvent>

#include <algorithm>

namespace talvine {
namespace {

constexpr int kMinHeight = 56;
constexpr int kSidePadding = 8;
constexpr int kGap = 8;
constexpr int kActionSpacing = 4;

// A child's preferred size; a widget of fixed size without a layout has no hint of its own.
QSize hintOf(const QWidget* widget)
{
    return widget->sizeHint().expandedTo(widget->minimumSize());
}

}  // namespace

AppScreenHeader::AppScreenHeader(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

AppScreenHeader* AppScreenHeader::root(QWidget* leading, QWidget* parent)
{
    auto* header = new AppScreenHeader(parent);
    header->m_leading = leading;
    // Reparenting makes the header own the leading widget.
    if (leading)
        leading->setParent(header);
    return header;
}

AppScreenHeader* AppScreenHeader::nested(const QString& title, NestedOptions options, QWidget* parent)
{
    auto* text = new AppText(title, TextRole::sectionTitle, options.centered ? Qt::AlignHCenter : Qt::AlignLeft);
    text->setElide(true);
    AppScreenHeader* header = nested(text, options, parent);
    // Only the text form sets m_titleText, so setTitle does nothing on a header with a custom
    // title widget.
    header->m_titleText = text;
    return header;
}

AppScreenHeader* AppScreenHeader::nested(QWidget* titleWidget, NestedOptions options, QWidget* parent)
{
    auto* header = new AppScreenHeader(parent);
    header->m_centered = options.centered;
    header->m_title = titleWidget;
    if (titleWidget)
        titleWidget->setParent(header);
    if (options.back) {
        header->m_back = new AppIconButton(AppIcon::material(QStringLiteral("arrow_back")), AppButtonVariant::ghost,
                                           AppButtonSize::sm, header);
        header->m_back->setAccessibleName(QStringLiteral("Back"));
        header->m_back->setToolTip(QStringLiteral("Back"));
        connect(header->m_back, &AppIconButton::clicked, header, &AppScreenHeader::backRequested);
    }
    return header;
}

void AppScreenHeader::addAction(QWidget* action)
{
    // Null and already added actions are ignored.
    if (!action || m_actions.contains(action))
        return;
    action->setParent(this);
    m_actions.append(action);
    // A widget given a new parent is hidden until shown, so show is needed for actions added to a
    // visible header.
    action->show();
    updateGeometry();
    placeChildren();
}

void AppScreenHeader::setTitle(const QString& title)
{
    if (m_titleText)
        m_titleText->setText(title);
}

int AppScreenHeader::actionsWidth() const
{
    int width = 0;
    for (QWidget* action : m_actions) {
        // Spacing goes only between actions: three 32-wide actions give 32 * 3 + 4 * 2 = 104.
        if (width > 0)
            width += kActionSpacing;
        width += hintOf(action).width();
    }
    return width;
}

QSize AppScreenHeader::sizeHint() const
{
    int height = kMinHeight;
    int width = 2 * kSidePadding + actionsWidth();
    // Each present child adds its hinted width plus one gap, and the tallest child, if over 56,
    // sets the height.
    for (QWidget* child : {m_leading, m_title, static_cast<QWidget*>(m_back)}) {
        if (child) {
            height = std::max(height, hintOf(child).height());
            width += hintOf(child).width() + kGap;
        }
    }
    for (QWidget* action : m_actions)
        height = std::max(height, hintOf(action).height());
    return QSize(width, height);
}

QSize AppScreenHeader::minimumSizeHint() const
{
    // A minimum width of 0 lets the header shrink; placeChildren then narrows the leading widget
    // and title down to 0 rather than overflow.
    return QSize(0, sizeHint().height());
}

void AppScreenHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void AppScreenHeader::childEvent(QChildEvent* event)
{
    QWidget::childEvent(event);
    // Removed children are dropped from m_actions, so a deleted or reparented action is no longer
    // placed.
    if (event->removed())
        m_actions.removeAll(static_cast<QWidget*>(event->child()));
}

void AppScreenHeader::placeChildren()
{
    const int h = height();
    // Each child gets its hinted height, centred in the header's height.
    auto centredAt = [h](QWidget* w, int x, int width) {
        const int wh = hintOf(w).height();
        w->setGeometry(x, (h - wh) / 2, width, wh);
    };

    // Trailing actions, right to left.
    int right = width() - kSidePadding;
    int trailingStart = right;
    for (auto it = m_actions.crbegin(); it != m_actions.crend(); ++it) {
        const int w = hintOf(*it).width();
        right -= w;
        centredAt(*it, right, w);
        trailingStart = right;
        right -= kActionSpacing;
    }
    // end is the right limit for the leading widget and title: one gap before the first action, or
    // just inside the side padding when there are none.
    const int end = m_actions.isEmpty() ? trailingStart : trailingStart - kGap;

    int left = kSidePadding;
    if (m_back) {
        const int w = hintOf(m_back).width();
        centredAt(m_back, left, w);
        left += w + kGap;
    }
    if (m_leading) {
        // The leading widget is narrowed to the room left before the actions, never below 0.
        const int w = std::min(hintOf(m_leading).width(), std::max(0, end - left));
        centredAt(m_leading, left, w);
        left += w + kGap;
    }
    if (m_title) {
        if (m_centered) {
            // Equal room on both sides, so the title sits at the header's centre.
            const int side = std::max(left, width() - end);
            centredAt(m_title, side, std::max(0, width() - 2 * side));
        } else {
            centredAt(m_title, left, std::max(0, end - left));
        }
    }
}

}  // namespace talvine
