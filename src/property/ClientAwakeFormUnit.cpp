/*
 * Shows the reminders in a grid, with a fixed tree of date ranges that decides which rows are
 * read. The constructor wires fields, controls and handlers; FormCreate applies field tables,
 * rights names and grid settings; FormShow loads definitions and then selects a tree node, whose
 * Change event leads to the first reading. LoadAwakeRange builds that reading from FindCondition,
 * the chosen date range and the project filter, and a search goes through it too. The editor, the
 * verification and the print commands work on the same Query as the grid, while the pickers are
 * made once and lent out until FormDestroy.
 */
#include "ClientAwakeFormUnit.h"

#include "EditRoomAwakeFormUnit.h"
#include "QZAwakeRangeUnit.h"
#include "QZClock.h"
#include "QZDataSourceUnit.h"
#include "QZErrorUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZFormRegistry.h"
#include "QZIdTableUnit.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZNDBGridUnit.h"
#include "QZRoomFieldUnit.h"
#include "QZSessionUnit.h"
#include "QZUpdateSQL.h"
#include "QZValuePickerUnit.h"
#include "SelectPickersUnit.h"
#include "SelectRegionRoomFormUnit.h"
#include "SetAwakeAutoIDFormUnit.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
// Prefix of the label above the grid; the start-up text and the text of a search are both appended
// to it.
const QString kConditionCaption = QStringLiteral("查找条件：");
constexpr quint32 kGridColor = 0xFFDD95;
constexpr quint32 kTitleColor = 0xFFC246;
constexpr quint32 kFooterColor = 0x93FFFF;
constexpr int kTreeWidth = 137;
} // namespace

// The constructor opens no list itself, so the opener can still set FindCondition, StartNode and
// OpenedAtStartUp between construction and show.
TClientAwakeForm::TClientAwakeForm(QWidget* owner)
    : TQZDForm(owner), QyRoom(new TQZQuery(this)), QyRegion(new TQZQuery(this)), QyFieldName(new TQZQuery(this)),
      UPFieldName(new TQZUpdateSQL(this))
{
    setObjectName(QStringLiteral("ClientAwakeForm"));
    setWindowTitle(QStringLiteral("房产事务提醒资料管理窗口"));
    resize(900, 560);
    QyRoom->setObjectName(QStringLiteral("QyRoom"));
    QyRegion->setObjectName(QStringLiteral("QyRegion"));
    QyFieldName->setObjectName(QStringLiteral("QyFieldName"));
    UPFieldName->setObjectName(QStringLiteral("UPFieldName"));
    BuildControls();

    // The location of each reminder, resolved in memory from the rooms and
    // projects read once.
    QyRoom->SetSQL(QStringLiteral("SELECT HOUSE_ADD,ROOM_ID,ROOM_RECORD_ID FROM QZ_ROOM_TABLE"));
    // In QyRoom, ROOM_ADD holds the house address joined with the room number. Query also has a
    // field called ROOM_ADD, but with another content, so the two must not be confused.
    m_roomAddress = &QyRoom->AddCalculatedField(QStringLiteral("ROOM_ADD"), TFieldType::String, 120);
    QyRoom->OnCalcFields = [this](TQZDataSet& d) { QyRoomCalcFields(d); };
    // The calculation runs for every row shown: its fields are found once per reading.
    QyRoom->AfterOpen = [this](TQZDataSet& d) {
        // Kept as pointers for QyRoomCalcFields, which tests both for null because they are unset
        // until the first opening.
        m_roomHouse = d.FindField(QStringLiteral("HOUSE_ADD"));
        m_roomNumber = d.FindField(QStringLiteral("ROOM_ID"));
    };
    QyRegion->SetSQL(QStringLiteral(" SELECT REGION_RECORD_ID,REGION_NAME,ORDER_ID FROM QZ_REGION_TABLE WHERE PRIOR_ID = 'G001'"));
    // The names cross over here: HOUSE_ADD of Query receives ROOM_ADD of QyRoom, the address with
    // the number, found through ROOM_RECORD_ID. The ROOM_ADD added next receives the project's
    // name instead.
    m_houseAdd = &Query->AddLookupField(QStringLiteral("HOUSE_ADD"), QStringLiteral("ROOM_RECORD_ID"), QyRoom,
                                        QStringLiteral("ROOM_RECORD_ID"), QStringLiteral("ROOM_ADD"));
    m_projectName = &Query->AddLookupField(QStringLiteral("ROOM_ADD"), QStringLiteral("ROOT_REGION_RECORD_ID"), QyRegion,
                                           QStringLiteral("REGION_RECORD_ID"), QStringLiteral("REGION_NAME"));
    // This is the field that combines the two lookups. The find dialog knows it by the same name,
    // which FindFormDialogPopupWindow compares against, so a rename has to be made in both places.
    m_location = &Query->AddCalculatedField(QStringLiteral("NEW_ROOM_ADD"), TFieldType::String, 120);
    m_location->SetDisplayWidth(60);
    Query->OnCalcFields = [this](TQZDataSet& d) { QueryCalcFields(d); };
    SetupAwakeQuery(*Query, *UpdateSQL1, Definitions);
    SetupRoomLayoutQuery(*QyFieldName, *UPFieldName);
    // The report templates reach the list as "M,ClientAwakeForm.Query".
    RegisterNamedDataSet(QStringLiteral("ClientAwakeForm.Query"), Query);

    FindFormDialog = new TFindFormDialog(this);
    FindFormDialog->setObjectName(QStringLiteral("FindFormDialog"));
    FindFormDialog->Caption = QStringLiteral("事务提醒资料");
    FindFormDialog->PopupWindow = [this](QString& v, QString& id, QString& f) { FindFormDialogPopupWindow(v, id, f); };

    // The command bar: 设置 and 审核 after the moves, then 打印 and 关闭.
    Button_Other->setText(QStringLiteral("设置"));
    button_check->setText(QStringLiteral("审核"));
    // With another kind of layout the cast gives null and the buttons simply keep their places.
    if (auto* bar = qobject_cast<QHBoxLayout*>(ToolBar1->layout()))
        for (QWidget* b : {static_cast<QWidget*>(button_First), static_cast<QWidget*>(button_Prior),
                           static_cast<QWidget*>(button_next), static_cast<QWidget*>(button_Last),
                           static_cast<QWidget*>(Button_Other), static_cast<QWidget*>(button_check),
                           static_cast<QWidget*>(button_print), static_cast<QWidget*>(button_close)}) {
            // Taking a button out and adding it again moves it to the end of the bar. Done for the
            // eight in turn, this leaves them last and in the order listed, with the remaining
            // buttons in front.
            bar->removeWidget(b);
            bar->addWidget(b);
        }
    ShowRecordButtons(true);
    // 审核 follows the data source's rule of the new-record button.
    DS->ButtonCheck = nullptr;
    DS->ButtonNew = button_check;
    button_find->OnClick = [this](QObject* s) { button_findClick(s); };
    button_print->OnClick = [this](QObject* s) { button_printClick(s); };
    Button_Other->OnClick = [this](QObject* s) { Button_OtherClick(s); };
}

// The handlers run here, while the object is still whole; from a base destructor a virtual call
// would no longer reach the overrides of this class.
TClientAwakeForm::~TClientAwakeForm() { RunDestroyHandlers(); }

// Called early in the constructor. It relies on Panel1, DS and Query from the base form, and it
// connects the tree only after its nodes exist, so filling the tree cannot start a reading.
void TClientAwakeForm::BuildControls()
{
    auto* h = new QHBoxLayout(Panel1);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    TreeView1 = new TQZTreeView(Panel1);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(false);
    TreeView1->setItemsExpandable(false);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setFixedWidth(kTreeWidth);
    // The position of a caption is its range index: LoadAwakeRange passes the top-level position
    // straight to AwakeRange. Captions and ranges must therefore keep the same order.
    for (const QString& caption : AwakeRangeCaptions())
        new QTreeWidgetItem(TreeView1, QStringList{caption});
    h->addWidget(TreeView1);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    Panel3 = new QFrame(Panel1);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedHeight(22);
    QZ3DLabel1 = new TQZ3DLabel(Panel3);
    QZ3DLabel1->setObjectName(QStringLiteral("QZ3DLabel1"));
    QZ3DLabel1->SetAutoSize(false);
    QZ3DLabel1->SetAlignment(Qt::AlignHCenter);
    QZ3DLabel1->SetCaption(kConditionCaption);
    QZ3DLabel1->setGeometry(5, 2, 600, 18);
    right->addWidget(Panel3);

    DBGrid1 = new TQZNDBGrid(Panel1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DS);
    DBGrid1->SetTitleColor(kTitleColor);
    DBGrid1->SetFooterColor(ColorOf(kFooterColor));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    Query->DBNGride = DBGrid1;
    right->addWidget(DBGrid1, 1);

    auto* bottom = new QFrame(Panel1);
    bottom->setObjectName(QStringLiteral("Panel4"));
    bottom->setFixedHeight(24);
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(2, 0, 2, 0);
    SpeedButton2 = new QPushButton(QStringLiteral("相关房产和客户资料"), bottom);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    bottomRow->addWidget(SpeedButton2);
    bottomRow->addStretch(1);
    right->addWidget(bottom);
    h->addLayout(right, 1);

    // A right click opens no menu. The custom policy only emits this signal, and the handler goes
    // straight to restoring the default grid layout.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            QZGuarded([this] { DBGrid1->RestoreDefaultLayout(); }, this));
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, QZGuarded([this] { DBGrid1DblClick(); }, this));
    DBGrid1->OnApplyCellAttr = [this](TQZGridView*, TQZField* f, int row, TCellCanvas& c, TGridDrawState s) {
        DBGrid1ApplyCellAttr(f, row, c, s);
    };
    connect(SpeedButton2, &QPushButton::clicked, this, QZGuarded([this] { SpeedButton2Click(); }, this));
    connect(TreeView1, &TQZTreeView::Change, this,
            QZGuarded([this](QTreeWidgetItem* node) { TreeView1Change(node); }, this));
}

void TClientAwakeForm::FormCreate()
{
    // The window fills the main window's area.
    FixChildAreaSize(this);
    TQZDForm::FormCreate();
    // One field table serves the query, the grid and the find dialog, and the field order is
    // derived from it as well, so it has to be filled before the lines that hand it on.
    FieldsData = AwakeFieldsData();
    Query->SetFieldsData(FieldsData);
    Query->FieldOrder = AwakeFieldOrder(FieldsData);
    DBGrid1->SetFieldsData(FieldsData);
    ComposeName = kAwakeRightsGroup;
    ProgramName = kAwakeRightsProgram;
    TreeView1->HookEvents();
    // After the form's settings, which give every grid the session colours.
    DBGrid1->SetColor(kGridColor);
    DBGrid1->FormName = QStringLiteral("ClientAwakeForm");
    DBGrid1->LayoutTable = QStringLiteral("SYS_ROOM_AWAKE_TABLE");
    DBGrid1->DatabaseName = kDataBaseAlias;
    DBGrid1->UserID = SessionUserID;
    FindFormDialog->SetFieldsData(FieldsData);
    FindFormDialog->Color = SessionEditColor;
    FindFormDialog->ColorNotOnFocus = SessionEditColor;
    FindFormDialog->ColorOnFocus = SessionFocusColor;
    FindFormDialog->ShowAllDataButton = true;
}

void TClientAwakeForm::FormShow()
{
    TQZDForm::FormShow();
    // The definitions are stamped and installed before a tree node is selected below, because that
    // selection is what leads to the first reading of Query.
    Definitions.Stamp();
    Definitions.Install(*Query);
    // Skipped when the query is already open, so showing the window again leaves the loaded room
    // fields as they are.
    if (!QyFieldName->Active())
        EnsureDefaultRoomFields(*QyFieldName);
    GetDecimalSetting(kDecimalSaleMoney, MoneyDecimals, MoneyRoundRule);
    GetDecimalSetting(kDecimalSalePrice, PriceDecimals, PriceRoundRule);
    // The start-up range only comes with the start-up condition.
    int node = FindCondition.Sql.isEmpty() ? 0 : StartNode;
    // An index outside the tree falls back to the first range: with eleven nodes, 10 is kept,
    // while -1 and 11 both become 0.
    if (node < 0 || node >= TreeView1->topLevelItemCount())
        node = 0;
    // No list is read directly here; the Change event of the tree does it through TreeView1Change.
    TreeView1->setCurrentItem(TreeView1->topLevelItem(node));
}

void TClientAwakeForm::FormDestroy()
{
    TQZDForm::FormDestroy();
    // The pickers are created without a parent widget, so no Qt parent deletes them; these
    // pointers are their only owners.
    m_employeePicker.reset();
    m_roomPicker.reset();
    m_projectPicker.reset();
}

void TClientAwakeForm::FormActivate() { SessionHelpContext = 22; }

int TClientAwakeForm::SelectedRange() const
{
    QTreeWidgetItem* node = TreeView1->currentItem();
    return node ? TreeView1->indexOfTopLevelItem(node) : -1;
}

void TClientAwakeForm::SetConditionLabel(const QString& text)
{
    QZ3DLabel1->SetCaption(text);
    // The label follows the bar with 10 pixels to spare: a bar of 610 gives 600. For a bar
    // narrower than 10 the result is held at 0, since a widget cannot have a negative width.
    QZ3DLabel1->setFixedWidth(qMax(0, Panel3->width() - 10));
}

void TClientAwakeForm::TreeView1Change(QTreeWidgetItem* node)
{
    // The tree can report that no node is current; the list then stays as it was last read.
    if (!node)
        return;
    // The flag is used up by the first change of node. Left set, it would overwrite the text of a
    // later search with the start-up text as soon as another range is chosen.
    if (OpenedAtStartUp) {
        OpenedAtStartUp = false;
        SetConditionLabel(kConditionCaption + QStringLiteral("状态 等于 有效提醒"));
    }
    LoadAwakeRange(TreeView1->indexOfTopLevelItem(node));
}

bool TClientAwakeForm::ProjectFilterApplies() const
{
    // The three conditions must hold together: project rights are switched on, the user is no
    // administrator, and Rights.Currency is not granted. Either of the last two lifts the filter.
    return SessionProjectRights && !SessionIsAdmin && !Rights.Currency;
}

void TClientAwakeForm::LoadAwakeRange(int index)
{
    // Each part adds its text and its values in the same step, because the values are bound to the
    // question marks by position. A condition with one value, a date range with two and the
    // project filter give four values, in exactly that order.
    QStringList where;
    QVariantList params;
    if (!FindCondition.Sql.isEmpty()) {
        where << FindCondition.Sql;
        params << FindCondition.Params;
    }
    const TBoundSQL dates = AwakeRangeCondition(AwakeRange(index, LocalNow().date()), QStringLiteral("AWAKE_DATE"),
                                                Query->Database().Dialect());
    // An empty text means that the range sets no limit by date, so nothing is added.
    if (!dates.Sql.isEmpty()) {
        where << dates.Sql;
        params << dates.Params;
    }
    if (ProjectFilterApplies()) {
        where << QStringLiteral("ROOT_REGION_RECORD_ID IN (SELECT REGION_RECORD_ID FROM SYS_USER_REGION_RIGHT_TABLE "
                                "WHERE USE_ID = ?)");
        params << SessionUserID;
    }
    QString sql = QStringLiteral("SELECT * FROM QZ_ROOM_AWAKE_TABLE");
    // The parts are joined as they stand, so a condition that contains OR must bring its own
    // parentheses. With no parts the WHERE is left out altogether.
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    // AWAKE_ID settles the order of reminders that fall on the same date.
    sql += QStringLiteral(" ORDER BY AWAKE_DATE,AWAKE_ID");
    // The rooms and projects are read with the first list and kept.
    if (!QyRoom->Active())
        QyRoom->Open();
    // Both lookup sources have to be open before Query is, since its location fields are found in
    // them.
    if (!QyRegion->Active())
        QyRegion->Open();
    Query->CloseData();
    Query->SetSQL(sql);
    Query->SetParams(params);
    Query->OpenData();
}

void TClientAwakeForm::QyRoomCalcFields(TQZDataSet&)
{
    // The two texts are joined without a separator: "A座" and "301" give "A座301".
    if (m_roomHouse && m_roomNumber)
        m_roomAddress->SetAsString(m_roomHouse->AsString() + m_roomNumber->AsString());
}

void TClientAwakeForm::QueryCalcFields(TQZDataSet&)
{
    const QString room = m_houseAdd->AsString();
    // The room's address wins. A reminder whose room lookup gives an empty text shows the
    // project's name instead.
    m_location->SetAsString(room.isEmpty() ? m_projectName->AsString() : room);
}

void TClientAwakeForm::DBGrid1ApplyCellAttr(TQZField*, int row, TCellCanvas& canvas, TGridDrawState state)
{
    // The date is taken anew for each cell, so a window left open past midnight passes on the new
    // day when it repaints, although its rows still come from the last reading.
    AwakeCellColors(*Query, row, canvas, state & TGridDrawFlag::gdSelected, LocalNow().date());
}

void TClientAwakeForm::button_findClick(QObject*)
{
    // A search works within the chosen range, so a node is required before the dialog opens.
    const int node = SelectedRange();
    if (node < 0) {
        ShowMsg(QStringLiteral("必须选择一个事务提醒日期范围(节点)"));
        return;
    }
    // Cancelling leaves the condition, the label and the list untouched.
    if (!FindFormDialog->Execute())
        return;
    // The search replaces the condition, the start-up one included.
    FindCondition = {};
    // When the user asks for all data, the condition stays empty, but the date range and the
    // project filter still apply in LoadAwakeRange.
    if (!FindFormDialog->GetAllData()) {
        const TFindCondition c = FindFormDialog->Condition();
        FindCondition = {c.Sql, c.Params};
    }
    QString shown;
    FindFormDialog->SetQuery(shown);
    SetConditionLabel(kConditionCaption + shown);
    LoadAwakeRange(node);
}

// Serves the fields of the find dialog that are filled from a picker. Value and ID are references,
// so the choice goes back through them; for other field names nothing happens.
void TClientAwakeForm::FindFormDialogPopupWindow(QString& Value, QString& ID, QString& FieldName)
{
    if (FieldName == QLatin1String("NEW_ROOM_ADD")) {
        if (!m_projectPicker)
            m_projectPicker = std::make_unique<TSelectRegionNameRootForm>();
        PickProjectForFind(*m_projectPicker, Value, ID);
    } else if (FieldName == QLatin1String("AWAKE_NAME")) {
        SelectAwakeName(Value, ID);
    } else if (FieldName == QLatin1String("AWAKE_RESULT")) {
        SelectAwakeResult(Value, ID);
    } else if (FieldName == QLatin1String("AWAKE_EMPLOYEE_NAME")) {
        SelectEmployeeName(KeptEmployeePicker(), Value, ID);
    }
}

// The find dialog, the editor and the room viewer share this one picker. The reference stays valid
// until FormDestroy releases it.
TSelectEmployeeForm& TClientAwakeForm::KeptEmployeePicker()
{
    if (!m_employeePicker)
        m_employeePicker = std::make_unique<TSelectEmployeeForm>();
    return *m_employeePicker;
}

void TClientAwakeForm::RunEditor(bool add, bool edit)
{
    // The result is not needed here; the call makes sure that the picker exists before its raw
    // pointer is given to the editor below.
    KeptEmployeePicker();
    if (!m_roomPicker) {
        m_roomPicker = std::make_unique<TSelectRegionRoomForm>();
        m_roomPicker->AllowRegionPick = true;
    }
    auto editor = MakeForm<TEditRoomAwakeForm>(nullptr);
    // The editor only borrows the pickers and Query, so it has to be gone before they are; it is
    // destroyed before this method ends.
    editor->EmployeePicker = m_employeePicker.get();
    editor->RoomPicker = m_roomPicker.get();
    editor->Rights = Rights;
    editor->Query = Query;
    editor->AddOnShow = add;
    editor->EditOnShow = edit;
    // Its prints read this window's list.
    editor->PrintDataSetName = QStringLiteral("M,ClientAwakeForm.Query");
    ForceFocus(editor.get());
    RunModal(*editor);
    editor.reset();
    // The editor worked on the same Query, so the list's own field table is applied again after it
    // is gone.
    Query->SetFieldsData(FieldsData);
}

void TClientAwakeForm::button_addClick(QObject*)
{
    OpenEditQuery();
    RunEditor(true, false);
}

void TClientAwakeForm::button_editClick(QObject*)
{
    OpenEditQuery();
    // A true result means refused. The check stands before the editor opens, whereas adding has no
    // existing record to check and goes without it.
    if (AwakeOwnershipRefused(Query, Rights, TAwakeCommand::Modify))
        return;
    RunEditor(false, true);
}

void TClientAwakeForm::DBGrid1DblClick()
{
    // With both flags false the editor opens on the current row without starting to add or edit.
    if (Query->Active())
        RunEditor(false, false);
}

void TClientAwakeForm::button_deleteClick(QObject* Sender)
{
    // The ownership check has to come before the base class, which carries out the deletion.
    if (AwakeOwnershipRefused(Query, Rights, TAwakeCommand::Delete))
        return;
    TQZDForm::button_deleteClick(Sender);
}

void TClientAwakeForm::button_checkClick(QObject*)
{
    if (Query->Active() && !Query->IsEmpty())
        VerifyAwakeRecord(*Query, Rights, false, this);
}

void TClientAwakeForm::Button_OtherClick(QObject*)
{
    TSetAwakeAutoIDForm dialog;
    RunModal(dialog);
}

void TClientAwakeForm::SpeedButton2Click()
{
    if (!Query->Active() || Query->IsEmpty()) {
        ShowMsg(QStringLiteral("没有事务提醒资料,不能有相关房产资料"));
        return;
    }
    // A reminder may belong to a project without a room. Its room field then holds a marker, which
    // must not be passed to the viewer as a record ID.
    const QString room = Query->FieldByName(QStringLiteral("ROOM_RECORD_ID")).AsString();
    if (IsNoRoomMarker(room)) {
        ShowMsg(QStringLiteral("没有该事务提醒资料的相关房产资料"));
        return;
    }
    TShowEditRoomInput input;
    input.RoomRecordID = room;
    input.QyFieldName = QyFieldName;
    input.EmployeePicker = &KeptEmployeePicker();
    input.MoneyDecimalNumber = MoneyDecimals;
    input.MoneySetAbandon = MoneyRoundRule;
    input.PriceDecimalNumber = PriceDecimals;
    input.PriceSetAbandon = PriceRoundRule;
    // Disabled so that a second click cannot start another viewer while this one runs.
    SpeedButton2->setEnabled(false);
    // The button comes back also when the viewer fails.
    QZGuard([&] { RunFormWithInput(input, nullptr); }, this);
    SpeedButton2->setEnabled(true);
}

void TClientAwakeForm::button_printClick(QObject*)
{
    TSelectPrintTableInput request;
    request.PrintIndex = QStringLiteral("SellClientRoomFormRadio4");
    request.TemplateKind = 1;
    request.KindCaption = kAwakeTemplateCaption;
    request.PrintFields = AwakePrintFields(false, true, true);
    // The part after "M," must match the name registered in the constructor; changing only one of
    // them would break the reference.
    request.MasterDataSetRef = QStringLiteral("M,ClientAwakeForm.Query");
    request.DefaultDataSet = Query;
    request.TemplateTable = kAwakeTemplateTable;
    request.ExcelEnabled = true;
    request.ExcelDataSet = Query;
    request.ExcelReportName = QStringLiteral("房产事务提醒资料");
    request.ExcelColumns = AwakeExcelColumns(true);
    RunAwakePrint(request, *Query, this);
}
