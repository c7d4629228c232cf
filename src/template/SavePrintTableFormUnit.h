#pragma once
// TSavePrintTableForm ("报表模板标题录入编辑选择窗口"): the title of a template
// being saved to the database. "确定[F3]" (F3, and Esc wherever the focus is)
// accepts a title that is not blank, "关闭[F12]" (F12) cancels.
#include "QZDialogUnit.h"

class QLineEdit;
class QPushButton;

class TSavePrintTableForm final : public TQZDialog {
    Q_OBJECT
public:
    explicit TSavePrintTableForm(QWidget* owner = nullptr);

    QLineEdit* Edit1 = nullptr; // at most as long as a title may be
    QPushButton* button_ok = nullptr;
    QPushButton* button_close = nullptr;

    // The title as typed.
    QString Title() const;
    void SetTitle(const QString& title);

    void button_okClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
