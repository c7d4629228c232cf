#pragma once
// The geometry of report templates. Everything is in page pixels: screen
// pixels of the page at a zoom of 100 %, at a fixed 96 dots per inch, so a
// template lays out alike on every workstation. Rectangles are kept as the
// template stream holds them: left, top, right, bottom, the right and
// bottom edges outside.
//
// Values read from a stream may be anything a 32-bit integer holds; the
// layout adds them in 64 bits and stores results clamped to 32 bits, so a
// damaged template lays out to something, never to undefined arithmetic.
#include <QRect>
#include <QtGlobal>

#include <limits>

inline constexpr int kScreenDpi = 96;
// The page when no printer is installed (A4 at the factors below).
inline constexpr int kNoPrinterPageWidth = 758;
inline constexpr int kNoPrinterPageHeight = 1037;
// Page pixels per millimetre of the margins and paper dialogs.
inline constexpr double kPagePixelsPerMMX = 3.6095238;
inline constexpr double kPagePixelsPerMMY = 3.49158249158;

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    friend bool operator==(const TRect&, const TRect&) = default;
    // The pixels the rectangle covers, as QRect (corners inclusive).
    QRect ToQRect() const { return QRect(QPoint(Left, Top), QPoint(Right - 1, Bottom - 1)); }
    // Widened by one pixel to the right and to the bottom.
    TRect Widened() const;
    // Whether the two share an area.
    bool Meets(const TRect& other) const;
    TRect Intersected(const TRect& other) const;
};

inline int ClampInt(qint64 v)
{
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(v);
}
inline int ClampInt(double v)
{
    if (!(v < 2147483647.0))
        return v != v ? 0 : std::numeric_limits<int>::max();
    if (!(v > -2147483648.0))
        return std::numeric_limits<int>::min();
    return int(v);
}

// Trunc(v + 0.5): the rounding of the page arithmetic (halves of negative
// values go towards zero).
int TruncHalfUp(double v);
// Round(v) with halves to the even number.
int RoundHalfEven(double v);

// Millimetres of the margins and paper dialogs to page pixels.
inline int MMToPageX(double mm) { return RoundHalfEven(mm * kPagePixelsPerMMX); }
inline int MMToPageY(double mm) { return RoundHalfEven(mm * kPagePixelsPerMMY); }
// Millimetres to pixels at the screen resolution (a new template's margins).
inline int ScreenMMToPixels(int mm) { return TruncHalfUp(mm * double(kScreenDpi) / 25); }
