#include "RepaymentScheduleUnit.h"

#include "QZMoneyUnit.h"

namespace {
TQZDecimal Round(const TQZDecimal& x, int decimals, const QString& rule)
{
    // RoundFloat writes plain fixed-point digits, which always parse.
    return TQZDecimal::Parse(RoundFloat(decimals, rule, x)).value_or(TQZDecimal());
}

void AddRow(TRepaymentSchedule& s, int period, const TQZDecimal& corpus, const TQZDecimal& accrual,
            const TQZDecimal& balance)
{
    TRepaymentRow row;
    row.Period = period;
    row.Corpus = corpus;
    row.Accrual = accrual;
    row.Month = corpus + accrual;
    row.Owe = balance;
    s.Rows << row;
    s.TotalPaid = s.TotalPaid + row.Month;
    s.TotalInterest = s.TotalInterest + accrual;
}
} // namespace

TRepayments ComputeRepayments(const TQZDecimal& amountWan, int years, const TQZDecimal& annualRate, int decimals,
                              const QString& rule)
{
    auto R = [&](const TQZDecimal& x) { return Round(x, decimals, rule); };
    TRepayments r;
    const int n = 12 * years;
    if (n <= 0)
        return r;
    const TQZDecimal P = R(amountWan * TQZDecimal::FromInteger(10000));
    const TQZDecimal i = annualRate / TQZDecimal::FromInteger(1200);
    const TQZDecimal months = TQZDecimal::FromInteger(n);
    r.Amount = P;
    if (i.IsZero()) {
        r.Instalment = R(P / months);
    } else {
        const TQZDecimal growth = (TQZDecimal::FromInteger(1) + i).Power(n);
        r.Instalment = R(P * i * growth / (growth - TQZDecimal::FromInteger(1)));
    }
    r.Principal = R(P / months);

    TQZDecimal balance = P;
    for (int k = 1; k <= n; ++k) {
        const TQZDecimal interest = R(balance * i);
        const TQZDecimal principal = k == n ? balance : r.Instalment - interest;
        balance = balance - principal;
        AddRow(r.EqualInstalment, k, principal, interest, balance);
    }
    balance = P;
    for (int k = 1; k <= n; ++k) {
        const TQZDecimal interest = R(balance * i);
        const TQZDecimal principal = k == n ? balance : r.Principal;
        balance = balance - principal;
        AddRow(r.EqualPrincipal, k, principal, interest, balance);
    }
    return r;
}

QStringList TermItems()
{
    QStringList items;
    for (int y = 1; y <= 30; ++y)
        items << QStringLiteral("%1年(%2月)").arg(y).arg(12 * y);
    return items;
}

int TermYears(const QString& text)
{
    return int(TermItems().indexOf(text)) + 1;
}
