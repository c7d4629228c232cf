#pragma once
// The employee field layout SYS_EMPLOYEE_FIELD_TABLE: which columns of the
// employee record the employee editor and list show, under which captions,
// in which of the editor's twenty slots and with which input modes. The
// number (slot 1), the name (slot 2) and the note (slot 21) are the fixed
// columns; the department name COMPANY_DEPT_NAME has a row for the list
// only. Here: the slot dialog's catalogue of placeable columns, the 14 rows
// of a new layout, the layout query the employee window keeps, and the
// program-wide captions of the employee columns.
#include "QZLayoutFieldUnit.h"

#include <QString>

class TQZQuery;
class TQZUpdateSQL;

inline const QString kEmployeeFieldTable = QStringLiteral("SYS_EMPLOYEE_FIELD_TABLE");
// Every row in slot order; rows without a slot last on every back-end, rows
// of one slot by their column.
inline const QString kEmployeeLayoutSQL = QStringLiteral(
    "SELECT  *  FROM  SYS_EMPLOYEE_FIELD_TABLE ORDER BY CASE WHEN FIELD_ORDER IS NULL THEN 1 ELSE 0 END, "
    "FIELD_ORDER, FIELD_NAME");

// The 25 placeable columns in the order of the slot dialog's field choice.
const TLayoutCatalogue& EmployeeFieldCatalogue();
// The 14 rows of an empty layout table (number, name and note at 0, 1 and 22).
const std::vector<TLayoutFieldRow>& DefaultEmployeeFields();

// The employee window's layout query over SYS_EMPLOYEE_FIELD_TABLE.
void SetupEmployeeLayoutQuery(TQZQuery& query, TQZUpdateSQL& writer);
// Opens the layout query; an empty table gets the default rows (all or none,
// each only when absent) and is read again.
void EnsureDefaultEmployeeFields(TQZQuery& layoutQuery);

// Keeps the caption of an employee column in SessionFieldCaption (the number
// and the name also in SessionEmployeeIdCaption and SessionEmployeeNameCaption);
// a name that is no employee column changes nothing.
void SetEmployeeFieldCaption(const QString& fieldName, const QString& caption);
// The program-wide caption of an employee column.
QString EmployeeFieldCaption(const QString& fieldName);
