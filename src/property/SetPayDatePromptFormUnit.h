#pragma once
// "房产销售付款计划提醒设置窗口": the logged-on user's payment-due prompt (one
// row per user in SYS_PAY_DATE_PROMPT_TABLE): whether the payment-plan window
// comes up after logon with the unpaid instalments due within the number of
// days typed (overdue ones included). The values take effect for the running
// program at once, in the table for the next logon. 确定 is also what Esc
// presses; the dialog closes whether or not the save succeeded.
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZDialogUnit.h"
#include "QZEditUnit.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

class TSetPayDatePromptForm : public TQZDialog, public IQZFormInput<TSetPayDatePromptInput> {
    Q_OBJECT
public:
    explicit TSetPayDatePromptForm(QWidget* parent = nullptr);
    // Opened by name: it reads and writes the logged-on user's own row, so
    // nothing is handed over.
    void TakeInput(const TSetPayDatePromptInput&) override {}

    QLabel* Label1 = nullptr;
    TQZEdit* QZEdit1 = nullptr; // the days ahead, a whole number of at most two characters
    QCheckBox* CheckBox2 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* Button_ok = nullptr;

    void FormShow();
    void Button_okClick();

protected:
    void showEvent(QShowEvent* event) override;
};
