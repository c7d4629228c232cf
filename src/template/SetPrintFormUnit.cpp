/*
 * Edits two pairs of margins, each tied to a fixed total. The opener sets the totals and margins,
 * showEvent copies the margins into the edits, and each change of the top or left text recomputes
 * the bottom or right one. button_okClick checks the four texts and only then writes them back to
 * the margin fields, so closing with mrCancel leaves those fields as they were.
 */
#include "SetPrintFormUnit.h"

#include "QZEditUnit.h"
#include "QZErrorUnit.h"
#include "QZMoneyUnit.h"
#include "QZSessionUnit.h"
#include "ReportGeometryUnit.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {
// The edits hold whole numbers of two digits: a stored fraction shows
// rounded, so that "确定" never meets a text it cannot convert.
QString MarginText(double margin) { return QString::number(RoundHalfEven(margin)); }

// What is left of the total beside the typed margin (an empty one counts 0).
QString Rest(int total, const QString& typed) { return QString::number(RoundHalfEven(total - MoneyStrToFloat(typed))); }
} // namespace

TSetPrintForm::TSetPrintForm(QWidget* owner) : TQZDialog(owner)
{
    setObjectName(QStringLiteral("SetPrintForm"));
    setWindowTitle(QStringLiteral("报表边距设置窗口"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setFixedSize(328, 217);
    // Typed edits take two characters. The derived ones get no such limit because the remainder
    // can need more: a total of 20 less a typed 99 shows -79.
    auto edit = [this](const char* name, bool typed) {
        auto* e = new TQZEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->SetEditType(etInteger);
        if (typed)
            e->SetMaxLength(2);
        else
            e->SetReadOnly(true);
        e->SetColor(SessionEditColor);
        e->SetExitColor(SessionEditColor);
        e->SetColorOnFocus(SessionFocusColor);
        return e;
    };
    Edit_Top = edit("Edit_Top", true);
    Edit_Bottom = edit("Edit_Bottom", false);
    Edit_Left = edit("Edit_Left", true);
    Edit_Right = edit("Edit_Right", false);
    QGridLayout* grid = LabelledRows({{QStringLiteral("上边距"), Edit_Top},
                                      {QStringLiteral("下边距"), Edit_Bottom},
                                      {QStringLiteral("左边距"), Edit_Left},
                                      {QStringLiteral("右边距"), Edit_Right}});
    const QList<QPushButton*> buttons =
        LayOut(grid, {{"button_ok", QStringLiteral("确定")}, {"button_close", QStringLiteral("关闭")}});
    button_ok = buttons[0];
    button_close = buttons[1];
    setTabOrder(Edit_Top, Edit_Bottom);
    setTabOrder(Edit_Bottom, Edit_Left);
    setTabOrder(Edit_Left, Edit_Right);
    setTabOrder(Edit_Right, button_ok);
    setTabOrder(button_ok, button_close);

    SetCancelButton(button_ok);
    SetEnterMovesFocus(true);
    // With a VerticalTotal of 30, typing 12 shows 18 and clearing the edit shows 30. The total is
    // read at each change, so it may be set after construction.
    connect(Edit_Top, &QLineEdit::textChanged, this,
            [this](const QString& top) { Edit_Bottom->setText(Rest(VerticalTotal, top)); });
    connect(Edit_Left, &QLineEdit::textChanged, this,
            [this](const QString& left) { Edit_Right->setText(Rest(HorizontalTotal, left)); });
    connect(button_ok, &QPushButton::clicked, this, QZGuarded([this] { button_okClick(); }, this));
    connect(button_close, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

void TSetPrintForm::showEvent(QShowEvent* event)
{
    TQZDialog::showEvent(event);
    // The order matters: setting the top text can fire textChanged, which fills the bottom edit
    // with the remainder, and the next line replaces that with the stored margin. With a total of
    // 25 and margins of 10 and 12, the bottom edit gets 15 first and ends at 12. Left and right
    // work the same way.
    Edit_Top->setText(MarginText(TopMargin));
    Edit_Bottom->setText(MarginText(BottomMargin));
    Edit_Left->setText(MarginText(LeftMargin));
    Edit_Right->setText(MarginText(RightMargin));
    Edit_Top->setFocus(Qt::OtherFocusReason);
}

void TSetPrintForm::button_okClick()
{
    const double top = MoneyStrToFloat(Edit_Top->text());
    const double bottom = MoneyStrToFloat(Edit_Bottom->text());
    const double left = MoneyStrToFloat(Edit_Left->text());
    const double right = MoneyStrToFloat(Edit_Right->text());
    // An empty top text also counts as 0 and so meets the first two conditions; the more exact
    // message stands first. Failures of the bottom and right margins name the top and left edits,
    // because the derived edits are read-only: with a total of 20, a top of 25 gives -5 below and
    // has to be corrected above.
    if (!PassInputChecks({{Edit_Top->text().trimmed().isEmpty(), QStringLiteral("必须输入上边距"), Edit_Top},
                          {top <= 0, QStringLiteral("上边距不能小于等于零"), Edit_Top},
                          {bottom <= 0, QStringLiteral("下边距不能小于等于零"), Edit_Top},
                          {Edit_Left->text().trimmed().isEmpty(), QStringLiteral("必须输入左边距"), Edit_Left},
                          {left <= 0, QStringLiteral("左边距不能小于等于零"), Edit_Left},
                          {right <= 0, QStringLiteral("右边距不能小于等于零"), Edit_Left}}))
        return;
    // The bottom and right margins are taken from their own edits and not computed again, so the
    // opener gets the numbers the user saw.
    TopMargin = RoundHalfEven(top);
    BottomMargin = RoundHalfEven(bottom);
    LeftMargin = RoundHalfEven(left);
    RightMargin = RoundHalfEven(right);
    SetModalResult(mrOk);
}
