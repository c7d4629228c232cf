#pragma once
// The batch operations on the rooms of the property browser's list: verify
// (one room status on every listed room), move (every listed room into
// another region) and delete (every listed room still in the initial status
// and without receipts). Each takes the list (a room query with cached
// updates, as the browser loaded it) and works on its rows in list order,
// all on the main thread behind the caller's progress window (the loops
// and the progress window are the list batches' shared ones, QZBatchUnit).
//
// Verify acts on the rows as loaded (no room's stored status is read again)
// and sends its changes in groups of kBatchGroup rooms, at a stop and at
// the end; a group is one transaction. It writes only ROOM_STATUS_ID,
// VERIFY_NAME and VERIFY_DATE, through the caller's status-only writer.
//
// Move writes room by room, kBatchGroup rooms a transaction, only
// REGION_RECORD_ID, HOUSE_ADD and HOUSE_ORDER_ID, keyed by the room's
// ROOM_RECORD_ID and the REGION_RECORD_ID it was listed with: whatever
// another workstation recorded for the room since the list was loaded (a
// sale, a receipt total) is kept, and a room it moved or deleted meanwhile
// is left and named, the group's other rooms moved all the same.
//
// Delete sends the rooms that may go in groups of kBatchGroup rooms, a group
// in one transaction: a room goes only while its stored status is still
// the initial one it was listed with (a room sold elsewhere since loading
// stays, and is named) and it has no receipt and no agency-fee receipt (it
// stays quietly); the rows that hang on it go with it. A group that fails
// stays whole, as stored, and the delete goes on with the next group.
//
// An error raised while the changes are sent ends the operation: the groups
// sent before stay written, the list shows what is stored again, the
// caller's writer is restored, and the error goes on to the caller.
#include "QZBatchUnit.h"

#include <QString>
#include <QStringList>

// --- verify -------------------------------------------------------------------------------

struct TRoomStatusChoice {
    QString ID;   // ROOM_STATUS_ID
    QString Word; // ROOM_STATUS
};

// Gives every listed room the status (VERIFY_NAME and VERIFY_DATE the
// logged-on user and the work date) through `statusWriter`, which becomes the
// list's writer for the run; a room already in the status is not written but
// counts towards its group.
TBatchResult BatchVerifyRooms(TQZQuery& rooms, TQZUpdateSQL& statusWriter, const TRoomStatusChoice& status,
                              TBatchProgress& progress);

// --- move ---------------------------------------------------------------------------------

// The refusal of a room whose number the target region has already.
inline const QString kMoveRoomIdTaken = QStringLiteral("房号重复");
// The refusal of a room that another workstation moved or deleted since the list was read.
inline const QString kMoveRoomChanged = QStringLiteral("已被其它用户移动或删除");

// Moves every listed room into the region, with the region's address and
// order key; a room already there is left alone, a room whose ROOM_ID the
// region has (or gets from an earlier room of the run) is not moved and is
// listed by its address and number with kMoveRoomIdTaken, a room moved or
// deleted elsewhere with kMoveRoomChanged. The list is read again at the end
// (after a stop its moved rows show their new place), so that rooms moved
// out of the listed node leave it.
TBatchResult BatchMoveRooms(TQZQuery& rooms, const QString& regionId, TBatchProgress& progress);

// --- delete -------------------------------------------------------------------------------

// The question asked before a batch delete (AskYesNo adds its " ?"), with the
// initial status's word.
QString BatchDeleteQuestion(const QString& initialStatusWord);

// Deletes every listed room whose status, as loaded and as stored, is
// `initialStatus` and that has no receipt (QZ_ROOM_PAY_MONEY_TABLE) and no
// agency-fee receipt (QZ_ROOM_COMMISSION_PAY_MONEY_TABLE), with the rows that
// hang on it (RoomDependents, the picture and document lists); a room that
// another workstation changed or deleted meanwhile is named in Refused by
// its address and number with kDeleteRowChanged. Afterwards the picture and
// document bodies that no room's list row refers to any more are removed.
TBatchResult BatchDeleteRooms(TQZQuery& rooms, const QString& initialStatus, TBatchProgress& progress);
