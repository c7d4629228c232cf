#pragma once
// The instalment calculator of a room's payment plan ("按月分期付款月供计算窗口"):
// both schedules of an amount paid by instalments (RepaymentCalculatorUnit),
// rounded by the plan window's money setting, and on request one of them
// written into the plan as one row a month, due on a chosen day of the month.
#include "RepaymentCalculatorUnit.h"

#include <QDate>

// The due date of period `index` (0 for the first) of a plan starting in the
// month of `firstMonth`: day `day` of that month, or its last day when it
// is shorter; every month on its own, so a short month lowers no later one.
QDate InstalmentDueDate(const QDate& firstMonth, int index, int day);
// The name of an instalment: "1期付款2024年1月".
QString InstalmentItemName(int period, const QDate& due);

class TMoneyOughtCalculateForm : public TRepaymentCalculatorForm {
    Q_OBJECT
public:
    explicit TMoneyOughtCalculateForm(QWidget* owner = nullptr);
    ~TMoneyOughtCalculateForm() override;

    // Set by the plan window: its query (rows are appended to it and take
    // its room) and its money rounding.
    QPointer<TQZQuery> QyClientOught;
    int DecimalNumber = 1;
    QString SetAbandon = QStringLiteral("四舍五入");

    TQZComboBox* QZComboBox2 = nullptr; // the pay day, "每月1日" … "每月31日"
    TQZToolButton* BitBtn2 = nullptr;   // 保存

    // "保存": a computed schedule into the plan, in one transaction.
    void BitBtn2Click();

protected:
    int Decimals() const override { return DecimalNumber; }
    QString Rule() const override { return SetAbandon; }
    QString HeadingLine() const override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;

private:
    // Writes the schedule's rows; false after the failure's message (nothing stays).
    bool WritePlan(TQZQuery& schedule, const QDate& firstMonth, int day);
};
