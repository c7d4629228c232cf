/*
 * Drives the import window from the choice of a workbook to the finished import. OpenWorkbook
 * reads the first sheet into m_sheet, and that one copy serves the preview model, the mapping
 * dialog and the run, so the file is not read again when the import starts. ShowSheet keeps
 * m_sheetOpen, the model's pointer and the visible page of the stack in step. Button_okClick
 * checks the sheet, lets the user set the column pairs, asks for confirmation and passes the pairs
 * read back from the mapping table to RunExcelImport. TargetQuery and RegionID must be set before
 * that click.
 */
#include "QZExcelIntoFormUnit.h"

#include "ErrorMsgFormUnit.h"
#include "QZBaseFormUnit.h"
#include "QZComboEditUnit.h"
#include "QZDataSourceUnit.h"
#include "QZEditUnit.h"
#include "QZErrorUnit.h"
#include "QZExcelFieldFormUnit.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZNDBGridUnit.h"
#include "QZQueryUnit.h"
#include "QZSessionUnit.h"

#include <QAbstractTableModel>
#include <QFileDialog>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTableView>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {
// Selects only rows whose TEXT_FIELD1 holds that very text, so the placeholder grid gets the
// table's columns and ordinarily no rows.
const QString kShowSQL = QStringLiteral("SELECT  *  FROM  QZ_INTO_ROOM_SHOW_TABLE WHERE TEXT_FIELD1 = 'TEXT_FIELD1'");
// Every sheet column is shown this many characters wide.
constexpr int kSheetColumnChars = 15;
} // namespace

// The open sheet as the grid shows it: its column names over its rows.
class TQZExcelIntoForm::TSheetModel : public QAbstractTableModel {
public:
    explicit TSheetModel(QObject* parent) : QAbstractTableModel(parent) {}
    // Keeps the pointer and copies nothing: the sheet must outlive its use here and must not
    // change while it is set. The reset makes the view drop its old row and column counts.
    void SetSheet(const TWorkbookSheet* sheet)
    {
        beginResetModel();
        m_sheet = sheet;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        // The table is flat, so a valid parent has no children; without a sheet the model is
        // simply empty.
        return parent.isValid() || !m_sheet ? 0 : int(m_sheet->Rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() || !m_sheet ? 0 : int(m_sheet->Columns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!m_sheet || role != Qt::DisplayRole)
            return {};
        return m_sheet->Rows[size_t(index.row())].Cell(index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (!m_sheet || role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Horizontal)
            return m_sheet->Columns.value(section);
        // The row carries its own number, which need not be section + 1, so the preview's row
        // header can be matched with the row numbers in the refusal lines.
        return m_sheet->Rows[size_t(section)].Number;
    }

private:
    const TWorkbookSheet* m_sheet = nullptr;
};

// The definition is held by reference, here and in the mapping dialog's constructor call, so the
// caller's object must live as long as the window.
TQZExcelIntoForm::TQZExcelIntoForm(const TExcelImportDefinition& definition, QWidget* parent)
    : TQZDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                            | Qt::MSWindowsFixedSizeDialogHint),
      m_definition(definition)
{
    setObjectName(QStringLiteral("ExcelIntoForm"));
    setWindowTitle(definition.Texts.IntoCaption);
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(12);
    setFont(f);
    setFixedSize(880, 480);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setGeometry(0, 0, 880, 70);
    Label56 = new QLabel(definition.Texts.IntoPrompt, Panel1);
    Label56->setObjectName(QStringLiteral("Label56"));
    Label56->setWordWrap(true);
    Label56->setAlignment((definition.Texts.PromptRightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    Label56->setGeometry(8, 4, 864, 32);
    QZComboEdit1 = new TQZComboEdit(Panel1);
    QZComboEdit1->setObjectName(QStringLiteral("QZComboEdit1"));
    QZComboEdit1->setGeometry(8, 40, 864, 22);
    QZComboEdit1->SetReadOnly(true);
    QZComboEdit1->SetGlyphKind(gkEllipsis);

    GridPlace = new QStackedWidget(this);
    GridPlace->setGeometry(0, 72, 880, 350);
    DBGrid1 = new QTableView(GridPlace);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    m_model = new TSheetModel(this);
    DBGrid1->setModel(m_model);
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    DBGridShow = new TQZNDBGrid(GridPlace);
    DBGridShow->setObjectName(QStringLiteral("DBGridShow"));
    DBGridShow->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridPlace->addWidget(DBGrid1);
    GridPlace->addWidget(DBGridShow);
    GridPlace->setCurrentWidget(DBGridShow);
    // The previews are only looked at: Tab goes on to the buttons, the
    // arrows move in the sheet.
    DBGrid1->setTabKeyNavigation(false);
    DBGridShow->setTabKeyNavigation(false);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(5, 426, 869, 20);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setValue(0);
    Button_ok = new QPushButton(QStringLiteral("开始导入"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setGeometry(347, 451, 85, 25);
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setGeometry(448, 451, 85, 25);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter pressed in
    // another control could then click one of them.
    Button_ok->setAutoDefault(false);
    Button_Close->setAutoDefault(false);
    SetCancelButton(Button_ok);

    QyIntoFieldName = new TQZQuery(this);
    QyIntoFieldName->setObjectName(QStringLiteral("QyIntoFieldName"));
    QyIntoFieldName->SetCachedUpdates(true);
    QyFieldName = new TQZQuery(this);
    QyFieldName->setObjectName(QStringLiteral("QyFieldName"));
    QyFieldName->SetSQL(definition.LayoutSql);
    QyShow = new TQZQuery(this);
    QyShow->setObjectName(QStringLiteral("QyShow"));
    QyShow->SetSQL(kShowSQL);
    DSShow = new TQZDataSource(this);
    DSShow->setObjectName(QStringLiteral("DSShow"));
    DSShow->SetDataSet(QyShow);
    DBGridShow->SetDataSource(DSShow);
    QyShow->DBNGride = DBGridShow;

    QZComboEdit1->OnButtonClick = QZGuarded([this](QObject*) { QZComboEdit1ButtonClick(); }, this);
    connect(Button_ok, &QPushButton::clicked, this, QZGuarded([this] { Button_okClick(); }, this));
    connect(Button_Close, &QPushButton::clicked, this, [this] { Button_CloseClick(); });

    // Comes last because it uses the queries, the grids and the file box created above.
    FormCreate();
}

TQZExcelIntoForm::~TQZExcelIntoForm() = default;

void TQZExcelIntoForm::FormCreate()
{
    for (TQZQuery* q : {QyIntoFieldName, QyFieldName, QyShow}) {
        StampSessionValues(q, true);
        q->ColorOnFocus = SessionFocusColor;
    }
    QZComboEdit1->SetColor(SessionEditColor);
    DBGridShow->SetColor(SessionEditColor);
    PaintWidgetColor(DBGrid1, SessionEditColor);
}

void TQZExcelIntoForm::showEvent(QShowEvent* event)
{
    TQZDialog::showEvent(event);
    // Qt sends a show event each time the window is shown again. The flag is set before the call,
    // so FormShow runs once, even if it fails.
    if (!m_shown) {
        m_shown = true;
        QZGuard([this] { FormShow(); }, this);
    }
}

void TQZExcelIntoForm::FormShow()
{
    // The first thing to do is to choose the workbook, whoever opened the window.
    QZComboEdit1->setFocus(Qt::OtherFocusReason);
    // Must precede the loop below, which relabels the fields of the opened query.
    QyShow->OpenData();
    // The placeholder's columns are a work table's, whose names mean nothing to the user.
    for (int i = 0; i < QyShow->FieldCount(); ++i)
        QyShow->Fields(i)->SetDisplayLabel(QStringLiteral(" "));
}

// With true, m_sheet must already be filled; with false, its contents are dropped and the
// placeholder page returns.
void TQZExcelIntoForm::ShowSheet(bool open)
{
    m_sheetOpen = open;
    if (!open)
        m_sheet = TWorkbookSheet();
    m_model->SetSheet(open ? &m_sheet : nullptr);
    if (open) {
        // With a digit 7 pixels wide, a column gets 7 * 15 + 8 = 113 pixels.
        const int width = DBGrid1->fontMetrics().horizontalAdvance(QLatin1Char('0')) * kSheetColumnChars + 8;
        for (int c = 0; c < m_model->columnCount(); ++c) {
            DBGrid1->setColumnWidth(c, width);
            // A column without a flag counts as unused: with 5 columns and 3 flags, columns 3 and
            // 4 are hidden. The state is set for every column, so nothing hidden for an earlier
            // workbook stays hidden. Hiding affects the preview only; m_sheet keeps the column.
            DBGrid1->setColumnHidden(c, c >= int(m_sheet.ColumnUsed.size()) || !m_sheet.ColumnUsed[size_t(c)]);
        }
    }
    GridPlace->setCurrentWidget(open ? static_cast<QWidget*>(DBGrid1) : static_cast<QWidget*>(DBGridShow));
}

void TQZExcelIntoForm::QZComboEdit1ButtonClick()
{
    QFileDialog dialog(this, kImportOpenDialogTitle);
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(kImportOpenDialogFilter);
    // Cancelling returns before OpenWorkbook, so a sheet opened earlier stays open.
    if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    OpenWorkbook(dialog.selectedFiles().constFirst());
}

void TQZExcelIntoForm::OpenWorkbook(const QString& path)
{
    // Detaches the model first, because ReadFirstSheet writes into the very sheet the model points
    // to.
    ShowSheet(false);
    // The path stays in the box even if reading fails; a later click on Button_ok then passes the
    // empty-path check and is refused by the m_sheetOpen check instead.
    QZComboEdit1->setText(path);
    if (!ReadFirstSheet(path, m_sheet)) {
        // Drops whatever a failed read may have left in m_sheet.
        ShowSheet(false);
        ShowMsg(ImportOpenFailedText(path));
        QZComboEdit1->setFocus();
        return;
    }
    ShowSheet(true);
    // At least 1, since a QProgressBar whose minimum and maximum are both 0 shows a busy animation
    // instead of a position.
    ProgressBar1->setMaximum(qMax(1, int(m_sheet.Rows.size())));
    RowCount = 0;
}

void TQZExcelIntoForm::Button_okClick()
{
    const TExcelImportTexts& texts = m_definition.Texts;
    // Returns void, so the checks below can report and leave in one statement; the window stays
    // open.
    auto refuse = [this](const QString& message) {
        ShowMsg(message);
        QZComboEdit1->setFocus();
    };
    if (QZComboEdit1->text().trimmed().isEmpty())
        return refuse(texts.NoFileChosen);
    if (!m_sheetOpen)
        return refuse(kImportNotOpen);
    // Has to come before the blank check: std::all_of is true for an empty range, so a sheet
    // without rows would otherwise get the BlankSheet text.
    if (m_sheet.Rows.empty())
        return refuse(texts.NoRows);
    // A row without cells counts as blank too. Cells "" and "  " alone lead to the refusal; a
    // single "101" anywhere lets the sheet through.
    if (std::all_of(m_sheet.Rows.begin(), m_sheet.Rows.end(), [](const TWorkbookRow& r) {
            return std::all_of(r.Cells.begin(), r.Cells.end(),
                               [](const TWorkbookValue& c) { return c.Text.trimmed().isEmpty(); });
        }))
        return refuse(texts.BlankSheet);
    // TargetQuery is a QPointer, so it is null both when the caller never set it and when the
    // query has been destroyed since.
    if (!TargetQuery)
        throw std::logic_error("the import window was shown without its target list");

    // Reopened on every click, so the mapping dialog works from freshly read layout rows.
    QyFieldName->CloseData();
    QyFieldName->SetSQL(m_definition.LayoutSql);
    QyFieldName->OpenData();
    // The dialog also has this window as its Qt parent; deleting it here first removes it from the
    // parent, so it is not deleted twice.
    std::unique_ptr<TQZExcelFieldForm> mapping(NewFieldForm());
    mapping->FieldQuery = QyFieldName;
    mapping->MapQuery = QyIntoFieldName;
    mapping->RegionID = RegionID;
    mapping->SheetTable = &m_sheet;
    // Leaving the mapping dialog any other way closes this window with mrOk as well, so that
    // result alone does not tell the caller that records were written.
    if (RunModal(*mapping) != mrOk) {
        SetModalResult(mrOk);
        return;
    }
    if (!AskYesNo(kImportAsk))
        return;

    ProgressBar1->setMaximum(qMax(1, int(m_sheet.Rows.size())));
    RowCount = 0;
    // Clears the bar on every way out from here, exceptions included. RowCount is not reset and
    // keeps the last count reported.
    auto reset = qScopeGuard([this] { ProgressBar1->setValue(0); });
    // The pairs come from the stored mapping, not from the dialog object, so the run uses what the
    // table holds now.
    const TImportPairs pairs = ReadImportPairs(*QyIntoFieldName, m_definition.MapTable);
    const TExcelImportResult result =
        RunExcelImport(m_definition, *TargetQuery, RegionID, m_sheet, pairs, [this](int passed) {
            // Counts sheet rows, not records: after 50 of 200 rows the bar stands at a quarter,
            // whether or not blank rows were among them.
            RowCount = passed;
            ProgressBar1->setValue(passed);
        });
    auto list = [this](const QStringList& lines) {
        TErrorMsgForm errors(this);
        for (const QString& line : lines)
            errors.AddLine(line);
        RunModal(errors);
    };
    if (!result.Errors.isEmpty()) {
        // A run is all or nothing: the list says that nothing was written.
        list(texts.NothingImported.isEmpty() ? result.Errors : result.Errors + QStringList{texts.NothingImported});
        // No modal result is set, so the window stays open with the same sheet. A workbook
        // corrected on disk must be chosen again, because another click reuses m_sheet.
        return;
    }
    // The rows the user chose not to save are listed as the rows that failed
    // are, before the import says it is done.
    if (!result.DeclinedEntries.isEmpty())
        list(result.DeclinedEntries);
    ShowMsg(texts.Finished);
    SetModalResult(mrOk);
}

void TQZExcelIntoForm::Button_CloseClick() { SetModalResult(mrCancel); }

// An override must return a newly allocated dialog, since Button_okClick takes ownership and
// deletes it.
TQZExcelFieldForm* TQZExcelIntoForm::NewFieldForm() { return new TQZExcelFieldForm(m_definition, this); }
