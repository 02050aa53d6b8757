#pragma once

#include <QCache>
#include <QImage>
#include <QString>
#include <optional>

namespace talvine::imagecache {

// Decoded images kept in memory in front of the file caches, bounded by their size in bytes.
// One process-wide instance; it can be emptied on its own, apart from the files on disk.
class ImageMemoryCache {
public:
    explicit ImageMemoryCache(qint64 maxBytes = 100 * 1024 * 1024);

    static ImageMemoryCache& instance();

    std::optional<QImage> find(const QString& key) const;
    void insert(const QString& key, const QImage& image);
    void remove(const QString& key);
    void clear();
    int count() const { return m_images.count(); }

private:
    QCache<QString, QImage> m_images;  // cost in kilobytes
};

}  // namespace talvine::imagecache
