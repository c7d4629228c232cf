#pragma once
// The report properties dialog of a template: its margins in millimetres
// and its paper, a size of the user's own (TSetPrintPaperForm) or a paper of
// the printer (the page set-up dialog). A paper change shows at once on the
// page, which the opener refits into its window; "取消" restores paper and
// page as they were.
#include "QZDialogUnit.h"
#include "QZPrinters.h"

#include <functional>

class QPushButton;
class QSpinBox;
class TReportControl;

class TMarginkForm : public TQZDialog {
    Q_OBJECT
public:
    // Run after the page changed size, e.g. the designer fitting its zoom.
    using TRefit = std::function<void()>;

    // Shows the dialog on the template's page: 1 when the user confirmed
    // (the page then has the margins typed), 2 when not. The printer starts
    // from the template's paper; without a printer it raises EPrinterError
    // "打印机参数读取错误" before anything is shown.
    static int Execute(QWidget* owner, TReportControl& control, TRefit refit = {});

    TMarginkForm(QWidget* owner, TReportControl& control, TRefit refit);

    QSpinBox* SpinLeft = nullptr;   // "左边距:"
    QSpinBox* SpinTop = nullptr;    // "上边距:"
    QSpinBox* SpinRight = nullptr;  // "右边距:"
    QSpinBox* SpinBottom = nullptr; // "下边距:"
    QPushButton* button_setup = nullptr;  // "Setup" beside "打印纸:"
    QPushButton* button_ok = nullptr;     // "确定" (Enter)
    QPushButton* button_cancel = nullptr; // "取消" (Esc)

    // "设置自定义纸张大小" or "设置标准纸张大小".
    void button_setupClick();
    // Paper and page back as they were when the dialog opened, then closes.
    void button_cancelClick();

private:
    void Refit();

    TReportControl& m_control;
    TRefit m_refit;
    TPaperSettings m_paper;
    int m_pageWidth = 0;
    int m_pageHeight = 0;
};
