/*
 * Keeps a cell picture as BMP bytes, measures such an image inside a longer stream and builds new
 * ones. BmpImageSize works out the length from the headers alone, without decoding pixels. Bmp24
 * turns an image into BMP bytes, which Assign stores through SetBmp. Image decodes the stored
 * bytes when first asked and keeps the result until SetBmp replaces them.
 */
#include "ReportBitmapUnit.h"

#include <QPainter>
#include <QtEndian>

namespace {
constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;

// The readers take little-endian values from any address, so fields at odd offsets need no
// alignment.
quint16 U16(const char* p) { return qFromLittleEndian<quint16>(p); }
quint32 U32(const char* p) { return qFromLittleEndian<quint32>(p); }
qint32 I32(const char* p) { return qFromLittleEndian<qint32>(p); }

// Rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 =
// 4 words, thus 16 bytes.
qint64 RowBytes(qint64 width, int bitCount) { return (width * bitCount + 31) / 32 * 4; }

void PutU16(QByteArray& out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}
void PutU32(QByteArray& out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}
} // namespace

void TCellBitmap::SetBmp(const QByteArray& bmp)
{
    m_bmp = bmp;
    // The decoded image belongs to the old bytes and has to go with them, or Image would keep
    // returning the former picture.
    m_image = QImage();
    m_decoded = false;
}

void TCellBitmap::Assign(const QImage& image) { SetBmp(Bmp24(image)); }

QImage TCellBitmap::Image() const
{
    // The flag is separate from the image, so bytes that cannot be decoded are tried once and not
    // at each drawing.
    if (!m_decoded) {
        m_image = m_bmp.isEmpty() ? QImage() : QImage::fromData(m_bmp, "BMP");
        m_decoded = true;
    }
    return m_image;
}

// Each part is checked against the available bytes before it is read. An image of 5 by 2 pixels
// with 24 bits, a 40-byte header and no stated size takes 14 + 40 + 2 * 16 = 86 bytes.
qint64 BmpImageSize(const char* data, qint64 available)
{
    if (available < kFileHeaderSize + 4 || data[0] != 'B' || data[1] != 'M')
        return -1;
    const char* info = data + kFileHeaderSize;
    const quint32 headerSize = U32(info);
    qint64 total = 0;
    if (headerSize == 12) { // the old core header: 16-bit sizes, three-byte colours
        if (available < kFileHeaderSize + 12)
            return -1;
        const qint64 width = U16(info + 4);
        const qint64 height = U16(info + 6);
        const int bitCount = U16(info + 10);
        if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24)
            return -1;
        // Up to 8 bits a pixel is an index into a table, 256 entries for 8 bits; 24-bit pixels
        // hold their colour themselves.
        const qint64 colours = bitCount <= 8 ? (qint64(1) << bitCount) : 0;
        total = kFileHeaderSize + 12 + colours * 3 + RowBytes(width, bitCount) * height;
    } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 64 || headerSize == 108 ||
               headerSize == 124) {
        if (available < kFileHeaderSize + kInfoHeaderSize)
            return -1;
        // Width and height are signed here: a negative height marks rows stored from the top down,
        // so just zero is refused.
        const qint64 width = I32(info + 4);
        const qint64 height = I32(info + 8);
        const int bitCount = U16(info + 14);
        const quint32 compression = U32(info + 16);
        const qint64 imageSize = U32(info + 20);
        const qint64 coloursUsed = U32(info + 32);
        if (width <= 0 || height == 0)
            return -1;
        if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
            return -1;
        // A count in the header goes before the full table of the bit depth.
        const qint64 colours = coloursUsed != 0 ? coloursUsed : (bitCount <= 8 ? (qint64(1) << bitCount) : 0);
        // Colour masks follow a 40-byte header of a bit-field bitmap.
        qint64 masks = 0;
        if (headerSize == kInfoHeaderSize && compression == 3)
            masks = 12;
        else if (headerSize == kInfoHeaderSize && compression == 6)
            masks = 16;
        qint64 pixels = imageSize;
        if (pixels == 0) {
            if (compression != 0 && compression != 3 && compression != 6)
                return -1; // compressed rows need their size
            // Bounded before they are multiplied: rows that cannot fit into
            // the bytes there are, however many, are no image of this stream.
            const qint64 row = RowBytes(width, bitCount);
            const qint64 rows = height < 0 ? -height : height;
            // Dividing avoids a product that could overflow: with 1000 bytes and rows of 16, at
            // most 62 rows pass.
            if (row > available || rows > available / row)
                return -1;
            pixels = row * rows;
        }
        total = kFileHeaderSize + headerSize + masks + colours * 4 + pixels;
    } else {
        return -1;
    }
    return total <= available ? total : -1;
}

QByteArray Bmp24(const QImage& image)
{
    QImage rgb(image.size(), QImage::Format_RGB888);
    // The white ground shows through wherever the image drawn over it is transparent.
    rgb.fill(Qt::white);
    {
        QPainter p(&rgb);
        p.drawImage(0, 0, image);
    }
    const int width = rgb.width();
    const int height = rgb.height();
    const qint64 row = RowBytes(width, 24);
    const quint32 pixels = quint32(row * height);
    QByteArray out;
    out.reserve(int(kFileHeaderSize + kInfoHeaderSize + pixels));
    out.append("BM", 2);
    PutU32(out, kFileHeaderSize + kInfoHeaderSize + pixels);
    PutU32(out, 0);
    PutU32(out, kFileHeaderSize + kInfoHeaderSize);
    PutU32(out, kInfoHeaderSize);
    PutU32(out, quint32(width));
    PutU32(out, quint32(height)); // bottom-up
    PutU16(out, 1);
    PutU16(out, 24);
    PutU32(out, 0); // no compression
    PutU32(out, pixels);
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, 0);
    // Fills a row up to its padded length, 0 to 3 bytes: 1 byte for a width of 5, where 15 bytes
    // of pixels stand in a row of 16.
    const QByteArray padding(int(row - qint64(width) * 3), '\0');
    // The positive height in the header promises the bottom row first.
    for (int y = height - 1; y >= 0; --y) {
        const uchar* line = rgb.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            // The image holds red, green, blue; the file wants blue first.
            const char bgr[3] = {char(line[3 * x + 2]), char(line[3 * x + 1]), char(line[3 * x])};
            out.append(bgr, 3);
        }
        out.append(padding);
    }
    return out;
}
