// The workbook reader on small workbooks of both forms, cell by cell: one
// sheet of texts, numbers, dates and times, blank and repeated headers and
// blank rows, written in every layout a workbook's parts can take, reads the
// same; the first sheet is the workbook's first; damaged files are refused.
#include "QZTestSheets.h"
#include "QZWorkbookReader.h"
#include "QZXlsxWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <functional>
#include <random>

Q_DECLARE_METATYPE(TTestXlsxLayout)
Q_DECLARE_METATYPE(TTestXlsLayout::TDimension)
using TPatch = std::function<void(QByteArray&)>;
Q_DECLARE_METATYPE(TPatch)

namespace {

QVariant Formatted(double value, const char* format) { return QVariant::fromValue(TTestFormatted{value, QString::fromUtf8(format)}); }

// Row 1 the header, row 2 and row 5 data, rows 3 and 4 blank, row 6 a cell
// beyond the header.
TTestRows SampleRows()
{
    return {
        {QStringLiteral("房号"), QVariant(), QStringLiteral("销售日期"), QStringLiteral("房号"), QStringLiteral(" 面积 "),
         QStringLiteral("成交时间"), QStringLiteral("单价")},
        {QStringLiteral("  1-101 "), 88.5, QDate(2024, 1, 5), QStringLiteral("a&b<c>"), 0.1,
         QDateTime(QDate(2024, 2, 29), QTime(13, 30, 15)), Formatted(12345.5, "#,##0.00\"元\";[Red]-#,##0.00\"元\"")},
        {},
        {},
        {QStringLiteral("1-102"), 1e-5, Formatted(45300, "yyyy\"年\"m\"月\"d\"日\""), 123456789012.0,
         Formatted(0.125, "0.00%"), QTime(8, 30), Formatted(0.75, "mm:ss")},
        {QVariant(), QVariant(), QDateTime(QDate(2023, 12, 31), QTime(0, 0)), -3, 0.3, QVariant(), QVariant(),
         QStringLiteral("外")},
    };
}

// What the sample reads as: the columns, then each listed row as
// "number:cell|cell|...".
QString Listing(const TWorkbookSheet& sheet)
{
    QStringList out{sheet.Columns.join(QLatin1Char('|'))};
    for (const TWorkbookRow& r : sheet.Rows) {
        QStringList cells;
        for (int c = 0; c < sheet.Columns.size(); ++c)
            cells << r.Cell(c);
        out << QString::number(r.Number) + QLatin1Char(':') + cells.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char('\n'));
}

QVariant Formula(const QVariant& result, const QString& error = {})
{
    return QVariant::fromValue(TTestFormula{result, error});
}

// Writes the rows in the named form ("xls" or "xlsx").
void WriteRows(const QString& form, const QString& path, const TTestRows& rows)
{
    if (form == QLatin1String("xls"))
        WriteTestXls(path, rows);
    else
        WriteTestXlsx(path, rows);
}

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

quint32 U32At(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }
void SetU32(QByteArray& b, qsizetype at, quint32 v) { qToLittleEndian(v, b.data() + at); }

// Where the parts of a compound file written by WriteTestXls stand: its
// first allocation table sector, its directory and its stream.
qsizetype FatAt(const QByteArray& b) { return (qsizetype(U32At(b, 76)) + 1) * 512; }
qsizetype DirectoryAt(const QByteArray& b) { return (qsizetype(U32At(b, 48)) + 1) * 512; }
constexpr qsizetype kStreamAt = 512;

const QString kSampleListing = QStringLiteral("房号|F2|销售日期|F4|面积|成交时间|单价|F8\n"
                                              "2:  1-101 |88.5|2024-01-05|a&b<c>|0.1|2024-02-29 13:30:15|12345.5|\n"
                                              "5:1-102|0.00001|2024-01-09|123456789012|0.125|08:30:00|18:00:00|\n"
                                              "6:||2023-12-31|-3|0.3|||外");

} // namespace

class TestWorkbookReader : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

private slots:
    void sampleCellByCell_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<TTestXlsxLayout>("layout");
        QTest::newRow("shared strings") << "xlsx" << TTestXlsxLayout{};
        QTest::newRow("inline strings") << "xlsx" << TTestXlsxLayout{true};
        QTest::newRow("rich runs with a phonetic guide") << "xlsx" << TTestXlsxLayout{false, true};
        QTest::newRow("the 1904 date system") << "xlsx" << TTestXlsxLayout{false, false, true};
        QTest::newRow("another sheet's part first") << "xlsx" << TTestXlsxLayout{false, false, false, true};
        QTest::newRow("rows and cells without references") << "xlsx" << TTestXlsxLayout{false, false, false, false, true};
        QTest::newRow("the compound form") << "xls" << TTestXlsxLayout{};
        QTest::newRow("the compound form of Excel 95") << "xls95" << TTestXlsxLayout{};
    }
    void sampleCellByCell()
    {
        QFETCH(QString, form);
        QFETCH(TTestXlsxLayout, layout);
        const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')) + QLatin1Char('.') + form);
        TTestRows rows = SampleRows();
        if (layout.NoReferences) {
            // Without references a row follows the one before: no blank rows.
            rows.removeAt(3);
            rows.removeAt(2);
        }
        if (form.startsWith(QLatin1String("xls")) && form != QLatin1String("xlsx"))
            WriteTestXls(path, rows, QStringLiteral("房源"), {TTestXlsLayout::Right, form == QLatin1String("xls95")});
        else
            WriteTestXlsx(path, rows, layout, QStringLiteral("房源"));
        TWorkbookSheet sheet;
        QString error;
        QVERIFY2(ReadFirstSheet(path, sheet, &error), qPrintable(error));
        QCOMPARE(sheet.Name, QStringLiteral("房源"));
        QString expected = kSampleListing;
        if (layout.NoReferences)
            expected.replace(QStringLiteral("\n5:"), QStringLiteral("\n3:")).replace(QStringLiteral("\n6:"), QStringLiteral("\n4:"));
        // A serial given as a bare number counts from the workbook's own start.
        if (layout.Date1904)
            expected.replace(QStringLiteral("2024-01-09"), QStringLiteral("2028-01-10"));
        QCOMPARE(Listing(sheet), expected);
        QCOMPARE(sheet.ColumnOf(QStringLiteral("面积")), 4);
    }

    // A workbook saved with the 1904 date system (as spreadsheets on older
    // Macs save them): its serials count from 1904-01-01, dates and
    // date-times alike (40908 is 2016-01-01 there, 2011-12-31 in the 1900
    // system).
    void dates1904()
    {
        const QString path = m_dir.filePath(QStringLiteral("1904.xlsx"));
        TTestXlsxLayout layout;
        layout.Date1904 = true;
        WriteTestXlsx(path, {{QStringLiteral("接待日期"), QStringLiteral("成交时间")},
                             {Formatted(40908, "yyyy-mm-dd"), Formatted(40908.5, "yyyy-mm-dd hh:mm:ss")}},
                      layout);
        TWorkbookSheet sheet;
        QVERIFY(ReadFirstSheet(path, sheet));
        QCOMPARE(Listing(sheet), QStringLiteral("接待日期|成交时间\n2:2016-01-01|2016-01-01 12:00:00"));
    }

    // A workbook of the program's own writer (inline strings, no styles part of note).
    void programWriterWorkbook()
    {
        const QString path = m_dir.filePath(QStringLiteral("writer.xlsx"));
        TXlsxWriter w;
        QVERIFY(w.Open(path, QStringLiteral("房产资料")));
        QVERIFY(w.WriteText(1, 1, QStringLiteral("房号")));
        QVERIFY(w.WriteText(1, 2, QStringLiteral("建筑面积")));
        QVERIFY(w.WriteText(2, 1, QStringLiteral("0101"), true));
        QVERIFY(w.WriteNumber(2, 2, 98.76));
        QVERIFY(w.WriteNumber(4, 2, 100));
        QVERIFY(w.Close());
        TWorkbookSheet sheet;
        QVERIFY(ReadFirstSheet(path, sheet));
        QCOMPARE(Listing(sheet), QStringLiteral("房号|建筑面积\n2:0101|98.76\n4:|100"));
    }

    // Names mean nothing: a workbook called ".doc" or ".docx" is read for
    // what it is, and one called ".xls" that is a zip package too.
    void formByContent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("zip");
        QTest::newRow("a package named .docx") << "rooms.docx" << true;
        QTest::newRow("a package named .doc") << "rooms.doc" << true;
        QTest::newRow("a package named .xls") << "rooms.xls" << true;
        QTest::newRow("a compound file named .doc") << "old.doc" << false;
        QTest::newRow("a compound file named .xlsx") << "old.xlsx" << false;
    }
    void formByContent()
    {
        QFETCH(QString, name);
        QFETCH(bool, zip);
        const QString path = m_dir.filePath(name);
        const TTestRows rows{{QStringLiteral("房号")}, {QStringLiteral("301")}};
        if (zip)
            WriteTestXlsx(path, rows);
        else
            WriteTestXls(path, rows);
        QCOMPARE(WorkbookFormatOf(path), zip ? TWorkbookFormat::Zip : TWorkbookFormat::Compound);
        TWorkbookSheet sheet;
        QVERIFY(ReadFirstSheet(path, sheet));
        QCOMPARE(Listing(sheet), QStringLiteral("房号\n2:301"));
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("sheetXml");
        const QByteArray none;
        const QByteArray head = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
        QTest::newRow("no such file") << none << none;
        QTest::newRow("a text file") << QByteArray("房号,面积\n101,88\n") << none;
        QTest::newRow("a package cut short") << QByteArray("cut") << none;
        QTest::newRow("a compound signature and nothing else") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) << none;
        QTest::newRow("a sheet cut short") << none << head + "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>房";
        QTest::newRow("a cell beyond the last column")
            << none << head + "<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row></sheetData></worksheet>";
        QTest::newRow("a row beyond the last row")
            << none << head + "<row r=\"1048577\"><c><v>1</v></c></row></sheetData></worksheet>";
        QTest::newRow("a shared string that is not there")
            << none << head + "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>7</v></c></row></sheetData></worksheet>";
        // Row 0 does not exist: taken for row -1 it would become the header.
        QTest::newRow("a cell in row 0")
            << none << head + "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                              "<row r=\"2\"><c r=\"A0\"><v>2</v></c></row></sheetData></worksheet>";
        QTest::newRow("row 0") << none << head + "<row r=\"0\"><c><v>1</v></c></row></sheetData></worksheet>";
    }
    void refused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, sheetXml);
        const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')) + QStringLiteral(".xlsx"));
        if (!sheetXml.isEmpty()) {
            TTestXlsxLayout layout;
            layout.SheetXml = sheetXml;
            WriteTestXlsx(path, {}, layout);
        } else if (bytes == "cut") {
            WriteTestXlsx(path, SampleRows());
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.resize(f.size() / 2));
        } else if (!bytes.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        TWorkbookSheet sheet;
        sheet.Columns << QStringLiteral("left over");
        QString error;
        QVERIFY(!ReadFirstSheet(path, sheet, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(sheet.Columns.isEmpty());
    }

    // The result a formula keeps is its value, of every kind, in both forms
    // (a .xls text result comes in a record of its own, a long one over
    // several); a formula whose result is an empty text holds no value.
    void formulaResults_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("xls") << "xls";
        QTest::newRow("xlsx") << "xlsx";
    }
    void formulaResults()
    {
        QFETCH(QString, form);
        const QString path = m_dir.filePath(QStringLiteral("formulas.") + form);
        const double product = 88.5 * 12345.678901234;
        const QString longText = QString(5000, QChar(0x957F)); // 长
        WriteRows(form, path,
                  {{QStringLiteral("房号"), QStringLiteral("面积"), QStringLiteral("单价"), QStringLiteral("总价"),
                    QStringLiteral("说明"), QStringLiteral("已售"), QStringLiteral("错误"), QStringLiteral("空"),
                    QStringLiteral("长")},
                   {QStringLiteral("1-101"), 88.5, 12345.678901234, Formula(product), Formula(QStringLiteral("1-101号")),
                    Formula(true), Formula({}, QStringLiteral("#DIV/0!")), Formula({}), Formula(longText)},
                   {QStringLiteral("1-102"), QVariant(), QVariant(), Formula(-0.5), QVariant(), Formula(false),
                    Formula({}, QStringLiteral("#N/A"))}});
        TWorkbookSheet sheet;
        QString error;
        QVERIFY2(ReadFirstSheet(path, sheet, &error), qPrintable(error));
        QCOMPARE(Listing(sheet), QStringLiteral("房号|面积|单价|总价|说明|已售|错误|空|长\n"
                                                "2:1-101|88.5|12345.678901234|%1|1-101号|TRUE|#DIV/0!||%2\n"
                                                "3:1-102|||-0.5||FALSE|#N/A||")
                                     .arg(WorkbookNumberText(product), longText));
    }

    // The size a .xls declares is not trusted: all zero, smaller than its
    // cells or missing, every cell of its 12 rows and 5 columns is read.
    void xlsDeclaredSize_data()
    {
        QTest::addColumn<TTestXlsLayout::TDimension>("dimension");
        QTest::newRow("zeroed") << TTestXlsLayout::Zeroed;
        QTest::newRow("3 by 4") << TTestXlsLayout::Small;
        QTest::newRow("none") << TTestXlsLayout::None;
    }
    void xlsDeclaredSize()
    {
        QFETCH(TTestXlsLayout::TDimension, dimension);
        TTestRows rows;
        for (int r = 0; r < 12; ++r) {
            QVariantList row;
            for (int c = 0; c < 5; ++c)
                row << (r == 0 ? QVariant(QStringLiteral("列%1").arg(c + 1)) : QVariant(r * 10 + c));
            rows << row;
        }
        const QString path = m_dir.filePath(QStringLiteral("size.xls"));
        WriteTestXls(path, rows, QStringLiteral("Sheet1"), {dimension});
        TWorkbookSheet sheet;
        QString error;
        QVERIFY2(ReadFirstSheet(path, sheet, &error), qPrintable(error));
        QCOMPARE(sheet.Columns, (QStringList{"列1", "列2", "列3", "列4", "列5"}));
        QCOMPARE(sheet.Rows.size(), size_t(11));
        QCOMPARE(sheet.Rows.back().Number, 12);
        QCOMPARE(sheet.Rows.back().Cell(4), QStringLiteral("114"));
    }

    // A shared string over several CONTINUE records whose characters change
    // width from one record to the next, and 200 short ones after it.
    void longSharedString()
    {
        const QString text = QStringLiteral("混合") + QString(5000, QLatin1Char('x')) + QString(3000, QChar(0x5C3E));
        TTestRows rows{{QStringLiteral("说明")}, {text}};
        for (int k = 1; k <= 200; ++k)
            rows << QVariantList{QStringLiteral("短%1").arg(k)};
        const QString path = m_dir.filePath(QStringLiteral("long.xls"));
        WriteTestXls(path, rows);
        // The fixture does what it says: the strings go on in CONTINUE records.
        QVERIFY(FileBytes(path).count(QByteArray("\x3C\x00", 2)) >= 2);
        TWorkbookSheet sheet;
        QString error;
        QVERIFY2(ReadFirstSheet(path, sheet, &error), qPrintable(error));
        QCOMPARE(sheet.Rows.size(), size_t(201));
        QCOMPARE(sheet.Rows[0].Cell(0).size(), text.size());
        QCOMPARE(sheet.Rows[0].Cell(0), text);
        for (int k = 1; k <= 200; ++k)
            QCOMPARE(sheet.Rows[size_t(k)].Cell(0), QStringLiteral("短%1").arg(k));
    }

    // A stray cell far to the right widens the sheet to it and no further,
    // and costs its row one entry, not the columns before it; the columns
    // offered for a pair are those with a header or a value (more than white
    // space).
    void strayCellFarRight_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("strayColumn"); // 0-based
        QTest::addColumn<QString>("stray");
        QTest::addColumn<int>("strayRow");    // 0-based; 0 is the header
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("used");
        QTest::newRow("a space in XFD5") << "xlsx" << 12000 << 16383 << " " << 4 << 16384
                                         << QStringList{"房号", "面积", "说明"};
        QTest::newRow("a header in XFD1 over 4,000 one-cell rows")
            << "xlsx" << 4000 << 16383 << "备注" << 0 << 16384 << QStringList{"房号", "面积", "说明", "备注"};
        QTest::newRow("a value in IV5 of a .xls") << "xls" << 2000 << 255 << "x" << 4 << 256
                                                   << QStringList{"房号", "面积", "说明", "F256"};
    }
    void strayCellFarRight()
    {
        QFETCH(QString, form);
        QFETCH(int, rows);
        QFETCH(int, strayColumn);
        QFETCH(QString, stray);
        QFETCH(int, strayRow);
        QFETCH(int, width);
        QFETCH(QStringList, used);
        TTestRows sheetRows{{QStringLiteral("房号"), QStringLiteral("面积"), QStringLiteral("说明")}};
        for (int r = 1; r <= rows; ++r)
            sheetRows << (strayRow == 0 ? QVariantList{QStringLiteral("%1").arg(r)}
                                        : QVariantList{QStringLiteral("%1").arg(r), 80.5, QStringLiteral("说明")});
        QVariantList& target = sheetRows[strayRow];
        while (target.size() <= strayColumn)
            target << QVariant();
        target[strayColumn] = stray;
        const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).left(12) + QLatin1Char('.') + form);
        WriteRows(form, path, sheetRows);
        TWorkbookSheet sheet;
        QString error;
        QVERIFY2(ReadFirstSheet(path, sheet, &error), qPrintable(error));
        QCOMPARE(int(sheet.Columns.size()), width);
        QCOMPARE(sheet.UsedColumns(), used);
        QCOMPARE(int(sheet.Rows.size()), rows);
        size_t stored = 0;
        for (const TWorkbookRow& r : sheet.Rows)
            stored = std::max(stored, r.Cells.size());
        QCOMPARE(stored, size_t(strayRow == 0 ? 1 : 4));
        if (strayRow > 0)
            QCOMPARE(sheet.Rows[size_t(strayRow - 1)].Cell(strayColumn), stray);
    }

    // Files no real sheet comes near are refused before the reader holds
    // them: one unbroken run of blanks, a part that unpacks to more than
    // 256 MiB.
    void beyondTheLimits_data()
    {
        QTest::addColumn<QByteArray>("repeat");
        QTest::addColumn<qint64>("repeats");
        QTest::newRow("16 MiB of blanks in one run") << QByteArray(1024, ' ') << qint64(16 * 1024);
        QTest::newRow("a part of 260 MiB") << QByteArray("<x/><x/><x/><x/>") << qint64(260) * 1024 * 1024 / 16;
    }
    void beyondTheLimits()
    {
        QFETCH(QByteArray, repeat);
        QFETCH(qint64, repeats);
        TTestXlsxLayout layout;
        layout.SheetXml = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                          "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>房号</t></is></c></row>";
        layout.SheetRepeat = repeat;
        layout.SheetRepeats = repeats;
        const QString path = m_dir.filePath(QStringLiteral("bomb.xlsx"));
        WriteTestXlsx(path, {}, layout);
        QVERIFY(QFileInfo(path).size() < 2 * 1024 * 1024);
        TWorkbookSheet sheet;
        QString error;
        QVERIFY(!ReadFirstSheet(path, sheet, &error));
        QCOMPARE(error, QStringLiteral("the workbook holds more than any sheet read here"));
        QVERIFY(sheet.Columns.isEmpty() && sheet.Rows.empty());
        // The same head with a short tail is read: only the size was refused.
        layout.SheetRepeats = 4;
        WriteTestXlsx(path, {}, layout);
        QVERIFY(ReadFirstSheet(path, sheet));
        QCOMPARE(sheet.Columns, QStringList{QStringLiteral("房号")});
    }

    // Date serials of the 1900 system round the day it counts that never
    // was (60, 29 February 1900); the days after it are the calendar's.
    void serialDates_data()
    {
        QTest::addColumn<double>("serial");
        QTest::addColumn<QString>("text");
        QTest::newRow("day 1") << 1.0 << "1900-01-01";
        QTest::newRow("day 59") << 59.0 << "1900-02-28";
        QTest::newRow("day 61") << 61.0 << "1900-03-01";
        QTest::newRow("day 61 at noon") << 61.5 << "1900-03-01 12:00:00";
        QTest::newRow("a second before day 61") << 61.0 - 0.4 / 86400 << "1900-03-01";
        QTest::newRow("day 45300") << 45300.0 << "2024-01-09";
    }
    void serialDates()
    {
        QFETCH(double, serial);
        QFETCH(QString, text);
        for (const QString form : {QStringLiteral("xls"), QStringLiteral("xlsx")}) {
            const QString path = m_dir.filePath(QStringLiteral("serial.") + form);
            WriteRows(form, path, {{QStringLiteral("日期")}, {Formatted(serial, "yyyy-mm-dd")}});
            TWorkbookSheet sheet;
            QVERIFY(ReadFirstSheet(path, sheet));
            QCOMPARE(sheet.Rows.at(0).Cell(0), text);
        }
    }

    // Damaged .xls files, container and records alike, are refused.
    void xlsRefused_data()
    {
        QTest::addColumn<TPatch>("patch");
        QTest::newRow("a chain that loops") << TPatch([](QByteArray& b) { SetU32(b, FatAt(b), 0); });
        QTest::newRow("a chain that ends early") << TPatch([](QByteArray& b) { SetU32(b, FatAt(b) + 3 * 4, 0xFFFFFFFE); });
        QTest::newRow("an allocation table beyond the file") << TPatch([](QByteArray& b) { SetU32(b, 76, 0x100000); });
        QTest::newRow("directory entries that loop") << TPatch([](QByteArray& b) {
            SetU32(b, DirectoryAt(b) + 128 + 68, 1);
        });
        QTest::newRow("a stream larger than the file") << TPatch([](QByteArray& b) {
            SetU32(b, DirectoryAt(b) + 128 + 120, 0x7FFFFFFF);
        });
        QTest::newRow("no Workbook stream") << TPatch([](QByteArray& b) { b[DirectoryAt(b) + 128] = 'X'; });
        QTest::newRow("a record longer than the stream") << TPatch([](QByteArray& b) {
            qToLittleEndian<quint16>(0xFFFF, b.data() + kStreamAt + 2);
        });
        QTest::newRow("a sheet that starts beyond the stream") << TPatch([](QByteArray& b) {
            const qsizetype at = b.indexOf(QByteArray("\x85\x00", 2), kStreamAt);
            SetU32(b, at + 4, 0x00FFFFFF);
        });
        QTest::newRow("a sheet without its end") << TPatch([](QByteArray& b) {
            const qsizetype at = b.lastIndexOf(QByteArray("\x0A\x00\x00\x00", 4), DirectoryAt(b));
            b[at] = '\x7F';
        });
        QTest::newRow("a shared string that is not there") << TPatch([](QByteArray& b) {
            const qsizetype at = b.indexOf(QByteArray("\xFD\x00\x0A\x00", 4), kStreamAt);
            SetU32(b, at + 10, 99);
        });
        QTest::newRow("a protected workbook") << TPatch([](QByteArray& b) {
            const qsizetype at = b.indexOf(QByteArray("\x42\x00\x02\x00", 4), kStreamAt); // the code page
            b[at] = '\x2F'; // FILEPASS
        });
        QTest::newRow("cut in its allocation table") << TPatch([](QByteArray& b) { b.truncate(FatAt(b) + 100); });
    }
    void xlsRefused()
    {
        QFETCH(TPatch, patch);
        const QString path = m_dir.filePath(QStringLiteral("damaged.xls"));
        WriteTestXls(path, {{QStringLiteral("房号")}, {QStringLiteral("101")}});
        QByteArray bytes = FileBytes(path);
        TWorkbookSheet sheet;
        QVERIFY(ReadFirstSheet(path, sheet)); // whole, it is read
        patch(bytes);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        QString error;
        QVERIFY(!ReadFirstSheet(path, sheet, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(sheet.Columns.isEmpty() && sheet.Rows.empty());
    }

    // Damaged copies of a workbook of each form (cut at every length, bytes
    // changed at random with a fixed seed) are read or refused, never more:
    // what is read is a sheet whose cells stand inside its columns.
    void mutants_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("xls") << "xls";
        QTest::newRow("xlsx") << "xlsx";
    }
    void mutants()
    {
        QFETCH(QString, form);
        const QString path = m_dir.filePath(QStringLiteral("mutant.") + form);
        TTestRows rows = SampleRows();
        rows << QVariantList{Formula(QStringLiteral("公式")), Formula(true), Formula({}, QStringLiteral("#REF!"))};
        WriteRows(form, path, rows);
        const QByteArray whole = FileBytes(path);
        QList<QByteArray> mutants;
        for (qsizetype n = 0; n < whole.size(); n += form == QLatin1String("xls") ? 7 : 3)
            mutants << whole.left(n);
        std::mt19937 random(54);
        for (int k = 0; k < 2000; ++k) {
            QByteArray b = whole;
            const int changes = 1 + int(random() % 4);
            for (int i = 0; i < changes; ++i)
                b[qsizetype(random() % b.size())] = char(random() % 256);
            mutants << b;
        }
        int read = 0;
        for (const QByteArray& m : std::as_const(mutants)) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(m);
            f.close();
            TWorkbookSheet sheet;
            if (!ReadFirstSheet(path, sheet)) {
                QVERIFY(sheet.Columns.isEmpty() && sheet.Rows.empty());
                continue;
            }
            ++read;
            for (const TWorkbookRow& r : sheet.Rows)
                for (const TWorkbookValue& v : r.Cells)
                    QVERIFY(v.Column >= 0 && v.Column < sheet.Columns.size() && !v.Text.isEmpty());
        }
        QVERIFY(read > 0);
    }

    void numberTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("a sum in binary") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("small") << 1e-7 << "0.0000001";
        QTest::newRow("large") << 1e21 << "1000000000000000000000";
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("a whole number") << 42.0 << "42";
    }
    void numberTexts()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(WorkbookNumberText(value), text);
    }
};

QTEST_MAIN(TestWorkbookReader)
#include "tst_workbookreader.moc"
