/*
 * Edits six yes/no program settings in one small dialog. Every time it is shown, the boxes are
 * loaded from the stored settings through IsAutoID, and confirming writes all six back through
 * SaveAutoID, changed or not. Two of them are also copied into session variables. Loading and
 * saving pair boxes with setting keys separately, so both lists must stay in step.
 */
#include "SetAutoIDFormUnit.h"

#include "QZIdTableUnit.h"
#include "QZSessionUnit.h"

#include <QFrame>
#include <QKeyEvent>
#include <QVBoxLayout>

TSetAutoIDForm::TSetAutoIDForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SetAutoIDForm"));
    setWindowTitle(QStringLiteral("编号方式设置窗口"));
    // No system menu: the dialog closes through its button only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    auto* boxes = new QVBoxLayout(panel);
    CheckBox4 = new QCheckBox(QStringLiteral("系统自动填写收款收据编号"), panel);
    CheckBox2 = new QCheckBox(QStringLiteral("系统自动填写员工编号"), panel);
    CheckBox1 = new QCheckBox(QStringLiteral("按会计格式显示金额"), panel);
    CheckBox3 = new QCheckBox(QStringLiteral("显示代理房产资料"), panel);
    CheckBox5 = new QCheckBox(QStringLiteral("系统自动填写看房客户编号"), panel);
    // Created without a caption because its text contains SessionDemandShowName, which FormShow
    // reads afresh at each showing.
    CheckBox6 = new QCheckBox(panel);
    // This list sets the order on screen, which does not follow the numbers in the names:
    // CheckBox4 comes first.
    for (QCheckBox* b : {CheckBox4, CheckBox2, CheckBox1, CheckBox3, CheckBox5, CheckBox6})
        boxes->addWidget(b);
    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    auto* top = new QVBoxLayout(this);
    top->addWidget(panel);
    top->addWidget(Button_ok, 0, Qt::AlignCenter);
    connect(Button_ok, &QPushButton::clicked, this, &TSetAutoIDForm::Button_okClick);
}

void TSetAutoIDForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TSetAutoIDForm::keyPressEvent(QKeyEvent* event)
{
    // Esc runs OK's work, as in every dialog of the program.
    if (event->key() == Qt::Key_Escape) {
        Button_okClick();
        // Returning here keeps QDialog from also handling Esc, which would call reject() after the
        // dialog was accepted.
        return;
    }
    QDialog::keyPressEvent(event);
}

void TSetAutoIDForm::FormShow()
{
    CheckBox1->setChecked(IsAutoID(kIdAccountFormat));
    CheckBox2->setChecked(IsAutoID(kIdEmployeeNumbers));
    CheckBox3->setChecked(IsAutoID(kIdShowAgencyRooms));
    CheckBox4->setChecked(IsAutoID(kIdReceiptNumbers));
    CheckBox5->setChecked(IsAutoID(kIdSeeClientNumbers));
    CheckBox6->setChecked(IsAutoID(kIdDemandNumbers));
    CheckBox6->setText(QStringLiteral("系统自动填写") + SessionDemandShowName + QStringLiteral("编号"));
}

void TSetAutoIDForm::Button_okClick()
{
    // Settings are stored as words: a ticked CheckBox1 saves "是" under kIdAccountFormat and sets
    // SessionAccountFormat to true below.
    auto yes = [](QCheckBox* b) { return b->isChecked() ? QStringLiteral("是") : QStringLiteral("否"); };
    SaveAutoID(kIdReceiptNumbers, yes(CheckBox4));
    SaveAutoID(kIdEmployeeNumbers, yes(CheckBox2));
    SaveAutoID(kIdAccountFormat, yes(CheckBox1));
    SaveAutoID(kIdShowAgencyRooms, yes(CheckBox3));
    // Updates the running session's own flag alongside the stored value, as is done for
    // SessionAccountFormat.
    SessionShowAgencyRooms = CheckBox3->isChecked();
    SaveAutoID(kIdSeeClientNumbers, yes(CheckBox5));
    SaveAutoID(kIdDemandNumbers, yes(CheckBox6));
    SessionAccountFormat = CheckBox1->isChecked();
    accept();
}
