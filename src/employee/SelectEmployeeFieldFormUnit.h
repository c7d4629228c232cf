#pragma once
// The slot dialog of the employee field designer ("字段选择窗口") on
// SYS_EMPLOYEE_FIELD_TABLE: the slot dialog of the field designers
// (QZSelectLayoutFieldFormUnit.h) with the employee layout's rules. The
// number, the name and the note keep their columns and only in slots 1, 2
// and 21; their rows are found by name and keep their FIELD_ORDER (the
// list's order: 0, 1 and 22). Dates are always chosen, numbers typed; a
// text column shown "选择输入" is stored "DT".
#include "QZSelectLayoutFieldFormUnit.h"

TSlotDialogPolicy EmployeeSlotDialogPolicy();

class TSelectEmployeeFieldForm : public TSelectLayoutFieldForm {
    Q_OBJECT
public:
    explicit TSelectEmployeeFieldForm(QWidget* parent = nullptr);
};
