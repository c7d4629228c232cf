// QZ_DB_TEST: the export of a list to a workbook, read back cell by cell.
#include "QZDataSet.h"
#include "QZExcelUnit.h"
#include "QZMessageService.h"
#include "QZTestDb.h"
#include "QZTestSpreadsheet.h"
#include "QZXlsxWriter.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <cmath>
#include <zip.h>

namespace {

// A cell as the workbook stores it.
struct TReadCell {
    // The text as the file stores it. Numbers keep their written digits, so a test can tell 80.5
    // from 80.50.
    QString Value;
    bool Number = false;
    bool TextFormat = false;
};

// What ReadWorkbook finds in a file. Ok stays false when the archive can't be opened or the first
// sheet doesn't parse to its end; a missing string table or style part does not clear it.
struct TWorkbook {
    bool Ok = false;
    QString SheetName;
    QMap<QPair<int, int>, TReadCell> Cells; // (row, column), from 1
    QMap<int, double> ColumnWidths;        // column (from 1) -> characters, where the sheet sets a width

    // A position without a cell gives a default TReadCell, which looks like an empty plain text.
    // Tests that need the cell to be absent ask Cells.contains() instead.
    TReadCell At(int row, int column) const { return Cells.value({row, column}); }
    // The map sorts its keys by row first and column second, so the last key carries the highest
    // row in use.
    int LastRow() const { return Cells.isEmpty() ? 0 : Cells.lastKey().first; }
};

// Reads one part of the archive into memory at its uncompressed size. A missing entry, a failed
// open and a short read all give an empty array; an XML reader on that array ends at once with an
// error, so the loops in ReadWorkbook stop without a check of their own.
QByteArray ZipEntry(zip_t* zip, const char* name)
{
    zip_stat_t st;
    if (zip_stat(zip, name, 0, &st) != 0)
        return {};
    zip_file_t* f = zip_fopen(zip, name, 0);
    if (!f)
        return {};
    QByteArray data(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t n = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    return n == zip_int64_t(st.size) ? data : QByteArray();
}

// "B12" -> (12, 2)
QPair<int, int> CellRef(const QString& ref)
{
    // The letters are digits of a base 26 number without a zero: A is 1, Z is 26, and "AA" gives 1
    // * 26 + 1 = 27.
    int column = 0;
    int i = 0;
    while (i < ref.size() && ref.at(i).isLetter())
        column = column * 26 + (ref.at(i++).toUpper().unicode() - 'A' + 1);
    return {ref.mid(i).toInt(), column};
}

// The text of the element the reader stands on, all its <t> parts joined.
QString InlineText(QXmlStreamReader& x, const QString& end)
{
    // A text with mixed formatting is split into several <t> parts inside the same element.
    // readElementText() stops on </t>, so the closing tag named by end is still to come and ends
    // the loop; the caller goes on from there.
    QString text;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("t"))
            text += x.readElementText();
        else if (x.isEndElement() && x.name() == end)
            break;
    }
    return text;
}

// Reads the parts in the order they depend on each other: a cell holds only an index into the
// shared strings and an index into the cell formats, so both lists must be complete before the
// sheet is walked. Only sheet1.xml is read.
TWorkbook ReadWorkbook(const QString& path)
{
    TWorkbook wb;
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return wb;

    QXmlStreamReader book(ZipEntry(zip, "xl/workbook.xml"));
    // readNextStartElement() also returns false on a closing tag, which is not the end of the
    // document; the atEnd() test keeps the search going past it until the first sheet is found.
    while (book.readNextStartElement() || !book.atEnd()) {
        if (book.isStartElement() && book.name() == QLatin1String("sheet")) {
            wb.SheetName = book.attributes().value("name").toString();
            break;
        }
        if (!book.isStartElement())
            book.readNext();
    }

    // One entry for each <si>, in file order, because cells refer to these texts by position. An
    // <si> without text must still add its empty string, or the later indexes would shift.
    QStringList shared;
    QXmlStreamReader ss(ZipEntry(zip, "xl/sharedStrings.xml"));
    while (!ss.atEnd()) {
        ss.readNext();
        if (ss.isStartElement() && ss.name() == QLatin1String("si"))
            shared << InlineText(ss, QStringLiteral("si"));
    }

    // Styles: which cell formats are the text format "@" (built-in 49).
    QSet<int> textFormats{49};
    // Number format id of each cell format, by position in cellXfs. The styles part has <xf>
    // elements in other lists too, and counting those would shift the positions that the cells
    // refer to; inCellXfs keeps them out.
    QList<int> xfFormat;
    QXmlStreamReader st(ZipEntry(zip, "xl/styles.xml"));
    bool inCellXfs = false;
    while (!st.atEnd()) {
        st.readNext();
        if (st.isStartElement() && st.name() == QLatin1String("numFmt")
            && st.attributes().value("formatCode") == QLatin1String("@"))
            textFormats.insert(st.attributes().value("numFmtId").toInt());
        if (st.isStartElement() && st.name() == QLatin1String("cellXfs"))
            inCellXfs = true;
        else if (st.isEndElement() && st.name() == QLatin1String("cellXfs"))
            inCellXfs = false;
        else if (inCellXfs && st.isStartElement() && st.name() == QLatin1String("xf"))
            xfFormat << st.attributes().value("numFmtId").toInt();
    }

    QXmlStreamReader sh(ZipEntry(zip, "xl/worksheets/sheet1.xml"));
    while (!sh.atEnd()) {
        sh.readNext();
        if (sh.isStartElement() && sh.name() == QLatin1String("col")) {
            // One <col> element may cover a run of columns, so its width is entered for each
            // column from min to max.
            const int last = sh.attributes().value("max").toInt();
            // A stored 13.7109375 less 5/7 is about 12.997, which rounds to 13.0 at two decimals.
            // Without the rounding the tests could not compare against whole widths.
            for (int c = sh.attributes().value("min").toInt(); c <= last; ++c)
                // Stored with the cell padding of the default font (5 pixels
                // of a 7-pixel digit); the width a user is shown is without it.
                wb.ColumnWidths[c] = std::round((sh.attributes().value("width").toDouble() - 5.0 / 7) * 100) / 100;
            continue;
        }
        if (!sh.isStartElement() || sh.name() != QLatin1String("c"))
            continue;
        const QString ref = sh.attributes().value("r").toString();
        const QString type = sh.attributes().value("t").toString();
        // A cell without a style attribute gives 0, the first cell format, which is also its
        // meaning in the file format.
        const int style = sh.attributes().value("s").toInt();
        TReadCell cell;
        // An index beyond the list gives format id 0, the general format, so such a cell counts as
        // not being text.
        cell.TextFormat = textFormats.contains(xfFormat.value(style));
        if (type == QLatin1String("inlineStr")) {
            cell.Value = InlineText(sh, QStringLiteral("c"));
        } else {
            QString v;
            // Takes the content of <v> and passes over other children of the cell. The loop must
            // stop at </c>, or it would run into the value of the next cell.
            while (!sh.atEnd()) {
                sh.readNext();
                if (sh.isStartElement() && sh.name() == QLatin1String("v"))
                    v = sh.readElementText();
                else if (sh.isEndElement() && sh.name() == QLatin1String("c"))
                    break;
            }
            // For a shared string <v> holds the index, not the text: "3" means the fourth entry of
            // shared.
            if (type == QLatin1String("s"))
                cell.Value = shared.value(v.toInt());
            else if (type.isEmpty() || type == QLatin1String("n")) {
                // A cell with no type is a number by default, so both spellings count as one. The
                // digits are kept unconverted for CheckCell.
                cell.Value = v;
                cell.Number = true;
            } else
                cell.Value = v;
        }
        // A cell element without a value is entered as well, so a failed contains() means that the
        // sheet has no element at all at that place.
        wb.Cells.insert(CellRef(ref), cell);
    }
    zip_close(zip);
    // Stopping before the end of the XML, as with an empty or cut off sheet part, leaves an error
    // in the reader.
    wb.Ok = !sh.hasError();
    return wb;
}

// Columns, titles and footers share one struct. For a column its first member names the field, for
// a title or footer it is the text itself; the caption comes third in both.
TExcelFieldName Column(const QString& field, const QString& caption) { return {field, {}, caption}; }
TExcelFieldName Cell(const QString& text, const QString& caption = {}) { return {text, {}, caption}; }

// A source whose data set is closed.
class TClosedSource final : public IExcelRowSource {
public:
    bool Active() const override { return false; }
    int RecordCount() const override { return 0; }
    void First() override {}
    bool Eof() const override { return true; }
    void Next() override {}
    int FieldIndex(const QString&) const override { return -1; }
    QString FieldText(int) const override { return {}; }
};

} // namespace

// Each test fills a TQZExcel, exports, and reads the file named by LastFileName() back with
// ReadWorkbook. The files go to m_tmp, and the opener installed in initTestCase() notes their
// paths instead of starting a program.
class TestExcel : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_tmp;
    QStringList m_opened;
    std::unique_ptr<TScopedExcelOpener> m_opener;
    // What the opener answers to the exporter. Setting it to false plays a machine on which the
    // file can't be opened; init() sets it back to true.
    bool m_openResult = true;

    QStringList WrittenFiles() const { return QDir(m_tmp.path()).entryList({"*.xlsx"}, QDir::Files); }

    // Three records picked for the cell rules: a long digit string, a leading zero, blanks and a
    // tab around a text, an empty value, double-byte text and a text that looks like a formula.
    // Several tests count on these rows and their order.
    static TExcelTableSource Rooms()
    {
        return TExcelTableSource({"ROOM_ID", "CLIENT_PHONE", "BUILD_AREA", "REMARK"},
                                 {{"101", "13912345678", "12345678.5", " 南向\t"},
                                  {"0102", "12345678a", "12345678", "中文四字五"},
                                  {"103", "", "80", "=1+1"}});
    }

    // Compares value, kind and format of one cell and names its position on failure. QVERIFY2
    // returns from this helper only, so the calling test carries on with its next check.
    static void CheckCell(const TWorkbook& wb, int row, int column, const QString& value, bool number,
                          bool textFormat = false)
    {
        const TReadCell c = wb.At(row, column);
        const QByteArray where = QStringLiteral("cell (%1,%2)").arg(row).arg(column).toUtf8();
        QVERIFY2(c.Value == value, where + " value " + c.Value.toUtf8());
        QVERIFY2(c.Number == number, where + " number kind");
        QVERIFY2(c.TextFormat == textFormat, where + " text format");
    }

private slots:
    void initTestCase()
    {
        // The directory must exist and TMPDIR must point to it before the first export. The
        // comparison below proves that Qt took the variable over; if it did not, the run stops
        // here, before files land in the real temporary directory.
        QVERIFY(m_tmp.isValid());
        qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
        QCOMPARE(QDir::cleanPath(QDir::tempPath()), QDir::cleanPath(m_tmp.path()));
        m_opener = std::make_unique<TScopedExcelOpener>([this](const QString& path) {
            m_opened << path;
            return m_openResult;
        });
    }
    void init()
    {
        // Runs before each test function and each data row. Deleting the workbooks lets a test
        // count the files of its own exports alone.
        m_opened.clear();
        m_openResult = true;
        for (const QString& f : WrittenFiles())
            QFile::remove(QDir(m_tmp.path()).filePath(f));
    }

    void textFormatRule_data()
    {
        // The rows fix both limits from either side. Without a point 8 bytes stay general and 9
        // become text; with a point 10 stay general and 11 become text. A Chinese character counts
        // two bytes, so four of them are 8 and five are 10.
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("text");
        QTest::newRow("mobile telephone, 11 digits") << "13912345678" << true;
        QTest::newRow("9 bytes without a point") << "12345678a" << true;
        QTest::newRow("date, 10 bytes") << "2006-01-01" << true;
        QTest::newRow("10 bytes with a point") << "12345678.5" << false;
        QTest::newRow("9 bytes with a point") << "1234.5678" << false;
        QTest::newRow("8 digits") << "12345678" << false;
        QTest::newRow("four Chinese characters, 8 bytes") << "中文四字" << false;
        QTest::newRow("five Chinese characters, 10 bytes") << "中文四字五" << true;
        QTest::newRow("Chinese with a point, 11 bytes") << "中文四字五." << true;
    }
    void textFormatRule()
    {
        QFETCH(QString, value);
        QFETCH(bool, text);
        QCOMPARE(TQZExcel::NeedsTextFormat(value), text);
    }

    void cellNumbers()
    {
        // The refused texts include those that would change as a number: "012" would lose its
        // zero, and 16 digits are one more than a spreadsheet keeps. Signs alone, exponents,
        // separators and blanks are refused too.
        double n = 0;
        QVERIFY(TQZExcel::IsCellNumber("0", &n) && n == 0);
        QVERIFY(TQZExcel::IsCellNumber("-12.25", &n) && n == -12.25);
        QVERIFY(TQZExcel::IsCellNumber("80", &n) && n == 80);
        for (const char* text : {"", "-", "012", "1.", ".5", "1e5", "12a", "1,234", "1234567890123456", " 1"})
            QVERIFY2(!TQZExcel::IsCellNumber(text), text);
    }

    void numberedRowsAndFooters()
    {
        // The exporter gets only the address of rooms, so rooms has to live until the export is
        // done. With ID set, column 1 holds the row numbers and the fields start at column 2.
        TExcelTableSource rooms = Rooms();
        TQZExcel excel;
        excel.RowSource = &rooms;
        excel.ReportName = QStringLiteral("房产清单");
        excel.ID = true;
        excel.ExportToExcel({Column("ROOM_ID", "房号"), Column("CLIENT_PHONE", "电话"),
                             Column("BUILD_AREA", "面积"), Column("REMARK", "备注")},
                            {}, {Cell("合计"), Cell(""), Cell("24691437"), Cell("面积", "单位")});
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened.first(), excel.LastFileName());
        QVERIFY(excel.LastFileName().startsWith(QDir::tempPath()));
        QVERIFY(rooms.Eof()); // the data set is left on its last record

        const TWorkbook wb = ReadWorkbook(excel.LastFileName());
        QVERIFY(wb.Ok);
        QCOMPARE(wb.SheetName, QStringLiteral("房产清单"));
        CheckCell(wb, 1, 1, "序号", false);
        CheckCell(wb, 1, 2, "房号", false);
        CheckCell(wb, 1, 5, "备注", false);
        for (int r = 2; r <= 4; ++r)
            CheckCell(wb, r, 1, QString::number(r - 1), true);
        CheckCell(wb, 2, 2, "101", true);
        CheckCell(wb, 2, 3, "13912345678", false, true); // stays text
        CheckCell(wb, 2, 4, "12345678.5", true);
        CheckCell(wb, 2, 5, "南向", false);              // trimmed
        CheckCell(wb, 3, 2, "0102", false);              // keeps its zero
        CheckCell(wb, 3, 3, "12345678a", false, true);
        CheckCell(wb, 3, 4, "12345678", true);
        CheckCell(wb, 3, 5, "中文四字五", false, true);
        QVERIFY(!wb.Cells.contains({4, 3}));              // an empty value writes nothing
        CheckCell(wb, 4, 5, "=1+1", false);              // a text, never a formula
        // Footers from row 5, at column k + 1.
        CheckCell(wb, 5, 2, "合计", false);
        // The empty second footer writes nothing but still takes its column, so the third lands in
        // column 4. The fourth has a caption, which takes row 5 and pushes its text down to row 6.
        CheckCell(wb, 5, 4, "24691437", true);
        CheckCell(wb, 5, 5, "单位", false);
        CheckCell(wb, 6, 5, "面积", false);
        QCOMPARE(wb.LastRow(), 6);
        // Five headings, three records of five cells less the empty telephone, and four footer
        // cells: 5 + 15 - 1 + 4 = 23. An extra cell anywhere fails here even if no other check
        // looks at it.
        QCOMPARE(wb.Cells.size(), 5 + 3 * 5 - 1 + 4);
    }

    // Each column is as wide as its heading or its widest value (a
    // double-byte character counts two), with room for two more characters,
    // within 6 and 60.
    void columnWidths_data()
    {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<double>("width");
        QTest::newRow("mobile telephone, 11 digits") << "电话" << QStringList{"13912345678", "0512-1234"} << 13.0;
        QTest::newRow("date") << "签约日期" << QStringList{"2006-02-01"} << 12.0;
        QTest::newRow("long decimal, a number cell") << "面积" << QStringList{"12345678.5", "80"} << 12.0;
        // Six double-byte characters are 12, plus 2 gives 14; the value needs only 6 + 2 = 8.
        QTest::newRow("Chinese heading wider than its values") << "客户姓名称呼" << QStringList{"陳大文"} << 14.0;
        QTest::newRow("Chinese values") << "姓名" << QStringList{"陳大文", "欧阳小文文"} << 12.0;
        QTest::newRow("values trimmed before they are measured") << "房号" << QStringList{"  101-1  \t"} << 7.0;
        // The heading needs 2 + 2 = 4, which the lower limit raises to 6.
        QTest::newRow("short: no narrower than 6") << "号" << QStringList{"1", "2"} << 6.0;
        // 80 double-byte characters would need 162, which the upper limit cuts to 60.
        QTest::newRow("long remark: at most 60") << "备注" << QStringList{QString(80, QChar(0x957F))} << 60.0;
    }
    void columnWidths()
    {
        QFETCH(QString, heading);
        QFETCH(QStringList, values);
        QFETCH(double, width);
        QList<QStringList> rows;
        // Each value becomes a record with a single field, so column 1 is the only one whose width
        // is set by the data.
        for (const QString& v : values)
            rows << QStringList{v};
        TExcelTableSource source({"VALUE"}, rows);
        TQZExcel excel;
        excel.RowSource = &source;
        excel.ReportName = QStringLiteral("宽度");
        excel.ExportToExcel({Column("VALUE", heading)}, {}, {});
        const TWorkbook wb = ReadWorkbook(excel.LastFileName());
        QVERIFY(wb.Ok);
        QCOMPARE(wb.ColumnWidths.value(1), width);
        QCOMPARE(wb.At(1, 1).Value, heading); // the cells themselves are unchanged
    }

    // Row numbers and footers widen their columns; a title, which spills over
    // the empty cells beside it, does not.
    void columnWidthsAroundTheRows()
    {
        TExcelTableSource rooms = Rooms();
        TQZExcel excel;
        excel.RowSource = &rooms;
        excel.ReportName = QStringLiteral("房产清单");
        excel.ID = true;
        excel.ExportToExcel({Column("ROOM_ID", "房号"), Column("BUILD_AREA", "面积")},
                            {Cell("晴川房地产销售管理系统房产清单")}, {Cell(""), Cell("123456789012.25")});
        const TWorkbook wb = ReadWorkbook(excel.LastFileName());
        QCOMPARE(wb.At(1, 1).Value, QStringLiteral("晴川房地产销售管理系统房产清单"));
        // Columns 1 and 2 need 4 + 2 = 6, for the heading and for "0102". The footer of 15
        // characters gives column 3 its 17. The title in column 1 would need 15 * 2 + 2 = 32 if it
        // counted. Comparing the whole map also fails on a width set for any further column.
        QCOMPARE(wb.ColumnWidths, (QMap<int, double>{{1, 6.0}, {2, 6.0}, {3, 17.0}}));
    }

    void titlesDecideTheHeadingRow()
    {
        TExcelTableSource rooms = Rooms();
        TQZExcel excel;
        excel.RowSource = &rooms;
        excel.ReportName = QStringLiteral("清单");

        // One title with a caption: caption in row 1, its text in row 2,
        // headings in row 3, data from row 4.
        excel.ExportToExcel({Column("ROOM_ID", "房号")}, {Cell("晴川公司", "单位")}, {});
        TWorkbook wb = ReadWorkbook(excel.LastFileName());
        CheckCell(wb, 1, 1, "单位", false);
        CheckCell(wb, 2, 1, "晴川公司", false);
        CheckCell(wb, 3, 1, "房号", false);
        CheckCell(wb, 4, 1, "101", true);
        CheckCell(wb, 6, 1, "103", true);
        QCOMPARE(wb.LastRow(), 6);

        // The last written title decides: without a caption the headings go to
        // row 2 and overwrite what the first title put there; an empty title
        // element changes nothing.
        excel.ExportToExcel({Column("ROOM_ID", "房号"), Column("", "空列"), Column("REMARK", "备注")},
                            {Cell("晴川公司", "单位"), Cell("日期 2006-01-01"), Cell("", "不写")}, {});
        // The first export left rooms on its last record. That rows 3 to 5 are filled again shows
        // that an export starts from the first record by itself.
        wb = ReadWorkbook(excel.LastFileName());
        CheckCell(wb, 1, 1, "单位", false);
        // Titles follow the text format rule too: 4 + 1 + 10 = 15 bytes without a point.
        CheckCell(wb, 1, 2, "日期 2006-01-01", false, true);
        QVERIFY(!wb.Cells.contains({1, 3}));
        CheckCell(wb, 2, 1, "房号", false);
        CheckCell(wb, 2, 2, "空列", false);
        CheckCell(wb, 2, 3, "备注", false);
        CheckCell(wb, 3, 1, "101", true);
        // A column with an empty field name keeps its heading and its place but has no cells
        // below. A name that is not found, in contrast, stops the export; see refusals().
        QVERIFY(!wb.Cells.contains({3, 2}));
        CheckCell(wb, 3, 3, "南向", false);
        QCOMPARE(wb.LastRow(), 5);
    }

    void refusals()
    {
        // Takes the messages an export shows, so that each refusal can be checked by its text.
        // Every export in this test must be refused.
        TScopedMessageRecorder msgs;
        TQZExcel excel;
        excel.ReportName = QStringLiteral("清单");
        const TExcelFieldArray columns{Column("ROOM_ID", "房号")};

        // Neither RowSource nor DataSet is set at this point.
        excel.ExportToExcel(columns, {}, {});
        QCOMPARE(msgs.Recorder.LastText(), ExcelMsg::NoDataSource);
        TClosedSource closed;
        excel.RowSource = &closed;
        excel.ExportToExcel(columns, {}, {});
        QCOMPARE(msgs.Recorder.LastText(), ExcelMsg::NoDataSource);

        TExcelTableSource rooms = Rooms();
        excel.RowSource = &rooms;
        // A name of blanks alone counts as no name.
        excel.ReportName = QStringLiteral("  ");
        excel.ExportToExcel(columns, {}, {});
        QCOMPARE(msgs.Recorder.LastText(), ExcelMsg::NoReportName);

        // A source that is open but has no records gets a message of its own, different from the
        // closed one above.
        TExcelTableSource empty({"ROOM_ID"}, {});
        excel.RowSource = &empty;
        excel.ReportName = QStringLiteral("清单");
        excel.ExportToExcel(columns, {}, {});
        QCOMPARE(msgs.Recorder.LastText(), ExcelMsg::NoData);

        // A column that names no field: nothing is written.
        excel.RowSource = &rooms;
        excel.ExportToExcel({Column("ROOM_ID", "房号"), Column("NO_SUCH_FIELD", "无")}, {}, {});
        QCOMPARE(msgs.Recorder.LastText(), ExcelMsg::WriteFailed);

        // One message for each of the five refused exports. The checks after it show that none
        // left a file behind, called the opener or set a file name.
        QCOMPARE(msgs.Recorder.Shown.size(), 5);
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(excel.LastFileName(), QString());
        QCOMPARE(WrittenFiles(), QStringList());
    }

    void namesAndOpening()
    {
        TScopedMessageRecorder msgs;
        TExcelTableSource rooms = Rooms();
        TQZExcel excel;
        excel.RowSource = &rooms;
        // A report name with characters that neither a sheet nor a file may hold.
        excel.ReportName = QStringLiteral("../房产:销售[2006]/*?统计表格名称很长很长很长很长很长很长很长很长");
        // A failed opening does not undo the export: the file stays, its name is kept, and the
        // message tells the user where to find it.
        m_openResult = false;
        excel.ExportToExcel({Column("ROOM_ID", "房号")}, {}, {});
        const QString file = excel.LastFileName();
        QVERIFY(QFile::exists(file));
        // The slash and the dots in the report name must not lead to another directory. Both sides
        // go through absolutePath() so that they are written in the same way.
        QCOMPARE(QFileInfo(file).absolutePath(), QFileInfo(QDir::tempPath() + "/x").absolutePath());
        QCOMPARE(msgs.Recorder.LastText(), ExcelMsg::NotOpened + QDir::toNativeSeparators(file));
        const TWorkbook wb = ReadWorkbook(file);
        QVERIFY(wb.Ok);
        QCOMPARE(wb.SheetName, TXlsxWriter::SafeSheetName(excel.ReportName));
        QCOMPARE(wb.SheetName, QStringLiteral(".._房产_销售_2006____统计表格名称很长很长很长很长"));

        // A second export of the same report the same second gets a file of its own.
        m_openResult = true;
        excel.ExportToExcel({Column("ROOM_ID", "房号")}, {}, {});
        QVERIFY(excel.LastFileName() != file);
        QCOMPARE(WrittenFiles().size(), 2);
        // A sheet name may not begin or end with an apostrophe. Here nothing else is left, so the
        // default name steps in.
        QCOMPARE(TXlsxWriter::SafeSheetName("''"), QStringLiteral("Sheet1"));
    }

    // A data set of the database: its texts as the program shows them, and it
    // is left on its last record, following its controls again.
    void fromADataSet()
    {
        QZ_REQUIRE_BACKEND();
        TQZTestDb db;
        // The type name of a date and time column differs between databases, so the dialect
        // supplies it.
        db.Exec({QStringLiteral("CREATE TABLE EXPORT_ROOM (ROOM_ID VARCHAR(16) NOT NULL PRIMARY KEY, CLIENT_PHONE "
                                "VARCHAR(40), BUILD_AREA NUMERIC(12,2), SELL_DATE %1)")
                     .arg(db.Link().Dialect().TypeName(TColumnType::DateTime)),
                 QStringLiteral("INSERT INTO EXPORT_ROOM VALUES ('101', '13912345678', 80.50, '2006-01-01 00:00:00')"),
                 QStringLiteral("INSERT INTO EXPORT_ROOM VALUES ('102', NULL, 1234567.00, NULL)")});
        TQZDataSet rooms;
        rooms.SetSQL(QStringLiteral("SELECT ROOM_ID, CLIENT_PHONE, BUILD_AREA, SELL_DATE FROM EXPORT_ROOM "
                                    "ORDER BY ROOM_ID"));
        TQZExcel excel;
        // Uses DataSet in place of RowSource, the other way to give the exporter its records.
        excel.DataSet = &rooms;
        excel.ReportName = QStringLiteral("房产");
        // The lower case "client_phone" is deliberate in effect: its cells are checked below, so
        // field names must match whatever their case.
        const TExcelFieldArray columns{Column("ROOM_ID", "房号"), Column("client_phone", "电话"),
                                       Column("BUILD_AREA", "面积"), Column("SELL_DATE", "日期")};
        {
            // The recorder lives only for this refused export; the block ends before the data set
            // is opened.
            TScopedMessageRecorder msgs;
            excel.ExportToExcel(columns, {}, {});
            QCOMPARE(msgs.Recorder.LastText(), ExcelMsg::NoDataSource); // not open yet
        }
        rooms.Open();
        excel.ExportToExcel(columns, {}, {});
        QVERIFY(rooms.Eof());
        QVERIFY(!rooms.ControlsDisabled());
        const TWorkbook wb = ReadWorkbook(excel.LastFileName());
        CheckCell(wb, 1, 2, "电话", false);
        CheckCell(wb, 2, 1, "101", true);
        CheckCell(wb, 2, 2, "13912345678", false, true);
        // The text of a number drops its trailing zeros: 80.50 becomes 80.5, and 1234567.00 in the
        // next record becomes 1234567.
        CheckCell(wb, 2, 3, "80.5", true);
        // A time of midnight is not shown, which leaves the 10 bytes of the date, enough for the
        // text format.
        CheckCell(wb, 2, 4, "2006-01-01", false, true);
        CheckCell(wb, 3, 3, "1234567", true);
        // NULL is treated like an empty text: no cell is written.
        QVERIFY(!wb.Cells.contains({3, 2}));
        QVERIFY(!wb.Cells.contains({3, 4}));
        QCOMPARE(wb.LastRow(), 3);
    }

    // A real spreadsheet program reads the same cells, in UTF-8 whatever
    // the machine's own character set.
    void spreadsheetProgramReadsIt()
    {
        QZ_REQUIRE_SPREADSHEET(soffice);
        TExcelTableSource rooms = Rooms();
        TQZExcel excel;
        excel.RowSource = &rooms;
        excel.ReportName = QStringLiteral("csv");
        excel.ID = true;
        excel.ExportToExcel({Column("ROOM_ID", "房号"), Column("CLIENT_PHONE", "电话")}, {}, {Cell("合计")});
        // The converted file goes to a directory of its own, away from the exported workbooks, and
        // is removed with it at the end of the test.
        QTemporaryDir out;
        QString log;
        QVERIFY2(ConvertWithSpreadsheet(soffice, {excel.LastFileName()}, kSpreadsheetCsvFilter, out.path(), &log),
                 qPrintable(log));
        QFile csv(QDir(out.path()).filePath(QFileInfo(excel.LastFileName()).completeBaseName() + ".csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // Splitting at '\n' may leave a carriage return at the end of a line, which trimmed()
        // removes below. value() gives an empty string for a missing line, so a short file fails
        // the comparison instead of reading out of range.
        const QStringList lines = QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.value(0).trimmed(), QStringLiteral("序号,房号,电话"));
        QCOMPARE(lines.value(1).trimmed(), QStringLiteral("1,101,13912345678"));
        QCOMPARE(lines.value(2).trimmed(), QStringLiteral("2,0102,12345678a"));
        // Index 4 is the footer row, after the heading and three records. It has no row number,
        // and its last column is empty, hence the comma on either side.
        QCOMPARE(lines.value(4).trimmed(), QStringLiteral(",合计,"));
    }
};

// The class is declared in a .cpp file, so its generated meta-object code has to be included here,
// after the class, for the Q_OBJECT macro to link.
QTEST_MAIN(TestExcel)
#include "tst_excel.moc"
