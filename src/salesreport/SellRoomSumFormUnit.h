#pragma once
// The sales statistics: the rooms of each region under the chosen node
// counted, with their areas, sale money, payments, agency fees, staff
// commission, agency-contract amounts and measured areas summed (one row for
// the rooms attached to the node itself, one for each child region with
// everything below it), under any condition on the room's columns; a row
// opens the rooms it counts.
//
// The find dialog and the grid take their columns from the room layout
// (SYS_ROOM_FIELD_TABLE), so a room attribute the office added is a
// condition too and a summed column carries the layout's caption.
#include "QZRoomColumnsUnit.h"
#include "RegionStatisticsUnit.h"
#include "SalesReportFrameUnit.h"

#include <QHash>
#include <QPointer>

class TQZThread;

// What the sales statistics count: the rooms, and the 23 sums of their columns.
const TRegionStatistics& RoomSaleStatistics();

// The definitions of the statistics (58 entries): the room status (offered to
// the find dialog only), the region's name and the count, the layout's
// columns with the commission after the salesman and a sum under every
// money column, the measured areas, the agency-contract sums while
// SessionShowAgencyRooms is on, the room's audit columns; and the print list:
// the name, the count, then every area (but the sale area) and money entry.
void BuildSaleSumDescriptors(TQZDataSet& layout, TFieldsDataArray& fields, TPrintFieldsArray& printFields);

// The drill-down's definitions (68 entries): status, position, address, the
// layout's columns (each printable), the agency-contract columns while
// SessionShowAgencyRooms is on, the audit columns.
void BuildSellRoomDescriptors(TQZDataSet& layout, TRoomListColumns& columns);

class TSellRoomSumForm : public TSalesReportForm {
    Q_OBJECT
public:
    explicit TSellRoomSumForm(QWidget* owner = nullptr);
    ~TSellRoomSumForm() override;

    TQZThread* QZThread = nullptr;
    TQZToolButton* SpeedButton1 = nullptr; // "相关房产明细记录"
    // The room statuses, the drill-down's lookup of the status names and colours.
    TQZQuery* QyStatusColor = nullptr;
    // The node the result was computed for.
    QString StatisticsNode;

    void BuildRoomSaleStatistics();
    void RefreshQuery() override { BuildRoomSaleStatistics(); }
    void SpeedButton1Click();

protected:
    void DefineReport(TSalesReportParams& params) override;
    QString ExcelTitle() override;
};

// The rooms behind one row of the sales statistics, with the columns of the
// room layout, coloured by their status.
class TShowSellRoomForm : public TSalesReportDrillForm {
    Q_OBJECT
public:
    explicit TShowSellRoomForm(QWidget* owner = nullptr);
    ~TShowSellRoomForm() override;

    // Handed over by the statistics window: its status query and its room layout.
    QPointer<TQZDataSet> QyStatusColor;
    QPointer<TQZDataSet> QyFieldName;
    TQZQuery* QyRoomModel = nullptr;
    TRoomListColumns RoomColumns;
    // The layout's sort fields: their captions and columns, in step.
    QStringList SortCaptions;
    QStringList SortKeys;

    // The definitions, the print list and the sort fields from the layout.
    void BuildRoomDescriptors();

protected:
    void DefineReport(TReportListParams& params) override;
    void PrepareList() override;
    QString AskSortClause() override;
    void RowColours(TQZField* field, int row, TCellCanvas& canvas, TGridDrawState state) override;

private:
    TQZQuery* m_ownStatus = nullptr;
    // The colour of each room status that paints its rooms.
    QHash<QString, TColor> m_statusColors;
};
