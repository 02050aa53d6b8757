#pragma once

#include <QtGlobal>

namespace talvine::imagecache {

// How much one download may bring and how long it may take. A download past either is aborted;
// an answer that announces more bytes than the cap (Content-Length) is refused before its body
// is read. Each use picks its own: a picture is small, a document may be larger.
struct DownloadLimits {
    qint64 maxBytes = 0;
    qint64 timeoutMs = 0;  // from the request to the last byte

    // Avatars and photos.
    static constexpr DownloadLimits pictures() { return {8 * 1024 * 1024, 30'000}; }
    // Documents (PDFs) shown in the document viewer.
    static constexpr DownloadLimits documents() { return {40 * 1024 * 1024, 120'000}; }
    // Map tiles.
    static constexpr DownloadLimits tiles() { return {2 * 1024 * 1024, 30'000}; }

    friend constexpr bool operator==(const DownloadLimits&, const DownloadLimits&) = default;
};

}  // namespace talvine::imagecache
