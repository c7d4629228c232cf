#pragma once
// The chart of the analysis windows: series of labelled values shown as a
// tilted 3-D pie or as 3-D bars, each point marked with its label and its
// share of the series' total, under a title. No axes, no frame, no zoom or
// panning. One painting routine draws it on the screen, on a printer and
// into a picture, so that what is printed and tested is what is shown.
//
// Values are exact decimals: the shares are computed from the sums the
// database gave, and the points of a series add up to its total exactly.
#include "QZDecimal.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QMargins>
#include <QWidget>

#include <memory>
#include <vector>

class QPainter;
class QPrinter;

enum class TChartSeriesKind { Pie, Bar };

struct TChartPoint {
    QString Label;
    TQZDecimal Value;
};

class TChartSeries {
public:
    explicit TChartSeries(TChartSeriesKind kind) : m_kind(kind) {}

    TChartSeriesKind Kind() const { return m_kind; }
    // Only active series are drawn.
    bool Active = true;
    // Each point in its own colour of the chart's palette, or all in SeriesColor.
    bool ColorEachPoint = false;
    QColor SeriesColor = Qt::red;
    // Length of the line from a point to its mark, in pixels of the view.
    int ArrowLength = 8;
    QList<TChartPoint> Points;

    void Clear() { Points.clear(); }
    void Add(const QString& label, const TQZDecimal& value) { Points.push_back({label, value}); }
    int Count() const { return int(Points.size()); }
    // The sum of the points' sizes (their absolute values).
    TQZDecimal Total() const;
    // The point's share of the total in percent with two decimals at most
    // ("50%", "33.33%"); "0%" when the total is 0.
    QString PercentText(int point) const;
    // The point's mark: its label and share ("待售 50%"); the share alone
    // for a point without a label.
    QString MarkText(int point) const;
    QColor PointColor(int point) const;

private:
    TChartSeriesKind m_kind;
};

class TQZChart : public QWidget {
    Q_OBJECT
public:
    explicit TQZChart(QWidget* parent = nullptr);
    ~TQZChart() override;

    QString Title() const { return m_title; }
    void SetTitle(const QString& title);
    QFont TitleFont;
    QColor TitleColor = Qt::black;
    // The view: the elevation in degrees (360 looks at the chart edge-on,
    // 315 from 45 degrees above, 270 straight down), seen from the front
    // without perspective; the depth of the pie and the bars as a percentage
    // of the pie's radius or the bars' width.
    int Elevation = 315;
    int DepthPercent = 20;
    // Room kept free at the edges, for controls laid over the chart.
    QMargins Margins;

    // The chart keeps its series.
    TChartSeries* AddSeries(TChartSeriesKind kind);
    int SeriesCount() const { return int(m_series.size()); }
    TChartSeries* Series(int index) const { return m_series.at(size_t(index)).get(); }

    // Draws the chart into `bounds` of any paint device.
    void PaintChart(QPainter& painter, const QRect& bounds) const;
    // The chart drawn at `size`.
    QImage Picture(const QSize& size) const;
    // Prints the chart as the view shows it, scaled to the printable area
    // and centred on one page, in a job named `jobName`. False when the
    // printer cannot be drawn on.
    bool Print(QPrinter& printer, const QString& jobName) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    std::vector<std::unique_ptr<TChartSeries>> m_series;
};
