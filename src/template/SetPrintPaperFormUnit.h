#pragma once
// A paper size of the user's own, in whole millimetres, for the report
// properties dialog.
#include "QZDialogUnit.h"

class QPushButton;
class TQZEdit;

class TSetPrintPaperForm : public TQZDialog {
    Q_OBJECT
public:
    explicit TSetPrintPaperForm(QWidget* owner = nullptr);

    // The opener sets both texts and reads them back after OK.
    TQZEdit* Edit_Width = nullptr;  // "纸张宽度"
    TQZEdit* Edit_Height = nullptr; // "纸张高度"
    QPushButton* button_ok = nullptr;    // "确定", modal result 1 (Esc too)
    QPushButton* button_close = nullptr; // "关闭", modal result 2

    void button_okClick();

protected:
    void showEvent(QShowEvent* event) override;
};
