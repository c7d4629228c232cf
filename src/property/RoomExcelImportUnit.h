#pragma once
// The room import's table of differences for the one workbook importer
// (QZExcelImportUnit.h): rows of a workbook become rooms of the selected
// region node, appended through the property browser's room list, mapped by
// QZ_INTO_ROOM_FIELD_TABLE onto the columns of the room layout.
//
// Each imported room gets the key "O" + the time stamp + a running suffix,
// the node, the initial room status, the node's address and order key, the
// sale basis "按建筑面积" when none is given, and the derived totals. The
// room number must be new in the node and in the sheet; a room model is
// given by its name among the models of the node's project.
#include "QZExcelImportUnit.h"
#include "QZFooterUnit.h"

#include <QString>

#include <functional>

const TExcelImportDefinition& RoomExcelImport();

// The status a room starts in: the first status of type "初始状态" in
// STATUS_TYPE order; empty when there is none.
QString ImportInitialRoomStatus();

// The room record's derived totals of a room whose amounts `amount` gives by
// column name (0 for an empty one), exactly, at two decimals:
//   REAL_ROOM_SUM_MONEY  = REAL_ROOM_MONEY + REAL_PERTAIN_ROOM_MONEY + REAL_PERTAIN_FACILITY_MONEY
//   ROOM_OWE_MONEY       = REAL_ROOM_SUM_MONEY - ROOM_PAY_MONEY
//   COMMISSION_OWE_MONEY = COMMISSION_MONEY - COMMISSION_PAY_MONEY
// It stands here, in the shape of the room record's shared routine, until
// that routine is in reach.
struct TImportedRoomTotals {
    TQZDecimal SumMoney;
    TQZDecimal OweMoney;
    TQZDecimal CommissionOweMoney;
};
TImportedRoomTotals DeriveImportedRoomTotals(const std::function<TQZDecimal(const QString& column)>& amount);
