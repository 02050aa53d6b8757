/*
 * Builds the router's error page: a bold title one and a half times the inherited font size, then
 * the failing location, then the reason, all centred between two stretches so the block sits in
 * the middle of the page.
 */
#include "router/router_error_page.h"

#include <QLabel>
#include <QVBoxLayout>

namespace talvine::router {

RouterErrorPage::RouterErrorPage(const QString& location, const QString& reason, QWidget* parent)
    : QWidget(parent), m_location(location), m_reason(reason)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(12);
    layout->addStretch();
    auto* title = new QLabel(tr("Page not available"), this);
    title->setObjectName(QStringLiteral("routerErrorTitle"));
    QFont font = title->font();
    // The font may be sized in points or in pixels; the other size is then -1.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.5);
    else
        font.setPixelSize(qRound(font.pixelSize() * 1.5));
    font.setBold(true);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    // The location and reason are shown as plain text, so markup characters in a path or message
    // appear as typed rather than being read as rich text; the location can also be selected with
    // the mouse for copying.
    auto* where = new QLabel(location, this);
    where->setObjectName(QStringLiteral("routerErrorLocation"));
    where->setAlignment(Qt::AlignCenter);
    where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    where->setTextFormat(Qt::PlainText);
    auto* why = new QLabel(reason, this);
    why->setObjectName(QStringLiteral("routerErrorReason"));
    why->setAlignment(Qt::AlignCenter);
    why->setWordWrap(true);
    why->setTextFormat(Qt::PlainText);
    layout->addWidget(title);
    layout->addWidget(where);
    layout->addWidget(why);
    layout->addStretch();
}

}  // namespace talvine::router
