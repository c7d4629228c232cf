#pragma once
// The agency fees charged: the fee items of the rooms of the chosen region
// and everything below it (QZ_ROOM_COMMISSION_MONEY_TABLE, one row per room
// and fee name). The list verifies the items, prints them and opens the room
// behind one.
#include "SalesReportFrameUnit.h"

// The fee items' fields, the list's and the statistics' alike.
TFieldsDataArray CommissionFields();

class TSellCommissionMoneyForm : public TSalesReportForm {
    Q_OBJECT
public:
    explicit TSellCommissionMoneyForm(QWidget* owner = nullptr);
    ~TSellCommissionMoneyForm() override;

    TQZToolButton* SpeedButton10 = nullptr; // "相关房产和客户资料"

    void SpeedButton10Click();

protected:
    void DefineReport(TSalesReportParams& params) override;
    void RowColours(TQZField* field, int row, TCellCanvas& canvas, TGridDrawState state) override;
};
