#pragma once
// Where the rendered windows of the tests are saved for a person to look at:
// QZ_SCREENSHOT_DIR (made when missing), else a temporary folder of the test
// program's own, removed when it ends.
//
// And the pictures a picture viewer meets: written by Qt in one colour, or
// small files whose headers claim a size they do not hold, as a table of
// what each is shown as.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

QString ScreenshotFolder();

// A picture of `size` in one colour, written in `format` ("BMP", "JPEG",
// "PNG") from pixels of the format `pixels` (a one-bit picture is all of
// its first colour); a progressive JPEG with `progressive`.
QByteArray EncodedPicture(const QSize& size, const char* format, const QColor& colour = Qt::red,
                          QImage::Format pixels = QImage::Format_RGB32, bool progressive = false);
// A small picture whose header is made to claim `size`, without the pixels
// to fill it: a bitmap's info header, or a JPEG's frame header (baseline, or
// progressive with `progressive`).
QByteArray ClaimingPicture(const QSize& size, const char* format, bool progressive = false);

// The screen the table's pictures are shown on.
inline const QSize kPictureScreen{1920, 1080};

struct TPictureCase {
    QString Name;
    QByteArray Bytes;
    QString Why;    // the reason it is not shown; empty: shown
    QSize Natural;  // its size as stored, when shown
    QSize Decoded;  // decoded for kPictureScreen, when shown
};
// Plain pictures, thin ones, heavy ones (whose decoding would take more
// than its bound) and ones that do not read; made once per program.
const QList<TPictureCase>& PictureCases();
