// The run-time's template, its bindings and the filling of one cell.
#include "ReportRunTimeUnit.h"

#include "QZDataSet.h"
#include "QZFileError.h"
#include "QZFormRegistry.h"
#include "QZMsgUnit.h"
#include "ReportPreviewUnit.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>

#include <algorithm>

// Loads a report template, binds data sets and variables to it and fills single cells and lines
// from them. SetReportFile and LoadRunTimeTemplate both end in LoadTemplate, which expands the
// captions with PrintFields, so those must be set first. Command lines, such as SetDataSetLines
// makes, pass through ExecCommandLine into m_dataSets and m_variables. FillLine calls FillCell for
// each template cell, which looks up its value there and ties merged cells together through
// m_cellLinks.
QStringList SetDataSetLines(const QStringList& refs)
{
    QStringList lines;
    for (const QString& ref : refs) {
        if (ref.isEmpty())
            continue;
        // "M,Form.Component" becomes "SetDataSet(M,Form.Component);", and parsing it again yields
        // the part to look up in the registry.
        const QString line = QStringLiteral("SetDataSet(") + ref + QStringLiteral(");");
        if (FindNamedDataSet(ParseCommandLine(line).Second))
            lines << line;
    }
    return lines;
}

TReportRunTime::TReportRunTime(QObject* owner) : QObject(owner)
{
    m_progressForm = std::make_unique<TREPmessform>();
}

TReportRunTime::~TReportRunTime()
{
    // The filled lines refer to the links' cells, the pages to nothing.
    PageLines.clear();
    m_cellLinks.clear();
}

QWidget* TReportRunTime::OwnerWidget() const
{
    if (m_previewForm) // what a preview opens stands over it
        return m_previewForm.get();
    if (auto* w = qobject_cast<QWidget*>(parent()))
        return w;
    // This can be null when no window of the program is active, and what is opened then has no
    // parent.
    return QApplication::activeWindow();
}

// --- the template ---------------------------------------------------------------------

void TReportRunTime::SetReportFile(const QString& fileName)
{
    // The name is stored before the file is opened, so it stays set even when opening or reading
    // fails.
    m_reportFile = fileName;
    // An empty name only forgets the file; the template loaded before remains in use.
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError::CannotOpen(fileName);
    std::optional<TTemplate> t = ReadTemplate(file, 0);
    if (!t) {
        ShowPlainMsg(ReportMsg::FileFormat);
        return;
    }
    // Dropped only after the file has been read as a template, so a bad file leaves the earlier
    // bytes in place.
    m_templateStream.clear();
    LoadTemplate(std::move(*t));
}

bool TReportRunTime::LoadRunTimeTemplate(QIODevice& stream, qint64 position)
{
    QByteArray bytes;
    if (stream.seek(position))
        bytes = stream.readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    std::optional<TTemplate> t = ReadTemplate(buffer, 0);
    if (!t) {
        ShowPlainMsg(ReportMsg::StreamFormat);
        return false;
    }
    // The bytes are kept because the caller's stream may be gone by the next reload. During a
    // reload the stream is a buffer over m_templateStream itself, so it is replaced only after
    // reading.
    m_templateStream = bytes;
    LoadTemplate(std::move(*t));
    return true;
}

void TReportRunTime::LoadTemplate(TTemplate t)
{
    m_templateLines = std::move(t.Lines);
    // The working page can change during a run, while m_templatePage keeps the values the template
    // gave. Only t.Lines was moved from, so t.Page is still whole.
    static_cast<TTemplatePage&>(*this) = t.Page;
    m_templatePage = t.Page;
    ViewWidth = PageWidth;
    ViewHeight = PageHeight;
    LayoutReportLines(m_templateLines, TopMargin);
    // Captions become references once, not for every row.
    for (const auto& line : m_templateLines)
        for (const auto& cell : line->Cells)
            cell->SetCellText(ExpandCellText(cell->CellText(), PrintFields));
}

void TReportRunTime::ReloadTemplate()
{
    // A file goes before the stored bytes, and with neither the loaded template stays as it is.
    if (!m_reportFile.isEmpty()) {
        SetReportFile(m_reportFile);
    } else if (!m_templateStream.isEmpty()) {
        QBuffer buffer(&m_templateStream);
        buffer.open(QIODevice::ReadOnly);
        LoadRunTimeTemplate(buffer, 0);
    }
}

// --- binding -----------------------------------------------------------------------------

void TReportRunTime::SetSetData(const QStringList& lines)
{
    // Kept before any line runs, so RunSetDataLines can repeat them all even if one raises here.
    m_setData = lines;
    for (const QString& line : lines)
        ExecCommandLine(line, true, false);
}

void TReportRunTime::SetDataset(const QString& name, TQZDataSet* dataSet)
{
    // An entry of the same name is not replaced. The search runs from the back, so the newer one
    // hides it.
    m_dataSets.push_back({dataSet, name.toUpper()});
}

void TReportRunTime::SetVarValue(const QString& name, const QString& value)
{
    // "Total" and "TOTAL" share one entry, since names are compared in capitals.
    const QString key = name.toUpper();
    bool found = false;
    for (TVarTableItem& v : m_variables)
        if (v.Name == key) {
            v.Value = value;
            found = true;
        }
    if (!found)
        m_variables.push_back({key, value});
}

TQZDataSet* TReportRunTime::FindDataSetByName(const QString& name) const
{
    // The comparison is exact and the stored names are in capitals, so the name must be passed in
    // capitals. A registered data set that has since been destroyed gives null, like an unknown
    // name.
    for (auto it = m_dataSets.rbegin(); it != m_dataSets.rend(); ++it)
        if (it->Name == name)
            return it->DataSet;
    return nullptr;
}

TQZField* TReportRunTime::FindCellField(const QString& text) const
{
    const TDataReference ref = ParseDataReference(text);
    TQZDataSet* from = FindDataSetByName(ref.DataSetName);
    // An unknown name and a destroyed data set both fall back to DefaultDataSet, which may be null
    // itself.
    if (!from)
        from = DefaultDataSet;
    return from ? &from->FieldByName(ref.FieldName) : nullptr;
}

TQZDataSet* TReportRunTime::ResolveDataSet(const QString& path) const
{
    TQZDataSet* dataSet = nullptr;
    // "ShowEditRoomForm.QyShow" goes to the registry, while "QyShow" is searched among the owner's
    // children at any depth. A bare name without an owner is not found and raises.
    if (path.contains(QLatin1Char('.')))
        dataSet = qobject_cast<TQZDataSet*>(FindNamedDataSet(path));
    else if (parent())
        dataSet = parent()->findChild<TQZDataSet*>(path);
    if (!dataSet)
        throw EReportRunError(QStringLiteral("没有找到数据集“%1”").arg(path));
    return dataSet;
}

void TReportRunTime::ExecCommandLine(const QString& line, bool registering, bool disableFirst)
{
    const TCommandLine command = ParseCommandLine(line);
    if (command.Kind == TCommandLine::SetDataSet) {
        TQZDataSet* dataSet = ResolveDataSet(command.Second);
        // The resuming mode needs the data set only to enable its controls; it opens and registers
        // nothing, and variable lines are skipped.
        if (!registering) {
            dataSet->EnableControls();
            return;
        }
        // Done before Open, so that the bound controls do not follow the opening either.
        if (disableFirst)
            dataSet->DisableControls();
        if (!dataSet->Active())
            dataSet->Open();
        // Registered last, so a data set whose Open raises is not left in m_dataSets.
        SetDataset(command.First, dataSet);
    } else if (command.Kind == TCommandLine::SetVarValue && registering) {
        SetVarValue(command.First, command.Second);
    }
}

void TReportRunTime::RunSetDataLines(bool ignoreErrors)
{
    for (const QString& line : std::as_const(m_setData)) {
        // Here the first failing line ends the loop with its exception; otherwise each line is
        // tried on its own.
        if (!ignoreErrors) {
            ExecCommandLine(line, true, false);
            continue;
        }
        try {
            ExecCommandLine(line, true, false);
        } catch (const std::exception&) {
            // a line that binds nothing leaves its references empty
        }
    }
}

// --- one cell -----------------------------------------------------------------------------

QString TReportRunTime::EvalFunction(const QString& text) const
{
    if (text == kRowNumberText)
        return {}; // the filler numbers the rows
    QString result = DateTimeFunction(text);
    // The leading backquote is dropped, so "`abc" finds the variable ABC. A variable wins over a
    // date or time function of the same name.
    const QString name = text.mid(1).toUpper();
    for (const TVarTableItem& v : m_variables)
        if (v.Name == name)
            return v.Value;
    return result;
}

QString TReportRunTime::FieldText(const TQZField& field, const QString& format, TReportCell& cell) const
{
    if (field.IsNumeric()) {
        if (format.isEmpty())
            return field.DisplayText();
        // A null number stays empty instead of being formatted, so it does not print as a zero.
        return field.IsNull() ? QString() : FormatCellNumber(field.AsString(), format);
    }
    if (field.DataType() == TFieldType::Blob) {
        if (!field.IsNull()) {
            // A picture goes into the cell's bitmap and the text stays empty. Bytes that are no
            // readable image leave the cell without either.
            const QImage image = QImage::fromData(field.Value().toByteArray());
            if (!image.isNull()) {
                cell.Bitmap.Assign(image);
                cell.HasBitmap = true;
            }
        }
        return {};
    }
    return field.AsString();
}

void TReportRunTime::FillCell(bool blank, TReportCell& cell, TQZDataSet* dataSet, const TReportCell& templateCell)
{
    cell.CopyForPage(templateCell);
    const QString& t = templateCell.CellText();
    QString text;
    // The order of the tests matters: page and time functions are caught before the backquote
    // test, so they reach the page writer unevaluated. A blank cell skips every lookup but still
    // gets its look, links and height.
    if (blank) {
    } else if (IsSingleValue(t)) {
        // Without any data set for the name there is no field, and the cell stays empty.
        if (const TQZField* field = FindCellField(t))
            text = FieldText(*field, templateCell.DispFormat(), cell);
    } else if (IsDetailColumn(t) && dataSet) {
        text = FieldText(dataSet->FieldByName(ParseDataReference(t).FieldName), templateCell.DispFormat(), cell);
    } else if (IsPageTimeFunction(t)) {
        text = t; // the page writer's
    } else if (t.startsWith(QLatin1Char('`'))) {
        text = EvalFunction(t);
    } else {
        text = t;
    }
    cell.SetPageText(text);

    if (const TReportCell* master = templateCell.OwnerCell()) {
        // A template cell is copied for each record, so the search runs from the back to find the
        // newest copy: cells of the third record join the third master. If no copy exists yet,
        // this cell stands in as master for those that follow.
        auto link = std::find_if(m_cellLinks.rbegin(), m_cellLinks.rend(),
                                 [master](const TCellTable& l) { return l.TemplateCell == master; });
        if (link != m_cellLinks.rend())
            link->FilledCell->AddSlave(&cell);
        else
            m_cellLinks.push_back({master, &cell});
    }
    if (templateCell.SlaveCount() > 0)
        m_cellLinks.push_back({&templateCell, &cell});
    // Runs last, when the cell has its text, picture and links.
    cell.CalcMinHeight();
}

std::unique_ptr<TReportLine> TReportRunTime::FillLine(const TReportLine& templateLine, TQZDataSet* dataSet,
                                                      bool blank)
{
    auto line = std::make_unique<TReportLine>();
    line->DragHeight = templateLine.DragHeight;
    line->MinHeight = templateLine.MinHeight;
    for (const auto& from : templateLine.Cells) {
        auto cell = std::make_unique<TReportCell>();
        cell->SetOwnerLine(line.get());
        // The reference is taken before the pointer moves into the line. The cell itself keeps its
        // address, so the pointers in m_cellLinks also stay valid for as long as the line lives.
        TReportCell& filled = *cell;
        line->Cells.push_back(std::move(cell));
        FillCell(blank, filled, dataSet, *from);
    }
    // The line is updated once, after all its cells have been filled.
    line->UpdateLine();
    return line;
}

