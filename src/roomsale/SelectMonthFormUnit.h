#pragma once
// The start month of an instalment plan ("分期付款起始年月输入窗口"): a year
// of four digits and a month of two, written back as "2024年03月".
#include "QZDialogUnit.h"
#include "QZEditUnit.h"

#include <QPushButton>

class TSelectMonthForm : public TQZDialog {
    Q_OBJECT
public:
    explicit TSelectMonthForm(QWidget* parent = nullptr);

    TQZEdit* YearEdit = nullptr;
    TQZEdit* MonthEdit = nullptr;
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_close = nullptr;

    // Read on show when it has the form "YYYY年MM月"; the chosen month after OK.
    QString MonthText;

    // The checks of "确定[F3]"; closes with mrOk when the year and month pass.
    void Button_okClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
