/*
 * Builds the map's raster tile layers and its attribution panel. Each layer URL is the current
 * tile host plus a style path with {z}/{x}/{y}{r} placeholders. The host comes from the build
 * settings unless setTileHost has stored another. It is read when a layer is built, so layers
 * built before a change keep the old host.
 */
#include "core/constants/map_tile_config.h"

#include "talvine_build_settings.h"

namespace talvine {

map::TileLayer MapTileConfig::lightTileLayer()
{
    return createTileLayer(QStringLiteral("/light_all/{z}/{x}/{y}{r}.png"));
}

map::TileLayer MapTileConfig::darkTileLayer()
{
    return createTileLayer(QStringLiteral("/dark_all/{z}/{x}/{y}{r}.png"));
}

map::TileLayer MapTileConfig::voyagerTileLayer()
{
    return createTileLayer(QStringLiteral("/rastertiles/voyager/{z}/{x}/{y}{r}.png"));
}

namespace {

QString& chosenTileHost()
{
    // Empty until setTileHost runs; setting it back to empty restores the build default.
    static QString host;
    return host;
}

}  // namespace

QString MapTileConfig::tileHost()
{
    QString host = chosenTileHost().isEmpty() ? QString::fromUtf8(build::kTileHost) : chosenTileHost();
    // Drops every trailing slash so the path's leading slash is not doubled: "host//" becomes
    // "host".
    while (host.endsWith(QLatin1Char('/'))) {
        host.chop(1);
    }
    return host;
}

void MapTileConfig::setTileHost(const QString& host)
{
    chosenTileHost() = host;
}

map::TileLayer MapTileConfig::createTileLayer(const QString& path)
{
    map::TileLayer layer;
    layer.urlTemplate = tileHost() + path;
    layer.subdomains = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    // Each layer carries the build's bundle id as its userAgentPackageName.
    layer.userAgentPackageName = QString::fromUtf8(build::kBundleId);
    return layer;
}

map::AttributionOptions MapTileConfig::attribution(bool isDark)
{
    map::AttributionOptions options;
    options.sources = {QStringLiteral("\u00A9 OpenStreetMap contributors"), QStringLiteral("\u00A9 CARTO")};
    options.textSize = 11;
    options.textColor = QColor::fromRgba(isDark ? 0xFFE7EEFF : 0xFF152033);
    // The panel colour depends on isDark, as the text colour does above.
    options.panelColor = QColor::fromRgba(isDark ? 0xF20D1422 : 0xF6F9FBFF);
    options.alignment = Qt::AlignBottom | Qt::AlignLeft;
    return options;
}

}  // namespace talvine
