/*
 * Lets the user pick a room, or where allowed a region, from a project tree beside a coloured
 * chart. A change of node reads the rooms below it into blocks, lays the blocks out as cells and
 * writes them to the grid, with m_cellIndex leading from a grid position back to its cell. A
 * single floating button is moved over the cell under the mouse, and a click on it copies that
 * cell into the Chosen fields and closes the window. PickRoomForFind turns the result into a
 * search text and an SQL condition.
 */
#include "SelectRegionRoomFormUnit.h"

#include "QZBind.h"
#include "QZConnection.h"
#include "QZDialect.h"
#include "QZErrorUnit.h"
#include "QZModalRunner.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTreeConditionUnit.h"
#include "QZTreeViewUnit.h"
#include "SelectPickersUnit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QScrollBar>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kTopNodeName = QStringLiteral("房产项目");
// The designed width of the chart: eight columns of cells.
constexpr int kGridWidth = 702;

QString Text(const QSqlQuery& q, int column) { return q.value(column).toString(); }

} // namespace

int ChartColumnCount(int gridWidth)
{
    // Taking off a half before rounding drops the fraction: 8.7 cells become 8.2 and give 8. A
    // whole number lands on a half and goes to the even side, so 8 gives 7.5 and then 8, while 7
    // gives 6.5 and then 6.
    const double columns = std::nearbyint(double(gridWidth) / kChartCellWidth - 0.5); // halves to even
    return std::max(1, int(columns));
}

// A blank colour gives the session's form colour, a readable one gives itself, and a text that
// cannot be read as a colour gives the chart background.
TColor RoomCellColor(const QString& statusColor)
{
    const QString text = statusColor.trimmed();
    if (text.isEmpty())
        return SessionFormColor;
    TColor color = kChartBackground;
    return StringToColor(text, color) ? color : kChartBackground;
}

// Each block with rooms starts a new row with its heading in column 0; its rooms follow from
// column 1 and wrap to column 0 of the next row. With 3 columns and five rooms, row 0 holds the
// heading and two rooms, row 1 the other three, and the next block starts at row 2.
TRoomChart LayoutRoomChart(const std::vector<TChartBlock>& blocks, int columns, bool allowRegionPick)
{
    TRoomChart chart;
    columns = std::max(1, columns);
    int row = 0;
    int lastRow = -1;
    for (const TChartBlock& block : blocks) {
        // Nothing is placed below kChartLastRow: this test drops the remaining blocks, and the one
        // in the room loop cuts a block short.
        if (row > kChartLastRow)
            break;
        if (block.Rooms.empty()) {
            // The node's own block takes no row when it has no rooms; an empty child takes one,
            // without a heading.
            if (!block.NodeOwn) {
                lastRow = row; // an empty child block leaves its row empty
                ++row;
            }
            continue;
        }
        TRoomCell heading;
        heading.Row = row;
        heading.Col = 0;
        // Kind 0 marks a region heading. PickRoomForFind treats only kind 1 as a single room.
        heading.Kind = 0;
        heading.RegionID = block.RegionID;
        heading.Address = block.Address;
        heading.Caption = block.Name;
        heading.Color = kChartHeading;
        heading.NotSelectable = !allowRegionPick;
        chart.Cells << heading;
        lastRow = row;
        int col = 1;
        for (const TChartRoom& room : block.Rooms) {
            if (col == columns) {
                ++row;
                col = 0;
            }
            if (row > kChartLastRow)
                break;
            TRoomCell cell;
            cell.Row = row;
            cell.Col = col++;
            cell.RegionID = room.RegionID;
            cell.RoomRecordID = room.RoomRecordID;
            cell.Address = room.Address;
            cell.RoomID = room.RoomID;
            cell.ClientName = room.ClientName;
            cell.Caption = room.RoomID;
            cell.Color = room.Color;
            chart.Cells << cell;
            lastRow = row;
        }
        ++row;
    }
    // lastRow also counts the row of a trailing empty child. With no blocks placed it is still -1,
    // and the minimum row count applies.
    chart.RowCount = std::max(kChartMinRows, lastRow + 1);
    return chart;
}

// Block 0 is the node itself and the child regions follow in ORDER_ID order, whether or not they
// have rooms. Rooms from deeper levels are gathered into the child block they lie under.
std::vector<TChartBlock> ReadRoomChartBlocks(const QString& nodeId, const QString& nodeName,
                                             const TRoomStatusFilter& filter)
{
    TQZDatabase& link = AliasDataBase(kDataBaseAlias);
    std::vector<TChartBlock> blocks;
    TChartBlock own;
    own.RegionID = nodeId;
    own.Name = nodeName;
    own.Address = GetRegionPriorAndName(nodeId);
    own.NodeOwn = true;
    blocks.push_back(own);

    QHash<QString, int> childBlock;
    {
        auto children = OpenQuery(kDataBaseAlias,
                                  QStringLiteral("SELECT REGION_RECORD_ID,REGION_NAME,ORDER_ID FROM QZ_REGION_TABLE "
                                                 "WHERE PRIOR_ID = ? ORDER BY ORDER_ID"),
                                  {nodeId});
        // OpenQuery hands the query over already standing on its first row, so the loop tests
        // isValid() first; starting with next() would skip that row.
        for (bool row = children->isValid(); row; row = children->next()) {
            TChartBlock child;
            child.RegionID = FieldText(*children, 0);
            child.Name = FieldText(*children, 1);
            child.Address = own.Address + child.Name;
            // Taken before the push, so the size is the index the child is about to get; the first
            // child gets 1.
            childBlock.insert(child.RegionID, int(blocks.size()));
            blocks.push_back(child);
        }
    }
    // The colours are read once into a map, so each room needs only a lookup.
    QHash<QString, TColor> statusColors;
    {
        auto statuses = OpenQuery(kDataBaseAlias, QStringLiteral("SELECT ROOM_STATUS_ID, STATUS_COLOR FROM QZ_ROOM_STATUS_TABLE"));
        for (bool row = statuses->isValid(); row; row = statuses->next())
            statusColors.insert(FieldText(*statuses, 0), RoomCellColor(FieldText(*statuses, 1)));
    }
    // Used for rooms whose status is empty or not in the status table; a blank text makes this the
    // session's form colour.
    const TColor noStatus = RoomCellColor({});

    // The rooms of the whole sub-tree in one statement, shared out to the
    // blocks in the order read (each block keeps HOUSE_ORDER_ID, ROOM_ID order).
    const TSqlCondition subTree = RegionPrefixCondition(nodeId, QStringLiteral("B"));
    // The filter adds its values after those of the sub-tree, the same order in which the two
    // conditions stand in the WHERE clause. Changing one order without the other would bind values
    // to the wrong placeholders.
    QVariantList params = subTree.Params;
    QString where = subTree.Sql;
    const QString status = filter.Where(QStringLiteral("B"), params);
    if (!status.isEmpty())
        where += QStringLiteral(" AND ") + status;
    QSqlQuery rooms(link.Handle());
    // The rows are read once from first to last, so the driver need not keep them for going back.
    rooms.setForwardOnly(true);
    const QString sql = QStringLiteral("SELECT B.ROOM_RECORD_ID, B.REGION_RECORD_ID, B.ROOM_ID, B.HOUSE_ADD, B.CLIENT_NAME, "
                                       "B.ROOM_STATUS_ID FROM QZ_ROOM_TABLE B WHERE ")
                        + where + QStringLiteral(" ORDER BY B.HOUSE_ORDER_ID, B.ROOM_ID");
    if (!link.Exec(rooms, sql, params))
        throw EDatabaseError(rooms.lastError(), link.Backend(), sql);
    // A region ID extends its parent's by three characters. For node G001 the length is 7, so a
    // room in G001002003 is cut to G001002 and goes to that child's block; a room in G001 itself
    // goes to block 0.
    const qsizetype childLength = nodeId.size() + 3;
    while (rooms.next()) {
        const QString region = Text(rooms, 1);
        const int index = region == nodeId ? 0 : childBlock.value(region.left(childLength), -1);
        if (index < 0)
            continue; // a room of a region the tree does not hold
        TChartRoom room;
        room.RoomRecordID = Text(rooms, 0);
        room.RegionID = region;
        room.RoomID = Text(rooms, 2);
        room.Address = Text(rooms, 3);
        room.ClientName = Text(rooms, 4);
        room.Color = statusColors.value(Text(rooms, 5), noStatus);
        blocks[size_t(index)].Rooms.push_back(std::move(room));
    }
    return blocks;
}

// --- the window ---------------------------------------------------------------------------------

TSelectRegionRoomForm::TSelectRegionRoomForm(QWidget* owner)
    : TQZDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("SelectRegionRoomForm"));
    setWindowTitle(QStringLiteral("房产地址选择窗口"));

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedWidth(210);
    QZTreeView = new TQZTreeView(Panel2);
    QZTreeView->setObjectName(QStringLiteral("QZTreeView"));
    QZTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QZTreeView->setRootIsDecorated(false);
    QZTreeView->setCursor(Qt::PointingHandCursor);
    // Makes the tree report mouse moves with no button held, which eventFilter needs to hide the
    // room button when the mouse goes over to the tree.
    QZTreeView->setMouseTracking(true);
    auto* left = new QVBoxLayout(Panel2);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(QZTreeView);

    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    QZStrGrid1 = new TQZStrGrid(Panel3);
    QZStrGrid1->setObjectName(QStringLiteral("QZStrGrid1"));
    QZStrGrid1->setFixedWidth(kGridWidth);
    QZStrGrid1->SetColor(kChartBackground);
    QZStrGrid1->SetDefaultColWidth(kChartCellWidth);
    QZStrGrid1->SetDefaultRowHeight(kChartCellHeight);
    QZStrGrid1->SetDefaultCellsAlignment(caCenter);
    QZStrGrid1->SetDefaultMultiLineCells(false);
    QZStrGrid1->SetColCount(1);
    QZStrGrid1->SetRowCount(1);
    // Shares its parent with the grid but is left out of the layout, so it can be placed freely
    // over a cell.
    RoomButton = new TQZButton(Panel3);
    RoomButton->setObjectName(QStringLiteral("RoomButton"));
    RoomButton->resize(kChartCellWidth, kChartCellHeight);
    RoomButton->setCursor(Qt::PointingHandCursor);
    RoomButton->hide();
    Panel4 = new QFrame(Panel3);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Button_Close = new QPushButton(QStringLiteral("关闭"), Panel4);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    // Keeps Enter from pressing this button, as an auto-default button in a dialog would let it.
    Button_Close->setAutoDefault(false);
    auto* buttons = new QHBoxLayout(Panel4);
    buttons->addStretch();
    buttons->addWidget(Button_Close);
    buttons->addStretch();
    auto* right = new QVBoxLayout(Panel3);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(QZStrGrid1, 1);
    right->addWidget(Panel4);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(Panel2);
    layout->addWidget(Panel3);
    // The width is 702 for the grid, 210 for the tree and 14 for margins and the gap, 926 in all.
    setFixedSize(kGridWidth + 210 + 14, 560);

    // FormCreate.
    QZTreeView->DataBaseName = kDataBaseAlias;
    QZTreeView->HookEvents();
    connect(QZTreeView, &TQZTreeView::Expanding, this,
            [this](QTreeWidgetItem* node) { SetRegionTreeLevels(QZTreeView, node); });
    connect(QZTreeView, &TQZTreeView::Change, this,
            QZGuarded([this](QTreeWidgetItem* node) { QZTreeViewChange(node); }, this));
    // Mouse events of a scroll area arrive at its viewport, so the filter is installed there and
    // not on the tree or grid itself.
    QZTreeView->viewport()->installEventFilter(this);
    QZStrGrid1->viewport()->installEventFilter(this);
    // The button is not part of the grid's contents, so after a scroll it would stand over a
    // different cell from the one it was shown for.
    connect(QZStrGrid1->verticalScrollBar(), &QScrollBar::valueChanged, RoomButton, &QWidget::hide);
    connect(QZStrGrid1->horizontalScrollBar(), &QScrollBar::valueChanged, RoomButton, &QWidget::hide);
    // The column count is set once from the fixed grid width; FillRoomChart and CellAt read it
    // back from the grid.
    QZStrGrid1->SetColCount(ChartColumnCount(kGridWidth));
    QZStrGrid1->OnGetCellColor = [this](TQZStrGrid*, int row, int col, TGridDrawState, TCellAlignment&, bool&,
                                        TCellCanvas& canvas) { GetCellColor(row, col, canvas); };
    QZStrGrid1->OnMouseEnterCell = [this](TQZStrGrid*, int col, int row) { QZStrGrid1MouseEnterCell(col, row); };
    connect(RoomButton, &TQZButton::clicked, this, QZGuarded([this] { RoomButtonClick(); }, this));
    connect(Button_Close, &QPushButton::clicked, this, [this] { done(mrCancel); });
    m_nodeId = kTreeRootID;
    m_nodeName = kTopNodeName;
    QZTreeView->RootID = kTreeRootID;
    QZTreeView->RootName = kTopNodeName;
    m_notActivated = true;
}

TSelectRegionRoomForm::~TSelectRegionRoomForm() = default;

void TSelectRegionRoomForm::FormShow()
{
    // Set again at each show, so that loading the tree and choosing its first item do not fill the
    // chart on the way.
    m_notActivated = true;
    // Read at each show and then used for every chart until the next one.
    m_statusFilter = UserRoomStatusFilter(BrowserManagementRight());
    QZTreeView->SetTreeInfo(0, {}, {}, {}, {}, 0);
    QZTreeView->SetTreeInfo(1, {}, {}, QStringLiteral("A"), {}, 0);
    QZTreeView->LoadTree();
    if (QZTreeView->topLevelItemCount() > 0)
        QZTreeView->setCurrentItem(QZTreeView->topLevelItem(0));
    // Choosing the first item may have changed the node through QZTreeViewChange; the window
    // starts at the root, whose chart is empty.
    m_nodeId = kTreeRootID;
    m_nodeName = kTopNodeName;
    FillRoomChart();
    QZTreeView->setFocus();
    // From now on a change of node fills the chart.
    m_notActivated = false;
}

void TSelectRegionRoomForm::showEvent(QShowEvent* event)
{
    TQZDialog::showEvent(event);
    QZGuard([this] { FormShow(); }, this);
}

void TSelectRegionRoomForm::QZTreeViewChange(QTreeWidgetItem* node)
{
    TTreeData data;
    // An item without data leaves the current node as it was, and no item at all goes back to the
    // root. Neither case redraws the chart.
    if (!TQZTreeView::NodeData(node, &data)) {
        if (!node) {
            m_nodeId = kTreeRootID;
            m_nodeName = kTopNodeName;
        }
        return;
    }
    m_nodeId = data.ID;
    m_nodeName = data.Name;
    if (!m_notActivated)
        FillRoomChart();
}

void TSelectRegionRoomForm::FillRoomChart()
{
    const int columns = QZStrGrid1->ColCount();
    m_chart = TRoomChart{};
    // The root reads no rooms, so its chart stays empty until a project is chosen.
    if (m_nodeId != kTreeRootID)
        m_chart = LayoutRoomChart(ReadRoomChartBlocks(m_nodeId, m_nodeName, m_statusFilter), columns, AllowRegionPick);
    // These positions belong to the chart just replaced; kept, they would mark or pick a cell of
    // the new one.
    m_hoverRow = m_hoverCol = m_selectedRow = m_selectedCol = -1;
    RoomButton->hide();
    // Every cell empty, then the written ones.
    QZStrGrid1->SetRowCount(0);
    QZStrGrid1->SetRowCount(m_chart.RowCount);
    // One entry for each grid position, row by row, with -1 for a position without a cell. With 8
    // columns, row 2 and column 3 give entry 19.
    m_cellIndex.assign(size_t(m_chart.RowCount) * size_t(columns), -1);
    for (int i = 0; i < m_chart.Cells.size(); ++i) {
        const TRoomCell& c = m_chart.Cells.at(i);
        QZStrGrid1->SetCells(c.Col, c.Row, c.Caption);
        m_cellIndex[size_t(c.Row) * size_t(columns) + size_t(c.Col)] = i;
    }
    QZStrGrid1->viewport()->update();
}

// Returns null for the -1 positions that mean nothing is hovered or selected, and for positions
// without a cell. The pointer leads into m_chart and must not be kept past the next FillRoomChart.
const TRoomCell* TSelectRegionRoomForm::CellAt(int row, int col) const
{
    const int columns = QZStrGrid1->ColCount();
    // The column needs its own test, because one too large would still give a valid entry in the
    // next row: with 8 columns, row 0 and column 8 would find row 1, column 0.
    if (row < 0 || col < 0 || col >= columns)
        return nullptr;
    const size_t at = size_t(row) * size_t(columns) + size_t(col);
    if (at >= m_cellIndex.size() || m_cellIndex[at] < 0)
        return nullptr;
    return &m_chart.Cells.at(m_cellIndex[at]);
}

// A selected cell is shown reversed, black behind a text in the cell's own colour. A position
// without a cell, or an unselected cell without text, gets the chart background.
void PaintChartCell(const TRoomCell* cell, bool selected, bool textEmpty, TCellCanvas& canvas)
{
    canvas.FontColor = Qt::black;
    if (!cell) {
        canvas.Brush = ColorOf(kChartBackground);
        return;
    }
    if (selected) {
        canvas.Brush = Qt::black;
        canvas.FontColor = ColorOf(cell->Color);
        return;
    }
    canvas.Brush = ColorOf(textEmpty ? kChartBackground : cell->Color);
}

void TSelectRegionRoomForm::GetCellColor(int row, int col, TCellCanvas& canvas) const
{
    PaintChartCell(CellAt(row, col), row == m_selectedRow && col == m_selectedCol, QZStrGrid1->Cells(col, row).isEmpty(),
                   canvas);
}

void TSelectRegionRoomForm::QZStrGrid1MouseEnterCell(int col, int row)
{
    // Hidden before the text is tested, so that moving onto an empty cell leaves no button behind
    // on the last one.
    RoomButton->hide();
    if (QZStrGrid1->Cells(col, row).trimmed().isEmpty())
        return;
    QZStrGrid1->RedrawCell(row, col);
    QZStrGrid1->SetCurrentCell(col, row);
    // RoomButtonClick gets no position of its own and picks whatever cell is recorded here.
    m_hoverRow = row;
    m_hoverCol = col;
    const TRoomCell* cell = CellAt(row, col);
    if (!cell)
        return;
    const QRect r = QZStrGrid1->CellRect(col, row);
    // CellRect counts from the grid, while the button is placed within Panel3, so the grid's own
    // offset is added.
    RoomButton->setGeometry(QZStrGrid1->x() + r.left(), QZStrGrid1->y() + r.top(), kChartCellWidth, kChartCellHeight);
    RoomButton->SetColor(cell->Color);
    QPalette p = RoomButton->palette();
    p.setColor(QPalette::ButtonText, ColorOf(clWindowText));
    RoomButton->setPalette(p);
    RoomButton->SetCaption(cell->Caption);
    // A heading that cannot be picked gets its button out of sight.
    if (cell->NotSelectable)
        RoomButton->move(8000, 8000);
    RoomButton->show();
    RoomButton->raise();
}

void TSelectRegionRoomForm::ClearResults()
{
    ChosenRoomRecordID.clear();
    ChosenRegionRecordID.clear();
    ChosenAddress.clear();
    ChosenRoomID.clear();
    ChosenClientName.clear();
    ChosenCaption.clear();
    // -1 stands for nothing chosen, as 0 already means a region heading.
    ChosenKind = -1;
}

void TSelectRegionRoomForm::RoomButtonClick()
{
    // Cleared first, so a click that finds no cell leaves no earlier choice in the results.
    ClearResults();
    const int oldRow = m_selectedRow, oldCol = m_selectedCol;
    m_selectedRow = m_hoverRow;
    m_selectedCol = m_hoverCol;
    // Redrawn after the selection has moved, so the old cell is painted as unselected and the new
    // one as selected.
    QZStrGrid1->RedrawCell(oldRow, oldCol);
    QZStrGrid1->RedrawCell(m_selectedRow, m_selectedCol);
    QZStrGrid1->SetCurrentCell(m_selectedCol, m_selectedRow);
    const TRoomCell* cell = CellAt(m_selectedRow, m_selectedCol);
    if (!cell)
        return;
    ChosenRoomRecordID = cell->RoomRecordID;
    ChosenRegionRecordID = cell->RegionID;
    ChosenAddress = cell->Address;
    ChosenRoomID = cell->RoomID;
    ChosenClientName = cell->ClientName;
    ChosenCaption = cell->Caption;
    ChosenKind = cell->Kind;
    // One click on the button both selects the cell and accepts it; there is no separate OK step.
    done(mrOk);
}

// Only hides the button, on a move over the tree or a press in the grid. The event then goes to
// the base class, so the tree and grid still get it unless the base class filters it out.
bool TSelectRegionRoomForm::eventFilter(QObject* watched, QEvent* event)
{
    const bool treeMove = watched == QZTreeView->viewport() && event->type() == QEvent::MouseMove;
    const bool gridPress = watched == QZStrGrid1->viewport() && event->type() == QEvent::MouseButtonPress;
    if (treeMove || gridPress)
        RoomButton->hide();
    return TQZDialog::eventFilter(watched, event);
}

// Returns true when the picker was closed without a choice, with Text and Condition left
// unchanged, and false once both are filled.
bool PickRoomForFind(TSelectRegionRoomForm& Picker, QString& Text, QString& Condition, const QString& Alias)
{
    Picker.raise();
    Picker.activateWindow();
    if (RunModal(Picker) != mrOk)
        return true;
    Text = Picker.ChosenAddress + Picker.ChosenRoomID;
    // With alias B the column is B.ROOM_RECORD_ID; without an alias it stands alone.
    const QString column = (Alias.isEmpty() ? QString() : Alias + QLatin1Char('.')) + QStringLiteral("ROOM_RECORD_ID");
    // A room gives a condition on its own ID, and a region heading one that covers its whole
    // sub-tree. Both are put in brackets, so the caller can join them to other conditions.
    if (Picker.ChosenKind == 1)
        Condition = QLatin1Char('(') + column + QStringLiteral(" = ") + QuotedStr(Picker.ChosenRoomRecordID) + QLatin1Char(')');
    else
        Condition = QLatin1Char('(') + RegionSubTreeWhere(Picker.ChosenRegionRecordID, Alias).trimmed() + QLatin1Char(')');
    return false;
}
