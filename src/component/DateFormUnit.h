#pragma once
// The date picker: a calendar with month and year steps; its title label
// shows the chosen date as "YYYY-MM-DD".
#include "QZDialogUnit.h"

#include <QCalendarWidget>
#include <QDate>
#include <QLabel>
#include <QPushButton>

class TDateForm : public TQZDialog {
    Q_OBJECT
    Q_PROPERTY(QDate date READ Date WRITE SetDate)
public:
    explicit TDateForm(QWidget* parent = nullptr);

    QCalendarWidget* Calendar = nullptr;
    QLabel* TitleLabel = nullptr;
    QPushButton* button_prior_month = nullptr;
    QPushButton* button_next_month = nullptr;
    QPushButton* button_prior_year = nullptr;
    QPushButton* button_next_year = nullptr;
    QPushButton* button_ok = nullptr;    // "确定[F3]", modal result 1
    QPushButton* button_close = nullptr; // "关闭[F4]", modal result 2

    QDate Date() const { return Calendar->selectedDate(); }
    void SetDate(const QDate& date);
    // The date as its title label shows it.
    QString DateText() const { return TitleLabel->text(); }
    void SetCalendarColor(const QColor& color);

    // Shows the picker at `date`; the chosen date as "YYYY-MM-DD", empty
    // text when the user closes it.
    static QString Pick(const QDate& date, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ShowDate();
};

// Makes the picker the window "DateForm" that the date routine opens.
void RegisterDateForm();
