#pragma once
// The employee editor "员工资料录入编辑窗口": one employee added, edited,
// deleted or looked at, on the current row of the employee window's list (it
// has no data set of its own: the list's definitions, checks and rules run
// for every change made here, and its moves move the list). The middle of the
// window is the office's employee layout on the twenty-slot grid
// (EmployeeSlotLayoutUnit.h), laid out once when the window is shown; the
// title bar names the record's department.
//
// The caller sets the public fields, shows the editor modally and frees it;
// nothing is read back. A new record takes the department the caller names.
// While the editor is up the first entry of the caller's check list (the
// number's) puts the focus into this window's number edit; the entry's
// former focus control comes back when the editor goes.
#include "QZPopFormUnit.h"
#include "QZQueryUnit.h"
#include "QZSlotLayoutUnit.h"

#include <QPointer>

class QLabel;
class TQZ3DLabel;
class TQZDBComboEdit;
class TQZDBEdit;

class TEditEmployeeForm : public TQZBasePopEditShowForm {
    Q_OBJECT
public:
    explicit TEditEmployeeForm(QWidget* owner = nullptr);
    ~TEditEmployeeForm() override;

    // --- set by the caller -------------------------------------------------------------------
    QPointer<TQZQuery>& Query = EditQuery;
    // The caller's open layout query over SYS_EMPLOYEE_FIELD_TABLE, in slot order.
    QPointer<TQZDataSet> LayoutQuery;
    bool AddOnShow = false;
    bool EditOnShow = false;
    // The department a new record gets, and its name path.
    QString DeptID;
    QString DeptName; // read from DeptID when it is first needed, unless given
    QString NodeDeptName();
    // The caller's check list, the one its query checks on saving (not owned).
    TCheckDataArray* CheckList = nullptr;

    // --- controls ------------------------------------------------------------------------------
    QFrame* Panel4 = nullptr;     // the title bar
    QFrame* QZPanel1 = nullptr;
    TQZ3DLabel* Label24 = nullptr;
    QLabel* Label22 = nullptr;    // "排列序号"
    TQZDBEdit* QZDBEdit1 = nullptr;
    TQZDBEdit* QZDBEdit41 = nullptr; // the number (slot 1)
    TQZDBEdit* QZDBEdit5 = nullptr;  // the name (slot 2)
    TSlotLayoutHost Layout;

    // Places the layout rows on the grid and tidies it up (once, when shown).
    void ApplyFieldLayout();
    // The value list of EMPLOYEE_TEXT_FIELDn (1 to 12) into the record;
    // `forced` for the button, else Enter in the field. True: the focus stays.
    bool PickEmployeeTextValue(int n, bool forced);
    // The department path of an id, or the department handed over.
    void ShowDeptTitle(const QString& text);

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;
    void Button_addClick(QObject* Sender) override;
    void button_editClick(QObject* Sender) override;
    void button_saveClick(QObject* Sender) override;
    // The moved-to record's department in the title bar.
    void RecordMoved() override;

private:
    void BuildControls();
    void ArrangeCommandButtons();
    void BindPickers();
    void RestoreCheckFocus();

    bool m_laidOut = false;
    // The number check's focus control before this editor took it.
    bool m_checkFocusTaken = false;
    QPointer<QWidget> m_checkFocusBefore;
};
