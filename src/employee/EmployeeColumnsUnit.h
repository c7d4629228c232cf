#pragma once
// The employee list's columns from the employee field layout: the order of
// the employee query's fields, the column descriptors its query, grid and
// find window share, the fields a report template may print and the sort
// choices. The number, the name and the department's name head the list
// in this order wherever their rows stand; the other layout rows follow in
// slot order, then the audit columns and the hidden keys. No layout row is
// ever deleted here. Without layout rows a built-in set stands in.
#include "QZPrintFieldsUnit.h"
#include "QZQueryUnit.h"
#include "QZSlotLayoutUnit.h"

#include <QStringList>

#include <vector>

// The fields of the employee query in the order the list shows the columns
// that no layout row places.
const QStringList& EmployeeQueryFields();

struct TEmployeeListColumns {
    TFieldsDataArray Fields;
    TPrintFieldsArray PrintFields;
    // In step: the caption offered ("按" + caption + "排序") and the ORDER BY keys.
    QStringList SortCaptions;
    QStringList SortFields;
};

// The layout rows in the order of the list: number, name and department
// first, the others as they come.
std::vector<TLayoutRow> EmployeeListRows(const std::vector<TLayoutRow>& rows);
// The employee query's field order for the layout rows.
QStringList EmployeeListFieldOrder(const std::vector<TLayoutRow>& rows);
// Rewrites `columns` whole from the layout rows (the arrays stay the same
// objects) and keeps each row's caption program-wide (SetEmployeeFieldCaption).
// Only plain column names of the employee record become sort keys.
void BuildEmployeeColumns(const std::vector<TLayoutRow>& rows, TEmployeeListColumns& columns);
