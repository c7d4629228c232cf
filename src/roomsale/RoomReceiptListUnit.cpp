/*
 * Keeps the receipts of a room in one of two tables: a TReceiptColumns names the table and its
 * columns, and one form builds its editors, grid, checks and printout from it. The constructor
 * makes the editors, FormCreate describes the rows and reads whether bill numbers are drawn, and
 * FormShow turns that flag into the values of new rows. Adding a receipt remembers its bill number
 * in m_drawnBill, which the save compares with the field to choose between drawing again and
 * asking. Save and delete hand the subclass's WriteTotals to the base class and call ShowTotals
 * once the query reports success.
 */
#include "RoomReceiptListUnit.h"

#include "QZDataSourceUnit.h"
#include "QZErrorUnit.h"
#include "QZIdTableUnit.h"
#include "QZListRoutinesUnit.h"
#include "QZMsgUnit.h"
#include "QZNDBGridUnit.h"
#include "QZSessionUnit.h"
#include "QZTag.h"

#include <QGridLayout>
#include <QScopeGuard>

const TReceiptColumns& RoomReceiptColumns()
{
    // The values are matched to the members of TReceiptColumns by position. Six of the seven are
    // strings, so two exchanged ones would still compile.
    static const TReceiptColumns c{QStringLiteral("QZ_ROOM_PAY_MONEY_TABLE"), QStringLiteral("PAY_ROOM_DATE"),
                                   QStringLiteral("PAY_ROOM_NAME"),           QStringLiteral("QZ_PAY_ROOM_NAME_TABLE"),
                                   QStringLiteral("PAY_ROOM_ID"),             QStringLiteral("PAY_ROOM_MONEY"),
                                   true};
    return c;
}

const TReceiptColumns& CommissionReceiptColumns()
{
    // PayTypes is false for this table, so its window gets no type editor, no PAY_TYPE column or
    // key and no CHARGE_OUGHT_ID.
    static const TReceiptColumns c{QStringLiteral("QZ_ROOM_COMMISSION_PAY_MONEY_TABLE"),
                                   QStringLiteral("PAY_COMMISSION_DATE"),
                                   QStringLiteral("PAY_COMMISSION_NAME"),
                                   QStringLiteral("QZ_PAY_COMMISSION_NAME_TABLE"),
                                   QStringLiteral("PAY_COMMISSION_ID"),
                                   QStringLiteral("PAY_COMMISSION_MONEY"),
                                   false};
    return c;
}

const QStringList& PayTypeItems()
{
    static const QStringList items{QStringLiteral("首付款"), QStringLiteral("按揭付款"), QStringLiteral("分期付款"),
                                   QStringLiteral("一次性付款")};
    return items;
}

namespace {
// Callers take constData() from the returned temporary, which lives only to the end of the calling
// statement. The kind "QZDBEdit_" with the column PAY_ROOM_MONEY gives "QZDBEdit_PAY_ROOM_MONEY".
QByteArray EditorName(const char* kind, const QString& column) { return (QLatin1String(kind) + column).toLatin1(); }
} // namespace

TRoomReceiptListForm::TRoomReceiptListForm(const TReceiptColumns& columns, QWidget* owner)
    : TRoomMoneyListForm(owner), m_columns(columns)
{
    // Read from the member, not from the parameter, as the handlers below do: they run long after
    // the constructor has returned.
    const TReceiptColumns& c = m_columns;
    // Made in the order Enter, Tab and the arrows go through them.
    DateEdit = AddComboEdit(EditPanel, EditorName("QZDBComboEdit_", c.Date).constData(), c.Date, true, 10);
    DateEdit->SetEditType(etDate);
    // Without payment types TypePlace, TypeBox and TypeText stay null, so code outside this block
    // has to test TypePlace before it touches them.
    if (c.PayTypes) {
        TypePlace = new QStackedWidget(EditPanel);
        TypeBox = new TQZDBComboBox(TypePlace);
        TypeBox->setObjectName(QStringLiteral("QZDBComboBox_PAY_TYPE"));
        TypeBox->setEditable(false);
        TypeBox->addItems(PayTypeItems());
        TypeBox->SetDataSource(DS);
        TypeBox->SetDataField(QStringLiteral("PAY_TYPE"));
        TypeText = AddEdit(TypePlace, "QZDBEdit_PAY_TYPE", QStringLiteral("PAY_TYPE"));
        SetQZTag(TypeText, 2); // shows the type outside editing only
        // The first page added to a stacked widget becomes the current one, so the type shows as
        // text until DSStateChange chooses a page.
        TypePlace->addWidget(TypeText);
        TypePlace->addWidget(TypeBox);
        TypePlace->setFixedHeight(TypeText->sizeHint().height());
    }
    NameEdit = AddComboEdit(EditPanel, EditorName("QZDBComboEdit_", c.Name).constData(), c.Name, false);
    MoneyEdit = AddEdit(EditPanel, EditorName("QZDBEdit_", c.Money).constData(), c.Money, etFloat, 10);
    BillEdit = AddEdit(EditPanel, EditorName("QZDBEdit_", c.Bill).constData(), c.Bill, etString, 26);
    EmployeeEdit = AddComboEdit(EditPanel, "QZDBComboEdit_PAY_EMPLOYEE_NAME", QStringLiteral("PAY_EMPLOYEE_NAME"), false);
    NoteEdit = AddEdit(EditPanel, "QZDBEdit_NOTE", QStringLiteral("NOTE"), etString, 160);
    auto* grid = new QGridLayout(EditPanel);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(3);
    AddLabeled(grid, 0, 0, QStringLiteral("付款日期"), DateEdit);
    // A caption and its editor take two grid columns. With payment types the date is at 0, the
    // type at 2 and the name at 4; without them the name moves up to 2.
    int next = 2;
    if (TypePlace) {
        AddLabeled(grid, 0, next, QStringLiteral("付款类别"), TypePlace);
        next += 2;
    }
    AddLabeled(grid, 0, next, QStringLiteral("帐款名称"), NameEdit);
    AddLabeled(grid, 1, 0, QStringLiteral("付款金额"), MoneyEdit);
    AddLabeled(grid, 1, 2, QStringLiteral("票据编号"), BillEdit);
    AddLabeled(grid, 1, 4, QStringLiteral("经办人员"), EmployeeEdit);
    // The remark covers columns 1 to 5, that is the rest of the row beside its caption under three
    // pairs of caption and editor.
    AddLabeled(grid, 2, 0, QStringLiteral("备注"), NoteEdit, 5);

    DateEdit->OnButtonClick = [this](QObject*) {
        if (PickDate(DateEdit, m_columns.Date)) {
            if (TypePlace)
                TypeBox->setFocus();
            else
                NameEdit->setFocus();
        }
    };
    DateEdit->OnSelect = [this](bool& value) { DateSelect(DateEdit, m_columns.Date, QStringLiteral("付款日期"), value); };
    NameEdit->OnButtonClick = [this](QObject*) { PickPayName(); };
    // The inverted result of PickPayName goes back through value: it is true only when the user
    // cancelled the list during editing.
    NameEdit->OnSelect = [this](bool& value) { value = PickPayName(); };
    EmployeeEdit->OnButtonClick = [this](QObject*) { PickPayEmployee(); };
    DS->OnStateChange = [this](QObject*) { DSStateChange(); };
}

// Called in this destructor because m_columns and the other members still exist here; by the time
// the base destructor runs they are gone.
TRoomReceiptListForm::~TRoomReceiptListForm() { RunDestroyHandlers(); }

void TRoomReceiptListForm::FormCreate()
{
    TRoomMoneyListForm::FormCreate();
    const TReceiptColumns& c = m_columns;
    // The lists are filled from empty, so nothing the base class or an earlier call left in them
    // shows up a second time.
    FieldsData.clear();
    FieldsData.push_back(Column(QStringLiteral("STATUS"), QStringLiteral("状态"), QStringLiteral("C"), QStringLiteral("合计:"), true));
    FieldsData.push_back(Column(c.Date, QStringLiteral("付款日期"), QStringLiteral("D"), QStringLiteral("@Count"), true));
    if (c.PayTypes)
        FieldsData.push_back(Column(QStringLiteral("PAY_TYPE"), QStringLiteral("付款类别"), QStringLiteral("C"), {}, true));
    FieldsData.push_back(Column(c.Name, QStringLiteral("帐款名称"), QStringLiteral("C"), {}, false, 14));
    // The sum under the amounts in every case (the accounting format only
    // changes how they are drawn).
    TFieldsData money = Column(c.Money, QStringLiteral("付款金额"), QStringLiteral("N"), QStringLiteral("@Sum"), true);
    // MoneyCells has to come before push_back, which stores a copy: a later change to money would
    // not reach the grid's column.
    MoneyCells(money);
    FieldsData.push_back(money);
    FieldsData.push_back(Column(c.Bill, QStringLiteral("票据编号"), QStringLiteral("C"), {}, false, 12));
    FieldsData.push_back(Column(QStringLiteral("PAY_EMPLOYEE_NAME"), QStringLiteral("经办人员")));
    FieldsData.push_back(Column(QStringLiteral("NOTE"), QStringLiteral("备注")));
    FieldsData.push_back(Column(QStringLiteral("VERIFY_NAME"), QStringLiteral("审核人员")));
    FieldsData.push_back(Column(QStringLiteral("VERIFY_DATE"), QStringLiteral("审核日期"), QStringLiteral("D")));
    FieldsData.push_back(Column(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员")));
    FieldsData.push_back(Column(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), QStringLiteral("D")));
    FieldsData.push_back(Column(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员")));
    FieldsData.push_back(Column(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), QStringLiteral("D")));
    FieldsData.push_back(Hidden(QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("ROOM_RECORD_ID"), true));
    FieldsData.push_back(Hidden(QStringLiteral("PAY_RECORD_ID"), QStringLiteral("纪录编号"), true));
    if (c.PayTypes)
        FieldsData.push_back(Hidden(QStringLiteral("CHARGE_OUGHT_ID"), QStringLiteral("CHARGE_OUGHT_ID")));
    FieldsData.push_back(Hidden(QStringLiteral("ROOM_ADD"), QStringLiteral("房产位置")));

    // A bill number used before is asked about (a number the window drew is
    // drawn again instead); a receipt without a bill number has none to be
    // repeated.
    CheckData.clear();
    // button_saveClick finds this check again by its focus field, the bill column, and sets
    // NoRenumber on it. With another focus field the save would no longer control whether the
    // number is drawn again.
    CheckData.push_back(UniqueCheck(c.Table, {c.Bill}, QStringLiteral("票据编号重复,是否保存"), c.Bill, true));
    // Set through back(), so it must directly follow the check it belongs to; after the next
    // push_back it would let an empty PAY_RECORD_ID pass instead.
    CheckData.back().SkipIfEmpty = true;
    CheckData.push_back(UniqueCheck(c.Table, {QStringLiteral("PAY_RECORD_ID")}, QStringLiteral("纪录编号重复"),
                                    QStringLiteral("PAY_RECORD_ID")));

    // The columns of the receipt table itself. ROOM_ADD is a field of the grid and the printout
    // but is left out here, so it is not handed to SetRowTable as a column of the table.
    QStringList columns{QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("PAY_RECORD_ID")};
    if (c.PayTypes)
        columns << QStringLiteral("PAY_TYPE");
    columns << c.Date << c.Name << c.Bill << c.Money << QStringLiteral("PAY_EMPLOYEE_NAME");
    if (c.PayTypes)
        columns << QStringLiteral("CHARGE_OUGHT_ID");
    columns << QStringLiteral("NOTE") << QStringLiteral("STATUS") << QStringLiteral("VERIFY_NAME")
            << QStringLiteral("VERIFY_DATE") << QStringLiteral("EDIT_NAME") << QStringLiteral("EDIT_DATE")
            << QStringLiteral("CREATE_NAME") << QStringLiteral("CREATE_DATE");
    QStringList keys{QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("PAY_RECORD_ID")};
    if (c.PayTypes)
        keys << QStringLiteral("PAY_TYPE");
    SetRowTable(c.Table, keys, columns);
    // Only unverified receipts may be edited or deleted.
    Query->SetStatusEditValue(kUnverified);
    Query->ActiveStatus = true;
    // Read once here and used by both FormShow and button_saveClick, so the values of new rows and
    // the treatment of repeated numbers follow the same setting while the window lives.
    m_autoNumbering = IsAutoID(QStringLiteral("收款编号"));
}

void TRoomReceiptListForm::FormShow()
{
    TRoomMoneyListForm::FormShow();
    RegisterInsertValues(m_autoNumbering);
}

// Starts from an empty list, so a repeated call replaces the values instead of doubling them. The
// argument, not m_autoNumbering, decides about the bill number, which lets a subclass register the
// values either way.
void TRoomReceiptListForm::RegisterInsertValues(bool numbered)
{
    InsertData.clear();
    InsertData.push_back(Fill(m_columns.Date, SessionWorkDate, QStringLiteral("付款日期")));
    // New receipts start with the one status that FormCreate allows to be edited, so they can
    // still be corrected after the first save.
    InsertData.push_back(Fill(QStringLiteral("STATUS"), kUnverified, QStringLiteral("状态")));
    InsertData.push_back(Stamp(QStringLiteral("PAY_RECORD_ID"), QStringLiteral("R"), QStringLiteral("纪录编号")));
    if (numbered)
        InsertData.push_back(YearlyNumber(m_columns.Bill, QStringLiteral("票据编号")));
    AuditValues();
}

QString TRoomReceiptListForm::VerifiedSaveMessage()
{
    return QStringLiteral("该记录的状态已经被其他用户修改成 已审核，不能保存您修改后的数据");
}

// Shows the page of the payment type that fits the state of the query: the list while a row is
// edited or added, the text otherwise. Commission receipts have no TypePlace and nothing to
// switch.
void TRoomReceiptListForm::DSStateChange()
{
    if (TypePlace)
        TypePlace->setCurrentWidget(Query->IsEditing() ? static_cast<QWidget*>(TypeBox) : TypeText);
}

// The negation turns "a value was chosen" into "stay in the editor". Outside editing no list is
// opened and false lets Enter move on.
bool TRoomReceiptListForm::PickPayName()
{
    if (!Query->IsEditing())
        return false;
    return !PickListValue(m_columns.Name, QStringLiteral("帐款名称"), m_columns.NameTable);
}

void TRoomReceiptListForm::PickPayEmployee()
{
    if (PickEmployee(QStringLiteral("PAY_EMPLOYEE_NAME")))
        NoteEdit->setFocus();
}

// The base class starts the new row first, because only then does the field hold the number to
// remember. If no insert was started, m_drawnBill becomes empty and the number of an earlier
// receipt is forgotten.
void TRoomReceiptListForm::button_addClick(QObject* Sender)
{
    TRoomMoneyListForm::button_addClick(Sender);
    m_drawnBill = Query->State() == TDataSetState::Insert ? Query->FieldByName(m_columns.Bill).AsString() : QString();
}

// Saves the row in up to three steps: an edited receipt verified by someone else is refused, the
// bill check is told how to treat a repeated number, then SaveJoined stores the row together with
// the totals. A receipt being added skips the first step, as it has no stored status yet.
void TRoomReceiptListForm::button_saveClick(QObject* Sender)
{
    if (Query->State() == TDataSetState::Edit && RefusedAsVerified(VerifiedSaveMessage()))
        return;
    // Only a number the window drew itself is drawn again when it is taken;
    // one the user typed or kept is asked about as it is.
    const bool drawn = m_autoNumbering && Query->State() == TDataSetState::Insert
                       && Query->FieldByName(m_columns.Bill).AsString() == m_drawnBill;
    // Set anew at each save, since the answer depends on the field's present value. If the window
    // drew 12 and the field still holds 12, NoRenumber is false; if the user typed 15, it is true
    // and the question is asked.
    for (TCheckData& c : CheckData)
        if (c.FocusField == m_columns.Bill)
            c.NoRenumber = !drawn;
    // A refused save leaves the receipt new, with the number the save may
    // have drawn again in place of the window's: that one is the window's
    // own now, drawn again at the next save rather than asked about.
    const auto keepDrawn = qScopeGuard([this, drawn] {
        // Say 12 was drawn, the save replaced it with 13 and then failed. Without this step
        // m_drawnBill would still be 12, and the next save would take 13 for a number the user
        // typed.
        if (drawn && Query->State() == TDataSetState::Insert)
            m_drawnBill = Query->FieldByName(m_columns.Bill).AsString();
    });
    SaveJoined(Sender, [this](TQZDataSet&, TUpdateKind) { WriteTotals(); });
    if (Query->Saved)
        ShowTotals();
}

// With a closed or empty query there is no row whose status could be compared, so that test is
// skipped and DeleteJoined is left to handle the click.
void TRoomReceiptListForm::button_deleteClick(QObject* Sender)
{
    // Refused before the question as well as just before the row goes
    // (the query's own re-read would come first with its own text).
    if (Query->Active() && !Query->IsEmpty() && RefusedAsVerified(VerifiedDeleteMessage))
        return;
    DeleteJoined(Sender, [this](TQZDataSet&, TUpdateKind) { WriteTotals(); });
    if (Query->Saved)
        ShowTotals();
}

// Builds one field list in two stages and reads it twice: the workbook takes the fields present
// after the first stage, the printout takes them all. The order of the appends therefore decides
// what each of them contains.
TSelectPrintTableInput TRoomReceiptListForm::ReceiptsPrint() const
{
    const TReceiptColumns& c = m_columns;
    TSelectPrintTableInput p;
    p.TemplateKind = 1;
    const QString m = QStringLiteral("M");
    QList<QPair<QString, QString>> fields{{QStringLiteral("STATUS"), QStringLiteral("状态")},
                                          {QStringLiteral("ROOM_ADD"), QStringLiteral("房产位置")},
                                          {c.Date, QStringLiteral("付款日期")}};
    if (c.PayTypes)
        fields.append({QStringLiteral("PAY_TYPE"), QStringLiteral("付款类别")});
    fields += {{c.Name, QStringLiteral("帐款名称")},
               {c.Money, QStringLiteral("付款金额")},
               {c.Bill, QStringLiteral("票据编号")},
               {QStringLiteral("PAY_EMPLOYEE_NAME"), QStringLiteral("经办人员")},
               {QStringLiteral("NOTE"), QStringLiteral("备注")}};
    // The workbook's columns are the first of the print fields, without the room.
    for (const auto& [field, caption] : fields)
        if (field != QLatin1String("ROOM_ADD"))
            p.ExcelColumns.append(ExcelCell(field, caption));
    // Appended only after the workbook's columns were taken, so the audit fields reach the
    // printout but not the workbook.
    fields += {{QStringLiteral("VERIFY_DATE"), QStringLiteral("审核日期")},
               {QStringLiteral("VERIFY_NAME"), QStringLiteral("审核人员")},
               {QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期")},
               {QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员")},
               {QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期")},
               {QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员")}};
    for (const auto& [field, caption] : fields)
        p.PrintFields.push_back(PrintField(field, caption, m, true, true));
    p.ExcelEnabled = true;
    p.ExcelDataSet = Query;
    p.ExportRowNumbers = false;
    // The title is the room's address from the current row. Without a row the title line stays but
    // is empty.
    p.ExcelTitleLines = {ExcelCell(Query->Active() && !Query->IsEmpty()
                                       ? Query->FieldByName(QStringLiteral("ROOM_ADD")).AsString()
                                       : QString())};
    // "合计:" before the amount's sum, under the columns.
    for (const TExcelFieldName& column : p.ExcelColumns) {
        // One blank cell is added for each column before the amount. With payment types these are
        // status, date, type and name, so four cells; without them three.
        if (column.FieldName == c.Money)
            break;
        p.ExcelFooter.append(ExcelCell({}));
    }
    // The last blank cell, under the account item, becomes the caption, and the sum appended next
    // falls under the amounts. last() needs a cell to exist, so the amount must not become the
    // first column.
    p.ExcelFooter.last() = ExcelCell(QStringLiteral("合计:"));
    // Taken from the grid's footer, so the workbook repeats the sum shown on the screen instead of
    // adding up the rows again.
    p.ExcelFooter.append(ExcelCell(GetGridFooterValue(DBGrid, c.Money)));
    return p;
}

// Adds the buyer's print slot and template names to the common request. The "M" in
// MasterDataSetRef is the same mark that ReceiptsPrint passes with each print field, so the two
// have to be changed together.
TSelectPrintTableInput TRoomReceiptListForm::RoomReceiptsPrint(const QString& reportName) const
{
    TSelectPrintTableInput p = ReceiptsPrint();
    p.PrintIndex = QStringLiteral("SelectRoomIntoMneyEdit");
    p.TemplateTable = QStringLiteral("SYS_PRINT_MONEY_TABLE");
    p.KindCaption = QStringLiteral("设置房产销售收款单据(单表报表模版)");
    p.MasterDataSetRef = QStringLiteral("M,SelectRoomIntoMneyEditForm.Query");
    p.DefaultDataSet = Query;
    p.ExcelReportName = reportName;
    return p;
}
