#pragma once
// The agency fees received: the payments of the fees the office charges the
// buyers of rooms (QZ_ROOM_COMMISSION_PAY_MONEY_TABLE) for the rooms of the
// chosen region and everything below it. The list verifies the payments,
// prints them and opens the room behind one; the drill-down shows the
// payments counted in one row of their statistics.
#include "SalesReportFrameUnit.h"

// The payments' fields the find dialogs offer, STATUS to EDIT_DATE.
TFieldsDataArray PayCommissionFields();
// The payments' list as both lists show and print it.
void DefinePayCommissionList(TReportListParams& params);

class TPayCommissionMoneyForm : public TSalesReportForm {
    Q_OBJECT
public:
    explicit TPayCommissionMoneyForm(QWidget* owner = nullptr);
    ~TPayCommissionMoneyForm() override;

    TQZToolButton* SpeedButton10 = nullptr; // "相关房产和客户资料"

    void SpeedButton10Click();

protected:
    void DefineReport(TSalesReportParams& params) override;
    void RowColours(TQZField* field, int row, TCellCanvas& canvas, TGridDrawState state) override;
};

class TShowPayCommissionMoneyForm : public TSalesReportDrillForm {
    Q_OBJECT
public:
    explicit TShowPayCommissionMoneyForm(QWidget* owner = nullptr);
    ~TShowPayCommissionMoneyForm() override;

protected:
    void DefineReport(TReportListParams& params) override;
    void RowColours(TQZField* field, int row, TCellCanvas& canvas, TGridDrawState state) override;
};
