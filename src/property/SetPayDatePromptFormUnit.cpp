/*
 * Lets the user change two session settings, the prompt switch and the number of days ahead,
 * through a small fixed-size dialog. The constructor only builds and places the widgets; showEvent
 * calls FormShow, which copies the session values into them each time the dialog is shown. The
 * button copies the controls back into the session and then passes the same values to
 * SavePayDatePrompt. The session must therefore hold the user's settings before the dialog is
 * shown.
 */
#include "SetPayDatePromptFormUnit.h"

#include "QZErrorUnit.h"
#include "QZIdTableUnit.h"
#include "QZMoneyUnit.h"
#include "QZSessionUnit.h"

#include <QGridLayout>

// These window flags give a title bar without a system menu or close box, so the dialog is left
// through Button_ok.
TSetPayDatePromptForm::TSetPayDatePromptForm(QWidget* parent)
    : TQZDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("SetPayDatePromptForm"));
    setWindowTitle(QStringLiteral("房产销售付款计划提醒设置窗口"));
    Label1 = new QLabel(QStringLiteral("提前提醒天数"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QZEdit1 = new TQZEdit(this);
    QZEdit1->setObjectName(QStringLiteral("QZEdit1"));
    QZEdit1->SetEditType(etInteger);
    // Two characters cap the typed value at 99 days.
    QZEdit1->SetMaxLength(2);
    QZEdit1->setFixedWidth(60);
    CheckBox2 = new QCheckBox(QStringLiteral("启动房产销售付款计划提醒"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    Label2 = new QLabel(QStringLiteral("显示  (付款计划的付款期限 减 当天的日期) <= 提前提醒天数 "), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(QStringLiteral(" 的未付清款的付款计划"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    for (QLabel* l : {Label2, Label3}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        l->setPalette(p);
    }
    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    SetCancelButton(Button_ok);
    connect(Button_ok, &QPushButton::clicked, this, QZGuarded([this] { Button_okClick(); }, this));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 16, 16, 12);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(QZEdit1, 0, 1, Qt::AlignLeft);
    grid->addWidget(CheckBox2, 0, 2);
    grid->addWidget(Label2, 1, 0, 1, 3);
    grid->addWidget(Label3, 2, 0, 1, 3);
    grid->addWidget(Button_ok, 3, 0, 1, 3, Qt::AlignHCenter);
    // Must follow the addWidget calls: the size hint comes from the filled layout, and the window
    // is frozen at that size.
    setFixedSize(sizeHint());
}

void TSetPayDatePromptForm::showEvent(QShowEvent* event)
{
    TQZDialog::showEvent(event);
    FormShow();
}

void TSetPayDatePromptForm::FormShow()
{
    QZEdit1->SetColor(SessionEditColor);
    QZEdit1->SetExitColor(SessionEditColor);
    QZEdit1->SetColorOnFocus(SessionFocusColor);
    QZEdit1->setText(QString::number(SessionPayPromptDays));
    CheckBox2->setChecked(SessionPayPromptOn);
    QZEdit1->setFocus(Qt::OtherFocusReason);
}

void TSetPayDatePromptForm::Button_okClick()
{
    // Text that is no number counts as 0 days.
    SessionPayPromptDays = int(qRound64(MoneyStrToFloat(QZEdit1->text())));
    // Both session variables are set before the save, which takes its arguments from them. With
    // "7" typed and the box ticked, the session holds 7 and true, and that pair goes to
    // SavePayDatePrompt.
    SessionPayPromptOn = CheckBox2->isChecked();
    SavePayDatePrompt(SessionUserID, SessionPayPromptOn, SessionPayPromptDays);
    done(mrOk);
}
