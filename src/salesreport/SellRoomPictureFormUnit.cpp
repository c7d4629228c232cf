/*
 * Shows the rooms under the chosen region as a grid of coloured cells, with the region's reminders
 * as a second pane. ReadSources divides the rooms between the node and its child regions,
 * TChartPlacer gives each room a cell, and FillRoomChart writes them to the grid with an index
 * that CellAt uses for painting, hovering and clicks. m_pane decides which refresh, find, verify
 * and print apply, so it must be set before a pane is refreshed. Each pane keeps its own find
 * condition and caption.
 */
#include "SellRoomPictureFormUnit.h"

#include "QZ3DLabelUnit.h"
#include "QZChildUnit.h"
#include "QZClock.h"
#include "QZDataSourceUnit.h"
#include "QZErrorUnit.h"
#include "QZFindDialogUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZIdTableUnit.h"
#include "QZListRoutinesUnit.h"
#include "QZModalRunner.h"
#include "QZMoneyUnit.h"
#include "QZMsgUnit.h"
#include "QZNDBGridUnit.h"
#include "QZSessionUnit.h"
#include "QZTreeConditionUnit.h"
#include "QZTreeViewUnit.h"
#include "QZUpdateSQL.h"
#include "QZValuePickerUnit.h"
#include "SelectPickersUnit.h"
#include "SelectRegionPictureFormUnit.h"
#include "SelectRoomAwakeFormUnit.h"
#include "SetRoomPictureFormUnit.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kConditionHead = QStringLiteral("查找条件：");
const QString kNoRoomChosen = QStringLiteral("没有选择房产资料");
// One name ties the reminder query to its users: BuildAwakePane registers the query under it, and
// the reminder editor and the print request refer to it.
const QString kAwakeDataSetName = QStringLiteral("M,SellRoomPictureForm.QyAwake");
// ReadSources reads these columns by position, 0 for ROOM_RECORD_ID to 5 for ROOM_STATUS_ID, so a
// column added or moved here must be followed there. The alias B is the one the region condition
// is built with.
const QString kChartRoomSelect =
    QStringLiteral("SELECT B.ROOM_RECORD_ID,B.REGION_RECORD_ID,B.ROOM_ID,B.HOUSE_ADD,B.CLIENT_NAME,B.ROOM_STATUS_ID "
                   "FROM QZ_ROOM_TABLE B");
// Appended directly to a statement that may end in a condition, hence the leading space. The order
// runs over the whole result; each region's rooms keep it when they are shared out.
const QString kChartRoomOrder = QStringLiteral(" ORDER BY B.HOUSE_ORDER_ID,B.ROOM_ID");
const QString kAwakeSelect = QStringLiteral("SELECT  B.* FROM QZ_ROOM_AWAKE_TABLE B");
const QString kAwakeOrder = QStringLiteral(" ORDER BY AWAKE_DATE,AWAKE_ID");
constexpr int kGridLineWidth = 1;
constexpr int kSideBarHeight = 34;

// Colours of the reminder grid (TColor values, blue in the high byte).
constexpr TColor kAwakeGridColor = 0xDDFFDD;
// Read from the high byte down this is blue FF, green C2, red 46, so it can't be copied as a web
// colour without swapping the ends.
constexpr TColor kAwakeFixedColor = 0xFFC246;
constexpr TColor kAwakeFooterColor = 0x93FFFF;

TQZToolButton* SideButton(QWidget* parent, QHBoxLayout* row, const char* name, const QString& caption,
                          std::function<void()> click)
{
    auto* b = new TQZToolButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoRaise(false);
    b->setFixedSize(120, 26);
    b->OnClick = [click = std::move(click)](QObject*) { click(); };
    row->addWidget(b);
    return b;
}

// A raised bar whose buttons stay centred however wide it is.
QFrame* ButtonBar(QWidget* parent, const char* name, QHBoxLayout*& row)
{
    auto* bar = new QFrame(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setFrameStyle(QFrame::Panel | QFrame::Raised);
    bar->setFixedHeight(kSideBarHeight);
    row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Only the left half of the centring: the caller has to add a second stretch after its last
    // button, otherwise the buttons are pushed to the right edge.
    row->addStretch(1);
    return bar;
}

bool IsMouseMove(QEvent* event) { return event->type() == QEvent::MouseMove || event->type() == QEvent::Enter; }

} // namespace

// --- placement ----------------------------------------------------------------------------

int ChartColumnsThatFit(int width, int columnWidth)
{
    // Whole columns only, and at least one: 1000 pixels at 81 per column give 12, while 50 pixels
    // still give 1. A column width of 0 or less also gives 1 and avoids the division.
    return columnWidth > 0 ? std::max(1, width / columnWidth) : 1;
}

TChartPlacer::TChartPlacer(int columns) : m_columns(std::max(1, columns)) {}

// Gives the next free cell from left to right and returns false once the chart is full, leaving
// row and col untouched. With 3 columns, four rooms take columns 0, 1 and 2 of one row and column
// 0 of the next.
bool TChartPlacer::NextRoom(int& row, int& col)
{
    // The row changes when the next room arrives, not when the last column is filled. A source
    // that exactly fills its row therefore doesn't start another one for nothing.
    if (m_col == m_columns) {
        ++m_row;
        m_col = 0;
    }
    if (Full())
        return false;
    row = m_row;
    col = m_col++;
    m_lastRow = m_row;
    m_placed = true;
    return true;
}

// Closes a region's block so that the next one starts on a fresh row. Call it once after the rooms
// of each source, also for a source without rooms.
void TChartPlacer::EndSource(bool nodeOwn)
{
    // Holds for a partly filled row and for a full one alike, since a full row leaves m_col at the
    // column count until the next room. Either way the chart moves on by exactly one row.
    if (m_col > 0) {
        ++m_row;
        m_col = 0;
    } else if (!m_placed && !nodeOwn && !Full()) {
        // A child region without rooms still takes one blank row, which keeps its place visible in
        // the chart. The node's own source is exempt, so a node with no rooms of its own doesn't
        // begin with a gap.
        m_lastRow = m_row;
        ++m_row;
    }
    m_placed = false;
}

// Works on sizes alone, following the same steps as FillRoomChart. Sizes {2, 0, 4} in 3 columns,
// with room enough, put two rooms in the first row, leave the second blank for the empty child,
// then put three rooms in the third row and one in the fourth.
TChartPlacement PlaceChartRooms(const std::vector<int>& sourceSizes, int columns)
{
    TChartPlacement placement;
    TChartPlacer placer(columns);
    for (size_t s = 0; s < sourceSizes.size() && !placer.Full(); ++s) {
        int row = 0, col = 0;
        for (int i = 0; i < sourceSizes[s] && placer.NextRoom(row, col); ++i)
            placement.Cells.emplace_back(row, col);
        // Index 0 is the chosen node's own rooms, the same convention as in ReadSources.
        placer.EndSource(s == 0);
    }
    placement.RowCount = placer.RowCount();
    return placement;
}

// --- the window ----------------------------------------------------------------------------

TSellRoomPictureForm::TSellRoomPictureForm(QWidget* owner)
    : TSalesReportForm(owner), QyStatusColor(new TQZQuery(this)), QyAwake(new TQZQuery(this)),
      UpAwake(new TQZUpdateSQL(this)), DSAwake(new TQZDataSource(this))
{
    QyStatusColor->setObjectName(QStringLiteral("QyStatusColor"));
    QyStatusColor->SetCachedUpdates(true);
    QyStatusColor->SetSQL(QStringLiteral("SELECT  *  FROM  QZ_ROOM_STATUS_TABLE ORDER BY STATUS_TYPE"));
    QyAwake->setObjectName(QStringLiteral("QyAwake"));
    DSAwake->setObjectName(QStringLiteral("DSAwake"));

    PanelMain = new QStackedWidget(Panel1);
    PanelMain->setObjectName(QStringLiteral("PanelMain"));
    BuildChartPane();
    BuildAwakePane();
    ShowInPlaceOfGrid(PanelMain);

    RadioButton2 = new QRadioButton(QStringLiteral("显示房产项目销控图"), Panel28);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton4 = new QRadioButton(QStringLiteral("显示编辑事务提醒资料"), Panel28);
    RadioButton4->setObjectName(QStringLiteral("RadioButton4"));
    AddBarWidget(RadioButton2);
    AddBarWidget(RadioButton4);
    // Checking the button doesn't emit clicked, so no pane switch runs while the window is still
    // being built; FormCreate sets the matching pane itself.
    RadioButton2->setChecked(true);
    connect(RadioButton2, &QRadioButton::clicked, this, QZGuarded([this] { RadioButton2Click(); }, this));
    connect(RadioButton4, &QRadioButton::clicked, this, QZGuarded([this] { RadioButton4Click(); }, this));

    Button_Other->setText(QStringLiteral("设置"));
    Button_Other->setVisible(true);
    Button_Other->OnClick = [this](QObject*) { Button_OtherClick(); };

    // Moving the mouse anywhere off the chart takes the hover button away.
    for (QWidget* w : {static_cast<QWidget*>(QZTreeView->viewport()), static_cast<QWidget*>(Panel3),
                       static_cast<QWidget*>(QZ3DLabel1), ToolBar1, static_cast<QWidget*>(Panel27),
                       static_cast<QWidget*>(Panel28), static_cast<QWidget*>(Panel5)})
        w->installEventFilter(this);
    for (QWidget* w : {static_cast<QWidget*>(RadioButton2), static_cast<QWidget*>(RadioButton4),
                       static_cast<QWidget*>(Model_Button1), static_cast<QWidget*>(Region_Picture1),
                       static_cast<QWidget*>(SpeedButton6)}) {
        // Without tracking a widget gets mouse moves only while a button is held down, and the
        // filter would then depend on the Enter event alone.
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
}

TSellRoomPictureForm::~TSellRoomPictureForm() { RunDestroyHandlers(); }

void TSellRoomPictureForm::BuildChartPane()
{
    PanelChart = new QFrame(PanelMain);
    PanelChart->setObjectName(QStringLiteral("PanelChart"));
    auto* v = new QVBoxLayout(PanelChart);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    QZStrGrid1 = new TQZStrGrid(PanelChart);
    QZStrGrid1->setObjectName(QStringLiteral("QZStrGrid1"));
    QZStrGrid1->SetColor(kChartBackground);
    QZStrGrid1->SetDefaultColWidth(kChartCellWidth);
    QZStrGrid1->SetDefaultRowHeight(kChartCellHeight);
    QZStrGrid1->SetDefaultCellsAlignment(caCenter);
    QZStrGrid1->SetDefaultMultiLineCells(false);
    QZStrGrid1->setShowGrid(true);
    QZStrGrid1->SetColCount(1);
    QZStrGrid1->SetRowCount(kChartMinRows);
    v->addWidget(QZStrGrid1, 1);
    // Deliberately not added to the layout: the button floats over the grid, and
    // QZStrGrid1MouseEnterCell moves it onto the cell under the mouse. It shares its parent with
    // the grid, so both use the same coordinates.
    RoomButton = new TQZButton(PanelChart);
    RoomButton->setObjectName(QStringLiteral("RoomButton"));
    RoomButton->setCursor(Qt::PointingHandCursor);
    RoomButton->hide();

    QHBoxLayout* row = nullptr;
    Panel5 = ButtonBar(PanelChart, "Panel5", row);
    Model_Button1 = SideButton(Panel5, row, "Model_Button1", QStringLiteral("房产和客户资料"),
                               [this] { Model_Button1Click(); });
    Region_Picture1 = SideButton(Panel5, row, "Region_Picture1", QStringLiteral("房产图片资料"),
                                 [this] { Region_Picture1Click(); });
    SpeedButton6 = SideButton(Panel5, row, "SpeedButton6", QStringLiteral("事务提醒资料"), [this] { SpeedButton6Click(); });
    row->addStretch(1);
    v->addWidget(Panel5);
    PanelMain->addWidget(PanelChart);

    // Asked for each cell that is painted, so a colour changed in RoomCells shows after a repaint
    // of that cell. CellAt gives null where no room lies. Mind the argument order: CellAt takes
    // the row first, the grid's Cells the column first.
    QZStrGrid1->OnGetCellColor = [this](TQZStrGrid*, int row, int col, TGridDrawState, TCellAlignment&, bool&,
                                        TCellCanvas& canvas) {
        PaintChartCell(CellAt(row, col), row == SelectedRow && col == SelectedCol,
                       QZStrGrid1->Cells(col, row).isEmpty(), canvas);
    };
    QZStrGrid1->OnMouseEnterCell = [this](TQZStrGrid*, int col, int row) { QZStrGrid1MouseEnterCell(col, row); };
    QZStrGrid1->viewport()->installEventFilter(this);
    // The hover button has a fixed pixel position. Left visible during scrolling, it would cover a
    // different room from the one that a click on it opens.
    connect(QZStrGrid1->verticalScrollBar(), &QScrollBar::valueChanged, RoomButton, &QWidget::hide);
    connect(QZStrGrid1->horizontalScrollBar(), &QScrollBar::valueChanged, RoomButton, &QWidget::hide);
    connect(RoomButton, &TQZButton::clicked, this, QZGuarded([this] { RoomButtonClick(); }, this));
}

void TSellRoomPictureForm::BuildAwakePane()
{
    PanelAwake = new QFrame(PanelMain);
    PanelAwake->setObjectName(QStringLiteral("PanelAwake"));
    auto* v = new QVBoxLayout(PanelAwake);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    DBGrid4 = new TQZNDBGrid(PanelAwake);
    DBGrid4->setObjectName(QStringLiteral("DBGrid4"));
    DBGrid4->SetDataSource(DSAwake);
    DBGrid4->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid4->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid4->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid4->SetFooterColor(ColorOf(kAwakeFooterColor));
    for (QHeaderView* h : {DBGrid4->horizontalHeader(), DBGrid4->verticalHeader()}) {
        QPalette p = h->palette();
        p.setColor(QPalette::Button, ColorOf(kAwakeFixedColor));
        p.setColor(QPalette::Window, ColorOf(kAwakeFixedColor));
        h->setPalette(p);
    }
    DBGrid4->OnApplyCellAttr = [this](TQZGridView*, TQZField*, int row, TCellCanvas& canvas, TGridDrawState state) {
        // The date is taken at each call, so a window left open past midnight colours its
        // reminders by the new day at the next repaint.
        AwakeCellColors(*QyAwake, row, canvas, state.testFlag(TGridDrawFlag::gdSelected), LocalNow().date());
    };
    connect(DBGrid4, &QAbstractItemView::doubleClicked, this, QZGuarded([this] { SpeedButton8Click(); }, this));
    v->addWidget(DBGrid4, 1);

    QHBoxLayout* row = nullptr;
    Panel7 = ButtonBar(PanelAwake, "Panel7", row);
    SpeedButton8 = SideButton(Panel7, row, "SpeedButton8", QStringLiteral("事务提醒编辑"), [this] { SpeedButton8Click(); });
    SpeedButton2 = SideButton(Panel7, row, "SpeedButton2", QStringLiteral("相关房产资料"), [this] { SpeedButton2Click(); });
    row->addStretch(1);
    v->addWidget(Panel7);
    PanelMain->addWidget(PanelAwake);

    // The reminder list: its columns as the descriptors give them, all under "B".
    AwakeFields = RoomAwakeListFieldsData();
    // Relies on the status being the first descriptor and the list not being empty. Label and
    // alias are set before the list goes to the query and the grid here, and to the find dialog
    // later, so all of them work with the same definitions.
    AwakeFields.front().DisplayLabel = QStringLiteral("提醒状态");
    for (TFieldsData& f : AwakeFields)
        f.TableAlias = QStringLiteral("B");
    SetupAwakeQuery(*QyAwake, *UpAwake, AwakeDefinitions);
    QyAwake->FieldOrder = AwakeFieldOrder(AwakeFields);
    QyAwake->SetFieldsData(AwakeFields);
    DBGrid4->SetFieldsData(AwakeFields);
    QyAwake->DBNGride = DBGrid4;
    QyAwake->QZDS = DSAwake;
    DSAwake->SetDataSet(QyAwake);
    // Registered at the end, when the query has its fields, grid and data source.
    RegisterNamedDataSet(kAwakeDataSetName, QyAwake);
}

void TSellRoomPictureForm::DefineReport(TSalesReportParams& p)
{
    p.FormName = QStringLiteral("SellRoomPictureForm");
    p.Caption = QStringLiteral("房产销售销控图表窗口");
    p.ComposeName = QStringLiteral("房产销售管理");
    p.ProgramName = QStringLiteral("房产销售销控图表资料");
    p.FindCaption = QStringLiteral("房产资料");
    // The alias B matches kChartRoomSelect, because the condition found with this text is later
    // added to that statement by BuildChartRoomWhere.
    p.FindBaseText = QStringLiteral("SELECT  B.* FROM QZ_ROOM_TABLE B");
    p.EndStatus.clear();
    p.FindPickers = {{QStringLiteral("SELL_EMPLOYEE_NAME"), QStringLiteral("SelectEmployeeName")},
                     {QStringLiteral("STATUS"), QStringLiteral("SelectRoomStatus")},
                     {QStringLiteral("ROOM_MODEL"), QStringLiteral("SelectRoomModel")}};
}

// Prepares what the chart needs before its first filling: the room columns for the find dialog,
// the price decimals for the room editor, the user's status filter, the status colours and the
// saved column settings.
void TSellRoomPictureForm::FormCreate()
{
    TSalesReportForm::FormCreate();
    // The frame has seeded and opened the room layout: the find dialog's
    // room columns come from it.
    BuildRoomDescriptors(*QyFieldName, RoomColumns, ReportRoomStyle());
    FindFormDialog->SetFieldsData(RoomColumns.Fields);
    // Records whose fields the dialog now holds, so that button_findClick lays new ones only after
    // a change of pane.
    m_findHolds = TPane::Chart;
    GetDecimalSetting(QStringLiteral("房产销售单价"), PriceDecimalNumber, PriceSetAbandon);
    // Only administrators are exempt here.
    StatusFilter = UserRoomStatusFilter(false);
    QyStatusColor->SqlType = SessionSqlType;
    // Must be open before ReadStatusColors, which goes through its rows once and keeps the colours
    // in a map for the chart.
    QyStatusColor->OpenData();
    ReadStatusColors();

    const TRoomPictureSetting setting = ReadRoomPictureSetting(SessionUserID);
    ColCountSetting = setting.ColCount;
    ColWidthSetting = setting.ColWidth;
    // A width of 0 or less means none is set; the grid then keeps the default given in
    // BuildChartPane.
    if (ColWidthSetting > 0)
        QZStrGrid1->SetDefaultColWidth(ColWidthSetting);

    DBGrid4->LayoutTable = QStringLiteral("SYS_EDIFICE_AWAKE_TABLE");
    DBGrid4->FormName = QStringLiteral("SellClientRoomForm4");
    DBGrid4->UserID = SessionUserID;
    DBGrid4->DatabaseName = kDataBaseAlias;
    DBGrid4->SetUseFieldOrder(true);
    DBGrid4->SetColor(kAwakeGridColor);

    button_check->setVisible(true);
    ChartFindText = AwakeFindText = kConditionHead;
    m_pane = TPane::Chart;
    PanelMain->setCurrentWidget(PanelChart);
}

// The reminder query gets its definitions and setup before the base class shows the window. The
// reminder rights are loaded afterwards; RadioButton4Click and SpeedButton6Click depend on them.
void TSellRoomPictureForm::FormShow()
{
    AwakeDefinitions.Stamp();
    AwakeDefinitions.Install(*QyAwake);
    SetupQuery(QyAwake);
    SetupQuery(QyStatusColor);
    TSalesReportForm::FormShow();
    SetupDataSource(DSAwake);
    QZChild->LoadRights(kAwakeRightsGroup, kAwakeRightsProgram, AwakeRights, SessionUserID);
    button_find->setEnabled(true);
    // The window opens on the chart, where verifying and printing do nothing; RadioButton4Click
    // enables both according to the reminder rights.
    button_check->setEnabled(false);
    button_print->setEnabled(false);
}

void TSellRoomPictureForm::OpeningFind() { ShowPaneCondition(ChartFindText); }

void TSellRoomPictureForm::ReadStatusColors()
{
    m_statusColors.clear();
    const TQZField* id = QyStatusColor->FindField(QStringLiteral("ROOM_STATUS_ID"));
    const TQZField* color = QyStatusColor->FindField(QStringLiteral("STATUS_COLOR"));
    // Without either column the map stays empty, and every room is then drawn in the colour for no
    // status.
    if (!id || !color)
        return;
    // Runs from the last row to the first because insert replaces an earlier value: if an ID
    // occurs twice, the row that comes first in the query wins.
    for (int row = QyStatusColor->RecordCount() - 1; row >= 0; --row)
        m_statusColors.insert(QyStatusColor->RowText(row, id->Index()),
                              RoomCellColor(QyStatusColor->RowText(row, color->Index())));
}

void TSellRoomPictureForm::ShowPaneCondition(const QString& text)
{
    QZ3DLabel1->SetCaption(text);
    QZ3DLabel1->SetAlignment(Qt::AlignHCenter);
}

// --- the panes -------------------------------------------------------------------------------

void TSellRoomPictureForm::RadioButton2Click()
{
    // Has to come before RefreshRoomChart, which returns at once while the other pane is marked as
    // current.
    m_pane = TPane::Chart;
    FindFormDialog->Caption = QStringLiteral("房产资料");
    button_find->setEnabled(true);
    button_check->setEnabled(false);
    button_print->setEnabled(false);
    Button_Other->setEnabled(true);
    ShowPaneCondition(ChartFindText);
    // The frame's edit and navigation queries follow the pane; RadioButton4Click points both to
    // the reminders and this sets them back.
    EditQuery = Query;
    NavQuery = Query;
    PanelMain->setCurrentWidget(PanelChart);
    // The chart is read again at each return, which picks up a new node or rooms edited from the
    // reminder pane.
    RefreshRoomChart();
}

void TSellRoomPictureForm::RadioButton4Click()
{
    m_pane = TPane::Reminders;
    // Hidden by hand because the mouse need not cross a watched widget on the way here, for
    // instance when the keyboard switches the pane.
    RoomButton->hide();
    Button_Other->setEnabled(false);
    button_check->setEnabled(AwakeRights.Add);
    button_print->setEnabled(AwakeRights.Print);
    button_find->setEnabled(true);
    DSAwake->RightAdd = DSAwake->RightEdit = DSAwake->RightDelete = DSAwake->RightCheck = AwakeRights.Add;
    DSAwake->RightPrint = AwakeRights.Print;
    DSAwake->EditColor = SessionEditColor;
    DSAwake->BrowseColor = SessionFormColor;
    DSAwake->ColorOnFocus = SessionFocusColor;
    EditQuery = QyAwake;
    NavQuery = QyAwake;
    // Loads the list before its pane is brought to the front. The call is cheap if the node hasn't
    // changed, as RefreshReminders then keeps the open list.
    RefreshReminders();
    PanelMain->setCurrentWidget(PanelAwake);
    ShowPaneCondition(AwakeFindText);
}

// Both calls are made, but each returns unless its own pane is current, so only the visible pane
// reads data. The hidden one catches up when its radio button is clicked.
void TSellRoomPictureForm::RefreshQuery()
{
    RefreshRoomChart();
    RefreshReminders();
}

// --- the chart -------------------------------------------------------------------------------

int TSellRoomPictureForm::ChartColumns() const
{
    if (ColCountSetting > 0)
        return ColCountSetting;
    // The grid line counts as part of each column: a width of 80 is taken as 81, so a viewport of
    // 1000 gets 12 columns. Needs the final column width to be set beforehand.
    return ChartColumnsThatFit(QZStrGrid1->viewport()->width(), QZStrGrid1->DefaultColWidth() + kGridLineWidth);
}

TSqlCondition TSellRoomPictureForm::BuildChartRoomWhere() const
{
    return ChartFind & RegionPrefixCondition(NodeID, QStringLiteral("B"));
}

void TSellRoomPictureForm::RefreshRoomChart()
{
    if (m_pane != TPane::Chart)
        return;
    FillRoomChart();
}

// Returns one list of rooms per source: index 0 for rooms attached to the node itself, then one
// for each child region with everything below it. Empty lists are kept, since the placer gives an
// empty child its blank row.
std::vector<std::vector<TRoomCell>> TSellRoomPictureForm::ReadSources() const
{
    // The sources in ORDER_ID order of the children.
    std::vector<std::vector<TRoomCell>> sources(1);
    QHash<QString, size_t> childSource;
    QList<qsizetype> childLengths;
    {
        auto list = OpenQuery(kDataBaseAlias,
                              QStringLiteral("SELECT REGION_RECORD_ID,REGION_NAME,ORDER_ID FROM QZ_REGION_TABLE "
                                             "WHERE PRIOR_ID = ? ORDER BY ORDER_ID"),
                              {NodeID});
        for (bool more = list->isValid(); more; more = list->next()) {
            const QString child = list->value(0).toString();
            // The index is taken before the new list is appended and so points at it. A repeated
            // child ID keeps its first list and the later one stays empty.
            if (!childSource.contains(child))
                childSource.insert(child, sources.size());
            sources.emplace_back();
            // Only the distinct lengths of the child IDs are kept, usually very few, so the search
            // for each room takes a lookup per length and not one per child.
            if (!childLengths.contains(child.size()))
                childLengths << child.size();
        }
    }
    // Every room under the node in one statement (its own and its
    // children's sub-trees), shared out to the sources in the order read.
    const TBoundSQL s = WithCondition(kChartRoomSelect, QStringLiteral(" WHERE "), BuildChartRoomWhere());
    auto rooms = OpenQuery(kDataBaseAlias, s.Sql + kChartRoomOrder, s.Params);
    const TColor noStatus = RoomCellColor({});
    for (bool more = rooms->isValid(); more; more = rooms->next()) {
        TRoomCell cell;
        cell.Kind = 1;
        cell.RoomRecordID = rooms->value(0).toString();
        cell.RegionID = rooms->value(1).toString();
        size_t source = 0;
        // A room below the node belongs to the child whose ID begins its region ID. With children
        // 0101 and 0102, region 010203 is cut to 0102 and goes to the second child, index 2. Index
        // 0 is never stored for a child, so it can stand for "not found".
        if (cell.RegionID != NodeID) {
            source = 0;
            for (qsizetype length : std::as_const(childLengths))
                if (const auto found = childSource.constFind(cell.RegionID.left(length)); found != childSource.cend()) {
                    source = *found;
                    break;
                }
            if (source == 0)
                continue; // a room of a region the child list does not hold
        }
        cell.RoomID = rooms->value(2).toString();
        cell.Address = rooms->value(3).toString();
        cell.ClientName = rooms->value(4).toString();
        cell.StatusID = rooms->value(5).toString();
        cell.Caption = cell.RoomID;
        // A status that is empty or missing from the colour table gets the same colour as a room
        // without a status.
        cell.Color = m_statusColors.value(cell.StatusID, noStatus);
        sources[source].push_back(std::move(cell));
    }
    return sources;
}

void TSellRoomPictureForm::FillRoomChart()
{
    // All positions and indexes refer to the old arrangement, so a refill drops the selection; the
    // side buttons then ask for a room to be chosen again.
    HoverCol = HoverRow = SelectedCol = SelectedRow = SelectedIndex = -1;
    RoomButton->hide();
    const int columns = ChartColumns();
    TChartPlacer placer(columns);
    RoomCells.clear();
    // At the tree's root no rooms are read at all and the chart stays blank.
    if (NodeID != kTreeRootID) {
        std::vector<std::vector<TRoomCell>> sources = ReadSources();
        for (size_t source = 0; source < sources.size() && !placer.Full(); ++source) {
            for (TRoomCell& cell : sources[source]) {
                // Writes the position straight into the cell, which is then moved to RoomCells.
                // When the chart is full, the remaining rooms are left out and the outer loop ends
                // as well.
                if (!placer.NextRoom(cell.Row, cell.Col))
                    break;
                RoomCells.push_back(std::move(cell));
            }
            placer.EndSource(source == 0);
        }
    }
    // Every cell is blanked before the rooms are written.
    const int rows = placer.RowCount();
    QZStrGrid1->SetRowCount(0);
    QZStrGrid1->SetColCount(columns);
    QZStrGrid1->SetRowCount(rows);
    m_cellColumns = columns;
    // A flat table with one entry per grid cell, -1 for blank. Row 2, column 3 of a 10-column
    // chart is entry 23. It must be rebuilt together with RoomCells, as it holds positions in that
    // vector.
    m_cellIndex.assign(size_t(rows) * size_t(columns), -1);
    for (size_t i = 0; i < RoomCells.size(); ++i) {
        const TRoomCell& c = RoomCells[i];
        QZStrGrid1->SetCells(c.Col, c.Row, c.Caption);
        m_cellIndex[size_t(c.Row) * size_t(columns) + size_t(c.Col)] = int(i);
    }
    QZStrGrid1->viewport()->repaint();
}

// Returns null for a blank cell or a position outside the chart. The pointer leads into RoomCells
// and is good only until the next FillRoomChart, so callers that open a window copy what they need
// first.
const TRoomCell* TSellRoomPictureForm::CellAt(int row, int col) const
{
    // The column needs its own test, because one past the edge would land on the first cell of the
    // next row. A row that is too large is caught by the size test below.
    if (row < 0 || col < 0 || col >= m_cellColumns)
        return nullptr;
    const size_t at = size_t(row) * size_t(m_cellColumns) + size_t(col);
    if (at >= m_cellIndex.size() || m_cellIndex[at] < 0)
        return nullptr;
    return &RoomCells[size_t(m_cellIndex[at])];
}

void TSellRoomPictureForm::RepaintCell(int row, int col)
{
    if (row >= 0 && col >= 0)
        QZStrGrid1->RedrawCell(row, col);
}

// Lays RoomButton over the room under the mouse and notes its position for RoomButtonClick. Over a
// blank cell the button is just hidden, and the noted position stays as it was.
void TSellRoomPictureForm::QZStrGrid1MouseEnterCell(int col, int row)
{
    RoomButton->hide();
    if (QZStrGrid1->Cells(col, row).trimmed().isEmpty())
        return;
    RepaintCell(row, col);
    QZStrGrid1->SetCurrentCell(col, row);
    HoverCol = col;
    HoverRow = row;
    const TRoomCell* cell = CellAt(row, col);
    if (!cell)
        return;
    const QRect r = QZStrGrid1->CellRect(col, row);
    // CellRect counts from the grid's corner while the button is placed in the panel, so the
    // grid's own offset is added.
    RoomButton->setGeometry(QZStrGrid1->x() + r.left(), QZStrGrid1->y() + r.top(), QZStrGrid1->DefaultColWidth(),
                            QZStrGrid1->DefaultRowHeight());
    RoomButton->SetColor(cell->Color);
    QPalette p = RoomButton->palette();
    p.setColor(QPalette::ButtonText, ColorOf(clWindowText));
    RoomButton->setPalette(p);
    RoomButton->SetCaption(cell->Caption);
    // A buyer's name is not shown to a user kept to some statuses without the verify right.
    RoomButton->setToolTip(cell->ClientName.isEmpty() || (StatusFilter.Applies && !Rights.Verify) ? QString()
                                                                                                  : cell->ClientName);
    if (cell->NotSelectable)
        RoomButton->move(8000, 8000);
    RoomButton->show();
    RoomButton->raise();
}

// Returns true, after telling the user, when the status filter forbids this room. A room without a
// status is let through. Because the message is shown here, callers simply return and should ask
// once per action.
bool TSellRoomPictureForm::StatusRefused(const QString& statusId) const
{
    if (statusId.isEmpty() || StatusFilter.Permits(statusId))
        return false;
    const QString name = GetSQLString(
        kDataBaseAlias, QStringLiteral("SELECT ROOM_STATUS FROM QZ_ROOM_STATUS_TABLE WHERE ROOM_STATUS_ID = ?"), {statusId});
    ShowMsg(QStringLiteral("您没有查看房屋状态是 ") + name + QStringLiteral(" 的房屋的权限"));
    return true;
}

// Runs the room editor with the window's pickers and decimal settings. The result is the colour
// the editor left behind, or nothing when that text is blank or can't be read as a colour.
std::optional<TColor> TSellRoomPictureForm::RunRoomEditor(const QString& roomRecordId)
{
    TShowEditRoomInput input;
    input.RoomRecordID = roomRecordId;
    input.QyFieldName = QyFieldName;
    input.EmployeePicker = &EmployeePicker();
    input.MoneyDecimalNumber = MoneyDecimalNumber;
    input.MoneySetAbandon = MoneySetAbandon;
    input.PriceDecimalNumber = PriceDecimalNumber;
    input.PriceSetAbandon = PriceSetAbandon;
    RunFormWithInput(input, nullptr);
    TColor colour = 0;
    if (!input.StatusColorBack->trimmed().isEmpty() && StringToColor(input.StatusColorBack->trimmed(), colour))
        return colour;
    return std::nullopt;
}

void TSellRoomPictureForm::RoomButtonClick()
{
    if (SelectedRow >= 0 && SelectedCol >= 0) {
        const int row = SelectedRow, col = SelectedCol;
        // Cleared before the repaint, since the paint handler compares against these two fields
        // and would otherwise draw the old cell as still selected.
        SelectedRow = SelectedCol = -1;
        RepaintCell(row, col);
    }
    SelectedRow = HoverRow;
    SelectedCol = HoverCol;
    if (SelectedRow >= 0 && SelectedCol >= 0) {
        RepaintCell(SelectedRow, SelectedCol);
        QZStrGrid1->SetCurrentCell(SelectedCol, SelectedRow);
    }
    const TRoomCell* cell = CellAt(SelectedRow, SelectedCol);
    if (!cell)
        return;
    SelectedColour = cell->Color;
    // Distance from the start of the vector, which is the index TakeEditorColour needs after the
    // editor has closed.
    SelectedIndex = int(cell - RoomCells.data());
    if (StatusRefused(cell->StatusID))
        return;
    const QString room = cell->RoomRecordID;
    // While the editor is open the button shows the colours reversed: black with the room's colour
    // as text. A black room would be unreadable that way and gets the highlighted text colour.
    RoomButton->SetColor(clBlack);
    QPalette p = RoomButton->palette();
    p.setColor(QPalette::ButtonText,
               cell->Color == clBlack ? QApplication::palette().color(QPalette::HighlightedText) : ColorOf(cell->Color));
    RoomButton->setPalette(p);
    const int index = SelectedIndex;
    // The room ID and index are copies because the chart could be refilled while the editor runs,
    // which would leave the cell pointer dangling.
    TakeEditorColour(index, room, RunRoomEditor(room));
}

// Puts the editor's colour into one cell without reading the chart again. The index alone isn't
// enough after a refill, so the room ID at that place must still be the edited one; otherwise
// nothing changes.
void TSellRoomPictureForm::TakeEditorColour(int index, const QString& room, std::optional<TColor> colour)
{
    if (!colour || index < 0 || index >= int(RoomCells.size()))
        return;
    TRoomCell& cell = RoomCells[size_t(index)];
    if (cell.RoomRecordID != room || cell.Color == *colour)
        return;
    cell.Color = *colour;
    RepaintCell(cell.Row, cell.Col);
}

// Shared start of the side buttons: gives the clicked room, or shows the message and returns null.
// Hovering alone doesn't select a room.
const TRoomCell* TSellRoomPictureForm::SelectedRoom() const
{
    const TRoomCell* cell = CellAt(SelectedRow, SelectedCol);
    if (!cell || cell->RoomRecordID.isEmpty()) {
        ShowMsg(kNoRoomChosen);
        return nullptr;
    }
    return cell;
}

void TSellRoomPictureForm::Model_Button1Click()
{
    const TRoomCell* cell = SelectedRoom();
    if (!cell || StatusRefused(cell->StatusID))
        return;
    const QString room = cell->RoomRecordID;
    const int index = int(cell - RoomCells.data());
    Model_Button1->setEnabled(false);
    // Re-enables the button on every way out, also when the editor throws. While it is disabled a
    // second click can't open another editor.
    const auto enable = qScopeGuard([this] { Model_Button1->setEnabled(true); });
    TakeEditorColour(index, room, RunRoomEditor(room));
}

void TSellRoomPictureForm::Button_OtherClick()
{
    if (m_pane != TPane::Chart)
        return;
    // The dialog starts from the number of columns now on screen, even if that number came from
    // the window's width and not from a setting.
    ColCountSetting = QZStrGrid1->ColCount();
    auto dialog = std::make_unique<TSetRoomPictureForm>(this);
    dialog->QZEdit1->setText(QString::number(ColCountSetting));
    dialog->QZEdit2->setText(QString::number(ColWidthSetting));
    ForceFocus(dialog.get());
    if (RunModal(*dialog) != mrOk)
        return;
    // Typed text is rounded to whole numbers, so 12.6 becomes 13 columns.
    const int count = int(std::lround(MoneyStrToFloat(dialog->QZEdit1->text())));
    const int width = int(std::lround(MoneyStrToFloat(dialog->QZEdit2->text())));
    if (count == ColCountSetting && width == ColWidthSetting)
        return;
    ColWidthSetting = width;
    // Comes before the refresh because ChartColumns divides by this width when no column count is
    // set. A width below 1 returns to the default.
    QZStrGrid1->SetDefaultColWidth(width < 1 ? kChartCellWidth : width);
    // A count below 1 leaves the chart to as many columns as fit.
    ColCountSetting = std::max(0, count);
    RefreshRoomChart();
}

// --- side windows of the selected room ---------------------------------------------------------

void TSellRoomPictureForm::Region_Picture1Click()
{
    const TRoomCell* cell = SelectedRoom();
    if (!cell)
        return;
    // A full copy, since a choice dialog and a picture window follow and the pointer into
    // RoomCells might not outlast them.
    const TRoomCell room = *cell;
    const int choice = SelectItemQueryDialog(QStringLiteral("浏览房屋图片"), QStringLiteral("浏览户型图片"),
                                             QStringLiteral("浏览楼盘图片"), QStringLiteral("操作选择窗口"));
    if (choice < 1 || choice > 3)
        return;
    // The picture windows opened from here get the user's rights without Add.
    TProgramRights browseOnly = Rights;
    browseOnly.Add = false;
    Region_Picture1->setEnabled(false);
    const auto enable = qScopeGuard([this] { Region_Picture1->setEnabled(true); });
    if (choice == 1) {
        TSelectRoomPictureInput input;
        input.OwnerID = room.RoomRecordID;
        input.TitleText = room.Address + room.RoomID;
        input.Rights = browseOnly;
        RunFormWithInput(input, nullptr);
        return;
    }
    // The project is the topmost region above the room. Its name heads the model pictures, and its
    // ID selects the project pictures.
    const QString project = GetTopRegionID(room.RegionID);
    const QString projectName = GetSQLString(
        kDataBaseAlias, QStringLiteral("SELECT REGION_NAME FROM QZ_REGION_TABLE WHERE REGION_RECORD_ID = ?"), {project});
    if (choice == 2) {
        const QString model = GetSQLString(
            kDataBaseAlias, QStringLiteral("SELECT B.MODEL_RECORD_ID FROM QZ_ROOM_TABLE B WHERE B.ROOM_RECORD_ID = ?"),
            {room.RoomRecordID});
        const QString modelName = GetSQLString(
            kDataBaseAlias, QStringLiteral("SELECT B.ROOM_MODEL FROM QZ_ROOM_MODEL_TABLE B WHERE B.MODEL_RECORD_ID = ?"),
            {model});
        // Covers a room with no model as well as a model without a name; in both cases there is
        // nothing to put in the heading.
        if (modelName.isEmpty()) {
            ShowMsg(QStringLiteral("该房产没有户型资料"));
            return;
        }
        TSelectRoomModelPictureInput input;
        input.OwnerID = model;
        input.TitleText = TSelectRoomModelPictureInput::ModelPictureHeading(projectName, modelName);
        input.Rights = browseOnly;
        RunFormWithInput(input, nullptr);
        return;
    }
    TQZFormPtr<TSelectRegionPictureForm> pictures = MakeForm<TSelectRegionPictureForm>(nullptr);
    pictures->RegionRecordID = project;
    pictures->TitleText = projectName;
    pictures->Rights = browseOnly;
    ForceFocus(pictures.get());
    RunModal(*pictures);
}

void TSellRoomPictureForm::SpeedButton6Click()
{
    const TRoomCell* cell = SelectedRoom();
    if (!cell)
        return;
    if (!AwakeRights.Browse) {
        ShowMsg(QStringLiteral("您没有浏览事务提醒资料的权限"));
        return;
    }
    SpeedButton6->setEnabled(false);
    const auto enable = qScopeGuard([this] { SpeedButton6->setEnabled(true); });
    // Everything needed from the cell is handed over before RunModal, and the pointer isn't used
    // afterwards.
    TQZFormPtr<TSelectRoomAwakeForm> reminders = MakeForm<TSelectRoomAwakeForm>(nullptr);
    reminders->EmployeePicker = &EmployeePicker();
    reminders->RoomRecordID = cell->RoomRecordID;
    reminders->RegionRecordID = cell->RegionID;
    reminders->ClientName = cell->ClientName;
    reminders->HouseAdd = cell->Address;
    reminders->RoomID = cell->RoomID;
    reminders->RootRegionRecordID = GetTopRegionID(cell->RegionID);
    reminders->Rights = AwakeRights;
    ForceFocus(reminders.get());
    RunModal(*reminders);
}

// --- the reminder pane ------------------------------------------------------------------------------

TSelectRegionRoomForm* TSellRoomPictureForm::RoomPicker()
{
    // Created on first use and kept for later ones. The window owns it, so callers get a plain
    // pointer and must not delete it.
    if (!m_roomPicker) {
        m_roomPicker = std::make_unique<TSelectRegionRoomForm>();
        m_roomPicker->AllowRegionPick = true;
    }
    return m_roomPicker.get();
}

void TSellRoomPictureForm::RefreshReminders()
{
    if (m_pane != TPane::Reminders)
        return;
    // Unlike the chart, the list isn't read again for the same node. Being closed also counts as
    // not loaded, so the list is opened then even if the node matches.
    if (QyAwake->Active() && m_awakeNode == NodeID)
        return;
    // The region condition is remembered for its own node, apart from the list: a new find forces
    // a reload but can reuse this condition.
    if (m_awakeRegionNode != NodeID) {
        m_awakeRegion = RegionFilterFor(NodeID);
        m_awakeRegionNode = NodeID;
    }
    m_awakeNode = NodeID;
    const TBoundSQL statement = WithCondition(kAwakeSelect, QStringLiteral("  WHERE "), m_awakeRegion & AwakeFind);
    QyAwake->CloseData();
    QyAwake->SetSQL(statement.Sql + kAwakeOrder);
    QyAwake->SetParams(statement.Params);
    QyAwake->OpenData();
}

// Serves the button and a double click on the list. The editor receives QyAwake itself, not a
// copy, so it works on the same records as the grid.
void TSellRoomPictureForm::SpeedButton8Click()
{
    TShowEditRoomAwakeInput input;
    input.EmployeePicker = &EmployeePicker();
    input.RoomPicker = RoomPicker();
    input.RegionRecordID = NodeID;
    input.Rights = AwakeRights;
    input.Query = QyAwake;
    input.PrintDataSetName = kAwakeDataSetName;
    SpeedButton8->setEnabled(false);
    const auto enable = qScopeGuard([this] { SpeedButton8->setEnabled(true); });
    RunFormWithInput(input, nullptr);
    // The reminder window laid its own definitions on the list.
    QyAwake->SetFieldsData(AwakeFields);
}

void TSellRoomPictureForm::SpeedButton2Click()
{
    if (!QyAwake->Active() || QyAwake->IsEmpty()) {
        ShowMsg(QStringLiteral("没有事务提醒资料,不能有相关房产资料"));
        return;
    }
    const QString room = QyAwake->FieldByName(QStringLiteral("ROOM_RECORD_ID")).AsString();
    // A reminder can belong to no room at all; its room ID then holds a marker that must not be
    // looked up as a room.
    if (IsNoRoomMarker(room)) {
        ShowMsg(QStringLiteral("没有该事务提醒资料的相关房产资料"));
        return;
    }
    // The same status rights as a click on the chart.
    const QString status = GetSQLString(
        kDataBaseAlias, QStringLiteral("SELECT ROOM_STATUS_ID FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = ?"), {room});
    if (StatusRefused(status))
        return;
    SpeedButton2->setEnabled(false);
    const auto enable = qScopeGuard([this] { SpeedButton2->setEnabled(true); });
    // The returned colour is dropped because the chart isn't visible here and is read anew when
    // its pane comes back.
    RunRoomEditor(room);
}

// --- find, verify, print ------------------------------------------------------------------------------

void TSellRoomPictureForm::button_findClick(QObject*)
{
    if (!CurrentNode) {
        ShowMsg(QStringLiteral("必须选择一个房产项目(节点)"));
        return;
    }
    // The dialog is shared by both panes. Its fields are laid again only when the pane has changed
    // since they were last set, so repeated finds in one pane work on the same field list.
    if (m_findHolds != m_pane) {
        if (m_pane == TPane::Chart) {
            FindFormDialog->SetFieldsData(RoomColumns.Fields);
            FindFormDialog->Caption = QStringLiteral("房产资料");
        } else {
            FindFormDialog->SetFieldsData(AwakeFields);
            FindFormDialog->Caption = QStringLiteral("房产事务提醒资料");
        }
        m_findHolds = m_pane;
    }
    FindFormDialog->ShowAllDataButton = true;
    if (!FindFormDialog->Execute())
        return;
    // Must run before the lines below, which copy the frame's condition and caption into the
    // current pane's own fields. Without those copies a find in one pane would replace the
    // other's.
    TakeFind();
    if (m_pane == TPane::Chart) {
        ChartFind = FindCondition;
        ChartFindText = QZ3DLabel1->Caption();
        RefreshRoomChart();
    } else {
        AwakeFind = FindCondition;
        AwakeFindText = QZ3DLabel1->Caption();
        // A find always reloads the list, also for the same node.
        m_awakeNode = QStringLiteral("G");
        RefreshReminders();
    }
}

void TSellRoomPictureForm::FindPopup(QString& value, QString& id, QString& fieldName)
{
    // The reminders' status offers its own value list.
    if (m_pane == TPane::Reminders && fieldName == QLatin1String("STATUS"))
        return;
    TSalesReportForm::FindPopup(value, id, fieldName);
}

void TSellRoomPictureForm::button_checkClick(QObject*)
{
    if (m_pane != TPane::Reminders || !QyAwake->Active() || QyAwake->IsEmpty())
        return;
    VerifyAwakeRecord(*QyAwake, Rights, false, this);
}

void TSellRoomPictureForm::button_printClick(QObject*)
{
    if (m_pane != TPane::Reminders)
        return;
    TSelectPrintTableInput request;
    request.PrintIndex = QStringLiteral("EdificeFormAwake");
    request.TemplateKind = 1;
    request.PrintFields = AwakePrintFields(false, true);
    request.MasterDataSetRef = kAwakeDataSetName;
    request.DefaultDataSet = QyAwake;
    request.TemplateTable = QStringLiteral("SYS_PRINT_ROOM_TABLE");
    request.ExcelEnabled = true;
    request.ExcelDataSet = QyAwake;
    // The Excel title depends on the tree: a chosen region gives the first text, the root the
    // second.
    request.ExcelReportName = NodeID != kTreeRootID ? QStringLiteral("房屋资料") : QStringLiteral("房屋事务提醒资料");
    request.ExcelColumns = AwakeExcelColumns();
    RunAwakePrint(request, *QyAwake, this);
}

bool TSellRoomPictureForm::eventFilter(QObject* watched, QEvent* event)
{
    // Over the grid, moves are left to QZStrGrid1MouseEnterCell, which places the button; hiding
    // it here as well would make it vanish at once. Only a press hides it.
    if (watched == QZStrGrid1->viewport()) {
        if (event->type() == QEvent::MouseButtonPress)
            RoomButton->hide();
    } else if (IsMouseMove(event) && watched != RoomButton) {
        RoomButton->hide();
    }
    // The event is always passed on, so the watched widgets still react as usual.
    return TSalesReportForm::eventFilter(watched, event);
}
