#pragma once
// The mortgage calculator of the main menu ("按揭贷款月供计算窗口"), a child
// window of the main window: from the total price and the loan ratio, the
// down payment or the loan amount, the term and the rate of a commercial or
// a provident-fund loan, both schedules of the loan (RepaymentCalculatorUnit)
// at two decimals. The last loan ratio typed is kept under "QZMoneyAccrual".
#include "RepaymentCalculatorUnit.h"

#include <QButtonGroup>

// The four amount boxes follow one another; the results as the boxes show
// them (shortest decimal text, empty for an emptied box). Rule A: the total
// price changed; B: the ratio typed; C: the down payment typed; D: the loan
// amount typed.
struct TLoanBoxes {
    QString Total;
    QString Ratio;
    QString Down;
    QString Loan;
};
TLoanBoxes TotalPriceRule(TLoanBoxes boxes);
TLoanBoxes LoanRatioRule(TLoanBoxes boxes);
TLoanBoxes DownPaymentRule(TLoanBoxes boxes);
TLoanBoxes LoanAmountRule(TLoanBoxes boxes);

class TMoneyAccrualCalculateForm : public TRepaymentCalculatorForm {
    Q_OBJECT
public:
    explicit TMoneyAccrualCalculateForm(QWidget* owner = nullptr);
    ~TMoneyAccrualCalculateForm() override;

    TQZLComboEdit* QZLComboEdit1 = nullptr; // 房产总价
    TQZLComboEdit* QZLComboEdit2 = nullptr; // 贷款比率
    TQZLComboEdit* QZLComboEdit3 = nullptr; // 首期付款
    QRadioButton* RadioButton3 = nullptr;   // 使用商业贷款
    QRadioButton* RadioButton4 = nullptr;   // 使用公积金贷款

    // Keeps the loan ratio for the next opening (also after a restart).
    void StoreLoanRatio();

protected:
    int Decimals() const override { return 2; }
    QString Rule() const override { return QStringLiteral("四舍五入"); }
    QString HeadingLine() const override;
    QString RateColumn(int years) const override;
    void FormCreate() override;
    void FormShow() override;
    void FormClose(TCloseAction& Action) override;
    void FormCloseQuery(bool& CanClose) override;
    bool event(QEvent* event) override;

private:
    TLoanBoxes Boxes() const;
    void ShowBoxes(const TLoanBoxes& boxes);
    void FollowFrame();

    QString m_storedRatio;
    bool m_ratioRead = false;
    bool m_followingFrame = false;
};
