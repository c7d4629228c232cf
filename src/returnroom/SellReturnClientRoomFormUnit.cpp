/*
 * Runs a window that lists the returned rooms under a chosen tree node, or the payments received
 * on them. The tree sets CurrentNodeID, the view switch decides which list loads, and each list
 * keeps its own region filter, find condition and sort in a TReturnListView. FormCreate has to run
 * before FormShow: it builds the columns and checks, while FormShow brings rights and status rules
 * before the first load. Adding and editing happen in a separate editor that works on this
 * window's query, whose hooks fill a new record, derive values on save and may refuse a delete.
 */
#include "SellReturnClientRoomFormUnit.h"

#include "QZColorUnit.h"
#include "QZDataSourceUnit.h"
#include "QZDbError.h"
#include "QZExcelUnit.h"
#include "QZFormInputRecords.h"
#include "QZErrorUnit.h"
#include "QZFormInputUnit.h"
#include "QZFormRegistry.h"
#include "QZIdTableUnit.h"
#include "QZListRoutinesUnit.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZRoomFieldUnit.h"
#include "QZRoomStatusRightsUnit.h"
#include "QZSessionUnit.h"
#include "QZTreeConditionUnit.h"
#include "QZTreeViewUnit.h"
#include "QZUpdateSQL.h"
#include "QZValuePickerUnit.h"
#include "ReturnRoomColumnsUnit.h"
#include "ReturnRoomInputsUnit.h"
#include "ReturnRoomRecordUnit.h"
#include "RoomRecordUnit.h"
#include "SalesReportFrameUnit.h"
#include "SelectPickersUnit.h"
#include "ShowReturnRoomFormUnit.h"

#include <QScopeGuard>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kRootName = QStringLiteral("房产项目");
const QString kProgram = QStringLiteral("退房客户资料录入编辑");
// The payments view takes its rights from this program and not from the window's own, so a user
// may see the returned rooms without seeing the receipts.
const QString kReceiptProgram = QStringLiteral("房产销售收款资料管理");
const QString kAwakeProgram = QStringLiteral("房产事务提醒资料管理");
const QString kFindText = QStringLiteral("查找条件：");
// The order used when no sort is chosen or when the chosen key does not pass SafeSortKey.
const QString kDefaultRoomOrder = QStringLiteral(" ORDER BY HOUSE_ORDER_ID,ROOM_ID");
// The join already has a WHERE, so further conditions are added with AND. The returned-room table
// is B here, and the region filter for this list has to be built with the same alias.
const QString kPaymentSelect = QStringLiteral(
    "SELECT A.*,B.HOUSE_ADD,B.ROOM_ID,B.CLIENT_NAME,B.HOUSE_ORDER_ID FROM QZ_ROOM_PAY_MONEY_TABLE A,QZ_RETURN_ROOM_TABLE B "
    "WHERE A.ROOM_RECORD_ID = B.ROOM_RECORD_ID");
// Indexed by the sort dialog's answer less one, so these entries have to stay in the order of its
// captions: date, address, amount.
const QString kPaymentOrders[] = {
    QStringLiteral(" ORDER BY A.PAY_ROOM_DATE,B.HOUSE_ORDER_ID,B.ROOM_ID,B.CLIENT_NAME,A.PAY_ROOM_MONEY DESC"),
    QStringLiteral(" ORDER BY B.HOUSE_ORDER_ID,B.ROOM_ID,B.CLIENT_NAME,A.PAY_ROOM_DATE,A.PAY_ROOM_MONEY DESC"),
    QStringLiteral(" ORDER BY A.PAY_ROOM_MONEY DESC,A.PAY_ROOM_DATE,B.HOUSE_ORDER_ID,B.ROOM_ID,B.CLIENT_NAME")};
// The unverified payments' colour.
constexpr TColor kUnverifiedColor = 15531993;
constexpr TColor kTreePanelColor = 14875896;
constexpr TColor kPaymentGridColor = 16777190;

QToolButton* Button(QWidget* parent, const char* name, const char* caption, int width, int height = 26)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromUtf8(caption));
    b->setFixedSize(width, height);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// Describes one uniqueness check. The statement is given open-ended, up to its WHERE, and the
// columns to compare stand in Keys, which is filled by index, so the list must fit the slots
// TCheckData has. With ask set, a duplicate is put to the user as a question. The SQL is converted
// from Latin-1 and only the message from UTF-8, so Chinese text belongs in the message alone.
TCheckData UniqueCheck(const QStringList& keys, const char* sql, const char* message, const char* focus, bool ask = false)
{
    TCheckData c;
    for (int i = 0; i < keys.size(); ++i)
        c.Keys[size_t(i)] = {keys[i], keys[i], {}, {}, QStringLiteral("C")};
    c.SQL = QString::fromLatin1(sql);
    c.Message = QString::fromUtf8(message);
    c.FocusField = QString::fromLatin1(focus);
    c.Unique = true;
    c.Ask = ask;
    return c;
}

// Describes how one column of a new row is filled. In the uses below, kind A comes with a ready
// value, T with a length and a prefix letter, and Y with a length alone.
TInsertData Insert(const char* field, const char* kind, int length = 0, const QString& value = {}, const char* prefix = "")
{
    TInsertData e;
    e.FieldName = QString::fromLatin1(field);
    e.Kind = QString::fromLatin1(kind);
    e.Length = length;
    e.Value = value;
    e.Prefix = QString::fromLatin1(prefix);
    return e;
}

// A sort key a layout row brings: each of its columns a plain name.
bool SafeSortKey(const QString& orderBy)
{
    // Column names in an ORDER BY cannot be bound as parameters, so the key is tested name by name
    // before it is joined into a statement. For example " ORDER BY HOUSE_ORDER_ID,ROOM_ID DESC"
    // loses its first words, splits into HOUSE_ORDER_ID and ROOM_ID DESC, and the second part is
    // cut to ROOM_ID; one refused name refuses the whole key.
    QString keys = orderBy;
    keys.remove(QStringLiteral(" ORDER BY "));
    for (QString part : keys.split(QLatin1Char(','))) {
        part = part.trimmed();
        // The five characters cut are the space and DESC. The match is case sensitive, so a
        // lower-case desc stays in the part and goes to the name test with it.
        if (part.endsWith(QLatin1String(" DESC")))
            part.chop(5);
        if (!IsSafeColumnName(part))
            return false;
    }
    return true;
}

// The position is the house address followed directly by the room number, with no separator. The
// query has to deliver both columns, which is why the payments' statement takes them from the
// joined table. OnCalcFields is assigned, so another calculation for the same query has to go into
// this handler.
void AddCalculatedPosition(TQZQuery* query)
{
    query->AddCalculatedField(QStringLiteral("ROOM_ADD"), TFieldType::String, 100).SetDisplayWidth(40);
    query->OnCalcFields = [](TQZDataSet& d) {
        d.FieldByName(QStringLiteral("ROOM_ADD"))
            .SetAsString(d.FieldByName(QStringLiteral("HOUSE_ADD")).AsString() + d.FieldByName(QStringLiteral("ROOM_ID")).AsString());
    };
}

} // namespace

// PrintFields is initialised from RoomColumns, so RoomColumns has to be declared before it in the
// class: members are initialised in the order of their declaration, not of this list.
TSellReturnClientRoomForm::TSellReturnClientRoomForm(QWidget* owner)
    : TQZTreeForm(owner), UpRoomStatus(new TQZUpdateSQL(this)), QyMoney(new TQZQuery(this)), UPManey(new TQZUpdateSQL(this)),
      DSMoney(new TQZDataSource(this)), QyStatusColor(new TQZQuery(this)), QyRoomModel(new TQZDataSet(this)),
      QyFieldName(new TQZQuery(this)), UPFieldName(new TQZUpdateSQL(this)), FindFormDialog(new TFindFormDialog(this)),
      RoomColumns(MakeReturnRoomColumns()), PrintFields(RoomColumns.PrintFields), CurrentNodeID(kTreeRootID),
      CurrentNodeName(kRootName)
{
    setObjectName(QStringLiteral("SellReturnClientRoomForm"));
    setWindowTitle(QStringLiteral("退房客户资料录入编辑窗口"));
    QyMoney->setObjectName(QStringLiteral("QyMoney"));
    // The controls come first, because BuildQueries hands the grids and the payments' button to
    // the queries and data sources.
    BuildControls();
    BuildQueries();
}

// Called here and not left to a base destructor, where a virtual call would no longer reach this
// class's overrides and its own members would be gone.
TSellReturnClientRoomForm::~TSellReturnClientRoomForm() { RunDestroyHandlers(); }

void TSellReturnClientRoomForm::BuildControls()
{
    button_check->setText(QStringLiteral("审核"));
    // Rows are edited in the editor window and not in the grids, so save and cancel have no use
    // here.
    button_save->setVisible(false);
    button_cancel->setVisible(false);
    ShowRecordButtons(false);
    // Find and print serve both lists, so their handlers look at the view switch at each click
    // instead of being tied to one query.
    button_find->OnClick = [this](QObject* s) { button_findClick(s); };
    button_print->OnClick = [this](QObject* s) { button_printClick(s); };

    const TTreeFrame frame =
        BuildTreeFrame({.TreePanel = "Panel3", .TreeColor = kTreePanelColor, .Heading = "Panel2", .Pages = "PanelMain",
                        .NodeExpanding = [this](QTreeWidgetItem* node) { QZTreeViewExpanding(node); },
                        .NodeChanged = [this](QTreeWidgetItem* node) { QZTreeViewChange(node); }});
    Panel3 = frame.TreePanel;
    Panel2 = frame.Heading;
    PanelMain = frame.Pages;

    // The returned rooms, with the bar of the sale's windows.
    PanelRoom = NamedFrame(PanelMain, "PanelRoom");
    auto* rooms = new QVBoxLayout(PanelRoom);
    rooms->setContentsMargins(0, 0, 0, 0);
    rooms->setSpacing(0);
    DBGrid1 = new TQZNDBGrid(PanelRoom);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DS);
    DBGrid1->SetFooterRowCount(1);
    DBGrid1->SetSumListActive(true);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right click opens no menu; it goes straight to restoring the default column layout. The
    // payments grid does the same.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, QZGuarded([this] { DBGrid1->RestoreDefaultLayout(); }, this));
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, QZGuarded([this] { DBGrid1DblClick(); }, this));
    DBGrid1->OnApplyCellAttr = [this](TQZGridView*, TQZField*, int row, TCellCanvas& canvas, TGridDrawState state) {
        DBGrid1ApplyCellAttr(row, canvas, state);
    };
    rooms->addWidget(DBGrid1, 1);
    Panel8 = NamedFrame(PanelRoom, "Panel8", QFrame::Panel);
    Panel8->setFixedHeight(34);
    Panel10 = NamedFrame(Panel8, "Panel10");
    int x = 0;
    // Each entry pairs the address of a button member with its object name and caption, so that
    // one loop can create the button and store it in the member.
    const std::pair<QToolButton**, std::pair<const char*, const char*>> bar[] = {
        {&SpeedButton4, {"SpeedButton4", "相关房产图片"}},         {&SpeedButton8, {"SpeedButton8", "相关文档资料"}},
        {&Model_Picture_Button, {"Model_Picture_Button", "附属房产设施"}}, {&SpeedButton9, {"SpeedButton9", "销售人员资料"}},
        {&Room_Client_Button, {"Room_Client_Button", "代办费用资料"}},   {&Client_Ought_Button, {"Client_Ought_Button", "房产付款计划"}},
        {&SpeedButton7, {"SpeedButton7", "房产销售收款"}},         {&SpeedButton6, {"SpeedButton6", "事务提醒资料"}}};
    for (const auto& b : bar) {
        *b.first = Button(Panel10, b.second.first, b.second.second, 90);
        (*b.first)->move(x, 4);
        x += 93;
    }
    // Each button takes 93 pixels, 90 for itself and 3 for the gap. The eighth starts at 651 and x
    // ends at 744, so taking off the last gap gives a panel 741 wide, which ends exactly at the
    // last button.
    Panel10->setFixedSize(x - 3, 32);
    for (const auto& b : bar) {
        // The handler keeps a copy of the button's pointer. It must not refer to the array or its
        // entries, which end with this method while the connection stays.
        QToolButton* button = *b.first;
        connect(button, &QToolButton::clicked, this, QZGuarded([this, button] { SaleBarClick(button); }, this));
    }
    KeepCentred(Panel8, Panel10);
    rooms->addWidget(Panel8);
    PanelMain->addWidget(PanelRoom);

    // The payments, with the button to their returned room.
    PanelMoney = NamedFrame(PanelMain, "PanelMoney");
    auto* money = new QVBoxLayout(PanelMoney);
    money->setContentsMargins(0, 0, 0, 0);
    money->setSpacing(0);
    DBGrid2 = new TQZNDBGrid(PanelMoney);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->SetDataSource(DSMoney);
    DBGrid2->SetFooterRowCount(1);
    DBGrid2->SetSumListActive(true);
    DBGrid2->setAutoFillBackground(true);
    // Both base roles get the same colour, so that alternating rows do not show as stripes.
    QPalette gridPalette = DBGrid2->palette();
    gridPalette.setColor(QPalette::Base, ColorOf(kPaymentGridColor));
    gridPalette.setColor(QPalette::AlternateBase, ColorOf(kPaymentGridColor));
    DBGrid2->setPalette(gridPalette);
    DBGrid2->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid2, &QWidget::customContextMenuRequested, this, QZGuarded([this] { DBGrid2->RestoreDefaultLayout(); }, this));
    DBGrid2->OnApplyCellAttr = [this](TQZGridView*, TQZField*, int row, TCellCanvas& canvas, TGridDrawState state) {
        DBGrid2ApplyCellAttr(row, canvas, state);
    };
    money->addWidget(DBGrid2, 1);
    Panel27 = NamedFrame(PanelMoney, "Panel27", QFrame::Panel);
    Panel27->setFixedHeight(34);
    Panel28 = NamedFrame(Panel27, "Panel28");
    SpeedButton10 = Button(Panel28, "SpeedButton10", "相关退房客户资料", 160);
    SpeedButton10->move(0, 4);
    Panel28->setFixedSize(160, 32);
    KeepCentred(Panel27, Panel28);
    connect(SpeedButton10, &QToolButton::clicked, this, QZGuarded([this] { SpeedButton10Click(); }, this));
    money->addWidget(Panel27);
    PanelMain->addWidget(PanelMoney);

    // The view switch.
    const TViewSwitch view = AddViewSwitch(
        {.Bar = "Panel9", .Inner = "Panel6",
         .Choices = {{"RadioButton1", QStringLiteral("显示编辑退房客户资料"), [this] { RadioButton1Click(); }},
                     {"RadioButton2", QStringLiteral("显示退房客户付款资料"), [this] { RadioButton2Click(); }}}});
    Panel9 = view.Bar;
    Panel6 = view.Inner;
    // The index follows the order of Choices above: 0 is the rooms, 1 the payments. RoomsShown and
    // LoadReturnPaymentList decide by these two buttons, so reordering the choices without
    // changing this would swap the views.
    RadioButton1 = view.Buttons[0];
    RadioButton2 = view.Buttons[1];
}

void TSellReturnClientRoomForm::BuildQueries()
{
    // The returned rooms: the stored columns, the status word and the model
    // name looked up, the position calculated.
    Query->StoreTableName(kReturnRoomTable);
    Query->ActiveStatus = true;
    Query->DBNGride = DBGrid1;
    // STATUS and ROOM_MODEL are found by id in other data sets, so those have to be open for the
    // words to appear in the list. They are not stored in the table under these names, which also
    // matters when a sort on them is sent to the database.
    Query->AddLookupField(QStringLiteral("STATUS"), QStringLiteral("ROOM_STATUS_ID"), QyStatusColor,
                          QStringLiteral("ROOM_STATUS_ID"), QStringLiteral("ROOM_STATUS"));
    Query->AddLookupField(QStringLiteral("ROOM_MODEL"), QStringLiteral("MODEL_RECORD_ID"), QyRoomModel,
                          QStringLiteral("MODEL_RECORD_ID"), QStringLiteral("ROOM_MODEL"));
    AddCalculatedPosition(Query);
    // One list has two writers: UpdateSQL1 saves whole rows, UpRoomStatus only what a verify
    // changes. QueryBeforePost tells a save from a verify by the writer the query holds at that
    // moment.
    SetupReturnRowWriter(*UpdateSQL1);
    SetupReturnStatusWriter(*UpRoomStatus);
    Query->AfterInsert = [this](TQZDataSet& d) { QueryAfterInsert(d); };
    Query->BeforePost = [this](TQZDataSet& d) { QueryBeforePost(d); };
    Query->BeforeDelete = [this](TQZDataSet& d) { QueryBeforeDelete(d); };
    // A status completed elsewhere meanwhile is refused by the hook's first guard.
    Query->DeleteHookReadsStatus = true;
    // The returned rooms' data source drives add, edit, delete and verify;
    // the payments' print, verify, find and the moves.
    DS->ButtonPrint = nullptr;
    DS->ButtonFind = nullptr;
    DS->ButtonFirst = DS->ButtonPrior = DS->ButtonNext = DS->ButtonLast = nullptr;
    DS->OnStateChange = [this](QObject*) { DSStateChange(); };

    QyMoney->StoreTableName(kReturnPayTable);
    QyMoney->SetCachedUpdates(true);
    QyMoney->DBNGride = DBGrid2;
    AddCalculatedPosition(QyMoney);
    SetupReturnPaymentWriter(*QyMoney, *UPManey);
    QyMoney->QZDS = DSMoney;
    DSMoney->SetDataSet(QyMoney);
    // Without automatic editing, typing in the grid does not put a payment into edit, a state in
    // which DSStateChange would lock the view switch.
    DSMoney->SetAutoEdit(false);
    DSMoney->ActiveColor = true;
    DSMoney->ButtonPrint = button_print;
    DSMoney->ButtonCheck = button_check;
    DSMoney->ButtonFind = button_find;
    DSMoney->ButtonFirst = button_First;
    DSMoney->ButtonPrior = button_Prior;
    DSMoney->ButtonNext = button_next;
    DSMoney->ButtonLast = button_Last;
    DSMoney->SpeedButton1 = SpeedButton10;
    DSMoney->OnStateChange = [this](QObject*) { DSStateChange(); };

    QyStatusColor->SetCachedUpdates(true);
    QyStatusColor->SetSQL(QStringLiteral("SELECT  *  FROM  QZ_RETURN_ROOM_STATUS_TABLE ORDER BY STATUS_TYPE"));
    // Tied to the open itself, so the colours follow the status rows each time the query is
    // opened; both FormCreate and FormShow open it.
    QyStatusColor->AfterOpen = [this](TQZDataSet&) { RefreshStatusColors(); };
    // Only the statement is set here. LoadReturnRoomList closes and opens the models at each load,
    // so that names added meanwhile are found.
    QyRoomModel->SetSQL(QStringLiteral("SELECT MODEL_RECORD_ID,ROOM_MODEL FROM QZ_ROOM_MODEL_TABLE"));
    SetupRoomLayoutQuery(*QyFieldName, *UPFieldName);

    FindFormDialog->PopupWindow = [this](QString& value, QString& id, QString& field) {
        FindFormDialogPopupWindow(value, id, field);
    };
}

void TSellReturnClientRoomForm::BuildDefinitions()
{
    PaymentFields = ReturnPaymentColumns();
    QyMoney->SetFieldsData(PaymentFields);
    DBGrid2->SetFieldsData(PaymentFields);
    // The array has 31 entries for 21 columns. An entry without a name is an unused slot and must
    // not enter the field order.
    for (const TFieldsData& d : PaymentFields)
        if (!d.FieldName.isEmpty())
            QyMoney->FieldOrder << d.FieldName;
    const QString roomId = QStringLiteral("ROOM_ID"), region = QStringLiteral("REGION_RECORD_ID"),
                  record = QStringLiteral("ROOM_RECORD_ID");
    // A room number counts as repeated only within its region, since ROOM_ID is compared together
    // with REGION_RECORD_ID; the same number in another region passes. The second check keeps the
    // record id unique over the whole table.
    RoomChecks = {UniqueCheck({roomId, region}, "SELECT ROOM_ID FROM QZ_RETURN_ROOM_TABLE WHERE ", "房号重复", "ROOM_ID"),
                  UniqueCheck({record}, "SELECT ROOM_RECORD_ID FROM QZ_RETURN_ROOM_TABLE WHERE ", "纪录编号重复",
                              "ROOM_RECORD_ID")};
    // A repeated receipt number is only asked about and may be saved, while the record id, checked
    // next, has no such choice.
    MoneyChecks = {UniqueCheck({QStringLiteral("PAY_ROOM_ID")}, "SELECT PAY_RECORD_ID FROM QZ_ROOM_PAY_MONEY_TABLE WHERE ",
                               "票据编号重复,是否保存", "PAY_ROOM_ID", true),
                   UniqueCheck({QStringLiteral("PAY_RECORD_ID")}, "SELECT PAY_RECORD_ID FROM QZ_ROOM_PAY_MONEY_TABLE WHERE ",
                               "纪录编号重复", "PAY_RECORD_ID")};
    Query->SetCheckData(RoomChecks);
    QyMoney->SetCheckData(MoneyChecks);
}

void TSellReturnClientRoomForm::FormCreate()
{
    // 1. The size follows the main window's usable area.
    FixChildAreaSize(this, 30);
    TQZDForm::FormCreate();
    // 2, 3, 4.
    GetDecimalSetting(kDecimalSaleMoney, MoneyDecimals, MoneyRoundRule);
    GetDecimalSetting(kDecimalSalePrice, PriceDecimals, PriceRoundRule);
    BuildDefinitions();
    // 5.
    ReceiptNumbering = IsAutoID(kIdReturnClients);
    ComposeName = kBrowserComposeName;
    ProgramName = kProgram;
    // 6. The users' own column layouts, column order kept.
    DBGrid1->FormName = QStringLiteral("SellReturnClientRoom2");
    DBGrid2->FormName = QStringLiteral("SellReturnClientRoom3");
    for (TQZNDBGrid* grid : {DBGrid1, DBGrid2}) {
        grid->LayoutTable = QStringLiteral("SYS_RETURN_CLIENT_TABLE");
        grid->UserID = SessionUserID;
        grid->SetUseFieldOrder(true);
    }
    // 7.
    FindFormDialog->Color = SessionEditColor;
    FindFormDialog->ColorNotOnFocus = SessionEditColor;
    FindFormDialog->ColorOnFocus = SessionFocusColor;
    // 8.
    QZTreeView->DataBaseName = kDataBaseAlias;
    QZTreeView->HookEvents();
    QyStatusColor->SqlType = SessionSqlType;
    // Opened before any room is loaded, so that the status words and row colours have rows to be
    // read from.
    QyStatusColor->OpenData();
    // While this is set, choosing a node records it but loads nothing. That spares a load when
    // FormShow chooses the root, since it then loads the list itself; FormActivate clears the
    // flag.
    ReloadSuppressed = true;
    // 9. The room layout (the default one into an empty table) and the lists' columns.
    EnsureDefaultRoomFields(*QyFieldName);
    // Both calls read the layout rows, so the default rows have to be in place before them. The
    // field order goes to the query and the column definitions to RoomColumns, from which query,
    // grid and find window are then set up.
    ArrangeReturnFields(*QyFieldName, *Query);
    BuildReturnColumns(*QyFieldName, RoomColumns);
    Query->SetFieldsData(RoomColumns.Fields);
    DBGrid1->SetFieldsData(RoomColumns.Fields);
    FindFormDialog->SetFieldsData(RoomColumns.Fields);
    FindFormDialog->Caption = QStringLiteral("退房客户");
    // Remembers whose columns the find window holds: 1 for the rooms, 2 for the payments.
    // button_findClick changes them only when this does not match the view.
    m_findFields = 1;
    // 10.
    QZTreeView->RootID = kTreeRootID;
    QZTreeView->RootName = kRootName;
    CurrentNodeID = kTreeRootID;
    CurrentNodeName = kRootName;
    QZTreeView->SetTreeInfo(1, {}, {}, QStringLiteral("A"), {}, 0);
}

void TSellReturnClientRoomForm::FormShow()
{
    // 1. Rights, the returned rooms' query and data source.
    TQZDForm::FormShow();
    // 2, 3, 4.
    TInsertData id = Insert("ROOM_RECORD_ID", "T", 12, {}, "O");
    // The user's name and the work date are copied into the entries here, so a later change of
    // either reaches new records only after the window is shown again.
    RoomInserts = {id, Insert("CREATE_NAME", "A", 0, SessionUserName), Insert("CREATE_DATE", "A", 0, SessionWorkDate)};
    MoneyInserts = {Insert("CREATE_NAME", "A", 0, SessionUserName), Insert("CREATE_DATE", "A", 0, SessionWorkDate),
                    Insert("PAY_ROOM_DATE", "A", 0, SessionWorkDate), Insert("STATUS", "A", 0, QStringLiteral("未审核")),
                    Insert("PAY_RECORD_ID", "T", 12, {}, "R")};
    // Without automatic numbering PAY_ROOM_ID gets no entry, so nothing is filled in for the
    // receipt number.
    if (ReceiptNumbering)
        MoneyInserts.push_back(Insert("PAY_ROOM_ID", "Y", 10));
    EditStamps = {{QStringLiteral("EDIT_NAME"), {}, SessionUserName}, {QStringLiteral("EDIT_DATE"), {}, SessionWorkDate}};
    Query->SetInsertData(RoomInserts);
    QyMoney->SetInsertData(MoneyInserts);
    Query->SetEditData(EditStamps);
    QyMoney->SetEditData(EditStamps);
    // 5.
    QyStatusColor->OpenData();
    RoomView.FindText = MoneyView.FindText = kFindText;
    // 6. The payments view is there only for who may browse the receipts.
    QZChild->LoadRights(kBrowserComposeName, kReceiptProgram, ReceiptRights, SessionUserID);
    Panel9->setVisible(ReceiptRights.Browse);
    // 7.
    LoadReturnStatusRules();
    // 8. The payments' data source: verified by the receipts' right.
    for (TQZQuery* q : {QyMoney, QyStatusColor, QyFieldName})
        SetupQuery(q);
    SetupDataSource(DSMoney);
    // Set after SetupDataSource, so that the receipts' right holds whatever the setup puts there.
    DSMoney->RightCheck = ReceiptRights.Verify;
    // From this window a payment can be verified at most, whatever else the user may do with
    // receipts elsewhere.
    DSMoney->RightAdd = DSMoney->RightEdit = DSMoney->RightDelete = false;
    // The report templates reach the returned rooms by this name while the window is up.
    RegisterListName(true);
    // 9. The root, chosen; the returned rooms loaded.
    SelectedNode = nullptr;
    QZTreeView->LoadTree();
    ShowFindText(RoomView.FindText);
    // An empty tree loads no list and leaves SelectedNode null, and button_findClick then asks the
    // user to choose a node.
    if (QZTreeView->topLevelItemCount() > 0) {
        QTreeWidgetItem* root = QZTreeView->topLevelItem(0);
        // This runs QZTreeViewChange, which takes over the root's id and name. They have to be set
        // before the load below, because the region filter is built from CurrentNodeID.
        QZTreeView->setCurrentItem(root);
        SelectedNode = root;
        PanelMain->setCurrentWidget(PanelRoom);
        EditQuery = Query;
        NavQuery = Query;
        LoadReturnRoomList();
    }
}

void TSellReturnClientRoomForm::FormActivate()
{
    // From now on a change of node reloads the list shown.
    ReloadSuppressed = false;
    SessionHelpContext = 22;
}

void TSellReturnClientRoomForm::RegisterListName(bool on)
{
    // The same name follows the "M," in the references handed to the editor and the sale's
    // windows, so it has to be changed in all these places together. On leaving, the name is
    // cleared only while it still stands for this window's query; had another window registered
    // its own list under it, that entry would stay.
    const QString name = QStringLiteral("SellReturnClientRoomForm.Query");
    if (on)
        RegisterNamedDataSet(name, Query);
    else if (FindNamedDataSet(name) == Query)
        RegisterNamedDataSet(name, nullptr);
}

void TSellReturnClientRoomForm::FormClose(TCloseAction& Action)
{
    TQZDForm::FormClose(Action);
    RegisterListName(false);
}

void TSellReturnClientRoomForm::FormDestroy()
{
    // Covers a window destroyed without having been closed. After a close this does nothing more,
    // since the name no longer stands for Query.
    RegisterListName(false);
    TQZDForm::FormDestroy();
    // The pickers were created without a parent, so Qt does not delete them with this window.
    // Setting the pointers to null lets a later request create new ones instead of using deleted
    // objects.
    delete m_employeePicker;
    m_employeePicker = nullptr;
    delete m_regionPicker;
    m_regionPicker = nullptr;
}

// --- state ------------------------------------------------------------------------------------

bool TSellReturnClientRoomForm::RoomsShown() const { return RadioButton1->isChecked(); }

bool TSellReturnClientRoomForm::ProjectRightsApply() const { return ProjectRightsInForce(Rights.Currency); }

// Creates the picker at its first use and returns the same one afterwards. The window keeps
// ownership: those who receive the pointer must not delete it. RegionPicker works the same way.
TSelectEmployeeForm* TSellReturnClientRoomForm::EmployeePicker()
{
    if (!m_employeePicker)
        m_employeePicker = new TSelectEmployeeForm(nullptr);
    return m_employeePicker;
}

TSelectRegionForm* TSellReturnClientRoomForm::RegionPicker()
{
    if (!m_regionPicker)
        m_regionPicker = new TSelectRegionForm(nullptr);
    return m_regionPicker;
}

void TSellReturnClientRoomForm::ShowFindText(const QString& text)
{
    ShowHeading(text);
}

void TSellReturnClientRoomForm::DSStateChange()
{
    // Switching the view closes and reloads a list, which would drop a row still being edited.
    // Both data sources call this, so an edit in either list locks the switch until it is saved or
    // cancelled.
    const bool idle = !Query->IsEditing() && !QyMoney->IsEditing();
    RadioButton1->setEnabled(idle);
    RadioButton2->setEnabled(idle);
    DBGrid1->viewport()->update();
}

void TSellReturnClientRoomForm::LoadReturnStatusRules()
{
    // Needs the status rows open. The id kept here goes into each new record through
    // QueryAfterInsert, and is empty when there is no initial status.
    InitialStatusID = RegisterReturnStatuses(*Query, *QyStatusColor);
}

void TSellReturnClientRoomForm::RefreshStatusColors() { m_statusColors.Load(*QyStatusColor); }

bool TSellReturnClientRoomForm::StatusColor(const QString& statusId, TColor& color) const
{
    return m_statusColors.Find(statusId, color);
}

void TSellReturnClientRoomForm::DBGrid1ApplyCellAttr(int row, TCellCanvas& canvas, TGridDrawState state)
{
    m_statusColors.Paint(*Query, row, canvas, state);
}

void TSellReturnClientRoomForm::DBGrid2ApplyCellAttr(int row, TCellCanvas& canvas, TGridDrawState state)
{
    // A payment stores its status as a word and not as an id, so it is coloured by comparing that
    // word and not through m_statusColors as a room is.
    const TQZField* status = QyMoney->FindField(QStringLiteral("STATUS"));
    if (status && QyMoney->RowText(row, status->Index()) == QStringLiteral("未审核"))
        PaintRowColor(canvas, ColorOf(kUnverifiedColor), ColorOf(clWindowText), state);
}

// --- views --------------------------------------------------------------------------------------

void TSellReturnClientRoomForm::RadioButton1Click()
{
    FindFormDialog->Caption = QStringLiteral("退房客户");
    // The payments view turns these three off, so every return to the rooms has to set them from
    // the rights again.
    for (QWidget* b : {button_add, button_edit, button_delete})
        b->setEnabled(Rights.Add);
    button_check->setEnabled(Rights.Verify);
    ShowFindText(RoomView.FindText);
    // Both are switched along with the page, here, in RadioButton2Click and in FormShow, so that
    // they do not stay on the hidden list.
    EditQuery = Query;
    NavQuery = Query;
    LoadReturnRoomList();
    PanelMain->setCurrentWidget(PanelRoom);
}

void TSellReturnClientRoomForm::RadioButton2Click()
{
    FindFormDialog->Caption = QStringLiteral("退房客户付款记录");
    for (QWidget* b : {button_add, button_edit, button_delete})
        b->setEnabled(false);
    button_check->setEnabled(ReceiptRights.Verify);
    ShowFindText(MoneyView.FindText);
    EditQuery = QyMoney;
    NavQuery = QyMoney;
    LoadReturnPaymentList();
    PanelMain->setCurrentWidget(PanelMoney);
}

void TSellReturnClientRoomForm::QZTreeViewExpanding(QTreeWidgetItem* node)
{
    SetRegionTreeLevels(QZTreeView, node, Rights.Currency);
}

void TSellReturnClientRoomForm::QZTreeViewChange(QTreeWidgetItem* node)
{
    // Without a node the id and name go back to the root, so that code reading them still finds a
    // known value, while the null SelectedNode marks that nothing is chosen.
    if (!node || !TQZTreeView::NodeData(node)) {
        SelectedNode = nullptr;
        Query->CloseData();
        CurrentNodeID = kTreeRootID;
        CurrentNodeName = kRootName;
        return;
    }
    SelectedNode = node;
    QZTreeView->GetNodeID(node, CurrentNodeID);
    QZTreeView->GetNodeName(node, CurrentNodeName);
    // The test comes after the node has been recorded, so that the load made later works on the
    // right node.
    if (ReloadSuppressed)
        return;
    // Each of the two returns at once unless its own view is on, so a change of node loads just
    // the list that is shown.
    LoadReturnPaymentList();
    LoadReturnRoomList();
}

// --- the lists -------------------------------------------------------------------------------------

void TSellReturnClientRoomForm::BuildRegionCondition(TReturnListView& view, const QString& alias)
{
    // The filter is kept per view and rebuilt only for another node. When both views have been
    // loaded on one node, switching between them reuses the two filters. The alias is not part of
    // the test, so a view has to be given the same alias at each call: none for the rooms, B for
    // the payments.
    if (view.RegionBuilt && view.RegionNode == CurrentNodeID)
        return;
    view.Region = ReportRegionFilter(CurrentNodeID, Rights.Currency, alias);
    view.RegionNode = CurrentNodeID;
    view.RegionBuilt = true;
}

void TSellReturnClientRoomForm::LoadReturnRoomList()
{
    if (!RoomsShown())
        return;
    BuildRegionCondition(RoomView, {});
    const TSqlCondition where = RoomView.Region & RoomView.Find;
    TBoundSQL statement{QStringLiteral("SELECT * FROM QZ_RETURN_ROOM_TABLE"), {}};
    if (!where.IsEmpty()) {
        statement.Sql += QStringLiteral(" WHERE ") + where.Sql;
        statement.Params = where.Params;
    }
    // The sort is asked at every load; the model's name is looked up, its id stored.
    RoomView.Order.clear();
    if (!RoomColumns.SortCaptions.isEmpty()) {
        RoomView.Order = SelectSortOrder(RoomColumns.SortCaptions, RoomColumns.SortOrders, {}, QStringLiteral("排序方式选择"));
        // For example " ORDER BY ROOM_MODEL,ROOM_ID" becomes " ORDER BY MODEL_RECORD_ID,ROOM_ID".
        // Rooms of one model then stand together, but the models follow their ids and not their
        // names.
        RoomView.Order.replace(QStringLiteral("ROOM_MODEL"), QStringLiteral("MODEL_RECORD_ID"));
    }
    // Tested after the replacement, so that the text checked is the text sent. A key that is empty
    // or refused gives way to the default order, and the load goes on.
    if (RoomView.Order.isEmpty() || !SafeSortKey(RoomView.Order))
        RoomView.Order = kDefaultRoomOrder;
    // The rooms are closed before the models they look names up in, and opened again only once the
    // models are back.
    Query->CloseData();
    QyRoomModel->Close();
    QyRoomModel->Open();
    Query->SetSQL(statement.Sql + RoomView.Order);
    Query->SetParams(statement.Params);
    Query->OpenData();
    // The columns are built over the fields of an open query. If the open did not succeed, the
    // grid keeps the columns it had.
    if (Query->Active()) {
        DBGrid1->ClearColumnsSetUp();
        DBGrid1->SetupColumns();
    }
}

void TSellReturnClientRoomForm::LoadReturnPaymentList()
{
    if (!RadioButton2->isChecked())
        return;
    BuildRegionCondition(MoneyView, QStringLiteral("B"));
    // Unlike the rooms' list, the payments ask for a sort only while none is kept, so a choice
    // lasts over changes of node and view until a find clears it. An answer outside 1 to 3 leaves
    // it empty: the list loads without an order and the question comes again at the next load.
    if (MoneyView.Order.isEmpty()) {
        const int choice = SelectItemDialog(1, QStringLiteral("按收款日期排序"), QStringLiteral("按房产地址排序"),
                                            QStringLiteral("排序选择窗口"), QStringLiteral("按收款金额排序"));
        // Answer 2, by address, takes entry 1, which sorts by HOUSE_ORDER_ID and ROOM_ID first.
        if (choice >= 1 && choice <= 3)
            MoneyView.Order = kPaymentOrders[choice - 1];
    }
    TSqlCondition where = MoneyView.Region & MoneyView.Find;
    QString sql = kPaymentSelect;
    if (!where.IsEmpty())
        sql += QStringLiteral(" AND ") + where.Sql;
    QyMoney->CloseData();
    QyMoney->SetSQL(sql + MoneyView.Order);
    QyMoney->SetParams(where.Params);
    QyMoney->OpenData();
}

// --- find -----------------------------------------------------------------------------------------

void TSellReturnClientRoomForm::button_findClick(QObject*)
{
    if (!SelectedNode) {
        ShowMsg(QStringLiteral("必须选择一个房产项目(节点)"));
        return;
    }
    const bool rooms = RoomsShown();
    // The find window is shared, so its columns are exchanged only when the other list was
    // searched last or was set up by FormCreate. A condition on the wrong list's columns would not
    // fit the statement it is added to.
    if (rooms && m_findFields != 1) {
        FindFormDialog->SetFieldsData(RoomColumns.Fields);
        FindFormDialog->Caption = QStringLiteral("退房客户");
        m_findFields = 1;
    } else if (!rooms && m_findFields != 2) {
        FindFormDialog->SetFieldsData(PaymentFields);
        FindFormDialog->Caption = QStringLiteral("退房客户付款");
        m_findFields = 2;
    }
    FindFormDialog->ShowAllDataButton = true;
    if (!FindFormDialog->Execute())
        return;
    TFindCondition found;
    // When all data is asked for, found stays empty, and the assignments below then remove the
    // earlier condition and its text from the heading.
    if (!FindFormDialog->GetAllData())
        found = FindFormDialog->Condition();
    TReturnListView& view = rooms ? RoomView : MoneyView;
    view.FindText = kFindText + found.Display;
    view.Find = TSqlCondition(found.Sql, found.Params);
    // Makes the payments list ask for its sort again. The rooms' list asks at each load anyway.
    view.Order.clear();
    ShowFindText(view.FindText);
    if (rooms)
        LoadReturnRoomList();
    else
        LoadReturnPaymentList();
}

void TSellReturnClientRoomForm::FindFormDialogPopupWindow(QString& Value, QString& ID, QString& FieldName)
{
    // Picks the chooser by column name. Value and ID are references and carry the choice back to
    // the find window; a column without a branch here leaves them as they were. A new column with
    // a chooser needs its branch in this chain.
    if (FieldName == QLatin1String("PAY_EMPLOYEE_NAME") || FieldName == QLatin1String("SELL_EMPLOYEE_NAME")
        || FieldName == QLatin1String("RETURN_EMPLOYEE_NAME")) {
        SelectEmployeeName(*EmployeePicker(), Value, ID);
    } else if (FieldName == QLatin1String("PAY_ROOM_NAME")) {
        SelectPayRoomName(Value, ID);
    } else if (FieldName == QLatin1String("RETURN_ROOM_CAUSE")) {
        SelectReturnRoomCause(Value, ID);
    } else if (FieldName == QLatin1String("STATUS")) {
        SelectReturnRoomStatus(Value, ID);
    } else if (FieldName == QLatin1String("ROOM_MODEL")) {
        SelectRoomModel(Value, ID);
    } else if (FieldName.startsWith(QLatin1String("ROOM_TEXT_FIELD"))) {
        bool ok = false;
        // The prefix is 15 characters long, so ROOM_TEXT_FIELD3 gives 3. A name without a number
        // fails the conversion, and a number such as 12 converts but is stopped by the range test,
        // which also keeps the caption's index within 1 to 9.
        const int n = FieldName.mid(15).toInt(&ok);
        if (ok && n >= 1 && n <= 9)
            SelectRoomTextField(n, Value, ID, SessionRoomCaptions.ROOM_TEXT_FIELD[n]);
    }
}

// --- the editor, verify, delete ------------------------------------------------------------------

void TSellReturnClientRoomForm::button_addClick(QObject*)
{
    if (RoomsShown())
        OpenReturnRoomEditor(true, false);
}

void TSellReturnClientRoomForm::button_editClick(QObject*)
{
    // An edit needs a current row, so with the list closed or empty the click does nothing.
    if (RoomsShown() && Query->Active() && !Query->IsEmpty())
        OpenReturnRoomEditor(false, true);
}

void TSellReturnClientRoomForm::DBGrid1DblClick()
{
    // With both flags false the editor opens on the current row without being told to add or edit.
    if (Query->Active() && !Query->IsEmpty())
        OpenReturnRoomEditor(false, false);
}

void TSellReturnClientRoomForm::OpenReturnRoomEditor(bool add, bool edit)
{
    // The node's address is for a new record: read once for the node when one
    // is added (QueryAfterInsert uses it then), not for every editor opened.
    if (add && HouseNodeID != CurrentNodeID) {
        const TRegionPath path = GetRegionPath(CurrentNodeID);
        HouseOrderID = path.Orders;
        HouseAdd = path.Names;
        HouseNodeID = CurrentNodeID;
    }
    // An address read for another node must not reach the editor. This happens on viewing or
    // editing under a node for which none has been read; after an add the two ids are equal and
    // the address stays.
    if (HouseNodeID != CurrentNodeID) {
        HouseOrderID.clear();
        HouseAdd.clear();
    }
    // The editor gets pointers to this window's query, writers and pickers, and copies of the
    // settings and rights. Since the query itself is shared, the hooks set in BuildQueries also
    // run for the rows the editor adds and saves.
    TEditReturnRoomInput input;
    input.CallerQuery = Query;
    input.RowWriter = UpdateSQL1;
    input.StatusWriter = UpRoomStatus;
    input.LayoutRows = QyFieldName;
    input.StatusRows = QyStatusColor;
    input.ModelRows = QyRoomModel;
    input.RegionPicker = RegionPicker();
    input.EmployeePicker = EmployeePicker();
    input.MoneyDecimals = MoneyDecimals;
    input.MoneyRoundRule = MoneyRoundRule;
    input.PriceDecimals = PriceDecimals;
    input.PriceRoundRule = PriceRoundRule;
    input.RegionID = CurrentNodeID;
    input.HouseOrderID = HouseOrderID;
    input.HouseAdd = HouseAdd;
    input.PrintFields = PrintFields;
    input.MasterDataSetRef = QStringLiteral("M,SellReturnClientRoomForm.Query");
    input.Rights = Rights;
    input.Adding = add;
    input.Editing = edit;
    RunFormWithInput(input, this);
}

void TSellReturnClientRoomForm::QueryAfterInsert(TQZDataSet& DataSet)
{
    // The second test is needed because OpenReturnRoomEditor may clear the address and leave
    // HouseNodeID as it was. Add under node A, view a row under B, then return to A: the ids match
    // again, but the address is empty and has to be read once more.
    if (HouseNodeID != CurrentNodeID || HouseOrderID.isEmpty()) {
        const TRegionPath path = GetRegionPath(CurrentNodeID);
        HouseOrderID = path.Orders;
        HouseAdd = path.Names;
        HouseNodeID = CurrentNodeID;
    }
    // With no initial status known this stores an empty id, and the record starts without a
    // status.
    DataSet.FieldByName(QStringLiteral("ROOM_STATUS_ID")).SetAsString(InitialStatusID);
    DataSet.FieldByName(QStringLiteral("REGION_RECORD_ID")).SetAsString(CurrentNodeID);
    DataSet.FieldByName(QStringLiteral("HOUSE_ADD")).SetAsString(HouseAdd);
    DataSet.FieldByName(QStringLiteral("HOUSE_ORDER_ID")).SetAsString(HouseOrderID);
}

void TSellReturnClientRoomForm::QueryBeforeDelete(TQZDataSet& DataSet) { ReturnRoomBeforeDelete(DataSet); }

// A save posts through UpdateSQL1 and a verify through UpRoomStatus. Whole rows therefore have to
// be saved with UpdateSQL1 in place, or the totals, address and order key would not be derived.
void TSellReturnClientRoomForm::QueryBeforePost(TQZDataSet& DataSet)
{
    // The verify's writer writes none of what the rule derives.
    if (Query->UpdateObject() != UpdateSQL1)
        return;
    // The totals from what is stored (the row locked), the region's address
    // and order key, the default basis.
    ApplyRoomSaveRule(DataSet, true);
}

void TSellReturnClientRoomForm::button_deleteClick(QObject* Sender)
{
    // Payments are never deleted here.
    if (RoomsShown())
        TQZDForm::button_deleteClick(Sender);
}

void TSellReturnClientRoomForm::button_checkClick(QObject* Sender)
{
    TQZDForm::button_checkClick(Sender);
    // The two lists have their own rights and verify routines. Once the rooms' verify is over,
    // UpdateSQL1 has to be the query's writer again, or QueryBeforePost would take later saves for
    // verifies.
    if (RoomsShown()) {
        if (Rights.Verify)
            VerifyRoomStatus(*Query, *UpRoomStatus, *UpdateSQL1, this, ReturnRoomVerifyTarget());
    } else if (ReceiptRights.Verify) {
        // Uses the table and keys SetupReturnPaymentWriter was given, so that the check and the
        // write mean the same payment.
        RunGuardedVerify(QyMoney, kReturnPayTable, ReturnPaymentKeys());
    }
}

// --- the sale's windows and the viewer -----------------------------------------------------------

TRoomSaleBarHost TSellReturnClientRoomForm::SaleBarHost()
{
    // Built anew for each click, so it carries the settings as they are then. The employee picker
    // is passed as a function, so it is created only if one of the windows asks for it.
    TRoomSaleBarHost h = ListSaleBarHost(this, [this] { return EmployeePicker(); }, MoneyDecimals, MoneyRoundRule,
                                         QStringLiteral("M,SellReturnClientRoomForm.Query"), PrintFields);
    h.NoModelMessage = QStringLiteral("该客户没有选择一个户型");
    return h;
}

void TSellReturnClientRoomForm::SaleBarClick(QToolButton* button)
{
    const TRoomSaleBarHost h = SaleBarHost();
    if (button == SpeedButton4) {
        RoomSalePictures(h, button);
    } else if (button == SpeedButton8) {
        RoomSaleFiles(h, button);
    } else if (button == Model_Picture_Button) {
        RoomSalePertain(h, button);
    } else if (button == SpeedButton9) {
        RoomSaleStaff(h, button);
    } else if (button == Room_Client_Button) {
        RoomSaleCommission(h, button);
    } else if (button == Client_Ought_Button) {
        RoomSalePlan(h, button);
    } else if (button == SpeedButton7) {
        RoomSaleReceipts(h, button);
    } else if (button == SpeedButton6) {
        // The reminders' rights, read again at every click.
        QZChild->LoadRights(kBrowserComposeName, kAwakeProgram, AwakeRights, SessionUserID);
        // The record above is constant, so the rights go into a copy. It holds only a pointer to
        // the member AwakeRights, which lasts longer than this call.
        TRoomSaleBarHost withAwake = h;
        withAwake.AwakeRights = &AwakeRights;
        RoomSaleAwake(withAwake, button);
    }
}

void TSellReturnClientRoomForm::SpeedButton10Click()
{
    if (!QyMoney->Active() || QyMoney->IsEmpty()) {
        ShowMsg(QStringLiteral("没有房产销售收款资料,不能有相关的退房客户资料"));
        return;
    }
    const QString id = QyMoney->FieldByName(QStringLiteral("ROOM_RECORD_ID")).AsString().trimmed();
    // An empty id, the tree root's id and the column's own name all count as having no room, and
    // the viewer is not opened for them.
    if (id.isEmpty() || id == kTreeRootID || id == QLatin1String("ROOM_RECORD_ID")) {
        ShowMsg(QStringLiteral("没有该收款资料的相关的退房客户资料"));
        return;
    }
    // The button is off while the viewer is run below, so a second click cannot start another. The
    // guard turns it on again on every way out, an exception included.
    SpeedButton10->setEnabled(false);
    const auto enable = qScopeGuard([this] { SpeedButton10->setEnabled(true); });
    TShowReturnRoomInput input;
    input.SourceQuery = QyMoney;
    input.QyFieldName = QyFieldName;
    input.MoneyDecimalNumber = MoneyDecimals;
    input.MoneySetAbandon = MoneyRoundRule;
    input.EmployeePicker = EmployeePicker();
    input.Rights = Rights;
    // Only the viewer's copy of the rights loses adding and verifying; the window's own rights
    // stay as they are.
    input.Rights.Add = false;
    input.Rights.Verify = false;
    RunFormWithInput(input, this);
}

// --- printing -----------------------------------------------------------------------------------

void TSellReturnClientRoomForm::button_printClick(QObject*)
{
    // Each of the two returns at once unless its view is on, so one click prints just the list
    // shown.
    PrintPaymentList();
    PrintReturnRoomList();
}

void TSellReturnClientRoomForm::PrintReturnRoomList()
{
    if (!RoomsShown())
        return;
    TSelectPrintTableInput request;
    request.PrintIndex = QStringLiteral("SellReturnClientRoomForm");
    request.TemplateKind = 1;
    request.KindCaption = QStringLiteral("设置退房客户资料报表(单表报表模版)");
    request.PrintFields = PrintFields;
    request.TemplateTable = QStringLiteral("SYS_PRINT_ROOM_TABLE");
    request.DefaultDataSet = Query;
    request.ExcelEnabled = true;
    request.ExcelDataSet = Query;
    request.ExportRowNumbers = true;
    // Below the root the report's name starts with the full name of the node; at the root, or with
    // no node chosen, it is the fixed title alone.
    request.ExcelReportName = (SelectedNode && CurrentNodeID != kTreeRootID ? GetRegionFullName(CurrentNodeID) : QString())
                              + QStringLiteral("退房客户资料");
    for (const TPrintFields& f : PrintFields) {
        if (f.FieldName.isEmpty())
            continue;
        request.ExcelColumns.push_back({f.FieldName, {}, f.Caption});
        // A column whose name contains one of these parts takes its total from the grid's footer:
        // BUILD_AREA does, while CLIENT_NAME matches none and keeps an empty text.
        QString footer;
        for (const char* summed : {"PUBLIC_AREA", "INSIDE_AREA", "BUILD_AREA", "_MONEY", "_NUMBER"})
            if (f.FieldName.contains(QLatin1String(summed)))
                footer = GetGridFooterValue(DBGrid1, f.FieldName);
        // Pushed for each exported column, even when empty, so that footers and columns keep the
        // same positions and a total stands under its own column.
        request.ExcelFooter.push_back({footer, {}, {}});
    }
    // The totals have been read from the grid by now. The grid then does not follow the query
    // while the report window reads its rows, and the guard connects it again on every way out.
    Query->DisableControls();
    const auto resume = qScopeGuard([this] { Query->EnableControls(); });
    RunFormWithInput(request, this);
}

void TSellReturnClientRoomForm::PrintPaymentList()
{
    if (!RadioButton2->isChecked())
        return;
    // The order matters: the first twelve entries, up to NOTE, become the Excel columns, and the
    // footer below counts positions in this list. The client's caption is known only at run time,
    // so the list is built at each print.
    const QList<QPair<const char*, QString>> fields{
        {"STATUS", QStringLiteral("状态")},           {"PAY_ROOM_DATE", QStringLiteral("付款日期")},
        {"ROOM_ADD", QStringLiteral("房产位置")},     {"HOUSE_ADD", QStringLiteral("房产地址")},
        {"ROOM_ID", QStringLiteral("房号")},          {"CLIENT_NAME", SessionClientNameCaption},
        {"PAY_TYPE", QStringLiteral("付款类别")},     {"PAY_ROOM_NAME", QStringLiteral("帐款名称")},
        {"PAY_ROOM_MONEY", QStringLiteral("付款金额")}, {"PAY_ROOM_ID", QStringLiteral("票据编号")},
        {"PAY_EMPLOYEE_NAME", QStringLiteral("经办人员")}, {"NOTE", QStringLiteral("备注")},
        {"VERIFY_DATE", QStringLiteral("审核日期")},  {"VERIFY_NAME", QStringLiteral("审核人员")},
        {"CREATE_DATE", QStringLiteral("建档日期")},  {"CREATE_NAME", QStringLiteral("建档人员")},
        {"EDIT_DATE", QStringLiteral("修改日期")},    {"EDIT_NAME", QStringLiteral("修改人员")}};
    // The list is a member, so without this each print would add another 18 entries to those of
    // the last one.
    PaymentPrintFields.clear();
    for (const auto& [name, caption] : fields)
        PaymentPrintFields.push_back({QString::fromLatin1(name), caption, QStringLiteral("M"), true, true});
    TSelectPrintTableInput request;
    // A slot of its own: its bodies are in SYS_PRINT_ROOM_MONEY_TABLE, which
    // the returned rooms' slot does not hold.
    request.PrintIndex = QStringLiteral("SellReturnClientRoomPayForm");
    request.TemplateKind = 1;
    request.KindCaption = QStringLiteral("设置退房客户收款资料报表(单表报表模版)");
    request.PrintFields = PaymentPrintFields;
    request.TemplateTable = QStringLiteral("SYS_PRINT_ROOM_MONEY_TABLE");
    request.DefaultDataSet = QyMoney;
    request.ExcelEnabled = true;
    request.ExcelDataSet = QyMoney;
    request.ExportRowNumbers = true;
    request.ExcelReportName = QStringLiteral("退房客户收款资料报表");
    for (int i = 0; i < 12; ++i)
        request.ExcelColumns.push_back({PaymentPrintFields[size_t(i)].FieldName, {}, PaymentPrintFields[size_t(i)].Caption});
    // The footer goes by position: entry 7 puts the word for the total under PAY_ROOM_NAME, and
    // entry 8 puts the sum under PAY_ROOM_MONEY. Moving a column in the list above means changing
    // these two numbers as well.
    for (int i = 0; i < 9; ++i)
        request.ExcelFooter.push_back({i == 7 ? QStringLiteral("合计:")
                                       : i == 8 ? GetGridFooterValue(DBGrid2, QStringLiteral("PAY_ROOM_MONEY"))
                                                : QString(),
                                       {}, {}});
    QyMoney->DisableControls();
    const auto resume = qScopeGuard([this] { QyMoney->EnableControls(); });
    RunFormWithInput(request, this);
}
