#pragma once
// The name and order number of a new region ("房产项目编辑窗口"; the copy of a
// region shows it as "房产项目输入窗口"). The caller fills and reads the two
// edits. "保存" is also what Esc clicks, so Esc runs its checks; "关闭" or
// closing the window cancels.
#include "QZDialogUnit.h"
#include "QZEditUnit.h"

#include <QPushButton>

class TSetRoomTypeForm : public TQZDialog {
    Q_OBJECT
public:
    explicit TSetRoomTypeForm(QWidget* owner = nullptr);

    TQZEdit* QZEdit2 = nullptr; // "房产项目": the name, at most 50 characters
    TQZEdit* QZEdit1 = nullptr; // "排列序号": the order number, at most 2 digits
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_Close = nullptr;

    void Button_okClick();

protected:
    void showEvent(QShowEvent* event) override;
};
