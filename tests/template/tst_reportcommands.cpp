// The designer's table commands as one table over small fixtures (a
// selection and a command → the widths, lines, merges and texts of the
// table and what stays selected, with the model's invariants checked after
// every command), and the column widths a preview records and writes into
// its stored pages.
#include "QZMessageService.h"
#include "ReportEditFixtures.h"

#include <QtTest>

#include <functional>

using TAct = std::function<void(TReportControl&)>;
// QTest keeps each data value in a QVariant, so addColumn and QFETCH need this type known to the
// meta-type system. The macro must stand at global scope, outside the namespace below.
Q_DECLARE_METATYPE(TAct)

namespace {
const TCellPos P(int line, int cell) { return {line, cell}; }

// Merges the cells, which leaves the merged cell selected.
void Merge(TReportControl& c, const QList<TCellPos>& cells)
{
    // CombineCells works on the selection, so any earlier selection is lost; a test that needs
    // another cell selected calls Select after this.
    Select(c, cells);
    c.CombineCells();
}

// The shape of an untouched 3 x 3 table, expected where a command does nothing. "/" parts the
// lines, a cell is its width and text, "*2" marks a master covering two lines below its own, "^" a
// covered cell.
const QString k3x3 = QStringLiteral("100A 100B 100C / 100D 100E 100F / 100G 100H 100I");

// A page of `lines` lines, line i of `cells[i]` cells over 300 pixels.
void PageOf(TReportControl& c, const QList<int>& cells)
{
    // Cells share the 300 pixels evenly: two get 150 each, three 100, four 75. The preview tests
    // count on these as the widths of untouched cells.
    for (int n : cells)
        AddLine(c, n, 300);
    c.UpdateLines();
}

QList<int> Widths(const TReportLine& line)
{
    QList<int> w;
    for (const auto& cell : line.Cells)
        w << cell->CellWidth();
    return w;
}

// Reads the first n columns of a recorded row, n being the cell count of the line it came from. A
// row is not a page line: the closing lines follow directly after the heading rows.
QList<int> Row(const TReportControl& c, int row, int n)
{
    QList<int> r;
    for (int j = 0; j < n; ++j)
        r << c.PreviewWidths[size_t(row)][size_t(j)];
    return r;
}
} // namespace

// commands_data() feeds commands() one case per row; the other slots test what such a row cannot
// hold: a warning, line heights and preview widths. Each test builds its own controls, so only the
// printer service is shared.
class TestReportCommands : public QObject {
    Q_OBJECT
    std::unique_ptr<TScopedPrinterService> m_noPrinter = NoPrinter();

private slots:
    // The first two values are the cells per line and the lines of the fixture, 0 and 0 an empty
    // table. Cells are lettered in reading order over 300 pixels, so 2 x 2 starts as "150A 150B /
    // 150C 150D". Selections read "line.cell", from 0.
    void commands_data()
    {
        QTest::addColumn<int>("cells");
        QTest::addColumn<int>("lines");
        QTest::addColumn<TAct>("act");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("selection");

        QTest::newRow("NewTable(4, 3): three lines of four equal cells")
            << 0 << 0 << TAct([](TReportControl& c) { c.NewTable(4, 3); })
            << QStringLiteral("75 75 75 75 / 75 75 75 75 / 75 75 75 75") << QString();
        QTest::newRow("NewTable at zoom 50 still spans the printable width")
            << 0 << 0 << TAct([](TReportControl& c) {
                   // The zoom is set before the table is made: widths measured on the zoomed page
                   // would differ from the 75 expected here.
                   c.SetZoom(50);
                   c.NewTable(4, 1);
               })
            << QStringLiteral("75 75 75 75") << QString();
        // The copy takes the widths but not the texts: 150C 150D above gives 150 150 below.
        QTest::newRow("AddLine, nothing selected: a copy of the last line")
            << 2 << 2 << TAct([](TReportControl& c) { c.AddLine(); })
            << QStringLiteral("150A 150B / 150C 150D / 150 150") << QString();
        QTest::newRow("AddLine with two cells selected: nothing")
            << 2 << 2 << TAct([](TReportControl& c) {
                   Select(c, {P(0, 0), P(0, 1)});
                   c.AddLine();
               })
            << QStringLiteral("150A 150B / 150C 150D") << QStringLiteral("0.0 0.1");
        QTest::newRow("AddLine on an empty table: nothing")
            << 0 << 0 << TAct([](TReportControl& c) { c.AddLine(); }) << QString() << QString();
        // The merge reaches the last line, so a line added below extends it: the master now covers
        // two lines instead of one.
        QTest::newRow("AddLine under a merge: the new cell joins its master")
            << 3 << 3 << TAct([](TReportControl& c) {
                   Merge(c, {P(1, 0), P(2, 0)});
                   c.AddLine();
               })
            << QStringLiteral("100A 100B 100C / 100DG*2 100E 100F / 100^ 100H 100I / 100^ 100 100")
            << QStringLiteral("1.0");
        // The selection belongs to the cell, not the position: the cell at 2.1 is found at 3.1
        // once the copy stands above it.
        QTest::newRow("InsertLine: a copy before the selected cell's line")
            << 3 << 3 << TAct([](TReportControl& c) {
                   Select(c, {P(2, 1)});
                   c.InsertLine();
               })
            << QStringLiteral("100A 100B 100C / 100D 100E 100F / 100 100 100 / 100G 100H 100I")
            << QStringLiteral("3.1");
        // The copy lands between the master and the cell it covers. A plain cell there would tear
        // the merge, so the master covers two lines afterwards, and the selected cell moves from
        // 1.1 to 2.1.
        QTest::newRow("InsertLine inside a merge: the copy is merged too")
            << 3 << 3 << TAct([](TReportControl& c) {
                   Merge(c, {P(0, 0), P(1, 0)});
                   Select(c, {P(1, 1)});
                   c.InsertLine();
               })
            << QStringLiteral("100AD*2 100B 100C / 100^ 100 100 / 100^ 100E 100F / 100G 100H 100I")
            << QStringLiteral("2.1");
        QTest::newRow("DeleteLine: every line holding a selected cell")
            << 3 << 3 << TAct([](TReportControl& c) {
                   Select(c, {P(0, 0), P(2, 2)});
                   c.DeleteLine();
               })
            << QStringLiteral("100D 100E 100F") << QString();
        QTest::newRow("DeleteLine of a master: the cell it covered becomes a plain one")
            << 3 << 3 << TAct([](TReportControl& c) {
                   Merge(c, {P(0, 0), P(1, 0)});
                   c.DeleteLine();
               })
            << QStringLiteral("100 100E 100F / 100G 100H 100I") << QString();
        QTest::newRow("AddCell: a copy of the line's last cell at its end")
            << 2 << 2 << TAct([](TReportControl& c) {
                   Select(c, {P(0, 0)});
                   c.AddCell();
               })
            << QStringLiteral("150A 150B 150 / 150C 150D") << QStringLiteral("0.0");
        QTest::newRow("InsertCell: a copy before the selected cell")
            << 2 << 2 << TAct([](TReportControl& c) {
                   Select(c, {P(0, 1)});
                   c.InsertCell();
               })
            << QStringLiteral("150A 150 150B / 150C 150D") << QStringLiteral("0.2");
        QTest::newRow("AddCell with two cells selected: nothing")
            << 2 << 2 << TAct([](TReportControl& c) {
                   Select(c, {P(0, 0), P(1, 0)});
                   c.AddCell();
               })
            << QStringLiteral("150A 150B / 150C 150D") << QStringLiteral("0.0 1.0");
        QTest::newRow("DeleteCell: the selected cells")
            << 2 << 2 << TAct([](TReportControl& c) {
                   Select(c, {P(0, 0), P(1, 1)});
                   c.DeleteCell();
               })
            << QStringLiteral("150B / 150C") << QString();
        QTest::newRow("DeleteCell: a line left without cells goes")
            << 2 << 2 << TAct([](TReportControl& c) {
                   Select(c, {P(0, 0), P(0, 1)});
                   c.DeleteCell();
               })
            << QStringLiteral("150C 150D") << QString();
        QTest::newRow("DeleteCell of a master takes the cells it covers")
            << 3 << 3 << TAct([](TReportControl& c) {
                   Merge(c, {P(0, 0), P(1, 0)});
                   c.DeleteCell();
               })
            << QStringLiteral("100B 100C / 100E 100F / 100G 100H 100I") << QString();
        QTest::newRow("CombineCells on the top-left 2 x 2: one cell over two lines, the left texts")
            << 3 << 3 << TAct([](TReportControl& c) {
                   Select(c, {P(0, 0), P(0, 1), P(1, 0), P(1, 1)});
                   c.CombineCells();
               })
            << QStringLiteral("200AD*1 100C / 200^ 100F / 100G 100H 100I") << QStringLiteral("0.0");
        QTest::newRow("CombineCells on an L shape: nothing")
            << 3 << 3 << TAct([](TReportControl& c) {
                   Select(c, {P(0, 0), P(0, 1), P(1, 0)});
                   c.CombineCells();
               })
            << k3x3 << QStringLiteral("0.0 0.1 1.0");
        QTest::newRow("CombineCells of a merge and the cell beside it: nothing, nothing covered selected")
            << 3 << 3 << TAct([](TReportControl& c) {
                   Merge(c, {P(0, 0), P(1, 0)});
                   Select(c, {P(0, 0), P(0, 1)});
                   c.CombineCells();
               })
            << QStringLiteral("100AD*1 100B 100C / 100^ 100E 100F / 100G 100H 100I") << QStringLiteral("0.0 0.1");
        QTest::newRow("CombineCells of two merged columns")
            << 3 << 3 << TAct([](TReportControl& c) {
                   Merge(c, {P(0, 0), P(1, 0)});
                   Merge(c, {P(0, 1), P(1, 1)});
                   Select(c, {P(0, 0), P(0, 1)});
                   c.CombineCells();
               })
            << QStringLiteral("200AD*1 100C / 200^ 100F / 100G 100H 100I") << QStringLiteral("0.0");
        // Within one line the cells need not touch: A gains the 100 pixels of C, C goes with its
        // text, and B follows directly.
        QTest::newRow("CombineCells of two cells apart: the first takes both widths")
            << 3 << 3 << TAct([](TReportControl& c) {
                   Select(c, {P(0, 0), P(0, 2)});
                   c.CombineCells();
               })
            << QStringLiteral("200A 100B / 100D 100E 100F / 100G 100H 100I") << QStringLiteral("0.0");
        QTest::newRow("SplitCell undoes a merge, the joined text stays above")
            << 3 << 3 << TAct([](TReportControl& c) {
                   Merge(c, {P(0, 0), P(1, 0)});
                   c.SplitCell();
               })
            << QStringLiteral("100AD 100B 100C / 100 100E 100F / 100G 100H 100I") << QStringLiteral("0.0");
        QTest::newRow("SplitCell of a cell that covers none: nothing")
            << 3 << 3 << TAct([](TReportControl& c) {
                   Select(c, {P(0, 0)});
                   c.SplitCell();
               })
            << k3x3 << QStringLiteral("0.0");
        // The columns must add up to the old 100 pixels, so the one left over from 3 x 33 goes to
        // the middle. The text stays in the first.
        QTest::newRow("VSplitCell(3) on 100 pixels: 33, 34, 33")
            << 3 << 3 << TAct([](TReportControl& c) {
                   Select(c, {P(0, 0)});
                   c.VSplitCell(3);
               })
            << QStringLiteral("33A 34 33 100B 100C / 100D 100E 100F / 100G 100H 100I") << QStringLiteral("0.0");
        // The number asked for is an upper bound: ten columns would be 6 pixels each, so five are
        // made, 60 / 5 = 12.
        QTest::newRow("VSplitCell(10) on 60 pixels: five columns of 12")
            << 5 << 1 << TAct([](TReportControl& c) {
                   Select(c, {P(0, 0)});
                   c.VSplitCell(10);
               })
            << QStringLiteral("12A 12 12 12 12 60B 60C 60D 60E") << QStringLiteral("0.0");
        // The covered cell is split along with its master, 100 into 50 and 50 in both lines, so
        // each new master has its own covered cell.
        QTest::newRow("VSplitCell(2) on a merge: each column merged over the same lines")
            << 3 << 3 << TAct([](TReportControl& c) {
                   Merge(c, {P(0, 0), P(1, 0)});
                   c.VSplitCell(2);
               })
            << QStringLiteral("50AD*1 50*1 100B 100C / 50^ 50^ 100E 100F / 100G 100H 100I") << QStringLiteral("0.0");
        QTest::newRow("VSplitCell(0): nothing")
            << 3 << 3 << TAct([](TReportControl& c) {
                   Select(c, {P(0, 0)});
                   c.VSplitCell(0);
               })
            << k3x3 << QStringLiteral("0.0");
        QTest::newRow("ClearTable")
            << 3 << 3 << TAct([](TReportControl& c) {
                   Select(c, {P(1, 1)});
                   c.ClearTable();
               })
            << QString() << QString();
    }

    void commands()
    {
        QFETCH(int, cells);
        QFETCH(int, lines);
        QFETCH(TAct, act);
        // Set up before the command runs, so that a message from it is recorded. The rows expect
        // none, even where a command does nothing.
        TScopedMessageRecorder msgs;
        TReportControl c;
        TextTable(c, cells, lines);
        act(c);
        QFETCH(QString, shape);
        QFETCH(QString, selection);
        QCOMPARE(Shape(c), shape);
        QCOMPARE(SelectionOf(c), selection);
        // Broken returns what it finds wrong as text, so a failure prints the broken rule itself.
        QCOMPARE(Broken(c), QString());
        QVERIFY(msgs.Recorder.Shown.isEmpty());
        // The table stores and reads back as it stands.
        TReportControl back;
        QVERIFY(Load(back, Save(c)));
        QCOMPARE(Shape(back), Shape(c));
    }

    // Kept out of the rows of commands() because those require that no message is shown.
    void newTableOnATableOnlyWarns()
    {
        TScopedMessageRecorder msgs;
        TReportControl c;
        TextTable(c, 2, 2);
        c.NewTable(4, 3);
        QCOMPARE(Shape(c), QStringLiteral("150A 150B / 150C 150D"));
        QCOMPARE(msgs.Recorder.Shown.size(), 1);
        QCOMPARE(msgs.Recorder.Shown[0].caption, QStringLiteral("警告"));
        QCOMPARE(msgs.Recorder.Shown[0].text, QStringLiteral("关闭正在编辑的报表后，才能建立新表格。"));
        QCOMPARE(msgs.Recorder.Shown[0].kind, TMsgKind::Notice);
    }

    // Each line of the table at its height: a larger font in one selected cell
    // makes only its line taller; a master that stops covering lines needs
    // its own text's height again.
    void heightsFollowTheCommands()
    {
        TReportControl c;
        TextTable(c, 3, 3);
        Select(c, {P(1, 1)});
        TLogFont big = TLogFont::Default();
        // A negative height is the character height, here 40 pixels; the line comes out at 44,
        // against 20 for lines in the default font.
        big.SetHeight(-40);
        c.SetSelectedCellLogFont(big);
        QCOMPARE(c.LineList[0]->GetLineHeight(), 20);
        QCOMPARE(c.LineList[1]->GetLineHeight(), 44);
        QCOMPARE(c.LineList[2]->LineTop(), c.LineList[1]->LineTop() + 44);

        TReportControl m;
        TextTable(m, 3, 3);
        Merge(m, {P(0, 0), P(1, 0), P(2, 0)});
        m.SetSelectedCellText(TextLines(6)); // 6 × 16 + 4: more than the three lines
        m.UpdateLines();
        QCOMPARE(m.LineList[2]->GetLineHeight(), 60);
        m.SplitCell();
        QCOMPARE(m.LineList[0]->GetLineHeight(), 100);
        QCOMPARE(m.LineList[2]->GetLineHeight(), 20);
        QCOMPARE(Broken(m), QString());
    }

    // A page of 2 heading lines, 30 data rows (lines 2 to 31) and 2 closing
    // lines from line 32: rows 0 to 2 from lines 0 to 2, rows 3 and 4 from
    // lines 32 and 33, the count 4 in row 39.
    void previewWidthsRecorded()
    {
        TReportControl page;
        QList<int> shape{2, 3};
        for (int i = 0; i < 30; ++i)
            shape << 4;
        shape << 1 << 2;
        PageOf(page, shape);
        page.TailLineIndex = 32;
        CellAt(page, 0, 0)->SetCellWidth(111);
        CellAt(page, 2, 3)->SetCellWidth(44);
        CellAt(page, 32, 0)->SetCellWidth(123);
        CellAt(page, 33, 1)->SetCellWidth(77);
        page.RecordPreviewWidths(2);
        QCOMPARE(page.PreviewWidths.size(), size_t(40));
        QCOMPARE(Row(page, 0, 2), QList<int>({111, 150}));
        QCOMPARE(Row(page, 1, 3), QList<int>({100, 100, 100}));
        QCOMPARE(Row(page, 2, 4), QList<int>({75, 75, 75, 44}));
        QCOMPARE(Row(page, 3, 1), QList<int>({123}));
        QCOMPARE(Row(page, 4, 2), QList<int>({150, 77}));
        // The count is the index of the last recorded row, 4 for five rows, not their number.
        QCOMPARE(page.PreviewWidths[39][0], 4);

        // A stored page of five lines (its last index is the count) takes
        // every row; a recorded width below 10 is stored as 10.
        page.PreviewWidths[1][2] = 5;
        TReportControl fiveLines;
        PageOf(fiveLines, {2, 3, 4, 1, 2});
        QByteArray stored = Save(fiveLines);
        {
            // The buffer works on the array itself, so the new widths land in stored, which Load
            // reads after the buffer is gone.
            QBuffer stream(&stored);
            QVERIFY(stream.open(QIODevice::ReadWrite));
            QVERIFY(page.ApplyPreviewWidthsToStream(stream));
        }
        TReportControl back;
        QVERIFY(Load(back, stored));
        QCOMPARE(Widths(*back.LineList[0]), QList<int>({111, 150}));
        QCOMPARE(Widths(*back.LineList[1]), QList<int>({100, 100, 10}));
        QCOMPARE(Widths(*back.LineList[2]), QList<int>({75, 75, 75, 44}));
        QCOMPARE(Widths(*back.LineList[3]), QList<int>({123}));
        QCOMPARE(Widths(*back.LineList[4]), QList<int>({150, 77}));

        // A page of another length takes widths in its first PreviewEditLines
        // lines only.
        TReportControl full;
        PageOf(full, shape);
        page.PreviewEditLines = 2;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("page1.rep"));
        full.SaveToFile(file);
        QVERIFY(page.ApplyPreviewWidthsToFile(file));
        QVERIFY(back.LoadFromFile(file));
        QCOMPARE(back.LineList.size(), size_t(34));
        QCOMPARE(Widths(*back.LineList[0]), QList<int>({111, 150}));
        QCOMPARE(Widths(*back.LineList[1]), QList<int>({100, 100, 10}));
        QCOMPARE(Widths(*back.LineList[2]), QList<int>({75, 75, 75, 75}));
        QCOMPARE(Widths(*back.LineList[32]), QList<int>({300}));
    }

    // Lines past the 39th and cells past the 40th are left as they are.
    void previewWidthsBeyondTheTable()
    {
        const QList<int> shape(45, 45); // 45 lines of 45 cells, 10 pixels each
        TReportControl page;
        PageOf(page, shape);
        page.TailLineIndex = 45; // no closing lines
        page.RecordPreviewWidths(44);
        QCOMPARE(page.PreviewWidths.size(), size_t(40));
        QCOMPARE(page.PreviewWidths[38][39], 10);
        // The count is not capped: 44 although only rows 0 to 38 hold widths. It still equals the
        // last index of a 45-line page, which therefore passes as a full match.
        QCOMPARE(page.PreviewWidths[39][0], 44);

        TReportControl stored;
        PageOf(stored, shape);
        // 15 differs from the recorded 10 and so tells a cell left alone from one written.
        for (const auto& line : stored.LineList)
            for (const auto& cell : line->Cells)
                cell->SetCellWidth(15);
        QByteArray bytes = Save(stored);
        QBuffer stream(&bytes);
        QVERIFY(stream.open(QIODevice::ReadWrite));
        QVERIFY(page.ApplyPreviewWidthsToStream(stream));
        TReportControl back;
        QVERIFY(Load(back, bytes));
        QCOMPARE(back.LineList[38]->Cell(39)->CellWidth(), 10);
        QCOMPARE(back.LineList[38]->Cell(40)->CellWidth(), 15);
        QCOMPARE(back.LineList[39]->Cell(0)->CellWidth(), 15);
        QCOMPARE(Broken(back), QString());
    }

    // What a preview does after a column drag writes the widths into its
    // stored page only while it may.
    void keepPreviewWidths_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("designerEdit");
        QTest::addColumn<int>("dataLine");
        QTest::addColumn<bool>("kept");
        QTest::newRow("a preview that edits widths") << true << false << 1 << true;
        QTest::newRow("a preview that does not") << false << false << 1 << false;
        QTest::newRow("the designer's own preview") << true << true << 1 << false;
        QTest::newRow("a template without heading lines") << true << false << 0 << false;
    }

    void keepPreviewWidths()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, designerEdit);
        QFETCH(int, dataLine);
        QFETCH(bool, kept);
        TReportControl page;
        PageOf(page, {2, 2, 2});
        page.TailLineIndex = 2;
        // Saved before the width changes: the stored page has 150 and the shown one 200 until
        // KeepPreviewWidths writes it over.
        QByteArray stored = Save(page);
        const QByteArray before = stored;
        CellAt(page, 0, 0)->SetCellWidth(200);
        page.PreviewEditEnabled = enabled;
        page.DesignerEdit = designerEdit;
        QBuffer stream(&stored);
        QVERIFY(stream.open(QIODevice::ReadWrite));
        QCOMPARE(page.KeepPreviewWidths(dataLine, stream), kept);
        TReportControl back;
        QVERIFY(Load(back, stored));
        QCOMPARE(back.LineList[0]->Cell(0)->CellWidth(), kept ? 200 : 150);
        if (!kept)
            QCOMPARE(stored, before);
    }

    // A stored page the reader refuses is neither changed nor replaced.
    void refusedStoredPageStays()
    {
        TScopedMessageRecorder msgs;
        TReportControl page;
        PageOf(page, {2});
        page.RecordPreviewWidths(0);
        // The length is passed because the bytes begin with zeros, at which a plain C string would
        // end.
        QByteArray stored("\0\0garbage", 9);
        const QByteArray before = stored;
        QBuffer stream(&stored);
        QVERIFY(stream.open(QIODevice::ReadWrite));
        QVERIFY(!page.ApplyPreviewWidthsToStream(stream));
        QCOMPARE(stored, before);
        QCOMPARE(msgs.Recorder.LastText(), QStringLiteral("格式不正确"));
        // The refused read must not reach the control either: its own single line is still there.
        QCOMPARE(page.LineList.size(), size_t(1));
    }
};

QTEST_MAIN(TestReportCommands)
#include "tst_reportcommands.moc"
