#pragma once
// The agency fees charged, summed per fee name over the rooms of the chosen
// region and everything below it (one grouped statement, no rows per region).
#include "SalesReportFrameUnit.h"

class TSellCommissionSumForm : public TSalesReportForm {
    Q_OBJECT
public:
    explicit TSellCommissionSumForm(QWidget* owner = nullptr);
    ~TSellCommissionSumForm() override;

protected:
    void DefineReport(TSalesReportParams& params) override;
};
