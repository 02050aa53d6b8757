/*
 * Places a content widget centred over a backdrop. The content sits in a transparent canvas inside
 * a scroll area that only scrolls vertically. Stretches above, below and on both sides of the
 * content centre it while it fits and let the scroll area take over when the window is too short.
 * frame builds that content from a list of items, pads it vertically and installs the scaffold as
 * the page's content.
 */
#include "shared/widgets/auth/auth_page_scaffold.h"

#include "shared/widgets/auth/auth_backdrop.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace talvine {

AuthPageScaffold* AuthPageScaffold::frame(QWidget* page, std::initializer_list<layout::Item> items)
{
    // Only top and bottom padding (AppSpacing::x5l) is added here, because the scaffold's
    // constructor supplies the side padding.
    QWidget* content = layout::column(items, {.padding = QMargins(0, AppSpacing::x5l, 0, AppSpacing::x5l)});
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* scaffold = new AuthPageScaffold(content);
    layout::setContent(page, scaffold);
    return scaffold;
}

AuthPageScaffold::AuthPageScaffold(QWidget* content, int horizontalPadding, int maxContentWidth, QWidget* parent)
    : QWidget(parent), m_content(content)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    // With a resizable widget and no horizontal scroll bar, the canvas always matches the
    // viewport's width, so only height can overflow.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setAttribute(Qt::WA_TranslucentBackground);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);

    auto* canvas = new QWidget;
    canvas->setAttribute(Qt::WA_TranslucentBackground);
    canvas->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(canvas);
    column->setContentsMargins(horizontalPadding, 0, horizontalPadding, 0);
    column->setSpacing(0);
    column->addStretch(1);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    if (content) {
        content->setMaximumWidth(maxContentWidth);
        QSizePolicy policy = content->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Expanding);
        content->setSizePolicy(policy);
        // A stretch of 1000 against 1 on each side gives the content almost all the spare width up
        // to maxContentWidth; the side stretches then split what is left. For example, a viewport
        // 800 wide with padding 24 leaves 752, the content takes 400, and each side gets 176.
        row->addWidget(content, 1000);
    }
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    m_scroll->setWidget(canvas);
    canvas->setAutoFillBackground(false);  // setWidget turns it on

    // The scroll area is handed to the backdrop, and only the backdrop is added to this widget's
    // layout.
    m_backdrop = new AuthBackdrop(m_scroll, this);
    layout->addWidget(m_backdrop);
}

}  // namespace talvine
