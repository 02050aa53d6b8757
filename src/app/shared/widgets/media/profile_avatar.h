#pragma once

// The one circular avatar of the application: the profile's picture from its avatar address,
// versioned by the profile's update time so a changed picture is fetched anew, over the name's
// initial (or a person icon) that stays visible while the picture loads or when it fails.
//
//   auto* avatar = new ProfileAvatar(44);
//   avatar->setProfile(row["full_name"], row["avatar_url"], row["updated_at"]);
// Setting the same address, update time and size again loads nothing.

#include "shared/services/cached_image_source.h"
#include "shared/widgets/paint/app_icon.h"

#include <QWidget>

#include <optional>

namespace talvine::imagecache {
class CachedNetworkImage;
}

namespace talvine {

class ProfileAvatar : public QWidget {
    Q_OBJECT
public:
    explicit ProfileAvatar(int size = 44, QWidget* parent = nullptr);

    void setProfile(const QString& name, const QString& avatarUrl, const QString& updatedAt);
    void setName(const QString& name);
    void setAvatarSize(int size);
    int avatarSize() const { return m_size; }
    void setFallbackIcon(const AppIcon& icon);

    QString name() const { return m_name; }
    // The versioned address in use, or nothing when the address is unusable.
    std::optional<QString> normalizedUrl() const { return m_normalizedUrl; }
    std::optional<CachedImageSource> imageSource() const { return m_source; }
    // The initial shown when there is no picture, or nothing (the icon shows then).
    std::optional<QString> initial() const;
    // Whether the picture is on screen (loaded and drawn over the fallback).
    bool showsPicture() const;
    imagecache::CachedNetworkImage* imageView() const { return m_image; }

    QSize sizeHint() const override { return {m_size, m_size}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void sync();

    int m_size;
    QString m_name;
    QString m_url;
    QString m_updatedAt;
    AppIcon m_fallbackIcon = AppIcon::material(QStringLiteral("person_outline"));
    std::optional<QString> m_normalizedUrl;
    std::optional<CachedImageSource> m_source;
    bool m_synced = false;
    imagecache::CachedNetworkImage* m_image;
};

}  // namespace talvine
