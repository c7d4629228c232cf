#pragma once
// The sales-control chart "房产销售销控图表窗口": every room of the chosen
// project, building, unit or floor as one cell of a string grid in its status
// colour, so that the office sees at a glance what is free, reserved or sold.
// A click on a room opens its sale in the sale-side room editor (within the
// user's room-status rights) and the cell takes the room's new status colour.
// A second pane lists the node's reminders, with their editor, verify and
// print; side buttons open the selected room's pictures and reminders.
//
// The chart is a sequence of sources: the rooms attached to the node itself,
// then, child by child in ORDER_ID order, the rooms of each child's whole
// sub-tree, each in HOUSE_ORDER_ID, ROOM_ID order. Every source starts at
// column 0 of a new row and wraps after the column count; a child without
// rooms leaves one blank row, the node's own rooms none. TChartPlacer is that
// rule alone (PlaceChartRooms runs it over known source sizes).
//
// Each pane keeps its own find condition and caption; the reminder pane also
// its own region condition (the user's projects at the root while project
// rights apply).
#include "AwakeRecordUnit.h"
#include "QZRoomColumnsUnit.h"
#include "QZRoomStatusRightsUnit.h"
#include "SalesReportFrameUnit.h"
#include "SelectRegionRoomFormUnit.h"

#include <QHash>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QRadioButton;
class QStackedWidget;
class TQZDataSource;
class TQZUpdateSQL;

// The columns a grid of `width` pixels holds whole when each column takes
// `columnWidth` pixels (its cell and the grid line after it); at least 1.
int ChartColumnsThatFit(int width, int columnWidth);

// Places the rooms of the sources in turn.
class TChartPlacer {
public:
    explicit TChartPlacer(int columns);
    // The cell of the current source's next room; false once the chart is
    // full (past row kChartLastRow): the fill ends there.
    bool NextRoom(int& row, int& col);
    // The current source has ended; the next one starts on a new row. An
    // empty source leaves a blank row unless it is the node's own.
    void EndSource(bool nodeOwn);
    bool Full() const { return m_row > kChartLastRow; }
    // The grid's rows: kChartMinRows, or one more than the last row used.
    int RowCount() const { return std::max(kChartMinRows, m_lastRow + 1); }

private:
    int m_columns;
    int m_row = 0;
    int m_col = 0;
    int m_lastRow = -1;
    bool m_placed = false;
};

struct TChartPlacement {
    // (row, col) of each placed room, the sources' rooms in order.
    std::vector<std::pair<int, int>> Cells;
    int RowCount = kChartMinRows;
};
// The placement of sources of these sizes; sizes[0] is the node's own rooms.
TChartPlacement PlaceChartRooms(const std::vector<int>& sourceSizes, int columns);

class TSellRoomPictureForm : public TSalesReportForm {
    Q_OBJECT
public:
    explicit TSellRoomPictureForm(QWidget* owner = nullptr);
    ~TSellRoomPictureForm() override;

    enum class TPane { Chart, Reminders };

    // --- the panes ---------------------------------------------------------------------
    QStackedWidget* PanelMain = nullptr;
    QRadioButton* RadioButton2 = nullptr; // "显示房产项目销控图"
    QRadioButton* RadioButton4 = nullptr; // "显示编辑事务提醒资料"
    // The chart pane: the grid, its hover button and the side buttons.
    QFrame* PanelChart = nullptr;
    TQZStrGrid* QZStrGrid1 = nullptr;
    TQZButton* RoomButton = nullptr;
    QFrame* Panel5 = nullptr;
    TQZToolButton* Model_Button1 = nullptr;   // "房产和客户资料"
    TQZToolButton* Region_Picture1 = nullptr; // "房产图片资料"
    TQZToolButton* SpeedButton6 = nullptr;    // "事务提醒资料"
    // The reminder pane.
    QFrame* PanelAwake = nullptr;
    TQZNDBGrid* DBGrid4 = nullptr;
    QFrame* Panel7 = nullptr;
    TQZToolButton* SpeedButton8 = nullptr; // "事务提醒编辑"
    TQZToolButton* SpeedButton2 = nullptr; // "相关房产资料"

    TQZQuery* const QyStatusColor;
    TQZQuery* const QyAwake;
    TQZUpdateSQL* const UpAwake;
    TQZDataSource* const DSAwake;

    TRoomListColumns RoomColumns{48};
    TFieldsDataArray AwakeFields;
    TAwakeDefinitions AwakeDefinitions;
    // "房产事务提醒资料管理", read when the window is shown.
    TProgramRights AwakeRights;

    // --- the chart's state ---------------------------------------------------------------
    // Rooms per row and cell width stored for the user (0: none).
    int ColCountSetting = 0;
    int ColWidthSetting = 0;
    int HoverCol = -1, HoverRow = -1;
    int SelectedCol = -1, SelectedRow = -1;
    int SelectedIndex = -1;
    TColor SelectedColour = kChartBackground;
    TRoomStatusFilter StatusFilter;
    // The placed rooms in placement order; CellAt finds one by row and column.
    std::vector<TRoomCell> RoomCells;
    TSqlCondition ChartFind;
    QString ChartFindText;
    TSqlCondition AwakeFind;
    QString AwakeFindText;
    int PriceDecimalNumber = 1;
    QString PriceSetAbandon;

    TPane Pane() const { return m_pane; }
    // The columns the chart is laid out in: the stored count, else as many as fit.
    int ChartColumns() const;
    const TRoomCell* CellAt(int row, int col) const;

    void RadioButton2Click();
    void RadioButton4Click();
    void RefreshRoomChart();
    void FillRoomChart();
    // The rooms of the chart: the chart's find condition and every room
    // under the node (an id prefix the server can look up in its index).
    TSqlCondition BuildChartRoomWhere() const;
    void RefreshReminders();

    void QZStrGrid1MouseEnterCell(int col, int row);
    void RoomButtonClick();
    void Model_Button1Click();
    void Button_OtherClick();
    void Region_Picture1Click();
    void SpeedButton6Click();
    void SpeedButton8Click();
    void SpeedButton2Click();

protected:
    void DefineReport(TSalesReportParams& params) override;
    void FormCreate() override;
    void FormShow() override;
    void OpeningFind() override;
    void RefreshQuery() override;
    void FindPopup(QString& value, QString& id, QString& fieldName) override;
    void button_findClick(QObject* Sender) override;
    void button_printClick(QObject* Sender) override;
    void button_checkClick(QObject* Sender) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildChartPane();
    void BuildAwakePane();
    void ReadStatusColors();
    // The rooms of the sources, each in HOUSE_ORDER_ID, ROOM_ID order: the
    // node's own (source 0), then each child's sub-tree in ORDER_ID order;
    // a child list and one read of the rooms.
    std::vector<std::vector<TRoomCell>> ReadSources() const;
    // "您没有查看房屋状态是 … 的房屋的权限" for a status the user may not open.
    bool StatusRefused(const QString& statusId) const;
    // The sale-side editor on one room; the status colour its panel showed
    // at closing, or none.
    std::optional<TColor> RunRoomEditor(const QString& roomRecordId);
    // The cell of RoomCells[index] takes the editor's colour, while it still holds that room.
    void TakeEditorColour(int index, const QString& room, std::optional<TColor> colour);
    // The selected cell's room, or "没有选择房产资料".
    const TRoomCell* SelectedRoom() const;
    void RepaintCell(int row, int col);
    void ShowPaneCondition(const QString& text);
    TSelectRegionRoomForm* RoomPicker();

    TPane m_pane = TPane::Chart;
    // What the find dialog holds: the room columns or the reminders'.
    TPane m_findHolds = TPane::Chart;
    QHash<QString, TColor> m_statusColors;
    std::vector<int> m_cellIndex; // row * columns + col -> RoomCells, -1 none
    int m_cellColumns = 1;
    QString m_awakeNode;
    QString m_awakeRegionNode;
    TSqlCondition m_awakeRegion;
    std::unique_ptr<TSelectRegionRoomForm> m_roomPicker;
};
