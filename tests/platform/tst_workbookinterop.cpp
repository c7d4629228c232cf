// Workbooks that a real spreadsheet program writes: a sheet the test writes
// as a flat ODF file (texts, numbers, dates, formulas with a result of each
// kind, a text long enough to go over several records, blank rows, a second
// sheet) is saved by the program as .xlsx and as Excel 97 .xls, and each of
// those files is read by our reader and compared cell by cell with the
// program's own CSV of the same file. The program writes no Excel 95 files:
// one written here is compared with the program's CSV of it.
#include "QZTestSheets.h"
#include "QZTestSpreadsheet.h"
#include "QZWorkbookReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

// A cell of the flat file: its ODF attributes and its text.
struct TOdsCell {
    // Goes into the cell's tag as it stands, so whoever fills it must have escaped it already.
    // Empty means a blank cell, and Text is then ignored.
    QString Attributes;
    // Plain text, escaped only when FlatOds writes it. Numbers, dates and formulas leave it empty
    // and get no paragraph.
    QString Text;
};

TOdsCell Text(const QString& s) { return {QStringLiteral("office:value-type=\"string\""), s}; }
TOdsCell Number(double v)
{
    // 17 significant digits bring a double back bit for bit, so the program starts from the very
    // number the test holds.
    return {QStringLiteral("office:value-type=\"float\" office:value=\"%1\"").arg(QString::number(v, 'g', 17)), {}};
}
TOdsCell Date(const QString& iso, const char* style)
{
    // The style must be one that FlatOds declares, "date" or "datetime": it decides whether the
    // CSV shows the time as well.
    return {QStringLiteral("table:style-name=\"%1\" office:value-type=\"date\" office:date-value=\"%2\"")
                .arg(QLatin1String(style), iso),
            {}};
}
// A formula the program works out itself when it loads the file.
TOdsCell Formula(const QString& formula, const char* style = nullptr)
{
    // The formula stands inside an attribute, so its quotes and comparison signs must be escaped:
    // [.B2]>80 is written as [.B2]&gt;80. The "of:" prefix is the namespace that FlatOds declares
    // on the root element.
    QString a = QStringLiteral("table:formula=\"of:=%1\"").arg(formula.toHtmlEscaped());
    // Without a style the cell keeps the default format. The comparisons pass "bool" to be shown
    // as TRUE or FALSE.
    if (style)
        a += QStringLiteral(" table:style-name=\"%1\"").arg(QLatin1String(style));
    return {a, {}};
}

// Builds the whole document as one string. A cell's place is given only by its order, so blank
// rows and cells have to be written out too. The first sheet has a name of its own and any later
// one shares the other, so two sheets are the most that keep distinct names.
QByteArray FlatOds(const QList<QList<QList<TOdsCell>>>& sheets)
{
    // The style names at the end of this head are those that Date and Formula refer to; a name
    // changed here has to change in their callers as well.
    QString x = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" "
        "xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\" office:version=\"1.2\" "
        "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">"
        "<office:automatic-styles>"
        "<number:date-style style:name=\"N1\"><number:year number:style=\"long\"/><number:text>-</number:text>"
        "<number:month number:style=\"long\"/><number:text>-</number:text><number:day number:style=\"long\"/>"
        "</number:date-style>"
        "<number:date-style style:name=\"N2\"><number:year number:style=\"long\"/><number:text>-</number:text>"
        "<number:month number:style=\"long\"/><number:text>-</number:text><number:day number:style=\"long\"/>"
        "<number:text> </number:text><number:hours number:style=\"long\"/><number:text>:</number:text>"
        "<number:minutes number:style=\"long\"/><number:text>:</number:text><number:seconds number:style=\"long\"/>"
        "</number:date-style>"
        "<number:boolean-style style:name=\"N3\"><number:boolean/></number:boolean-style>"
        "<style:style style:name=\"date\" style:family=\"table-cell\" style:data-style-name=\"N1\"/>"
        "<style:style style:name=\"datetime\" style:family=\"table-cell\" style:data-style-name=\"N2\"/>"
        "<style:style style:name=\"bool\" style:family=\"table-cell\" style:data-style-name=\"N3\"/>"
        "</office:automatic-styles><office:body><office:spreadsheet>");
    for (qsizetype s = 0; s < sheets.size(); ++s) {
        x += QStringLiteral("<table:table table:name=\"%1\">").arg(s == 0 ? QStringLiteral("房源") : QStringLiteral("其他"));
        for (const QList<TOdsCell>& row : sheets[s]) {
            x += QStringLiteral("<table:table-row>");
            // A row element needs at least one cell, and the blank row itself must be there or the
            // rows after it would move up and the formulas' references would miss.
            if (row.isEmpty())
                x += QStringLiteral("<table:table-cell/>");
            for (const TOdsCell& c : row) {
                // A blank cell holds its column: in row 6 of the test three of them put the SUM in
                // column D.
                if (c.Attributes.isEmpty()) {
                    x += QStringLiteral("<table:table-cell/>");
                    continue;
                }
                x += QStringLiteral("<table:table-cell %1>").arg(c.Attributes);
                // Escaped here and not by the maker of the cell, so that a text such as a&b<c>
                // stays one text and doesn't open a tag.
                if (!c.Text.isEmpty())
                    x += QStringLiteral("<text:p>%1</text:p>").arg(c.Text.toHtmlEscaped());
                x += QStringLiteral("</table:table-cell>");
            }
            x += QStringLiteral("</table:table-row>");
        }
        x += QStringLiteral("</table:table>");
    }
    x += QStringLiteral("</office:spreadsheet></office:body></office:document>");
    return x.toUtf8();
}

// The same text, or two numbers equal to the 15 significant digits that
// the CSV shows.
bool SameCell(const QString& ours, const QString& csv)
{
    // Settles texts, error values, dates and two blanks before any number is tried.
    if (ours == csv)
        return true;
    bool a = false, b = false;
    const double x = ours.toDouble(&a), y = csv.toDouble(&b);
    // Rounding to 15 significant digits moves a number by at most 5e-15 of its size, which the
    // bound of 1e-14 covers. For 1092592.58 it allows about 1e-8. Two zeros pass because the
    // comparison includes equality.
    return a && b && std::fabs(x - y) <= 1e-14 * std::max(std::fabs(x), std::fabs(y));
}

// A date serial shown as yyyy-mm-dd (the program's CSV shows a date in the
// cell's format).
QVariant Iso(double serial) { return QVariant::fromValue(TTestFormatted{serial, QStringLiteral("yyyy-mm-dd")}); }

// Our reading of a sheet against the program's CSV of the same file: the
// header names the columns (a blank one by its place), and each listed row
// is the CSV line of its number; the rows listed are returned.
QList<int> CompareWithCsv(const QString& form, const TWorkbookSheet& sheet, const QList<QStringList>& lines)
{
    QStringList header;
    // The wider of the two sides sets the count, so a column that only one of them has shows up as
    // a difference. In the first test the eleventh column has a value but no header and is
    // expected as F11.
    for (int c = 0; c < qMax(int(lines.value(0).size()), int(sheet.Columns.size())); ++c)
        header << (lines[0].value(c).isEmpty() ? QStringLiteral("F%1").arg(c + 1) : lines[0].value(c));
    // qFail records the failure but doesn't leave the caller's function. The empty list returned
    // tells the caller nothing by itself, so it must check for the failure or compare the list.
    if (sheet.Columns != header) {
        QTest::qFail(qPrintable(form + QStringLiteral(": columns ") + sheet.Columns.join(QLatin1Char('|'))
                                + QStringLiteral(", the program's ") + header.join(QLatin1Char('|'))),
                     __FILE__, __LINE__);
        return {};
    }
    QList<int> listed;
    // Only rows the reader lists are compared. A row it dropped is not noticed here, which is why
    // the numbers are returned for the caller to check.
    for (const TWorkbookRow& r : sheet.Rows) {
        listed << r.Number;
        // Row numbers start at 1 with the header, list positions at 0: row 6 is lines[5]. A number
        // past the end gives an empty line, and so a mismatch for any cell with a value.
        const QStringList line = lines.value(r.Number - 1);
        for (int c = 0; c < qMax(int(line.size()), int(sheet.Columns.size())); ++c)
            if (!SameCell(r.Cell(c), line.value(c))) {
                // Cells are cut to 40 characters because the long text has 8002. Both go in with
                // one arg call, so a "%5" inside the first is not taken for a placeholder.
                QTest::qFail(qPrintable(QStringLiteral("%1 row %2 column %3: ours \"%4\", the program's \"%5\"")
                                            .arg(form)
                                            .arg(r.Number)
                                            .arg(c + 1)
                                            .arg(r.Cell(c).left(40), line.value(c).left(40))),
                             __FILE__, __LINE__);
                return {};
            }
    }
    return listed;
}

} // namespace

// Both tests take the program's CSV from the very book our reader opens, so whatever a format
// loses on saving is lost on both sides and only differences in reading remain.
class TestWorkbookInterop : public QObject {
    Q_OBJECT

private slots:
    void readsWhatTheSpreadsheetProgramWrites()
    {
        // Brings in the name soffice, which the conversions below pass on.
        QZ_REQUIRE_SPREADSHEET(soffice);
        // Even at one byte for each Latin letter and two for each Chinese character this takes 4 +
        // 5000 + 6000 = 11004 bytes, more than the 8224 a record of Excel 97 can hold.
        const QString longText = QStringLiteral("混合") + QString(5000, QLatin1Char('x')) + QString(3000, QChar(0x5C3E));
        // The first list is row 1, and the formulas name their cells by that count, so a row put
        // in between would break them. Their results cover a number, a text, an empty text, both
        // booleans and two errors. 1900-03-01 is the first day after the 29 February 1900 that
        // Excel counts but that never was.
        QList<QList<TOdsCell>> rows{
            {Text(QStringLiteral("房号")), Text(QStringLiteral("面积")), Text(QStringLiteral("单价")),
             Text(QStringLiteral("总价")), Text(QStringLiteral("说明")), Text(QStringLiteral("已售")),
             Text(QStringLiteral("错误")), Text(QStringLiteral("销售日期")), Text(QStringLiteral("成交时间")),
             Text(QStringLiteral("长文本"))},
            {Text(QStringLiteral("1-101")), Number(88.5), Number(12345.678901234), Formula(QStringLiteral("[.B2]*[.C2]")),
             Formula(QStringLiteral("CONCATENATE([.A2];\"号\")")), Formula(QStringLiteral("[.B2]>80"), "bool"),
             Formula(QStringLiteral("1/0")), Date(QStringLiteral("2024-01-05"), "date"),
             Date(QStringLiteral("2024-02-29T13:30:15"), "datetime"), Text(longText)},
            {Text(QStringLiteral("1-102")), Number(0.1), Number(-3), Formula(QStringLiteral("[.B3]*[.C3]")),
             Formula(QStringLiteral("\"\"")), Formula(QStringLiteral("[.B3]>80"), "bool"),
             Formula(QStringLiteral("NA()")), Date(QStringLiteral("1900-03-01"), "date"), TOdsCell(),
             Text(QStringLiteral("a&b<c>\"引号\""))},
            {},
            {},
            {TOdsCell(), TOdsCell(), TOdsCell(), Formula(QStringLiteral("SUM([.D2:.D3])")), TOdsCell(), TOdsCell(),
             TOdsCell(), TOdsCell(), TOdsCell(), TOdsCell(), Text(QStringLiteral("表外"))},
        };
        // Rows 7 to 206, each shorter than the header. Their texts are all different, so a reader
        // that loses its place after the long text would show it here.
        for (int k = 1; k <= 200; ++k)
            rows << QList<TOdsCell>{Text(QStringLiteral("短%1").arg(k)), Number(k * 1.25)};
        // The second sheet's only text would turn up as the header if the wrong sheet were read.
        const QByteArray flat = FlatOds({rows, {{Text(QStringLiteral("不是第一张"))}}});

        QTemporaryDir dir;
        const QString made = dir.filePath(QStringLiteral("made"));
        const QString csv = dir.filePath(QStringLiteral("csv"));
        QVERIFY(QDir().mkpath(made) && QDir().mkpath(csv));
        const QStringList forms{QStringLiteral("xlsx"), QStringLiteral("xls")};
        // Runs parallel to forms. The part before the colon is the extension of the file made, the
        // rest the name of the export filter.
        const QStringList filters{QStringLiteral("xlsx:Calc MS Excel 2007 XML"), QStringLiteral("xls:MS Excel 97")};
        QStringList books;
        for (int k = 0; k < forms.size(); ++k) {
            // One flat file a form, so that the books have names of their own.
            const QString source = dir.filePath(QStringLiteral("book_%1.fods").arg(forms[k]));
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(flat);
            // Closed before the conversion so that the program finds all the bytes on disk.
            f.close();
            QString log;
            QVERIFY2(ConvertWithSpreadsheet(soffice, {source}, filters[k], made, &log), qPrintable(log));
            // section() takes the extension from the filter, giving book_xlsx.xlsx and
            // book_xls.xls. With one shared base name the two CSV files would overwrite each other
            // in the csv folder.
            books << QDir(made).filePath(QStringLiteral("book_%1.%2").arg(forms[k], filters[k].section(QLatin1Char(':'), 0, 0)));
        }
        QString log;
        QVERIFY2(ConvertWithSpreadsheet(soffice, books, kSpreadsheetCsvFilter, csv, &log), qPrintable(log));

        for (int k = 0; k < forms.size(); ++k) {
            const QString& form = forms[k];
            TWorkbookSheet sheet;
            QString error;
            QVERIFY2(ReadFirstSheet(books[k], sheet, &error), qPrintable(form + QStringLiteral(": ") + error));
            const QList<QStringList> lines = ReadCsvFile(QDir(csv).filePath(QStringLiteral("book_%1.csv").arg(form)));
            // Six rows written out and 200 from the loop. The blank ones must be in the CSV as
            // lines too, since CompareWithCsv finds a line by its row number.
            QCOMPARE(lines.size(), 206);
            const QList<int> listed = CompareWithCsv(form, sheet, lines);
            // A failure recorded inside CompareWithCsv doesn't end this function, so it is left
            // here.
            if (QTest::currentTestFailed())
                return;
            // Row 1 is the header and rows 4 and 5 are blank, so none of them is listed: 203 rows
            // remain.
            QList<int> expected{2, 3};
            for (int n = 6; n <= 206; ++n)
                expected << n;
            QCOMPARE(listed, expected);
            QCOMPARE(sheet.Name, QStringLiteral("房源"));
            // What the program shows, spelt out for the cells each form must get right.
            QCOMPARE(sheet.Rows[0].Cell(3).left(13), QStringLiteral("1092592.58275"));
            QCOMPARE(sheet.Rows[0].Cell(4), QStringLiteral("1-101号"));
            QCOMPARE(sheet.Rows[0].Cell(5), QStringLiteral("TRUE"));
            QCOMPARE(sheet.Rows[0].Cell(6), QStringLiteral("#DIV/0!"));
            QCOMPARE(sheet.Rows[0].Cell(7), QStringLiteral("2024-01-05"));
            QCOMPARE(sheet.Rows[0].Cell(8), QStringLiteral("2024-02-29 13:30:15"));
            // Compared with the text the test wrote, so a cut that our reader and the CSV had in
            // common would still be found.
            QCOMPARE(sheet.Rows[0].Cell(9), longText);
            QCOMPARE(sheet.Rows[1].Cell(6), QStringLiteral("#N/A"));
            QCOMPARE(sheet.Rows[1].Cell(7), QStringLiteral("1900-03-01"));
            // Rows holds listed rows only: index 2 is row 6, and cell 10 is column K, beyond the
            // last header.
            QCOMPARE(sheet.Rows[2].Cell(10), QStringLiteral("表外"));
        }
    }

    // An Excel 95 workbook (texts in GBK) as the program reads it.
    void excel95AsTheProgramReadsIt()
    {
        QZ_REQUIRE_SPREADSHEET(soffice);
        QTemporaryDir dir;
        const QString book = dir.filePath(QStringLiteral("old.xls"));
        // The true in the layout asks for the Excel 95 form. Serial 45296 is 2024-01-05 and 61 is
        // 1900-03-01; the formulas carry the results 177 and a text, and row 3 is blank.
        WriteTestXls(book,
                     {{QStringLiteral("房号"), QStringLiteral("面积"), QStringLiteral("销售日期"), QStringLiteral("总价"),
                       QStringLiteral("说明")},
                      {QStringLiteral("1-101"), 88.5, Iso(45296), QVariant::fromValue(TTestFormula{88.5 * 2, {}}),
                       QVariant::fromValue(TTestFormula{QStringLiteral("南向"), {}})},
                      {},
                      {QStringLiteral("1-102"), 0.1, Iso(61), QVariant(), QStringLiteral("a&b<c>\"引号\"")}},
                     QStringLiteral("房源"), {TTestXlsLayout::Right, true});
        QString log;
        // The CSV lands beside the book as old.csv.
        QVERIFY2(ConvertWithSpreadsheet(soffice, {book}, kSpreadsheetCsvFilter, dir.path(), &log), qPrintable(log));
        TWorkbookSheet sheet;
        QString error;
        QVERIFY2(ReadFirstSheet(book, sheet, &error), qPrintable(error));
        QCOMPARE(sheet.Name, QStringLiteral("房源"));
        const QList<int> listed = CompareWithCsv(QStringLiteral("xls95"), sheet, ReadCsvFile(dir.filePath(QStringLiteral("old.csv"))));
        // Row 3 is left out as blank. After a mismatch the list is empty, so this comparison stops
        // the test before the cells below are read.
        QCOMPARE(listed, (QList<int>{2, 4}));
        QCOMPARE(sheet.Rows[0].Cell(4), QStringLiteral("南向"));
        QCOMPARE(sheet.Rows[1].Cell(2), QStringLiteral("1900-03-01"));
    }
};

// The .moc include must follow because the class with Q_OBJECT is declared in this .cpp and not in
// a header.
QTEST_MAIN(TestWorkbookInterop)
#include "tst_workbookinterop.moc"
