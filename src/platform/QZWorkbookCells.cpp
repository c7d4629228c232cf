/*
 * Turns cell values into text and gathers them into a sheet. A number format is first classified,
 * by its code or its built-in id, and NumberText then uses that kind to choose between date text
 * from SerialText and a plain decimal. The texts go one by one into a TSheetBuilder, whose Finish
 * shapes them into header names, used flags and data rows. Cell lists stay sorted by column
 * throughout, which is what lets Set and TWorkbookRow::Cell find a cell by binary search.
 */
#include "QZWorkbookCells.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace QZWorkbook {

QString DateTimeText(const QDateTime& t)
{
    return t.time() == QTime(0, 0) ? t.date().toString(QStringLiteral("yyyy-MM-dd"))
                                   : t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// What a number format shows: a date (with or without its time), a time of
// day only, or a number. Only the first section counts; quoted text, escaped
// characters, colours and locales are skipped.
TNumberKind KindOfFormatCode(const QString& code)
{
    // Matched whole before the scan, which would find no date or time letter in either code and
    // answer Number.
    if (code.compare(QLatin1String("\"TRUE\";\"TRUE\";\"FALSE\""), Qt::CaseInsensitive) == 0
        || code.compare(QLatin1String("BOOLEAN"), Qt::CaseInsensitive) == 0)
        return TNumberKind::Boolean;
    // An "m" is a month or a minute, so it is noted apart and decides only when nothing else does:
    // "mm:ss" is a time through its "s", "mmm" alone is a date.
    bool date = false, month = false, time = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('"')) {
            const int end = int(code.indexOf(QLatin1Char('"'), i + 1));
            if (end < 0)
                break;
            i = end;
            continue;
        }
        // Each of these takes the character after it as a literal or filler, so the "d" in "\d"
        // must not count as a day.
        if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('[')) {
            const int end = int(code.indexOf(QLatin1Char(']'), i + 1));
            if (end < 0)
                break;
            // Elapsed time: [h], [mm], [ss].
            const QString inner = code.mid(i + 1, end - i - 1).toLower();
            // Only a bracket made of one repeated letter is elapsed time. "[Red]" is stepped over
            // whole, or its "d" would make the format a date.
            if (!inner.isEmpty() && (inner.count(QLatin1Char('h')) == inner.size()
                                     || inner.count(QLatin1Char('m')) == inner.size()
                                     || inner.count(QLatin1Char('s')) == inner.size()))
                time = true;
            i = end;
            continue;
        }
        if (c == QLatin1Char(';'))
            break;
        // Tested before the single letters, or the "M" would count as a month. Adding 4, plus the
        // loop's own step, passes all five characters.
        if (code.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            time = true;
            i += 4;
            continue;
        }
        if (code.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
            time = true;
            i += 2;
            continue;
        }
        switch (c.toLower().unicode()) {
        case 'y':
        case 'd': date = true; break;
        case 'm': month = true; break;
        case 'h':
        case 's': time = true; break;
        default: break;
        }
    }
    // Date wins over time, so "yyyy-mm-dd hh:mm" is a Date; DateTimeText adds the time of day by
    // itself.
    if (date)
        return TNumberKind::Date;
    if (time)
        return TNumberKind::Time;
    return month ? TNumberKind::Date : TNumberKind::Number;
}

// The built-in formats (ids below 164) that show dates or times, the
// Chinese ones (27 to 36, 50 to 58) included.
TNumberKind KindOfBuiltInFormat(int id)
{
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54)
        || id == 57 || id == 58)
        return TNumberKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47) || id == 55 || id == 56)
        return TNumberKind::Time;
    return TNumberKind::Number;
}


// The whole part counts days and the fraction is the time of day: 45000.5 in the 1900 system gives
// "2023-03-15 12:00:00".
QString SerialText(double serial, TNumberKind kind, bool date1904)
{
    // Negative, non-finite and too large values give no date. The upper bound also keeps the
    // product with 86400 well inside a qint64.
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466)
        return {};
    // Rounded before the split into days and time, so that a carry reaches the day: 1.999999
    // becomes 172800 seconds, which is day 2 at midnight.
    const qint64 seconds = qRound64(serial * 86400.0);
    // The remainder is needed even below 1, since 0.999999 rounds up to 86400 seconds and has to
    // wrap to "00:00:00".
    if (kind == TNumberKind::Time && serial < 1)
        return QTime(0, 0).addSecs(int(seconds % 86400)).toString(QStringLiteral("HH:mm:ss"));
    const qint64 days = seconds / 86400;
    // In the 1900 system day 59 is 28 February 1900, and days 60 and 61 both come out as 1 March
    // 1900.
    QDate base;
    if (date1904) {
        base = QDate(1904, 1, 1);
    } else {
        // The 1900 system counts a 29 February 1900 that never was: day 60.
        base = days < 61 ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
    }
    return DateTimeText(QDateTime(base.addDays(days), QTime(0, 0).addSecs(int(seconds % 86400))));
}

QString NumberText(double value, TNumberKind kind, bool date1904)
{
    if (kind == TNumberKind::Boolean)
        return value != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (kind != TNumberKind::Number) {
        // A value that is no date despite its format, such as -5, falls through and is shown as a
        // plain number.
        const QString date = SerialText(value, kind, date1904);
        if (!date.isEmpty())
            return date;
    }
    return WorkbookNumberText(value);
}

namespace {

// The name of a column from its position (0 for column A) in the header row.
QStringList ColumnNames(const std::vector<TWorkbookValue>& header, int columns)
{
    QStringList names;
    names.reserve(columns);
    QSet<QString> taken;
    // The header is sparse and sorted, so one iterator keeps pace with the column number. Cells in
    // A and C that both read "Id" give "Id", "F2" and "F3".
    auto next = header.begin();
    for (int c = 0; c < columns; ++c) {
        QString name;
        if (next != header.end() && next->Column == c)
            name = (next++)->Text.trimmed();
        if (name.isEmpty() || taken.contains(name))
            name = QLatin1Char('F') + QString::number(c + 1);
        // "F3" typed as a header further left: count on until the name is free.
        for (int k = 2; taken.contains(name); ++k)
            name = QLatin1Char('F') + QString::number(c + 1) + QLatin1Char('_') + QString::number(k);
        taken.insert(name);
        names << name;
    }
    return names;
}

bool ByColumn(const TWorkbookValue& a, int column) { return a.Column < column; }

} // namespace

// Appends when cells come left to right and otherwise inserts at the place found by binary search,
// so a row is sorted after each call.
bool TSheetBuilder::Set(int row, int column, const QString& text)
{
    // Blank cells create no row, which is why the first row Finish meets is one that holds a
    // value.
    if (text.isEmpty())
        return true;
    // Cells come row by row: the row of the cell before is usually the one.
    if (row != m_lastRow) {
        // The pointer stays good while other rows are added, because QMap does not move its values
        // on insertion.
        m_last = &m_rows[row];
        m_lastRow = row;
    }
    std::vector<TWorkbookValue>& cells = *m_last;
    if (cells.empty() || cells.back().Column < column) {
        cells.push_back({column, text});
    } else {
        const auto at = std::lower_bound(cells.begin(), cells.end(), column, ByColumn);
        if (at != cells.end() && at->Column == column) {
            // An overwrite returns early, as neither the width nor the number of cells changes.
            at->Text = text;
            return true;
        }
        cells.insert(at, {column, text});
    }
    m_columns = qMax(m_columns, column + 1);
    return ++m_cells <= kMaxCells;
}

// Moves the rows out and leaves the builder empty, ready for another sheet. The sheet's name is
// not touched.
void TSheetBuilder::Finish(TWorkbookSheet& sheet)
{
    sheet.Columns.clear();
    sheet.ColumnUsed.clear();
    sheet.Rows.clear();
    if (m_rows.isEmpty())
        return;
    // QMap runs in key order, so this is the topmost row whatever order the cells came in.
    auto it = m_rows.begin();
    sheet.Columns = ColumnNames(it.value(), m_columns);
    sheet.ColumnUsed.assign(size_t(m_columns), false);
    sheet.Rows.reserve(size_t(m_rows.size() - 1));
    auto markUsed = [&sheet](const std::vector<TWorkbookValue>& cells) {
        for (const TWorkbookValue& v : cells)
            if (!v.Text.trimmed().isEmpty())
                sheet.ColumnUsed[size_t(v.Column)] = true;
    };
    markUsed(it.value());
    for (++it; it != m_rows.end(); ++it) {
        TWorkbookRow row;
        row.Number = it.key() + 1;
        row.Cells = std::move(it.value());
        markUsed(row.Cells);
        sheet.Rows.push_back(std::move(row));
    }
    // m_last points into these rows and has to go with them; a row of -1 makes the next Set look
    // its row up again.
    m_rows.clear();
    m_last = nullptr;
    m_lastRow = -1;
    m_columns = 0;
    m_cells = 0;
}

} // namespace QZWorkbook

QString TWorkbookRow::Cell(int column) const
{
    // Relies on Cells being sorted by column, as Finish delivers them.
    const auto at = std::lower_bound(Cells.begin(), Cells.end(), column, QZWorkbook::ByColumn);
    return at != Cells.end() && at->Column == column ? at->Text : QString();
}

QStringList TWorkbookSheet::UsedColumns() const
{
    QStringList used;
    for (int c = 0; c < Columns.size(); ++c)
        if (c < int(ColumnUsed.size()) && ColumnUsed[size_t(c)])
            used << Columns[c];
    return used;
}
