// The workbook reader on small workbooks of both forms, cell by cell: one
// sheet of texts, numbers, dates and times, blank and repeated headers and
// blank rows, written in every layout a workbook's parts can take, reads the
// same; the first sheet is the workbook's first; damaged files are refused.
#include "QZTestSheets.h"
#include "QZWorkbookReader.h"
#include "QZXlsxWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(TTestXlsxLayout)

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
    for (const TWorkbookRow& r : sheet.Rows)
        out << QString::number(r.Number) + QLatin1Char(':') + r.Cells.join(QLatin1Char('|'));
    return out.join(QLatin1Char('\n'));
}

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
        if (form == QLatin1String("xls"))
            WriteTestXls(path, rows, QStringLiteral("房源"));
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
