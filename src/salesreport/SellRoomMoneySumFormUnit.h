#pragma once
// The money received counted and summed per region: one row for the rooms
// attached to the chosen node, one for each child region with everything
// below it; a row opens the receipts it counts.
#include "RegionStatisticsUnit.h"
#include "SalesReportFrameUnit.h"

class TQZThread;

// What the money-received statistics count: the receipts and their amounts.
const TRegionStatistics& PayMoneyStatistics();

class TSellRoomMoneySumForm : public TSalesReportForm {
    Q_OBJECT
public:
    explicit TSellRoomMoneySumForm(QWidget* owner = nullptr);
    ~TSellRoomMoneySumForm() override;

    TQZThread* QZThread = nullptr;
    TQZToolButton* SpeedButton1 = nullptr; // "相收款明细记录"
    // The node the result was computed for.
    QString StatisticsNode;

    // The statistics routine in place of the list.
    void BuildPayMoneyStatistics();
    void RefreshQuery() override { BuildPayMoneyStatistics(); }
    void SpeedButton1Click();

protected:
    void DefineReport(TSalesReportParams& params) override;
};
