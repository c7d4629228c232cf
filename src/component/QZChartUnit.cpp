/*
 * Draws pie and bar charts with framed marks, by one path for screen, image and printer:
 * paintEvent(), Picture() and Print() each open a painter and hand it to PaintChart(). That fills
 * the background, takes the title's height off the plot area and gives what is left to PaintPie()
 * or PaintBars() for each active series. Both measure the marks first, so that the drawing leaves
 * room for them, and draw them last, on top. Shares are worked out in decimals and turned into
 * doubles only for the geometry.
 */
#include "QZChartUnit.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace {

// The palette of points coloured one by one.
const QColor kPalette[] = {QColor(0xFF, 0x00, 0x00), QColor(0x00, 0xA0, 0x00), QColor(0xFF, 0xD7, 0x00),
                           QColor(0x1E, 0x64, 0xDC), QColor(0xFF, 0x8C, 0x00), QColor(0x8A, 0x2B, 0xE2),
                           QColor(0x00, 0xB4, 0xB4), QColor(0xA0, 0x52, 0x2D), QColor(0xFF, 0x69, 0xB4),
                           QColor(0x70, 0x80, 0x90), QColor(0x9A, 0xCD, 0x32), QColor(0x00, 0x00, 0x8B)};
const QColor kGradientTop(0xFF, 0xFF, 0xFF);
const QColor kGradientBottom(0xE4, 0xEC, 0xF7);
const QColor kMarkBack(0xFF, 0xFF, 0xE1);
const QColor kMarkLine(0x40, 0x40, 0x40);
constexpr int kMarkPixels = 12;
constexpr int kMarkPadX = 3;
constexpr int kMarkPadY = 1;
constexpr int kGap = 6;
// A view that is not shown yet prints at this size.
const QSize kDefaultView(800, 560);

// The magnitude of a value: a slice or a percentage cannot be negative, so -30 counts as 30.
TQZDecimal Size(const TQZDecimal& v) { return v.IsNegative() ? -v : v; }

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

QFont MarkFont()
{
    QFont f(QStringLiteral("宋体"));
    // Set in pixels, not points, so that the text keeps its proportion to the chart when Print()
    // scales the painter; points would follow the printer's resolution.
    f.setPixelSize(kMarkPixels);
    return f;
}

// A mark: its text in a framed box, joined by a line to the point it marks.
struct TMark {
    QString Text;
    QPointF Anchor;
    QRectF Box;
};

void DrawMarks(QPainter& p, const std::vector<TMark>& marks)
{
    // Lines first and boxes in a second pass, so that no line runs across another mark's text.
    for (const TMark& m : marks) {
        p.setPen(QPen(kMarkLine, 1));
        // The point of the box nearest to the anchor. For a box from 50 to 90 across and 10 to 24
        // down, the anchor (70, 40) gives (70, 24).
        const QPointF end(std::clamp(m.Anchor.x(), m.Box.left(), m.Box.right()),
                          std::clamp(m.Anchor.y(), m.Box.top(), m.Box.bottom()));
        p.drawLine(m.Anchor, end);
    }
    for (const TMark& m : marks) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(kMarkBack);
        p.drawRect(m.Box);
        p.drawText(m.Box, Qt::AlignCenter, m.Text);
    }
}

// Moves the boxes of one side apart, downwards, in the order they stand.
void Separate(std::vector<TMark*>& side)
{
    std::sort(side.begin(), side.end(), [](const TMark* a, const TMark* b) { return a->Box.top() < b->Box.top(); });
    for (size_t i = 1; i < side.size(); ++i) {
        // The box before may itself have been moved, so a push travels down the row. With tops at
        // 10 and 18 and a height of 14 the second box goes to 26.
        const double floor = side[i - 1]->Box.bottom() + 2;
        // Boxes that stand clear of each other sideways stay where they are, even if their heights
        // overlap.
        if (side[i]->Box.top() < floor && side[i]->Box.intersects(side[i - 1]->Box.adjusted(-1, -2, 1, 2)))
            side[i]->Box.moveTop(floor);
    }
}

struct TMarkMetrics {
    double Width = 0;  // the widest box
    double Height = 0; // one box
};

// The painter must already carry the mark font, as the text is measured with it.
TMarkMetrics MeasureMarks(const QPainter& p, const TChartSeries& s)
{
    const QFontMetricsF fm(p.font());
    TMarkMetrics m;
    m.Height = fm.height() + 2 * kMarkPadY;
    for (int i = 0; i < s.Count(); ++i)
        m.Width = std::max(m.Width, fm.horizontalAdvance(s.MarkText(i)) + 2 * kMarkPadX + 1);
    return m;
}

QRectF MarkBox(const QPainter& p, const QString& text, double height)
{
    // The box starts at the origin; the caller moves it into place.
    return {0, 0, QFontMetricsF(p.font()).horizontalAdvance(text) + 2 * kMarkPadX + 1, height};
}

// The pie: a disc seen from above at the view's elevation, its rim below
// the front half, one slice per point from twelve o'clock clockwise.
void PaintPie(QPainter& p, const TQZChart& chart, const TChartSeries& s, const QRectF& plot)
{
    // With a total of zero there are no shares to divide, so nothing is drawn.
    const TQZDecimal total = s.Total();
    if (s.Count() == 0 || total.IsZero())
        return;
    const TMarkMetrics marks = MeasureMarks(p, s);
    // The elevation counts down from 360: 315 tilts by 45 degrees, 270 gives a flat circle without
    // a rim. The limits keep the disc from shrinking to a line.
    const double tilt = Radians(std::clamp(360 - chart.Elevation, 5, 90));
    const double squash = std::sin(tilt);
    const double thickness = chart.DepthPercent / 100.0 * std::cos(tilt);
    const double spareX = marks.Width + s.ArrowLength + kGap;
    const double spareY = marks.Height + s.ArrowLength + kGap;
    // The radius is the smaller of what width and height allow. The height holds the disc and its
    // rim, rx * (2 * squash + thickness). For a 600 by 400 plot with spare room of 100 and 40, 45
    // degrees and a depth of 20 percent, the width allows 200 and the height about 205, so rx is
    // 200.
    const double rx = std::max(10.0, std::min((plot.width() - 2 * spareX) / 2,
                                              (plot.height() - 2 * spareY) / (2 * squash + thickness)));
    const double ry = rx * squash;
    const double depth = rx * thickness;
    // Raised by half the rim, so that disc and rim together are centred in the plot.
    const QPointF centre(plot.center().x(), plot.center().y() - depth / 2);
    const QRectF top(centre.x() - rx, centre.y() - ry, 2 * rx, 2 * ry);
    const QRectF bottom = top.translated(0, depth);

    // Slice angles in degrees, counter-clockwise from three o'clock as the
    // painter takes them.
    std::vector<double> start(size_t(s.Count())), sweep(size_t(s.Count()));
    double at = 90;
    for (int i = 0; i < s.Count(); ++i) {
        // Negative sweeps go clockwise. Values 1 and 3 give -90 and -270: the first slice runs
        // from 90 to 0, the second from 0 to -270.
        sweep[size_t(i)] = -360.0 * Size(s.Points[i].Value).DividedBy(total, 12).ToDouble();
        start[size_t(i)] = at;
        at += sweep[size_t(i)];
    }
    auto edge = [&](const QRectF& r, double degrees) {
        const double a = Radians(degrees);
        // The sine is subtracted because y grows downwards on the painter; 270 degrees is thus the
        // lowest point.
        return QPointF(r.center().x() + r.width() / 2 * std::cos(a), r.center().y() - r.height() / 2 * std::sin(a));
    };

    // The rim: the part of each slice's edge that lies in the front half
    // (180 to 360 degrees) drops to the bottom disc.
    for (int i = 0; i < s.Count(); ++i) {
        double lo = start[size_t(i)] + sweep[size_t(i)], hi = start[size_t(i)];
        // Shifts both ends by whole turns until lo lies from 0 up to 360, so they can be compared
        // with the front half. The slice from 0 to -270 becomes 90 to 360, of which 180 to 360
        // shows a rim.
        const double turn = std::floor(lo / 360.0) * 360.0;
        lo -= turn;
        hi -= turn;
        for (double base : {180.0, 540.0}) {
            const double a = std::max(lo, base), b = std::min(hi, base + 180.0);
            // Skips slices that lie behind or touch the front half by a hair.
            if (b - a <= 0.01)
                continue;
            QPainterPath rim;
            rim.moveTo(edge(top, a));
            // Along the top edge from a to b, straight down, then back along the bottom edge with
            // the sweep reversed.
            rim.arcTo(top, a, b - a);
            rim.lineTo(edge(bottom, b));
            rim.arcTo(bottom, b, a - b);
            rim.closeSubpath();
            const QColor c = s.PointColor(i);
            p.setPen(QPen(c.darker(180), 0.8));
            p.setBrush(c.darker(140));
            p.drawPath(rim);
        }
    }
    // The slices come after all the rims, so that they cover the rims' upper outlines.
    for (int i = 0; i < s.Count(); ++i) {
        const QColor c = s.PointColor(i);
        p.setPen(QPen(c.darker(180), 0.8));
        p.setBrush(c);
        // A single slice that fills the disc is drawn as an ellipse; a pie shape would show a
        // needless radius line.
        if (std::abs(sweep[size_t(i)]) >= 359.99)
            p.drawEllipse(top);
        else
            p.drawPie(top, qRound(start[size_t(i)] * 16), qRound(sweep[size_t(i)] * 16));
    }

    // Marks outside the disc, on lines from the middle of each slice's edge.
    std::vector<TMark> placed;
    for (int i = 0; i < s.Count(); ++i) {
        const double mid = start[size_t(i)] + sweep[size_t(i)] / 2;
        const double a = Radians(mid);
        const bool front = std::sin(a) < 0;
        // In front the line starts at the foot of the rim, so that it does not cross the rim.
        const QPointF anchor = edge(front ? bottom : top, mid);
        QPointF dir(rx * std::cos(a), -ry * std::sin(a));
        const double length = std::hypot(dir.x(), dir.y());
        dir = length > 0 ? dir / length : QPointF(0, -1);
        const QPointF end = anchor + dir * s.ArrowLength;
        TMark m{s.MarkText(i), anchor, MarkBox(p, s.MarkText(i), marks.Height)};
        // Where the line is within about 17 degrees of upright, the box sits centred above or
        // below its end; otherwise it stands beside it, on the outer side.
        if (std::abs(dir.x()) < 0.3)
            m.Box.moveCenter(QPointF(end.x(), end.y() + (dir.y() < 0 ? -1 : 1) * marks.Height / 2));
        else if (dir.x() > 0)
            m.Box.moveTopLeft(QPointF(end.x() + 1, end.y() - marks.Height / 2));
        else
            m.Box.moveTopRight(QPointF(end.x() - 1, end.y() - marks.Height / 2));
        placed.push_back(m);
    }
    // The pointers are taken only once placed is full, as a further push_back could move its
    // elements. Each side is spread on its own.
    std::vector<TMark*> left, right;
    for (TMark& m : placed)
        (m.Box.center().x() < centre.x() ? left : right).push_back(&m);
    Separate(left);
    Separate(right);
    DrawMarks(p, placed);
}

// The bars: one 3-D bar per point in the series' colour, its front face,
// top and right side, from the zero line; its mark above it (below for a
// negative value).
void PaintBars(QPainter& p, const TQZChart& chart, const TChartSeries& s, const QRectF& plot)
{
    const int n = s.Count();
    if (n == 0)
        return;
    const TMarkMetrics marks = MeasureMarks(p, s);
    // Both start at zero, so the zero line is always within the range, even if all values have the
    // same sign.
    double high = 0, low = 0;
    std::vector<double> values(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        values[size_t(i)] = s.Points[i].Value.ToDouble();
        high = std::max(high, values[size_t(i)]);
        low = std::min(low, values[size_t(i)]);
    }
    const double slot = plot.width() / n;
    const double barWidth = slot * 0.55;
    const double tilt = Radians(std::clamp(360 - chart.Elevation, 5, 90));
    const double depth = barWidth * chart.DepthPercent / 100.0 * 1.6;
    const double dx = depth * std::cos(tilt), dy = depth * std::sin(tilt);
    // Marks wider than a bar's slot stand on two levels in turn.
    const int levels = marks.Width > slot - 2 ? 2 : 1;
    // Two levels need room for two boxes above each other.
    const double markSpace = s.ArrowLength + levels * (marks.Height + 2) + kGap;
    // The top face rises by dy above the bar's front, so that is kept free as well. Below, room
    // for marks is needed only if some value is negative.
    const double top = plot.top() + markSpace + dy;
    const double bottom = plot.bottom() - (low < 0 ? markSpace : kGap);
    // When all values are zero the range becomes 1, so that the divisions below stay defined.
    const double range = high - low > 0 ? high - low : 1;
    // With high 30, low -10, top 100 and bottom 300 the zero line is at 250; the bar for 30 then
    // ends at 100 and the one for -10 at 300.
    const double zero = top + (high / range) * (bottom - top);

    std::vector<TMark> placed;
    for (int i = 0; i < n; ++i) {
        // Centres the front and the side face together in the slot, not the front alone.
        const double x = plot.left() + slot * i + (slot - barWidth - dx) / 2;
        const double y = zero - values[size_t(i)] / range * (bottom - top);
        const double upper = std::min(y, zero), lower = std::max(y, zero);
        const QColor c = s.PointColor(i);
        p.setPen(QPen(c.darker(220), 0.8));
        p.setBrush(c.darker(150));
        p.drawPolygon(QPolygonF({QPointF(x + barWidth, upper), QPointF(x + barWidth + dx, upper - dy),
                                 QPointF(x + barWidth + dx, lower - dy), QPointF(x + barWidth, lower)}));
        p.setBrush(c.lighter(140));
        p.drawPolygon(QPolygonF({QPointF(x, upper), QPointF(x + dx, upper - dy), QPointF(x + barWidth + dx, upper - dy),
                                 QPointF(x + barWidth, upper)}));
        // The front comes last, over the edges it shares with the side and the top.
        p.setBrush(c);
        p.drawRect(QRectF(x, upper, barWidth, lower - upper));

        const bool down = values[size_t(i)] < 0;
        // The middle of the top face, or the lower end of a negative bar.
        const QPointF anchor(x + (barWidth + dx) / 2, down ? lower : upper - dy / 2);
        // With two levels every second mark stands one box further out, so neighbours on one level
        // are two slots apart.
        const double length = s.ArrowLength + (levels == 2 && i % 2 ? marks.Height + 2 : 0);
        TMark m{s.MarkText(i), anchor, MarkBox(p, s.MarkText(i), marks.Height)};
        const QPointF end = anchor + QPointF(0, down ? length : -length);
        m.Box.moveCenter(QPointF(end.x(), end.y() + (down ? 1 : -1) * marks.Height / 2));
        placed.push_back(m);
    }
    // Drawn after all the bars, so that no later bar covers a mark.
    DrawMarks(p, placed);
}

} // namespace

// --- TChartSeries ------------------------------------------------------------------------

TQZDecimal TChartSeries::Total() const
{
    TQZDecimal sum;
    // Adds magnitudes, so values of 10, -30 and 60 make 100 and the shares add up to the whole.
    for (const TChartPoint& point : Points)
        sum = sum + Size(point.Value);
    return sum;
}

QString TChartSeries::PercentText(int point) const
{
    const TQZDecimal total = Total();
    // An index out of range or a zero total gives "0%" instead of a bad access or a division by
    // zero.
    if (point < 0 || point >= Count() || total.IsZero())
        return QStringLiteral("0%");
    const TQZDecimal share = (Size(Points[point].Value) * TQZDecimal::FromInteger(100)).DividedBy(total, 2);
    return share.ToString() + QLatin1Char('%');
}

QString TChartSeries::MarkText(int point) const
{
    // A label of blanks counts as none, and the mark then shows the percentage alone.
    const QString label = point >= 0 && point < Count() ? Points[point].Label.trimmed() : QString();
    return label.isEmpty() ? PercentText(point) : label + QLatin1Char(' ') + PercentText(point);
}

QColor TChartSeries::PointColor(int point) const
{
    if (!ColorEachPoint)
        return SeriesColor;
    constexpr int colours = int(std::size(kPalette));
    // The palette repeats after its twelve colours: point 12 takes the first again. Adding the
    // count keeps a negative index in range, so -1 gives the last colour.
    return kPalette[((point % colours) + colours) % colours];
}

// --- TQZChart ----------------------------------------------------------------------------------

TQZChart::TQZChart(QWidget* parent) : QWidget(parent)
{
    TitleFont = QFont(QStringLiteral("宋体"));
    TitleFont.setPixelSize(21);
    TitleFont.setBold(true);
}

TQZChart::~TQZChart() = default;

void TQZChart::SetTitle(const QString& title)
{
    m_title = title;
    update();
}

TChartSeries* TQZChart::AddSeries(TChartSeriesKind kind)
{
    // The chart owns the series. The returned pointer stays good when more are added, since the
    // vector holds pointers and not the series themselves. No repaint is asked for here, so call
    // update() after filling it.
    m_series.push_back(std::make_unique<TChartSeries>(kind));
    return m_series.back().get();
}

void TQZChart::PaintChart(QPainter& p, const QRect& bounds) const
{
    // Saved and restored so that the caller gets its painter back with its own font, pen and
    // hints.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient back(bounds.topLeft(), bounds.bottomLeft());
    back.setColorAt(0, kGradientTop);
    back.setColorAt(1, kGradientBottom);
    p.fillRect(bounds, back);

    QRectF plot = QRectF(bounds).marginsRemoved(Margins.toMarginsF()).adjusted(kGap, kGap, -kGap, -kGap);
    if (!m_title.isEmpty()) {
        p.setFont(TitleFont);
        p.setPen(TitleColor);
        const double height = QFontMetricsF(TitleFont).height();
        p.drawText(QRectF(plot.left(), plot.top(), plot.width(), height), Qt::AlignHCenter | Qt::AlignVCenter, m_title);
        // Only a chart with a title gives up this height.
        plot.setTop(plot.top() + height + kGap);
    }
    p.setFont(MarkFont());
    // All series share one plot area, so a later one is painted over an earlier one.
    for (const auto& s : m_series) {
        if (!s->Active)
            continue;
        if (s->Kind() == TChartSeriesKind::Pie)
            PaintPie(p, *this, *s, plot);
        else
            PaintBars(p, *this, *s, plot);
    }
    p.restore();
}

QImage TQZChart::Picture(const QSize& size) const
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is filled before painting.
    image.fill(Qt::white);
    QPainter p(&image);
    PaintChart(p, QRect(QPoint(), size));
    return image;
}

bool TQZChart::Print(QPrinter& printer, const QString& jobName) const
{
    const QSize view = width() > 0 && height() > 0 && isVisible() ? size() : kDefaultView;
    // The name has to be set before the painter begins the print job.
    printer.setDocName(jobName);
    QPainter p;
    if (!p.begin(&printer))
        return false;
    // The painter starts at the printable area's corner.
    const double area = std::min(printer.width() / double(view.width()), printer.height() / double(view.height()));
    // The shift is in printer units, so it must come before the scaling, which would otherwise
    // enlarge it.
    p.translate((printer.width() - view.width() * area) / 2, (printer.height() - view.height() * area) / 2);
    p.scale(area, area);
    PaintChart(p, QRect(QPoint(), view));
    return p.end();
}

void TQZChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    PaintChart(p, rect());
}
