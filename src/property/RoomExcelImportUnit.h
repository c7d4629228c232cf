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

#include <QString>

const TExcelImportDefinition& RoomExcelImport();

// The status a room starts in: the one the property browser found
// (InitialRoomStatusID), or else the first status of type "初始状态" by its
// id; empty when there is none.
QString ImportInitialRoomStatus();
