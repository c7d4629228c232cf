#pragma once
// The payment plans counted and summed per region: one row for the
// instalments of the rooms attached to the chosen node, one for each child
// region with everything below it; a row opens its instalments and the
// receipts booked against them.
#include "RegionStatisticsUnit.h"
#include "SalesReportFrameUnit.h"

class TQZThread;

// What the plan statistics count: the instalments and their five amounts.
const TRegionStatistics& ClientOughtStatistics();
// The receipts booked against the instalments a statistics row counts (the
// instalments of the plan A and the room B under `instalments`): an
// instalment is its room and its CHARGE_OUGHT_ID together, since the same
// id may be given in several rooms' plans.
TSqlCondition ReceiptsOfInstalments(const TSqlCondition& instalments);

class TSellClientOughtMoneySumForm : public TSalesReportForm {
    Q_OBJECT
public:
    explicit TSellClientOughtMoneySumForm(QWidget* owner = nullptr);
    ~TSellClientOughtMoneySumForm() override;

    TQZThread* QZThread = nullptr;
    TQZToolButton* SpeedButton2 = nullptr; // "相应付款计划明细"
    TQZToolButton* SpeedButton1 = nullptr; // "相应收款明细记录"
    // The node the result was computed for.
    QString StatisticsNode;

    // The statistics routine in place of the list.
    void BuildClientOughtStatistics();
    void RefreshQuery() override { BuildClientOughtStatistics(); }
    void SpeedButton2Click();
    void SpeedButton1Click();

protected:
    void DefineReport(TSalesReportParams& params) override;

private:
    // The instalments of the current row under the find; false (after the
    // message) on an empty result.
    bool RowInstalments(const QString& emptyMessage, TSqlCondition& instalments) const;
    // Shows a drill-down of the current row under `where`, the button
    // disabled meanwhile.
    void RunRowDrill(TQZFormPtr<TSalesReportDrillForm> drill, const TSqlCondition& where, QWidget* button);
};

// "房产销售付款计划明细显示窗口": the instalments a statistics row counts.
class TShowSellClientOughtForm : public TSalesReportDrillForm {
    Q_OBJECT
public:
    explicit TShowSellClientOughtForm(QWidget* owner = nullptr);
    ~TShowSellClientOughtForm() override;

protected:
    void DefineReport(TReportListParams& params) override;
    void RowColours(TQZField* field, int row, TCellCanvas& canvas, TGridDrawState state) override;
    QString ExcelTitle() override;
};
