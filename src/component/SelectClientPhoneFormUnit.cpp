/*
 * Asks for one telephone number in a small modal window that ends with mrOk or mrCancel. The
 * constructor builds the controls, each show sets colours and focus again, and the OK handler
 * closes the window only when there is a number. The caller reads PhoneNumber() after mrOk, while
 * the form still exists.
 */
#include "SelectClientPhoneFormUnit.h"

#include "QZMsgUnit.h"
#include "QZSessionUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TSelectClientPhoneForm::TSelectClientPhoneForm(QWidget* parent)
    : TQZDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                            | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("SelectClientPhoneForm"));
    setWindowTitle(QStringLiteral("电话号码输入窗口"));
    PhoneEdit = new TQZEdit(this);
    PhoneEdit->setObjectName(QStringLiteral("PhoneEdit"));
    PhoneEdit->SetEditType(etPhone);
    PhoneEdit->SetMaxLength(28);
    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("电话号码"), this));
    row->addWidget(PhoneEdit, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_ok);
    buttons->addWidget(Button_Close);
    auto* top = new QVBoxLayout(this);
    top->addLayout(row);
    top->addLayout(buttons);
    // Taken after both rows are in the layout, because the size hint is computed from them.
    setFixedHeight(sizeHint().height());
    SetCancelButton(Button_ok);
    SetEnterMovesFocus(true);
    connect(Button_ok, &QPushButton::clicked, this, [this] { Button_okClick(); });
    connect(Button_Close, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

void TSelectClientPhoneForm::showEvent(QShowEvent* event)
{
    TQZDialog::showEvent(event);
    FormShow();
}

void TSelectClientPhoneForm::FormShow()
{
    raise();
    activateWindow();
    PhoneEdit->SetColor(SessionEditColor);
    PhoneEdit->SetColorOnFocus(SessionFocusColor);
    PhoneEdit->setFocus();
}

// Tests the trimmed text, so an entry of blanks only is refused too. No modal result is set in
// that case, and the window stays open for another try.
void TSelectClientPhoneForm::Button_okClick()
{
    if (PhoneNumber().isEmpty()) {
        ShowMsg(QStringLiteral("必须输入要查找的电话号码"));
        PhoneEdit->setFocus();
        return;
    }
    SetModalResult(mrOk);
}
