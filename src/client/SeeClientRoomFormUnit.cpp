/*
 * Runs a window that pairs a project tree with two pages, one listing viewing clients and one
 * their contact-log entries. The constructor builds the controls and then the queries; FormCreate
 * loads layouts, statuses and captions; FormShow reads the tree, asks for a find condition and
 * fills the client grid. After that, a node change or a page switch leads to OpenClientGrid or
 * OpenDemandGrid, which join the page's find condition with the node's condition into one bound
 * statement. CurrentNodeID and the checked radio button are the state that both loaders share, and
 * LoadingGrids holds node changes back until the first client load has ended.
 */
#include "SeeClientRoomFormUnit.h"

#include "DemandDesignerUnit.h"
#include "SelectClientDemandFormUnit.h"
#include "SelectSeeClientFormUnit.h"

#include "QZColorUnit.h"
#include "QZGridCellUnit.h"
#include "QZDataSourceUnit.h"
#include "QZErrorUnit.h"
#include "QZFormRegistry.h"
#include "QZIdTableUnit.h"
#include "QZSchemaUnit.h"
#include "QZSessionUnit.h"
#include "QZTreeConditionUnit.h"
#include "QZTreeViewUnit.h"
#include "QZUpdateSQL.h"
#include "RegionRecordUnit.h"
#include "SeeClientQueryUnit.h"
#include "SelectPickersUnit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kRootName = QStringLiteral("房产项目");
const QString kFindText = QStringLiteral("查找条件：");
const QString kClientFindCaption = QStringLiteral("看房客户资料");
constexpr TColor kTreeColor = 16250775;
constexpr TColor kGridColor = 14483408;
constexpr TColor kGridTitleColor = 16761414;

QToolButton* FlatButton(QWidget* parent, const char* name, const QString& caption, int width)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setAutoRaise(true);
    b->setFixedSize(width, 24);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

void Paint(QWidget* w, TColor color)
{
    // Item views fill their viewport from the Base role and plain widgets from Window, so both
    // roles are set and the helper works for either kind.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ColorOf(color));
    p.setColor(QPalette::Base, ColorOf(color));
    w->setPalette(p);
}

// Gives both pages' grids the same footer, summing and whole-row selection; colours and cell font
// come later from DressGrid, and the column layout settings from FormCreate.
TQZNDBGrid* ClientGrid(QWidget* parent, const char* name, TQZDataSource* source)
{
    auto* g = new TQZNDBGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->SetDataSource(source);
    g->SetFooterColor(Qt::yellow);
    g->SetFooterRowCount(1);
    g->SetSumListActive(true);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With this policy a right click emits customContextMenuRequested instead of opening a menu.
    // Both pages connect that signal to RestoreDefaultLayout, so dropping the policy would cut the
    // user off from that command.
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    return g;
}

// The grid's own colours and cell font, over the form's settings.
void DressGrid(TQZNDBGrid* g)
{
    g->SetColor(kGridColor);
    g->SetTitleColor(kGridTitleColor);
    // The header is a child of the grid and would inherit the cell font, so its own font is copied
    // before setFont and put back explicitly afterwards.
    const QFont header = g->horizontalHeader()->font();
    QFont cells(QStringLiteral("隶书"));
    cells.setPixelSize(12);
    g->setFont(cells);
    g->horizontalHeader()->setFont(header);
}

} // namespace

TSeeClientRoomForm::TSeeClientRoomForm(QWidget* owner)
    : TQZTreeForm(owner), QyDemand(new TQZQuery(this)), UpDemand(new TQZUpdateSQL(this)), DSDemand(new TQZDataSource(this)),
      QyFieldName(new TQZQuery(this)), UPFieldName(new TQZUpdateSQL(this)), QyFieldNameDemand(new TQZQuery(this)),
      UPFieldNameDemand(new TQZUpdateSQL(this)), QyClientStatusColor(new TQZQuery(this)),
      FindFormDialog(new TFindFormDialog(this)), CurrentNodeID(kTreeRootID)
{
    setObjectName(QStringLiteral("SeeClientRoomForm"));
    setWindowTitle(QStringLiteral("看房客户资料录入编辑窗口"));
    QyDemand->setObjectName(QStringLiteral("QyDemand"));
    DSDemand->setObjectName(QStringLiteral("DSDemand"));
    // The order matters: BuildControls needs the data sources made in the initializer list, and
    // BuildQueries needs DBGrid1 and DBGrid2, which exist only once the pages are built.
    BuildControls();
    BuildQueries();
}

// Called from this destructor because virtual calls made later, from a base destructor, would no
// longer reach this class's overrides such as FormDestroy.
TSeeClientRoomForm::~TSeeClientRoomForm() { RunDestroyHandlers(); }

void TSeeClientRoomForm::BuildControls()
{
    // The command bar in this window's order, its buttons captioned for its jobs.
    button_save->setText(QStringLiteral("批处理"));
    button_cancel->setText(QStringLiteral("移动"));
    Button_Other->setText(QStringLiteral("设 置"));
    button_check->setText(QStringLiteral("审核"));
    ShowRecordButtons(true);
    // Hidden but still in use: BuildQueries assigns this button to DS->ButtonNew, so the object
    // has to stay even though the user doesn't see it.
    button_cancel->setVisible(false);
    if (auto* bar = qobject_cast<QHBoxLayout*>(ToolBar1->layout()))
        for (QWidget* b : {static_cast<QWidget*>(button_check), static_cast<QWidget*>(button_print)}) {
            // Each button is taken out before the position of button_close is looked up, because
            // the removal can shift that position. Check goes in front of close first, then print
            // goes between them, giving check, print, close.
            bar->removeWidget(b);
            bar->insertWidget(bar->indexOf(button_close), b);
        }

    // The tree on the left, the pages on the right.
    const TTreeFrame frame =
        BuildTreeFrame({.TreePanel = "Panel2", .TreeMargin = 0, .TreeImages = RegionLevelIcons(), .Heading = "Panel4",
                        .HeadingHeight = 22, .Label = {5, 2, 100, 18}, .Pages = "Panel30",
                        .NodeExpanding = [this](QTreeWidgetItem* node) { QZTreeViewExpanding(node); },
                        .NodeChanged = [this](QTreeWidgetItem* node) { QZTreeViewChange(node); }});
    Panel2 = frame.TreePanel;
    Panel4 = frame.Heading;
    Panel30 = frame.Pages;
    QZTreeView->setRootIsDecorated(false);
    QZTreeView->setIndentation(27);
    QZTreeView->setMouseTracking(true); // the nodes' hints
    QZTreeView->ImageByLevel = true;
    PanelShow = MakeLayoutBusyPanel(Panel30, 24);
    Panel30->addWidget(PanelShow);
    BuildClientPage();
    BuildDemandPage();

    // The second caption is the contact log's title, known at the opening.
    const TViewSwitch view = AddViewSwitch(
        {.Bar = "Panel9", .Height = 24, .Inner = "Panel3", .Margin = 1, .Centring = TCentring::BothFromTop,
         .Choices = {{"RadioButton1", QStringLiteral("显示编辑看房客户资料"), [this] { RadioButton1Click(); }},
                     {"RadioButton2", QString(), [this] { RadioButton2Click(); }}}});
    Panel9 = view.Bar;
    Panel3 = view.Inner;
    // The buttons come back in the order of Choices, so index 0 has to stay the client page:
    // ClientPageShown reads the page shown from RadioButton1 alone.
    RadioButton1 = view.Buttons[0];
    RadioButton2 = view.Buttons[1];
    button_find->OnClick = [this](QObject* s) { button_findClick(s); };
    button_print->OnClick = [this](QObject*) { button_printClick(); };
    Button_Other->OnClick = [this](QObject*) { Button_OtherClick(); };
    FindFormDialog->PopupWindow = [this](QString& value, QString& id, QString& field) {
        FindFormDialogPopupWindow(value, id, field);
    };
}

void TSeeClientRoomForm::BuildClientPage()
{
    PanelClient = NamedFrame(Panel30, "PanelClient");
    auto* v = new QVBoxLayout(PanelClient);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    DBGrid1 = ClientGrid(PanelClient, "DBGrid1", DS);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            QZGuarded([this] { DBGrid1->RestoreDefaultLayout(); }, this));
    DBGrid1->OnApplyCellAttr = [this](TQZGridView*, TQZField*, int row, TCellCanvas& canvas, TGridDrawState state) {
        DBGrid1ApplyCellAttr(row, canvas, state);
    };
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, QZGuarded([this] { DBGrid1DblClick(); }, this));
    v->addWidget(DBGrid1, 1);
    Panel5 = NamedFrame(PanelClient, "Panel5", QFrame::Panel);
    Panel5->setFixedHeight(30);
    Panel7 = NamedFrame(Panel5, "Panel7");
    Region_Picture1 = FlatButton(Panel7, "Region_Picture1", QStringLiteral("房产图片资料"), 130);
    Model_Picture1 = FlatButton(Panel7, "Model_Picture1", QStringLiteral("户型资料"), 130);
    // Left without a caption here; RetitleContactControls sets it in FormCreate, once the contact
    // log's title has been read.
    SpeedButton3 = FlatButton(Panel7, "SpeedButton3", QString(), 130);
    connect(SpeedButton3, &QToolButton::clicked, this, QZGuarded([this] { SpeedButton3Click(); }, this));
    // Both picture buttons share one handler, and the button passed along tells it which kind of
    // picture was asked for.
    connect(Region_Picture1, &QToolButton::clicked, this, QZGuarded([this] { ProjectPictureClick(Region_Picture1); }, this));
    connect(Model_Picture1, &QToolButton::clicked, this, QZGuarded([this] { ProjectPictureClick(Model_Picture1); }, this));
    int x = 0;
    // Buttons are 130 wide and step by 134, which leaves gaps of 4: they land at x = 0, 134 and
    // 268, and x ends at 402. Panel7 then takes 402 - 4 = 398, dropping the gap after the last
    // button so that centring is exact.
    for (QToolButton* b : {Region_Picture1, Model_Picture1, SpeedButton3}) {
        b->move(x, 2);
        x += 134;
    }
    Panel7->setFixedSize(x - 4, 28);
    KeepCentred(Panel5, Panel7, TCentring::BothFromTop);
    v->addWidget(Panel5);
    Panel30->addWidget(PanelClient);
}

void TSeeClientRoomForm::BuildDemandPage()
{
    PanelDemand = NamedFrame(Panel30, "PanelDemand");
    auto* v = new QVBoxLayout(PanelDemand);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    DBGrid2 = ClientGrid(PanelDemand, "DBGrid2", DSDemand);
    connect(DBGrid2, &QWidget::customContextMenuRequested, this,
            QZGuarded([this] { DBGrid2->RestoreDefaultLayout(); }, this));
    DBGrid2->OnApplyCellAttr = [this](TQZGridView*, TQZField*, int row, TCellCanvas& canvas, TGridDrawState state) {
        DBGrid2ApplyCellAttr(row, canvas, state);
    };
    connect(DBGrid2, &QAbstractItemView::doubleClicked, this, QZGuarded([this] { DBGrid2DblClick(); }, this));
    v->addWidget(DBGrid2, 1);
    Panel6 = NamedFrame(PanelDemand, "Panel6", QFrame::Panel);
    Panel6->setFixedHeight(30);
    Panel8 = NamedFrame(Panel6, "Panel8");
    SpeedButton4 = FlatButton(Panel8, "SpeedButton4", QStringLiteral("看房客户资料"), 110);
    connect(SpeedButton4, &QToolButton::clicked, this, QZGuarded([this] { SpeedButton4Click(); }, this));
    SpeedButton4->move(0, 2);
    Panel8->setFixedSize(110, 28);
    KeepCentred(Panel6, Panel8, TCentring::BothFromTop);
    v->addWidget(Panel6);
    Panel30->addWidget(PanelDemand);
}

void TSeeClientRoomForm::BuildQueries()
{
    // The clients: the stored columns with the status name looked up first.
    Query->StoreTableName(kSeeClientTable);
    Query->ActiveStatus = true;
    Query->DBNGride = DBGrid1;
    // STATUS isn't a stored column: the row's CLIENT_STATUS_ID is matched against the rows of
    // QyClientStatusColor, and CLIENT_STATUS from there is shown. That query therefore has to be
    // open for names to appear, which FormCreate sees to before the first client load.
    Query->AddLookupField(QStringLiteral("STATUS"), QStringLiteral("CLIENT_STATUS_ID"), QyClientStatusColor,
                          QStringLiteral("CLIENT_STATUS_ID"), QStringLiteral("CLIENT_STATUS"))
        .SetDisplayWidth(10);
    // Its caption from the start: the grid shows the column before the first load.
    Query->FieldByName(QStringLiteral("STATUS")).SetDisplayLabel(QStringLiteral("状态"));
    Query->FieldOrder = ClientFieldOrder();
    UpdateSQL1->SetRowStatements(kSeeClientTable, OriginalTableColumns(kSeeClientTable),
                                 {QStringLiteral("CLIENT_RECORD_ID")});
    // Saved through the stored row, so that an edit writes only the columns
    // it changed and keeps what another workstation stored meanwhile.
    Query->ApplyBySQL = true;
    // "批处理" and "移动" are this window's own: the data source leaves the
    // save and cancel buttons alone; "移动" follows the add right.
    DS->ButtonSave = nullptr;
    DS->ButtonCancel = nullptr;
    DS->ButtonNew = button_cancel;
    DS->OnStateChange = [this](QObject*) { DSStateChange(); };
    Query->AfterInsert = [this](TQZDataSet& d) { QueryAfterInsert(d); };
    Query->AfterEdit = [this](TQZDataSet& d) { QueryAfterEdit(d); };
    Query->BeforePost = [this](TQZDataSet& d) { QueryBeforePost(d); };
    Query->OnSaveChecked = [this](TQZQuery& q) { QuerySaveChecked(q); };
    Query->BeforeDelete = [this](TQZDataSet& d) { QueryBeforeDelete(d); };

    // The contact entries with their clients' position, number, name and
    // telephone; only the entry's own table is written.
    QyDemand->StoreTableName(kClientDemandTable);
    QyDemand->SetDatabaseName(kDataBaseAlias);
    QyDemand->SetCachedUpdates(true);
    QyDemand->SetUpdateObject(UpDemand);
    // The key column named here identifies the row to write. Only columns of the contact table are
    // listed, so the client's columns joined into QyDemand for display are left out of the
    // statements.
    UpDemand->SetRowStatements(kClientDemandTable, OriginalTableColumns(kClientDemandTable),
                               {QStringLiteral("DEMAND_RECORD_ID")});
    AddDemandCalcFields(*QyDemand);
    QyDemand->OnCalcFields = [](TQZDataSet& d) { DemandCalcFields(d); };
    QyDemand->FieldOrder = DemandFieldOrder();
    QyDemand->AfterInsert = [this](TQZDataSet& d) { QyDemandAfterInsert(d); };
    QyDemand->DBNGride = DBGrid2;
    QyDemand->QZDS = DSDemand;
    DSDemand->SetDataSet(QyDemand);
    DSDemand->SetAutoEdit(false);

    SetupClientLayoutQuery(*QyFieldName, *UPFieldName);
    SetupDemandLayoutQuery(*QyFieldNameDemand, *UPFieldNameDemand);
    QyClientStatusColor->StoreTableName(kClientStatusTable);
    QyClientStatusColor->SetSQL(kClientStatusSQL);
    // The colour map is filled again each time the status query opens, so DBGrid1ApplyCellAttr can
    // look colours up while painting without touching the query.
    QyClientStatusColor->AfterOpen = [this](TQZDataSet& d) { StatusColors.Read(d); };
    for (TQZQuery* q : {QyFieldName, QyFieldNameDemand, QyClientStatusColor})
        q->SetDatabaseName(kDataBaseAlias);

    // The report templates reach the two lists by these names.
    RegisterNamedDataSet(QStringLiteral("M,SeeClientRoomForm.Query"), Query);
    RegisterNamedDataSet(QStringLiteral("M,SeeClientRoomForm.QyDemand"), QyDemand);
}

void TSeeClientRoomForm::FormCreate()
{
    // 1. The window's size follows the main window's area.
    FixChildAreaSize(this);
    // 2. The base; then the tree's and the grids' own colours over the form's.
    TQZDForm::FormCreate();
    Paint(QZTreeView, kTreeColor);
    {
        // The chosen node stays marked when the tree loses the focus.
        QPalette p = QZTreeView->palette();
        for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
            p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
        QZTreeView->setPalette(p);
    }
    DressGrid(DBGrid1);
    DressGrid(DBGrid2);
    // 4. The users' own column layouts, their column order too.
    DBGrid1->FormName = QStringLiteral("SeeClientRoomForm1");
    DBGrid2->FormName = kSeeClientContactGridForm;
    for (TQZNDBGrid* grid : {DBGrid1, DBGrid2}) {
        grid->LayoutTable = kSeeClientGridTable;
        grid->DatabaseName = kDataBaseAlias;
        grid->UserID = SessionUserID;
        grid->SetUseFieldOrder(true);
    }
    // 5. The uniqueness checks, and the import's set.
    ClientCheckData = ClientChecks();
    DemandCheckData = DemandChecks();
    ImportCheckData = ClientImportChecks();
    Query->SetCheckData(ClientCheckData);
    QyDemand->SetCheckData(DemandCheckData);
    // 7.
    Panel30->setCurrentWidget(PanelClient);
    LoadingGrids = true;
    ComposeName = QStringLiteral("房产销售管理");
    ProgramName = QStringLiteral("看房客户资料录入编辑");
    // 8. The layouts, with their default rows in a new database.
    QZGuard([this] { EnsureDefaultClientFields(*QyFieldName); }, this);
    QZGuard([this] { EnsureDefaultDemandFields(*QyFieldNameDemand); }, this);
    // 9. The statuses.
    QyClientStatusColor->SqlType = SessionSqlType;
    QZGuard([this] { QyClientStatusColor->OpenData(); }, this);
    // Has to follow OpenData, since the initial status is worked out from the status rows.
    LoadClientStatusRules();
    // 10. The find window.
    FindFormDialog->Color = SessionEditColor;
    FindFormDialog->ColorNotOnFocus = SessionEditColor;
    FindFormDialog->ColorOnFocus = SessionFocusColor;
    FindFormDialog->ShowAllDataButton = true;
    FindFormDialog->Caption = kClientFindCaption;
    // 11.
    AutoClientID = IsAutoID(kIdSeeClientNumbers);
    AutoDemandID = IsAutoID(kIdDemandNumbers);
    // 12. The contact log's title.
    SessionDemandShowName = ReadContactLogTitle();
    RetitleContactControls(SpeedButton3, RadioButton2);
    Panel3->adjustSize();
    // 13. The grids' columns.
    ArrangeClientFields(*QyFieldName, *Query);
    // ClientColumns supplies the descriptors for the find window and the sort choices for the
    // first load, so this must be done before FormShow calls OpeningFind and OpenClientGrid.
    SetupClientColumns();
    ArrangeDemandFields(*QyFieldNameDemand, *QyDemand);
    SetupDemandColumns();
    // 14. The tree: every node offers its children until it is opened.
    QZTreeView->HookEvents();
    CurrentNodeID = kTreeRootID;
    QZTreeView->RootID = kTreeRootID;
    QZTreeView->RootName = kRootName;
    QZTreeView->DataBaseName = kDataBaseAlias;
    QZTreeView->SetTreeInfo(1, {}, {}, QStringLiteral("A"), {}, 0);
}

void TSeeClientRoomForm::FormShow()
{
    // 1. Rights to the command bar and both data sources.
    TQZDForm::FormShow();
    SetupDataSource(DSDemand);
    SetupQuery(QyDemand);
    // 2. New rows' values and the edit stamps; the status rules again.
    ClientInserts = ClientInsertData(AutoClientID);
    DemandInserts = DemandInsertData(AutoDemandID);
    // One set of edit stamps serves both queries, so a change to it affects clients and contact
    // entries alike.
    EditStamps = ClientEditData();
    Query->SetInsertData(ClientInserts);
    QyDemand->SetInsertData(DemandInserts);
    Query->SetEditData(EditStamps);
    QyDemand->SetEditData(EditStamps);
    LoadClientStatusRules();
    SetupQuery(QyClientStatusColor);
    // 3. The root alone.
    CurrentNode = nullptr;
    QZTreeView->LoadTree();
    // 4. The layout designers are the administrators'.
    Button_Other->setVisible(SessionIsAdmin);
    DSStateChange();
    // 5, 6. The client find, at once.
    if (QTreeWidgetItem* root = RootNode()) {
        // Selecting the root runs QZTreeViewChange, which stores the root's ID and name. At the
        // first showing LoadingGrids is still set, so no client is read before the user has
        // answered the find window. With an empty tree both the selection and the find are
        // skipped.
        QZTreeView->setCurrentItem(root);
        OpeningFind();
    }
    // 7.
    Query->CloseData();
    OpenClientGrid();
}

void TSeeClientRoomForm::FormActivate() { SessionHelpContext = 19; }

void TSeeClientRoomForm::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // The base handles the key first and receives it by reference, so the F3 test below sees
    // whatever value the base leaves.
    TQZDForm::FormKeyDown(Key, Shift);
    if (Key == Qt::Key_F3)
        ClickCommandButton(button_check, this);
}

void TSeeClientRoomForm::FormDestroy()
{
    TQZDForm::FormDestroy();
    // The pickers are created with a null parent, so no Qt parent frees them and this window must.
    // One that was never asked for is still null, which delete accepts; clearing the pointers
    // keeps a repeated call harmless.
    delete m_regionPicker;
    m_regionPicker = nullptr;
    delete m_employeePicker;
    m_employeePicker = nullptr;
    delete m_clientPicker;
    m_clientPicker = nullptr;
}

// --- state ------------------------------------------------------------------------------------

bool TSeeClientRoomForm::ClientPageShown() const { return RadioButton1->isChecked(); }

bool TSeeClientRoomForm::ProjectRightsApply() const { return ProjectRightsInForce(Rights.Currency); }

// Null while the tree has no items, so callers have to test the result.
QTreeWidgetItem* TSeeClientRoomForm::RootNode() const
{
    return QZTreeView->topLevelItemCount() > 0 ? QZTreeView->topLevelItem(0) : nullptr;
}

TSelectRegionForm* TSeeClientRoomForm::RegionPicker()
{
    if (!m_regionPicker)
        m_regionPicker = new TSelectRegionForm(nullptr);
    return m_regionPicker;
}

TSelectEmployeeForm* TSeeClientRoomForm::EmployeePicker()
{
    if (!m_employeePicker)
        m_employeePicker = new TSelectEmployeeForm(nullptr);
    return m_employeePicker;
}

TSelectSeeClientForm* TSeeClientRoomForm::ClientPicker()
{
    if (!m_clientPicker)
        m_clientPicker = NewForm<TSelectSeeClientForm>(nullptr);
    m_clientPicker->SetStatusColorQuery(QyClientStatusColor);
    m_clientPicker->Rights = Rights;
    m_clientPicker->LayoutQuery = QyFieldName;
    // Asking for the client picker also creates the region and employee pickers if they don't
    // exist yet, and it then works with the same instances as the rest of the window.
    m_clientPicker->RegionPicker = RegionPicker();
    m_clientPicker->EmployeePicker = EmployeePicker();
    return m_clientPicker;
}

void TSeeClientRoomForm::LoadClientStatusRules()
{
    // The leading :: selects the free function; without it, name lookup would stop at this member,
    // which takes no arguments. SetupClientColumns and SetupDemandColumns need it for the same
    // reason.
    const TClientInitialStatus initial = ::LoadClientStatusRules(*Query, *QyClientStatusColor);
    InitialStatusID = initial.ID;
    InitialStatusName = initial.Name;
}

void TSeeClientRoomForm::SetupClientColumns()
{
    ::SetupClientColumns(*QyFieldName, ClientColumns, TClientList::ClientRoom, Query, DBGrid1);
}

void TSeeClientRoomForm::SetupDemandColumns()
{
    ::SetupDemandColumns(*QyFieldNameDemand, DemandColumns, TDemandList::ClientRoom, &DemandCheckData, QyDemand,
                         DBGrid2);
}

void TSeeClientRoomForm::ShowFindCaption(const QString& caption)
{
    // Both pages share this one heading. After a cancelled opening find, for example, it reads
    // "查找条件：不显示资料".
    ShowHeading(kFindText + caption);
}

void TSeeClientRoomForm::OpeningFind()
{
    FindFormDialog->SetFieldsData(ClientColumns.Fields);
    // Has to agree with the descriptors just handed over, because the find window is shared by the
    // two pages and this number records whose fields it holds.
    FindFieldsSet = 1;
    FindFormDialog->Caption = QStringLiteral("看房客户");
    if (!FindFormDialog->Execute()) {
        // A cancelled find is stored as a condition that matches no client, rather than left
        // empty, because an empty one would list every client of the node. It stays in force for
        // later node changes too.
        FindCondition = NoClientCondition();
        FindCaption = QStringLiteral("不显示资料");
        return;
    }
    // Asking for all data yields a default-constructed condition with no SQL, values or display
    // text, so only the node limits the list and nothing follows the heading's prefix.
    const TFindCondition found = FindFormDialog->GetAllData() ? TFindCondition{} : FindFormDialog->Condition();
    FindCondition = TSqlCondition(found.Sql, found.Params);
    FindCaption = found.Display;
}

// --- the lists ----------------------------------------------------------------------------------

void TSeeClientRoomForm::OpenClientGrid()
{
    if (!ClientPageShown())
        return;
    // However the load ends, the nodes chosen from now on load the grids.
    struct TLoaded {
        bool& Flag;
        // Being a destructor, this clears the flag on the early return below, after a normal load
        // and when an exception leaves the method. A call made while the contact page is shown
        // returns above it and leaves the flag alone.
        ~TLoaded() { Flag = false; }
    } loaded{LoadingGrids};
    // Set before the shortcut below, because coming back from the contact page may need no reload,
    // yet the heading still shows that page's condition.
    ShowFindCaption(FindCaption);
    // Switching pages on an unchanged node keeps the rows already read. If the clients were loaded
    // for node X and node Y was chosen on the contact page, coming back finds X different from Y
    // and reads again. Code that changes FindCondition or ClientOrder must close the query first,
    // or this test hides the change.
    if (Query->Active() && ClientLoadedNode == CurrentNodeID)
        return;
    const TSqlCondition node = ClientNodeCondition(CurrentNodeID, ProjectRightsApply());
    ClientLoadedNode = CurrentNodeID;
    // Keeps attached controls from following the query through its close and reopen; the guard
    // lifts this at the end of the scope, also when an exception passes.
    TControlsDisabled quiet(*Query);
    const TBoundSQL statement = ClientGridStatement(FindCondition, node);
    // The user is asked for an order only while none is kept, so moving from node to node reuses
    // the first answer; emptying ClientOrder brings the question back.
    if (ClientOrder.isEmpty())
        ClientOrder = ChooseSortOrder(ClientColumns.SortCaptions, ClientColumns.SortFields, kClientDefaultOrder);
    Query->CloseData();
    Query->SetSQL(statement.Sql + ClientOrder);
    // The values belong to the placeholders in statement.Sql, so text and values must come from
    // the same statement object. The order clause appended to the text adds no values.
    Query->SetParams(statement.Params);
    Query->OpenData();
    // These columns are switched on after every load, whatever their visibility was before; a name
    // the query doesn't have is skipped.
    for (const char* name : {"CLIENT_NAME", "CREATE_NAME", "CREATE_DATE", "EDIT_NAME", "EDIT_DATE"})
        if (TQZField* f = Query->FindField(QString::fromLatin1(name)))
            f->SetVisible(true);
}

// There is no same-node shortcut as in OpenClientGrid: each call on the contact page reads again,
// so client data changed on the other page shows up in the joined columns after a switch.
void TSeeClientRoomForm::OpenDemandGrid()
{
    if (ClientPageShown())
        return;
    ShowFindCaption(DemandFindCaption);
    const TSqlCondition node = ClientNodeCondition(CurrentNodeID, ProjectRightsApply(), QStringLiteral("B"));
    DemandLoadedNode = CurrentNodeID;
    const TBoundSQL statement = DemandGridStatement(DemandFindCondition, node);
    if (DemandOrder.isEmpty())
        DemandOrder = ChooseSortOrder(DemandColumns.SortCaptions, DemandColumns.SortFields, kDemandDefaultOrder);
    // Runs on every load, not only after a fresh choice, so DemandStoredOrder is also given its
    // own earlier result and has to accept it unchanged.
    DemandOrder = DemandStoredOrder(DemandOrder);
    TControlsDisabled quiet(*QyDemand);
    QyDemand->CloseData();
    QyDemand->SetSQL(statement.Sql + DemandOrder);
    QyDemand->SetParams(statement.Params);
    QyDemand->OpenData();
    for (const char* name : {"CLIENT_NAME", "CREATE_NAME", "CREATE_DATE", "EDIT_NAME", "EDIT_DATE"})
        if (TQZField* f = QyDemand->FindField(QString::fromLatin1(name)))
            f->SetVisible(true);
}

// --- pages and tree ----------------------------------------------------------------------------

void TSeeClientRoomForm::RadioButton1Click()
{
    FindFormDialog->Caption = kClientFindCaption;
    // EditQuery and NavQuery are pointed at the page's own query, so they must change together
    // with the page. OpenClientGrid tests RadioButton1 itself and would load nothing if the button
    // weren't checked by the time this handler runs.
    EditQuery = Query;
    NavQuery = Query;
    OpenClientGrid();
    Panel30->setCurrentWidget(PanelClient);
    button_save->setEnabled(button_add->isEnabled());
}

void TSeeClientRoomForm::RadioButton2Click()
{
    FindFormDialog->Caption = SessionDemandShowName;
    EditQuery = QyDemand;
    NavQuery = QyDemand;
    OpenDemandGrid();
    Panel30->setCurrentWidget(PanelDemand);
    // The batch menu works on clients only, so its button stays off on this page; DSStateChange
    // applies the same rule whenever the client data source changes state.
    button_save->setEnabled(false);
}

void TSeeClientRoomForm::QZTreeViewExpanding(QTreeWidgetItem* node)
{
    // The root lists the user's own projects while project rights apply; a
    // floor has no children below it.
    SetRegionTreeLevels(QZTreeView, node, Rights.Currency);
}

void TSeeClientRoomForm::QZTreeViewChange(QTreeWidgetItem* node)
{
    // Without a usable node the client list is emptied and the ID falls back to the root, so
    // CurrentNodeID still holds a valid node ID for whoever reads it next.
    if (!node || !TQZTreeView::NodeData(node)) {
        Query->CloseData();
        CurrentNode = nullptr;
        CurrentNodeID = kTreeRootID;
        CurrentNodeName.clear();
        return;
    }
    CurrentNode = node;
    QZTreeView->GetNodeID(node, CurrentNodeID);
    QZTreeView->GetNodeName(node, CurrentNodeName);
    // The node is recorded before this test, so the first OpenClientGrid finds the right ID
    // although the selection itself loaded nothing.
    if (LoadingGrids)
        return;
    // Both loaders are called, but each returns at once unless its own page is shown, so a node
    // change reads one list. The other page catches up when its radio button is clicked.
    OpenClientGrid();
    OpenDemandGrid();
}

void TSeeClientRoomForm::DSStateChange()
{
    if (ClientPageShown())
        button_save->setEnabled(button_add->isEnabled());
    else
        button_save->setEnabled(false);
    if (SessionIsAdmin)
        Button_Other->setEnabled(button_find->isEnabled());
    // Row colours are worked out during painting, so the visible rows are repainted to bring them
    // up to date.
    DBGrid1->viewport()->update();
}

// --- colours ------------------------------------------------------------------------------------

void TSeeClientRoomForm::DBGrid1ApplyCellAttr(int row, TCellCanvas& canvas, TGridDrawState state)
{
    // The colour goes by the status ID of the row being painted, read by row number, not by the
    // query's current record. A missing field or a status without a colour leaves the grid's
    // normal colours.
    const TQZField* status = Query->FindField(QStringLiteral("CLIENT_STATUS_ID"));
    TColor color = 0;
    if (status && StatusColors.Find(Query->RowText(row, status->Index()), color))
        PaintRowColor(canvas, ColorOf(color), ColorOf(clWindowText), state);
}

void TSeeClientRoomForm::DBGrid2ApplyCellAttr(int row, TCellCanvas& canvas, TGridDrawState state)
{
    PaintUnverifiedDemandRow(*QyDemand, row, canvas, state);
}
