#pragma once
// The numbering-scheme dialog: automatic numbering switches and two display
// options, each a key of SYS_ID_TABLE ("是" on, "否" off).
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>

class TSetAutoIDForm : public QDialog {
    Q_OBJECT
public:
    explicit TSetAutoIDForm(QWidget* parent = nullptr);
    QCheckBox* CheckBox1 = nullptr; // 按会计格式显示金额
    QCheckBox* CheckBox2 = nullptr; // 系统自动填写员工编号
    QCheckBox* CheckBox3 = nullptr; // 显示代理房产资料
    QCheckBox* CheckBox4 = nullptr; // 系统自动填写收款收据编号
    QCheckBox* CheckBox5 = nullptr; // 系统自动填写看房客户编号
    QCheckBox* CheckBox6 = nullptr; // 系统自动填写<往来>编号
    QPushButton* Button_ok = nullptr;

    void FormShow();
    void Button_okClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
