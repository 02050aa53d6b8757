/*
 * Paints the fallback circle with the initial or icon itself and lays a circular
 * CachedNetworkImage child over the whole widget for the picture, which covers the fallback once
 * drawn. setProfile and setAvatarSize go through sync, which recomputes the versioned address and
 * the image source and loads again only when the normalized address changes or no source exists.
 * paintEvent picks its colours by whether a source exists, not by whether the picture has loaded.
 */
#include "shared/widgets/media/profile_avatar.h"

#include "core/theme/app_theme.h"
#include "imagecache/cached_network_image.h"
#include "shared/models/profile_contract.h"
#include "shared/widgets/paint/kit_font.h"

#include <QEvent>
#include <QPainter>

namespace talvine {

ProfileAvatar::ProfileAvatar(int size, QWidget* parent)
    : QWidget(parent), m_size(size), m_image(new imagecache::CachedNetworkImage(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(size, size);
    m_image->setCircular(true);
    m_image->setFit(imagecache::CachedNetworkImage::Fit::Cover);
    m_image->setImageAlignment(Qt::AlignTop | Qt::AlignHCenter);
    m_image->setGapless(true);
    // Clicks pass through the picture to the avatar and whatever holds it.
    m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_image->setGeometry(rect());
    m_image->hide();
    sync();
}

void ProfileAvatar::setProfile(const QString& name, const QString& avatarUrl, const QString& updatedAt)
{
    // The name updates even when the picture is unchanged.
    setName(name);
    if (avatarUrl == m_url && updatedAt == m_updatedAt && m_synced)
        return;
    m_url = avatarUrl;
    m_updatedAt = updatedAt;
    sync();
}

void ProfileAvatar::setName(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    setAccessibleName(name);
    update();
}

void ProfileAvatar::setAvatarSize(int size)
{
    if (size == m_size)
        return;
    m_size = size;
    setFixedSize(size, size);
    // The picture child stays the same square as the avatar.
    m_image->setGeometry(rect());
    sync();
    update();
}

void ProfileAvatar::setFallbackIcon(const AppIcon& icon)
{
    m_fallbackIcon = icon;
    update();
}

std::optional<QString> ProfileAvatar::initial() const
{
    return avatarLabelFromName(m_name);
}

bool ProfileAvatar::showsPicture() const
{
    // Shown, ready and with a real image; a visible child that is still loading or has failed does
    // not count.
    return m_image->isVisible() && m_image->state() == imagecache::CachedNetworkImage::State::Ready
        && !m_image->image().isNull();
}

void ProfileAvatar::sync()
{
    m_synced = true;
    const std::optional<QString> normalized = normalizeAvatarUrl(m_url, m_updatedAt);
    // The same versioned address with a source already in place keeps the current picture.
    if (normalized == m_normalizedUrl && m_source)
        return;
    m_normalizedUrl = normalized;
    m_source = avatarImageProviderForProfile(m_url, m_updatedAt);
    if (!m_normalizedUrl || !m_source) {
        // An unusable address or no source clears the picture, and the repaint switches to the
        // fallback colours.
        m_image->clear();
        m_image->hide();
        update();
        return;
    }
    // Start loading at once so the picture is ready when painted (decoded for the avatar's size:
    // the same load the view then joins).
    imagecache::CachedNetworkImage::precache(m_source->url, m_source->cacheKey, m_source->cache,
                                             m_image->decodeOptions());
    m_source->applyTo(*m_image);
    m_image->show();
    update();
}

void ProfileAvatar::paintEvent(QPaintEvent*)
{
    const Brightness brightness = AppTheme::brightnessOf(this);
    const KitTheme& kit = AppTheme::fTheme(brightness);
    // A picture that is loading or has failed still gets the secondary colours under it.
    const bool withPicture = m_normalizedUrl && m_source;
    // The kit's avatar without a picture; a secondary-coloured circle under a picture.
    const QColor fill = withPicture ? kit.secondary : kit.muted;
    const QColor ink = withPicture ? kit.secondaryForeground : kit.mutedForeground;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(rect()));
    if (const std::optional<QString> letter = initial()) {
        // Sizes follow the avatar: at 44 pixels the font is about 15 and the icon qRound(18.48) =
        // 18.
        painter.setFont(kitFont(0.34 * m_size, 600));
        painter.setPen(ink);
        painter.drawText(QRectF(rect()), Qt::AlignCenter, *letter);
    } else {
        const int iconPx = qRound(0.42 * m_size);
        m_fallbackIcon.paint(painter, QRectF(rect()), iconPx, ink);
    }
}

void ProfileAvatar::changeEvent(QEvent* event)
{
    // Colours come from the theme, so a palette change repaints them.
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

}  // namespace talvine
