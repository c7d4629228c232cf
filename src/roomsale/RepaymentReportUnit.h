#pragma once
// The printed repayment schedules of the two calculators ("购房分期付款明细",
// "购房按揭贷款月供明细"): A4 portrait; on every page the company name, the
// title, the calculator's heading line and the column heads of both
// schedules side by side; one line a period; after the last period the sums
// of the principal, interest and instalment columns; at the foot of every
// page "共N页第n页" and the print date. The pages are laid out once to count
// them, so that every foot carries the total.
#include <QDate>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

class QPainter;
class QPrinter;

struct TRepaymentReport {
    QString CompanyName;
    QString Title;
    QString Heading;
    // Nine texts a period, as printed: the period, then principal, interest,
    // instalment and balance of the equal-instalment and of the equal-principal schedule.
    QList<QStringList> Rows;
    QDate PrintDate = QDate::currentDate();
    QFont BodyFont;
    QFont TitleFont;

    // The faces of the session language, the body small enough for nine columns.
    void SetLanguageFonts(const QString& language);
    // The sums under the six summed columns, read back from the printed
    // texts and shown as the calculators' total labels are.
    QStringList SumTexts() const;
    // The rows of each page (indexes into Rows); at least one page.
    QList<QList<int>> Paginate(QPrinter& printer) const;
    QString FooterText(int page, int pages) const;
    void Print(QPrinter& printer) const;

private:
    void PaintPage(QPainter& painter, const QList<int>& rows, int page, int pages, bool last) const;
};
