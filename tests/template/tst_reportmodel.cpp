// The template model and its layout: a new control, the table of the
// geometry rules on small hand-built tables, merges, the freeing of cells,
// the page size with and without a printer, and the breaking of texts.
#include "ReportFixtures.h"
#include "ReportTextUnit.h"

#include <QPainter>
#include <QtTest>

#include <functional>

using TMeasure = std::function<QList<int>()>;
// Lets a QVariant hold the function, which the test table's column and QFETCH need. The macro has
// to stand outside any namespace.
Q_DECLARE_METATYPE(TMeasure)

namespace {
// One cell alone in its line, laid out.
struct TOneCell {
    // The control owns the cell through its line; the pointer below is valid as long as this
    // object and its line are.
    TReportControl control;
    TReportCell* cell;
    explicit TOneCell(int width = 300)
    {
        cell = AddLine(control, 1, width).Cell(0);
        control.UpdateLines();
    }
};
} // namespace

// All tests here run without a printer unless one sets up its own in an inner scope, so page sizes
// don't depend on the machine.
class TestReportModel : public QObject {
    Q_OBJECT
    std::unique_ptr<TScopedPrinterService> m_noPrinter = NoPrinter();

private slots:
    void newControl()
    {
        TReportControl control;
        QVERIFY(control.LineList.empty());
        QCOMPARE(control.Zoom, 100);
        QCOMPARE(QList<int>({control.PageWidth, control.PageHeight}), QList<int>({758, 1037}));
        QCOMPARE(control.size(), QSize(758, 1037));
        // 20/10/20/15 mm (left, right, top, bottom) at 96 dots per inch
        QCOMPARE(QList<int>({control.LeftMargin, control.RightMargin, control.TopMargin, control.BottomMargin}),
                 QList<int>({77, 38, 77, 58}));
        // GetMargin answers in millimetres, in the order left, top, right, bottom. The pixel
        // margins of a new control aren't those SetMargin gives for the same millimetres: the left
        // one is 77 here and 72 after SetMargin(20, 20, 10, 15). Passing GetMargin's values back
        // to SetMargin therefore moves the table.
        QCOMPARE(control.GetMargin(), TRect({20, 20, 10, 15}));

        TReportCell cell;
        // A negative height in a Windows LOGFONT is the height of the characters without the
        // internal leading.
        QCOMPARE(cell.LogFont().Height(), -16);
        QCOMPARE(cell.LogFont().FaceName(), QStringLiteral("宋体"));
        QCOMPARE(cell.LogFont().CharSet(), 1);
        // The face name starts at byte 28 of the ANSI LOGFONT, after five 4-byte numbers and eight
        // single bytes. The length 5 is given so that the closing zero is compared too.
        QCOMPARE(QByteArray(cell.LogFont().Data() + 28, 5), QByteArray("\xcb\xce\xcc\xe5\0", 5));
        // A cell outside a line has no index; CreateLine numbers its cells from 0.
        QCOMPARE(cell.CellIndex, -1);
        QVERIFY(cell.LeftLine() && cell.TopLine() && cell.RightLine() && cell.BottomLine());
        QCOMPARE(cell.BackColor, TColor(0xFFFFFF));
        QCOMPARE(cell.VertAlign, 1);
    }

    // Each row holds a function that builds its own table and returns the numbers measured. It
    // runs in geometry(), not while the rows are added, so rows share no control and can be run
    // singly.
    void geometry_data()
    {
        QTest::addColumn<TMeasure>("measure");
        QTest::addColumn<QList<int>>("expected");

        // The values agree with 3.6 pixels a millimetre across and 3.5 down: 20 mm are 72 across
        // and 70 down, and 15 mm down are 52.5, kept as 52.
        QTest::newRow("SetMargin(20, 20, 10, 15): left, top, right, bottom") << TMeasure([] {
            TReportControl c;
            c.SetMargin(20, 20, 10, 15);
            return QList<int>{c.LeftMargin, c.TopMargin, c.RightMargin, c.BottomMargin};
        }) << QList<int>{72, 70, 36, 52};
        // There is no UpdateLines after SetMargin: the cells must already have moved. The second
        // cell starts at 108 + 100 = 208.
        QTest::newRow("SetMargin moves the table") << TMeasure([] {
            TReportControl c;
            TReportLine& line = AddLine(c, 2, 200);
            c.UpdateLines();
            c.SetMargin(30, 30, 10, 15);
            return QList<int>{line.Cell(0)->CellLeft(), line.LineTop(), line.Cell(1)->CellRect.Left};
        }) << QList<int>{108, 105, 208};
        // Widths below 10 are raised to 10, so 3 becomes 10 while 10 and 11 stand.
        QTest::newRow("SetCellWidth 3, 10, 11") << TMeasure([] {
            TReportCell cell;
            QList<int> widths;
            for (int w : {3, 10, 11}) {
                cell.SetCellWidth(w);
                widths << cell.CellWidth();
            }
            return widths;
        }) << QList<int>{10, 10, 11};
        // The width is divided in whole pixels and the rest is dropped: 100 / 3 gives 33 for each
        // cell, and the line ends at 99, not 100.
        QTest::newRow("CreateLine(0, 3, 100): lefts and widths") << TMeasure([] {
            TReportLine line;
            line.CreateLine(0, 3, 100);
            QList<int> r;
            for (const auto& c : line.Cells)
                r << c->CellLeft() << c->CellWidth() << c->CellIndex;
            return r;
        }) << QList<int>{0, 33, 0, 33, 33, 1, 66, 33, 2};
        // Narrowing the middle cell moves the ones after it and shortens the line, with no width
        // handed to a neighbour: 77 + 100 = 177, + 50 = 227, + 100 = 327.
        QTest::newRow("a line's cells are contiguous from the left margin") << TMeasure([] {
            TReportControl c;
            TReportLine& line = AddLine(c, 3, 300);
            line.Cell(1)->SetCellWidth(50);
            c.UpdateLines();
            return QList<int>{line.Cell(0)->CellLeft(), line.Cell(1)->CellLeft(), line.Cell(2)->CellLeft(),
                              line.LineRect.Right};
        }) << QList<int>{77, 177, 227, 327};
        // The height is 3 + 2 for the borders and 18 for one line of 16 with 2 to spare. Eight
        // lines of text don't change it at this width. Both heights are read without UpdateLines,
        // so the setters must keep RequiredHeight up to date themselves.
        QTest::newRow("width 10, margin 5: borders and 18 whatever the text") << TMeasure([] {
            TOneCell one(10);
            one.cell->SetTopLine(false); // a border off still takes its width
            one.cell->SetTopLineWidth(3);
            one.cell->SetBottomLineWidth(2);
            QList<int> r{one.cell->RequiredHeight};
            one.cell->SetCellText(TextLines(8));
            r << one.cell->RequiredHeight;
            return r;
        }) << QList<int>{23, 23};
        // 16 for the text line, 2 to spare and 1 for each border; the line takes the height of its
        // only cell.
        QTest::newRow("one line of the default font is 20 high") << TMeasure([] {
            TOneCell one;
            one.cell->SetCellText(QStringLiteral("房"));
            one.control.UpdateLines();
            return QList<int>{one.cell->RequiredHeight, one.control.LineList[0]->GetLineHeight()};
        }) << QList<int>{20, 20};
        QTest::newRow("an empty cell is as high as one line") << TMeasure([] {
            TOneCell one;
            return QList<int>{one.cell->RequiredHeight};
        }) << QList<int>{20};
        // Two lines need 2 × 16 + 4 = 36 and the closing break adds 16. This belongs to the cell's
        // height: textBreaks shows that LayoutReportText itself adds no line for a closing "\r".
        QTest::newRow("a closing line break makes one line more") << TMeasure([] {
            TOneCell one;
            one.cell->SetCellText(QStringLiteral("A\r\nB"));
            const int without = one.cell->RequiredHeight;
            one.cell->SetCellText(QStringLiteral("A\r\nB\r\n"));
            return QList<int>{without, one.cell->RequiredHeight};
        }) << QList<int>{36, 52};
        // Each step sets a larger value than the last: three text lines need 3 × 16 + 4 = 52, then
        // the minimum of 70, then the dragged 90. The last number shows that a cell needing less
        // is still stretched to the whole line.
        QTest::newRow("the line takes its tallest cell or its dragged height") << TMeasure([] {
            TReportControl c;
            TReportLine& line = AddLine(c, 2, 200);
            line.Cell(1)->SetCellText(TextLines(3));
            c.UpdateLines();
            const int tallest = line.GetLineHeight();
            line.Cell(0)->MinCellHeight = 70;
            c.UpdateLines();
            const int minimum = line.GetLineHeight();
            line.DragHeight = 90;
            c.UpdateLines();
            return QList<int>{tallest, minimum, line.GetLineHeight(), line.Cell(0)->CellRect.Bottom - line.LineTop()};
        }) << QList<int>{52, 70, 90, 90};
        // Each top is the one before plus that line's height: 77 + 36 = 113 after the line with
        // two text lines, then 113 + 20 = 133.
        QTest::newRow("lines stack from the top margin") << TMeasure([] {
            TReportControl c;
            AddLine(c, 1, 100).Cell(0)->SetCellText(TextLines(2));
            AddLine(c, 1, 100);
            AddLine(c, 1, 100);
            c.UpdateLines();
            QList<int> r;
            for (const auto& line : c.LineList)
                r << line->LineTop() << line->Index;
            return r;
        }) << QList<int>{77, 0, 113, 1, 133, 2};
        // The spare height is 40 - 21 = 19, and its half, 9.5, counts as 10. The offset is
        // measured from below the top border and its one pixel of space, where the text would
        // start without centring.
        QTest::newRow("VertAlign 1: a 40 high line, 21 required, text 10 down") << TMeasure([] {
            TOneCell one;
            one.cell->SetTopLineWidth(2); // 16 + 2 + 2 + 1
            one.control.LineList[0]->DragHeight = 40;
            one.control.UpdateLines();
            const TReportCell& c = *one.cell;
            return QList<int>{c.RequiredHeight, c.TextRect.Top - (c.CellRect.Top + c.TopLineWidth() + 1)};
        }) << QList<int>{21, 10};
        // Of the 40 pixels, 2 stay free below the text, for the border and one pixel of space, and
        // 16 are the text line, so the text starts at 22.
        QTest::newRow("VertAlign 2 puts the text at the bottom") << TMeasure([] {
            TOneCell one;
            one.cell->VertAlign = 2;
            one.control.LineList[0]->DragHeight = 40;
            one.control.UpdateLines();
            return QList<int>{one.cell->TextRect.Top - one.cell->CellRect.Top,
                              one.cell->CellRect.Bottom - one.cell->TextRect.Bottom};
        }) << QList<int>{22, 2};
        // The three lines give 60 of the 100 needed. The missing 40 go to the lowest line alone,
        // 20 + 40 = 60, while the master's own RequiredHeight stays at 20 so that its first line
        // doesn't grow as well.
        QTest::newRow("a master's text of 100 over three lines grows the lowest") << TMeasure([] {
            TReportControl c;
            for (int i = 0; i < 3; ++i)
                AddLine(c, 2, 200);
            TReportCell* master = CellAt(c, 0, 0);
            master->AddSlave(CellAt(c, 1, 0));
            master->AddSlave(CellAt(c, 2, 0));
            master->SetCellText(TextLines(6)); // 6 × 16 + 2 + 1 + 1
            c.UpdateLines();
            QList<int> r{master->TextHeight, master->RequiredHeight};
            for (const auto& line : c.LineList)
                r << line->GetLineHeight();
            r << master->CellRect.Bottom - master->CellRect.Top;
            return r;
        }) << QList<int>{100, 20, 20, 20, 60, 100};
        // The two lines above give 40, so the lowest cells need 84 - 40 = 44 and 100 - 40 = 60,
        // and the line takes the larger. The second pass must start afresh: counting the height
        // already given to the lowest line would change the 44 or the 60.
        QTest::newRow("two merges side by side lay out alike every time") << TMeasure([] {
            TReportControl c;
            BuildSideBySideMerges(c); // the left merge needs 84, the right one 100
            QList<int> r;
            for (int pass = 0; pass < 2; ++pass) {
                c.UpdateLines();
                r << CellAt(c, 2, 0)->RequiredHeight << CellAt(c, 2, 1)->RequiredHeight
                  << c.LineList[2]->GetLineHeight();
            }
            return r;
        }) << QList<int>{44, 60, 60, 44, 60, 60};
    }

    void geometry()
    {
        QFETCH(TMeasure, measure);
        QFETCH(QList<int>, expected);
        QCOMPARE(measure(), expected);
    }

    // Follows one table through a merge of merges, copies of a slave, and the freeing of slaves
    // and master. The steps build on each other, so their order matters.
    void merges()
    {
        TReportControl c;
        for (int i = 0; i < 4; ++i)
            AddLine(c, 2, 200);
        TReportCell* oldMaster = CellAt(c, 1, 0);
        oldMaster->SetCellText(QStringLiteral("乙"));
        oldMaster->AddSlave(CellAt(c, 2, 0));
        oldMaster->AddSlave(CellAt(c, 3, 0));
        TReportCell* master = CellAt(c, 0, 0);
        master->SetCellText(QStringLiteral("甲"));
        master->AddSlave(oldMaster);
        // Merges stay one level deep: the old master becomes a slave, its slaves follow it in
        // their order, and it keeps none of its own.
        QCOMPARE(master->SlaveCells(), QList<TReportCell*>({oldMaster, CellAt(c, 2, 0), CellAt(c, 3, 0)}));
        QCOMPARE(oldMaster->SlaveCount(), 0);
        QCOMPARE(CellAt(c, 3, 0)->OwnerCell(), master);
        // The texts are joined with the new master's first, and the old master's is emptied, so
        // the text exists only once.
        QCOMPARE(master->CellText(), QStringLiteral("甲乙"));
        QVERIFY(oldMaster->CellText().isEmpty());
        master->AddSlave(master); // never its own master
        QCOMPARE(master->OwnerCell(), nullptr);

        // a copy of a slave joins its master: beside it, or at the end
        auto beside = std::make_unique<TReportCell>();
        beside->CopyCell(*CellAt(c, 2, 0), true);
        // The copied cell stood at index 1. The copy takes that place and moves it to 2.
        QCOMPARE(master->SlaveCells().indexOf(beside.get()), 1);
        QCOMPARE(beside->OwnerCell(), master);
        auto atEnd = std::make_unique<TReportCell>();
        atEnd->CopyCell(*CellAt(c, 2, 0), false);
        QCOMPARE(master->SlaveCells().last(), atEnd.get());
        QCOMPARE(master->CellText(), QStringLiteral("甲乙"));
        // The position isn't copied; the copy has an empty rectangle until it is laid out.
        QVERIFY(atEnd->CellRect == TRect());

        // a freed slave leaves the merge; a freed master frees its slaves of it
        beside.reset();
        atEnd.reset();
        // Back to the three slaves from before the copies, with no pointer to a freed copy left in
        // the list.
        QCOMPARE(master->SlaveCount(), 3);
        c.LineList[0]->Cells.erase(c.LineList[0]->Cells.begin());
        QCOMPARE(oldMaster->OwnerCell(), nullptr);
        QCOMPARE(CellAt(c, 3, 0)->OwnerCell(), nullptr);

        // Here the master is the lower cell. Taking the merge apart must leave its former slave
        // with the 20 of an empty cell.
        CellAt(c, 3, 1)->AddSlave(CellAt(c, 2, 1));
        CellAt(c, 3, 1)->RemoveAllSlaves();
        QCOMPARE(CellAt(c, 2, 1)->OwnerCell(), nullptr);
        QCOMPARE(CellAt(c, 2, 1)->RequiredHeight, 20);
    }

    // The control keeps plain pointers to cells that its lines own. Each of them has to be cleared
    // when a cell is freed, or later use would touch freed memory.
    void freedCellsAreForgotten()
    {
        auto control = std::make_unique<TReportControl>();
        BuildMergedTable(*control);
        TReportCell* gone = CellAt(*control, 1, 1);
        TReportCell* kept = CellAt(*control, 0, 1);
        control->AddSelectedCell(kept);
        // Added last, so that this is the current and last selected cell when it is freed.
        control->AddSelectedCell(gone);
        control->EditCell = gone;
        QCOMPARE(control->CurrentCell, gone);
        QCOMPARE(control->LastSelectedCell, gone);
        // Frees the cell directly through its line, without telling the control.
        control->LineList[1]->Cells.erase(control->LineList[1]->Cells.begin() + 1);
        QCOMPARE(control->SelectedCells, QList<TReportCell*>({kept}));
        QCOMPARE(control->EditCell, nullptr);
        // The current cell becomes null; it doesn't fall back to the cell still selected.
        QCOMPARE(control->CurrentCell, nullptr);
        QCOMPARE(control->LastSelectedCell, nullptr);

        // a control freed with lines, a selection and an editor leaves nothing behind
        QPointer<QWidget> editor = new QWidget(control.get());
        // The editor is a child of the control, and a QPointer turns null once its widget is
        // destroyed, which is how the test sees that it went.
        control->EditWindow = editor;
        control->EditCell = kept;
        // At this moment the selection and EditCell still point to a cell of the control itself,
        // so the clearing of these pointers also runs while the control is being destroyed.
        control.reset();
        QVERIFY(editor.isNull());
    }

    // Without a printer the stored size decides the page; with one, the page keeps its size and
    // the stored size follows.
    void pageSize()
    {
        TReportControl control;
        control.SetPageSize(800, 1100);
        control.SetZoom(50);
        // Zoom changes only the widget's size, 800 × 50 / 100 = 400; PageWidth stays in unzoomed
        // pixels.
        QCOMPARE(control.size(), QSize(400, 550)); // a stored size without a printer
        QCOMPARE(control.PageWidth, 800);
        control.SetZoom(100);
        control.PageWidth = 700; // a stored size differing from the page replaces it
        control.CalcPageSize();
        QCOMPARE(control.PageWidth, 800);
        {
            // Declared before the printer service so that it is destroyed after it, and the folder
            // outlasts the printer that uses it.
            QTemporaryDir dir;
            TScopedPrinterService pdf(std::make_unique<TPdfPrinterService>(dir.filePath("p.pdf")));
            QPrinter& printer = SetPrinterPaper();
            const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
            // Printer pixels are brought to 96 per inch: at 1200 per inch, for example, 9600
            // pixels are 8 inches and give 768.
            const QSize fromPrinter(qRound(page.width() * 96.0 / printer.resolution()),
                                    qRound(page.height() * 96.0 / printer.resolution()));
            TReportControl fresh;
            QCOMPARE(QSize(fresh.PageWidth, fresh.PageHeight), fromPrinter);
            QCOMPARE(fresh.StoredPageWidth, fresh.PageWidth);
            // with a printer a stored size stays the page, and the page replaces the stored size
            control.StoredPageWidth = 640;
            control.CalcPageSize();
            QCOMPARE(QList<int>({control.PageWidth, control.StoredPageWidth}), QList<int>({800, 800}));
        }
        // The PDF printer went with the block above, so there is again no printer to read from.
        QVERIFY_THROWS_EXCEPTION(EPrinterError, SetPrinterPaper());
        try {
            // Called again because the macro doesn't hand out the exception it caught, and the
            // message is needed. That the call throws has been checked just above.
            SetPrinterPaper();
        } catch (const EPrinterError& e) {
            QCOMPARE(e.Message(), QStringLiteral("打印机参数读取错误"));
        }
    }

    // The limit counts bytes of GBK, where a Chinese character takes two, and not QString
    // characters.
    void textKeepsAtMost3000Bytes()
    {
        TReportCell cell;
        cell.SetCellText(QString(1501, QChar(0x6C49))); // 3002 bytes
        QCOMPARE(cell.CellText().size(), 1500);
        // 2999 + 2 = 3001 bytes: the last character doesn't fit whole and is dropped, leaving 2999
        // and not 3000.
        cell.SetCellText(QString(2999, QLatin1Char('a')) + QChar(0x6C49)); // not half a character
        QCOMPARE(cell.CellText(), QString(2999, QLatin1Char('a')));
        cell.SetDispFormat(QString(3001, QLatin1Char('0')));
        QCOMPARE(cell.DispFormat().size(), 3000);
    }

    // The breaks come from the real font's widths, so the rows give no width; textBreaks works it
    // out from the text itself.
    void textBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        // each text laid out a hair narrower than it is on one line
        QTest::newRow("at a word boundary") << "aaa bbb" << QStringList{"aaa", "bbb"};
        // No blank is needed for a break here, and the break comes as late as the width allows.
        QTest::newRow("between CJK characters") << "房产销售" << QStringList{"房产销", "售"};
        QTest::newRow("a word wider than the line, between its characters") << "abcdefgh"
                                                                             << QStringList{"abcdefg", "h"};
        // "\r\n", "\n" and "\r" each count as one break, and the closing one adds no empty line.
        // Blanks at the ends of lines play no part here.
        QTest::newRow("at its line breaks, blank lines kept") << "a\r\n\r\nb\nc\r" << QStringList{"a", "", "b", "c"};
    }

    void textBreaks()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        const TLogFont font = TLogFont::Default();
        // A width nothing here reaches, so only the text's own breaks count and Widths gives the
        // full length of each line.
        const TReportTextLayout wide = LayoutReportText(text, font, 100000);
        const qreal longest = *std::max_element(wide.Widths.begin(), wide.Widths.end());
        // Rounding up and taking 1 off gives the largest whole width below the longest line: both
        // 47.3 and 48 give 47. A text with its own breaks keeps the wide layout, so that no
        // wrapping mixes with them.
        const TReportTextLayout layout =
            LayoutReportText(text, font, text.contains(QLatin1Char('\n')) ? 100000 : int(std::ceil(longest)) - 1);
        QCOMPARE(layout.Lines, lines);
        QCOMPARE(layout.LineHeight, 16);
        QCOMPARE(layout.Height(), 16 * lines.size());
    }

    // A TAB is a blank, measured and drawn: the text after it is there, on
    // screen and on paper (both draw through this routine).
    void tabIsABlank_data()
    {
        QTest::addColumn<QString>("withTab");
        QTest::newRow("CJK") << QStringLiteral("甲\t乙");
        QTest::newRow("Latin") << QStringLiteral("before\tafter");
    }
    void tabIsABlank()
    {
        QFETCH(QString, withTab);
        // replace() works in place, so a copy is changed and withTab keeps its TAB for the layout
        // below.
        const QString withBlank = QString(withTab).replace(QLatin1Char('\t'), QLatin1Char(' '));
        const TLogFont font = TLogFont::Default();
        // Size, background and target rectangle are the same for each call, so two pictures differ
        // only where the text does.
        auto drawn = [&](const TReportTextLayout& layout) {
            QImage image(200, 20, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            DrawReportText(painter, layout, font, TRect{2, 2, 198, 18}, 0, Qt::black);
            return image;
        };
        const TReportTextLayout tab = LayoutReportText(withTab, font, 1000), blank = LayoutReportText(withBlank, font, 1000);
        // Equal widths show that the measuring agrees; the pictures below show the same for the
        // drawing.
        QCOMPARE(tab.Widths, blank.Widths);
        const QImage picture = drawn(tab);
        QCOMPARE(picture, drawn(blank));
        // and the word after the TAB is inked
        const QImage first = drawn(LayoutReportText(withTab.section(QLatin1Char('\t'), 0, 0), font, 1000));
        // Needed beside the comparison with the blank: if the drawing stopped at the gap in both
        // texts, those two pictures would still be equal.
        QVERIFY(picture != first);
    }
};

QTEST_MAIN(TestReportModel)
#include "tst_reportmodel.moc"
