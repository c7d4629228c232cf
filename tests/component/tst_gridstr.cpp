// The string grid: mouse enter and leave events per cell, the alignment and
// multi-line rules, and the cells drawn with the colours a window gives them.
#include "QZStrGridUnit.h"

#include <QEnterEvent>
#include <QHeaderView>
#include <QPainter>
#include <QtTest>

namespace {
// Sends what the mouse does over the grid's cells.
struct TMouse {
    TQZStrGrid& grid;
    void Enter()
    {
        QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(grid.viewport(), &e);
    }
    void Leave()
    {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(grid.viewport(), &e);
    }
    void MoveToCell(int col, int row, QPoint offset = {3, 3})
    {
        const QRect r = grid.visualRect(grid.model()->index(row, col));
        MoveTo(r.topLeft() + offset);
    }
    void MoveTo(QPoint pos)
    {
        QMouseEvent e(QEvent::MouseMove, pos, grid.viewport()->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(grid.viewport(), &e);
    }
};
} // namespace

class TestGridStr : public QObject {
    Q_OBJECT
private:
    QStringList m_events;

    void Bind(TQZStrGrid& g)
    {
        m_events.clear();
        auto rec = [this](const char* name) {
            return [this, name](TQZStrGrid*, int col, int row) {
                m_events << QStringLiteral("%1(%2,%3)").arg(QLatin1String(name)).arg(col).arg(row);
            };
        };
        g.OnMouseEnter = rec("enter");
        g.OnMouseLeave = rec("leave");
        g.OnMouseEnterCell = rec("enterCell");
        g.OnMouseLeaveCell = rec("leaveCell");
    }

    std::unique_ptr<TQZStrGrid> MakeGrid(int cols = 3, int rows = 3)
    {
        auto g = std::make_unique<TQZStrGrid>();
        g->SetColCount(cols);
        g->SetRowCount(rows);
        g->SetDefaultColWidth(83);
        g->SetDefaultRowHeight(27);
        g->resize(400, 200);
        g->show();
        if (!QTest::qWaitForWindowExposed(g.get()))
            qWarning("grid not exposed");
        return g;
    }

private slots:
    void mouseTracking()
    {
        auto g = MakeGrid();
        Bind(*g);
        TMouse m{*g};
        m.Enter();
        QCOMPARE(g->HotCol(), -1);
        QVERIFY(m_events.isEmpty());
        m.MoveToCell(1, 0);
        QCOMPARE(m_events, QStringList({"enter(-1,-1)", "enterCell(1,0)"}));
        m_events.clear();
        m.MoveToCell(1, 0, {20, 10}); // within the same cell
        QVERIFY(m_events.isEmpty());
        m.MoveToCell(2, 0);
        QCOMPARE(m_events, QStringList({"leaveCell(1,0)", "enterCell(2,0)"}));
        m_events.clear();
        m.MoveTo({390, 190}); // below and right of the last cell
        QVERIFY(m_events.isEmpty());
        m.Leave();
        QCOMPARE(m_events, QStringList({"leaveCell(2,0)", "leave(2,0)"}));
        QCOMPARE(g->HotCol(), 2); // kept until the mouse comes back
        m_events.clear();
        // In and out again without touching a cell: nothing.
        m.Enter();
        m.Leave();
        QVERIFY(m_events.isEmpty());
    }

    void alignmentRules()
    {
        TQZStrGrid g;
        QCOMPARE(g.DefaultCellsAlignment(), caTopLeft);
        QCOMPARE(g.DefaultMultiLineCells(), false);
        g.SetDefaultMultiLineCells(true);
        g.SetDefaultCellsAlignment(caCenter);
        QCOMPARE(g.DefaultMultiLineCells(), false);
        g.SetDefaultCellsAlignment(caBottomRight);
        g.SetDefaultMultiLineCells(true);
        QCOMPARE(g.DefaultCellsAlignment(), caTopRight);
        const QList<QPair<TCellAlignment, TCellAlignment>> moves{
            {caMiddleLeft, caTopLeft}, {caBottomLeft, caTopLeft}, {caCenter, caTopCenter},
            {caBottomCenter, caTopCenter}, {caMiddleRight, caTopRight}, {caTopCenter, caTopCenter}};
        for (const auto& [from, to] : moves) {
            g.SetDefaultMultiLineCells(false);
            g.SetDefaultCellsAlignment(from);
            g.SetDefaultMultiLineCells(true);
            QCOMPARE(g.DefaultCellsAlignment(), to);
        }
    }

    // caCenter and a status colour from the event: each cell is filled with
    // the colour and its text centred on one line.
    void colouredCentredCells()
    {
        auto g = MakeGrid(2, 2);
        g->setShowGrid(false);
        g->SetDefaultCellsAlignment(caCenter);
        const QColor status(0xDA, 0xFC, 0xFE);
        QList<QPair<int, int>> asked;
        g->OnGetCellColor = [&](TQZStrGrid*, int row, int col, TGridDrawState, TCellAlignment& a, bool& multi,
                                TCellCanvas& c) {
            asked << qMakePair(row, col);
            QCOMPARE(a, caCenter);
            multi = true; // ignored: multi-line only with a top alignment
            c.Brush = status;
            c.FontColor = Qt::black;
        };
        g->SetCells(0, 0, QStringLiteral("101 房间 甲乙丙丁"));
        g->clearSelection();
        g->setCurrentIndex(QModelIndex());
        const QImage img = g->viewport()->grab().toImage();
        QVERIFY(asked.contains(qMakePair(0, 0)) && asked.contains(qMakePair(1, 1)));
        const QRect cell = g->visualRect(g->model()->index(0, 0));
        // Corners filled with the status colour; the text's ink centred.
        QCOMPARE(img.pixelColor(cell.topLeft() + QPoint(1, 1)), status);
        QCOMPARE(img.pixelColor(cell.bottomRight() - QPoint(1, 1)), status);
        int minX = INT_MAX, maxX = -1, minY = INT_MAX, maxY = -1;
        for (int x = cell.left(); x <= cell.right(); ++x)
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                if (img.pixelColor(x, y) != status) {
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
        QVERIFY(maxX >= 0);
        QVERIFY(qAbs((minX - cell.left()) - (cell.right() - maxX)) <= 3);
        QVERIFY(qAbs((minY - cell.top()) - (cell.bottom() - maxY)) <= 3);
        QVERIFY(maxY - minY < 20); // one line (the text is wider than the cell)
        // An empty cell is just the colour.
        const QRect empty = g->visualRect(g->model()->index(1, 1));
        QCOMPARE(img.pixelColor(empty.center()), status);
    }

    // Scrolled down, the grid paints the rows in view with their own colours
    // and a grid line after each cell; a window's own drawing of one cell
    // leaves the next cell as the grid draws it.
    void scrolledPageAndOwnDrawing()
    {
        auto g = MakeGrid(3, 200);
        g->resize(300, 200);
        const QColor even(0x20, 0x80, 0x20), odd(0x80, 0x20, 0x80);
        g->OnGetCellColor = [&](TQZStrGrid*, int row, int, TGridDrawState, TCellAlignment&, bool&, TCellCanvas& c) {
            c.Brush = row % 2 ? odd : even;
        };
        g->clearSelection();
        g->setCurrentIndex(QModelIndex());
        g->scrollTo(g->model()->index(120, 0), QAbstractItemView::PositionAtTop);
        const QImage img = g->viewport()->grab().toImage();
        const QColor line = img.pixelColor(g->visualRect(g->model()->index(120, 0)).bottomRight() + QPoint(1, 1));
        for (int y = 2; y < g->viewport()->height() - 2; y += 7) {
            const int row = g->rowAt(y);
            QVERIFY(row >= 120);
            const QRect cell = g->visualRect(g->model()->index(row, 1));
            if (cell.bottom() >= g->viewport()->height())
                continue;
            QCOMPARE(img.pixelColor(cell.left() + 1, cell.top() + 1), row % 2 ? odd : even);
            QCOMPARE(img.pixelColor(cell.right() + 1, cell.center().y()), line);
            QCOMPARE(img.pixelColor(cell.center().x(), cell.bottom() + 1), line);
        }
        QVERIFY(line != even && line != odd);

        g->scrollToTop();
        g->DefaultDrawing = false;
        g->OnDrawCell = [](TQZStrGrid* grid, int col, int row, const QRect& rect, TGridDrawState, QPainter& p,
                           const TCellCanvas& canvas) {
            if (col == 0 && row == 0) {
                p.setBrush(Qt::red);
                p.setPen(Qt::NoPen);
                p.setClipRect(rect.adjusted(0, 0, -rect.width() / 2, 0));
                p.drawRect(rect);
                return;
            }
            p.fillRect(rect, canvas.Brush);
            p.drawText(rect, Qt::AlignCenter, grid->Cells(col, row));
        };
        g->SetCells(1, 0, QStringLiteral("██"));
        const QImage own = g->viewport()->grab().toImage();
        const QRect first = g->visualRect(g->model()->index(0, 0)), second = g->visualRect(g->model()->index(0, 1));
        QCOMPARE(own.pixelColor(first.left() + 1, first.center().y()), QColor(Qt::red));
        QVERIFY(own.pixelColor(first.right() - 1, first.center().y()) != QColor(Qt::red));
        // the next cell is not clipped away, and its text is drawn with a pen
        QCOMPARE(own.pixelColor(second.left() + 1, second.top() + 1), even);
        bool ink = false;
        for (int x = second.left(); x <= second.right() && !ink; ++x)
            ink = own.pixelColor(x, second.center().y()).lightness() < 60;
        QVERIFY(ink);
    }

    void cellsAndRects()
    {
        auto g = MakeGrid(4, 10001);
        g->SetCells(3, 10000, QStringLiteral("末"));
        QCOMPARE(g->Cells(3, 10000), QStringLiteral("末"));
        QCOMPARE(g->Cells(4, 0), QString());
        g->SetColCount(5); // resizing keeps the texts
        QCOMPARE(g->Cells(3, 10000), QStringLiteral("末"));
        const QRect r = g->CellRect(1, 1);
        QCOMPARE(r.size(), QSize(83, 27));
        int col = -1, row = -1;
        QVERIFY(g->MouseToCell(r.center(), col, row));
        QCOMPARE(col, 1);
        QCOMPARE(row, 1);
        QVERIFY(!g->MouseToCell(QPoint(-5, -5), col, row));
        // RedrawCell asks for that one cell's colours at once.
        QList<QPair<int, int>> asked;
        g->OnGetCellColor = [&](TQZStrGrid*, int row, int col, TGridDrawState, TCellAlignment&, bool&,
                                TCellCanvas&) { asked << qMakePair(row, col); };
        g->RedrawCell(1, 2);
        QVERIFY(asked.contains(qMakePair(1, 2)));
    }
};

QTEST_MAIN(TestGridStr)
#include "tst_gridstr.moc"
