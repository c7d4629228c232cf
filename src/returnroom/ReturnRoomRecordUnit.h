#pragma once
// The returned-room record's rules, without a window: how the returned-room
// list and the payments list write their rows, which statuses lock a
// returned room, and what its delete refuses and takes with it.
//
// A delete runs inside the delete's transaction of the returned-room query:
// the three refusals (a completed status stored meanwhile, receipts, agency
// fees received) and the ten deletes of what hangs on the record commit
// with the record's own delete or not at all; a refusal or a failing step
// shows its message and leaves everything as it was. No money received
// vanishes: a record with receipts is never deleted.
#include "QZQueryUnit.h"
#include "QZUpdateSQL.h"

#include <QString>

inline const QString kReturnPayTable = QStringLiteral("QZ_ROOM_PAY_MONEY_TABLE");

// The whole-row writer of the returned-room list: insert of every column of
// QZ_RETURN_ROOM_TABLE, modify of all but the status with its verifier and
// the money the windows of a sale keep (each written by its own targeted
// write), delete; keyed by the old ROOM_RECORD_ID (the table's key).
void SetupReturnRowWriter(TQZUpdateSQL& writer);
// The status writer used while verifying: REGION_RECORD_ID, ROOM_RECORD_ID,
// ROOM_STATUS_ID, VERIFY_NAME, VERIFY_DATE, keyed like the row writer.
void SetupReturnStatusWriter(TQZUpdateSQL& writer);
// The payments' writer: the verify's columns only, refused (with the
// stored status or the deleted-record message) when another workstation
// changed the payment's status since it was read.
void SetupReturnPaymentWriter(TQZQuery& payments, TQZUpdateSQL& writer);
// The keys of a payment.
const QStringList& ReturnPaymentKeys();

// The status rules of the returned-room list from the returned-room statuses
// (ordered by STATUS_TYPE): a record without a status may be edited; one
// whose status is of the type "完成状态" may not be edited or deleted; with
// no such status, only "未审核" (the base's edit word) and empty ones may.
// The id of the first status of the type "初始状态", empty when none.
QString RegisterReturnStatuses(TQZQuery& rooms, const TQZDataSet& statuses);

// The before-delete rule of the returned-room list (see above). Raises the
// silent abort after its message.
void ReturnRoomBeforeDelete(TQZDataSet& rooms);
