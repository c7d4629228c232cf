#pragma once
// The two monthly repayment schedules of an amount (the instalment and the
// mortgage calculators), computed exactly:
//
//   equal instalment  the same instalment M every month, its interest falling;
//   equal principal   the same principal C every month plus the interest.
//
// round2(x) is x to the cent, half away from zero; R(x) rounds the
// instalment column by the calculator's decimals and rule (RoundFloat). The
// annual rate r is in percent, P = round2(amount in 万元 x 10000), n = 12 x
// years, B the balance before a period:
//   a period's interest is round2(B x r / 1200), the division last, so that
//       an interest of exactly half a cent is rounded up, whatever the rate;
//   M = round2(P r g / (1200 (g - 1))), g = (1 + r/1200)^n by repeated
//       products at 18 places (rate 0: M = round2(P / n)); a period's
//       principal is M - interest;
//   C = round2(P / n); a period's principal is C;
// in both the last period repays all of B. Principal, interest and balance
// are cents; the instalment column is R(principal + interest). So the
// principals sum to P, the last balance is 0, and the total repaid is P
// plus the interest: both totals are sums of the rows in cents.
#include "QZDecimal.h"

#include <QList>
#include <QString>
#include <QStringList>

struct TRepaymentRow {
    int Period = 0;
    TQZDecimal Corpus;  // principal repaid in the period
    TQZDecimal Accrual; // interest of the period
    TQZDecimal Month;   // the instalment column: R(principal + interest)
    TQZDecimal Owe;     // the balance still owed after the period
};

struct TRepaymentSchedule {
    QList<TRepaymentRow> Rows;
    TQZDecimal TotalPaid;     // the principals and interest of every row, in cents
    TQZDecimal TotalInterest;
};

struct TRepayments {
    TQZDecimal Amount;     // P, in yuan
    TQZDecimal Instalment; // M, in cents
    TQZDecimal Principal;  // C, in cents
    TRepaymentSchedule EqualInstalment;
    TRepaymentSchedule EqualPrincipal;
};

// Both schedules; `decimals` and `rule` are R's (the instalment column
// only). EDecimalError when an amount is too large to compute.
TRepayments ComputeRepayments(const TQZDecimal& amountWan, int years, const TQZDecimal& annualRate, int decimals,
                              const QString& rule);

// The items of the term boxes: "1年(12月)" … "30年(360月)".
QStringList TermItems();
// The years of a term text that is one of the items; 0 for any other text.
int TermYears(const QString& text);
