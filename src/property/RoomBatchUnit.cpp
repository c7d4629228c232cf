#include "RoomBatchUnit.h"

#include "QZBind.h"
#include "QZConnection.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTransaction.h"
#include "QZTreeConditionUnit.h"
#include "QZUpdateSQL.h"
#include "RoomAttachmentKindsUnit.h"
#include "RoomRecordUnit.h"

#include <QScopeGuard>
#include <QSet>
#include <QSqlQuery>

#include <memory>

namespace {

const QString kRoomKey = QStringLiteral("ROOM_RECORD_ID");
const QString kRegionKey = QStringLiteral("REGION_RECORD_ID");

} // namespace

// --- verify -------------------------------------------------------------------------------

TBatchResult BatchVerifyRooms(TQZQuery& rooms, TQZUpdateSQL& statusWriter, const TRoomStatusChoice& status,
                              TBatchProgress& progress)
{
    progress.Begin(QStringLiteral("正在审核....."), crFind, ListedRows(rooms), true);
    auto end = qScopeGuard([&] { progress.End(); });
    if (!rooms.Active())
        return RunGroupedChanges(rooms, progress, [] { return false; }, &statusWriter);
    TQZField& statusId = rooms.FieldByName(QStringLiteral("ROOM_STATUS_ID"));
    TQZField* word = rooms.FindField(QStringLiteral("STATUS"));
    if (word && word->FieldKind() != TFieldKind::Data)
        word = nullptr; // the looked-up word follows the id
    TQZField& verifier = rooms.FieldByName(QStringLiteral("VERIFY_NAME"));
    TQZField& verified = rooms.FieldByName(QStringLiteral("VERIFY_DATE"));
    // Quiet edits straight into the pending changes: no status rules, no
    // checks, no control updates, no footer sums per room.
    return RunGroupedChanges(
        rooms, progress,
        [&] {
            if (statusId.AsString() == status.ID)
                return false;
            rooms.Edit();
            statusId.SetAsString(status.ID);
            if (word)
                word->SetAsString(status.Word);
            verifier.SetAsString(SessionUserName);
            verified.SetAsString(SessionWorkDate);
            rooms.Post();
            return true;
        },
        &statusWriter);
}

// --- move ---------------------------------------------------------------------------------

TBatchResult BatchMoveRooms(TQZQuery& rooms, const QString& regionId, TBatchProgress& progress)
{
    const TRegionPath path = GetRegionPath(regionId);
    const QString address = path.Names;
    const QString order = path.Orders;
    // The three columns of the new place, keyed by the room's old place.
    TQZUpdateSQL writer;
    writer.ModifySQL = {QStringLiteral("UPDATE QZ_ROOM_TABLE SET REGION_RECORD_ID = :REGION_RECORD_ID, "
                                       "HOUSE_ADD = :HOUSE_ADD, HOUSE_ORDER_ID = :HOUSE_ORDER_ID WHERE "
                                       "REGION_RECORD_ID = :OLD_REGION_RECORD_ID AND ROOM_RECORD_ID = :OLD_ROOM_RECORD_ID")};
    QSet<QString> taken;
    {
        auto q = OpenQuery(rooms.DatabaseName(),
                           QStringLiteral("SELECT ROOM_ID FROM QZ_ROOM_TABLE WHERE REGION_RECORD_ID = ?"), {regionId});
        for (bool more = q->isValid(); more; more = q->next())
            taken.insert(FieldText(*q, 0).trimmed());
    }
    progress.Begin(QStringLiteral("正在移动....."), crCopy, ListedRows(rooms), true);
    auto end = qScopeGuard([&] { progress.End(); });
    QStringList refused;
    // A room that another workstation moved or deleted since the list was
    // read finds no row: it is left, named, and the rest of its group goes.
    QList<TQZBookmark> skipped;
    int notMoved = 0;
    TSkipRowsNotFound skip(rooms, TUpdateKind::Modify, [&](TQZDataSet& ds) {
        refused << ds.OldValueOf(QStringLiteral("HOUSE_ADD")).toString()
                       + ds.OldValueOf(QStringLiteral("ROOM_ID")).toString().trimmed() + QStringLiteral("：") + kMoveRoomChanged;
        skipped << ds.GetBookmark();
        ++notMoved;
    });
    // What was skipped goes back, so that it is not sent again with the next group.
    const auto revert = [&] {
        for (const TQZBookmark& row : std::exchange(skipped, {}))
            rooms.RevertUpdate(row);
    };
    TBatchResult result = RunGroupedChanges(
        rooms, progress,
        [&] {
            if (rooms.FieldByName(kRegionKey).AsString() == regionId)
                return false;
            const QString roomId = rooms.FieldByName(QStringLiteral("ROOM_ID")).AsString().trimmed();
            if (!roomId.isEmpty() && taken.contains(roomId)) {
                refused << rooms.FieldByName(QStringLiteral("HOUSE_ADD")).AsString() + roomId + QStringLiteral("：")
                               + kMoveRoomIdTaken;
                return false;
            }
            rooms.Edit();
            rooms.FieldByName(kRegionKey).SetAsString(regionId);
            rooms.FieldByName(QStringLiteral("HOUSE_ADD")).SetAsString(address);
            rooms.FieldByName(QStringLiteral("HOUSE_ORDER_ID")).SetAsString(order);
            rooms.Post();
            if (!roomId.isEmpty())
                taken.insert(roomId);
            return true;
        },
        &writer, revert);
    result.Changed -= notMoved;
    result.Refused = refused;
    if (!result.Stopped && rooms.Active()) {
        rooms.CloseData();
        rooms.OpenData();
    }
    return result;
}

// --- delete -------------------------------------------------------------------------------

QString BatchDeleteQuestion(const QString& initialStatusWord)
{
    return QStringLiteral("只有房产状态是 ") + initialStatusWord
           + QStringLiteral(" 并且没有房产的收款记录的房产可以被删除，是否开始删除");
}

TBatchResult BatchDeleteRooms(TQZQuery& rooms, const QString& initialStatus, TBatchProgress& progress)
{
    const int count = ListedRows(rooms);
    progress.Begin(QStringLiteral("正在删除....."), crDelete, count, false);
    auto end = qScopeGuard([&] { progress.End(); });
    if (count == 0 || initialStatus.isEmpty()) {
        if (rooms.HasDatabase())
            DeleteOrphanRoomBodies(rooms.Database());
        return {};
    }
    TQZDatabase& db = rooms.Database();
    // A room goes only while it is stored in the initial status it was
    // listed with and has no receipt and no agency-fee receipt; the rows
    // that hang on it go with it. Its row is locked before the receipts are
    // looked at, so that a receipt another workstation is booking on it
    // meanwhile counts.
    TQZUpdateSQL writer;
    writer.DeleteSQL = {QStringLiteral(
        "DELETE FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = :OLD_ROOM_RECORD_ID AND ROOM_STATUS_ID = :OLD_ROOM_STATUS_ID "
        "AND NOT EXISTS (SELECT 1 FROM QZ_ROOM_PAY_MONEY_TABLE P WHERE P.ROOM_RECORD_ID = :OLD_ROOM_RECORD_ID) "
        "AND NOT EXISTS (SELECT 1 FROM QZ_ROOM_COMMISSION_PAY_MONEY_TABLE C WHERE C.ROOM_RECORD_ID = :OLD_ROOM_RECORD_ID)")};
    writer.LockBeforeDelete = true;
    for (const TRoomDependent& d : RoomDependents())
        if (!d.Receipts)
            writer.DeleteWith.push_back({d.Table, kRoomKey, kRoomKey});
    for (const TAttachmentKind* k : {&RoomPictures(), &RoomFiles()})
        writer.DeleteWith.push_back({k->ListTable, k->OwnerColumn, kRoomKey});
    // The rooms the delete did not find as listed: one with receipts stays
    // quietly, one another workstation changed or deleted is named.
    QList<QPair<QString, QString>> skipped; // id, address and number
    QStringList refused;
    const auto name = [&] {
        if (skipped.isEmpty())
            return;
        QStringList markers;
        QVariantList params{initialStatus};
        for (const auto& [id, room] : std::as_const(skipped)) {
            markers << QStringLiteral("?");
            params << id;
        }
        QSet<QString> kept;
        auto q = OpenADOQuery(db,
                              QStringLiteral("SELECT ROOM_RECORD_ID FROM QZ_ROOM_TABLE WHERE ROOM_STATUS_ID = ? AND "
                                             "ROOM_RECORD_ID IN (%1)")
                                  .arg(markers.join(QStringLiteral(", "))),
                              params);
        for (bool more = q && q->isValid(); more; more = q->next())
            kept.insert(FieldText(*q, 0));
        for (const auto& [id, room] : std::exchange(skipped, {}))
            if (!kept.contains(id))
                refused << room + QStringLiteral("：") + kDeleteRowChanged;
    };
    TBatchResult result = RunGroupedDeletes(
        rooms, progress,
        [&] {
            if (rooms.FieldByName(QStringLiteral("ROOM_STATUS_ID")).AsString() != initialStatus)
                return false;
            rooms.Delete();
            return true;
        },
        writer,
        [&](TQZDataSet& ds) {
            skipped.append({ds.OldValueOf(kRoomKey).toString(), ds.OldValueOf(QStringLiteral("HOUSE_ADD")).toString()
                                                                      + ds.OldValueOf(QStringLiteral("ROOM_ID")).toString().trimmed()});
        },
        name);
    result.Refused = refused;
    // The bodies of pictures and documents that no room refers to any more.
    DeleteOrphanRoomBodies(db);
    return result;
}
