#pragma once
// The picture of a template cell: a complete Windows BMP file image (file
// header "BM", information header, colour table, pixel rows), kept byte for
// byte as the template stream brought it and written back unchanged. A
// picture taken from a file is kept as a 24-bit BMP.
#include <QByteArray>
#include <QImage>

class TCellBitmap {
public:
    bool IsEmpty() const { return m_bmp.isEmpty(); }
    const QByteArray& Bmp() const { return m_bmp; }
    void SetBmp(const QByteArray& bmp);
    void Clear() { SetBmp({}); }
    // Stores the image as a 24-bit BMP, transparent parts on white.
    void Assign(const QImage& image);
    // The picture decoded for drawing; null when empty or not decodable.
    QImage Image() const;

private:
    QByteArray m_bmp;
    mutable QImage m_image;
    mutable bool m_decoded = false;
};

// The number of bytes the BMP file image at `data` occupies in a template
// stream: the two headers, the colour table they announce and the pixel
// bytes the information header gives (its image size, or the padded rows
// when that is 0). -1 when the headers are not a BMP's or the image does
// not fit into `available` bytes.
qint64 BmpImageSize(const char* data, qint64 available);

// The image as a 24-bit bottom-up BMP file image.
QByteArray Bmp24(const QImage& image);
