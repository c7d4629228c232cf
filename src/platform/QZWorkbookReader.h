#pragma once
// Reads the first sheet of a workbook as text, for the imports.
//
// Two file forms are read, told apart by the file's first bytes whatever its
// name says (a ".doc" or ".docx" offered by the open dialog is read as the
// workbook it is): the zip form (.xlsx: its parts read with libzip and
// QXmlStreamReader) and the older compound form (.xls: BIFF8 records in a
// compound file, both read here, QZWorkbookXls.cpp).
//
// The sheet is the first worksheet in the workbook's own order (not the order
// of the parts in the file). Its first row that holds a value is the header:
// each column is named by its header text, trimmed; a column whose header is
// blank, or repeats one already taken, is named "F" + its position (from 1,
// the sheet's column A). Every other cell reaches the caller as text:
//   - texts as typed (shared strings, inline strings, rich runs joined;
//     phonetic guides left out);
//   - numbers as their shortest decimal text ("0.1", "1234567.25", never an
//     exponent);
//   - cells whose number format is a date as "yyyy-MM-dd", with " HH:mm:ss"
//     when the value has a time of day; a format of a time only gives
//     "HH:mm:ss";
//   - TRUE and FALSE as those words, error values as the sheet shows them;
//   - a formula as the result the file keeps for it, of any of these kinds.
// Rows below the header that hold no value are not listed; each listed row
// carries its number in the sheet, so that a message can name it. The sheet
// is as wide as its rightmost cell with any text, white space too (the size
// a file declares is not trusted), and rows keep only the cells with text. A
// column is used when its header or a cell below holds more than white space.
//
// A file larger than any real sheet (more than 8,388,608 cells with a value,
// a part of over 256 MiB unpacked or a single text of over 4 MiB in it, a
// compound file of over 256 MiB) is refused, so that memory stays bounded
// whatever the file holds.
#include <QString>
#include <QStringList>

#include <vector>

// A cell that holds a value: its column (0 for column A) and its text,
// untrimmed.
struct TWorkbookValue {
    int Column = 0;
    QString Text;
};

struct TWorkbookRow {
    // The row's number as the spreadsheet shows it (the first row is 1).
    int Number = 0;
    // The cells that hold a value, left to right.
    std::vector<TWorkbookValue> Cells;

    // The text of a column; empty when the cell holds no value.
    QString Cell(int column) const;
};

struct TWorkbookSheet {
    QString Name;
    // The column names, in the sheet's order.
    QStringList Columns;
    // Per column: whether its header or any row below holds more than white
    // space there.
    std::vector<bool> ColumnUsed;
    // The rows below the header that hold a value, top to bottom.
    std::vector<TWorkbookRow> Rows;

    // The column of a name (as the columns are named), -1 when none.
    int ColumnOf(const QString& name) const { return int(Columns.indexOf(name)); }
    // The names of the used columns, in order.
    QStringList UsedColumns() const;
};

enum class TWorkbookFormat { Unknown, Zip, Compound };
// The form of the file from its first bytes; Unknown when it is neither (or
// cannot be read).
TWorkbookFormat WorkbookFormatOf(const QString& path);

// Reads the first worksheet of the workbook at `path`. False when the file
// cannot be read as a workbook (not there, neither form, damaged, protected,
// no worksheet); `error` then says why, in English, for the log.
bool ReadFirstSheet(const QString& path, TWorkbookSheet& sheet, QString* error = nullptr);

// The text of a number cell: the shortest decimal that reads back as the
// same double, without an exponent ("1e-05" is "0.00001"); "-0" is "0".
QString WorkbookNumberText(double value);
