#pragma once
// The title of the contact log ("标题编辑修改窗口"): one edit of at most 18
// bytes in the stored encoding (nine Chinese characters). "保存" stores the
// trimmed title under "DEMAND_SHOW_NAME" and only then takes it as the
// program's title (SessionDemandShowName) and closes with result 1; blanks
// are refused, a failed store keeps the dialog open. "关闭", the close box
// and Esc close with result 2 and change nothing.
#include "QZDialogUnit.h"

class QFrame;
class QPushButton;
class TQZEdit;

class TSetTitleNameForm : public TQZDialog {
    Q_OBJECT
public:
    explicit TSetTitleNameForm(QWidget* parent = nullptr);

    QString TitleName;  // in: the title as it stands

    QFrame* Panel1 = nullptr;
    TQZEdit* QZEdit1 = nullptr;
    QPushButton* Button_ok = nullptr;
    QPushButton* Button_Close = nullptr;

    void Button_okClick();
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
};
