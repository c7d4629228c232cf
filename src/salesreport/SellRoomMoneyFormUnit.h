#pragma once
// The money received: the receipts booked on sold rooms
// (QZ_ROOM_PAY_MONEY_TABLE) of the chosen region and everything below it,
// with each room's address, number and client. The list verifies receipts,
// prints them and opens the room and the plan instalment behind one; the
// drill-down shows the receipts counted in one row of a statistics window.
#include "SalesReportFrameUnit.h"

// The receipts' fields the find dialogs offer, STATUS to EDIT_DATE (with the
// room's sales representative, searched for and never shown, when
// `sellEmployeeField` and his caption is kept), with the list's footers or
// without them.
TFieldsDataArray ReceiptFields(bool sellEmployeeField, bool footers);
// The receipts' list as both lists show and print it; `sellEmployeeField`
// as above.
void DefineReceiptList(TReportListParams& params, bool sellEmployeeField);

class TSellRoomMoneyForm : public TSalesReportForm {
    Q_OBJECT
public:
    explicit TSellRoomMoneyForm(QWidget* owner = nullptr);
    ~TSellRoomMoneyForm() override;

    TQZToolButton* SpeedButton10 = nullptr; // "相关房产和客户资料"
    TQZToolButton* SpeedButton1 = nullptr;  // "相关房产付款计划"

    void SpeedButton10Click();
    void SpeedButton1Click();

protected:
    void DefineReport(TSalesReportParams& params) override;
    void RowColours(TQZField* field, int row, TCellCanvas& canvas, TGridDrawState state) override;
};

class TShowSellRoomMoneyForm : public TSalesReportDrillForm {
    Q_OBJECT
public:
    explicit TShowSellRoomMoneyForm(QWidget* owner = nullptr);
    ~TShowSellRoomMoneyForm() override;

protected:
    void DefineReport(TReportListParams& params) override;
    void RowColours(TQZField* field, int row, TCellCanvas& canvas, TGridDrawState state) override;
};
