/*
 * Chooses the folder for saved pictures and makes the picture files a viewer is tried with. Real
 * pictures are encoded in memory by Qt; the claiming ones start as a real 8 x 6 file whose size
 * fields are then overwritten, which gives huge sizes without huge files. The table pairs the
 * bytes with the outcome expected: a reason for refusal, or the stored and the decoded size.
 */
#include "QZTestPictures.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>

QString ScreenshotFolder()
{
    const QString env = qEnvironmentVariable("QZ_SCREENSHOT_DIR");
    if (!env.isEmpty()) {
        QDir().mkpath(env);
        return env;
    }
    // One private folder per test program, gone when the program ends, so that
    // test runs side by side never write into each other's pictures.
    static QTemporaryDir own;
    return own.path();
}

QByteArray EncodedPicture(const QSize& size, const char* format, const QColor& colour, QImage::Format pixels,
                          bool progressive)
{
    QImage image(size, pixels);
    if (image.depth() == 1) {
        // A one-bit image stores indexes, not colours: fill(0) picks entry 0, the colour asked
        // for, and entry 1 is white.
        image.setColorTable({colour.rgb(), QColor(Qt::white).rgb()});
        image.fill(0);
    } else {
        image.fill(colour);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

QByteArray ClaimingPicture(const QSize& size, const char* format, bool progressive)
{
    QByteArray b = EncodedPicture({8, 6}, format, Qt::red, QImage::Format_RGB32, progressive);
    if (qstrcmp(format, "BMP") == 0) {
        // A bitmap has a file header of 14 bytes, then an info header whose width starts 4 bytes
        // in: 14 + 4 = 18, with the height 4 bytes later. Both are little-endian.
        qToLittleEndian<qint32>(size.width(), b.data() + 18);
        qToLittleEndian<qint32>(size.height(), b.data() + 22);
        return b;
    }
    // The frame header's marker depends on the coding, FF C0 for baseline and FF C2 for
    // progressive, so the flag must match how the file was written.
    const qsizetype sof = b.indexOf(progressive ? QByteArrayLiteral("\xff\xc2") : QByteArrayLiteral("\xff\xc0"));
    if (sof < 0)
        return {};
    // After the marker (2 bytes) come the segment's length (2) and the sample precision (1), so
    // the height is at +5 and the width at +7, big-endian. Each has 16 bits, so a claimed side can
    // be 65535 at most.
    qToBigEndian<quint16>(quint16(size.height()), b.data() + sof + 5);
    qToBigEndian<quint16>(quint16(size.width()), b.data() + sof + 7);
    return b;
}

const QList<TPictureCase>& PictureCases()
{
    // The pictures are encoded at the first call; later calls return the same list.
    static const QList<TPictureCase> cases = [] {
        const QString damaged = QStringLiteral("图片文件已经损坏，或者图片太大");
        const QString tooLarge = QStringLiteral("图片太大");
        const QSize small(8, 6);
        const QByteArray jpeg = EncodedPicture(small, "JPEG");
        QList<TPictureCase> c;
        // The fields are name, bytes, reason, stored size and decoded size. A picture smaller than
        // the screen is not enlarged: 8 x 6 stays 8 x 6.
        c.append({QStringLiteral("bitmap"), EncodedPicture(small, "BMP"), {}, small, small});
        c.append({QStringLiteral("jpeg"), jpeg, {}, small, small});
        c.append({QStringLiteral("png"), EncodedPicture(small, "PNG"), {}, small, small});
        c.append({QStringLiteral("not a picture"), QByteArrayLiteral("户型说明：三室两厅"), QStringLiteral("不是可以显示的图片格式"), {}, {}});
        // A third of the bytes still begins like a JPEG, so the reason expected is damage, not an
        // unknown format.
        c.append({QStringLiteral("a jpeg cut short"), jpeg.left(jpeg.size() / 3), damaged, {}, {}});
        // Qt's bitmap reader refuses such a header itself.
        c.append({QStringLiteral("a bitmap claiming 30000 x 30000"), ClaimingPicture({30000, 30000}, "BMP"), damaged, {}, {}});
        // 30000 x 30000 is 900,000,000 pixels, which an int still holds; 50000 x 50000 is
        // 2,500,000,000, above its limit of 2,147,483,647.
        c.append({QStringLiteral("a jpeg claiming 30000 x 30000"), ClaimingPicture({30000, 30000}, "JPEG"), tooLarge, {}, {}});
        // Its pixels are more than an int counts.
        c.append({QStringLiteral("a jpeg claiming 50000 x 50000"), ClaimingPicture({50000, 50000}, "JPEG"), tooLarge, {}, {}});
        // Thin: scaled to the screen, they keep a pixel across.
        c.append({QStringLiteral("a png of 1 x 60000"), EncodedPicture({1, 60000}, "PNG"), {}, {1, 60000}, {1, 1080}});
        // Fitting 60000 into 1920 scales by 0.032, which would leave the one-pixel side at 0; it
        // is kept at 1.
        c.append({QStringLiteral("a png of 60000 x 1"), EncodedPicture({60000, 1}, "PNG"), {}, {60000, 1}, {1920, 1}});
        // Heavy: a baseline JPEG is decoded at an eighth of its size, a
        // progressive one keeps the coefficients of the whole picture, a
        // PNG is decoded whole.
        c.append({QStringLiteral("a baseline jpeg claiming 16384 x 16384"), ClaimingPicture({16384, 16384}, "JPEG"), {},
                  {16384, 16384}, {1080, 1080}});
        c.append({QStringLiteral("a progressive jpeg claiming 8000 x 8000"), ClaimingPicture({8000, 8000}, "JPEG", true), {},
                  {8000, 8000}, {1080, 1080}});
        // 14000 x 14000 is 196,000,000 pixels against the 64,000,000 of the case before, so the
        // bound for progressive files is expected between the two.
        c.append({QStringLiteral("a progressive jpeg claiming 14000 x 14000"), ClaimingPicture({14000, 14000}, "JPEG", true),
                  tooLarge, {}, {}});
        c.append({QStringLiteral("a progressive jpeg claiming 16384 x 16384"), ClaimingPicture({16384, 16384}, "JPEG", true),
                  tooLarge, {}, {}});
        c.append({QStringLiteral("a png of 8000 x 8000"), EncodedPicture({8000, 8000}, "PNG", Qt::darkGreen), {}, {8000, 8000},
                  {1080, 1080}});
        // Its packed pixels take only 32 MiB, less than the PNG before it that is shown, so the
        // bound cannot be a plain count of packed bytes.
        c.append({QStringLiteral("a one-bit png of 16384 x 16384"),
                  EncodedPicture({16384, 16384}, "PNG", Qt::black, QImage::Format_Mono), tooLarge, {}, {}});
        return c;
    }();
    return cases;
}
