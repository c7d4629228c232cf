/*
 * Shows the payment plan of one room, the current row of a room query borrowed from the opener,
 * either for editing or for viewing and verifying. TakePlanInput must run before FormShow, which
 * reads that room for the title and the rows. LoadPlanRows filters by the room's record id and the
 * last search, and runs again after a search or a move to another room. While a row is edited,
 * field handlers keep the total and the owed amount in step. Saving, deleting and verifying first
 * compare with the status now stored in the database.
 */
#include "ClientOughtPlanFormUnit.h"

#include "MoneyOughtCalculateFormUnit.h"
#include "QZConvertError.h"
#include "QZDataSourceUnit.h"
#include "QZErrorUnit.h"
#include "QZFooterUnit.h"
#include "QZListRoutinesUnit.h"
#include "QZModalRunner.h"
#include "QZMoneyUnit.h"
#include "QZMsgUnit.h"
#include "QZNDBGridUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTag.h"
#include "QZUpdateSQL.h"
#include "SelectEditFormUnit.h"
#include "SelectPickersUnit.h"
#include "SetClientOughtFormUnit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScopeGuard>

namespace {

// The SELECT statements further down spell this table name out themselves, so a rename must be
// made there too.
const QString kTable = QStringLiteral("QZ_CLIENT_OUGHT_MONEY_TABLE");
const QString kUnverified = QStringLiteral("未审核");
const QString kVerified = QStringLiteral("已审核");
const QString kSaleGroup = QStringLiteral("房产销售管理");

// These five amounts hang together: sum = corpus + accrual, and owe = sum - pay. A corpus of 1000
// and an accrual of 50 with 300 paid give a sum of 1050 and 750 owed.
const QString kCorpus = QStringLiteral("CHARGE_CORPUS_MONEY");
const QString kAccrual = QStringLiteral("CHARGE_ACCRUAL_MONEY");
const QString kSum = QStringLiteral("CHARGE_SUM_MONEY");
const QString kPay = QStringLiteral("CHARGE_PAY_MONEY");
const QString kOwe = QStringLiteral("CHARGE_OWE_MONEY");

// The plan columns in the order the grid shows them, with their captions.
struct TPlanColumn {
    const char* Name;
    const char* Caption;
    // C is text, D a date and N a number. FormCreate derives the search type from it and gives the
    // N columns a total in the footer.
    const char* Type;
};
// The order matters beyond the display: FormCreate adjusts the first three entries by position,
// and the entries from kShownColumns on are hidden. A new visible column therefore belongs before
// ROOM_RECORD_ID, with kShownColumns raised by one.
const TPlanColumn kPlanColumns[] = {
    {"STATUS", "状态", "C"},
    {"CHARGE_ITEM_NAME", "款项名称", "C"},
    {"CHARGE_LIMIT_DATE", "付款期限", "D"},
    {"CHARGE_CORPUS_MONEY", "应付本金", "N"},
    {"CHARGE_ACCRUAL_MONEY", "应付利息", "N"},
    {"CHARGE_SUM_MONEY", "应付合计", "N"},
    {"CHARGE_PAY_MONEY", "已付金额", "N"},
    {"CHARGE_OWE_MONEY", "未付金额", "N"},
    {"NOTE", "备注", "C"},
    {"CREATE_NAME", "建档人员", "C"},
    {"CREATE_DATE", "建档日期", "D"},
    {"EDIT_NAME", "修改人员", "C"},
    {"EDIT_DATE", "修改日期", "D"},
    {"VERIFY_NAME", "审核人员", "C"},
    {"VERIFY_DATE", "审核日期", "D"},
    {"ROOM_RECORD_ID", "ROOM_RECORD_ID", "C"},
    {"CHARGE_OUGHT_ID", "序号", "C"},
};
// The first fifteen are shown and printed.
constexpr int kShownColumns = 15;

// Gives an empty text when there is no room query, when it is closed or empty, or when it lacks
// the field, so the callers need no checks of their own.
QString RoomText(const TQZDataSet* room, const QString& field)
{
    if (!room || !room->Active() || room->IsEmpty())
        return {};
    const TQZField* f = room->FindField(field);
    return f ? f->AsString() : QString();
}

TQZDecimal Amount(const TQZField& f) { return MoneyTextToDecimal(f.AsString()); }

} // namespace

// An unverified row gets its colour first, whatever its date or debt. Any other row is coloured
// when something is still owed and the due day has come. With 100 owed, a row due on the work date
// itself is coloured, and one due the day after is not.
std::optional<QColor> PlanRowColor(const QString& status, const QString& limitDate, const QString& owe,
                                   const QDate& workDate)
{
    if (status == kUnverified)
        return QColor(255, 210, 255);
    QDateTime due;
    // A row whose due date is missing or unreadable cannot be overdue, so it keeps the normal
    // colours.
    if (limitDate.trimmed().isEmpty() || !TryStrToDateTime(limitDate.trimmed(), &due))
        return std::nullopt;
    if (MoneyTextToDecimal(owe) > TQZDecimal() && due.date() <= workDate)
        return QColor(254, 211, 203);
    return std::nullopt;
}

TClientOughtPlanForm::TClientOughtPlanForm(TKind kind, QWidget* owner) : TQZAppPopForm(owner), m_kind(kind)
{
    const bool edit = kind == TKind::Edit;
    setObjectName(edit ? TSelectClientOughtChargeItemEditInput::FormName : TSelectClientOughtChargeItemInput::FormName);
    setWindowTitle(edit ? TSelectClientOughtChargeItemEditInput::FormCaption
                        : TSelectClientOughtChargeItemInput::FormCaption);
    // Has to come before the wiring below, which uses the buttons created in it.
    BuildPanel();
    setFixedSize(790, 500);

    QStringList columns;
    for (const TPlanColumn& c : kPlanColumns)
        columns << QString::fromLatin1(c.Name);
    // The two columns in the second list identify a row. StoredStatus looks a row up by the same
    // pair.
    UpdateSQL1->SetRowStatements(kTable, columns,
                       {QStringLiteral("CHARGE_OUGHT_ID"), QStringLiteral("ROOM_RECORD_ID")});
    Query->StoreTableName(kTable);
    Query->FieldOrder = columns;
    Query->ActiveStatus = true;
    Query->AddCalculatedField(QStringLiteral("ROOM_ADD"), TFieldType::String, 120);
    Query->AddCalculatedField(QStringLiteral("CLIENT_NAME"), TFieldType::String, 50);
    // Both texts come from the room's current row and not from the plan table, so they are the
    // same for each plan row.
    Query->OnCalcFields = [this](TQZDataSet& ds) {
        ds.FieldByName(QStringLiteral("ROOM_ADD")).SetAsString(RoomText(QyRoom, QStringLiteral("ROOM_ADD")));
        ds.FieldByName(QStringLiteral("CLIENT_NAME")).SetAsString(RoomText(QyRoom, QStringLiteral("CLIENT_NAME")));
    };
    // Ties a new row to the room on screen. The insert defaults set in FormShow do not include
    // this column, and LoadPlanRows finds rows by it.
    Query->AfterInsert = [this](TQZDataSet& ds) {
        ds.FieldByName(QStringLiteral("ROOM_RECORD_ID")).SetAsString(RoomText(QyRoom, QStringLiteral("ROOM_RECORD_ID")));
    };
    // LoadPlanRows closes and reopens the query for each room and search, so the change handlers
    // are attached again after each opening.
    Query->AfterOpen = [this](TQZDataSet& ds) { BindValueRules(ds); };
    if (edit)
        Query->BeforePost = [](TQZDataSet& ds) {
            // Never typed: stored as a number, an empty value as 0.
            TQZField& paid = ds.FieldByName(kPay);
            paid.SetAsString(Amount(paid).ToString());
        };
    Query->BeforeDelete = [this](TQZDataSet&) { QueryBeforeDelete(); };
    Query->DBNGride = DBGrid;
    // The grid shows what is stored; the record panel is where rows are typed.
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid->SetFooterRowCount(1);
    DBGrid->SetSumListActive(true);
    // Runs for the row being painted, which need not be the current record. The values are
    // therefore read by row number through RowText and not from the fields.
    DBGrid->OnApplyCellAttr = [this](TQZGridView*, TQZField*, int row, TCellCanvas& canvas, TGridDrawState state) {
        auto text = [&](const char* name) {
            const TQZField* f = Query->FindField(QString::fromLatin1(name));
            return f ? Query->RowText(row, f->Index()) : QString();
        };
        const std::optional<QColor> color =
            PlanRowColor(text("STATUS"), text("CHARGE_LIMIT_DATE"), text("CHARGE_OWE_MONEY"), SessionWorkDateValue);
        if (!color)
            return;
        // A selected row keeps its selection background and shows the colour in its text instead.
        // Other rows take the colour as background, with the window's normal text colour on it.
        if (state & TGridDrawFlag::gdSelected) {
            canvas.FontColor = *color;
        } else {
            canvas.Brush = *color;
            canvas.FontColor = palette().color(QPalette::WindowText);
        }
    };
    DBGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right click opens no menu here; it puts the grid back to its default layout.
    connect(DBGrid, &QWidget::customContextMenuRequested, this,
            QZGuarded([this] { DBGrid->RestoreDefaultLayout(); }, this));

    // The OK button serves as the verify button in this form, and button_OkClick changes the
    // status instead of closing the window.
    button_Ok->setText(QStringLiteral("审核"));
    button_find->OnClick = [this](QObject* s) { button_findClick(s); };
    Button_Print->OnClick = [this](QObject* s) { Button_PrintClick(s); };
    button1_first->OnClick = [this](QObject*) { MoveRoom(TMove::First); };
    button1_prior->OnClick = [this](QObject*) { MoveRoom(TMove::Prior); };
    button1_next->OnClick = [this](QObject*) { MoveRoom(TMove::Next); };
    button1_last->OnClick = [this](QObject*) { MoveRoom(TMove::Last); };
    button_Pay->OnClick = [this](QObject* s) { button_PayClick(s); };
    // The data source gets the move buttons although their clicks go to MoveRoom and change the
    // room, not the plan row. DSStateChange reads the enabled state of button1_first to set the
    // receipts button.
    DS->ButtonFirst = button1_first;
    DS->ButtonPrior = button1_prior;
    DS->ButtonNext = button1_next;
    DS->ButtonLast = button1_last;
    DS->ButtonCheck = button_Ok;
    DS->OnStateChange = [this](QObject*) { DSStateChange(); };
    if (edit) {
        Button_ClientOught->OnClick = [this](QObject* s) { Button_ClientOughtClick(s); };
    } else {
        // Rows are never added, edited or deleted here; their keys do nothing.
        for (TQZToolButton* b : {button_add, button_edit, button_delete, button_save, button_cancel})
            b->setVisible(false);
    }
    FindDialog = new TFindFormDialog(this);
}

// Called in this destructor because the members of this class still exist here; they would be gone
// by the time a base destructor ran.
TClientOughtPlanForm::~TClientOughtPlanForm() { RunDestroyHandlers(); }

void TClientOughtPlanForm::BuildPanel()
{
    const bool edit = m_kind == TKind::Edit;
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFixedWidth(780);
    QFont titleFont = Label1->font();
    titleFont.setBold(true);
    Label1->setFont(titleFont);

    auto dbEdit = [this](const char* name, const QString& field) {
        auto* e = new TQZDBEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->SetDataSource(DS);
        e->SetDataField(field);
        return e;
    };
    auto money = [&](const char* name, const QString& field) {
        TQZDBEdit* e = dbEdit(name, field);
        e->SetEditType(etFloat);
        e->SetMaxLength(15);
        return e;
    };
    QZDBComboEdit22 = new TQZDBComboEdit(this);
    QZDBComboEdit22->setObjectName(QStringLiteral("QZDBComboEdit22"));
    QZDBComboEdit22->SetDataSource(DS);
    QZDBComboEdit22->SetDataField(QStringLiteral("CHARGE_ITEM_NAME"));
    QZDBComboEdit22->SetGlyphKind(gkEllipsis);
    QZDBComboEdit22->OnButtonClick = [this](QObject*) { QZGuard([this] { PickChargeItemName(); }, this); };
    // PickChargeItemName returns true when nothing was picked. So value becomes true only if the
    // query is still in edit after the picker was left without a choice. A pick gives false, and
    // so does a row that is not being edited.
    QZDBComboEdit22->OnSelect = [this](bool& value) { QZGuard([&] { value = PickChargeItemName() && Query->IsEditing(); }, this); };
    QZDBComboEdit6 = new TQZDBComboEdit(this);
    QZDBComboEdit6->setObjectName(QStringLiteral("QZDBComboEdit6"));
    QZDBComboEdit6->SetDataSource(DS);
    QZDBComboEdit6->SetDataField(QStringLiteral("CHARGE_LIMIT_DATE"));
    QZDBComboEdit6->SetEditType(etDate);
    QZDBComboEdit6->SetGlyphKind(gkEllipsis);
    QZDBComboEdit6->OnButtonClick = [this](QObject*) {
        QZGuard(
            [this] {
                // After a date is picked the focus goes on to the principal, the next amount to
                // enter. A cancelled picker leaves the focus alone.
                if (PickLimitDate())
                    QZDBEdit83->setFocus();
            },
            this);
    };
    QZDBComboEdit6->OnSelect = [this](bool& value) {
        // Enter opens the picker only on an empty box; a cancelled picker keeps the focus.
        if (Query->IsEditing() && QZDBComboEdit6->text().trimmed().isEmpty())
            QZGuard([&] { value = !PickLimitDate(); }, this);
    };
    QZDBEdit83 = money("QZDBEdit83", kCorpus);
    // The editing form gets an interest box with a button that opens the calculator, taking whole
    // numbers of up to 6 characters. The other form gets a plain amount box. Both carry the same
    // object name and are kept in the same member.
    if (edit) {
        auto* interest = new TQZDBComboEdit(this);
        interest->setObjectName(QStringLiteral("QZDBEdit82"));
        interest->SetDataSource(DS);
        interest->SetDataField(kAccrual);
        interest->SetEditType(etInteger);
        interest->SetMaxLength(6);
        interest->SetButtonHint(QStringLiteral("利息计算"));
        interest->SetGlyphKind(gkEllipsis);
        interest->OnButtonClick = [this](QObject*) { QZGuard([this] { PickInterest(); }, this); };
        QZDBEdit82 = interest;
    } else {
        TQZDBEdit* interest = money("QZDBEdit82", kAccrual);
        SetQZTag(interest, 2);
        QZDBEdit82 = interest;
    }
    QZDBEdit101 = money("QZDBEdit101", kSum);
    SetQZTag(QZDBEdit101, 2);
    // TotalRule fills in the sum, so Tab passes over this box while a click still reaches it. A
    // sum typed here feeds OwedRule and stands until the principal or the interest changes.
    QZDBEdit101->setFocusPolicy(Qt::ClickFocus);
    QZDBEdit2 = money("QZDBEdit2", kPay);
    SetQZTag(QZDBEdit2, 2);
    QZDBEdit3 = money("QZDBEdit3", kOwe);
    QZDBEdit18 = dbEdit("QZDBEdit18", QStringLiteral("NOTE"));

    auto* panel = new QGridLayout;
    panel->setHorizontalSpacing(6);
    // Each column counted here takes two columns of the grid layout, the caption at 2c and the box
    // at 2c + 1. The span counts layout columns: the item name in column 0 with span 3 covers
    // layout columns 1 to 3, so the next free column is 2, with its caption at 4.
    auto place = [&](const QString& caption, QWidget* box, int row, int column, int span = 1) {
        panel->addWidget(new QLabel(caption, this), row, column * 2, Qt::AlignRight);
        panel->addWidget(box, row, column * 2 + 1, 1, span);
    };
    place(QStringLiteral("款项名称"), QZDBComboEdit22, 0, 0, 3);
    place(QStringLiteral("付款期限"), QZDBComboEdit6, 0, 2);
    place(QStringLiteral("应付本金"), QZDBEdit83, 1, 0);
    place(QStringLiteral("应付利息"), QZDBEdit82, 1, 1);
    place(QStringLiteral("应付合计"), QZDBEdit101, 1, 2);
    place(QStringLiteral("已付金额"), QZDBEdit2, 2, 0);
    place(QStringLiteral("未付金额"), QZDBEdit3, 2, 1);
    place(QStringLiteral("备注"), QZDBEdit18, 2, 2);
    // These are the box columns. They share the spare width, while the caption columns stay as
    // narrow as their texts.
    for (int c : {1, 3, 5})
        panel->setColumnStretch(c, 1);

    LabelCondition = new QLabel(QStringLiteral("查找条件："), this);
    LabelCondition->setObjectName(QStringLiteral("LabelCondition"));
    LabelCondition->setAlignment(Qt::AlignCenter);
    LabelCondition->setFixedWidth(770);

    auto* moves = new QHBoxLayout;
    auto button = [&](const char* name, const QString& caption) {
        auto* b = new TQZToolButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumWidth(72);
        moves->addWidget(b);
        return b;
    };
    button1_first = button("button1_first", QStringLiteral("首条"));
    button1_prior = button("button1_prior", QStringLiteral("前条"));
    button1_next = button("button1_next", QStringLiteral("下条"));
    button1_last = button("button1_last", QStringLiteral("末条"));
    moves->addStretch(1);
    button_Pay = button("button_Pay", QStringLiteral("收款明细"));
    Button_ClientOught = button("Button_ClientOught", QStringLiteral("分期付款计算"));
    Button_ClientOught->setVisible(edit);

    QVBoxLayout* body = BodyLayout();
    body->insertWidget(0, Label1, 0, Qt::AlignHCenter);
    body->insertLayout(1, panel);
    // the grid follows, then the condition and the moves
    body->addWidget(LabelCondition, 0, Qt::AlignHCenter);
    body->addLayout(moves);
}

void TClientOughtPlanForm::TakePlanInput(const TClientOughtPlanInput& input)
{
    // The opener's own query, not a copy. It must stay alive while this form is open, and MoveRoom
    // moves the opener's cursor along with it.
    QyRoom = input.QyRoom;
    SelectEmployeeForm = input.EmployeePicker;
    Rights = input.Rights;
    DecimalNumber = input.DecimalNumber;
    SetAbandon = input.SetAbandon;
    MasterName = input.MasterName;
    PrintFields = input.PrintFields;
}

void TClientOughtPlanForm::FormCreate()
{
    TQZAppPopForm::FormCreate();
    FieldsData.clear();
    for (const TPlanColumn& c : kPlanColumns) {
        TFieldsData f;
        f.FieldName = QString::fromLatin1(c.Name);
        f.DisplayLabel = QString::fromUtf8(c.Caption);
        f.TypeCode = QString::fromLatin1(c.Type);
        f.FindType = f.TypeCode == QLatin1String("D") ? QStringLiteral("D") : QStringLiteral("T");
        if (f.TypeCode == QLatin1String("N")) {
            f.Footer = QStringLiteral("@Sum");
            // With the account format switched on in the session, the amounts are drawn as ledger
            // cells with 8 digits and get a fixed width.
            if (SessionAccountFormat) {
                f.DisplayWidth = 15;
                f.LedgerCell = true;
                f.LedgerDigits = 8;
            }
        }
        FieldsData.push_back(f);
    }
    // Positions 0, 1 and 2 are the status, the item name and the due date in kPlanColumns. These
    // settings come after the loop because they replace what it set for those columns.
    FieldsData[0].DisplayWidth = 8;
    FieldsData[0].Required = true;
    FieldsData[0].Footer = QStringLiteral("合计");
    FieldsData[0].FindType = QStringLiteral("B");
    // Both words must stay identical to kUnverified and kVerified, which the status checks compare
    // with.
    FieldsData[0].ValueList = QStringLiteral("未审核;已审核");
    FieldsData[1].DisplayWidth = 20;
    FieldsData[1].Required = true;
    FieldsData[1].Footer = QStringLiteral("@Count");
    FieldsData[2].Required = true;
    // The room's record id and the row's own id are hidden, but they must stay among the fields,
    // since StoredStatus and the receipts check read them from the current row.
    for (size_t i = kShownColumns; i < FieldsData.size(); ++i) {
        FieldsData[i].Visible = false;
        FieldsData[i].DisplayWidth = -2;
    }
    CheckData.assign(1, TCheckData{});
    CheckData[0].Keys[0] = {QStringLiteral("CHARGE_OUGHT_ID"), QStringLiteral("CHARGE_OUGHT_ID"), {}, {},
                            QStringLiteral("C")};
    CheckData[0].Message = QStringLiteral("纪录编号重复");
    CheckData[0].FocusField = QStringLiteral("CHARGE_OUGHT_ID");
    // The statement stops after WHERE, leaving room for the condition on the key described in
    // Keys[0].
    CheckData[0].SQL = QStringLiteral("SELECT CHARGE_OUGHT_ID FROM QZ_CLIENT_OUGHT_MONEY_TABLE WHERE ");
    CheckData[0].Unique = true;
    Query->SetFieldsData(FieldsData);
    Query->SetCheckData(CheckData);
    Query->SetStatusEditValue(kUnverified);
    DBGrid->SetFieldsData(FieldsData);
    // The same form name and layout table are given for both kinds of this form, so neither has a
    // grid layout name of its own.
    DBGrid->FormName = QStringLiteral("SelectClientOughtCharge");
    DBGrid->LayoutTable = QStringLiteral("SYS_ROOM_MONEY_QUERY_TABLE");
    DBGrid->DatabaseName = kDataBaseAlias;
    DBGrid->UserID = SessionUserID;
    FindDialog->SetFieldsData(FieldsData);
    FindDialog->Caption = QStringLiteral("物业应收费用");
    FindDialog->Color = SessionEditColor;
    FindDialog->ColorNotOnFocus = SessionEditColor;
    FindDialog->ColorOnFocus = SessionFocusColor;
    FindDialog->ImeName = SessionImeName;
    FindDialog->ShowAllDataButton = true;
    BuildPlanPrintFields();
}

void TClientOughtPlanForm::FormShow()
{
    TQZAppPopForm::FormShow();
    // What a new row starts with: its creator, the work date, a record number and the unverified
    // status. The room's record id is missing from this list on purpose of AfterInsert, which
    // writes it.
    InsertData.assign(4, TInsertData{});
    InsertData[0].FieldName = QStringLiteral("CREATE_NAME");
    InsertData[0].Kind = QStringLiteral("A");
    InsertData[0].Value = SessionUserName;
    InsertData[1].FieldName = QStringLiteral("CREATE_DATE");
    InsertData[1].Kind = QStringLiteral("A");
    InsertData[1].Value = SessionWorkDate;
    InsertData[2].FieldName = QStringLiteral("CHARGE_OUGHT_ID");
    InsertData[2].DisplayName = QStringLiteral("序号");
    InsertData[2].Kind = QStringLiteral("T");
    InsertData[2].Length = 12;
    InsertData[3].FieldName = QStringLiteral("STATUS");
    InsertData[3].Kind = QStringLiteral("A");
    InsertData[3].Value = kUnverified;
    // The name and date recorded for a change to an existing row. The creation values above are
    // kept apart from them.
    EditData = {TEditData{QStringLiteral("EDIT_NAME"), {}, SessionUserName},
                TEditData{QStringLiteral("EDIT_DATE"), {}, SessionWorkDate}};
    Query->SetInsertData(InsertData);
    Query->SetEditData(EditData);
    ShowTitle();
    LoadPlanRows();
    // Sets the receipts and instalment buttons once for the rows just loaded, without waiting for
    // the next state change.
    DSStateChange();
}

void TClientOughtPlanForm::ShowTitle()
{
    Label1->setText(RoomText(QyRoom, QStringLiteral("ROOM_ADD")) + QLatin1Char(' ')
                    + RoomText(QyRoom, QStringLiteral("CLIENT_NAME")));
}

void TClientOughtPlanForm::LoadPlanRows()
{
    QString sql = QStringLiteral("SELECT * FROM QZ_CLIENT_OUGHT_MONEY_TABLE WHERE ROOM_RECORD_ID = ?");
    // The values must follow the order of the question marks in the statement: the room's id
    // first, then those of the search condition appended behind it.
    QVariantList params{RoomText(QyRoom, QStringLiteral("ROOM_RECORD_ID"))};
    if (!FindCondition.isEmpty()) {
        sql += QStringLiteral(" AND ") + FindCondition;
        params += FindParams;
    }
    sql += QStringLiteral(" ORDER BY CHARGE_LIMIT_DATE, CHARGE_ITEM_NAME");
    // Stays empty without a search, so the label then shows just its heading.
    QString shown;
    if (!FindCondition.isEmpty())
        FindDialog->SetQuery(shown);
    LabelCondition->setText(QStringLiteral("查找条件：") + shown);
    Query->CloseData();
    Query->SetSQL(sql);
    Query->SetParams(params);
    Query->OpenData();
}

// --- value rules ------------------------------------------------------------------------------

void TClientOughtPlanForm::BindValueRules(TQZDataSet& ds)
{
    // A change of principal or interest sets off TotalRule. FindField is used so that a result
    // without one of these columns is passed over.
    for (const QString& name : {kCorpus, kAccrual})
        if (TQZField* f = ds.FindField(name))
            f->OnChange = [this](TQZField&) { TotalRule(); };
    // The owed field is in this list too, so an amount typed there is at once replaced by the
    // calculated one. Raise the principal from 1000 to 1200 with 50 interest and 300 paid:
    // TotalRule writes 1250, that change makes OwedRule write 950, and the write of 950 calls
    // OwedRule once more, which finds nothing to change.
    for (const QString& name : {kSum, kPay, kOwe})
        if (TQZField* f = ds.FindField(name))
            f->OnChange = [this](TQZField&) { OwedRule(); };
}

void TClientOughtPlanForm::WriteAmount(const QString& fieldName, const TQZDecimal& value)
{
    TQZField& f = Query->FieldByName(fieldName);
    // Rounding comes before the comparison. The field holds a rounded amount, so an unrounded
    // value might never equal it, and the rules would keep calling each other. A null field is
    // written even when the result is 0, so an empty box becomes a number.
    const QString text = RoundFloat(DecimalNumber, SetAbandon, value);
    // An unchanged value ends the chain of rules.
    if (!f.IsNull() && TQZDecimal::Parse(text) == Amount(f))
        return;
    f.SetAsString(text);
}

void TClientOughtPlanForm::TotalRule()
{
    // Calculated amounts may be written only while the row is being edited; at other times a
    // change of the field leaves the row as it is.
    if (!Query->IsEditing())
        return;
    WriteAmount(kSum, Amount(Query->FieldByName(kCorpus)) + Amount(Query->FieldByName(kAccrual)));
}

void TClientOughtPlanForm::OwedRule()
{
    if (!Query->IsEditing())
        return;
    const QString before = Query->FieldByName(kOwe).AsString();
    // The result may be negative: a sum of 1000 with 1200 paid gives -200. PlanRowColor asks for
    // more than 0, so such a row is not marked as overdue.
    WriteAmount(kOwe, Amount(Query->FieldByName(kSum)) - Amount(Query->FieldByName(kPay)));
    // What is typed into the owed box is replaced at once, also while the
    // user is still typing there (the box follows its own writes only later).
    if (Query->FieldByName(kOwe).AsString() != before)
        QZDBEdit3->DataLink()->Reset();
}

// --- commands -----------------------------------------------------------------------------------

QString TClientOughtPlanForm::StoredStatus() const
{
    // Asks the database and not the loaded rows, because another user may have changed the status
    // since LoadPlanRows ran. The lookup uses the keys of the current row.
    return GetSQLString(kDataBaseAlias,
                        QStringLiteral("SELECT STATUS FROM QZ_CLIENT_OUGHT_MONEY_TABLE WHERE ROOM_RECORD_ID = ? AND "
                                       "CHARGE_OUGHT_ID = ?"),
                        {Query->FieldByName(QStringLiteral("ROOM_RECORD_ID")).AsString(),
                         Query->FieldByName(QStringLiteral("CHARGE_OUGHT_ID")).AsString()});
}

void TClientOughtPlanForm::button_saveClick(QObject* Sender)
{
    // Only a changed existing row is checked. A new row is not in the table yet, so it has no
    // stored status to compare.
    if (Query->State() == TDataSetState::Edit && StoredStatus() == kVerified) {
        ShowMsg(QStringLiteral("该记录的状态已经被其他用户修改成 已审核，不能保存您修改后的数据"));
        return;
    }
    TQZAppPopForm::button_saveClick(Sender);
}

void TClientOughtPlanForm::button_deleteClick(QObject* Sender)
{
    // The kind is tested here as well, since hiding the delete button does not by itself keep this
    // handler from being called.
    if (m_kind != TKind::Edit || !Query->Active() || Query->IsEmpty())
        return;
    // Verified by another workstation since it was read: refused before the
    // question, asking would be in vain. (A row verified here the status
    // rule of the query refuses.)
    if (Query->State() != TDataSetState::Insert
        && Query->FieldByName(QStringLiteral("STATUS")).AsString() == kUnverified && StoredStatus() == kVerified) {
        ShowMsg(QStringLiteral("该付款计划的状态已经被其他用户修改成 已审核，该付款计划不能删除"));
        return;
    }
    TQZAppPopForm::button_deleteClick(Sender);
}

void TClientOughtPlanForm::QueryBeforeDelete()
{
    // Attached to the query's BeforeDelete, so it runs after the checks in button_deleteClick. A
    // plan row with even one receipt must stay, as the receipts refer to it by CHARGE_OUGHT_ID.
    const double receipts =
        GetSQLFloat(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_PAY_MONEY_TABLE WHERE CHARGE_OUGHT_ID = ?"),
                    {Query->FieldByName(QStringLiteral("CHARGE_OUGHT_ID")).AsString()});
    if (receipts > 0) {
        ShowMsg(QStringLiteral("有该付款计划的收款记录，该付款计划不能删除"));
        // The exception stops the deletion. The reason has been shown just before, so it needs no
        // text of its own.
        throw EAbort();
    }
}

void TClientOughtPlanForm::button_OkClick(QObject*)
{
    if (!Query->Active() || Query->IsEmpty())
        return;
    const QString status = Query->FieldByName(QStringLiteral("STATUS")).AsString();
    const QString chosen = ChooseVerifyStatus(status, this);
    // Leaving the choice empty or picking the status the row already has ends the command without
    // a question to the database.
    if (chosen.isEmpty() || chosen == status)
        return;
    // The choice was made from the status on screen, so it counts only if that is still the stored
    // one. If the row was read as 未审核 and another user has verified it since, the two differ, and
    // the user is told to reopen the window.
    const QString stored = StoredStatus();
    if (stored != status) {
        ShowMsg(QStringLiteral("该记录的状态已经被其他用户审核成 ") + stored
                + QStringLiteral("，请重新打开窗口刷新数据后再审核"));
        return;
    }
    Query->CheckRecord(chosen);
}

void TClientOughtPlanForm::button_findClick(QObject*)
{
    if (!FindDialog->Execute())
        return;
    // Asking for all data drops the earlier search. Otherwise the new condition and its values are
    // kept in the form, so they also apply to the rooms reached later through MoveRoom.
    if (FindDialog->GetAllData()) {
        FindCondition.clear();
        FindParams.clear();
    } else {
        const TFindCondition c = FindDialog->Condition();
        FindCondition = c.Sql;
        FindParams = c.Params;
    }
    LoadPlanRows();
}

void TClientOughtPlanForm::MoveRoom(TMove move)
{
    TQZDataSet* room = QyRoom;
    // Without a usable room query nothing moves, but the title and the rows are still refreshed
    // below.
    if (room && room->Active() && !room->IsEmpty()) {
        switch (move) {
        case TMove::First: room->First(); break;
        case TMove::Prior: room->Prior(); break;
        case TMove::Next: room->Next(); break;
        case TMove::Last: room->Last(); break;
        }
    }
    ShowTitle();
    LoadPlanRows();
    // Tested after the reload, so the window already shows the right room behind the message.
    // Jumps to the first or last room give no message.
    if (room && move == TMove::Prior && room->Bof())
        ShowMsg(QStringLiteral("已到第一个纪录"));
    if (room && move == TMove::Next && room->Eof())
        ShowMsg(QStringLiteral("已到最后一个纪录"));
}

void TClientOughtPlanForm::DSStateChange()
{
    // Both buttons follow buttons that are managed elsewhere: receipts can be opened when the room
    // can be changed, and instalments calculated when a row can be added. The commands that
    // disable one of them call this method on leaving, so the button returns to the state that is
    // right at that moment.
    button_Pay->setEnabled(button1_first->isEnabled());
    if (m_kind == TKind::Edit)
        Button_ClientOught->setEnabled(button_add->isEnabled());
}

// --- pickers ----------------------------------------------------------------------------------------

bool TClientOughtPlanForm::PickChargeItemName()
{
    // The result reads the opposite way to PickLimitDate: true means nothing was written, false
    // means a name was put into the row. The two handlers of the item name box rely on this.
    if (!Query->IsEditing())
        return true;
    TSelectEditForm picker(this);
    picker.Setup(QStringLiteral("CHARGE_ITEM_NAME"), QStringLiteral("款项名称"), QStringLiteral("QZ_CHARGE_ITEM_NAME_TABLE"));
    picker.Query->OpenData();
    ForceFocus(&picker);
    if (RunModal(picker) != mrOk)
        return true;
    Query->FieldByName(QStringLiteral("CHARGE_ITEM_NAME")).SetAsString(picker.SelectedValue());
    return false;
}

bool TClientOughtPlanForm::PickLimitDate()
{
    if (!Query->IsEditing())
        return false;
    // The picker receives the text now in the box along with the session's work date. An empty
    // answer means it was cancelled, and the row keeps its date.
    const QString chosen = SelectDate(QZDBComboEdit6->text(), SessionWorkDate);
    if (chosen.isEmpty())
        return false;
    Query->FieldByName(QStringLiteral("CHARGE_LIMIT_DATE")).SetAsString(chosen);
    return true;
}

void TClientOughtPlanForm::PickInterest()
{
    if (!Query->IsEditing())
        return;
    TSetClientOughtForm dialog(this);
    // The dialog starts from the principal in the box and may change it, which is why both amounts
    // are taken back below.
    dialog.QZEdit2->setText(QZDBEdit83->text());
    if (RunModal(dialog) != mrOk)
        return;
    // Each of the two writes sets off TotalRule. Going from 1000 and 50 to 2000 and 80, the sum is
    // first 2050 and then 2080, so it is right once both are written.
    Query->FieldByName(kCorpus).SetAsString(dialog.QZEdit2->text());
    Query->FieldByName(kAccrual).SetAsString(dialog.QZEdit9->text());
}

// --- the windows it opens ------------------------------------------------------------------------

void TClientOughtPlanForm::button_PayClick(QObject*)
{
    if (!Query->Active() || Query->IsEmpty())
        return;
    // The rights are loaded for the receipts program itself. Those the opener passed in apply to
    // the payment plan and do not open this window.
    TProgramRights rights;
    QZChild->LoadRights(kSaleGroup, QStringLiteral("房产销售收款资料管理"), rights, SessionUserID);
    if (!rights.Browse) {
        ShowMsg(QStringLiteral("您没有房产销售收付款资料的浏览权限"));
        return;
    }
    button_Pay->setEnabled(false);
    // Runs however the method is left, also through an exception, so the button cannot stay
    // disabled by accident.
    auto enable = qScopeGuard([this] { DSStateChange(); });
    TSelectOughtIntoMneyEditInput input;
    // The receipts window works on this form's own query and so sees the plan row that is current
    // here.
    input.QyClientOught = Query;
    input.QyRoom = QyRoom;
    input.EmployeePicker = SelectEmployeeForm;
    input.Rights = rights;
    RunFormWithInput(input, this);
}

void TClientOughtPlanForm::Button_ClientOughtClick(QObject*)
{
    Button_ClientOught->setEnabled(false);
    auto enable = qScopeGuard([this] { DSStateChange(); });
    TQZFormPtr<TMoneyOughtCalculateForm> calculator = MakeForm<TMoneyOughtCalculateForm>(this);
    // The calculator gets the same rounding settings that WriteAmount uses, so both round amounts
    // alike.
    calculator->DecimalNumber = DecimalNumber;
    calculator->SetAbandon = SetAbandon;
    calculator->QyClientOught = Query;
    RunModal(*calculator);
}

void TClientOughtPlanForm::BuildPlanPrintFields()
{
    // The list is divided by position: 0 to 14 hold the plan columns set here, and 19 to 65 are
    // filled with the room's fields when printing starts. The remaining places stay blank.
    PlanPrintFields.assign(69, TPrintFields{});
    for (int i = 0; i < kShownColumns; ++i) {
        TPrintFields& p = PlanPrintFields[size_t(i)];
        p.FieldName = QString::fromLatin1(kPlanColumns[i].Name);
        p.Caption = QString::fromUtf8(kPlanColumns[i].Caption);
        p.DataSetName = QStringLiteral("D");
        p.AsValue = false;
        p.AsColumn = true;
    }
}

void TClientOughtPlanForm::Button_PrintClick(QObject*)
{
    // The room's fields go in as master fields only.
    for (size_t i = 19; i < 66; ++i) {
        // The room's first field lands at position 19 and its 47th at 65; further ones are left
        // out. Places beyond a shorter list are blanked, so nothing remains from an earlier call.
        const size_t from = i - 19;
        PlanPrintFields[i] = from < PrintFields.size() ? PrintFields[from] : TPrintFields{};
        PlanPrintFields[i].AsColumn = false;
    }
    TSelectPrintTableInput input;
    input.PrintIndex = QStringLiteral("SelectOughtChargeItem");
    input.TemplateTable = QStringLiteral("SYS_PRINT_COMMISSION_MONEY_TABLE");
    input.TemplateKind = 2;
    input.KindCaption = QStringLiteral("设置房产销售付款计划(主从报表模版)");
    input.MasterDetailPrintFields = PlanPrintFields;
    input.MasterDataSetRef = MasterName;
    input.DefaultDataSet = Query;
    input.ExcelEnabled = true;
    input.ExcelDataSet = Query;
    input.ExcelReportName = QStringLiteral("房产销售付款计划");
    input.ExcelTitleLines = {{RoomText(QyRoom, QStringLiteral("ROOM_ADD")) + QLatin1Char(' ')
                                  + RoomText(QyRoom, QStringLiteral("CLIENT_NAME")),
                              {},
                              QStringLiteral("房产位置")}};
    // Stops before position 19, where the room's fields begin. Positions 15 to 18 are blank and
    // are skipped by the name test.
    for (size_t i = 0; i < 19; ++i) {
        const TPrintFields& p = PlanPrintFields[i];
        if (p.FieldName.isEmpty())
            continue;
        // A footer entry is added for each exported column, so the two lists stay the same length.
        // Its text is the grid's total for names containing _MONEY and is empty for the others.
        input.ExcelColumns << TExcelFieldName{p.FieldName, {}, p.Caption};
        input.ExcelFooter << TExcelFieldName{
            p.FieldName.contains(QLatin1String("_MONEY")) ? GetGridFooterValue(DBGrid, p.FieldName) : QString(), {}, {}};
    }
    input.ExportRowNumbers = true;
    // Keeps the grid and the boxes from following the query while it is used for output. The guard
    // switches them on again when the method ends, also after an exception.
    Query->DisableControls();
    auto enable = qScopeGuard([this] { Query->EnableControls(); });
    RunFormWithInput(input, this);
}
