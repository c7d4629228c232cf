/*
 * Lists the report templates of one print slot and runs the chosen action on the selected one.
 * TakeInput stores the request first; FormShow then opens the store and fills the radio group.
 * Print, preview, edit and delete go through SelectTemplate, which leaves m_store on the chosen
 * row for the steps that follow to read with Current. m_store is created only when the request has
 * a PrintIndex, so the handlers test it before use. After the designer closes, the store is
 * reopened and the list filled again.
 */
#include "SelectPrintTableFormUnit.h"

#include "DatasetToExcelUnit.h"
#include "QZErrorUnit.h"
#include "QZFormRegistry.h"
#include "QZIdTableUnit.h"
#include "QZListRoutinesUnit.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZPrinters.h"
#include "QZSessionUnit.h"
#include "ReportFormsUnit.h"
#include "ReportRunTimeUnit.h"
#include "ReportStoreUnit.h"
#include "ReportValuesUnit.h"
#include "SelectItemFormUnit.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QScopeGuard>

namespace {
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kTopRow = 206;
constexpr int kBottomRow = 238;
// Left edge of the close button when it stands alone in its row: at a width of 75 its centre is
// 192.5, close to the middle (196.5) of the 393 wide window.
constexpr int kCloseLeftAlone = 155;
} // namespace

TSelectPrintTableForm::TSelectPrintTableForm(QWidget* owner) : TQZForm(owner)
{
    setObjectName(TSelectPrintTableInput::FormName);
    setWindowTitle(TSelectPrintTableInput::FormCaption);
    setFixedSize(393, 270);

    RadioGroup = new TQZRadioGroup(this);
    RadioGroup->setObjectName(QStringLiteral("RadioGroup"));
    RadioGroup->layout()->setAlignment(Qt::AlignTop);
    RadioGroup->setGeometry(8, 4, 377, 172);
    CheckBox1 = new QCheckBox(QStringLiteral("不满整页按整页打印"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(12, 181, 240, 20);

    auto button = [this](const char* name, const char* text, int left, int top) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setGeometry(left, top, kButtonWidth, kButtonHeight);
        return b;
    };
    // The left edges step by 77, the button width of 75 and a gap of 2, so the fifth button ends
    // at 387 of 393. The lower row uses the second and fourth of these columns.
    button_Add = button("button_Add", "新增报表", 4, kTopRow);
    button_Edit = button("button_Edit", "修改报表", 81, kTopRow);
    Button_Delete = button("Button_Delete", "删除报表", 158, kTopRow);
    Button_Pre = button("Button_Pre", "打印预览", 235, kTopRow);
    Button_Print = button("Button_Print", "打印[F11]", 312, kTopRow);
    Button_Excel = button("Button_Excel", "导到Excel", 81, kBottomRow);
    Button_Close = button("Button_Close", "关闭[F12]", 235, kBottomRow);
    // The caller switches the export on.
    Button_Excel->setEnabled(false);

    ReportRunTime = new TReportRunTime(this);
    ReportRunTime->setObjectName(QStringLiteral("ReportRunTime"));

    connect(button_Add, &QPushButton::clicked, this, QZGuarded([this] { button_AddClick(); }, this));
    connect(button_Edit, &QPushButton::clicked, this, QZGuarded([this] { button_EditClick(); }, this));
    connect(Button_Delete, &QPushButton::clicked, this, QZGuarded([this] { Button_DeleteClick(); }, this));
    connect(Button_Pre, &QPushButton::clicked, this, QZGuarded([this] { Button_PreClick(); }, this));
    connect(Button_Print, &QPushButton::clicked, this, QZGuarded([this] { Button_PrintClick(); }, this));
    connect(Button_Excel, &QPushButton::clicked, this, QZGuarded([this] { Button_ExcelClick(); }, this));
    connect(Button_Close, &QPushButton::clicked, this, [this] { Button_CloseClick(); });
    connect(CheckBox1, &QCheckBox::clicked, this, QZGuarded([this] { CheckBox1Click(); }, this));
}

TSelectPrintTableForm::~TSelectPrintTableForm()
{
    RunDestroyHandlers();
    // m_heldList is a QPointer, so a list destroyed while the window was open reads as null here
    // and is left alone. Otherwise this pairs the last DisableControls of TakeInput.
    if (m_heldList)
        m_heldList->EnableControls();
}

void TSelectPrintTableForm::TakeInput(const TSelectPrintTableInput& input)
{
    m_input = input;
    Button_Excel->setEnabled(input.ExcelEnabled);
    // The list of an earlier request is released before the new one is held, so a second call
    // leaves no list disabled behind it, even when both requests name the same list.
    if (m_heldList)
        m_heldList->EnableControls();
    m_heldList = input.DefaultDataSet;
    if (m_heldList)
        m_heldList->DisableControls();
}

void TSelectPrintTableForm::FormShow()
{
    // The run-time's data sets: the caller's list for every name nobody
    // registers, and the request's named data sets; a name whose window or
    // component cannot be found registers nothing, without a word.
    ReportRunTime->SetSetData(SetDataSetLines({m_input.MasterDataSetRef, m_input.DetailDataSetRef}));
    ReportRunTime->DefaultDataSet = m_input.DefaultDataSet;
    // Decided once per showing, from the switch TakeInput set: with the export off its button
    // disappears and the close button moves from 235 to 155.
    if (!Button_Excel->isEnabled()) {
        Button_Excel->hide();
        Button_Close->move(kCloseLeftAlone, Button_Close->y());
    }
    // No store is created on this path, so FillList shows an empty group and SelectTemplate later
    // answers with its NoRecord text. The stored whole-page setting is not read either.
    if (m_input.PrintIndex.isEmpty()) {
        ShowMsg(PrintTableMsg::NoPrintIndex);
        FillList();
        return;
    }
    m_store = std::make_unique<TTemplateStore>(nullptr, m_input.PrintIndex, m_input.TemplateTable);
    m_store->Open(m_input.PrintTypeFilter);
    FillList();
    // setChecked does not emit clicked, so showing the stored setting does not run CheckBox1Click
    // and write it back.
    CheckBox1->setChecked(IsAutoID(kIdWholePagePrint));
}

void TSelectPrintTableForm::FillList()
{
    // A full slot's ten titles stand in two columns of five.
    const QStringList titles = m_store ? m_store->Titles() : QStringList();
    // The split comes past half a full slot: with the ten above, 5 titles stay in one column and 6
    // take two.
    RadioGroup->SetColumns(titles.size() > kMaxSlotTemplates / 2 ? 2 : 1);
    RadioGroup->SetItems(titles);
    // Each refill puts the choice on the first title, whichever was chosen before; an empty group
    // has no index 0 to choose.
    if (RadioGroup->Count() > 0)
        RadioGroup->SetItemIndex(0);
}

void TSelectPrintTableForm::keyPressEvent(QKeyEvent* event)
{
    // F11 and F12 wherever the focus is, while their buttons can be pressed;
    // Esc prints (the print button is the window's cancel button).
    QPushButton* target = nullptr;
    switch (event->key()) {
    case Qt::Key_F11:
    case Qt::Key_Escape: target = Button_Print; break;
    case Qt::Key_F12: target = Button_Close; break;
    default: TQZForm::keyPressEvent(event); return;
    }
    // Accepted even when the button cannot be pressed, so the key ends here and does not reach the
    // base class or a parent widget.
    event->accept();
    // click() itself ignores a disabled button but not a hidden one, hence the test for both.
    if (target->isEnabled() && target->isVisible())
        target->click();
}

// Shows the reason itself when it fails, so callers just return on false. The three texts stand
// for three cases: nothing listed, nothing chosen, and a title that is no longer in the catalogue.
bool TSelectPrintTableForm::SelectTemplate(const TSelectTexts& texts)
{
    if (!m_store || RadioGroup->Count() == 0) {
        ShowMsg(texts.NoRecord);
        return false;
    }
    const int chosen = RadioGroup->ItemIndex();
    if (chosen < 0) {
        ShowMsg(texts.NoTitle);
        return false;
    }
    // Looked up in the catalogue as it is now: another workstation may have
    // deleted the template since the list was filled.
    const QString title = RadioGroup->Items().at(chosen);
    m_store->Open(m_input.PrintTypeFilter);
    // Found by title and not by list position, since the rows just reopened may have shifted
    // against the list on screen.
    if (!m_store->Locate(title)) {
        ShowMsg(texts.NotFound);
        // Refilled from the rows opened above, so the vanished title leaves the list before the
        // user chooses again.
        FillList();
        return false;
    }
    return true;
}

// Expects the store on the chosen row, as SelectTemplate leaves it. The row's print type picks the
// field list, "M" the plain one and "MD" the master-detail one; any other type is refused before
// the body is read.
bool TSelectPrintTableForm::LoadSelectedTemplate()
{
    const TTemplateRow row = m_store->Current();
    if (row.PrintType == QLatin1String("M")) {
        ReportRunTime->PrintFields = m_input.PrintFields;
    } else if (row.PrintType == QLatin1String("MD")) {
        ReportRunTime->PrintFields = m_input.MasterDetailPrintFields;
    } else {
        ShowMsg(PrintTableMsg::NoPrintFields);
        return false;
    }
    std::optional<QByteArray> body = m_store->ReadBody(row.PrintId);
    if (!body) {
        ShowMsg(TemplateMsg::BodyMissing);
        return false;
    }
    // QBuffer works directly on the array inside body and not on a copy, so body must stay alive
    // and unchanged while the stream is read.
    QBuffer stream(&*body);
    stream.open(QIODevice::ReadOnly);
    if (!ReportRunTime->LoadRunTimeTemplate(stream, 0))
        return false;
    ReportRunTime->ReportTitle = row.PrintName;
    return true;
}

void TSelectPrintTableForm::RunReport(bool preview)
{
    const TSelectTexts texts =
        preview ? TSelectTexts{QStringLiteral("没有报表模版记录,不能预览报表"), QStringLiteral("请选择要预览的报表模版"),
                               QStringLiteral("没有找到报表模版,不能预览报表")}
                : TSelectTexts{QStringLiteral("没有报表模版记录,不能打印报表"), QStringLiteral("请选择要打印的报表模版"),
                               QStringLiteral("没有找到报表模版,不能打印报表")};
    if (!SelectTemplate(texts))
        return;
    // Asked for a preview as well as for a print, and before the template body is fetched.
    if (!PrinterInstalled()) {
        ShowMsg(ReportMsg::NoPrinter);
        return;
    }
    if (!LoadSelectedTemplate())
        return;
    ReportRunTime->SetVarValue(QStringLiteral("单位名称"), SessionCompanyName);
    ReportRunTime->DefaultDataSet = m_input.DefaultDataSet;
    // Read from the box at each run, so a change made since the last print or preview counts.
    ReportRunTime->AddSpace = CheckBox1->isChecked();
    // The caller's list goes back to its row, whatever the run does.
    QPointer<TQZDataSet> list = m_input.DefaultDataSet;
    // A missing or closed list gives an empty bookmark, for which the guard below does nothing.
    const TQZBookmark row = list && list->Active() ? list->GetBookmark() : TQZBookmark();
    // Runs on every way out of the function, exceptions included. list is tested again because its
    // QPointer turns null if the data set is destroyed during the run.
    const auto restore = qScopeGuard([&] {
        if (list && row.IsValid())
            list->GotoBookmark(row);
    });
    if (preview)
        ReportRunTime->PrintPreview(true);
    else
        ReportRunTime->Print(true);
}

void TSelectPrintTableForm::Button_PrintClick() { RunReport(false); }

void TSelectPrintTableForm::Button_PreClick() { RunReport(true); }

// Holds what adding and changing have in common. The callers fill in the rest: button_AddClick the
// caption and, for "M", the list; button_EditClick the id and name of the template. A kind other
// than "MD" gets the plain print fields.
TReportDesignInput TSelectPrintTableForm::DesignInput(const QString& kind) const
{
    TReportDesignInput d;
    d.PrintFields = kind == QLatin1String("MD") ? m_input.MasterDetailPrintFields : m_input.PrintFields;
    d.MasterDataSetRef = m_input.MasterDataSetRef;
    d.DetailDataSetRef = m_input.DetailDataSetRef;
    d.PrintIndex = m_input.PrintIndex;
    d.PrintType = kind;
    d.TemplateTable = m_input.TemplateTable;
    return d;
}

void TSelectPrintTableForm::RunDesigner(const TReportDesignInput& input)
{
    // Owned by the application, as the designer is a window of its own.
    RunFormWithInput(input, nullptr);
    // The designer may have changed the catalogue, so it is read again before the list is filled.
    // m_store must exist here; both callers have made sure of it.
    m_store->Open(m_input.PrintTypeFilter);
    FillList();
}

void TSelectPrintTableForm::button_AddClick()
{
    if (!m_store) {
        ShowMsg(PrintTableMsg::NoPrintIndex);
        return;
    }
    // Checked before the kind is asked for, so the user does not answer a question for a template
    // that cannot be added.
    if (m_store->SlotCount() >= kMaxSlotTemplates) {
        ShowMsg(TemplateMsg::SlotFull);
        return;
    }
    // A TemplateKind other than 2 counts as 1. This value stands unless both captions are filled
    // in.
    int kind = m_input.TemplateKind == 2 ? 2 : 1;
    QString caption = m_input.KindCaption;
    // Two captions mean that the user picks the kind, and a result of 0 ends the handler. With one
    // caption empty the request decides: TemplateKind 2 without a second caption gives "MD" under
    // KindCaption.
    if (!m_input.KindCaption.isEmpty() && !m_input.SecondKindCaption.isEmpty()) {
        kind = SelectItemQuery(m_input.KindCaption, m_input.SecondKindCaption, PrintTableMsg::KindCaption);
        if (kind == 0)
            return;
        caption = kind == 2 ? m_input.SecondKindCaption : m_input.KindCaption;
    }
    TReportDesignInput d = DesignInput(kind == 2 ? QStringLiteral("MD") : QStringLiteral("M"));
    d.KindCaption = caption;
    if (kind == 1)
        d.DataSet = m_input.DefaultDataSet;
    RunDesigner(d);
}

void TSelectPrintTableForm::button_EditClick()
{
    if (!SelectTemplate({QStringLiteral("没有报表模版记录,不能修改报表模版"), QStringLiteral("请选择要修改的报表模版"),
                         QStringLiteral("没有找到报表模版,不能修改报表模版")}))
        return;
    const TTemplateRow row = m_store->Current();
    // A row of another type opens no designer, since DesignInput would treat it like "M".
    if (row.PrintType != QLatin1String("M") && row.PrintType != QLatin1String("MD"))
        return;
    TReportDesignInput d = DesignInput(row.PrintType);
    // These two point the designer at an existing template; button_AddClick leaves both at their
    // defaults.
    d.PrintId = row.PrintId;
    d.PrintName = row.PrintName;
    RunDesigner(d);
}

void TSelectPrintTableForm::Button_DeleteClick()
{
    // Ends without a message, so the NoRecord text below appears only for an open store with an
    // empty list.
    if (!m_store || !m_store->Query->Active())
        return;
    if (!SelectTemplate({QStringLiteral("没有报表模版记录,不能删除报表模版"), QStringLiteral("请选择要删除的报表模版"),
                         QStringLiteral("没有找到报表模版,不能删除报表模版")}))
        return;
    // The body stays in its table; nothing reads it again.
    m_store->DeleteCurrent(false);
    // Filled without reopening the store, unlike after the designer: SelectTemplate has just read
    // the catalogue.
    FillList();
}

void TSelectPrintTableForm::Button_ExcelClick()
{
    // The handler is public, so a direct call has to respect the switch as a click does.
    if (!Button_Excel->isEnabled())
        return;
    QFileDialog dialog(this, QStringLiteral("导到Excel"));
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The workbook is written as .xlsx, under the name the caller proposes.
    dialog.setNameFilter(QStringLiteral("Excl文件 (*.xlsx)"));
    // Completes a name typed without a suffix: "list" is saved as "list.xlsx".
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    dialog.selectFile(m_input.ExcelReportName);
    if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // A copy, so the columns derived below do not end up in m_input and are built afresh at the
    // next export.
    TExcelFieldArray columns = m_input.ExcelColumns;
    // Taken from PrintFields, never from the master-detail fields; entries without a field name
    // are left out, and the caption becomes the third value of the column.
    if (columns.isEmpty()) {
        // Without columns of its own the export takes the print fields.
        for (const TPrintFields& f : m_input.PrintFields)
            if (!f.FieldName.isEmpty())
                columns.append({f.FieldName, QString(), f.Caption});
    }
    TDatasetToExcel exporter;
    exporter.Dataset = m_input.ExcelDataSet;
    exporter.ID = m_input.ExportRowNumbers;
    exporter.SaveToFile(dialog.selectedFiles().constFirst(), columns, m_input.ExcelTitleLines, m_input.ExcelFooter);
}

void TSelectPrintTableForm::Button_CloseClick() { SetModalResult(mrCancel); }

// Saved at the click itself, so the setting holds even if nothing is printed afterwards.
void TSelectPrintTableForm::CheckBox1Click()
{
    // One switch for every user and window.
    SaveAutoID(kIdWholePagePrint, CheckBox1->isChecked() ? QStringLiteral("是") : QStringLiteral("否"));
}
