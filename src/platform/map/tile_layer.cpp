/*
 * Turns a layer's URL template into the address and the cache key of one tile, both built from the
 * tile with its column wrapped.
 */
#include "map/tile_layer.h"

namespace talvine::map {

QUrl TileLayer::tileUrl(const TileId& tile, bool highDensity) const
{
    const TileId t = tile.wrapped();
    QString url = urlTemplate;
    if (!subdomains.isEmpty())
        url.replace(QLatin1String("{s}"), subdomains.at((t.x + t.y) % subdomains.size()));
    url.replace(QLatin1String("{z}"), QString::number(t.z));
    url.replace(QLatin1String("{x}"), QString::number(t.x));
    url.replace(QLatin1String("{y}"), QString::number(t.y));
    url.replace(QLatin1String("{r}"), highDensity ? QStringLiteral("@2x") : QString());
    return QUrl(url);
}

QString TileLayer::userAgent() const
{
    return userAgentPackageName.isEmpty() ? QStringLiteral("unknown") : userAgentPackageName;
}

QString TileLayer::cacheKey(const TileId& tile, bool highDensity) const
{
    const TileId t = tile.wrapped();
    // The key includes the template, so layers with different templates never share a cached tile.
    // The "@2x" suffix gives the high-density image a key of its own.
    return QStringLiteral("%1|%2/%3/%4%5")
        .arg(urlTemplate)
        .arg(t.z)
        .arg(t.x)
        .arg(t.y)
        .arg(highDensity ? QStringLiteral("@2x") : QString());
}

}  // namespace talvine::map
