#pragma once
// Small workbooks written for the tests of the workbook reader and the
// imports, in both file forms, from one description of the rows, so that a
// case reads the same in either form.
//
// Rows are given from the sheet's first row down; an empty row is left out
// of the file (a blank row of the sheet). A cell is:
//   QString        a text
//   double or int  a number in the General format
//   QDate          a date, number format 14
//   QDateTime      a date and time, the format "yyyy\-mm\-dd\ hh:mm:ss"
//   QTime          a time of day, number format 20 ("h:mm")
//   TTestFormatted a number in a format of its own
//   TTestFormula   a formula with the result the file keeps for it
//   invalid        no cell
// The .xlsx parts are written by hand here (not with the program's writer)
// so that a case can choose how they are laid out; the .xls file is a BIFF8
// workbook in a compound file, as small as the format allows.
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

struct TTestFormatted {
    double Value = 0;
    QString Format;
};
Q_DECLARE_METATYPE(TTestFormatted)

// A formula cell's kept result: a number (double), a text (QString, in a
// record of its own in .xls), a Boolean (bool), an empty text (invalid),
// or, when Error is set, that error ("#DIV/0!", "#N/A", ...).
struct TTestFormula {
    QVariant Result;
    QString Error;
};
Q_DECLARE_METATYPE(TTestFormula)

using TTestRows = QList<QVariantList>;

struct TTestXlsxLayout {
    // Texts as inline strings in the sheet instead of shared strings.
    bool InlineStrings = false;
    // Shared strings in two rich runs each, with a phonetic guide that is no
    // part of the text.
    bool RichRuns = false;
    // The 1904 date system, with the extension list a Mac spreadsheet program
    // writes after it.
    bool Date1904 = false;
    // Another worksheet whose part comes first in the package but second in
    // the workbook's order (it holds the single text "不是第一张").
    bool OtherSheetPartFirst = false;
    // No r attributes on rows and cells (rows and cells follow on).
    bool NoReferences = false;
    // When set, the sheet's part holds this text instead of the rows...
    QByteArray SheetXml;
    // ... followed by this text SheetRepeats times and the closing tags
    // (made as the part is packed, never held whole).
    QByteArray SheetRepeat;
    qint64 SheetRepeats = 0;
};

struct TTestXlsLayout {
    // The size the sheet declares: right, all zero, smaller than its cells
    // (3 columns by 4 rows), or no DIMENSION record at all.
    enum TDimension { Right, Zeroed, Small, None } Dimension = Right;
    // The Excel 5 and 95 form (BIFF5 in the stream "Book"): texts in GBK,
    // code page 936, each text cell a LABEL record, no shared strings.
    bool Biff5 = false;
};

// Writes the rows as the first worksheet, named `sheetName`; fails the
// calling test when the file cannot be written. In .xls the shared strings
// go on in CONTINUE records where they pass a record's 8,224 bytes; a text's
// characters are written one byte each where they allow it, so that a long
// text of mixed characters changes its width from record to record.
void WriteTestXlsx(const QString& path, const TTestRows& rows, const TTestXlsxLayout& layout = {},
                   const QString& sheetName = QStringLiteral("Sheet1"));
void WriteTestXls(const QString& path, const TTestRows& rows, const QString& sheetName = QStringLiteral("Sheet1"),
                  const TTestXlsLayout& layout = {});
