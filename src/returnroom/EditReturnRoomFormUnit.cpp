/*
 * Turns the inherited room editor into one for returned rooms by swapping its tables, its bottom
 * rows and its money rules. The constructor removes the measured-area widgets and creates the
 * return editors; TakeInput stores the caller's query, writers, pickers and rounding settings;
 * FormCreate binds the editors to the data source and attaches their pick handlers. The pickers
 * write into the fields of SourceQuery, not into the widgets, so the caller's list and the bound
 * editors share one record. The layout and row functions stand outside the class and depend only
 * on a panel or form passed in.
 */
#include "EditReturnRoomFormUnit.h"

#include "QZComboEditUnit.h"
#include "QZDataSourceUnit.h"
#include "QZErrorUnit.h"
#include "QZLEditUnit.h"
#include "QZModalRunner.h"
#include "QZMoneyUnit.h"
#include "QZSessionUnit.h"
#include "QZTag.h"
#include "QZUpdateSQL.h"
#include "ReturnRoomColumnsUnit.h"
#include "RoomEditorPickersUnit.h"
#include "RoomRecordUnit.h"
#include "SelectEditFormUnit.h"
#include "SelectPickersUnit.h"

#include <QLabel>

namespace {

// The field panel's height: the grid, the remark and the two return rows
// over the status strip.
constexpr int kPanelHeight = 262;
const QColor kNavy(0, 0, 128);

// Places a right-aligned caption by its right edge: with right at 100 the label covers x from 52
// to 100. The text is read as UTF-8 because the captions are Chinese, while the object name is
// plain Latin-1. The panel owns the label.
QLabel* Caption(QWidget* panel, const char* name, const char* text, int right, int top)
{
    auto* label = new QLabel(QString::fromUtf8(text), panel);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(right - 48, top, 48, 12);
    return label;
}

} // namespace

// Pairs captions with editors by object name, left to right. The names must match those set in
// CreateReturnRowEditors, as nothing but the text ties the two functions together.
std::vector<TFixedRow> ReturnRows()
{
    return {{{QStringLiteral("Label44"), QStringLiteral("Label51"), QStringLiteral("Label59"), QStringLiteral("Label61")},
             {QStringLiteral("QZDBComboEdit100"), QStringLiteral("QZLDBComboEdit211"), QStringLiteral("QZLDBComboEdit191"),
              QStringLiteral("QZDBComboEdit111")}},
            {{QStringLiteral("Label60")}, {QStringLiteral("QZDBComboEdit80")}}};
}

void CreateReturnRowEditors(QWidget* panel)
{
    const TSlotGrid g = RoomSlotGrid();
    // Counted from the grid's own row number, so the return rows move down with a taller grid:
    // with Rows at 6 these are the tops of rows 8 and 9. The space before them is left for the
    // remark.
    const int top = g.RowTop(g.Rows + 2);
    const int second = g.RowTop(g.Rows + 3);
    const int drop = g.CaptionDrop;
    Caption(panel, "Label44", "退房日期", g.ColumnLefts[0] - 2, top + drop);
    Caption(panel, "Label51", "违约罚金", g.ColumnLefts[1] - 2, top + drop);
    QLabel* owed = Caption(panel, "Label59", "未退金额", g.ColumnLefts[2] - 2, top + drop);
    QPalette navy = owed->palette();
    navy.setColor(QPalette::WindowText, kNavy);
    owed->setPalette(navy);
    Caption(panel, "Label61", "经办人员", g.ColumnLefts[3] - 2, top + drop);
    Caption(panel, "Label60", "退房原因", g.ColumnLefts[0] - 2, second + drop);

    auto* date = new TQZDBComboEdit(panel);
    date->setObjectName(QStringLiteral("QZDBComboEdit100"));
    date->SetEditType(etDate);
    date->SetDataField(QStringLiteral("RETURN_ROOM_DATE"));
    date->setGeometry(g.ColumnLefts[0], top, g.EditorWidth, 20);
    // The index is both the grid column and the choice of field: 1 is the penalty, 2 the refund
    // still owed. Apart from the name, the field and the extra treatment of the second, the two
    // editors are alike.
    for (int i : {1, 2}) {
        auto* e = new TQZLDBComboEdit(panel);
        e->setObjectName(i == 1 ? QStringLiteral("QZLDBComboEdit211") : QStringLiteral("QZLDBComboEdit191"));
        e->SetButtonCaption(QStringLiteral("元"));
        e->SetEditType(etFloat);
        e->SetMaxLength(12);
        e->SetDataField(i == 1 ? QStringLiteral("RETURN_FELL_BACK_MONEY") : QStringLiteral("RETURN_OWE_MONEY"));
        e->setGeometry(g.ColumnLefts[i], top, g.EditorWidth, 20);
        if (i == 2) {
            // The refund still owed follows the amount paid and the penalty; never typed.
            SetQZTag(e, 2);
            QPalette p = e->palette();
            p.setColor(QPalette::Text, kNavy);
            e->setPalette(p);
        }
    }
    auto* staff = new TQZDBComboEdit(panel);
    staff->setObjectName(QStringLiteral("QZDBComboEdit111"));
    staff->SetDataField(QStringLiteral("RETURN_EMPLOYEE_NAME"));
    staff->setGeometry(g.ColumnLefts[3], top, g.EditorWidth, 20);
    auto* cause = new TQZDBComboEdit(panel);
    cause->setObjectName(QStringLiteral("QZDBComboEdit80"));
    cause->SetDataField(QStringLiteral("RETURN_ROOM_CAUSE"));
    cause->setGeometry(g.ColumnLefts[0], second, 768, 20);
}

TSlotLayoutHost ReturnRoomLayout(QWidget* form, TQZBaseDataSource* source, TQZDataSet* layoutRows, bool editor,
                                 int panelHeight)
{
    // Starts from the room editor's layout and changes only what differs for returns, so changes
    // to the shared slots carry over.
    TSlotLayoutHost host = RoomEditorLayout(form, source, layoutRows);
    host.Grid.PanelHeight = panelHeight;
    host.RowsAfterRemark = ReturnRows();
    // A gap between used rows: the remark goes below the lowest row in use.
    host.Grid.RemarkRule = TRemarkRule::BelowLastUsedRow;
    // In a form that is not the editor, the room-model caption loses its blue colour; the other
    // claims stay as they are.
    if (!editor)
        for (TSlotClaim& c : host.Claims)
            if (c.FieldName == QLatin1String("ROOM_MODEL"))
                c.BlueCaption = false;
    return host;
}

// --- the window ----------------------------------------------------------------------------------

TEditReturnRoomForm::TEditReturnRoomForm(QWidget* owner) : TEditRoomForm(owner)
{
    setObjectName(QStringLiteral("EditReturnRoomForm"));
    setWindowTitle(TEditReturnRoomInput::FormCaption);
    // The table names and switches below steer the inherited code towards the returned-room
    // records.
    RoomTable = kReturnRoomTable;
    StatusTable = kReturnStatusTable;
    CopyReset = TRoomSaleReset::SameUnit;
    RightsBeforeStore = true;
    // The return rows stand where the room editor has its measured areas.
    const TFixedRow measured = RoomMeasuredAreaRow();
    // The names are held in a local that outlives the loop, since the loop works with pointers to
    // its lists. Only direct children of the panel are searched, and a name that isn't found gives
    // a null pointer, which delete ignores.
    for (const QStringList* names : {&measured.Captions, &measured.Editors})
        for (const QString& name : *names)
            delete Panel1->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    // Has to come before the lookups below, which find these editors by object name.
    CreateReturnRowEditors(Panel1);
    QZDBComboEdit100 = Editor<TQZDBComboEdit>(QStringLiteral("QZDBComboEdit100"));
    QZLDBComboEdit211 = Editor<TQZLDBComboEdit>(QStringLiteral("QZLDBComboEdit211"));
    QZLDBComboEdit191 = Editor<TQZLDBComboEdit>(QStringLiteral("QZLDBComboEdit191"));
    QZDBComboEdit111 = Editor<TQZDBComboEdit>(QStringLiteral("QZDBComboEdit111"));
    QZDBComboEdit80 = Editor<TQZDBComboEdit>(QStringLiteral("QZDBComboEdit80"));
    Panel1->setFixedSize(841, kPanelHeight);
    // The status strip sits inside the panel's lower edge: with a height of 262 it starts at 236,
    // is 24 high and ends at 260, leaving 2 pixels.
    Panel3->setGeometry(2, kPanelHeight - 26, 837, 24);
    // Hidden, not deleted, so inherited code can still use the pointer.
    Button_Return->setVisible(false);
    setFixedSize(849, 414);
}

// The handlers run here while the return editors' members are still part of the object.
TEditReturnRoomForm::~TEditReturnRoomForm() { RunDestroyHandlers(); }

void TEditReturnRoomForm::TakeInput(const TEditReturnRoomInput& input)
{
    // The caller's own query, not a copy: each value picked or typed in this form goes into the
    // caller's current record.
    SourceQuery = input.CallerQuery;
    IsAdd = input.Adding;
    IsEdit = input.Editing;
    Rights = input.Rights;
    RegionRecordID = input.RegionID;
    HouseOrderID = input.HouseOrderID;
    HouseAdd = input.HouseAdd;
    MoneyDecimalNumber = input.MoneyDecimals;
    MoneySetAbandon = input.MoneyRoundRule;
    PriceDecimalNumber = input.PriceDecimals;
    PriceSetAbandon = input.PriceRoundRule;
    MasterName = input.MasterDataSetRef;
    PrintFields = input.PrintFields;
    // MakeLayout hands these rows on, so the input must be taken before a layout is made.
    QyFieldName = input.LayoutRows.data();
    QyStatusColor = input.StatusRows.data();
    QyRoomModel = input.ModelRows;
    UpdateSQL1 = input.RowWriter;
    UpRoomStatus = input.StatusWriter;
    RegionPicker = input.RegionPicker.data();
    EmployeePicker = input.EmployeePicker.data();
}

void TEditReturnRoomForm::FormCreate()
{
    TEditRoomForm::FormCreate();
    // The cast back is valid because these three members are declared as TQZDBComboEdit. The two
    // money editors are of another class and are bound separately.
    for (QWidget* e : std::initializer_list<QWidget*>{QZDBComboEdit100, QZDBComboEdit111, QZDBComboEdit80})
        static_cast<TQZDBComboEdit*>(e)->SetDataSource(DS);
    QZLDBComboEdit211->SetDataSource(DS);
    QZLDBComboEdit191->SetDataSource(DS);
    // The focus moves on to the penalty whether or not a date was chosen.
    QZDBComboEdit100->OnButtonClick = [this](QObject*) {
        PickReturnDate();
        QZLDBComboEdit211->setFocus(Qt::OtherFocusReason);
    };
    // An edit that already has text leaves the flag untouched. An empty one opens the date choice,
    // and the flag then tells whether the field stayed the same: cancelling gives true, choosing a
    // day gives false.
    QZDBComboEdit100->OnSelect = [this](bool& value) {
        if (!QZDBComboEdit100->text().trimmed().isEmpty())
            return;
        const QString before = RoomText("RETURN_ROOM_DATE");
        PickReturnDate();
        value = RoomText("RETURN_ROOM_DATE") == before;
    };
    QZDBComboEdit111->OnButtonClick = [this](QObject*) { PickReturnEmployee(); };
    QZDBComboEdit80->OnButtonClick = [this](QObject*) { PickReturnCause(); };
    // With text present the flag is false and no list opens; with an empty edit it takes the
    // outcome of PickReturnCause.
    QZDBComboEdit80->OnSelect = [this](bool& value) {
        value = QZDBComboEdit80->text().trimmed().isEmpty() ? PickReturnCause() : false;
    };
    // The penalty's rule: the refund still owed follows each change typed.
    connect(QZLDBComboEdit211, &QLineEdit::textEdited, this,
            [this](const QString& text) { QZGuard([&] { RunMoneyRule(TRoomMoneyInput::Penalty, text); }, this); });
}

TSlotLayoutHost TEditReturnRoomForm::MakeLayout() { return ReturnRoomLayout(this, DS, QyFieldName, true, kPanelHeight); }

TRoomMoneyRules TEditReturnRoomForm::MoneyRules() const
{
    // Built anew on each call from the current decimals and rounding settings, so no rule object
    // goes stale when TakeInput changes them.
    return TRoomMoneyRules(ReturnedRoomSettings(MoneyDecimalNumber, MoneySetAbandon, PriceDecimalNumber, PriceSetAbandon));
}


void TEditReturnRoomForm::button_OkClick(QObject*)
{
    // The query is opened before it is tested for a row. Without a current record or either of the
    // two writers, the command ends with nothing changed.
    TQZQuery& q = OpenEditQuery();
    if (q.IsEmpty() || !UpRoomStatus || !UpdateSQL1)
        return;
    VerifyRoomStatus(q, *UpRoomStatus, *UpdateSQL1, this, ReturnRoomVerifyTarget());
    // Read back after the verification, so the form shows the status the record has now.
    ShowRoomStatus();
}

void TEditReturnRoomForm::PickReturnDate()
{
    // The field may only be set while the record is being edited; otherwise no picker is shown.
    if (!Editing())
        return;
    const QString date = SelectDate(QZDBComboEdit100->text(), SessionWorkDate);
    // An empty result means no choice, and the existing date is kept.
    if (!date.isEmpty())
        SourceQuery->FieldByName(QStringLiteral("RETURN_ROOM_DATE")).SetAsString(date);
}

void TEditReturnRoomForm::PickReturnEmployee()
{
    if (!Editing())
        return;
    // A missing result leaves the name alone, whereas a present but empty one would be stored and
    // clear it.
    if (const std::optional<QString> name = ChooseSellEmployee(EmployeePicker))
        SourceQuery->FieldByName(QStringLiteral("RETURN_EMPLOYEE_NAME")).SetAsString(*name);
}

// Returns true only when the list was closed without a choice. It is false both when a cause was
// stored and when the record is not being edited, in which case no list appears.
bool TEditReturnRoomForm::PickReturnCause()
{
    if (!Editing())
        return false;
    // Lives on the stack, so it is gone when the method returns; the chosen value has to be read
    // before that.
    TSelectEditForm picker(this);
    // Setup names the field, title and table, so it comes before the picker's query is opened.
    picker.Setup(QStringLiteral("RETURN_ROOM_CAUSE"), QStringLiteral("退房原因"), QStringLiteral("QZ_RETURN_ROOM_CAUSE_TABLE"));
    picker.Query->OpenData();
    picker.raise();
    if (RunModal(picker) != mrOk)
        return true; // nothing chosen: the field keeps the focus
    SourceQuery->FieldByName(QStringLiteral("RETURN_ROOM_CAUSE")).SetAsString(picker.SelectedValue());
    return false;
}
