#include "imagecache/image_decoder.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QImageReader>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace talvine::imagecache {

namespace {

QThreadPool& decodePool()
{
    // Few at once: a decode may need tens of MB while it runs.
    static QThreadPool* const pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(2);
        return p;
    }();
    return *pool;
}

}  // namespace

QSize ImageDecoder::decodeSize(const QSize& source, const QSize& target, Qt::AspectRatioMode mode)
{
    if (source.isEmpty() || !target.isValid() || target.isEmpty())
        return source;
    const QSize scaled = source.scaled(target, mode == Qt::IgnoreAspectRatio ? Qt::KeepAspectRatio : mode);
    if (scaled.width() >= source.width() || scaled.height() >= source.height())
        return source;
    return scaled.expandedTo(QSize(1, 1));
}

DecodedImage ImageDecoder::decode(QImageReader& reader, const DecodeOptions& options)
{
    DecodedImage result;
    reader.setAutoTransform(true);
    reader.setAllocationLimit(options.allocationLimitMb);
    const QSize stored = reader.size();
    result.sourceSize = stored;
    if (stored.isValid() && qint64(stored.width()) * stored.height() > options.maxPixels) {
        result.outcome = DecodedImage::Outcome::tooLarge;
        return result;
    }
    QSize decoded = stored;
    if (stored.isValid() && options.target.isValid()) {
        // The target is in shown orientation; a picture stored turned by 90° is scaled turned.
        const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
        const QSize shown = turned ? stored.transposed() : stored;
        const QSize scaled = decodeSize(shown, options.target, options.mode);
        if (scaled != shown) {
            reader.setScaledSize(turned ? scaled.transposed() : scaled);
            if (reader.supportsOption(QImageIOHandler::ScaledSize))
                decoded = scaled;
        }
    }
    result.image = reader.read();
    if (!result.image.isNull()) {
        result.outcome = DecodedImage::Outcome::decoded;
    } else {
        // A header that reads but a body that does not fit the allocation limit is too large;
        // anything else is no picture.
        const qint64 needed = qint64(decoded.width()) * decoded.height() * 4;
        const bool overLimit = decoded.isValid() && needed > qint64(options.allocationLimitMb) * 1024 * 1024;
        result.outcome = overLimit ? DecodedImage::Outcome::tooLarge : DecodedImage::Outcome::notAnImage;
    }
    return result;
}

DecodedImage ImageDecoder::decodeFile(const QString& path, const DecodeOptions& options)
{
    QImageReader reader(path);
    return decode(reader, options);
}

DecodedImage ImageDecoder::decodeBytes(const QByteArray& bytes, const DecodeOptions& options)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return decode(reader, options);
}

QCoro::Task<DecodedImage> ImageDecoder::decodeFileAsync(QString path, DecodeOptions options)
{
    // The future is a named local: g++ 12 destroys lambda temporaries of a co_await expression twice.
    QFuture<DecodedImage> decoding
        = QtConcurrent::run(&decodePool(), [path, options] { return decodeFile(path, options); });
    co_return co_await decoding;
}

QCoro::Task<DecodedImage> ImageDecoder::decodeBytesAsync(QByteArray bytes, DecodeOptions options)
{
    QFuture<DecodedImage> decoding
        = QtConcurrent::run(&decodePool(), [bytes, options] { return decodeBytes(bytes, options); });
    co_return co_await decoding;
}

}  // namespace talvine::imagecache
