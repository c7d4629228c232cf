#pragma once
// The employee forms on the twenty-slot grid (QZTwentySlotLayoutUnit.h):
// the employee's claiming table, the editor's field panel as it is designed
// and the hosts of the editor and of the designer's mock-up. The number
// (slot 1) and the name (slot 2) are bound by the editor itself, the note by
// the layout at its row; the builders place the generic columns in slots 3
// to 20: the four dates with the date picker ("D"), the twelve text columns
// from their value lists ("DT") or typed ("T"), each with the other editor as
// its twin, and the six numbers typed ("T"). The designer places the note too,
// whatever its slot.
#include "QZTwentySlotLayoutUnit.h"

class TQZBaseDataSource;
class TQZDataSet;

// The editor's field panel: 807 x 146; the designer's mock-up: 809 x 160.
inline constexpr int kEmployeeEditorPanelHeight = 146;
inline constexpr int kEmployeeDesignerPanelHeight = 160;

TSlotClaimTable EmployeeSlotClaims(TLayoutVariant variant);
// The key columns of the editor: the number (QZDBEdit41) and the name
// (QZDBEdit5), with the tab orders they take (0 and 1 on a laid-out form).
std::vector<TKeyColumn> EmployeeKeyColumns(int firstTabOrder);

TSlotLayoutHost EmployeeEditorLayout(QWidget* form, TQZBaseDataSource* source, TQZDataSet* layoutRows,
                                     int firstKeyTabOrder = 0);
TSlotLayoutHost EmployeeDesignerLayout(QWidget* form, TQZDataSet* layoutRows);

// The editor's field panel as it is designed: Label1 … Label21, the number
// and name edits in slots 1 and 2, and every editor of the claiming table and
// the note edit (738 wide) parked below the panel.
void CreateEmployeeFieldEditors(QWidget* panel);
