// The painted page: borders and guides in design and preview mode, the
// diagonals, the margin marks, the selection inverted up to the page's right
// edge at every zoom; a repaint touches only the cells in its area, and a
// relayout repaints only the lines that changed.
#include "ReportFixtures.h"

#include <QPaintEvent>
#include <QtTest>

namespace {
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kGuide = 0xFFC0C0C0;
constexpr QRgb kMark = 0xFF808080;

struct TProbe {
    QPoint page;
    QRgb colour;
};
using TProbes = QList<TProbe>;

// Line 0 (40 high): A with its borders, B without, C without but with both
// long diagonals. Line 1: D without borders, E selected, reaching the page's
// right edge.
void BuildPage(TReportControl& c)
{
    TReportLine& top = AddLine(c, 3, 300);
    top.DragHeight = 40;
    for (int i = 1; i < 3; ++i) {
        TReportCell* cell = top.Cell(i);
        cell->SetLeftLine(false);
        cell->SetTopLine(false);
        cell->SetRightLine(false);
        cell->SetBottomLine(false);
    }
    top.Cell(2)->Diagonal = 0x001 | 0x100;
    TReportLine& below = AddLine(c, 2, 600);
    below.Cell(0)->SetLeftLine(false);
    below.Cell(0)->SetTopLine(false);
    below.Cell(0)->SetBottomLine(false);
    below.Cell(1)->SetCellWidth(758 - 377);
    c.UpdateLines();
    c.AddSelectedCell(below.Cell(1));
}

// Whether the colour shows at the device pixel of a page point, within a
// pixel when zoomed.
bool Shows(const QImage& image, QPoint page, int zoom, QRgb colour)
{
    const int x = page.x() * zoom / 100, y = page.y() * zoom / 100;
    const int reach = zoom == 100 ? 0 : 1;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (image.pixel(x + dx, y + dy) == colour)
                return true;
    return false;
}

class TCountingControl : public TReportControl {
public:
    int Painted = 0;
    QRegion Repainted;
    void PaintCell(TReportCell& cell, QPainter& painter, bool previewMode) override
    {
        ++Painted;
        TReportControl::PaintCell(cell, painter, previewMode);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        Repainted += event->region();
        TReportControl::paintEvent(event);
    }
};
} // namespace

Q_DECLARE_METATYPE(TProbes)

class TestReportPaint : public QObject {
    Q_OBJECT
    std::unique_ptr<TScopedPrinterService> m_noPrinter = NoPrinter();

private slots:
    void page_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<TProbes>("probes");

        const TProbe leftBorder{{77, 97}, kBlack};
        const TProbe diagonals[] = {{{278, 78}, kBlack}, {{376, 78}, kBlack}, {{376, 116}, kBlack}};
        const TProbe selectedAtRightEdge{{755, 127}, kBlack};
        QTest::newRow("design mode") << 100 << false
                                     << TProbes{leftBorder,
                                                {{227, 77}, kGuide},  // top of a first-line cell
                                                {{277, 97}, kGuide},  // right edge of a cell without borders
                                                {{227, 117}, kGuide}, // its bottom edge
                                                {{77, 127}, kGuide},  // left edge of a line's first cell
                                                {{327, 117}, kGuide},
                                                diagonals[0], diagonals[1], diagonals[2],
                                                {{600, 127}, kBlack}, selectedAtRightEdge,
                                                {{67, 77}, kMark},    // margin marks point away from
                                                {{77, 67}, kMark},    // the printable area
                                                {{730, 979}, kMark}};
        QTest::newRow("preview mode") << 100 << true
                                      << TProbes{leftBorder,         {{227, 77}, kWhite}, {{277, 97}, kWhite},
                                                 {{227, 117}, kWhite}, {{77, 127}, kWhite}, diagonals[0],
                                                 {{600, 127}, kWhite}, {{750, 127}, kWhite}};
        for (int zoom : {50, 75, 150})
            QTest::addRow("design mode at %d %%", zoom)
                << zoom << false << TProbes{leftBorder, diagonals[0], selectedAtRightEdge, {{600, 127}, kBlack}};
    }

    void page()
    {
        QFETCH(int, zoom);
        QFETCH(bool, preview);
        QFETCH(TProbes, probes);
        TReportControl control;
        BuildPage(control);
        control.PreviewMode = preview;
        control.SetZoom(zoom);
        QCOMPARE(control.size(), QSize(TruncHalfUp(758 * zoom / 100.0), TruncHalfUp(1037 * zoom / 100.0)));
        const QImage image = control.grab().toImage();
        for (const TProbe& p : probes)
            QVERIFY2(Shows(image, p.page, zoom, p.colour),
                     qPrintable(QStringLiteral("page (%1, %2) is not %3").arg(p.page.x()).arg(p.page.y())
                                    .arg(p.colour, 8, 16)));
    }

    void repaintTouchesOnlyItsArea()
    {
        TCountingControl control;
        for (int i = 0; i < 8; ++i)
            AddLine(control, 6, 300); // cells 50 wide from x 77, lines 20 high from y 77
        control.UpdateLines();
        control.SetZoom(50);
        QCOMPARE(control.PageRectOf(QRect(0, 0, 100, 100)), TRect({0, 0, 200, 200}));
        QImage image(control.size(), QImage::Format_ARGB32);
        control.render(&image, QPoint(), QRegion(0, 0, 100, 100));
        QCOMPARE(control.Painted, 7 * 3); // lines from 77 to 197, cells from 77 to 177
    }

    void relayoutRepaintsChangedLines()
    {
        TCountingControl control;
        for (int i = 0; i < 5; ++i)
            AddLine(control, 3, 300);
        control.UpdateLines();
        control.show();
        QVERIFY(QTest::qWaitForWindowExposed(&control));
        QCoreApplication::processEvents();
        control.Repainted = QRegion();

        CellAt(control, 2, 1)->SetCellText(TextLines(3)); // line 2 (y 117) grows, the lines below move
        control.UpdateLines();
        QTRY_VERIFY(!control.Repainted.isEmpty());
        QVERIFY(control.Repainted.contains(QPoint(300, 150)));
        QVERIFY(control.Repainted.contains(QPoint(300, 200)));
        QVERIFY(!control.Repainted.intersects(QRect(0, 0, 758, 116)));
    }
};

QTEST_MAIN(TestReportPaint)
#include "tst_reportpaint.moc"
