/*
 * Lets the user pick an input method by name from a combo box and ends with mrOk or mrCancel. The
 * list is filled once, in the constructor, so a form built earlier does not show methods installed
 * later. The caller reads ChosenName() after mrOk.
 */
#include "SelectImesFormUnit.h"

#include "QZInputMethod.h"
#include "QZSessionUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TSelectImesForm::TSelectImesForm(QWidget* parent) : TQZDialog(parent)
{
    setObjectName(QStringLiteral("SelectImesForm"));
    setWindowTitle(QStringLiteral("输入法选择窗口"));
    QZComboBox1 = new TQZComboBox(this);
    QZComboBox1->setObjectName(QStringLiteral("QZComboBox1"));
    QZComboBox1->SetColorOnFocus(SessionFocusColor);
    QZComboBox1->SetColor(SessionEditColor);
    QZComboBox1->SetExitColor(SessionEditColor);
    QZComboBox1->addItems(InstalledInputMethodNames());
    // Added after the names, so the positions of the real entries are unchanged. ChosenName()
    // returns text and not a position, so these entries all give the same empty string.
    for (int i = 0; i < 3; ++i)
        QZComboBox1->addItem(QString());
    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("输入法"), this));
    row->addWidget(QZComboBox1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_ok);
    buttons->addWidget(Button_Close);
    auto* top = new QVBoxLayout(this);
    top->addLayout(row);
    top->addLayout(buttons);
    SetCancelButton(Button_ok);
    connect(Button_ok, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(Button_Close, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}
