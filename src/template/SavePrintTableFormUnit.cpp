/*
 * Builds a small fixed-size dialog around one line edit and ends with mrOk only when the text is
 * more than blanks. The keys press the buttons instead of calling the handlers, so the blank check
 * stays in button_okClick alone. An opener can preset the text with SetTitle and read it back with
 * Title after mrOk.
 */
#include "SavePrintTableFormUnit.h"

#include "QZMsgUnit.h"
#include "ReportStoreUnit.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSavePrintTableForm::TSavePrintTableForm(QWidget* owner) : TQZDialog(owner)
{
    setObjectName(QStringLiteral("SavePrintTableForm"));
    setWindowTitle(QStringLiteral("报表模板标题录入编辑选择窗口"));
    auto* body = new QVBoxLayout;
    body->addStretch(1);
    body->addWidget(new QLabel(QStringLiteral("报表模板标题:"), this));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Limits more than typing: QLineEdit also cuts a longer text passed to setText, so SetTitle
    // cannot exceed it either.
    Edit1->setMaxLength(kMaxTemplateTitle);
    body->addWidget(Edit1);
    body->addStretch(1);
    const QList<QPushButton*> buttons =
        LayOut(body, {{"button_ok", QStringLiteral("确定[F3]")}, {"button_close", QStringLiteral("关闭[F12]")}});
    button_ok = buttons.at(0);
    button_close = buttons.at(1);
    connect(button_ok, &QPushButton::clicked, this, [this] { button_okClick(); });
    connect(button_close, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    // Esc runs the checks of "确定[F3]", as in the program's other dialogs.
    SetCancelButton(button_ok);
    setFixedSize(373, 176);
}

// Returned untrimmed: button_okClick trims only a copy for its check, so a title typed with
// leading blanks keeps them.
QString TSavePrintTableForm::Title() const { return Edit1->text(); }

void TSavePrintTableForm::SetTitle(const QString& title) { Edit1->setText(title); }

void TSavePrintTableForm::button_okClick()
{
    if (Edit1->text().trimmed().isEmpty()) {
        ShowMsgOn(this, QStringLiteral("必须输入报表模板标题"));
        Edit1->setFocus();
        return;
    }
    SetModalResult(mrOk);
}

void TSavePrintTableForm::showEvent(QShowEvent* event)
{
    TQZDialog::showEvent(event);
    Edit1->setFocus();
}

void TSavePrintTableForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F3) {
        button_ok->click();
        return;
    }
    if (event->key() == Qt::Key_F12) {
        button_close->click();
        return;
    }
    TQZDialog::keyPressEvent(event);
}
