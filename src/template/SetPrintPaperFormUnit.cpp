/*
 * Asks for a paper width and height and ends with mrOk only when both are filled in and above
 * zero. The result stays as text in the two public edits; no other field receives it. showEvent
 * sets only the focus, so texts the opener put in before showing are kept.
 */
#include "SetPrintPaperFormUnit.h"

#include "QZEditUnit.h"
#include "QZErrorUnit.h"
#include "QZMoneyUnit.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

TSetPrintPaperForm::TSetPrintPaperForm(QWidget* owner)
    : TQZDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("SetPrintPaperForm"));
    setWindowTitle(QStringLiteral("自定义纸张大小设置窗口"));
    setFixedSize(301, 153);
    auto edit = [this](const char* name) {
        auto* e = new TQZEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->SetEditType(etInteger);
        e->SetMaxLength(7);
        // The window's colour, also while typing.
        e->SetColor(clWindow);
        e->SetExitColor(clWindow);
        e->SetColorOnFocus(clWindow);
        return e;
    };
    Edit_Width = edit("Edit_Width");
    Edit_Height = edit("Edit_Height");
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("纸张宽度"), this), 0, 0);
    grid->addWidget(Edit_Width, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("纸张高度"), this), 1, 0);
    grid->addWidget(Edit_Height, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("单位:毫米"), this), 2, 1);
    grid->setRowStretch(3, 1);
    const QList<QPushButton*> buttons =
        LayOut(grid, {{"button_ok", QStringLiteral("确定")}, {"button_close", QStringLiteral("关闭")}});
    button_ok = buttons[0];
    button_close = buttons[1];

    // Esc therefore runs the same checks as "确定", while button_close leaves with mrCancel and
    // checks nothing.
    SetCancelButton(button_ok);
    SetEnterMovesFocus(true);
    connect(button_ok, &QPushButton::clicked, this, QZGuarded([this] { button_okClick(); }, this));
    connect(button_close, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

void TSetPrintPaperForm::showEvent(QShowEvent* event)
{
    TQZDialog::showEvent(event);
    Edit_Width->setFocus(Qt::OtherFocusReason);
}

// The tests for empty texts stand before those for zero because an empty text counts as 0 and
// meets both: an empty width calls for input, while a typed 0 meets only the later condition. When
// a check fails no modal result is set, so the dialog stays open.
void TSetPrintPaperForm::button_okClick()
{
    // A paper of no size would leave the template no page to lay out on.
    if (PassInputChecks(
            {{Edit_Width->text().trimmed().isEmpty(), QStringLiteral("必须输入纸张宽度"), Edit_Width},
             {Edit_Height->text().trimmed().isEmpty(), QStringLiteral("必须输入纸张高度"), Edit_Height},
             {MoneyStrToFloat(Edit_Width->text()) <= 0, QStringLiteral("纸张宽度不能小于等于零"), Edit_Width},
             {MoneyStrToFloat(Edit_Height->text()) <= 0, QStringLiteral("纸张高度不能小于等于零"), Edit_Height}}))
        SetModalResult(mrOk);
}
