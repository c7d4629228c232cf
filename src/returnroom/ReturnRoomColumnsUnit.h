#pragma once
// The columns of the returned-client window's two lists: the returned rooms
// (the return's own columns, then the office's room layout, then the
// commission, agency and audit columns) and the payments received on them.
// One array per list gives the query, the grid and the find window their
// columns; the room list's also brings the sort choices and the fields a
// report template may print. Built once when the window is created, from
// the room layout as it stands then.
#include "QZQueryUnit.h"
#include "QZRoomColumnsUnit.h"

inline const QString kReturnRoomTable = QStringLiteral("QZ_RETURN_ROOM_TABLE");
inline const QString kReturnStatusTable = QStringLiteral("QZ_RETURN_ROOM_STATUS_TABLE");

// The sizes the window keeps its lists at.
inline constexpr int kReturnRoomEntries = 65;
inline constexpr int kReturnPrintEntries = 68;
inline constexpr int kReturnPaymentEntries = 31;

// A room list of the returned rooms' sizes.
TRoomListColumns MakeReturnRoomColumns();

// How the room layout's rows become returned-room columns: no table alias,
// no measured areas; the commission, the agency columns (while they are
// shown), the audit columns and the hidden region key after the rows.
TRoomColumnsStyle ReturnRoomListStyle();

// Rebuilds the returned-room list whole: the status, position, address and
// the five return columns first (with their print fields), the return
// columns' three sort choices, then the layout's rows in ReturnRoomListStyle.
void BuildReturnColumns(TQZDataSet& layout, TRoomListColumns& columns);

// The fields of the returned-room query in the order the list shows them:
// STATUS, ROOM_ADD, the return date, penalty, amount to refund and cause,
// then the layout's columns in slot order, then the other columns as the
// query declares them. Kept in the query's FieldOrder for every open.
void ArrangeReturnFields(TQZDataSet& layout, TQZQuery& query);
// The order the returned-room query declares its fields in.
QStringList ReturnRoomDeclaredFields();

// The payments list (21 columns of 31 entries). Reads the client's caption
// into SessionClientNameCaption first; the sales representative is offered
// to the find window only while his caption is known.
TFieldsDataArray ReturnPaymentColumns();
