/*
 * Carries a month both ways through MonthText: showEvent splits a preset text into the two edits,
 * and Button_okClick checks the edits and joins them again. The caller sets MonthText before
 * showing the dialog and takes the new value only after mrOk, since closing with Button_close
 * leaves the old text in place. F3 and F12 work by clicking the two buttons, so keyboard and mouse
 * share one path.
 */
#include "SelectMonthFormUnit.h"

#include "QZGbkText.h"
#include "QZMsgUnit.h"
#include "QZSessionUnit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

TSelectMonthForm::TSelectMonthForm(QWidget* parent)
    : TQZDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("SelectMonthForm"));
    setWindowTitle(QStringLiteral("分期付款起始年月输入窗口"));
    YearEdit = new TQZEdit(this);
    YearEdit->setObjectName(QStringLiteral("YearEdit"));
    YearEdit->SetEditType(etInteger);
    YearEdit->SetMaxLength(4);
    MonthEdit = new TQZEdit(this);
    MonthEdit->setObjectName(QStringLiteral("MonthEdit"));
    MonthEdit->SetEditType(etInteger);
    MonthEdit->SetMaxLength(2);
    for (TQZEdit* e : {YearEdit, MonthEdit}) {
        e->SetColor(SessionEditColor);
        e->SetExitColor(SessionEditColor);
        e->SetColorOnFocus(SessionFocusColor);
    }
    Button_ok = new QPushButton(QStringLiteral("确定[F3]"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_close = new QPushButton(QStringLiteral("关闭[F12]"), this);
    Button_close->setObjectName(QStringLiteral("Button_close"));
    // Qt makes push buttons in a dialog auto-default, so Enter could press one of them; with that
    // off, Enter is left to move the focus.
    for (QPushButton* b : {Button_ok, Button_close})
        b->setAutoDefault(false);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("起始年份"), this), 0, 0);
    grid->addWidget(YearEdit, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("起始月份"), this), 1, 0);
    grid->addWidget(MonthEdit, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_ok);
    buttons->addWidget(Button_close);
    auto* top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addStretch(1);
    top->addLayout(buttons);
    setFixedSize(273, 176);
    SetCancelButton(Button_ok);
    SetEnterMovesFocus(true);
    connect(Button_ok, &QPushButton::clicked, this, [this] { Button_okClick(); });
    connect(Button_close, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

void TSelectMonthForm::showEvent(QShowEvent* event)
{
    TQZDialog::showEvent(event);
    // Read byte-wise, as the text is stored: four digits, "年" (two bytes), two digits.
    const QByteArray bytes = ToGbk(MonthText);
    // "2024年03月" is 4 + 2 + 2 + 2 = 10 bytes: bytes 0 to 3 give "2024", bytes 6 and 7 give "03". A
    // text of any other length, such as an empty one, leaves the edits untouched.
    if (bytes.size() == 10) {
        YearEdit->setText(QString::fromLatin1(bytes.mid(0, 4)));
        MonthEdit->setText(QString::fromLatin1(bytes.mid(6, 2)));
    }
    raise();
    activateWindow();
    YearEdit->setFocus();
}

void TSelectMonthForm::keyPressEvent(QKeyEvent* event)
{
    // Only the bare keys count; with a modifier held, F3 and F12 go on to the base class like
    // other keys.
    if (event->modifiers() == Qt::NoModifier && (event->key() == Qt::Key_F3 || event->key() == Qt::Key_F12)) {
        (event->key() == Qt::Key_F3 ? Button_ok : Button_close)->click();
        event->accept();
        return;
    }
    TQZDialog::keyPressEvent(event);
}

void TSelectMonthForm::Button_okClick()
{
    auto refuse = [](const QString& text, QWidget* box) {
        ShowMsg(text);
        box->setFocus();
    };
    const QString year = YearEdit->text().trimmed();
    const QString month = MonthEdit->text().trimmed();
    if (year.isEmpty())
        return refuse(QStringLiteral("必须有一个年份"), YearEdit);
    if (year.size() != 4)
        return refuse(QStringLiteral("错误的年份,正确的年份如2000年是:\"2000\""), YearEdit);
    if (month.isEmpty())
        return refuse(QStringLiteral("必须输入起始月份"), MonthEdit);
    if (month.size() != 2)
        return refuse(QStringLiteral("月份必须是2位数，如2月应为：02 "), MonthEdit);
    // The length is settled before the value, so "3" is sent back to be typed as "03". toInt gives
    // 0 for a text that is no number, so such a text is refused below together with "00".
    if (month.toInt() >= 13)
        return refuse(QStringLiteral("月份不能大于12"), MonthEdit);
    if (month.toInt() < 1)
        return refuse(QStringLiteral("月份不能小于1"), MonthEdit);
    // Set before the dialog closes and in the form showEvent splits, so the result can be passed
    // in again as a preset.
    MonthText = year + QStringLiteral("年") + month + QStringLiteral("月");
    SetModalResult(mrOk);
}
