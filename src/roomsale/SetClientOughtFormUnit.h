#pragma once
// The interest of one instalment ("分期付款利息计算窗口"): simple interest on a
// principal at an annual rate in percent, for the days from a start to an
// end date on a year of 360 days. The plan window presets the principal and
// takes the principal and the interest back after OK; the dialog stores
// nothing itself (its rate picker keeps QZ_MONEY_RATE_TABLE).
#include "QZComboEditUnit.h"
#include "QZDialogUnit.h"
#include "QZEditUnit.h"

#include <QPushButton>

// The days box: end - start in days with two decimals ("30.00"); empty when
// a date is missing or no date, or the end lies before the start.
QString InstalmentDaysText(const QString& start, const QString& end);
// The interest box: days x rate x principal / 36000, exactly, rounded half
// away from zero to two decimals; an empty or unreadable box counts as 0.
QString InstalmentInterestText(const QString& days, const QString& rate, const QString& principal);

class TSetClientOughtForm : public TQZDialog {
    Q_OBJECT
public:
    explicit TSetClientOughtForm(QWidget* parent = nullptr);

    TQZComboEdit* QZComboEdit1 = nullptr; // 起始日期
    TQZComboEdit* QZComboEdit2 = nullptr; // 终止日期
    TQZEdit* QZEdit8 = nullptr;           // 天数
    TQZComboEdit* QZComboEdit3 = nullptr; // 年利率
    TQZEdit* QZEdit2 = nullptr;           // 应付本金
    TQZEdit* QZEdit9 = nullptr;           // 应付利息
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_Close = nullptr;

    // The checks of "确定"; closes with mrOk when the dates and the principal pass.
    void Button_okClick();
    // The rate picker over QZ_MONEY_RATE_TABLE.
    void PickRate();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The date picker of a date box; true when a date was chosen.
    bool PickDate(TQZComboEdit* box);
    void DaysChange();
    void InterestChange();
};
