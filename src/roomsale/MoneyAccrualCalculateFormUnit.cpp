/*
 * Splits a property's total price into down payment and loan for a mortgage calculator, and keeps
 * the loan ratio from one use to the next. Each rule takes the four box texts as one value,
 * recalculates the dependent ones and returns them. Signals read the boxes, apply the rule of the
 * changed box and write the results back. The rate column follows the loan kind and the term. The
 * ratio is read when the form is shown and stored when the form loses activation or is asked to
 * close.
 */
#include "MoneyAccrualCalculateFormUnit.h"

#include "QZChildMessages.h"
#include "QZErrorUnit.h"
#include "QZFooterUnit.h"
#include "QZIdTableUnit.h"
#include "QZMoneyUnit.h"

#include <QLabel>
#include <QMdiSubWindow>

namespace {
TCalculatorKind MortgageKind()
{
    TCalculatorKind k;
    k.FormName = QStringLiteral("MoneyAccrualCalculateForm");
    k.Caption = QStringLiteral("按揭贷款月供计算窗口");
    k.AmountCaption = QStringLiteral("贷款金额");
    k.RateCaption = QStringLiteral("贷款年利率");
    k.AmountMessage = QStringLiteral("必须有贷款金额");
    k.TermMessage = QStringLiteral("必须有贷款年限");
    k.RateMessage = QStringLiteral("必须有贷款年利率");
    k.ReportTitle = QStringLiteral("购房按揭贷款月供明细");
    k.RateTable = QStringLiteral("QZ_ROOM_ACCRUAL_RATE_TABLE");
    k.RateNameColumn = QStringLiteral("ACCRUAL_RATE_NAME");
    k.RateName = QStringLiteral("还款利息");
    // The column prefixes in these two groups are spelled out again in RateColumn, so a renamed
    // column has to change in both places.
    k.RateGroups = {{QStringLiteral("商业贷款年利息( % )"), QStringLiteral("RATE_CREDIT_NUMBER"), QStringLiteral("4.77"),
                     QStringLiteral("5.04")},
                    {QStringLiteral("公积金贷款年利息( % )"), QStringLiteral("RATE_LOGROLL_NUMBER"), QStringLiteral("3.6"),
                     QStringLiteral("4.05")}};
    return k;
}

TQZDecimal Value(const QString& text) { return MoneyTextToDecimal(text); }

// The rounded result is parsed back and printed by the decimal type; a result that does not parse
// becomes a default decimal instead of an error.
QString Rounded(int decimals, const TQZDecimal& value)
{
    return TQZDecimal::Parse(RoundFloat(decimals, QString(), value)).value_or(TQZDecimal()).ToString();
}

const TQZDecimal kHundred = TQZDecimal::FromInteger(100);

// The ratio box after C and D: the loan as a share of the total, empty at 100.
void RatioFromLoan(TLoanBoxes& b)
{
    // A zero total leaves the ratio as it was, because the division below needs a divisor.
    const TQZDecimal total = Value(b.Total);
    if (total.IsZero())
        return;
    // With a total of 80 and a loan of 56 this is 56 * 100 / 80 = 70. The test for 100 is made on
    // the rounded figure, not the exact one.
    const QString ratio = Rounded(2, Value(b.Loan) * kHundred / total);
    b.Ratio = Value(ratio) == kHundred ? QString() : ratio;
}
} // namespace

// The ratio is held fixed while the total changes: total 100 at ratio 70 gives loan 70 and down
// payment 30. A ratio of zero clears both amounts.
TLoanBoxes TotalPriceRule(TLoanBoxes b)
{
    if (Value(b.Ratio).IsZero()) {
        b.Loan.clear();
        b.Down.clear();
        return b;
    }
    b.Loan = Rounded(4, Value(b.Total) * Value(b.Ratio) / kHundred);
    b.Down = Rounded(4, Value(b.Total) - Value(b.Loan));
    return b;
}

// Here a zero total also clears both amounts, so that no split is shown before there is a price.
// Total 120 at ratio 30 gives loan 36 and down payment 84.
TLoanBoxes LoanRatioRule(TLoanBoxes b)
{
    if (Value(b.Total).IsZero() || Value(b.Ratio).IsZero()) {
        b.Loan.clear();
        b.Down.clear();
        return b;
    }
    b.Loan = Rounded(4, Value(b.Total) * Value(b.Ratio) / kHundred);
    b.Down = (Value(b.Total) - Value(b.Loan)).ToString();
    return b;
}

// The loan is the remainder and must be set before RatioFromLoan, which reads it: total 80 with 24
// down gives loan 56 and ratio 70.
TLoanBoxes DownPaymentRule(TLoanBoxes b)
{
    b.Loan = (Value(b.Total) - Value(b.Down)).ToString();
    RatioFromLoan(b);
    return b;
}

TLoanBoxes LoanAmountRule(TLoanBoxes b)
{
    b.Down = (Value(b.Total) - Value(b.Loan)).ToString();
    RatioFromLoan(b);
    return b;
}

TMoneyAccrualCalculateForm::TMoneyAccrualCalculateForm(QWidget* owner)
    : TRepaymentCalculatorForm(MortgageKind(), owner)
{
    RadioButton1->setText(QStringLiteral("显示计算还款金额"));
    RadioButton2->setText(QStringLiteral("显示编辑贷款利率"));
    RadioButton3 = new QRadioButton(QStringLiteral("使用商业贷款"), this);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    RadioButton4 = new QRadioButton(QStringLiteral("使用公积金贷款"), this);
    RadioButton4->setObjectName(QStringLiteral("RadioButton4"));
    // A button group of their own keeps the loan kind independent of other radio buttons under the
    // same parent, which Qt would otherwise make mutually exclusive with these.
    auto* kinds = new QButtonGroup(this);
    kinds->addButton(RadioButton3);
    kinds->addButton(RadioButton4);
    // Checked before the toggled signals are connected below, so the default choice does not run
    // QZComboBox1Change during construction.
    RadioButton3->setChecked(true);
    TopBar->addWidget(new QLabel(Kind().RateCaption, this));
    TopBar->addWidget(QZLComboEdit5);
    TopBar->addWidget(RadioButton3);
    TopBar->addWidget(RadioButton4);

    QZLComboEdit1 = NewAmountBox("QZLComboEdit1", QStringLiteral("万元"));
    QZLComboEdit2 = NewAmountBox("QZLComboEdit2", QStringLiteral("%"));
    QZLComboEdit3 = NewAmountBox("QZLComboEdit3", QStringLiteral("万元"));
    auto add = [this](const QString& caption, QWidget* box) {
        MoneyLine->addWidget(new QLabel(caption, this));
        MoneyLine->addWidget(box);
    };
    add(QStringLiteral("房产总价"), QZLComboEdit1);
    add(QStringLiteral("贷款比率"), QZLComboEdit2);
    add(QStringLiteral("首期付款"), QZLComboEdit3);
    add(Kind().AmountCaption, QZLComboEdit4);
    add(QStringLiteral("贷款年限"), QZComboBox1);
    MoneyLine->addStretch(1);

    // Only a box the user types into sets off its own rule: the results a
    // rule writes into the other boxes set off none.
    auto rule = [this](TLoanBoxes (*apply)(TLoanBoxes)) {
        // The rule's pointer is captured by value, since the connection outlives this
        // constructor's locals.
        return [this, apply] {
            ClearSchedules();
            ShowBoxes(apply(Boxes()));
        };
    };
    // textChanged also reports a total set by code, unlike textEdited on the other three. This
    // cannot loop, because ShowBoxes never writes the total.
    connect(QZLComboEdit1, &QLineEdit::textChanged, this, rule(TotalPriceRule));
    connect(QZLComboEdit2, &QLineEdit::textEdited, this, rule(LoanRatioRule));
    connect(QZLComboEdit3, &QLineEdit::textEdited, this, rule(DownPaymentRule));
    connect(QZLComboEdit4, &QLineEdit::textEdited, this, rule(LoanAmountRule));
    // The rate follows the loan kind.
    connect(RadioButton3, &QRadioButton::toggled, this, QZGuarded([this](bool on) {
                if (on)
                    QZComboBox1Change();
            }, this));
    connect(RadioButton4, &QRadioButton::toggled, this, QZGuarded([this](bool on) {
                if (on)
                    QZComboBox1Change();
            }, this));
}

// Run here rather than left to the base destructor, while this class's members still exist and
// virtual calls still reach it.
TMoneyAccrualCalculateForm::~TMoneyAccrualCalculateForm() { RunDestroyHandlers(); }

TLoanBoxes TMoneyAccrualCalculateForm::Boxes() const
{
    return {QZLComboEdit1->text(), QZLComboEdit2->text(), QZLComboEdit3->text(), QZLComboEdit4->text()};
}

// Boxes whose text already matches are skipped, because setText would move the cursor to the end
// while the user is typing. Each rule returns its own input unchanged, so the box being typed in
// is left alone.
void TMoneyAccrualCalculateForm::ShowBoxes(const TLoanBoxes& b)
{
    const std::pair<TQZLComboEdit*, QString> boxes[] = {
        {QZLComboEdit2, b.Ratio}, {QZLComboEdit3, b.Down}, {QZLComboEdit4, b.Loan}};
    for (const auto& [box, text] : boxes)
        if (box->text() != text)
            box->setText(text);
}

void TMoneyAccrualCalculateForm::FormCreate()
{
    TRepaymentCalculatorForm::FormCreate();
    // A child window of the main window: it tells the main window when it
    // is shown and closed, as the other child windows do.
    QZChild->SetWindowHandle(ChildWindowId(this));
}

void TMoneyAccrualCalculateForm::FormShow()
{
    TRepaymentCalculatorForm::FormShow();
    m_storedRatio = GetAutoIDValue(kIdMoneyAccrual);
    // Until this is set StoreLoanRatio does nothing, so a deactivation before the first show
    // cannot overwrite the stored ratio with the box's initial text.
    m_ratioRead = true;
    // setText does not emit textEdited, so LoanRatioRule does not run; the ratio takes effect once
    // a total is entered.
    QZLComboEdit2->setText(m_storedRatio);
    FollowFrame();
}

void TMoneyAccrualCalculateForm::FormClose(TCloseAction& Action) { Action = caFree; }

void TMoneyAccrualCalculateForm::FormCloseQuery(bool& CanClose)
{
    TRepaymentCalculatorForm::FormCloseQuery(CanClose);
    StoreLoanRatio();
}

// Several events lead here, and the comparison keeps repeated calls from saving the same text
// again. What is saved is the box as it stands, including a ratio derived from a typed loan or
// down payment.
void TMoneyAccrualCalculateForm::StoreLoanRatio()
{
    if (!m_ratioRead || QZLComboEdit2->text() == m_storedRatio)
        return;
    m_storedRatio = QZLComboEdit2->text();
    SaveAutoID(kIdMoneyAccrual, m_storedRatio);
}

void TMoneyAccrualCalculateForm::FollowFrame()
{
    // Inside the main window the frame, not this widget, is (de)activated.
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    // FormShow may run more than once; the flag keeps the frame from being connected twice.
    // Without a frame it stays unset, so a later show can still connect.
    if (!frame || m_followingFrame)
        return;
    m_followingFrame = true;
    connect(frame, &QMdiSubWindow::windowStateChanged, this,
            QZGuarded([this](Qt::WindowStates before, Qt::WindowStates now) {
                // Only the step from active to inactive counts; other state changes, such as
                // maximizing, store nothing.
                if ((before & Qt::WindowActive) && !(now & Qt::WindowActive))
                    StoreLoanRatio();
            }, this));
}

bool TMoneyAccrualCalculateForm::event(QEvent* event)
{
    if (event->type() == QEvent::WindowDeactivate)
        QZGuard([this] { StoreLoanRatio(); }, this);
    return TRepaymentCalculatorForm::event(event);
}

// The column is the loan kind's prefix followed by the years: a commercial loan over 5 years reads
// RATE_CREDIT_NUMBER5. If RadioButton3 is null, the other prefix is used.
QString TMoneyAccrualCalculateForm::RateColumn(int years) const
{
    const QString prefix = RadioButton3 && RadioButton3->isChecked() ? QStringLiteral("RATE_CREDIT_NUMBER")
                                                                      : QStringLiteral("RATE_LOGROLL_NUMBER");
    return prefix + QString::number(years);
}

// Built from the box texts as they stand, without recalculating, so an emptied ratio box leaves
// just the percent sign after its caption.
QString TMoneyAccrualCalculateForm::HeadingLine() const
{
    const QChar blank(u' ');
    return QStringLiteral("房产总价:") + QZLComboEdit1->text() + QStringLiteral("万元") + blank + QStringLiteral("贷款比率:")
           + QZLComboEdit2->text() + QLatin1Char('%') + blank + QStringLiteral("首期付款:") + QZLComboEdit3->text()
           + QStringLiteral("万元") + blank + QStringLiteral("贷款金额:") + QZLComboEdit4->text() + QStringLiteral("万元")
           + blank + QStringLiteral("贷款年限:") + QZComboBox1->currentText() + blank + QStringLiteral("贷款年利率:")
           + QZLComboEdit5->text() + QLatin1Char('%');
}
