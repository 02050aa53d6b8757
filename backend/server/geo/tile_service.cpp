/*
 * Serves PNG map tiles. handle checks the method and parses the path into a TileAddress. It then
 * returns the cached PNG for that exact path, or paints, encodes and caches a new one. The cache
 * is keyed by request path and bounded by the total size of its PNGs in KiB.
 */
#include "geo/tile_service.h"

#include <QBuffer>
#include <QJsonObject>
#include <QRegularExpression>

namespace talvine::backend {

// The default budget of 64 MiB gives a maximum cost of 65536.
TileService::TileService(qint64 cacheBytes)
{
    // Costs are in KiB so large budgets fit an int.
    m_cache.setMaxCost(static_cast<qsizetype>(cacheBytes / 1024));
}

std::optional<TileService::TileAddress> TileService::parse(const QString& path)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(light_all|dark_all|rastertiles/voyager)/(\\d{1,2})/(\\d{1,7})/(\\d{1,7})(@2x)?\\.png$"));
    const auto match = pattern.match(path);
    if (!match.hasMatch())
        return std::nullopt;
    TileAddress address;
    const QString style = match.captured(1);
    address.style = style == QLatin1String("dark_all")  ? TilePainter::Style::Dark
        : style == QLatin1String("rastertiles/voyager") ? TilePainter::Style::Voyager
                                                        : TilePainter::Style::Light;
    address.z = match.captured(2).toInt();
    address.x = match.captured(3).toInt();
    address.y = match.captured(4).toInt();
    address.scale = match.capturedLength(5) > 0 ? 2 : 1;
    if (address.z > kMaxZoom)
        return std::nullopt;
    const qint64 count = qint64(1) << address.z;
    if (address.x >= count || address.y >= count)
        return std::nullopt;
    return address;
}

ApiResponse TileService::handle(const ApiRequest& request)
{
    if (request.method != "GET" && request.method != "HEAD")
        return ApiResponse::json(405, QJsonObject{{"error", "Method not allowed"}});
    const auto address = parse(request.path);
    if (!address)
        return ApiResponse::bytes(404, "Tile not found\n", "text/plain; charset=utf-8");

    QByteArray png;
    // The path itself is the key, so "@2x" and plain tiles of one address are cached separately.
    if (const QByteArray* cached = m_cache.object(request.path)) {
        png = *cached;
    } else {
        const QImage image = m_painter.paint(address->style, address->z, address->x, address->y, address->scale);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // The cache owns the heap copy and may evict it at once; png keeps its own bytes either
        // way. The cost rounds down to KiB but is at least 1, so small tiles still count.
        m_cache.insert(request.path, new QByteArray(png), std::max<qsizetype>(1, png.size() / 1024));
    }
    auto response = ApiResponse::bytes(200, png, "image/png");
    // Clients may keep a tile for 86400 seconds, one day.
    response.setHeader("Cache-Control", "public, max-age=86400");
    response.setHeader("Access-Control-Allow-Origin", "*");
    return response;
}

}  // namespace talvine::backend
