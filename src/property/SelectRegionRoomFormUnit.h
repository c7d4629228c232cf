#pragma once
// The room picker "房产地址选择窗口": the region tree on the left and, for
// the chosen node, a chart of its rooms and of everything below it, one
// coloured cell per room in its status colour. The user picks a room (or,
// when the caller allows it, a region heading) by clicking its cell.
//
// The chart is a sequence of blocks: the node's own rooms, then one block per
// child (in ORDER_ID order) with the rooms of the child and everything below
// it, each in HOUSE_ORDER_ID, ROOM_ID order. A block starts at the first
// column of a row with its heading cell and wraps onto the following rows;
// the next block starts on a new row. An empty block of the node's own takes
// no row, an empty child block one empty row. Only rooms the user's
// room-status rights allow are shown.
//
// A calling window makes the picker once, keeps it and shows it again on
// every use; results are read after modal result OK.
#include "QZButtonUnit.h"
#include "QZColorUnit.h"
#include "QZDialogUnit.h"
#include "QZRoomStatusRightsUnit.h"
#include "QZStrGridUnit.h"

#include <QFrame>
#include <QList>
#include <QPushButton>
#include <QString>

#include <vector>

class QTreeWidgetItem;
class TQZTreeView;

// The chart's own colours: the empty grid, and the heading cells.
inline constexpr TColor kChartBackground = 0xFEFCDA;
inline constexpr TColor kChartHeading = 0xF2A6F7;
inline constexpr int kChartCellWidth = 83;
inline constexpr int kChartCellHeight = 27;
// The grid shows at least this many rows; the walk ends at this row.
inline constexpr int kChartMinRows = 100;
inline constexpr int kChartLastRow = 10000;

// One written cell of the chart.
struct TRoomCell {
    int Row = 0;
    int Col = 0;
    int Kind = 1;              // 1 a room, 0 a region heading
    QString RegionID;          // the room's region, or the heading's region
    QString RoomRecordID;      // empty for a heading
    QString Address;           // HOUSE_ADD, or the heading region's name path
    QString RoomID;            // empty for a heading
    QString ClientName;        // empty for a heading
    QString Caption;           // ROOM_ID, or the region's name
    TColor Color = kChartBackground;
    bool NotSelectable = false;
    QString StatusID;          // the room's ROOM_STATUS_ID (the sales chart checks it)
};

// A room as the chart reads it.
struct TChartRoom {
    QString RoomRecordID;
    QString RegionID;
    QString RoomID;
    QString Address;
    QString ClientName;
    TColor Color = kChartBackground;
};

// A block: a region's heading and its rooms.
struct TChartBlock {
    QString RegionID;
    QString Name;
    QString Address;
    bool NodeOwn = false;      // the node's own rooms (empty: no row at all)
    std::vector<TChartRoom> Rooms;
};

struct TRoomChart {
    QList<TRoomCell> Cells;    // in the order written
    int RowCount = kChartMinRows;
};

// The columns of a grid of this width: width / 83 − ½, rounded half to even
// (at least one).
int ChartColumnCount(int gridWidth);
// The cell colour of a stored status colour: empty gives the form colour of
// the settings, a colour name or number that colour, anything else the
// chart's background.
TColor RoomCellColor(const QString& statusColor);
// The canvas of a chart cell: the background where no cell was written or
// its text is empty; the selected cell black with the cell's colour as its
// text; any other written cell in its colour with black text.
void PaintChartCell(const TRoomCell* cell, bool selected, bool textEmpty, TCellCanvas& canvas);
// Lays the blocks out on a grid of `columns` columns.
TRoomChart LayoutRoomChart(const std::vector<TChartBlock>& blocks, int columns, bool allowRegionPick);
// The blocks of a node below the root (one statement for the rooms of its
// whole sub-tree): its own rooms, then its children's; the rooms the filter
// permits.
std::vector<TChartBlock> ReadRoomChartBlocks(const QString& nodeId, const QString& nodeName,
                                             const TRoomStatusFilter& filter);

class TSelectRegionRoomForm : public TQZDialog {
    Q_OBJECT
public:
    explicit TSelectRegionRoomForm(QWidget* owner = nullptr);
    ~TSelectRegionRoomForm() override;

    QFrame* Panel2 = nullptr;
    TQZTreeView* QZTreeView = nullptr;
    QFrame* Panel3 = nullptr;
    TQZStrGrid* QZStrGrid1 = nullptr;
    TQZButton* RoomButton = nullptr;
    QFrame* Panel4 = nullptr;
    QPushButton* Button_Close = nullptr;

    // Set by the caller: heading cells can be picked.
    bool AllowRegionPick = false;
    // The pick, after OK.
    QString ChosenRoomRecordID;
    QString ChosenRegionRecordID;
    QString ChosenAddress;
    QString ChosenRoomID;
    QString ChosenClientName;
    QString ChosenCaption;
    int ChosenKind = -1; // 1 a room, 0 a region heading, -1 nothing chosen

    // The current node ("G001" / "房产项目" for the top node).
    QString NodeID() const { return m_nodeId; }
    QString NodeName() const { return m_nodeName; }
    const QList<TRoomCell>& Cells() const { return m_chart.Cells; }
    // The record of a cell (null when none was written there).
    const TRoomCell* CellAt(int row, int col) const;

    // Fills the chart for the current node.
    void FillRoomChart();
    // Hovering over a cell: the floating button is laid over a pickable cell.
    void QZStrGrid1MouseEnterCell(int col, int row);
    // A click on the floating button picks its cell.
    void RoomButtonClick();

protected:
    void FormShow();
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void QZTreeViewChange(QTreeWidgetItem* node);
    void GetCellColor(int row, int col, TCellCanvas& canvas) const;
    void ClearResults();

    QString m_nodeId;
    QString m_nodeName;
    TRoomStatusFilter m_statusFilter;
    TRoomChart m_chart;
    std::vector<int> m_cellIndex; // row * columns + col -> cell, -1 none
    int m_hoverRow = -1, m_hoverCol = -1;
    int m_selectedRow = -1, m_selectedCol = -1;
    bool m_notActivated = true;
};

// The room picker for a find dialog's chooser: on OK the text becomes the
// room's address followed by its room number and the condition
// "(alias.ROOM_RECORD_ID = '…')" ("(ROOM_RECORD_ID = '…')" without an alias);
// true when the picker was cancelled (both then stay as they were).
bool PickRoomForFind(TSelectRegionRoomForm& Picker, QString& Text, QString& Condition, const QString& Alias);
