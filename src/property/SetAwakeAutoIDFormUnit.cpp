/*
 * Reads the logged-on user's start-up reminder flag into a check box and writes it back on
 * confirmation.
 */
#include "SetAwakeAutoIDFormUnit.h"

#include "QZErrorUnit.h"
#include "QZIdTableUnit.h"
#include "QZSessionUnit.h"

// The window flags ask for a title bar without a close button, leaving the confirm button as the
// way out.
TSetAwakeAutoIDForm::TSetAwakeAutoIDForm(QWidget* parent)
    : TQZDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("SetAwakeAutoIDForm"));
    setWindowTitle(QStringLiteral("编号方式设置窗口"));
    CheckBox5 = new QCheckBox(QStringLiteral("启动事务提醒"), this);
    CheckBox5->setObjectName(QStringLiteral("CheckBox5"));
    CheckBox5->setGeometry(40, 36, 231, 24);
    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setGeometry(118, 92, 75, 27);
    SetCancelButton(Button_ok);
    connect(Button_ok, &QPushButton::clicked, this, QZGuarded([this] { Button_okClick(); }, this));
    setFixedSize(311, 139);
}

// The flag is read at every showing, so a dialog shown again starts from the stored value.
void TSetAwakeAutoIDForm::showEvent(QShowEvent* event)
{
    TQZDialog::showEvent(event);
    FormShow();
}

void TSetAwakeAutoIDForm::FormShow() { CheckBox5->setChecked(GetAwakeFlag(SessionUserID, kAwakeAtStartup)); }

// Saving comes first: an exception there would skip done and leave the dialog open.
void TSetAwakeAutoIDForm::Button_okClick()
{
    SaveAwakeFlag(SessionUserID, kAwakeAtStartup, CheckBox5->isChecked() ? QStringLiteral("是") : QStringLiteral("否"));
    done(mrOk);
}
