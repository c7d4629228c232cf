#pragma once
// The agency fees received, counted and summed per region: one row for the
// rooms attached to the chosen node, one for each child region with
// everything below it; a row opens the payments it counts.
#include "RegionStatisticsUnit.h"
#include "SalesReportFrameUnit.h"

class TQZThread;

// What the statistics of the agency fees received count: the payments and their amounts.
const TRegionStatistics& PayCommissionStatistics();

class TPayCommissionMoneySumForm : public TSalesReportForm {
    Q_OBJECT
public:
    explicit TPayCommissionMoneySumForm(QWidget* owner = nullptr);
    ~TPayCommissionMoneySumForm() override;

    TQZThread* QZThread = nullptr;
    TQZToolButton* SpeedButton1 = nullptr; // "相收款明细记录"
    // The node the result was computed for.
    QString StatisticsNode;

    void BuildPayCommissionStatistics();
    void RefreshQuery() override { BuildPayCommissionStatistics(); }
    void SpeedButton1Click();

protected:
    void DefineReport(TSalesReportParams& params) override;
};
