#pragma once
// The payment plan of a sold room: one row per instalment in
// QZ_CLIENT_OUGHT_MONEY_TABLE (name, due date, principal, interest, their
// total, paid and owed), typed in one by one or written by the instalment
// calculator, verified, found, printed, and the receipts booked against an
// instalment. Two windows of one design share this unit:
//
//   TSelectClientOughtChargeItemEditForm  "房产销售付款计划录入编辑窗口", the plan
//                                         window of the room editor and the lists
//   TSelectClientOughtChargeItemForm      "房产销售付款计划显示窗口", its display
//                                         twin of the room viewers: no add, edit,
//                                         delete nor calculator
//
// While a row is added or edited its total and owed amount follow the boxes:
// total = principal + interest, owed = total - paid, each rounded by the
// opener's money setting, whatever wrote the box (typing, a picker, the
// interest dialog, the calculator).
#include "QZComboEditUnit.h"
#include "QZDecimal.h"
#include "QZEditUnit.h"
#include "QZFindDialogUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZPopFormUnit.h"
#include "QZQueryUnit.h"

#include <QColor>
#include <QDate>
#include <QLabel>

#include <optional>

// The colour a plan row is drawn in: (255, 210, 255) while "未审核"; once
// verified, (254, 211, 203) when it is due on or before the work date and
// still owes more than 0; none (the grid's own) otherwise.
std::optional<QColor> PlanRowColor(const QString& status, const QString& limitDate, const QString& owe,
                                   const QDate& workDate);

class TClientOughtPlanForm : public TQZAppPopForm {
    Q_OBJECT
public:
    enum class TKind { Edit, Display };
    TClientOughtPlanForm(TKind kind, QWidget* owner);
    ~TClientOughtPlanForm() override;

    TKind Kind() const { return m_kind; }

    // --- set by the opener (the input record) -----------------------------------
    QPointer<TQZQuery> QyRoom;
    QPointer<QWidget> SelectEmployeeForm;
    int DecimalNumber = 1;
    QString SetAbandon = QStringLiteral("四舍五入");
    QString MasterName;
    TPrintFieldsArray PrintFields;
    void TakePlanInput(const TClientOughtPlanInput& input);

    // --- window state --------------------------------------------------------------------
    // The find condition in force (kept across rooms) with its bound values.
    QString FindCondition;
    QVariantList FindParams;
    TPrintFieldsArray PlanPrintFields;
    TFieldsDataArray FieldsData;
    TCheckDataArray CheckData;
    TInsertDataArray InsertData;
    TEditDataArray EditData;
    TFindFormDialog* FindDialog = nullptr;

    QLabel* Label1 = nullptr;                // the room
    QLabel* LabelCondition = nullptr;        // "查找条件：" …
    TQZDBComboEdit* QZDBComboEdit22 = nullptr; // 款项名称
    TQZDBComboEdit* QZDBComboEdit6 = nullptr;  // 付款期限
    TQZDBEdit* QZDBEdit83 = nullptr;           // 应付本金
    TQZEditBase* QZDBEdit82 = nullptr;         // 应付利息: with the interest button in the plan window
    TQZDBEdit* QZDBEdit101 = nullptr;          // 应付合计
    TQZDBEdit* QZDBEdit2 = nullptr;            // 已付金额
    TQZDBEdit* QZDBEdit3 = nullptr;            // 未付金额
    TQZDBEdit* QZDBEdit18 = nullptr;           // 备注
    TQZToolButton* button1_first = nullptr;
    TQZToolButton* button1_prior = nullptr;
    TQZToolButton* button1_next = nullptr;
    TQZToolButton* button1_last = nullptr;
    TQZToolButton* button_Pay = nullptr;          // 收款明细
    TQZToolButton* Button_ClientOught = nullptr;  // 分期付款计算 (plan window only)

    // Reads the current room's instalments under the find condition.
    void LoadPlanRows();
    // The value list of instalment names; false when a name was written,
    // true when the picker closed without one (or no row is being edited).
    bool PickChargeItemName();
    // The due date from the date picker; true when a date was written.
    bool PickLimitDate();
    // The interest dialog on the row's principal.
    void PickInterest();

protected:
    void FormCreate() override;
    void FormShow() override;
    void button_saveClick(QObject* Sender) override;
    void button_deleteClick(QObject* Sender) override;
    // "审核" (F3): the status dialog, after re-reading the stored status.
    void button_OkClick(QObject* Sender) override;
    void button_findClick(QObject* Sender);
    void Button_PrintClick(QObject* Sender);
    void button_PayClick(QObject* Sender);
    void Button_ClientOughtClick(QObject* Sender);
    // Moves the opener's room query and shows that room's plan.
    enum class TMove { First, Prior, Next, Last };
    void MoveRoom(TMove move);

private:
    void BuildPanel();
    void BindValueRules(TQZDataSet& ds);
    // total = principal + interest; owed = total - paid.
    void TotalRule();
    void OwedRule();
    void WriteAmount(const QString& fieldName, const TQZDecimal& value);
    // STATUS of the stored row, read again (other workstations verify too).
    QString StoredStatus() const;
    void QueryBeforeDelete();
    void ShowTitle();
    void DSStateChange();
    void BuildPlanPrintFields();

    TKind m_kind;
};

class TSelectClientOughtChargeItemEditForm : public TClientOughtPlanForm,
                                             public IQZFormInput<TSelectClientOughtChargeItemEditInput> {
    Q_OBJECT
public:
    explicit TSelectClientOughtChargeItemEditForm(QWidget* owner = nullptr)
        : TClientOughtPlanForm(TKind::Edit, owner)
    {
    }
    void TakeInput(const TSelectClientOughtChargeItemEditInput& input) override { TakePlanInput(input); }
};

class TSelectClientOughtChargeItemForm : public TClientOughtPlanForm,
                                         public IQZFormInput<TSelectClientOughtChargeItemInput> {
    Q_OBJECT
public:
    explicit TSelectClientOughtChargeItemForm(QWidget* owner = nullptr) : TClientOughtPlanForm(TKind::Display, owner)
    {
    }
    void TakeInput(const TSelectClientOughtChargeItemInput& input) override { TakePlanInput(input); }
};
