/*
 * Collects the terms of an instalment purchase and, on request, turns one computed schedule into
 * dated rows of a room's payment plan. The base class supplies the two schedules; this form lays
 * out the boxes, adds the pay day and the save button, and clears the schedules when the amount is
 * edited. Saving runs from BitBtn2Click, which checks the input and asks which schedule and which
 * first month, to WritePlan, which copies the rows into the opener's query in one transaction. The
 * opener must set that query, and it must be open, before anything can be saved.
 */
#include "MoneyOughtCalculateFormUnit.h"

#include "QZErrorUnit.h"
#include "QZListRoutinesUnit.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"
#include "QZSessionUnit.h"
#include "QZTag.h"
#include "QZTransaction.h"
#include "SelectMonthFormUnit.h"

#include <QLabel>
#include <QScopeGuard>

namespace {
// Describes this calculator to the base class: captions, messages, and the table and column its
// rates come from. It is a free function because the base is constructed from its result, before
// any member of the form exists.
TCalculatorKind InstalmentKind()
{
    TCalculatorKind k;
    k.FormName = QStringLiteral("MoneyOughtCalculateForm");
    k.Caption = QStringLiteral("按月分期付款月供计算窗口");
    k.AmountCaption = QStringLiteral("分期付款金额");
    k.RateCaption = QStringLiteral("分期付款年利率");
    k.AmountMessage = QStringLiteral("必须有分期付款金额");
    k.TermMessage = QStringLiteral("必须分期付款年限");
    k.RateMessage = QStringLiteral("必须有分期付款年利率");
    k.ReportTitle = QStringLiteral("购房分期付款明细");
    k.RateTable = QStringLiteral("QZ_ROOM_OUGHT_RATE_TABLE");
    k.RateNameColumn = QStringLiteral("OUGHT_RATE_NAME");
    k.RateName = QStringLiteral("分期付款利息");
    k.RateGroups = {{QStringLiteral("分期付款款年利息( % )"), QStringLiteral("RATE_OUGHT_NUMBER"), QStringLiteral("4.77"),
                     QStringLiteral("5.04")}};
    return k;
}
} // namespace

// Counts months from day 1, which exists in every month, and applies the pay day only afterwards.
// Starting in January 2024 with day 31, index 1 gives 2024-02-29 and index 2 gives 2024-03-31.
QDate InstalmentDueDate(const QDate& firstMonth, int index, int day)
{
    const QDate month = QDate(firstMonth.year(), firstMonth.month(), 1).addMonths(index);
    return QDate(month.year(), month.month(), std::min(day, month.daysInMonth()));
}

QString InstalmentItemName(int period, const QDate& due)
{
    return QStringLiteral("%1期付款%2年%3月").arg(period).arg(due.year()).arg(due.month());
}

TMoneyOughtCalculateForm::TMoneyOughtCalculateForm(QWidget* owner) : TRepaymentCalculatorForm(InstalmentKind(), owner)
{
    RadioButton1->setText(QStringLiteral("显示计算分期付款金额"));
    RadioButton2->setText(QStringLiteral("显示编辑分期付款利率"));
    QZComboBox2 = new TQZComboBox(this);
    QZComboBox2->setObjectName(QStringLiteral("QZComboBox2"));
    QZComboBox2->setEditable(false);
    // Item 0 is day 1, and BitBtn2Click gets the day back as the index plus 1, so the items must
    // stay in day order without gaps.
    for (int d = 1; d <= 31; ++d)
        QZComboBox2->addItem(QStringLiteral("每月%1日").arg(d));
    // A non-editable combo box selects its first item as soon as one is added. Clearing the
    // selection makes the user pick a day, since BitBtn2Click refuses an index below 0.
    QZComboBox2->setCurrentIndex(-1);
    QZComboBox2->setMinimumWidth(100);
    SetQZTag(QZComboBox2, 100);
    auto add = [this](const QString& caption, QWidget* box) {
        MoneyLine->addWidget(new QLabel(caption, this));
        MoneyLine->addWidget(box);
    };
    add(Kind().AmountCaption, QZLComboEdit4);
    add(QStringLiteral("付款年限"), QZComboBox1);
    add(Kind().RateCaption, QZLComboEdit5);
    add(QStringLiteral("付款期限"), QZComboBox2);
    MoneyLine->addStretch(1);
    // A changed amount makes the schedules stale; typing it is what changes it.
    connect(QZLComboEdit4, &QLineEdit::textEdited, this, [this] { ClearSchedules(); });

    BitBtn2 = new TQZToolButton(QStringLiteral("保存"), Panel2);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setMinimumWidth(72);
    BitBtn2->OnClick = [this](QObject*) { BitBtn2Click(); };
    auto* buttons = static_cast<QHBoxLayout*>(Panel2->layout());
    // The cast is unchecked, so Panel2 must keep a horizontal box layout. The new button goes in
    // directly before button_close.
    buttons->insertWidget(buttons->indexOf(button_close), BitBtn2);
}

// Called here rather than left to the base destructor, where virtual calls would no longer reach
// this class.
TMoneyOughtCalculateForm::~TMoneyOughtCalculateForm() { RunDestroyHandlers(); }

void TMoneyOughtCalculateForm::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // The base sees the key first; if it sets Key to 0, the Esc test below fails and no save
    // starts.
    TRepaymentCalculatorForm::FormKeyDown(Key, Shift);
    // Esc saves (the save asks before it writes anything), and only that:
    // the box it was pressed in does not close the window with it.
    if (Key == Qt::Key_Escape) {
        ClickCommandButton(BitBtn2, this);
        Key = 0;
    }
}

QString TMoneyOughtCalculateForm::HeadingLine() const
{
    return QStringLiteral("分期付款金额:") + QZLComboEdit4->text() + QStringLiteral("万元") + QLatin1Char(' ')
           + QStringLiteral("分期付款年限:") + QZComboBox1->currentText() + QLatin1Char(' ')
           + QStringLiteral("分期付款年利率:") + QZLComboEdit5->text() + QLatin1Char('%');
}

// Asks for everything before it writes anything: each refusal or cancelled dialog returns with the
// plan untouched and this window still open. Only a completed WritePlan closes it with mrOk.
void TMoneyOughtCalculateForm::BitBtn2Click()
{
    const QString nothing = QStringLiteral("没有计算的还款方式");
    if (QyDetail1->IsEmpty()) {
        ShowMsg(nothing);
        return;
    }
    if (QZComboBox2->currentIndex() < 0) {
        ShowMsg(QStringLiteral("必须选择付款期限"));
        QZComboBox2->setFocus();
        return;
    }
    const int choice = SelectItemDialog(1, QStringLiteral("不保存计算的分期付款数据"),
                                        QStringLiteral("保存等额还款方式(等额本息还款方式)"),
                                        QStringLiteral("分期付款方式选择窗口"),
                                        QStringLiteral("保存按月递减还款方式(等额本金还款方式)"));
    if (choice != 2 && choice != 3)
        return;
    // Choice 2 is the equal payment schedule, choice 3 the monthly decreasing one. The rows are
    // tested again because the first test looked at QyDetail1 alone.
    TQZQuery& schedule = choice == 2 ? *QyDetail1 : *QyDetail2;
    if (schedule.IsEmpty()) {
        ShowMsg(nothing);
        return;
    }
    TSelectMonthForm month(this);
    // Proposes the month of the session's work date. The fixed positions expect text shaped like
    // yyyy-MM-dd: four digits of year, a separator, two of month.
    month.YearEdit->setText(SessionWorkDate.mid(0, 4));
    month.MonthEdit->setText(SessionWorkDate.mid(5, 2));
    if (RunModal(month) != mrOk)
        return;
    const QDate first(month.YearEdit->text().trimmed().toInt(), month.MonthEdit->text().trimmed().toInt(), 1);
    const int day = QZComboBox2->currentIndex() + 1;
    if (day < 1 || day > 31) {
        ShowMsg(QStringLiteral("错误的付款期限"));
        return;
    }
    if (!QyClientOught || !QyClientOught->Active())
        return;
    if (!WritePlan(schedule, first, day))
        return;
    ShowMsg(QStringLiteral("分期付款计划保存完成"));
    SetModalResult(mrOk);
}

// Appends one plan row for each schedule row, in schedule order; the row's position gives both its
// number and its month.
bool TMoneyOughtCalculateForm::WritePlan(TQZQuery& schedule, const QDate& firstMonth, int day)
{
    TQZQuery& plan = *QyClientOught;
    const QStringList amounts{QStringLiteral("CHARGE_CORPUS_MONEY"), QStringLiteral("CHARGE_ACCRUAL_MONEY"),
                              QStringLiteral("CHARGE_SUM_MONEY")};
    schedule.DisableControls();
    plan.DisableControls();
    // Runs on both the success and the failure return, after the reload in the handler, so the
    // displays resume only once the queries have settled.
    auto resume = qScopeGuard([&] {
        plan.EnableControls();
        schedule.EnableControls();
    });
    try {
        // One plan or none: the rows of a save are committed together.
        TQZTransaction tx(plan.Database());
        int counter = 0;
        schedule.First();
        for (int index = 0; !schedule.Eof(); ++index, schedule.Next()) {
            const QDate due = InstalmentDueDate(firstMonth, index, day);
            plan.ProgramEdit = true;
            plan.AppendRecord();
            // The plan's value rules make the total and the owed amount.
            plan.FieldByName(QStringLiteral("CHARGE_ITEM_NAME")).SetAsString(InstalmentItemName(index + 1, due));
            plan.FieldByName(QStringLiteral("CHARGE_LIMIT_DATE")).SetAsString(due.toString(QStringLiteral("yyyy-MM-dd")));
            plan.FieldByName(amounts[0]).SetAsString(schedule.FieldByName(QStringLiteral("CREDIT_CORPUS_MONEY")).AsString());
            plan.FieldByName(amounts[1]).SetAsString(schedule.FieldByName(QStringLiteral("CREDIT_ACCRUAL_MONEY")).AsString());
            plan.FieldByName(amounts[2]).SetAsString(schedule.FieldByName(QStringLiteral("CREDIT_MONTH_MONEY")).AsString());
            plan.FieldByName(amounts[0]).SetAsString(schedule.FieldByName(QStringLiteral("CREDIT_CORPUS_MONEY")).AsString());
            // The suffix runs 0, 1, 2 and so on, and goes back to 1 after 9999, so it never
            // exceeds four digits.
            if (counter > 9999)
                counter = 1;
            TQZField& id = plan.FieldByName(QStringLiteral("CHARGE_OUGHT_ID"));
            // The suffix is appended to whatever id the new row already holds, so neighbouring
            // rows that start with the same id still differ.
            id.SetAsString(id.AsString() + QString::number(counter));
            plan.SaveRecord();
            ++counter;
        }
        tx.Commit();
    } catch (...) {
        // Nothing of this save is stored: the plan shows what is.
        QZGuard(
            [&] {
                // The transaction object is already destroyed when this handler runs. A
                // half-filled row is cancelled first, then the query is reopened to drop the rows
                // appended in memory.
                if (plan.IsEditing())
                    plan.CancelRecord();
                plan.CloseData();
                plan.OpenData();
            },
            this);
        ShowMsg(QStringLiteral("分期付款计划保存过程发生错误"));
        return false;
    }
    schedule.First();
    return true;
}
