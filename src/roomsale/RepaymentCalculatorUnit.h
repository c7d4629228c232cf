#pragma once
// What the instalment calculator and the mortgage calculator share: the
// amount, term and rate boxes, the two schedules side by side in grids with
// their totals, their computation (RepaymentScheduleUnit), the discarding of
// stale schedules, the printout (RepaymentReportUnit), and the panel of
// default rates per term year kept in a rate table, which the user edits
// with the Add right of "房产销售付款计划管理".
//
// The schedules live in data sets shaped as QZ_ROOM_DEBIT_CREDIT_TABLE whose
// rows stay in their change caches: the table never receives a row, so no
// two workstations' schedules meet.
#include "QZ3DLabelUnit.h"
#include "QZEditUnit.h"
#include "QZLEditUnit.h"
#include "QZNDBGridUnit.h"
#include "QZPopFormUnit.h"
#include "QZQueryUnit.h"
#include "QZThreadUnit.h"
#include "RepaymentReportUnit.h"
#include "RepaymentScheduleUnit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QStackedWidget>

#include <vector>

class TQZReportPreview;

// What one calculator brings: its texts, rounding, rate table and the
// columns of its rate boxes.
struct TCalculatorKind {
    QString FormName;
    QString Caption;
    QString AmountCaption;  // "分期付款金额" / "贷款金额"
    QString RateCaption;    // "分期付款年利率" / "贷款年利率"
    QString AmountMessage;
    QString TermMessage;
    QString RateMessage;
    QString ReportTitle;
    QString RateTable;
    QString RateNameColumn;
    QString RateName;       // of the row a new table gets
    // The rate groups: caption, column prefix (+ 1 … 30) and the defaults of
    // years 1 to 5 and 6 to 30.
    struct TRateGroup {
        QString Caption;
        QString Prefix;
        QString FirstYears;
        QString LaterYears;
    };
    QList<TRateGroup> RateGroups;
};

class TRepaymentCalculatorForm : public TQZAppPopShowForm {
    Q_OBJECT
public:
    TRepaymentCalculatorForm(const TCalculatorKind& kind, QWidget* owner);
    ~TRepaymentCalculatorForm() override;

    const TCalculatorKind& Kind() const { return m_kind; }

    QRadioButton* RadioButton1 = nullptr; // the money panel
    QRadioButton* RadioButton2 = nullptr; // the rate panel
    QStackedWidget* Pages = nullptr;
    QWidget* MoneyPanel = nullptr;
    QWidget* RatePanel = nullptr;
    // The top bar (right of the panel choice) and the first line of the
    // money panel: a calculator puts its own boxes in them.
    QHBoxLayout* TopBar = nullptr;
    QHBoxLayout* MoneyLine = nullptr;
    TQZLComboEdit* QZLComboEdit4 = nullptr; // the amount, in 万元
    TQZLComboEdit* QZLComboEdit5 = nullptr; // the annual rate, in %
    TQZComboBox* QZComboBox1 = nullptr;     // the term
    TQZQuery* QyDetail1 = nullptr;          // equal instalment
    TQZQuery* QyDetail2 = nullptr;          // equal principal
    TQZQuery* QyReport = nullptr;
    TQZDataSource* DS1 = nullptr;
    TQZDataSource* DS2 = nullptr;
    TQZNDBGrid* DBGrid1 = nullptr;
    TQZNDBGrid* DBGrid2 = nullptr;
    TQZ3DLabel* QZ3DLabel1 = nullptr;
    TQZ3DLabel* QZ3DLabel2 = nullptr;
    QLabel* LabelSum1 = nullptr;      // 还款总额 of the equal-instalment schedule
    QLabel* LabelAccrual1 = nullptr;  // 利息总额
    QLabel* LabelMonth1 = nullptr;    // 月还款额
    QLabel* LabelSum2 = nullptr;
    QLabel* LabelAccrual2 = nullptr;
    TQZToolButton* BitBtn1 = nullptr; // 打印
    TQZThread* QZThread = nullptr;
    // The rate boxes, by group, years 1 to 30.
    std::vector<std::vector<TQZDBEdit*>> RateEdits;
    TFieldsDataArray ScheduleFields;
    // The printout last previewed (it closes with the window).
    QPointer<TQZReportPreview> Preview;

    // "计算[F3]": both schedules from the boxes.
    void Button_okClick();
    // "打印": both schedules in the preview.
    void BitBtn1Click();
    // Drops the rows of both schedules (the totals keep their values).
    void ClearSchedules();
    // The printout of the schedules now shown.
    TRepaymentReport ScheduleReport();
    // The rate of the chosen term from the rate row into the rate box.
    void QZComboBox1Change();
    // The rate row may be edited (the Add right of the plan's program).
    bool RatesEditable() const { return m_ratesEditable; }

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormCloseQuery(bool& CanClose) override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The decimals and rule of R (RepaymentScheduleUnit).
    virtual int Decimals() const = 0;
    virtual QString Rule() const = 0;
    // The printout's heading line.
    virtual QString HeadingLine() const = 0;
    // The rate column of a term for the loan kind chosen now.
    virtual QString RateColumn(int years) const;
    void RadioButton1Click();
    void RadioButton2Click();
    // Saves a rate row being edited; a failure drops the edit without a word.
    void SaveRateRow();
    bool HasRateRow() const { return Query->Active() && !Query->IsEmpty(); }
    // A box of the money panel: numbers only, at most 15 characters, the
    // unit on its button; the rate row's data source leaves it alone.
    TQZLComboEdit* NewAmountBox(const char* name, const QString& unit);

private:
    void BuildMoneyPanel();
    void BuildRatePanel();
    void SeedRateRow();
    void FillSchedule(TQZQuery& detail, const TRepaymentSchedule& schedule);
    void FitScheduleColumns(TQZNDBGrid& grid);

    TCalculatorKind m_kind;
    bool m_ratesEditable = false;
};
