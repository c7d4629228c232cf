/*
 * Integer rectangle operations, and the two roundings that turn fractional sizes into whole
 * pixels, held at the 32-bit limits.
 */
#include "ReportGeometryUnit.h"

#include <algorithm>
#include <cmath>

TRect TRect::Widened() const { return {Left, Top, ClampInt(qint64(Right) + 1), ClampInt(qint64(Bottom) + 1)}; }

bool TRect::Meets(const TRect& other) const
{
    return Left < other.Right && other.Left < Right && Top < other.Bottom && other.Top < Bottom;
}

TRect TRect::Intersected(const TRect& other) const
{
    return {std::max(Left, other.Left), std::max(Top, other.Top), std::min(Right, other.Right),
            std::min(Bottom, other.Bottom)};
}

int TruncHalfUp(double v) { return ClampInt(std::trunc(v + 0.5)); }

int RoundHalfEven(double v)
{
    const double floor = std::floor(v);
    const double rest = v - floor;
    double r = floor;
    // 2.5 stays 2 and 3.5 becomes 4; −2.5 has floor −3 and rest 0.5, so it becomes −2.
    if (rest > 0.5 || (rest == 0.5 && std::fmod(floor, 2.0) != 0))
        r = floor + 1;
    return ClampInt(r);
}
