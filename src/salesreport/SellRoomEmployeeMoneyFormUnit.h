#pragma once
// The commission of the sales staff, recorded per room and sales person
// (QZ_ROOM_SELL_EMPLOYEE_NAME_TABLE): the rows of the chosen node under a
// find condition, with the room behind a row; and the rows of one sales
// person, opened from a row of their statistics. Nothing is edited,
// verified or coloured here.
#include "SalesReportFrameUnit.h"

#include <QPointer>

// The region filter of the commission windows: below the root, the rooms
// attached to the node or lying in its sub-tree; at the root, the frame's
// project restriction.
TSqlCondition EmployeeMoneyRegionFilter(const QString& nodeId, bool currencyRight);
// The find dialog's choosers of the commission windows: the employee picker
// for the sales person, the room picker for the room's address.
QHash<QString, QString> EmployeeMoneyFindPickers();
// The commission list's fields, the drill-down's alike.
TFieldsDataArray EmployeeMoneyFields();

class TSellRoomEmployeeMoneyForm : public TSalesReportForm {
    Q_OBJECT
public:
    explicit TSellRoomEmployeeMoneyForm(QWidget* owner = nullptr);
    ~TSellRoomEmployeeMoneyForm() override;

    TQZToolButton* SpeedButton10 = nullptr; // "相关房产和客户资料"

    void SpeedButton10Click();

protected:
    void DefineReport(TSalesReportParams& params) override;
    TSqlCondition RegionFilterFor(const QString& nodeId) const override;
};

// The commission rows of one sales person under the statistics' condition.
class TShowSellRoomEmployeeMoneyForm : public TSalesReportDrillForm {
    Q_OBJECT
public:
    explicit TShowSellRoomEmployeeMoneyForm(QWidget* owner = nullptr);
    ~TShowSellRoomEmployeeMoneyForm() override;

    // Set by the caller: the node's name (empty at the root), the sales
    // person, the caller's employee picker and room layout.
    QString DrillNodeName;
    QString DrillEmployee;
    QPointer<QWidget> EmployeePicker;
    QPointer<TQZDataSet> QyFieldName;

    TQZToolButton* SpeedButton10 = nullptr; // "相关房产资料"
    void SpeedButton10Click();

protected:
    void DefineReport(TReportListParams& params) override;
    void PrepareList() override;
    TSqlCondition DrillCondition() const override;
};
