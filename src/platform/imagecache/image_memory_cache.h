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
    explicit ImageMemoryCache(qint64 maxBytes = 64 * 1024 * 1024);

    static ImageMemoryCache& instance();

    std::optional<QImage> find(const QString& key) const;
    // A picture larger than the whole bound is not kept.
    void insert(const QString& key, const QImage& image);
    void remove(const QString& key);
    void clear();
    int count() const { return m_images.count(); }
    // What the pictures held take, in bytes (within the bound).
    qint64 totalBytes() const { return qint64(m_images.totalCost()) * 1024; }
    qint64 maxBytes() const { return qint64(m_images.maxCost()) * 1024; }
    // Counts the clears, so a load that began before one can tell.
    quint64 generation() const { return m_generation; }

private:
    QCache<QString, QImage> m_images;  // cost in kilobytes
    quint64 m_generation = 0;
};

}  // namespace talvine::imagecache
