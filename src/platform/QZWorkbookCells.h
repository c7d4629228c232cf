#pragma once
// What the two workbook forms share (QZWorkbookReader.h is the promise to
// callers): how a number format is told to be a date or a time, how a
// serial day number becomes date text, the limits beyond which a file is
// refused rather than read, and the sheet being collected.
#include "QZWorkbookReader.h"

#include <QDateTime>
#include <QMap>
#include <QString>

namespace QZWorkbook {

// The largest sheet either form can hold; a reference beyond it is damage.
inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;
// Limits no real sheet reaches; a file beyond them is refused, so that a
// small file cannot make the reader hold gigabytes: cells with a value,
// bytes of one unpacked part of a package, bytes of one text or tag inside
// a part, and bytes of a compound file.
inline constexpr qint64 kMaxCells = qint64(1) << 23;
inline constexpr qint64 kMaxPartBytes = qint64(256) << 20;
inline constexpr qint64 kMaxTokenBytes = qint64(4) << 20;
inline constexpr qint64 kMaxCompoundBytes = qint64(256) << 20;

// Boolean: a format that shows TRUE and FALSE (as LibreOffice gives the
// Boolean results of formulas).
enum class TNumberKind { Number, Date, Time, Boolean };

// What a number format code shows (only its first section counts).
TNumberKind KindOfFormatCode(const QString& code);
// What a built-in format (ids below 164) shows, the Chinese ones included.
TNumberKind KindOfBuiltInFormat(int id);
// "yyyy-MM-dd", with " HH:mm:ss" when the time is not midnight.
QString DateTimeText(const QDateTime& t);
// A serial day number of the sheet as date text; empty when it is no date.
// The 1900 system counts a 29 February 1900 that never was (day 60): day 61
// is 1 March 1900 either way.
QString SerialText(double serial, TNumberKind kind, bool date1904);
// The text of a number cell drawn with a format of `kind`.
QString NumberText(double value, TNumberKind kind, bool date1904);

// Collects the cells of a sheet as they are read, in any order, and shapes
// the sheet at the end. Rows stay sparse: a cell far to the right costs
// one entry, not the columns before it.
class TSheetBuilder {
public:
    // False when the sheet holds more cells than kMaxCells (the reader then
    // refuses the file). A cell set twice keeps its last text.
    bool Set(int row, int column, const QString& text);
    void Finish(TWorkbookSheet& sheet);

private:
    QMap<int, std::vector<TWorkbookValue>> m_rows; // 0-based row -> cells by column
    std::vector<TWorkbookValue>* m_last = nullptr;
    int m_lastRow = -1;
    int m_columns = 0;
    qint64 m_cells = 0;
};

} // namespace QZWorkbook

// Reads the first worksheet of a compound-form workbook (.xls, BIFF8).
bool ReadXlsSheet(const QString& path, TWorkbookSheet& sheet, QString* error);
