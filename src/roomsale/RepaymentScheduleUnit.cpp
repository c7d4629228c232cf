/*
 * Works out both repayment schedules of a loan in exact decimals. ComputeRepayments fixes the
 * constant monthly figures first, then walks the periods once per schedule, handing each row to a
 * TScheduleBuilder that appends it and adds to the totals. The balance passes from period to
 * period and starts again from the full amount for the second schedule. TermItems and TermYears
 * turn a term text back into years by its place in the list.
 */
#include "RepaymentScheduleUnit.h"

#include "QZMoneyUnit.h"

namespace {
TQZDecimal Round(const TQZDecimal& x, int decimals, const QString& rule)
{
    // RoundFloat writes plain fixed-point digits, which always parse.
    return TQZDecimal::Parse(RoundFloat(decimals, rule, x)).value_or(TQZDecimal());
}

class TScheduleBuilder {
public:
    TScheduleBuilder(TRepaymentSchedule& s, int decimals, const QString& rule) : m_s(s), m_decimals(decimals), m_rule(rule)
    {
    }
    void Add(int period, const TQZDecimal& corpus, const TQZDecimal& accrual, const TQZDecimal& balance)
    {
        TRepaymentRow row;
        row.Period = period;
        row.Corpus = corpus;
        row.Accrual = accrual;
        // Only this column follows the caller's decimals and rule; the totals add principal and
        // interest themselves, so coarse rounding does not reach them.
        row.Month = Round(corpus + accrual, m_decimals, m_rule);
        row.Owe = balance;
        m_s.Rows << row;
        m_s.TotalPaid = m_s.TotalPaid + corpus + accrual;
        m_s.TotalInterest = m_s.TotalInterest + accrual;
    }

private:
    TRepaymentSchedule& m_s;
    int m_decimals;
    QString m_rule;
};
} // namespace

TRepayments ComputeRepayments(const TQZDecimal& amountWan, int years, const TQZDecimal& annualRate, int decimals,
                              const QString& rule)
{
    TRepayments r;
    const int n = 12 * years;
    if (n <= 0)
        return r;
    const TQZDecimal one = TQZDecimal::FromInteger(1);
    const TQZDecimal percentMonths = TQZDecimal::FromInteger(1200);
    const TQZDecimal months = TQZDecimal::FromInteger(n);
    const TQZDecimal P = (amountWan * TQZDecimal::FromInteger(10000)).Rounded(2);
    // The monthly rate r / 1200 is no finite decimal for most rates (4.9 %:
    // 0.0040833…): a cut rate would put an interest of exactly half a cent
    // below the half.
    auto interestOn = [&](const TQZDecimal& balance) { return (balance * annualRate).DividedBy(percentMonths, 2); };
    r.Amount = P;
    // At rate 0 growth would be 1 and the divisor growth - 1 zero, so the amount is just split
    // evenly.
    if (annualRate.IsZero()) {
        r.Instalment = P.DividedBy(months, 2);
    } else {
        const TQZDecimal growth = (one + annualRate / percentMonths).Power(n);
        r.Instalment = (P * annualRate * growth).DividedBy((growth - one) * percentMonths, 2);
    }
    r.Principal = P.DividedBy(months, 2);

    TScheduleBuilder equalInstalment(r.EqualInstalment, decimals, rule);
    TQZDecimal balance = P;
    for (int k = 1; k <= n; ++k) {
        const TQZDecimal interest = interestOn(balance);
        // The last period takes the cents that rounding left: 10万元 over 1 year at rate 0 gives
        // 8333.33 for eleven months, 91666.63 together, and 8333.37 in the twelfth.
        const TQZDecimal principal = k == n ? balance : r.Instalment - interest;
        balance = balance - principal;
        equalInstalment.Add(k, principal, interest, balance);
    }
    TScheduleBuilder equalPrincipal(r.EqualPrincipal, decimals, rule);
    balance = P;
    for (int k = 1; k <= n; ++k) {
        const TQZDecimal interest = interestOn(balance);
        const TQZDecimal principal = k == n ? balance : r.Principal;
        balance = balance - principal;
        equalPrincipal.Add(k, principal, interest, balance);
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
    // indexOf gives -1 for an unknown text, hence 0; "3年(36月)" is at index 2 and gives 3.
    return int(TermItems().indexOf(text)) + 1;
}
