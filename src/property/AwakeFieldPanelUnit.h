#pragma once
// The fields of one reminder as the reminder editors and a room's reminder
// list show them, and their pickers: the date from the date picker, the
// content and the outcome from their code tables (TSelectEditForm, where the
// user may also keep the lists), the employee from the caller's employee
// picker. The pickers act only while the reminder is added or edited; each
// one moves the focus on, so that it runs date → content → employee →
// outcome → note.
//
//   提醒日期 [QZDBComboEdit14]        提醒内容 [QZDBComboEdit15          ]
//   提醒人员 [QZDBComboEdit11]        处理结果 [QZDBComboEdit1           ]
//   房产位置 [QZDBComboEdit2 ]        备注     [QZDBEdit18               ]
//
// Without the location the note takes the third row from the left column.
#include "QZ3DLabelUnit.h"
#include "QZComboEditUnit.h"
#include "QZEditUnit.h"
#include "QZPanelUnit.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>

class TQZDataSet;
class TQZDataSource;
class TSelectEmployeeForm;

// The title bar of the reminder windows (Panel4, 32 high): the face QZPanel1
// in $FFC246 without border lines and on it the raised title QZ3DLabel1,
// bold 14-pixel 宋体, centred, 660 wide.
struct TAwakeTitleBar {
    QFrame* Panel4 = nullptr;
    TQZPanel* QZPanel1 = nullptr;
    TQZ3DLabel* QZ3DLabel1 = nullptr;
};
TAwakeTitleBar BuildAwakeTitleBar(QWidget* parent, int windowWidth);
// The title, 660 wide again whenever it changes.
void SetAwakeTitle(TQZ3DLabel* label, const QString& title);

class TAwakeFieldPanel : public QFrame {
    Q_OBJECT
public:
    TAwakeFieldPanel(TQZDataSource* source, bool withLocation, QWidget* parent);

    QLabel* Label25 = nullptr;                 // 提醒日期
    TQZDBComboEdit* QZDBComboEdit14 = nullptr; // AWAKE_DATE
    QLabel* Label36 = nullptr;                 // 提醒内容
    TQZDBComboEdit* QZDBComboEdit15 = nullptr; // AWAKE_NAME
    QLabel* Label22 = nullptr;                 // 提醒人员
    TQZDBComboEdit* QZDBComboEdit11 = nullptr; // AWAKE_EMPLOYEE_NAME
    QLabel* Label1 = nullptr;                  // 处理结果
    TQZDBComboEdit* QZDBComboEdit1 = nullptr;  // AWAKE_RESULT
    QLabel* Label2 = nullptr;                  // 房产位置 (with the location only)
    TQZDBComboEdit* QZDBComboEdit2 = nullptr;  // NEW_ROOM_ADD (with the location only)
    QLabel* Label37 = nullptr;                 // 备注
    TQZDBEdit* QZDBEdit18 = nullptr;           // NOTE

    // The caller's kept employee picker.
    QPointer<TSelectEmployeeForm> EmployeePicker;

    // The pickers, as their buttons and the Enter key run them.
    void QZDBComboEdit14ButtonClick();
    void QZDBComboEdit14Select(bool& handled);
    void QZDBComboEdit15ButtonClick();
    void QZDBComboEdit15Select(bool& handled);
    void QZDBComboEdit11ButtonClick();
    void QZDBComboEdit1ButtonClick();
    void QZDBComboEdit1Select(bool& handled);

    // The code-table pickers: on OK the chosen value goes into the field.
    // True when the dialog was shown.
    bool PickAwakeName();
    bool PickAwakeResult();
    void PickAwakeEmployee();

private:
    TQZDataSet* Editing() const;
    bool PickCodeValue(const QString& field, const QString& caption, const QString& table, QWidget* next);
    // The date picker on the field's text; true when a date was chosen.
    bool PickDate();

    TQZDataSource* m_source;
};
