/*
 * Asks for a name and an order number, and ends with mrOk only when both edits hold more than
 * blanks. The constructor builds the rows and buttons, showEvent applies the session's colours and
 * input method, and Button_okClick runs the checks. Nothing is stored here: the texts stay in the
 * edits for the caller.
 */
#include "SetRoomTypeFormUnit.h"

#include "QZErrorUnit.h"
#include "QZSessionUnit.h"

#include <QGridLayout>


TSetRoomTypeForm::TSetRoomTypeForm(QWidget* owner) : TQZDialog(owner)
{
    setObjectName(QStringLiteral("SetRoomTypeForm"));
    setWindowTitle(QStringLiteral("房产项目编辑窗口"));
    setFixedSize(339, 192);
    QZEdit2 = new TQZEdit(this);
    QZEdit2->setObjectName(QStringLiteral("QZEdit2"));
    QZEdit2->SetMaxLength(50);
    QZEdit1 = new TQZEdit(this);
    QZEdit1->setObjectName(QStringLiteral("QZEdit1"));
    QZEdit1->SetEditType(etInteger);
    QZEdit1->SetMaxLength(2);
    const QList<QPushButton*> buttons =
        LayOut(LabelledRows({{QStringLiteral("房产项目"), QZEdit2}, {QStringLiteral("排列序号"), QZEdit1}}),
               {{"Button_ok", QStringLiteral("保存")}, {"Button_Close", QStringLiteral("关闭")}});
    // The list follows the order of the captions passed to LayOut, so swapping those entries would
    // swap the two buttons' roles.
    Button_ok = buttons[0];
    Button_Close = buttons[1];
    SetCancelButton(Button_ok);
    SetEnterMovesFocus(true);
    connect(Button_ok, &QPushButton::clicked, this, QZGuarded([this] { Button_okClick(); }, this));
    connect(Button_Close, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

void TSetRoomTypeForm::showEvent(QShowEvent* event)
{
    TQZDialog::showEvent(event);
    for (TQZEdit* e : {QZEdit2, QZEdit1}) {
        e->SetColor(SessionEditColor);
        e->SetExitColor(SessionEditColor);
        e->SetColorOnFocus(SessionFocusColor);
    }
    // Only the name edit gets the input method; the order number is an integer edit.
    QZEdit2->SetImeName(SessionImeName);
    raise();
    activateWindow();
    QZEdit2->setFocus(Qt::OtherFocusReason);
}

void TSetRoomTypeForm::Button_okClick()
{
    // A true first value marks a failed check. A name of three spaces trims to nothing and fails,
    // while an order number of "0" passes. Failure leaves the modal result unset, so the dialog
    // stays open.
    if (PassInputChecks({{QZEdit2->text().trimmed().isEmpty(), QStringLiteral("必须输入房产项目"), QZEdit2},
                         {QZEdit1->text().trimmed().isEmpty(), QStringLiteral("必须有排列序号"), QZEdit1}}))
        SetModalResult(mrOk);
}
