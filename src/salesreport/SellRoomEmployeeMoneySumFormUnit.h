#pragma once
// The commission of the sales staff summed per sales person over the rooms
// of the chosen node under a find condition; a row opens the person's rows.
#include "SalesReportFrameUnit.h"

class TSellRoomEmployeeMoneySumForm : public TSalesReportForm {
    Q_OBJECT
public:
    explicit TSellRoomEmployeeMoneySumForm(QWidget* owner = nullptr);
    ~TSellRoomEmployeeMoneySumForm() override;

    TQZToolButton* SpeedButton4 = nullptr; // "佣金明细显示"

    void SpeedButton4Click();

protected:
    void DefineReport(TSalesReportParams& params) override;
    TSqlCondition RegionFilterFor(const QString& nodeId) const override;
};
