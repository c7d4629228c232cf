/*
 * Exports the rows of a source to a new .xlsx file in the temporary folder and hands its path to
 * an opener. ExportToExcel checks the source, the report name and the record count, resolves the
 * column names to field indexes, then sends headings, rows and footers through one TXlsxWriter in
 * ascending row order. Title and footer cells are gathered in maps first, while data rows are
 * written as they are read. Column widths are measured along the way and applied just before the
 * writer closes. Once the file exists, a failed step removes it again, so a path is kept in
 * m_lastFile after a complete write.
 */
#include "QZExcelUnit.h"

#include "QZClock.h"
#include "QZDataSet.h"
#include "QZMsgUnit.h"
#include "QZGbkText.h"
#include "QZXlsxWriter.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringEncoder>
#include <QUrl>
#include <optional>

namespace {

// A static inside the function is built on first use, so the opener can be set at any point of
// program start. While it is empty, the export falls back to OpenWithDesktop.
TQZExcel::TOpener& DefaultOpener()
{
    static TQZExcel::TOpener opener;
    return opener;
}

bool OpenWithDesktop(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

// Blanks and control characters off both ends.
QString TrimValue(const QString& text)
{
    // Cuts by code value, unlike QString::trimmed: control characters such as U+0001 go too, but a
    // full-width blank (U+3000) stays part of the value.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return begin == 0 && end == text.size() ? text : text.mid(begin, end - begin);
}


// A name for a file in the temporary folder: no folder separators or other
// characters that file systems refuse.
QString SafeFileBase(const QString& name)
{
    // "a/b:c" becomes "a_b_c". The cut to 60 characters can end on a blank, hence the second trim;
    // a name of dots alone ends up empty and becomes "Excel".
    QString safe = name.trimmed();
    for (QChar& c : safe)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
    while (safe.startsWith(QLatin1Char('.')))
        safe.remove(0, 1);
    safe = safe.left(60).trimmed();
    return safe.isEmpty() ? QStringLiteral("Excel") : safe;
}

// Creates a new, empty file for the workbook; empty when none can be made.
QString NewWorkbookFile(const QString& reportName)
{
    const QString base = QDir(QDir::tempPath())
                             .filePath(SafeFileBase(reportName) + QLatin1Char('_')
                                       + LocalNow().toString(QStringLiteral("yyyyMMddHHmmss")));
    // Two exports of one report in the same second share the base name, so the second gets "_1".
    // NewOnly makes the test and the creation one step: a name returned from here is already taken
    // by our own empty file.
    for (int n = 0; n < 1000; ++n) {
        const QString path = base + (n ? QStringLiteral("_%1").arg(n) : QString()) + QStringLiteral(".xlsx");
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        // The open failed although no such file exists, so the folder itself refuses files and
        // further numbers would not help.
        if (!f.exists())
            return {};
    }
    return {};
}

// A cell waiting to be written; its row and column are the key of the TCellMap that holds it.
struct TCell {
    QString Text;
    bool TextRule = false; // the "@" rule applies (values, not captions)
    bool Measured = true;  // widens its column (not titles: they spill over the empty cells beside them)
};
using TCellMap = QMap<QPair<int, int>, TCell>;


// The text rule is tested before the number rule, and the order matters: the value "123456789" (9
// bytes, no point) stays text with "@", while "12345678" and "1234567.89" become numbers. Captions
// skip the first test, so a heading "123456789" is stored as a number. An empty text writes no
// cell and counts as success.
bool Put(TXlsxWriter& w, int row, int column, const QString& text, bool textRule)
{
    if (textRule && TQZExcel::NeedsTextFormat(text))
        return w.WriteText(row, column, text, true);
    double number = 0;
    if (TQZExcel::IsCellNumber(text, &number))
        return w.WriteNumber(row, column, number);
    if (text.isEmpty())
        return true;
    return w.WriteText(row, column, text, false);
}

// The map iterates by row, then by column, which gives the ascending order the file is written in.
// Stops at the first cell that fails.
bool PutAll(TXlsxWriter& w, const TCellMap& cells, TXlsxColumnWidths& widths)
{
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        if (it.value().Measured)
            widths.Measure(it.key().second, it.value().Text);
        if (!Put(w, it.key().first, it.key().second, it.value().Text, it.value().TextRule))
            return false;
    }
    return true;
}

} // namespace

// Ignores case; of two fields with the same name the first wins.
int TExcelTableSource::FieldIndex(const QString& name) const
{
    for (qsizetype i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Copes with a null data set, which the other methods dereference unchecked; ask this before
// calling them.
bool TDataSetExcelSource::Active() const { return m_dataSet && m_dataSet->Active(); }
int TDataSetExcelSource::RecordCount() const { return m_dataSet->RecordCount(); }
void TDataSetExcelSource::First() { m_dataSet->First(); }
bool TDataSetExcelSource::Eof() const { return m_dataSet->Eof(); }
void TDataSetExcelSource::Next() { m_dataSet->Next(); }

int TDataSetExcelSource::FieldIndex(const QString& name) const
{
    for (int i = 0; i < m_dataSet->FieldCount(); ++i)
        if (m_dataSet->Fields(i)->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TDataSetExcelSource::FieldText(int index) const { return m_dataSet->Fields(index)->AsString(); }
IExcelRowSource::TValueKind TDataSetExcelSource::FieldKind(int index) const
{
    const TQZField& field = *m_dataSet->Fields(index);
    if (field.IsNumeric())
        return TValueKind::Number;
    return field.DataType() == TFieldType::Blob ? TValueKind::Blob : TValueKind::Text;
}
void TDataSetExcelSource::BeginWalk() { m_dataSet->DisableControls(); }
void TDataSetExcelSource::EndWalk() { m_dataSet->EnableControls(); }

TQZExcel::TQZExcel(QObject* parent) : QObject(parent) {}

void TQZExcel::SetDefaultOpener(TOpener opener) { DefaultOpener() = std::move(opener); }

// The count is in GBK bytes, where a Chinese character takes two: six of them make 12 and get "@",
// four make 8 and do not.
bool TQZExcel::NeedsTextFormat(const QString& value)
{
    const qsizetype n = GbkLength(value);
    return n > 10 || ((n == 9 || n == 10) && !value.contains(QLatin1Char('.')));
}

// Scans an optional minus, digits, and optionally a point with digits, and must reach the end of
// the value. "0", "-0.5" and "120" pass; "007", ".5", "5.", "+5" and "1e3" do not. `number` may be
// null and is left untouched when the answer is false.
bool TQZExcel::IsCellNumber(const QString& value, double* number)
{
    const qsizetype n = value.size();
    qsizetype i = 0;
    if (i < n && value.at(i) == QLatin1Char('-'))
        ++i;
    const qsizetype intStart = i;
    while (i < n && value.at(i).unicode() >= '0' && value.at(i).unicode() <= '9')
        ++i;
    const qsizetype intDigits = i - intStart;
    if (intDigits == 0 || (intDigits > 1 && value.at(intStart) == QLatin1Char('0')))
        return false;
    qsizetype fracDigits = 0;
    if (i < n && value.at(i) == QLatin1Char('.')) {
        ++i;
        const qsizetype fracStart = i;
        while (i < n && value.at(i).unicode() >= '0' && value.at(i).unicode() <= '9')
            ++i;
        fracDigits = i - fracStart;
        if (fracDigits == 0)
            return false;
    }
    // A number of more digits than a cell keeps exactly stays text.
    if (i != n || intDigits + fracDigits > 15)
        return false;
    if (number)
        *number = value.toDouble();
    return true;
}

void TQZExcel::ExportToExcel(const TExcelFieldArray& Columns, const TExcelFieldArray& Titles,
                             const TExcelFieldArray& Footers)
{
    // Cleared before the first check, so a refused export does not leave the path of an earlier
    // one behind.
    m_lastFile.clear();
    TDataSetExcelSource dataSetRows(DataSet);
    // RowSource wins over DataSet. The adapter is built even for a null DataSet, but it is chosen
    // only when there is one.
    IExcelRowSource* rows = RowSource ? RowSource : (DataSet ? &dataSetRows : nullptr);
    if (!rows || !rows->Active()) {
        ShowMsg(ExcelMsg::NoDataSource);
        return;
    }
    if (ReportName.trimmed().isEmpty()) {
        ShowMsg(ExcelMsg::NoReportName);
        return;
    }
    if (rows->RecordCount() < 1) {
        ShowMsg(ExcelMsg::NoData);
        return;
    }

    // Every named column must be a field of the data set; this is checked
    // before anything is written, so that no half-filled workbook is left.
    QList<int> fieldIndex;
    bool allFound = true;
    // A column without a field name is allowed: it keeps index -1, gets its heading and has empty
    // cells below. If no column names a field, the rows get no numbers either.
    bool anyColumn = false;
    for (const TExcelFieldName& c : Columns) {
        int index = -1;
        if (!c.FieldName.isEmpty()) {
            index = rows->FieldIndex(c.FieldName);
            allFound = allFound && index >= 0;
            anyColumn = true;
        }
        fieldIndex << index;
    }

    const QString path = NewWorkbookFile(ReportName);
    if (path.isEmpty()) {
        ShowMsg(ExcelMsg::CannotStart);
        return;
    }
    TXlsxWriter w;
    if (!w.Open(path, TXlsxWriter::SafeSheetName(ReportName))) {
        // NewWorkbookFile has already created the file, so it must go even though the writer did
        // not open.
        QFile::remove(path);
        ShowMsg(ExcelMsg::CannotStart);
        return;
    }
    // Closes before removing, since Windows does not delete a file that is still open. Usable only
    // after w.Open has succeeded.
    auto fail = [&] {
        w.Close();
        QFile::remove(path);
        ShowMsg(ExcelMsg::WriteFailed);
    };
    // An unknown field name is reported here as a write failure, because fail() needs the open
    // writer and the path.
    if (!allFound) {
        fail();
        return;
    }

    // Titles and the heading row. Cells are gathered first: a later element
    // may write over an earlier one, and rows go to the file in order.
    TCellMap head;
    TXlsxColumnWidths widths;
    // Without titles the headings are in row 1. A title with text alone takes row 1 and moves them
    // to row 2; one with a caption puts the caption in row 1 and its text in row 2, and moves them
    // to row 3.
    int headRow = 1;
    for (int k = 1; k <= Titles.size(); ++k) {
        const TExcelFieldName& t = Titles.at(k - 1);
        if (t.FieldName.isEmpty())
            continue;
        if (!t.Caption.isEmpty()) {
            head[{1, k}] = {t.Caption, false, false};
            head[{2, k}] = {t.FieldName, true, false};
            headRow = 3;
        } else {
            head[{1, k}] = {t.FieldName, true, false};
            headRow = 2;
        }
    }
    // With numbering, sheet column 1 holds the numbers and data column k moves to k + 1. Titles
    // are not shifted.
    const int offset = ID ? 1 : 0;
    if (ID)
        head[{headRow, 1}] = {QStringLiteral("序号"), false};
    for (int k = 1; k <= Columns.size(); ++k)
        head[{headRow, offset + k}] = {Columns.at(k - 1).Caption, false};
    if (!PutAll(w, head, widths)) {
        fail();
        return;
    }

    // The rows.
    int row = headRow + 1;
    int number = 1;
    bool ok = true;
    // Ties EndWalk to the destructor, so a data set gets its controls back however the walk ends.
    // The optional lets reset() end it early, before a message is shown or the file is opened.
    struct TWalk {
        IExcelRowSource* Rows;
        explicit TWalk(IExcelRowSource* rows) : Rows(rows) { Rows->BeginWalk(); }
        ~TWalk() { Rows->EndWalk(); }
    };
    std::optional<TWalk> walk(std::in_place, rows);
    rows->First();
    while (ok && !rows->Eof()) {
        if (ID && anyColumn) {
            widths.Measure(1, QString::number(number));
            ok = w.WriteNumber(row, 1, number);
        }
        for (int k = 1; ok && k <= Columns.size(); ++k) {
            const int index = fieldIndex.at(k - 1);
            if (index < 0)
                continue;
            // Trimmed before measuring and writing, so outer blanks neither widen the column nor
            // keep a number from being recognised.
            const QString value = TrimValue(rows->FieldText(index));
            widths.Measure(offset + k, value);
            ok = Put(w, row, offset + k, value, true);
        }
        ++number;
        ++row;
        rows->Next();
    }
    walk.reset();
    if (!ok) {
        fail();
        return;
    }

    // Footers, from the first row below the data, lined up with the data
    // columns when the rows are numbered.
    TCellMap foot;
    // `row` now stands one below the last record: with headings in row 1 and three records it is
    // 5. A footer with a caption then takes rows 5 and 6, one without takes row 5.
    for (int k = 1; k <= Footers.size(); ++k) {
        const TExcelFieldName& f = Footers.at(k - 1);
        if (f.FieldName.isEmpty())
            continue;
        if (!f.Caption.isEmpty()) {
            foot[{row, k + 1}] = {f.Caption, false};
            foot[{row + 1, k + 1}] = {f.FieldName, true};
        } else {
            foot[{row, k + 1}] = {f.FieldName, true};
        }
    }
    // The order counts: widths are complete only after the footers are measured, and must be
    // applied while the writer is open. A failing Close means an unfinished file and is treated
    // like a failed write.
    if (!PutAll(w, foot, widths) || !widths.Apply(w) || !w.Close()) {
        fail();
        return;
    }

    // Set before opening, so the path stays available when no program can show the file.
    m_lastFile = path;
    const TOpener& open = Opener ? Opener : DefaultOpener();
    const bool opened = open ? open(path) : OpenWithDesktop(path);
    if (!opened)
        ShowMsg(ExcelMsg::NotOpened + QDir::toNativeSeparators(path));
}
