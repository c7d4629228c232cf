/*
 * Calculates the interest of an instalment from two dates, a yearly rate and a principal. Changes
 * run in one direction through textChanged: a date updates the days, and days, rate or principal
 * update the interest. Dates and rate can also be picked from windows, which write into the same
 * boxes and so start the same chain. The OK button checks the input in order and closes the window
 * with mrOk only when every check passes.
 */
#include "SetClientOughtFormUnit.h"

#include "QZConvertError.h"
#include "QZDecimal.h"
#include "QZErrorUnit.h"
#include "QZFooterUnit.h"
#include "QZModalRunner.h"
#include "QZMoneyUnit.h"
#include "QZMsgUnit.h"
#include "QZRegUnit.h"
#include "QZSessionUnit.h"
#include "SelectEditFormUnit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {
const QString kDateFormatMessage =
    QStringLiteral("错误的日期格式，正确的日期格式是如：2000-12-28，它表示2000年12月28日");

// A date the box holds, or an invalid one.
QDate BoxDate(const QString& text)
{
    // Any time of day in the text is dropped, so day counts and comparisons work on whole dates.
    QDateTime value;
    if (text.trimmed().isEmpty() || !TryStrToDateTime(text.trimmed(), &value))
        return {};
    return value.date();
}
} // namespace

// Counts the days between the dates without the first one: 2024-01-01 to 2024-01-31 gives "30.00",
// and the same date twice gives "0.00". A missing or unreadable date, or an end before the start,
// gives an empty text.
QString InstalmentDaysText(const QString& start, const QString& end)
{
    const QDate from = BoxDate(start);
    const QDate to = BoxDate(end);
    if (!from.isValid() || !to.isValid() || to < from)
        return {};
    return QString::number(from.daysTo(to)) + QStringLiteral(".00");
}

QString InstalmentInterestText(const QString& days, const QString& rate, const QString& principal)
{
    // Multiplies everything before the single division, so rounding happens once. For 30 days at a
    // rate of 6 on 100000 this is 18000000 / 36000 = 500.00.
    const TQZDecimal interest = MoneyTextToDecimal(days) * MoneyTextToDecimal(rate) * MoneyTextToDecimal(principal);
    return interest.DividedBy(TQZDecimal::FromInteger(36000), 2).ToFixed(2);
}

TSetClientOughtForm::TSetClientOughtForm(QWidget* parent)
    : TQZDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("SetClientOughtForm"));
    setWindowTitle(QStringLiteral("分期付款利息计算窗口"));
    auto dateBox = [this](const char* name) {
        auto* e = new TQZComboEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->SetEditType(etDate);
        // Ten characters hold a full date such as 2000-12-28.
        e->SetMaxLength(10);
        e->SetGlyphKind(gkEllipsis);
        return e;
    };
    auto numberBox = [this](const char* name, int length) {
        auto* e = new TQZEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->SetEditType(etFloat);
        e->SetMaxLength(length);
        return e;
    };
    QZComboEdit1 = dateBox("QZComboEdit1");
    QZComboEdit2 = dateBox("QZComboEdit2");
    QZEdit8 = numberBox("QZEdit8", 8);
    // The days follow from the two dates and are not typed; DaysChange writes them.
    QZEdit8->SetReadOnly(true);
    QZEdit8->setFocusPolicy(Qt::ClickFocus);
    QZComboEdit3 = new TQZComboEdit(this);
    QZComboEdit3->setObjectName(QStringLiteral("QZComboEdit3"));
    QZComboEdit3->SetGlyphKind(gkEllipsis);
    QZEdit2 = numberBox("QZEdit2", 13);
    QZEdit9 = numberBox("QZEdit9", 15);
    QZEdit9->SetReadOnly(true);
    for (TQZColorControl* c : std::initializer_list<TQZColorControl*>{QZComboEdit1, QZComboEdit2, QZEdit8,
                                                                      QZComboEdit3, QZEdit2, QZEdit9}) {
        c->SetColor(SessionEditColor);
        c->SetExitColor(SessionEditColor);
        c->SetColorOnFocus(SessionFocusColor);
    }
    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    // Buttons in a QDialog are auto-default, so Enter would press one of them; here Enter has to
    // move the focus.
    for (QPushButton* b : {Button_ok, Button_Close})
        b->setAutoDefault(false);

    auto* grid = new QGridLayout;
    // Each logical column takes two grid columns, caption and box: column 1 puts its caption in
    // grid column 2 and its box in 3.
    auto place = [&](const QString& caption, QWidget* box, int row, int column) {
        grid->addWidget(new QLabel(caption, this), row, column * 2);
        grid->addWidget(box, row, column * 2 + 1);
    };
    place(QStringLiteral("起始日期"), QZComboEdit1, 0, 0);
    place(QStringLiteral("终止日期"), QZComboEdit2, 0, 1);
    place(QStringLiteral("天数"), QZEdit8, 0, 2);
    place(QStringLiteral("年利率"), QZComboEdit3, 1, 0);
    place(QStringLiteral("应付本金"), QZEdit2, 1, 1);
    place(QStringLiteral("应付利息"), QZEdit9, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_ok);
    buttons->addWidget(Button_Close);
    auto* top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addStretch(1);
    top->addLayout(buttons);
    setFixedSize(494, 160);
    SetCancelButton(Button_ok);
    SetEnterMovesFocus(true);
    ApplyControlSettings(this, SessionImeName);

    QZComboEdit1->OnButtonClick = [this](QObject*) {
        if (PickDate(QZComboEdit1))
            QZComboEdit2->setFocus();
    };
    QZComboEdit2->OnButtonClick = [this](QObject*) {
        if (PickDate(QZComboEdit2))
            QZEdit9->setFocus();
    };
    // Enter in a date box opens its picker; a chosen date moves on.
    for (TQZComboEdit* box : {QZComboEdit1, QZComboEdit2})
        box->OnKeyPress = [this, box](QObject*, QChar& key) {
            // PickDate runs only for Enter, and a cancelled picker leaves the focus in the box.
            if (key == QChar(kEnterKey) && PickDate(box))
                focusNextChild();
        };
    QZComboEdit3->OnButtonClick = [this](QObject*) { PickRate(); };
    QZComboEdit3->installEventFilter(this);
    connect(QZComboEdit1, &QLineEdit::textChanged, this, [this] { DaysChange(); });
    connect(QZComboEdit2, &QLineEdit::textChanged, this, [this] { DaysChange(); });
    // The interest box is in this list too, so any other text put into it is replaced by the
    // calculated one.
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{QZEdit8, QZComboEdit3, QZEdit2, QZEdit9})
        connect(e, &QLineEdit::textChanged, this, [this] { InterestChange(); });
    connect(Button_ok, &QPushButton::clicked, this, [this] { Button_okClick(); });
    connect(Button_Close, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    // Fills the interest box once for the starting state, as no signal has been sent yet.
    InterestChange();
}

void TSetClientOughtForm::showEvent(QShowEvent* event)
{
    TQZDialog::showEvent(event);
    // Done after the base class has handled the event, so each showing starts at the first date.
    QZComboEdit1->setFocus();
}

bool TSetClientOughtForm::eventFilter(QObject* watched, QEvent* event)
{
    // A click into the rate box opens the list of rates.
    if (watched == QZComboEdit3 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        QZGuard([this] { PickRate(); }, this);
        // Reports the release as handled, so the box does not process the same click again.
        return true;
    }
    return TQZDialog::eventFilter(watched, event);
}

bool TSetClientOughtForm::PickDate(TQZComboEdit* box)
{
    const QString chosen = SelectDate(box->text(), SessionWorkDate);
    // An empty result means no date was chosen; the box keeps its text and the caller does not
    // move the focus.
    if (chosen.isEmpty())
        return false;
    box->setText(chosen);
    return true;
}

void TSetClientOughtForm::PickRate()
{
    TSelectEditForm picker(this);
    picker.Setup(QStringLiteral("MONEY_RATE"), QStringLiteral("年利率"), QStringLiteral("QZ_MONEY_RATE_TABLE"));
    picker.Query->OpenData();
    ForceFocus(&picker);
    // Only a confirmed choice reaches the rate box, where the new text recalculates the interest.
    // Any other result leaves the rate as it was.
    if (RunModal(picker) == mrOk)
        QZComboEdit3->setText(picker.SelectedValue());
}

void TSetClientOughtForm::DaysChange()
{
    // Setting the days is enough to refresh the interest, because the days box is connected to
    // InterestChange. If the count stays the same, Qt sends no signal and nothing further runs.
    QZEdit8->setText(InstalmentDaysText(QZComboEdit1->text(), QZComboEdit2->text()));
}

void TSetClientOughtForm::InterestChange()
{
    const QString interest = InstalmentInterestText(QZEdit8->text(), QZComboEdit3->text(), QZEdit2->text());
    // The same text again ends the chain of changes.
    if (QZEdit9->text() != interest)
        QZEdit9->setText(interest);
}

void TSetClientOughtForm::Button_okClick()
{
    // Each refusal shows its message, puts the focus in the box concerned and leaves the window
    // open. The checks stop at the first failure, so one message appears at a time.
    auto refuse = [](const QString& text, QWidget* box) {
        ShowMsg(text);
        box->setFocus();
    };
    const QString start = QZComboEdit1->text().trimmed();
    const QString end = QZComboEdit2->text().trimmed();
    if (start.isEmpty())
        return refuse(QStringLiteral("必须输入起始日期"), QZComboEdit1);
    if (!BoxDate(start).isValid())
        return refuse(kDateFormatMessage, QZComboEdit1);
    if (end.isEmpty())
        return refuse(QStringLiteral("必须输入终止日期"), QZComboEdit2);
    if (!BoxDate(end).isValid())
        return refuse(kDateFormatMessage, QZComboEdit2);
    // Both dates are known to be valid here, which the comparison relies on. Equal dates pass and
    // count as zero days.
    if (BoxDate(end) < BoxDate(start))
        return refuse(QStringLiteral("必须输入起始日期必须大于必须输入终止日期"), QZComboEdit1);
    if (QZEdit2->text().trimmed().isEmpty())
        return refuse(QStringLiteral("必须输入滞纳金额"), QZEdit2);
    SetModalResult(mrOk);
}
