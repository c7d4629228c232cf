#pragma once
// The room forms' part of the slot-grid layout: the grid of 32 slots in four
// columns with the remark below it, the room's claiming table, the display
// twins of the sale basis and of the money columns that other windows keep,
// the measured-area row after the remark, and the designer's mock-up of the
// same. The room editor, the room viewers and the returned-room forms take
// these and change what is theirs (a black room-model caption, other rows
// after the remark).
#include "QZSlotLayoutUnit.h"

class TQZBaseDataSource;
class TQZDataSet;

TSlotGrid RoomSlotGrid();
// The room editor's claiming table (the room-model caption blue).
TSlotClaimTable RoomEditorClaims();
std::vector<TDisplayTwin> RoomDisplayTwins();
// Label44 … Label61 and the measured-area editors.
TFixedRow RoomMeasuredAreaRow();
// The room editor's host: its field panel's editors found on `form`, bound
// to `source`, laid out from `layoutRows`.
TSlotLayoutHost RoomEditorLayout(QWidget* form, TQZBaseDataSource* source, TQZDataSet* layoutRows);

// The editors and slot captions of a room form's field panel as the room
// forms are designed: every editor of the claiming table and of the twins,
// parked below the panel; Label1 "记录编号", Label2 … Label33 "未定义" at the
// slot positions.
void CreateRoomFieldEditors(QWidget* panel);
// The measured-area row as the room forms are designed under the remark:
// its captions and editors (bound to SURVEY_INSIDE_AREA, SURVEY_PUBLIC_AREA,
// SURVEY_BUILD_AREA and SURVEY_DIFFERENCE_MONEY) one row below the remark.
void CreateRoomMeasuredAreaEditors(QWidget* panel);

// The designer's claiming table: its placeholders stand for the room
// editors, only slots 2 to 32 are placed, the room number is left to the
// designer and the remark goes to its row whatever the slot.
TSlotClaimTable RoomDesignerClaims();
TSlotLayoutHost RoomDesignerLayout(QWidget* form, TQZDataSet* layoutRows);
// The placeholder of the designer that stands for a room editor.
QString DesignerEditorName(const QString& fieldName, TLayoutBuilder builder);
