/*
 * Runs a window with a region tree on the left and stacked panels on the right that show project
 * totals, one node's figures, the room list or the reminder list. The constructor builds widgets
 * and queries, FormCreate loads settings and definitions, and FormShow applies rights and filters
 * and fills the tree; each stage uses what the one before it made. A tree selection then stores
 * NodeID and NodeName and calls the three loaders, which test Mode() so that hidden lists are not
 * read. Both lists share RegionWhere and EdificeListStatement, and RoomListNode and AwakeListNode
 * remember the node each was read for.
 */
#include "EdificeFormUnit.h"

#include "AwakeRecordUnit.h"

#include "QZClock.h"
#include "QZDataSourceUnit.h"
#include "QZDialect.h"
#include "QZErrorUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZFormRegistry.h"
#include "QZIdTableUnit.h"
#include "QZListRoutinesUnit.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZRoomFieldUnit.h"
#include "QZSchemaUnit.h"
#include "QZSessionUnit.h"
#include "QZTreeConditionUnit.h"
#include "QZTreeViewUnit.h"
#include "QZUpdateSQL.h"
#include "QZValuePickerUnit.h"
#include "RegionRecordUnit.h"
#include "SelectPickersUnit.h"
#include "SelectRegionRoomFormUnit.h"
#include "SetRoomFieldFormUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

// The level images of the region tree live in the folder's resource.
static void InitEdificeResources() { Q_INIT_RESOURCE(EdificeForm); }

// The position in the returned list is the node's level, so level0.png must come first and a
// missing level would shift the ones after it.
QList<QIcon> RegionLevelIcons()
{
    // The icon paths start with ":/" and resolve only once the resource is registered. The
    // constructor registers it as well, but this function can be called without a window;
    // repeating the registration does no harm.
    InitEdificeResources();
    QList<QIcon> icons;
    for (int level = 0; level <= 4; ++level)
        icons << QIcon(QStringLiteral(":/edifice/icons/level%1.png").arg(level));
    return icons;
}

namespace {

const QString kRootName = QStringLiteral("房产项目");
const QString kReminderProgram = QStringLiteral("房产事务提醒资料管理");
const QString kReminderTable = QStringLiteral("QZ_ROOM_AWAKE_TABLE");
const QString kFindText = QStringLiteral("查找条件：");
const QString kRestrictedFindText = QStringLiteral("查找条件(没有房屋状态权限的房屋将不显示)：");
// The alias B in both order clauses is the one EdificeListStatement gives its table; changing it
// there breaks the ordering, the conditions and the find definitions made by Def.
const QString kDefaultRoomOrder = QStringLiteral(" ORDER BY B.HOUSE_ORDER_ID,B.ROOM_ID");
const QString kReminderOrder = QStringLiteral(" ORDER BY B.AWAKE_DATE,B.AWAKE_ID");
const QString kReminderValid = QStringLiteral("有效提醒");
// The reminder colours: valid, and valid but overdue.
constexpr TColor kReminderValidColor = 14155755;
constexpr TColor kReminderOverdueColor = 14277119;
constexpr TColor kTreePanelColor = 14875896;
// The user's projects, for the root's lists while project rights apply.
const QString kUserProjects = QStringLiteral("(SELECT REGION_RECORD_ID FROM SYS_USER_REGION_RIGHT_TABLE WHERE USE_ID = ?)");
// The statistics of the projects; the condition on the projects follows.
const QString kTotalsSelect = QStringLiteral(
    "SELECT COUNT(REGION_NAME) AS EDIFICE_NUMBER,SUM(COALESCE(REGION_HOLD_AREA,0)) AS REGION_HOLD_AREA,"
    "SUM(COALESCE(BUILD_HOLD_AREA,0)) AS BUILD_HOLD_AREA,SUM(COALESCE(SUM_ROOM_NUMBER,0)) AS SUM_ROOM_NUMBER,"
    "SUM(COALESCE(SUM_CAR_NUMBER,0)) AS SUM_CAR_NUMBER,SUM(COALESCE(SUM_PUBLIC_AREA,0)) AS SUM_PUBLIC_AREA,"
    "SUM(COALESCE(SUM_INSIDE_AREA,0)) AS SUM_INSIDE_AREA,SUM(COALESCE(SUM_BUILD_AREA,0)) AS SUM_BUILD_AREA  "
    "FROM QZ_REGION_TABLE WHERE PRIOR_ID = 'G001'");
// The money columns of the room list and their formats.
const char* const kMoneyColumns[] = {"REAL_ROOM_MONEY",      "REAL_PERTAIN_ROOM_MONEY", "REAL_PERTAIN_FACILITY_MONEY",
                                     "REAL_ROOM_SUM_MONEY",  "ROOM_FIRST_PAY_MONEY",    "ROOM_PAY_MONEY",
                                     "ROOM_OWE_MONEY",       "COMMISSION_MONEY",        "COMMISSION_PAY_MONEY",
                                     "COMMISSION_OWE_MONEY"};
const QString kMoneyFormat = QStringLiteral("###,###.##");
const QString kPriceFormat = QStringLiteral("###,##.##");
// The find pickers of the code tables, by field.
const QHash<QString, QString>& FindPickers()
{
    // Maps a find field to the name under which RunValuePicker opens its selection window. A field
    // that is not in the map falls through to the text field rule in FindFormDialogPopupWindow.
    static const QHash<QString, QString> pickers{
        {QStringLiteral("STATUS"), QStringLiteral("SelectRoomStatus")},
        {QStringLiteral("ROOM_MODEL"), QStringLiteral("SelectRoomModel")},
        {QStringLiteral("ROOM_ASPECT"), QStringLiteral("SelectRoomAspect")},
        {QStringLiteral("ROOM_TYPE"), QStringLiteral("SelectRoomType")},
        {QStringLiteral("ROOM_FITMENT_CIRCS"), QStringLiteral("SelectRoomFitment")}};
    return pickers;
}

// Builds one column definition. Captions are read as UTF-8 because they hold Chinese text, while
// names and codes are plain Latin-1. The table alias is fixed to B so that a find condition built
// on the field fits the list statement.
TFieldsData Def(const char* name, const char* caption, const char* type, const char* find, bool required, bool visible)
{
    TFieldsData d;
    d.FieldName = QString::fromLatin1(name);
    d.DisplayLabel = QString::fromUtf8(caption);
    d.TypeCode = QString::fromLatin1(type);
    d.FindType = QString::fromLatin1(find);
    d.Required = required;
    d.Visible = visible;
    d.TableAlias = QStringLiteral("B");
    return d;
}

// Builds a uniqueness rule over one or more key columns taken together. The statements passed in
// stop after "WHERE ", so they are not complete by themselves: the key conditions have to follow.
TCheckData UniqueCheck(const QStringList& keys, const char* sql, const char* message, const char* focus)
{
    TCheckData c;
    // Key slots beyond the given names keep their defaults. The column name fills the first two
    // members of a slot, and the two empty members carry no fixed value.
    for (int i = 0; i < keys.size(); ++i)
        c.Keys[size_t(i)] = {keys[i], keys[i], {}, {}, QStringLiteral("C")};
    c.SQL = QString::fromLatin1(sql);
    c.Message = QString::fromUtf8(message);
    c.FocusField = QString::fromLatin1(focus);
    c.Unique = true;
    return c;
}

// Describes how one column is filled on insert. The stamp columns pass a ready value, while the
// record number passes a length here and gets its prefix afterwards in RoomInsertData.
TInsertData Insert(const char* field, const char* kind, int length = 0, const QString& value = {})
{
    TInsertData e;
    e.FieldName = QString::fromLatin1(field);
    e.Kind = QString::fromLatin1(kind);
    e.Length = length;
    e.Value = value;
    return e;
}

// The values a new room row gets: its record number and the creator's stamps.
TInsertDataArray RoomInsertData()
{
    // The name and date stamps are copied from the session when this function is called, not when
    // a row is inserted. FormShow therefore calls it again on every show, once for each of the two
    // room queries.
    TInsertData id = Insert("ROOM_RECORD_ID", "T", 12);
    id.Prefix = QStringLiteral("O");
    return {id, Insert("CREATE_NAME", "A", 0, SessionUserName), Insert("CREATE_DATE", "A", 0, SessionWorkDate)};
}

QStringList TableColumns(const QString& table) { return OriginalTableColumns(table); }

QToolButton* Button(QWidget* parent, const char* name, const char* caption, int width, int height = 26)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromUtf8(caption));
    b->setFixedSize(width, height);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

void Paint(QWidget* w, TColor color)
{
    // A child widget does not paint its own background by default, so without this flag the
    // palette colour set below would not show.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ColorOf(color));
    w->setPalette(p);
}

// A heading strip with its text centred.
QLabel* Heading(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Raised);
    l->setFixedHeight(26);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    l->setFont(f);
    return l;
}

// The statistics: a picture lettered with the value's name, its label below.
constexpr int kPictureW = 129;
// Geometry of a statistic, in pixels. A row of 92 holds a picture of 49, a gap of 4 and a label of
// 20, which leaves 19 before the next row.
constexpr int kPictureH = 49;
constexpr int kLabelW = 160;
constexpr int kRowH = 92;
// Left edges of the three columns. The panels are made 601 + 129 + 92 = 822 wide, so the margin
// right of the last picture equals the 92 left of the first.
const int kColumnsX[] = {92, 341, 601};

// The totals both panels show, in the order of their places: room count,
// building land area, land area; inside area, shared area, parking places;
// the building area on the right of the last row.
struct TTotal {
    // Field is the column name read from the data set, for the node's own row and for the summed
    // row alike; kTotalsSelect gives its sums the same names for that reason. Row counts from the
    // first row handed to PlaceTotals, not from the top of the panel.
    const char* Field;
    const char* Lettering;
    const char* Unit;
    int Column;
    int Row;
};
// The order is a contract: PlaceTotals and ShowTotals pair entry i with label i, and the two panel
// builders hand out the labels to their members by the same index. A moved entry would show its
// figure under another member's label.
const TTotal kTotals[] = {{"SUM_ROOM_NUMBER", "房产套数", " 套", 0, 0},       {"BUILD_HOLD_AREA", "建筑占地面积", " 平方米", 1, 0},
                          {"REGION_HOLD_AREA", "占地面积", " 平方米", 2, 0},   {"SUM_INSIDE_AREA", "套内面积", " 平方米", 0, 1},
                          {"SUM_PUBLIC_AREA", "公摊面积", " 平方米", 1, 1},    {"SUM_CAR_NUMBER", "车位数量", " 个", 2, 1},
                          {"SUM_BUILD_AREA", "建筑面积", " 平方米", 2, 2}};

// Places a picture and its value label and returns the label, since the picture's lettering does
// not change afterwards. Both are children of the panel, which deletes them.
QLabel* Statistic(QWidget* panel, const char* name, const char* lettering, int column, int row)
{
    auto* picture = new QLabel(QString::fromUtf8(lettering), panel);
    picture->setObjectName(QStringLiteral("Image_") + QString::fromLatin1(name));
    picture->setAlignment(Qt::AlignCenter);
    picture->setGeometry(kColumnsX[column], 12 + row * kRowH, kPictureW, kPictureH);
    picture->setStyleSheet(QStringLiteral("QLabel { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fdfdf2, "
                                          "stop:1 #c9dcf0); border: 1px solid #7d97b8; border-radius: 6px; "
                                          "color: #1d3d6b; font-weight: bold; font-size: 15px; }"));
    auto* label = new QLabel(panel);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    // The label is wider than the picture, so it starts (129 - 160) / 2 = -15 pixels to the side
    // to share its centre. In column 0 and row 0 it lies at x = 77 and y = 12 + 49 + 4 = 65.
    label->setGeometry(kColumnsX[column] + (kPictureW - kLabelW) / 2, 12 + row * kRowH + kPictureH + 4, kLabelW, 20);
    return label;
}

// The seven totals on a panel from `firstRow` on, their labels named in kTotals' order.
TTotalLabels PlaceTotals(QWidget* panel, int firstRow, const std::array<const char*, 7>& names)
{
    // firstRow shifts the whole block: the projects panel passes 1 to keep row 0 for the project
    // count, the node panel passes 0.
    TTotalLabels labels{};
    for (size_t i = 0; i < labels.size(); ++i)
        labels[i] = Statistic(panel, names[i], kTotals[i].Lettering, kTotals[i].Column, firstRow + kTotals[i].Row);
    return labels;
}

// The totals of a row; a value of 0 (or none) leaves its label empty.
void ShowTotals(const TTotalLabels& labels, const TQZDataSet* source)
{
    // A closed or empty source still runs through the loop, so figures of the node shown before
    // are wiped instead of staying on the panel.
    const bool any = source->Active() && !source->IsEmpty();
    for (size_t i = 0; i < labels.size(); ++i) {
        // A column the source lacks gives a null field and is treated like a value of 0. A SUM
        // over no rows is NULL and ends up blank too.
        const TQZField* field = any ? source->FindField(QString::fromLatin1(kTotals[i].Field)) : nullptr;
        labels[i]->setText(!field || field->IsNull() || field->AsFloat() == 0
                               ? QString()
                               : field->AsString() + QString::fromUtf8(kTotals[i].Unit));
    }
}

} // namespace

// Joins the two conditions and their parameters in the same order, because the placeholders are
// filled by position. With region "R = ?" [x] and find "F = ?" [y] the result is "SELECT  B.* FROM
// T B WHERE R = ? AND F = ?" with [x, y].
TBoundSQL EdificeListStatement(const QString& table, const TBoundSQL& region, const TBoundSQL& find)
{
    TBoundSQL s;
    s.Sql = QStringLiteral("SELECT  B.* FROM ") + table + QStringLiteral(" B ");
    // With no condition at all the WHERE must not be written, and the whole table is listed. With
    // just one condition the AND is left out.
    if (region.Sql.isEmpty() && find.Sql.isEmpty())
        return s;
    s.Sql += QStringLiteral("WHERE ");
    if (!region.Sql.isEmpty()) {
        s.Sql += region.Sql;
        s.Params += region.Params;
        if (!find.Sql.isEmpty())
            s.Sql += QStringLiteral(" AND ");
    }
    s.Sql += find.Sql;
    s.Params += find.Params;
    return s;
}

// --- the window ----------------------------------------------------------------------------------

TEdificeForm::TEdificeForm(QWidget* owner)
    : TQZTreeForm(owner), UpRoomStatus(new TQZUpdateSQL(this)), QyEdifice(new TQZQuery(this)), UPEdifice(new TQZUpdateSQL(this)),
      QyRegion(new TQZQuery(this)), QyText(new TQZQuery(this)), QyStatusColor(new TQZQuery(this)),
      QyRoomModel(new TQZDataSet(this)), QyAwake(new TQZQuery(this)), UpAwake(new TQZUpdateSQL(this)),
      DSAwake(new TQZDataSource(this)), QyFieldName(new TQZQuery(this)), UPFieldName(new TQZUpdateSQL(this)),
      QyInto(new TQZQuery(this)), UpInto(new TQZUpdateSQL(this)), QyEdificeContract(new TQZQuery(this)),
      UPEdificeContract(new TQZUpdateSQL(this)), FindFormDialog(new TFindFormDialog(this)), NodeID(kTreeRootID),
      NodeName(kRootName)
{
    // The resource comes first because the tree takes its level icons while the controls are
    // built. BuildQueries has to follow BuildControls, as it ties the data sets to grids and
    // buttons that must exist by then.
    InitEdificeResources();
    setObjectName(QStringLiteral("EdificeForm"));
    setWindowTitle(QStringLiteral("房产和客户资料录入编辑窗口"));
    BuildControls();
    BuildQueries();
}

// The handlers run in this body, while the members of this class still exist; a base destructor
// would reach them too late.
TEdificeForm::~TEdificeForm() { RunDestroyHandlers(); }

void TEdificeForm::BuildControls()
{
    // The command bar of the base, re-captioned for this window's jobs.
    button_save->setText(QStringLiteral("批处理"));
    // This button no longer cancels an edit: its click opens the settings in button_cancelClick.
    // BuildQueries takes it away from the room data source for that reason.
    button_cancel->setText(QStringLiteral("设置F9"));
    Button_Other->setText(QStringLiteral("移动"));
    button_check->setText(QStringLiteral("审核"));
    ShowRecordButtons(true);
    // "设置F9" is there from the start; the data set's state does not drive it.
    button_cancel->setEnabled(true);
    button_find->OnClick = [this](QObject* s) { button_findClick(s); };
    Button_Other->OnClick = [this](QObject* s) { Button_OtherClick(s); };
    button_print->OnClick = [this](QObject* s) { button_printClick(s); };

    // The tree on the left, the panels on the right.
    const TTreeFrame frame =
        BuildTreeFrame({.TreePanel = "Panel3", .TreeColor = kTreePanelColor, .TreeImages = RegionLevelIcons(),
                        .Heading = "Panel2", .Pages = "PanelMain",
                        .NodeExpanding = [this](QTreeWidgetItem* node) { QZTreeViewExpanding(node); },
                        .NodeChanged = [this](QTreeWidgetItem* node) { QZTreeViewChange(node); }});
    Panel3 = frame.TreePanel;
    Panel2 = frame.Heading;
    PanelMain = frame.Pages;
    // BuildEdificePanel has to run before BuildRoomPanel, which connects the side buttons of both
    // panels in one loop and reads their pointers at that moment.
    BuildRegionPanel();
    BuildEdificePanel();
    BuildRoomPanel();
    BuildAwakePanel();

    const TViewSwitch view = AddViewSwitch(
        {.Bar = "Panel9", .Inner = "Panel6",
         .Choices = {{"RadioButton1", QStringLiteral("显示编辑房产项目资料"), [this] { RadioButton1Click(); }},
                     {"RadioButton2", QStringLiteral("显示编辑房屋和客户资料"), [this] { RadioButton2Click(); }},
                     {"RadioButton4", QStringLiteral("显示编辑事务提醒资料"), [this] { RadioButton4Click(); }}}});
    Panel9 = view.Bar;
    Panel6 = view.Inner;
    // The buttons come back in the order of the choices above, so index 2 is RadioButton4. Mode()
    // reads the mode from these members, and swapping them would swap the modes.
    RadioButton1 = view.Buttons[0];
    RadioButton2 = view.Buttons[1];
    RadioButton4 = view.Buttons[2];
}

void TEdificeForm::BuildRegionPanel()
{
    PanelRegion = NamedFrame(PanelMain, "PanelRegion");
    auto* v = new QVBoxLayout(PanelRegion);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    Panel18 = Heading(PanelRegion, "Panel18");
    v->addWidget(Panel18);
    Panel19 = NamedFrame(PanelRegion, "Panel19");
    Paint(Panel19, clWhite);
    v->addWidget(Panel19, 1);
    Panel20 = NamedFrame(Panel19, "Panel20");
    // Four rows high, 12 + 4 * 92 = 380: one for the project count and three for the totals placed
    // from row 1 on.
    Panel20->setFixedSize(kColumnsX[2] + kPictureW + kColumnsX[0], 12 + 4 * kRowH);
    // The project count alone in the middle of the first row, the others below it.
    Label33 = Statistic(Panel20, "Label33", "项目数量", 1, 0);
    // The names follow the order of kTotals, not their own numbers: Label22 takes the room count
    // and Label26 the building area.
    m_rootTotals = PlaceTotals(Panel20, 1, {"Label22", "Label21", "Label20", "Label25", "Label24", "Label23", "Label26"});
    Label22 = m_rootTotals[0];
    Label21 = m_rootTotals[1];
    Label20 = m_rootTotals[2];
    Label25 = m_rootTotals[3];
    Label24 = m_rootTotals[4];
    Label23 = m_rootTotals[5];
    Label26 = m_rootTotals[6];
    KeepCentred(Panel19, Panel20, TCentring::Both);
    PanelMain->addWidget(PanelRegion);
}

void TEdificeForm::BuildEdificePanel()
{
    PanelEdifice = NamedFrame(PanelMain, "PanelEdifice");
    auto* v = new QVBoxLayout(PanelEdifice);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    Panel11 = Heading(PanelEdifice, "Panel11");
    v->addWidget(Panel11);
    RegionEditor = new QTextEdit(PanelEdifice);
    RegionEditor->setObjectName(QStringLiteral("RegionEditor"));
    RegionEditor->setReadOnly(true);
    // The description scrolls beyond this height; the stretch factor gives the remaining space to
    // the totals below.
    RegionEditor->setMaximumHeight(170);
    v->addWidget(RegionEditor);
    Panel15 = NamedFrame(PanelEdifice, "Panel15");
    Paint(Panel15, clWhite);
    v->addWidget(Panel15, 1);
    Panel4 = NamedFrame(Panel15, "Panel4");
    Panel4->setFixedSize(kColumnsX[2] + kPictureW + kColumnsX[0], 12 + 3 * kRowH);
    m_nodeTotals = PlaceTotals(Panel4, 0, {"Label12", "Label11", "Label10", "Label9", "Label8", "Label7", "Label13"});
    Label12 = m_nodeTotals[0];
    Label11 = m_nodeTotals[1];
    Label10 = m_nodeTotals[2];
    Label9 = m_nodeTotals[3];
    Label8 = m_nodeTotals[4];
    Label7 = m_nodeTotals[5];
    Label13 = m_nodeTotals[6];
    KeepCentred(Panel15, Panel4, TCentring::Both);

    Panel7 = NamedFrame(PanelEdifice, "Panel7", QFrame::Panel);
    Panel7->setFixedHeight(34);
    Panel16 = NamedFrame(Panel7, "Panel16");
    // The five buttons get a size here but no position. PlaceProjectButtons moves them and sizes
    // Panel16 once FormCreate has read the agency switch.
    SpeedButton13 = Button(Panel16, "SpeedButton13", "房产项目代理资料", 125);
    SpeedButton3 = Button(Panel16, "SpeedButton3", "相关户型资料", 125);
    SpeedButton2 = Button(Panel16, "SpeedButton2", "相关房产图片", 125);
    SpeedButton1 = Button(Panel16, "SpeedButton1", "相关文档资料", 125);
    SpeedButton5 = Button(Panel16, "SpeedButton5", "事务提醒资料", 125);
    v->addWidget(Panel7);
    KeepCentred(Panel7, Panel16);
    PanelMain->addWidget(PanelEdifice);
}

void TEdificeForm::BuildRoomPanel()
{
    PanelRoom = NamedFrame(PanelMain, "PanelRoom");
    auto* h = new QHBoxLayout(PanelRoom);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    // Two pages in one place: the grid, and a "working" text that RebuildRoomColumns brings
    // forward while the columns are taken apart.
    RoomPages = new QStackedWidget(PanelRoom);
    DBGrid1 = new TQZNDBGrid(RoomPages);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DS);
    DBGrid1->SetFooterRowCount(1);
    DBGrid1->SetSumListActive(true);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right click on the grid opens no menu; it puts the default column layout back at once.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            QZGuarded([this] { DBGrid1->RestoreDefaultLayout(); }, this));
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, QZGuarded([this] { DBGrid1DblClick(); }, this));
    DBGrid1->OnApplyCellAttr = [this](TQZGridView*, TQZField*, int row, TCellCanvas& canvas, TGridDrawState state) {
        DBGrid1ApplyCellAttr(row, canvas, state);
    };
    PanelShow = new QLabel(QStringLiteral("正在处理数据......"), RoomPages);
    PanelShow->setObjectName(QStringLiteral("PanelShow"));
    PanelShow->setAlignment(Qt::AlignCenter);
    RoomPages->addWidget(DBGrid1);
    RoomPages->addWidget(PanelShow);
    left->addWidget(RoomPages, 1);
    Panel22 = NamedFrame(PanelRoom, "Panel22", QFrame::Panel);
    Panel22->setFixedHeight(32);
    Panel24 = NamedFrame(Panel22, "Panel24");
    SpeedButton11 = Button(Panel24, "SpeedButton11", "房产项目代理资料", 125);
    SpeedButton12 = Button(Panel24, "SpeedButton12", "房屋代理资料", 125);
    SpeedButton11->move(0, 2);
    SpeedButton12->move(129, 2);
    // Two buttons of 125 with a gap of 4 between them make 254.
    Panel24->setFixedSize(254, 30);
    KeepCentred(Panel22, Panel24);
    left->addWidget(Panel22);
    h->addLayout(left, 1);

    Panel5 = NamedFrame(PanelRoom, "Panel5", QFrame::Panel);
    Panel5->setFixedWidth(112);
    Panel23 = NamedFrame(Panel5, "Panel23");
    int y = 4;
    // Pairs the address of each member pointer with its name and caption, so the loop can create a
    // button and store it in the member in one step. The order here is the order on screen from
    // top to bottom.
    const std::pair<QToolButton**, std::pair<const char*, const char*>> side[] = {
        {&SpeedButton4, {"SpeedButton4", "相关房产图片"}},       {&Model_Picture_Button, {"Model_Picture_Button", "附属房产设施"}},
        {&Client_Ought_Button, {"Client_Ought_Button", "房产付款计划"}}, {&SpeedButton7, {"SpeedButton7", "房产销售收款"}},
        {&Room_Client_Button, {"Room_Client_Button", "代办费用资料"}},   {&SpeedButton8, {"SpeedButton8", "相关文档资料"}},
        {&SpeedButton9, {"SpeedButton9", "销售人员资料"}},           {&SpeedButton6, {"SpeedButton6", "事务提醒资料"}}};
    for (const auto& s : side) {
        *s.first = Button(Panel23, s.second.first, s.second.second, 100, 28);
        (*s.first)->move(0, y);
        y += 34;
    }
    // After eight steps y is 4 + 8 * 34 = 276. The last button begins at 242 and ends at 270.
    Panel23->setFixedSize(100, y);
    KeepCentred(Panel5, Panel23);
    h->addWidget(Panel5);
    PanelMain->addWidget(PanelRoom);

    // Each lambda copies the pointer's present value, so a button created after this loop could
    // not be connected here. SpeedButton10 belongs to the reminder panel, which is built later,
    // and is connected there.
    for (QToolButton* b : {SpeedButton13, SpeedButton3, SpeedButton2, SpeedButton1, SpeedButton5, SpeedButton4,
                           Model_Picture_Button, Client_Ought_Button, SpeedButton7, Room_Client_Button, SpeedButton8,
                           SpeedButton9, SpeedButton6, SpeedButton11, SpeedButton12})
        connect(b, &QToolButton::clicked, this, QZGuarded([this, b] { SideButtonClick(b); }, this));
}

void TEdificeForm::BuildAwakePanel()
{
    PanelAwake = NamedFrame(PanelMain, "PanelAwake");
    auto* v = new QVBoxLayout(PanelAwake);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    DBGrid3 = new TQZNDBGrid(PanelAwake);
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    DBGrid3->SetDataSource(DSAwake);
    DBGrid3->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid3, &QWidget::customContextMenuRequested, this,
            QZGuarded([this] { DBGrid3->RestoreDefaultLayout(); }, this));
    connect(DBGrid3, &QAbstractItemView::doubleClicked, this, QZGuarded([this] { DBGrid3DblClick(); }, this));
    DBGrid3->OnApplyCellAttr = [this](TQZGridView*, TQZField*, int row, TCellCanvas& canvas, TGridDrawState state) {
        DBGrid3ApplyCellAttr(row, canvas, state);
    };
    v->addWidget(DBGrid3, 1);
    Panel27 = NamedFrame(PanelAwake, "Panel27", QFrame::Panel);
    Panel27->setFixedHeight(34);
    Panel28 = NamedFrame(Panel27, "Panel28");
    SpeedButton10 = Button(Panel28, "SpeedButton10", "相关房产和客户资料", 160);
    SpeedButton10->move(0, 2);
    Panel28->setFixedSize(160, 30);
    connect(SpeedButton10, &QToolButton::clicked, this, QZGuarded([this] { SideButtonClick(SpeedButton10); }, this));
    KeepCentred(Panel27, Panel28);
    v->addWidget(Panel27);
    PanelMain->addWidget(PanelAwake);
}

void TEdificeForm::BuildQueries()
{
    // The room list: the stored columns, the status word and the model name
    // looked up, the position calculated; written by the room list's two
    // writers (the whole row but the verify's and the sale windows' columns,
    // and the status alone), under the room list's rules.
    Query->StoreTableName(kRoomTable);
    Query->ActiveStatus = true;
    Query->DBNGride = DBGrid1;
    // Both lookups read names from other data sets, which must be open for the names to appear:
    // QyStatusColor is opened in FormCreate, QyRoomModel is reopened in each full run of
    // LoadRoomList.
    Query->AddLookupField(QStringLiteral("STATUS"), QStringLiteral("ROOM_STATUS_ID"), QyStatusColor,
                          QStringLiteral("ROOM_STATUS_ID"), QStringLiteral("ROOM_STATUS"));
    Query->AddLookupField(QStringLiteral("ROOM_MODEL"), QStringLiteral("MODEL_RECORD_ID"), QyRoomModel,
                          QStringLiteral("MODEL_RECORD_ID"), QStringLiteral("ROOM_MODEL"));
    // Not a stored column: QueryCalcFields composes it from two stored ones.
    Query->AddCalculatedField(QStringLiteral("ROOM_ADD"), TFieldType::String, 120).SetDisplayWidth(40);
    Query->OnCalcFields = [this](TQZDataSet& d) { QueryCalcFields(d); };
    const QStringList roomColumns = TableColumns(kRoomTable);
    // The first fields as the list shows them; the layout places the rest.
    Query->FieldOrder = QStringList{QStringLiteral("STATUS"), QStringLiteral("ROOM_ADD")} + roomColumns
                        + QStringList{QStringLiteral("ROOM_MODEL")};
    SetupRoomRowWriter(*UpdateSQL1);
    SetupRoomStatusWriter(*UpRoomStatus);
    // These hooks also run for writes that do not come from the room editor. QueryBeforePost
    // therefore compares the current update object with UpdateSQL1 before it applies the save
    // rule.
    Query->BeforePost = [this](TQZDataSet& d) { QueryBeforePost(d); };
    Query->BeforeDelete = [this](TQZDataSet& d) { QueryBeforeDelete(d); };
    // A room completed elsewhere since the list was read is refused after the
    // question, by the delete rule's first guard in its own words (on the
    // row locked by the delete).
    Query->DeleteHookReadsStatus = true;
    Query->AfterInsert = [this](TQZDataSet& d) { QueryAfterInsert(d); };
    // The room data source leaves the two re-used buttons alone; "移动" and
    // the room side buttons follow the room list.
    DS->ButtonSave = nullptr;
    DS->ButtonCancel = nullptr;
    DS->ButtonNew = Button_Other;
    // The names on the left are slots of the data source, not this window's buttons of the same
    // name: its slot SpeedButton2 holds Model_Picture_Button, for example.
    DS->SpeedButton1 = SpeedButton4;
    DS->SpeedButton2 = Model_Picture_Button;
    DS->SpeedButton3 = Client_Ought_Button;
    DS->SpeedButton4 = Room_Client_Button;
    DS->SpeedButton5 = SpeedButton6;
    DS->OnStateChange = [this](QObject*) { DSStateChange(); };

    const QStringList regionColumns = TableColumns(kRegionTable);
    QyEdifice->StoreTableName(kRegionTable);
    QyEdifice->SetCachedUpdates(true);
    QyEdifice->SetUpdateObject(UPEdifice);
    // Rows are found by REGION_RECORD_ID when a change is written, so the key must be among the
    // columns the query selects.
    UPEdifice->SetRowStatements(kRegionTable, regionColumns, {QStringLiteral("REGION_RECORD_ID")});
    QyEdifice->AfterInsert = [this](TQZDataSet& d) { QyEdificeAfterInsert(d); };
    // Moving to another row brings its description along. LoadNodePanel also calls LoadRegionText
    // after opening, and the test for the same id inside it saves the second read.
    QyEdifice->AfterScroll = [this](TQZDataSet&) { LoadRegionText(); };
    QyRegion->SetCachedUpdates(true);
    QyText->SetSQL(QStringLiteral("SELECT  *  FROM  QZ_REGION_TEXT_TABLE WHERE REGION_RECORD_ID = ?"));
    QyStatusColor->SetCachedUpdates(true);
    QyStatusColor->SetSQL(QStringLiteral("SELECT  *  FROM  QZ_ROOM_STATUS_TABLE ORDER BY STATUS_TYPE"));
    // The colours are copied out whenever the status table is opened, so closing and opening it is
    // enough to refresh what the room grid paints.
    QyStatusColor->AfterOpen = [this](TQZDataSet&) { RefreshStatusColors(); };
    QyRoomModel->SetSQL(QStringLiteral("SELECT MODEL_RECORD_ID,ROOM_MODEL FROM QZ_ROOM_MODEL_TABLE"));

    SetupAwakeQuery(*QyAwake, *UpAwake, AwakeDefinitions);
    QyAwake->DBNGride = DBGrid3;
    QyAwake->AfterInsert = [this](TQZDataSet& d) { QyAwakeAfterInsert(d); };
    QyAwake->QZDS = DSAwake;
    DSAwake->SetDataSet(QyAwake);
    DSAwake->ActiveColor = true;
    // The command bar buttons are shared with the other modes, while this data source switches
    // them by its own state. DSAwakeStateChange puts the visible mode's rules back when the
    // reminders are not showing.
    DSAwake->ButtonAdd = button_add;
    DSAwake->ButtonEdit = button_edit;
    DSAwake->ButtonDelete = button_delete;
    DSAwake->ButtonPrint = button_print;
    DSAwake->ButtonFirst = button_First;
    DSAwake->ButtonPrior = button_Prior;
    DSAwake->ButtonNext = button_next;
    DSAwake->ButtonLast = button_Last;
    DSAwake->ButtonNew = button_check;
    DSAwake->SpeedButton1 = SpeedButton10;
    DSAwake->OnStateChange = [this](QObject*) { DSAwakeStateChange(); };

    SetupRoomLayoutQuery(*QyFieldName, *UPFieldName);

    QyInto->SetTableName(kRoomTable);
    QyInto->SetUpdateObject(UpInto);
    UpInto->SetRowStatements(kRoomTable, roomColumns, {QStringLiteral("ROOM_RECORD_ID")});

    QyEdificeContract->StoreTableName(kRegionTable);
    QyEdificeContract->SetCachedUpdates(true);
    QyEdificeContract->SetUpdateObject(UPEdificeContract);
    UPEdificeContract->SetRowStatements(
        kRegionTable, {QStringLiteral("CONTRACT_COMPANY"), QStringLiteral("CONTRACT_COMPANY_NOTE")},
        {QStringLiteral("REGION_RECORD_ID")});
    // This writer changes the two agency columns of an existing region and nothing else. With its
    // insert and delete statements emptied it has no means to add or remove a region.
    UPEdificeContract->InsertSQL.clear();
    UPEdificeContract->DeleteSQL.clear();

    FindFormDialog->PopupWindow = [this](QString& value, QString& id, QString& field) {
        FindFormDialogPopupWindow(value, id, field);
    };
    // The report templates reach the two lists by these names.
    RegisterNamedDataSet(QStringLiteral("M,EdificeForm.Query"), Query);
    // OpenAwakeEditor passes this same text as PrintDataSetName, and the room windows pass the
    // other one as their MasterName. A renamed registration must be changed in those places as
    // well.
    RegisterNamedDataSet(QStringLiteral("M,EdificeForm.QyAwake"), QyAwake);
}

void TEdificeForm::BuildDefinitions()
{
    // Must run once for a window: the reminder field names below are appended to FieldOrder, and a
    // second run would list them twice. FormShow relies on the definitions and adds what depends
    // on the user.
    EdificeFields = RegionFieldsData(nullptr);
    AwakeFields = {Def("STATUS", "提醒状态", "C", "B", false, true),
                   Def("AWAKE_ID", "提醒编号", "C", "T", true, true),
                   Def("AWAKE_DATE", "提醒日期", "D", "D", true, true),
                   Def("AWAKE_NAME", "提醒内容", "C", "DT", true, true),
                   Def("AWAKE_RESULT", "处理结果", "C", "DT", false, true),
                   Def("AWAKE_EMPLOYEE_NAME", "提醒人员", "C", "T", true, true),
                   Def("NOTE", "备注", "C", "T", false, true),
                   Def("VERIFY_NAME", "审核人员", "C", "T", false, true),
                   Def("VERIFY_DATE", "审核日期", "D", "D", false, true),
                   Def("CREATE_NAME", "建档人员", "C", "T", false, true),
                   Def("CREATE_DATE", "建档日期", "D", "D", false, true),
                   Def("EDIT_NAME", "修改人员", "C", "T", false, true),
                   Def("EDIT_DATE", "修改日期", "D", "D", false, true),
                   Def("ROOM_RECORD_ID", "ROOM_RECORD_ID", "C", "", false, false),
                   Def("REGION_RECORD_ID", "REGION_RECORD_ID", "C", "", false, false)};
    // Addresses the STATUS definition by its place, so that entry must stay first in the list. The
    // two allowed values are separated by a semicolon.
    AwakeFields.front().ValueList = QStringLiteral("有效提醒;作废提醒");
    // The list shows its columns in the order of the definitions.
    for (const TFieldsData& d : AwakeFields)
        QyAwake->FieldOrder << d.FieldName;

    const QString roomId = QStringLiteral("ROOM_ID"), region = QStringLiteral("REGION_RECORD_ID"),
                  record = QStringLiteral("ROOM_RECORD_ID");
    // A room number may occur again in another region but not twice in one. Button_OtherClick
    // takes its message from entry 0, and QZTreeViewChange sets a key of entry 1, so the order of
    // the two checks matters.
    RoomChecks = {UniqueCheck({roomId, region}, "SELECT ROOM_ID FROM QZ_ROOM_TABLE WHERE ", "房号重复", "ROOM_ID"),
                  UniqueCheck({record, region}, "SELECT ROOM_RECORD_ID FROM QZ_ROOM_TABLE WHERE ", "纪录编号重复",
                              "ROOM_RECORD_ID")};
    IntoChecks = {UniqueCheck({record}, "SELECT ROOM_RECORD_ID FROM QZ_ROOM_TABLE WHERE ", "纪录编号重复", "ROOM_RECORD_ID")};
    // An order number has to be unique among the children of one parent, so the pair (PRIOR_ID,
    // ORDER_ID) is checked. The region's id is checked alone, across the whole table.
    EdificeChecks = {UniqueCheck({QStringLiteral("PRIOR_ID"), QStringLiteral("ORDER_ID")},
                                 "SELECT REGION_RECORD_ID FROM QZ_REGION_TABLE WHERE ", "序号重复", "ORDER_ID"),
                     UniqueCheck({region}, "SELECT REGION_RECORD_ID FROM QZ_REGION_TABLE WHERE ", "纪录编号重复",
                                 "REGION_RECORD_ID")};
    QyEdifice->SetFieldsData(EdificeFields);
    QyAwake->SetFieldsData(AwakeFields);
    DBGrid3->SetFieldsData(AwakeFields);
    Query->SetCheckData(RoomChecks);
    QyInto->SetCheckData(IntoChecks);
    QyEdifice->SetCheckData(EdificeChecks);
    AwakeDefinitions.Install(*QyAwake);
}

void TEdificeForm::PlaceProjectButtons()
{
    // Without the agency columns their button goes and the others close up.
    const bool agency = SessionShowAgencyRooms;
    // Hiding Panel22 also removes both agency buttons below the room grid, which need no placing
    // of their own.
    Panel22->setVisible(agency);
    SpeedButton13->setVisible(agency);
    // Starts at the left margin and steps by 129, the width of 125 plus a gap of 4. Five visible
    // buttons bring x to 778, four to 649.
    int x = 133;
    for (QToolButton* b : {SpeedButton13, SpeedButton3, SpeedButton2, SpeedButton1, SpeedButton5}) {
        // Asks whether the button would show if its panel did. The window itself is not on screen
        // yet when FormCreate calls this, so isVisible() would be false for all five and none
        // would be placed.
        if (!b->isVisibleTo(Panel16))
            continue;
        b->move(x, 4);
        x += 129;
    }
    // x stands one gap past the last button; taking off 4 and adding 133 makes the right margin
    // equal the left. The width is 907 with the agency button and 778 without it.
    Panel16->setFixedSize(x + 133 - 4, 34);
}

void TEdificeForm::FormCreate()
{
    // 1. The window's size follows the main window's area.
    FixChildAreaSize(this);
    // 2. The base.
    TQZDForm::FormCreate();
    // The definitions must be in place before the room layout further down and before FormShow
    // hands over the insert and edit data.
    BuildDefinitions();
    // 4. The agency switch.
    SessionShowAgencyRooms = IsAutoID(kIdShowAgencyRooms);
    PlaceProjectButtons();
    // 6, 7. The statuses and the rounding settings.
    QyStatusColor->SqlType = SessionSqlType;
    // Opening fires the AfterOpen hook, so the row colours are ready before any room is painted.
    QyStatusColor->OpenData();
    GetDecimalSetting(kDecimalSaleMoney, MoneyDecimals, MoneyRule);
    GetDecimalSetting(kDecimalSalePrice, PriceDecimals, PriceRule);
    // 9. The window's program (the find dialog takes the room columns once they are built, 14).
    ComposeName = kBrowserComposeName;
    ProgramName = kBrowserProgramName;
    // 10.
    PanelMain->setCurrentWidget(PanelRegion);
    Panel18->setText(SessionCompanyName + QStringLiteral("房产项目数据"));
    // 11. The users' own column layouts.
    for (TQZNDBGrid* grid : {DBGrid1, DBGrid3}) {
        // The form name and user id keep the saved layouts of different windows and users apart;
        // the two grids differ by their layout table.
        grid->FormName = QStringLiteral("EdificeForm");
        grid->UserID = SessionUserID;
    }
    DBGrid1->LayoutTable = QStringLiteral("SYS_EDIFICE_TABLE");
    DBGrid3->LayoutTable = QStringLiteral("SYS_EDIFICE_AWAKE_TABLE");
    // 12.
    FindDialogSQL = QStringLiteral("SELECT * FROM QZ_ROOM_TABLE  ");
    FindFormDialog->Color = SessionEditColor;
    FindFormDialog->ColorNotOnFocus = SessionEditColor;
    FindFormDialog->ColorOnFocus = SessionFocusColor;
    // 13. The tree.
    QZTreeView->ImageByLevel = true;
    QZTreeView->DataBaseName = kDataBaseAlias;
    QZTreeView->HookEvents();
    QZTreeView->RootID = kTreeRootID;
    QZTreeView->RootName = kRootName;
    NodeID = kTreeRootID;
    NodeName = kRootName;
    AwakeFindText = kFindText;
    // While this is set, a selection in the tree records the node but loads nothing. FormShow
    // clears it after the rights and filters that the loaders need are known.
    StartingUp = true;
    // 14. The room layout and the room list's columns; the root always offers its children.
    EnsureDefaultRoomFields(*QyFieldName);
    // The order of these steps is fixed: the default layout rows must exist before the fields are
    // arranged by them, and SetupRoomListColumns fills RoomColumns, from which the find dialog
    // takes its fields.
    ArrangeRoomListFields(*QyFieldName, *Query);
    SetupRoomListColumns(*QyFieldName, RoomColumns, Query, DBGrid1);
    FindFormDialog->SetFieldsData(RoomColumns.Fields);
    FindFormDialog->Caption = QStringLiteral("房产资料");
    QZTreeView->SetTreeInfo(1, {}, {}, QStringLiteral("A"), {}, 0);
}

void TEdificeForm::FormShow()
{
    // 15. Rights and the room list's data source.
    TQZDForm::FormShow();
    // 16. The statuses this user may see (fixed for the window's life).
    StatusFilter = UserRoomStatusFilter(Rights.Currency);
    // Emptied before Where() is given the parameter list, so that a second show does not start
    // with the parameters of the first.
    StatusWhere = {};
    StatusWhere.Sql = StatusFilter.Where(QStringLiteral("B"), StatusWhere.Params);
    // The status filter is in the room condition from the start, so a list without any find is
    // restricted as well. The caption then tells the user that some rooms may be left out.
    RoomFind = StatusWhere;
    RoomFindText = StatusWhere.Sql.isEmpty() ? kFindText : kRestrictedFindText;
    // 17.
    RoomInserts = RoomInsertData();
    IntoInserts = RoomInsertData();
    // A starting value for the root. AddRegionNode makes it again for the selected node, because
    // numbering goes by the parent.
    EdificeInserts = RegionInsertData(kTreeRootID);
    EditStamps = RegionEditData();
    Query->SetInsertData(RoomInserts);
    QyInto->SetInsertData(IntoInserts);
    QyEdifice->SetInsertData(EdificeInserts);
    for (TQZQuery* q : {Query, QyEdifice})
        q->SetEditData(EditStamps);
    // The definitions were installed once in BuildDefinitions; they are stamped now and installed
    // again so that the query works with the stamped ones.
    AwakeDefinitions.Stamp();
    AwakeDefinitions.Install(*QyAwake);
    // 18.
    ScanRoomStatuses();
    // 19.
    for (TQZQuery* q : {QyStatusColor, QyEdifice, QyRegion, QyAwake, QyInto, QyText, QyFieldName, QyEdificeContract})
        SetupQuery(q);
    SetupDataSource(DSAwake);
    // 20.
    QZChild->LoadRights(kBrowserComposeName, kReminderProgram, AwakeRights, SessionUserID);
    // 21, 22, 23. The root alone, selected; the totals of the projects.
    SelectedNode = nullptr;
    // SelectedNode is cleared before the items are replaced, so it cannot point at an item of the
    // former tree. Selecting the root below sets it again through QZTreeViewChange.
    QZTreeView->LoadTree();
    if (QZTreeView->topLevelItemCount() > 0) {
        QZTreeView->setCurrentItem(QZTreeView->topLevelItem(0));
        // Needed because the selection above loads nothing while StartingUp is set. For the root
        // this reads the totals.
        LoadNodePanel(false);
    }
    ShowRootTotals();
    // 24. The projects mode.
    ApplyModeButtons();
    ShowConditionText(kFindText);
    StartingUp = false;
}

void TEdificeForm::FormActivate()
{
    StartingUp = false;
    SessionHelpContext = 22;
}

void TEdificeForm::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    TQZDForm::FormKeyDown(Key, Shift);
    // F3 works as a click on the verify button. The base handles the key first and receives it by
    // reference, so this test sees whatever the base left in it.
    if (Key == Qt::Key_F3)
        ClickCommandButton(button_check, this);
}

// --- state helpers ------------------------------------------------------------------------------

int TEdificeForm::NodeLevel() const { return SelectedNode ? TQZTreeView::NodeLevel(SelectedNode) : 0; }

TEdificeMode TEdificeForm::Mode() const
{
    // The mode is not stored but read from the radio buttons. If neither of the two tested here is
    // checked, the answer is the projects mode, which covers the time before the user chooses.
    if (RadioButton2->isChecked())
        return TEdificeMode::Rooms;
    if (RadioButton4->isChecked())
        return TEdificeMode::Awake;
    return TEdificeMode::Projects;
}

// Three conditions must meet: the session uses project rights, the user is no administrator, and
// the Currency right is not given. One exception is enough to show all projects.
bool TEdificeForm::ProjectRightsApply() const { return SessionProjectRights && !SessionIsAdmin && !Rights.Currency; }

void TEdificeForm::SetCurrentDataSet(TQZQuery* query)
{
    // Editing and record navigation must point at the same data set, or the arrows would move
    // through one list while the commands act on another.
    EditQuery = query;
    NavQuery = query;
}

TSelectEmployeeForm* TEdificeForm::EmployeePicker()
{
    // Made at first use and kept for later ones. The form is its owner, so windows that receive
    // this pointer must not delete it.
    if (!m_employeePicker)
        m_employeePicker = new TSelectEmployeeForm(this);
    return m_employeePicker;
}

TSelectRegionForm* TEdificeForm::RegionPicker()
{
    if (!m_regionPicker)
        m_regionPicker = new TSelectRegionForm(this);
    return m_regionPicker;
}

TSelectRegionRoomForm* TEdificeForm::RoomPicker()
{
    if (!m_roomPicker) {
        m_roomPicker = new TSelectRegionRoomForm(this);
        m_roomPicker->AllowRegionPick = true;
    }
    return m_roomPicker;
}

void TEdificeForm::ShowConditionText(const QString& text)
{
    ShowHeading(text);
}

void TEdificeForm::ApplyModeButtons()
{
    const TEdificeMode mode = Mode();
    Panel2->setVisible(mode != TEdificeMode::Projects);
    // One data set in edit state blocks the commands of all modes, since an unfinished change in a
    // hidden list would otherwise be left behind by a command in the visible one.
    const bool idle = !Query->IsEditing() && !QyAwake->IsEditing() && !QyEdifice->IsEditing();
    auto set = [](QWidget* b, bool on) { b->setEnabled(on); };
    switch (mode) {
    case TEdificeMode::Projects:
        for (QWidget* b : {button_add, button_edit, button_delete})
            set(b, idle && Rights.Add);
        for (QWidget* b : {static_cast<QWidget*>(button_find), static_cast<QWidget*>(button_First),
                           static_cast<QWidget*>(button_Prior), static_cast<QWidget*>(button_next),
                           static_cast<QWidget*>(button_Last), static_cast<QWidget*>(button_save),
                           static_cast<QWidget*>(Button_Other), static_cast<QWidget*>(button_check),
                           static_cast<QWidget*>(button_print)})
            set(b, false);
        break;
    case TEdificeMode::Rooms:
        for (QWidget* b : {button_add, button_edit, button_delete})
            set(b, idle && Rights.Add);
        for (QWidget* b : {button_find, button_First, button_Prior, button_next, button_Last})
            set(b, idle);
        set(Button_Other, idle && Rights.Add);
        set(button_check, idle && Rights.Verify);
        set(button_print, idle && Rights.Print);
        set(button_save, button_add->isEnabled());
        break;
    case TEdificeMode::Awake:
        // For reminders the Add right alone decides on adding, editing, deleting and verifying;
        // RadioButton4Click gives the data source the same rule. Whose reminder it is gets tested
        // in the commands, not here.
        for (QWidget* b : {button_add, button_edit, button_delete, button_check})
            set(b, idle && AwakeRights.Add);
        set(button_print, idle && AwakeRights.Print);
        // The find serves the reminder list too.
        for (QWidget* b : {button_find, button_First, button_Prior, button_next, button_Last})
            set(b, idle);
        set(Button_Other, false);
        set(button_save, false);
        break;
    }
}

void TEdificeForm::DSStateChange()
{
    // The room list's data source switched the buttons by its state; outside
    // the rooms mode (its list closed by a rebuild) the mode's rules stand.
    if (Mode() != TEdificeMode::Rooms)
        ApplyModeButtons();
    else
        button_save->setEnabled(button_add->isEnabled());
    // Row colours are worked out while painting, so the grid has to repaint for a changed state to
    // show.
    DBGrid1->viewport()->update();
}

void TEdificeForm::DSAwakeStateChange()
{
    if (Mode() != TEdificeMode::Awake)
        ApplyModeButtons();
}

// --- modes ------------------------------------------------------------------------------------

void TEdificeForm::RadioButton1Click()
{
    // Unlike the other two modes, this one sets neither the data set nor the page itself:
    // LoadNodePanel chooses both by the selected node.
    ApplyModeButtons();
    LoadNodePanel(false);
}

void TEdificeForm::RadioButton2Click()
{
    // The list is loaded before its page comes forward, so rows of a node selected earlier do not
    // flash up. If the list already belongs to this node, LoadRoomList returns at once and the
    // current row stays.
    ApplyModeButtons();
    SetCurrentDataSet(Query);
    LoadRoomList();
    PanelMain->setCurrentWidget(PanelRoom);
    ShowConditionText(RoomFindText);
}

void TEdificeForm::RadioButton4Click()
{
    DSAwake->HookStateChange();
    // The rights are handed over when the mode is entered, because FormShow has read them by then
    // and the data source uses them whenever its state changes.
    DSAwake->RightAdd = DSAwake->RightEdit = DSAwake->RightDelete = DSAwake->RightCheck = AwakeRights.Add;
    DSAwake->RightPrint = AwakeRights.Print;
    DSAwake->EditColor = SessionEditColor;
    DSAwake->BrowseColor = SessionFormColor;
    DSAwake->ColorOnFocus = SessionFocusColor;
    ApplyModeButtons();
    SetCurrentDataSet(QyAwake);
    LoadAwakeList();
    PanelMain->setCurrentWidget(PanelAwake);
    ShowConditionText(AwakeFindText);
}

// --- the tree ---------------------------------------------------------------------------------

void TEdificeForm::QZTreeViewExpanding(QTreeWidgetItem* node)
{
    // The root lists the user's own projects while project rights apply;
    // lower levels are not restricted.
    SetRegionTreeLevels(QZTreeView, node, Rights.Currency);
}

void TEdificeForm::QZTreeViewChange(QTreeWidgetItem* node)
{
    // No item, or an item without node data, counts as no selection. NodeID falls back to the
    // root, but SelectedNode stays null, and that is what the commands test before they act.
    if (!node || !TQZTreeView::NodeData(node)) {
        SelectedNode = nullptr;
        QyEdifice->CloseData();
        NodeID = kTreeRootID;
        NodeName = kRootName;
        if (!StartingUp)
            LoadNodePanel(false);
        return;
    }
    SelectedNode = node;
    // The address read for the former node is no longer valid; the next new room makes
    // RememberNodeAddress read it for this one.
    HouseKnown = false;
    QZTreeView->GetNodeID(node, NodeID);
    QZTreeView->GetNodeName(node, NodeName);
    RoomChecks[1].Keys[1] = {QStringLiteral("REGION_RECORD_ID"), QStringLiteral("REGION_RECORD_ID"), {}, {},
                             QStringLiteral("C")};
    if (StartingUp)
        return;
    // At most one of the three reads data here, since each returns unless its own mode is showing.
    // The lists left out catch up when their mode is entered, because their remembered node then
    // differs from NodeID.
    LoadNodePanel(false);
    LoadRoomList();
    LoadAwakeList();
}

// --- find, move, settings ------------------------------------------------------------------------

void TEdificeForm::button_findClick(QObject*)
{
    if (!SelectedNode) {
        ShowMsg(QStringLiteral("必须选择一个房产项目(节点)"));
        return;
    }
    const TEdificeMode mode = Mode();
    if (mode == TEdificeMode::Projects)
        return;
    // The dialog serves both lists. The statement it was last opened for tells which table's
    // fields it holds, and they are replaced only when the table changes, so that entries made for
    // the same list can remain.
    if (mode == TEdificeMode::Rooms && !FindDialogSQL.contains(kRoomTable)) {
        FindFormDialog->SetFieldsData(RoomColumns.Fields);
        FindFormDialog->Caption = QStringLiteral("房产资料");
    } else if (mode == TEdificeMode::Awake && !FindDialogSQL.contains(kReminderTable)) {
        FindFormDialog->SetFieldsData(AwakeFields);
        FindFormDialog->Caption = QStringLiteral("房产事务提醒资料");
    }
    FindDialogSQL = FindSQL;
    FindFormDialog->ShowAllDataButton = !FindDialogSQL.isEmpty();
    if (!FindFormDialog->Execute())
        return;
    TFindCondition found;
    // When the user asks for all data, the condition stays empty and the earlier find is dropped.
    if (!FindFormDialog->GetAllData())
        found = FindFormDialog->Condition();
    const QString shown = found.Display;
    ShowConditionText(kFindText + shown);
    if (mode == TEdificeMode::Rooms) {
        RoomFindText = (StatusWhere.Sql.isEmpty() ? kFindText : kRestrictedFindText) + shown;
        ShowConditionText(RoomFindText);
        RoomFind = {found.Sql, found.Params};
        // The user's status filter is added to any find and cannot be searched away. For a find
        // "F" [f] and a filter "S" [s] the result is "F AND S" with [f, s]; for an empty find it
        // is "S" with [s].
        if (!StatusWhere.Sql.isEmpty()) {
            RoomFind.Sql = RoomFind.Sql.isEmpty() ? StatusWhere.Sql : RoomFind.Sql + QStringLiteral(" AND ") + StatusWhere.Sql;
            RoomFind.Params += StatusWhere.Params;
        }
        // Marks the list as not read for the selected node. Without this LoadRoomList would find
        // the query open for the same node and return before using the new condition.
        RoomListNode = QStringLiteral("G");
        // Forgets the chosen order, so an unrestricted list asks for it again and any other list
        // returns to the default order.
        RoomOrder.clear();
        LoadRoomList();
    } else if (mode == TEdificeMode::Awake) {
        AwakeFindText = kFindText + shown;
        AwakeFind = {found.Sql, found.Params};
        // Forces the reread in the same way as for the rooms; the reminders have a fixed order, so
        // there is nothing to clear.
        AwakeListNode = QStringLiteral("G");
        LoadAwakeList();
    }
}

void TEdificeForm::FindFormDialogPopupWindow(QString& Value, QString& ID, QString& FieldName)
{
    // The value and its id are references into the dialog: whatever a picker writes to them is
    // what the find uses. A field without a picker leaves them unchanged.
    if (FieldName == QLatin1String("SELL_EMPLOYEE_NAME")) {
        SelectEmployeeName(*EmployeePicker(), Value, ID);
        return;
    }
    if (const auto picker = FindPickers().constFind(FieldName); picker != FindPickers().constEnd()) {
        RunValuePicker(*picker, Value, ID);
        return;
    }
    static const QString textField = QStringLiteral("ROOM_TEXT_FIELD");
    // Takes the number from the end of the name: "ROOM_TEXT_FIELD3" gives 3. A name without a
    // number fails the conversion, and one such as "ROOM_TEXT_FIELD10" fails the range test that
    // protects the caption array.
    if (FieldName.startsWith(textField)) {
        bool ok = false;
        const int n = FieldName.mid(textField.size()).toInt(&ok);
        if (ok && n >= 1 && n <= 9)
            SelectRoomTextField(n, Value, ID, SessionRoomCaptions.ROOM_TEXT_FIELD[n]);
    }
}

void TEdificeForm::Button_OtherClick(QObject*)
{
    if (Mode() != TEdificeMode::Rooms)
        return;
    const QString from =
        Query->Active() && !Query->IsEmpty() ? Query->FieldByName(QStringLiteral("REGION_RECORD_ID")).AsString() : QString();
    // Covers both a list without a current row and a row without a region.
    if (from.isEmpty()) {
        ShowMsg(QStringLiteral("没有房屋记录"));
        return;
    }
    TSelectRegionForm* picker = RegionPicker();
    picker->AllProjects = Rights.Currency;
    ForceFocus(picker);
    // Choosing the region the room already stands in ends the command too, without a write.
    if (RunModal(*picker) != mrOk || picker->RegionID.isEmpty() || picker->RegionID == from)
        return;
    // A room number stands once in a region: the move does not make it twice.
    const QString roomId = Query->FieldByName(QStringLiteral("ROOM_ID")).AsString();
    // A room without a number cannot collide, so the query is skipped. The room's own record is
    // excluded from the count.
    if (!roomId.isEmpty()
        && GetSQLFloat(kDataBaseAlias,
                       QStringLiteral("SELECT COUNT(ROOM_RECORD_ID) FROM QZ_ROOM_TABLE WHERE REGION_RECORD_ID = ? AND "
                                      "ROOM_ID = ? AND ROOM_RECORD_ID <> ?"),
                       {picker->RegionID, roomId, Query->FieldByName(QStringLiteral("ROOM_RECORD_ID")).AsString()})
               > 0) {
        // Entry 0 is the room number check, so the user reads the same words as when saving a
        // duplicate number.
        ShowMsg(RoomChecks[0].Message);
        return;
    }
    // The move bypasses the status rules: a room in a closed status moves too.
    try {
        Query->ProgramEdit = true;
        Query->EditRecord();
        Query->FieldByName(QStringLiteral("REGION_RECORD_ID")).SetAsString(picker->RegionID);
        Query->SaveRecord();
    } catch (...) {
        // Starting the edit or saving may throw. The row must leave the edit state before the
        // exception goes on, because ApplyModeButtons disables the commands for as long as one is
        // being edited.
        if (Query->IsEditing())
            Query->CancelRecord();
        Query->ProgramEdit = false;
        throw;
    }
}

void TEdificeForm::button_cancelClick(QObject*)
{
    // The default is the payment reminder setting, so a user who is no administrator gets there
    // without a question. An administrator chooses first, and 0 means the choice was cancelled.
    int choice = 2;
    if (SessionIsAdmin) {
        choice = SelectRadioItem(1, QStringLiteral("设置房产字段"), QStringLiteral("设置付款计划提醒"),
                                 QStringLiteral("操作选择窗口"));
        if (choice == 0)
            return;
    }
    if (choice == 2) {
        RunFormWithInput(TSetPayDatePromptInput{}, this);
        return;
    }
    // The result is copied out of the inner block, so the designer is destroyed before the columns
    // and the layout query it worked on are rebuilt.
    bool changed = false;
    {
        TSetRoomFieldForm designer(this);
        designer.LayoutQuery = QyFieldName;
        ForceFocus(&designer);
        RunModal(designer);
        changed = designer.LayoutChanged;
    }
    if (changed)
        RebuildRoomColumns();
}

void TEdificeForm::RebuildRoomColumns()
{
    const bool rooms = Mode() == TEdificeMode::Rooms;
    if (rooms)
        RoomPages->setCurrentWidget(PanelShow);
    QyFieldName->CloseData();
    QyFieldName->OpenData();
    // The fields cannot be rearranged while the list is open. Closing it also makes LoadRoomList
    // read again, although the node has not changed.
    Query->CloseData();
    // The saved column layouts of the room grid no longer fit: every user's goes.
    DBGrid1->RestoreDefaultLayoutAll();
    ExecSQL(kDataBaseAlias, QStringLiteral("DELETE FROM SYS_EDIFICE_TABLE"));
    DBGrid1->ClearColumnsSetUp();
    // The same order as in FormCreate: first the fields by the reopened layout, then the columns
    // and RoomColumns made from them.
    ArrangeRoomListFields(*QyFieldName, *Query);
    SetupRoomListColumns(*QyFieldName, RoomColumns, Query, DBGrid1);
    // The find offers the new columns.
    if (FindDialogSQL.contains(kRoomTable))
        FindFormDialog->SetFieldsData(RoomColumns.Fields);
    // Does nothing outside the rooms mode; the list then stays closed until RadioButton2Click
    // loads it.
    LoadRoomList();
    if (rooms)
        RoomPages->setCurrentWidget(DBGrid1);
    ApplyModeButtons();
}

// --- the room list ------------------------------------------------------------------------------

void TEdificeForm::BuildRegionWhere()
{
    // The condition depends on the node alone and serves both lists, so the second list to ask for
    // the same node reuses it.
    if (RegionWhereNode == NodeID)
        return;
    RegionWhere = {};
    // A node below the root covers its whole subtree through the common beginning of the ids.
    // Project rights are not added here, since the tree offers a restricted user only their own
    // projects under the root.
    if (NodeID != kTreeRootID) {
        // the building's rooms through the index of their region
        const TSqlCondition subTree = RegionPrefixCondition(NodeID, QStringLiteral("B"));
        RegionWhere = {subTree.Sql, subTree.Params};
    } else if (ProjectRightsApply()) {
        // The first three characters of a region id are its project's id, so a room in a region
        // whose id begins with 002 is listed only if 002 is among the user's projects. At the root
        // without such rights the condition stays empty and everything is listed.
        RegionWhere.Sql = QStringLiteral("(") + MainDialect().Substring(QStringLiteral("B.REGION_RECORD_ID"), QStringLiteral("1"),
                                                                      QStringLiteral("3"))
                          + QStringLiteral(") IN  ") + kUserProjects;
        RegionWhere.Params = {SessionUserID};
    }
    RegionWhereNode = NodeID;
}

void TEdificeForm::LoadRoomList()
{
    if (Mode() != TEdificeMode::Rooms)
        return;
    // An open list that belongs to this node is kept, with its current row. To force a reread,
    // close the query or change RoomListNode.
    if (Query->Active() && RoomListNode == NodeID)
        return;
    BuildRegionWhere();
    RoomListNode = NodeID;
    const TBoundSQL statement = EdificeListStatement(kRoomTable, RegionWhere, RoomFind);
    // Kept without the order clause, for button_findClick to see which table was listed last.
    FindSQL = statement.Sql;
    // The sort question appears just for a list over all regions, and only until an order is set.
    // The order then stays for other nodes until a new find clears it.
    if (RegionWhere.Sql.isEmpty() && RoomOrder.isEmpty() && !RoomColumns.SortCaptions.isEmpty()) {
        RoomOrder = SelectSortOrder(RoomColumns.SortCaptions, RoomColumns.SortOrders, QStringLiteral("B"),
                                    QStringLiteral("排序方式选择"));
        // The model's name is looked up; its id is what is stored.
        RoomOrder.replace(QStringLiteral("ROOM_MODEL"), QStringLiteral("MODEL_RECORD_ID"));
    }
    // Reached when no question was asked or it brought no order.
    if (RoomOrder.isEmpty())
        RoomOrder = kDefaultRoomOrder;
    Query->CloseData();
    // Models may have been added or renamed since the last list, so the lookup is read anew before
    // the rooms that refer to it.
    QyRoomModel->Close();
    QyRoomModel->Open();
    Query->SetSQL(statement.Sql + RoomOrder);
    Query->SetParams(statement.Params);
    Query->OpenData();
    ApplyRoomFormats();
}

void TEdificeForm::ApplyRoomFormats()
{
    // the grid lays its columns out once for all of them
    Query->DisableControls();
    for (const char* name : kMoneyColumns)
        if (TQZField* f = Query->FindField(QString::fromLatin1(name)))
            f->SetDisplayFormat(kMoneyFormat);
    // Each field is tested first because a column may be absent from the list; a missing one is
    // skipped, not an error.
    if (TQZField* f = Query->FindField(QStringLiteral("REAL_SELL_PRICE")))
        f->SetDisplayFormat(kPriceFormat);
    Query->EnableControls();
}

void TEdificeForm::QueryCalcFields(TQZDataSet& DataSet)
{
    // Joins the stored address and the room number without a separator: "A座" and "301" give
    // "A座301".
    DataSet.FieldByName(QStringLiteral("ROOM_ADD"))
        .SetAsString(DataSet.FieldByName(QStringLiteral("HOUSE_ADD")).AsString()
                     + DataSet.FieldByName(QStringLiteral("ROOM_ID")).AsString());
}

void TEdificeForm::ScanRoomStatuses() { RegisterRoomStatuses(*Query, *QyStatusColor); }

void TEdificeForm::RefreshStatusColors() { m_statusColors.Load(*QyStatusColor); }

bool TEdificeForm::RoomStatusColor(const QString& statusId, TColor& color) const
{
    // Looks in the copied colours, so painting a row costs no query. False means the status has no
    // entry there.
    return m_statusColors.Find(statusId, color);
}

void TEdificeForm::DBGrid1ApplyCellAttr(int row, TCellCanvas& canvas, TGridDrawState state)
{
    m_statusColors.Paint(*Query, row, canvas, state);
}

// --- the projects panel -----------------------------------------------------------------------------

void TEdificeForm::LoadNodePanel(bool KeepTotals)
{
    // Without a selected node both queries are closed and the projects page comes forward, in
    // whatever mode. With one, modes other than projects leave the panel alone.
    if (!SelectedNode) {
        QyEdifice->CloseData();
        QyRegion->CloseData();
        PanelMain->setCurrentWidget(PanelRegion);
        return;
    }
    if (Mode() != TEdificeMode::Projects)
        return;
    SetCurrentDataSet(QyEdifice);
    const bool root = NodeID == kTreeRootID;
    // KeepTotals is for adding a node: even at the root the region query must then be open for the
    // editor to insert into, and QyRegion stays open so its totals can still be shown. Without it
    // the root needs the sums and no region row.
    if (!root || KeepTotals) {
        if (!KeepTotals)
            QyRegion->CloseData();
        QyEdifice->CloseData();
        QyEdifice->SetSQL(QStringLiteral("SELECT * FROM QZ_REGION_TABLE WHERE REGION_RECORD_ID = ?"));
        QyEdifice->SetParams({NodeID});
        QyEdifice->OpenData();
        LoadRegionText();
    } else {
        LoadRootTotals();
        return;
    }
    if (root)
        ShowRootTotals();
    else
        ShowNodeTotals();
}

void TEdificeForm::LoadRootTotals()
{
    if (!SelectedNode) {
        QyRegion->CloseData();
        return;
    }
    if (NodeID != kTreeRootID || Mode() != TEdificeMode::Projects)
        return;
    QyRegion->CloseData();
    // The sums cover the same projects that the tree shows this user, so the count agrees with the
    // nodes under the root.
    if (ProjectRightsApply()) {
        QyRegion->SetSQL(kTotalsSelect + QStringLiteral(" AND REGION_RECORD_ID IN ") + kUserProjects);
        QyRegion->SetParams({SessionUserID});
    } else {
        QyRegion->SetSQL(kTotalsSelect);
        // Clears the parameter a restricted statement may have left, since this one has no
        // placeholder.
        QyRegion->SetParams({});
    }
    QyRegion->OpenData();
    ShowRootTotals();
}

void TEdificeForm::LoadRegionText()
{
    const QString id = QyEdifice->Active() && !QyEdifice->IsEmpty()
                           ? QyEdifice->FieldByName(QStringLiteral("REGION_RECORD_ID")).AsString()
                           : QString();
    // The parameter of the open query tells whose description is loaded. A further call for the
    // same region ends here and leaves the editor as it is.
    if (QyText->Active() && QyText->Params().value(0).toString() == id)
        return;
    QyText->CloseData();
    QyText->SetParams({id});
    QyText->OpenData();
    // The description is read in any mode but put on the panel only while the projects are
    // showing.
    if (Mode() != TEdificeMode::Projects)
        return;
    Panel11->setText(NodeName);
    const TQZField* text = QyText->FindField(QStringLiteral("REGION_TEXT"));
    // A region without a description row passes an empty array, so the text of the former node
    // does not remain.
    ShowRegionText(RegionEditor, text && !QyText->IsEmpty() ? text->Value().toByteArray() : QByteArray());
}

void TEdificeForm::ShowRootTotals()
{
    // The last step brings a page forward, which would cover the room grid.
    if (Mode() == TEdificeMode::Rooms)
        return;
    const TQZField* count =
        QyRegion->Active() && !QyRegion->IsEmpty() ? QyRegion->FindField(QStringLiteral("EDIFICE_NUMBER")) : nullptr;
    // A count of 0, like no result at all, leaves the label blank, in line with ShowTotals.
    Label33->setText(count && count->AsString() != QLatin1String("0") ? count->AsString() + QStringLiteral(" 个房产项目")
                                                                      : QString());
    ShowTotals(m_rootTotals, QyRegion);
    PanelMain->setCurrentWidget(PanelRegion);
}

void TEdificeForm::ShowNodeTotals()
{
    if (Mode() == TEdificeMode::Rooms)
        return;
    ShowTotals(m_nodeTotals, QyEdifice);
    Panel11->setText(NodeName);
    PanelMain->setCurrentWidget(PanelEdifice);
}

void TEdificeForm::QyEdificeAfterInsert(TQZDataSet& DataSet)
{
    // The new region hangs below the node selected in the tree; at the root that is the root's own
    // id.
    DataSet.FieldByName(QStringLiteral("PRIOR_ID")).SetAsString(NodeID);
}

// --- the reminder list ---------------------------------------------------------------------------

void TEdificeForm::LoadAwakeList()
{
    if (Mode() != TEdificeMode::Awake)
        return;
    // The same rule as for the rooms: an open list of this node is kept. RoomAwakeClick closes the
    // query so that changes made to a room's reminders are read.
    if (QyAwake->Active() && AwakeListNode == NodeID)
        return;
    BuildRegionWhere();
    AwakeListNode = NodeID;
    // The region condition is the one the room list uses, which works because both tables carry
    // REGION_RECORD_ID and are listed under the alias B.
    const TBoundSQL statement = EdificeListStatement(kReminderTable, RegionWhere, AwakeFind);
    FindSQL = statement.Sql;
    QyAwake->CloseData();
    QyAwake->SetSQL(statement.Sql + kReminderOrder);
    QyAwake->SetParams(statement.Params);
    QyAwake->OpenData();
}

void TEdificeForm::QyAwakeAfterInsert(TQZDataSet& DataSet)
{
    // A reminder made here is kept for the region, not for a room.
    DataSet.FieldByName(QStringLiteral("REGION_RECORD_ID")).SetAsString(NodeID);
    // The root's id stands where a room's record number would be and marks the reminder as having
    // no room.
    DataSet.FieldByName(QStringLiteral("ROOM_RECORD_ID")).SetAsString(kTreeRootID);
}

void TEdificeForm::DBGrid3ApplyCellAttr(int row, TCellCanvas& canvas, TGridDrawState state)
{
    // Today's date is taken at each paint, so a window left open past midnight colours its rows by
    // the new day.
    AwakeCellColors(*QyAwake, row, canvas, state.testFlag(TGridDrawFlag::gdSelected), LocalNow().date());
}

// With neither flag set the window opens to show the reminder, without starting an add or an edit.
void TEdificeForm::DBGrid3DblClick() { OpenAwakeEditor(false, false); }

void TEdificeForm::OpenAwakeEditor(bool add, bool edit)
{
    // The window works directly on QyAwake, so its changes appear in the list without a reread. It
    // gets the reminder rights, not the room rights, and the pickers it borrows stay owned by this
    // form.
    TShowEditRoomAwakeInput input;
    input.EmployeePicker = EmployeePicker();
    input.RoomPicker = RoomPicker();
    input.RegionRecordID = NodeID;
    input.Rights = AwakeRights;
    input.Query = QyAwake;
    input.PrintDataSetName = QStringLiteral("M,EdificeForm.QyAwake");
    input.AddOnShow = add;
    input.EditOnShow = edit;
    RunFormWithInput(input, this);
    // The reminder window laid its own definitions on the list.
    QyAwake->SetFieldsData(AwakeFields);
}
