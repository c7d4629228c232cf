#pragma once
// The margins of a fixed report, set from its preview: the top and the left
// margin are typed, the bottom and the right follow so that each pair adds
// up to the total the preview gives. Margins are millimetres.
#include "QZDialogUnit.h"

class QPushButton;
class TQZEdit;

class TSetPrintForm : public TQZDialog {
    Q_OBJECT
public:
    explicit TSetPrintForm(QWidget* owner = nullptr);

    // Set by the opener before showing.
    int VerticalTotal = 0;   // top + bottom
    int HorizontalTotal = 0; // left + right
    // In before showing; out after OK, as whole numbers.
    double TopMargin = 0;
    double BottomMargin = 0;
    double LeftMargin = 0;
    double RightMargin = 0;

    TQZEdit* Edit_Top = nullptr;    // "上边距"
    TQZEdit* Edit_Bottom = nullptr; // "下边距", read-only
    TQZEdit* Edit_Left = nullptr;   // "左边距"
    TQZEdit* Edit_Right = nullptr;  // "右边距", read-only
    QPushButton* button_ok = nullptr;    // "确定", modal result 1 (Esc too)
    QPushButton* button_close = nullptr; // "关闭", modal result 2

    void button_okClick();

protected:
    void showEvent(QShowEvent* event) override;
};
