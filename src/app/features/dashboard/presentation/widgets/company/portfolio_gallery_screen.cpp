/*
 * Shows a worker's portfolio pictures full-window. open parents a new screen to the context's
 * window, makes it cover that window and deletes it when close is requested. The constructor
 * stacks one zoomable page per address between previous and next buttons, under a bar that holds
 * back and the title. showPage alone switches the page, the "title n/count" text and which arrows
 * are enabled. Escape, Left and Right work as back, previous and next.
 */
#include "features/dashboard/presentation/widgets/company/portfolio_gallery_screen.h"

#include "features/dashboard/presentation/widgets/company/company_talent_style.h"
#include "features/dashboard/presentation/widgets/company/worker_document_links.h"
#include "imagecache/cached_network_image.h"
#include "shared/widgets/button/app_button_style.h"
#include "shared/widgets/button/app_icon_button.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/layout/window_resize_follower.h"
#include "shared/widgets/media/interactive_viewer.h"
#include "shared/widgets/paint/app_icon_view.h"
#include "shared/widgets/paint/app_text.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStackedLayout>

#include <algorithm>

namespace talvine {

namespace {

using imagecache::CachedNetworkImage;

// A ghost icon button restyled to the gallery's ink colour and corner radius; back, previous and
// next all use it.
AppIconButton* whiteIconButton(const char* icon, const QString& name)
{
    auto* button
        = new AppIconButton(AppIcon::material(QLatin1String(icon)), AppButtonVariant::ghost, AppButtonSize::md);
    button->setAccessibleName(name);
    button->setStyleDelta([](AppButtonStyle& s) {
        s.foreground = portfolioStyle().galleryInk;
        s.radius = portfolioStyle().galleryButtonRadius;
    });
    return button;
}

// One page: the picture whole, zoomable; the broken-image icon when it cannot be shown.
QWidget* galleryPage(const QString& url)
{
    // The Contain fit shows the whole picture, scaled to fit, rather than cropping it.
    auto* image = new CachedNetworkImage;
    image->setFit(CachedNetworkImage::Fit::Contain);
    const PortfolioStyle& s = portfolioStyle();
    auto* broken
        = new AppIconView(AppIcon::material(QStringLiteral("broken_image")), s.galleryBrokenSize, s.galleryBroken);
    image->setErrorView(
        layout::column({layout::stretch(), layout::aligned(broken, Qt::AlignHCenter), layout::stretch()}));
    // Only web addresses are fetched: the address is other users' text.
    if (const std::optional<QUrl> address = openableAddress(url))
        image->setSource(*address);
    else
        image->setSource(QUrl());
    return new InteractiveViewer(image);
}

}  // namespace

PortfolioGalleryScreen::PortfolioGalleryScreen(const QString& title, const QStringList& imageUrls, int initialIndex,
                                               QWidget* parent)
    : QWidget(parent), m_title(title), m_urls(imageUrls)
{
    using namespace layout;
    const PortfolioStyle& s = portfolioStyle();
    setObjectName(QStringLiteral("PortfolioGalleryScreen"));
    setFocusPolicy(Qt::StrongFocus);
    auto* back = whiteIconButton("arrow_back", QStringLiteral("Back"));
    back->setObjectName(QStringLiteral("galleryBack"));
    connect(back, &AppIconButton::clicked, this, &PortfolioGalleryScreen::closeRequested);
    m_titleText = new AppText(QString(), s.galleryTitle.font(), s.galleryInk, Qt::AlignCenter);
    m_titleText->setElide(true);
    // An empty widget the size of the back button balances the bar, so the filled title stays
    // centred instead of being shifted right by the button.
    auto* balance = new QWidget;
    balance->setFixedSize(back->sizeHint());
    QWidget* bar = row({back, fill(m_titleText), balance}, {.padding = s.galleryBarPadding, .cross = Qt::AlignVCenter});

    auto* pages = new QWidget;
    m_pages = new QStackedLayout(pages);
    for (const QString& url : m_urls)
        m_pages->addWidget(galleryPage(url));
    m_previous = whiteIconButton("chevron_left", QStringLiteral("Previous"));
    m_next = whiteIconButton("chevron_right", QStringLiteral("Next"));
    connect(m_previous, &AppIconButton::clicked, this, &PortfolioGalleryScreen::previous);
    connect(m_next, &AppIconButton::clicked, this, &PortfolioGalleryScreen::next);
    QWidget* pager = row({aligned(m_previous, Qt::AlignVCenter), fill(pages), aligned(m_next, Qt::AlignVCenter)},
                         {.padding = s.galleryPagerPadding});
    setColumn(this, {bar, fill(pager)});
    // Setting -1 means no page is shown yet, so the first showPage call is never skipped by its
    // same-index check.
    m_currentIndex = -1;
    // The start index is clamped into range: with 3 addresses, 7 shows page 2 and -1 shows page 0.
    // With none, the max keeps the range at 0..0, and showPage ignores it.
    showPage(std::clamp(initialIndex, 0, std::max(0, pageCount() - 1)));
}

PortfolioGalleryScreen* PortfolioGalleryScreen::open(QWidget* context, const QString& title,
                                                     const QStringList& imageUrls, int initialIndex)
{
    // An empty list makes no screen, and the caller gets null.
    if (imageUrls.isEmpty())
        return nullptr;
    // A null context gives a top-level screen with no parent; only a screen with a window is set
    // to cover it.
    QWidget* window = context ? context->window() : nullptr;
    auto* screen = new PortfolioGalleryScreen(title, imageUrls, initialIndex, window);
    // The screen deletes itself on close, so the returned pointer must not be used after
    // closeRequested.
    connect(screen, &PortfolioGalleryScreen::closeRequested, screen, &QObject::deleteLater);
    if (window)
        WindowResizeFollower::cover(screen);
    screen->show();
    screen->raise();
    // The screen takes focus so that keyPressEvent gets Escape and the arrow keys at once.
    screen->setFocus();
    return screen;
}

QString PortfolioGalleryScreen::titleText() const
{
    return m_titleText->text();
}

QWidget* PortfolioGalleryScreen::page(int index) const
{
    return m_pages->widget(index);
}

void PortfolioGalleryScreen::showPage(int index)
{
    // Calls that are out of range or name the current page change nothing, so stepping past either
    // end is harmless.
    if (index < 0 || index >= pageCount() || index == m_currentIndex)
        return;
    m_currentIndex = index;
    m_pages->setCurrentIndex(index);
    // For example, title "Work" at index 1 of 3 pages reads "Work 2/3".
    m_titleText->setText(QStringLiteral("%1 %2/%3").arg(m_title).arg(index + 1).arg(pageCount()));
    // Previous is disabled on page 0 and next on the last page.
    m_previous->setEnabled(index > 0);
    m_next->setEnabled(index + 1 < pageCount());
}

void PortfolioGalleryScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), portfolioStyle().galleryBackdrop);
}

void PortfolioGalleryScreen::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        emit closeRequested();
        return;
    case Qt::Key_Left:
        previous();
        return;
    case Qt::Key_Right:
        next();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

}  // namespace talvine
