#pragma once
// The employee field designer ("员工资料字段设置窗口"): the field designer
// (QZSetLayoutFieldFormUnit.h) on SYS_EMPLOYEE_FIELD_TABLE with the mock-up
// of the employee editor's twenty slots and the note. The number (slot 1),
// the name (slot 2) and the note (slot 21) are read by their columns; an
// empty table shows, and offers, the built-in rows of slots 1 to 12 and 21.
#include "QZSetLayoutFieldFormUnit.h"

TLayoutDesignerPolicy EmployeeDesignerPolicy();

class TSetEmployeeFieldForm : public TSetLayoutFieldForm {
    Q_OBJECT
public:
    explicit TSetEmployeeFieldForm(QWidget* parent = nullptr);
};
