#include "DatasetToExcelUnit.h"

#include "QZDataSet.h"
#include "QZFileError.h"
#include "QZMsgUnit.h"
#include "QZXlsxWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryFile>

#include <filesystem>
#include <optional>

namespace {
// Cells gathered by (row, column) from 0, written in order: the workbook
// takes its rows one after the other, and a later entry may write over an
// earlier one.
using TCells = QMap<QPair<int, int>, QString>;

// Cells in rows before firstMeasured (the titles) do not widen their columns.
bool WriteCells(TXlsxWriter& w, const TCells& cells, TXlsxColumnWidths& widths, int firstMeasured = 0)
{
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        if (it.key().first >= firstMeasured)
            widths.Measure(it.key().second + 1, it.value());
        if (!w.WriteText(it.key().first + 1, it.key().second + 1, it.value()))
            return false;
    }
    return true;
}

// The data set back on its record and following its controls, whatever ends
// the export.
class TWalkGuard {
public:
    TWalkGuard(IExcelRowSource& rows, TQZDataSet* dataSet) : m_rows(rows), m_dataSet(dataSet)
    {
        m_rows.BeginWalk();
        if (m_dataSet)
            m_bookmark = m_dataSet->GetBookmark();
    }
    ~TWalkGuard()
    {
        if (m_dataSet && m_dataSet->BookmarkValid(m_bookmark))
            m_dataSet->GotoBookmark(m_bookmark);
        m_rows.EndWalk();
    }

private:
    IExcelRowSource& m_rows;
    TQZDataSet* m_dataSet;
    TQZBookmark m_bookmark;
};
} // namespace

TDatasetToExcel::TDatasetToExcel(QObject* owner) : QObject(owner) {}

void TDatasetToExcel::SaveToFile(const QString& fileName, const TExcelFieldArray& columns,
                                 const TExcelFieldArray& titleLines, const TExcelFieldArray& footerLines)
{
    Columns = columns;
    TitleLines = titleLines;
    FooterLines = footerLines;
    std::optional<TDataSetExcelSource> dataSetRows;
    if (!RowSource && Dataset)
        dataSetRows.emplace(Dataset);
    IExcelRowSource* rows = RowSource ? RowSource : (dataSetRows ? &*dataSetRows : nullptr);
    if (!rows || !rows->Active()) {
        ShowMsg(ExcelMsg::NoDataSource);
        return;
    }
    if (rows->RecordCount() <= 0) {
        ShowMsg(ExcelMsg::NoData);
        return;
    }
    FileName = fileName;

    // A file beside the target, which takes its place only when complete.
    const QFileInfo target(fileName);
    QTemporaryFile temporary(target.absoluteDir().filePath(QStringLiteral("~qzexport_XXXXXX.xlsx")));
    if (!temporary.open())
        throw EFileError::CannotSave(fileName);
    const QString workPath = temporary.fileName();
    temporary.close();
    TXlsxWriter w;
    if (!w.Open(workPath, TXlsxWriter::SafeSheetName(target.completeBaseName())))
        throw EFileError::CannotSave(fileName);

    // Title entries, then the captions.
    TCells head;
    int headRows = 0;
    for (int i = 0; i < titleLines.size(); ++i) {
        const TExcelFieldName& t = titleLines.at(i);
        if (t.FieldName.isEmpty())
            continue;
        if (!t.Caption.isEmpty()) {
            head[{0, i}] = t.Caption;
            head[{1, i}] = t.FieldName;
            headRows = 2;
        } else {
            head[{0, i}] = t.FieldName;
            headRows = 1;
        }
    }
    Row = headRows;
    Col = 0;
    if (ID)
        head[{Row, Col++}] = QStringLiteral("序号");
    // Each field found once, letters in any case; one that is missing leaves
    // its column empty rather than moving the others.
    struct TColumn {
        int Field;
        IExcelRowSource::TValueKind Kind;
    };
    QList<TColumn> fields;
    for (const TExcelFieldName& c : columns) {
        if (c.FieldName.isEmpty())
            continue;
        head[{Row, Col++}] = c.Caption;
        const int field = rows->FieldIndex(c.FieldName);
        fields.append({field, field >= 0 ? rows->FieldKind(field) : IExcelRowSource::TValueKind::Text});
    }
    TXlsxColumnWidths widths;
    bool ok = WriteCells(w, head, widths, Row);
    ++Row;
    Col = 0;

    {
        TWalkGuard walk(*rows, RowSource ? nullptr : Dataset);
        rows->First();
        for (int n = 1; ok && !rows->Eof(); ++n) {
            const int row = Row + 1;
            int column = 1;
            if (ID) {
                widths.Measure(column, QString::number(n));
                ok = w.WriteNumber(row, column++, n);
            }
            for (const TColumn& c : std::as_const(fields)) {
                const int at = column++;
                if (!ok || c.Field < 0)
                    continue;
                if (c.Kind == IExcelRowSource::TValueKind::Blob)
                    continue; // an empty text cell is no cell
                const QString text = rows->FieldText(c.Field);
                if (text.isEmpty())
                    continue;
                widths.Measure(at, text);
                if (c.Kind == IExcelRowSource::TValueKind::Number)
                    ok = w.WriteNumber(row, at, text.toDouble());
                else
                    ok = w.WriteText(row, at, text);
            }
            ++Row;
            rows->Next();
        }
    }

    // Footer entries under the data columns.
    Col = ID ? 1 : 0;
    TCells foot;
    for (int i = 0; i < footerLines.size(); ++i) {
        const TExcelFieldName& f = footerLines.at(i);
        if (f.FieldName.isEmpty())
            continue;
        if (!f.Caption.isEmpty()) {
            foot[{Row, Col + i}] = f.Caption;
            foot[{Row + 1, Col + i}] = f.FieldName;
        } else {
            foot[{Row, Col + i}] = f.FieldName;
        }
    }
    ok = ok && WriteCells(w, foot, widths) && widths.Apply(w);
    ok = w.Close() && ok;
    // The workbook is the user's file like any other he saves, not a
    // private temporary one.
    const auto permissions = target.exists() ? target.permissions()
                                             : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadGroup | QFileDevice::ReadOther;
    std::error_code error;
    if (ok) {
        QFile::setPermissions(workPath, permissions);
        std::filesystem::rename(std::filesystem::path(workPath.toStdU16String()),
                                std::filesystem::path(target.absoluteFilePath().toStdU16String()), error);
    }
    if (!ok || error)
        throw EFileError::CannotSave(fileName); // the temporary file goes with its object
    ShowMsg(kDatasetExportedText + fileName);
}
