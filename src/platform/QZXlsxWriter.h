#pragma once
// Writes a one-sheet .xlsx workbook with libxlsxwriter. Cells are written row
// by row (rows in ascending order, any column order within a row), which
// keeps the memory small for long lists. Rows and columns count from 1.
#include <QByteArray>
#include <QMap>
#include <QString>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

class TXlsxWriter {
public:
    TXlsxWriter() = default;
    ~TXlsxWriter();
    TXlsxWriter(const TXlsxWriter&) = delete;
    TXlsxWriter& operator=(const TXlsxWriter&) = delete;

    // Starts the workbook that Close writes to path, with one worksheet.
    // False (Error() set) when the sheet name is refused.
    bool Open(const QString& path, const QString& sheetName);
    // A text cell; textFormat gives it the number format "@".
    bool WriteText(int row, int column, const QString& text, bool textFormat = false);
    bool WriteNumber(int row, int column, double value);
    // The width of a column, in characters of the sheet's default font; it
    // may be set after the column's cells are written.
    bool SetColumnWidth(int column, double width);
    // Writes the file; false (Error() set) when it cannot be written. The
    // workbook is finished either way.
    bool Close();
    bool IsOpen() const { return m_workbook != nullptr; }
    QString Error() const { return m_error; }

    // A worksheet name the workbook accepts: the characters []:*?/\ become
    // "_", no apostrophe at either end, at most 31 characters, never empty.
    static QString SafeSheetName(const QString& name);

private:
    bool Check(int error);

    lxw_workbook* m_workbook = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    lxw_format* m_textFormat = nullptr;
    QByteArray m_buffer;
    QString m_error;
};

// The widest text of each column, taken as the cells are written, so that
// every column shows its heading and values whole without a second pass
// over the rows. A double-byte character counts two. Titles are not
// measured: they spill over the empty cells beside them.
class TXlsxColumnWidths {
public:
    void Measure(int column, const QString& text);
    // Sets every measured column's width; false when the writer refuses one.
    bool Apply(TXlsxWriter& w) const;

private:
    QMap<int, qsizetype> m_widest;
};
