#pragma once
// "编号方式设置窗口" of the reminder window: the logged-on user switches the
// reminder window at start-up on or off ("启动事务提醒" in SYS_AWAKE_TABLE).
// 确定 is also what Esc presses: the switch is saved as the box shows it on
// every confirmation; it takes effect at the next logon.
#include "QZDialogUnit.h"

#include <QCheckBox>
#include <QPushButton>

class TSetAwakeAutoIDForm : public TQZDialog {
    Q_OBJECT
public:
    explicit TSetAwakeAutoIDForm(QWidget* parent = nullptr);

    QCheckBox* CheckBox5 = nullptr;
    QPushButton* Button_ok = nullptr;

    void FormShow();
    void Button_okClick();

protected:
    void showEvent(QShowEvent* event) override;
};
