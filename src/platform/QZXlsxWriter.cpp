/*
 * Turns calls that place texts and numbers into an .xlsx file through libxlsxwriter, and works out
 * column widths along the way. Open must succeed first; it creates the workbook, the sheet and the
 * text format that the write calls share. Close then writes the file and drops all three. A caller
 * measures texts while writing them and applies the widths before Close, since the writer refuses
 * them afterwards.
 */
#include "QZXlsxWriter.h"

#include "QZGbkText.h"

#include <xlsxwriter.h>

TXlsxWriter::~TXlsxWriter()
{
    if (m_workbook)
        Close();
}

QString TXlsxWriter::SafeSheetName(const QString& name)
{
    QString safe = name;
    for (QChar& c : safe) {
        if (QStringLiteral("[]:*?/\\").contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    // Leading apostrophes go before the cut to 31 characters, trailing ones after it, because the
    // cut itself can leave an apostrophe at the end. A name of apostrophes alone ends up empty and
    // becomes Sheet1.
    while (safe.startsWith(QLatin1Char('\'')))
        safe.remove(0, 1);
    safe = safe.left(31);
    while (safe.endsWith(QLatin1Char('\'')))
        safe.chop(1);
    if (safe.trimmed().isEmpty())
        safe = QStringLiteral("Sheet1");
    return safe;
}

// A success leaves m_error as it is, so Error() keeps the last failure until Open clears it.
bool TXlsxWriter::Check(int error)
{
    if (error == LXW_NO_ERROR)
        return true;
    m_error = QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(error)));
    return false;
}

bool TXlsxWriter::Open(const QString& path, const QString& sheetName)
{
    if (m_workbook)
        Close();
    m_error.clear();
    lxw_workbook_options options{};
    // Finished rows are flushed to disk as writing goes on, so a row cannot be returned to once a
    // later one has begun.
    options.constant_memory = LXW_TRUE;
    const QByteArray file = path.toLocal8Bit();
    m_workbook = workbook_new_opt(file.constData(), &options);
    if (!m_workbook) {
        m_error = QStringLiteral("cannot start the workbook");
        return false;
    }
    const QByteArray sheet = sheetName.toUtf8();
    if (!Check(workbook_validate_sheet_name(m_workbook, sheet.constData()))) {
        workbook_close(m_workbook); // nothing was added: no file is left
        m_workbook = nullptr;
        return false;
    }
    m_sheet = workbook_add_worksheet(m_workbook, sheet.constData());
    m_textFormat = workbook_add_format(m_workbook);
    format_set_num_format(m_textFormat, "@");
    return m_sheet != nullptr;
}

bool TXlsxWriter::WriteText(int row, int column, const QString& text, bool textFormat)
{
    if (!m_sheet || row < 1 || column < 1)
        return false;
    m_buffer = text.toUtf8();
    return Check(worksheet_write_string(m_sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), m_buffer.constData(),
                                        textFormat ? m_textFormat : nullptr));
}

bool TXlsxWriter::WriteNumber(int row, int column, double value)
{
    if (!m_sheet || row < 1 || column < 1)
        return false;
    return Check(worksheet_write_number(m_sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), value, nullptr));
}

bool TXlsxWriter::SetColumnWidth(int column, double width)
{
    if (!m_sheet || column < 1)
        return false;
    const lxw_col_t c = lxw_col_t(column - 1);
    return Check(worksheet_set_column(m_sheet, c, c, width, nullptr));
}

bool TXlsxWriter::Close()
{
    if (!m_workbook)
        return false;
    const lxw_error e = workbook_close(m_workbook);
    // The library has freed the workbook with its sheet and formats even when closing failed, so
    // the pointers are cleared before the result is checked.
    m_workbook = nullptr;
    m_sheet = nullptr;
    m_textFormat = nullptr;
    return Check(e);
}

namespace {
// In characters of the sheet's font: a little room beside the text; no
// column narrower than a short heading or so wide that a long remark
// pushes the rest of the list off the screen.
constexpr double kWidthMargin = 2;
constexpr double kNarrowest = 6;
constexpr double kWidest = 60;
} // namespace

void TXlsxColumnWidths::Measure(int column, const QString& text)
{
    // A column seen for the first time starts at 0.
    qsizetype& widest = m_widest[column];
    widest = qMax(widest, GbkLength(text));
}

bool TXlsxColumnWidths::Apply(TXlsxWriter& w) const
{
    // A widest text of 3 gives 5, raised to 6; 20 gives 22; 80 gives 82, cut to 60. Widths set
    // before a refusal stay.
    for (auto it = m_widest.cbegin(); it != m_widest.cend(); ++it)
        if (!w.SetColumnWidth(it.key(), qBound(kNarrowest, double(it.value()) + kWidthMargin, kWidest)))
            return false;
    return true;
}
