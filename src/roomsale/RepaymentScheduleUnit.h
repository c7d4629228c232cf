#pragma once
// The two monthly repayment schedules of an amount (the instalment and the
// mortgage calculators), computed exactly:
//
//   equal instalment  the same instalment M every month, its interest falling;
//   equal principal   the same principal C every month plus the interest.
//
// R(x) rounds by the calculator's decimals and rule (RoundFloat); the
// monthly rate is i = annual rate / 1200. P = R(amount in 万元 x 10000),
// n = 12 x years, B the balance before a period:
//   M = R(P i (1+i)^n / ((1+i)^n - 1)), the power by repeated products at
//       18 places (rate 0: M = R(P / n)); a period's interest is R(B i), its
//       principal M - interest;
//   C = R(P / n); a period's principal is C, its interest R(B i);
// in both the last period repays all of B, and a period's instalment is its
// principal plus its interest. So every row adds up, the principals sum to
// P, the last balance is 0, and the total repaid is P plus the interest.
#include "QZDecimal.h"

#include <QList>
#include <QString>
#include <QStringList>

struct TRepaymentRow {
    int Period = 0;
    TQZDecimal Corpus;  // principal repaid in the period
    TQZDecimal Accrual; // interest of the period
    TQZDecimal Month;   // the instalment: principal + interest
    TQZDecimal Owe;     // the balance still owed after the period
};

struct TRepaymentSchedule {
    QList<TRepaymentRow> Rows;
    TQZDecimal TotalPaid;
    TQZDecimal TotalInterest;
};

struct TRepayments {
    TQZDecimal Amount;     // P, in yuan
    TQZDecimal Instalment; // M
    TQZDecimal Principal;  // C
    TRepaymentSchedule EqualInstalment;
    TRepaymentSchedule EqualPrincipal;
};

// Both schedules; `decimals` and `rule` are R's. EDecimalError when an
// amount is too large to compute.
TRepayments ComputeRepayments(const TQZDecimal& amountWan, int years, const TQZDecimal& annualRate, int decimals,
                              const QString& rule);

// The items of the term boxes: "1年(12月)" … "30年(360月)".
QStringList TermItems();
// The years of a term text that is one of the items; 0 for any other text.
int TermYears(const QString& text);
