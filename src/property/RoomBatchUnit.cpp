#include "RoomBatchUnit.h"

#include "QZConnection.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTransaction.h"
#include "QZTreeConditionUnit.h"
#include "QZUpdateSQL.h"

#include <QScopeGuard>
#include <QSet>

namespace {

const QString kRoomKey = QStringLiteral("ROOM_RECORD_ID");
const QString kRegionKey = QStringLiteral("REGION_RECORD_ID");

int ListedRooms(const TQZQuery& rooms) { return rooms.Active() ? rooms.RecordCount() : 0; }

// Ends a verify or a move that failed: no edit left open, no pending change
// left to go out later through the list's own writer.
void Unwind(TQZQuery& rooms)
{
    if (rooms.IsEditing())
        rooms.Cancel();
    if (rooms.Active() && rooms.UpdatesPending())
        rooms.CancelUpdates();
}

// The loop of verify and move: every listed room once, in list order, the
// changes sent after every kRoomBatchGroup rooms, at a stop and at the end.
// `change` edits the current row when it has to (true: it did).
TRoomBatchResult RunGroupedChanges(TQZQuery& rooms, TQZUpdateSQL& writer, TRoomBatchProgress& progress,
                                   const std::function<bool()>& change)
{
    TRoomBatchResult result;
    TQZUpdateSQL* own = rooms.UpdateObject();
    const int count = ListedRooms(rooms);
    rooms.SetUpdateObject(&writer);
    rooms.DisableControls();
    auto restore = qScopeGuard([&] {
        rooms.ProgramEdit = false;
        rooms.SetUpdateObject(own);
        rooms.EnableControls();
    });
    try {
        if (count > 0)
            rooms.First();
        int group = 0;
        for (int ordinal = 1; ordinal <= count; ++ordinal) {
            if (progress.Canceled()) {
                result.Stopped = true;
                break;
            }
            progress.Position(ordinal);
            if (change())
                ++result.Changed;
            if (++group >= kRoomBatchGroup) {
                group = 0;
                rooms.ApplyUpdates();
            }
            rooms.Next();
        }
        if (rooms.Active())
            rooms.ApplyUpdates();
    } catch (...) {
        Unwind(rooms);
        throw;
    }
    return result;
}

} // namespace

// --- progress -----------------------------------------------------------------------------

void TRoomBatchProgress::Begin(const QString& caption, TOptionKind kind, int rooms, bool canStop)
{
    m_thread.SetCaption(caption);
    m_thread.SetKind(kind);
    m_thread.SetProgressBar1(true);
    m_thread.SetMax1(rooms);
    m_thread.CanStop = canStop;
    m_thread.Start();
    m_thread.SetMax1(rooms);
    m_thread.SetPosition1(0);
}

void TRoomBatchProgress::End() { m_thread.Stop(); }

void TRoomBatchProgress::Position(int ordinal) { m_thread.SetPosition1(ordinal); }

bool TRoomBatchProgress::Canceled() { return m_thread.GetCanceled(); }

// --- verify -------------------------------------------------------------------------------

TRoomBatchResult BatchVerifyRooms(TQZQuery& rooms, TQZUpdateSQL& statusWriter, const TRoomStatusChoice& status,
                                  TRoomBatchProgress& progress)
{
    progress.Begin(QStringLiteral("正在审核....."), crFind, ListedRooms(rooms), true);
    auto end = qScopeGuard([&] { progress.End(); });
    if (!rooms.Active())
        return RunGroupedChanges(rooms, statusWriter, progress, [] { return false; });
    TQZField& statusId = rooms.FieldByName(QStringLiteral("ROOM_STATUS_ID"));
    TQZField* word = rooms.FindField(QStringLiteral("STATUS"));
    if (word && word->FieldKind() != TFieldKind::Data)
        word = nullptr; // the looked-up word follows the id
    TQZField& verifier = rooms.FieldByName(QStringLiteral("VERIFY_NAME"));
    TQZField& verified = rooms.FieldByName(QStringLiteral("VERIFY_DATE"));
    // Quiet edits straight into the pending changes: no status rules, no
    // checks, no control updates, no footer sums per room.
    return RunGroupedChanges(rooms, statusWriter, progress, [&] {
        if (statusId.AsString() == status.ID)
            return false;
        rooms.ProgramEdit = true; // no status rules, no checks
        rooms.Edit();
        statusId.SetAsString(status.ID);
        if (word)
            word->SetAsString(status.Word);
        verifier.SetAsString(SessionUserName);
        verified.SetAsString(SessionWorkDate);
        rooms.Post();
        return true;
    });
}

// --- move ---------------------------------------------------------------------------------

TRoomBatchResult BatchMoveRooms(TQZQuery& rooms, const QString& regionId, TRoomBatchProgress& progress)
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
    progress.Begin(QStringLiteral("正在移动....."), crCopy, ListedRooms(rooms), true);
    auto end = qScopeGuard([&] { progress.End(); });
    QStringList refused;
    TRoomBatchResult result = RunGroupedChanges(rooms, writer, progress, [&] {
        if (rooms.FieldByName(kRegionKey).AsString() == regionId)
            return false;
        const QString roomId = rooms.FieldByName(QStringLiteral("ROOM_ID")).AsString().trimmed();
        if (!roomId.isEmpty() && taken.contains(roomId)) {
            refused << rooms.FieldByName(QStringLiteral("HOUSE_ADD")).AsString() + roomId + QStringLiteral("：")
                           + kMoveRoomIdTaken;
            return false;
        }
        rooms.ProgramEdit = true;
        rooms.Edit();
        rooms.FieldByName(kRegionKey).SetAsString(regionId);
        rooms.FieldByName(QStringLiteral("HOUSE_ADD")).SetAsString(address);
        rooms.FieldByName(QStringLiteral("HOUSE_ORDER_ID")).SetAsString(order);
        rooms.Post();
        if (!roomId.isEmpty())
            taken.insert(roomId);
        return true;
    });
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

namespace {

// Deletes the current room of the list in a transaction of its own; false
// (the room and its rows as they were) when it may not go or a step fails.
bool DeleteListedRoom(TQZQuery& rooms, const QString& initialStatus, const TRoomDependentsDelete& dependents)
{
    TQZDatabase& db = rooms.Database();
    const QString id = rooms.FieldByName(kRoomKey).AsString();
    TQZBookmark row;
    try {
        TQZTransaction tx(db);
        // Still in the initial status as stored: the room's row is held from
        // here to the end, so no sale elsewhere slips in between.
        if (ExecADORows(db,
                        QStringLiteral("UPDATE QZ_ROOM_TABLE SET ROOM_STATUS_ID = ROOM_STATUS_ID WHERE "
                                       "ROOM_RECORD_ID = ? AND ROOM_STATUS_ID = ?"),
                        {id, initialStatus})
            == 0)
            return false;
        for (const char* receipts : {"QZ_ROOM_PAY_MONEY_TABLE", "QZ_ROOM_COMMISSION_PAY_MONEY_TABLE"}) {
            auto q = OpenADOQuery(db,
                                  QStringLiteral("SELECT COUNT(ROOM_RECORD_ID) FROM ") + QString::fromLatin1(receipts)
                                      + QStringLiteral(" WHERE ROOM_RECORD_ID = ?"),
                                  {id});
            if (q->isValid() && q->value(0).toLongLong() > 0)
                return false;
        }
        // A failing step leaves the room, quietly, with all its rows.
        if (dependents && !dependents(id).isEmpty())
            return false;
        row = rooms.GetBookmark();
        // Quietly, without the question, into the list's pending changes: the
        // transaction here sends it.
        rooms.NoDeleteConfirm = true;
        rooms.ProgramEdit = true;
        rooms.DeferApply = true;
        rooms.DeleteRecord();
        rooms.ApplyUpdates();
        tx.Commit();
        return true;
    } catch (const std::exception&) {
        // Rolled back: the room's row comes back into the list.
        rooms.NoDeleteConfirm = false;
        rooms.ProgramEdit = false;
        rooms.DeferApply = false;
        if (row.IsValid())
            rooms.RevertUpdate(row);
        return false;
    }
}

} // namespace

TRoomBatchResult BatchDeleteRooms(TQZQuery& rooms, const QString& initialStatus, const TRoomDependentsDelete& dependents,
                                  TRoomBatchProgress& progress)
{
    TRoomBatchResult result;
    const int count = ListedRooms(rooms);
    progress.Begin(QStringLiteral("正在删除....."), crDelete, count, false);
    auto end = qScopeGuard([&] { progress.End(); });
    rooms.DisableControls();
    auto restore = qScopeGuard([&] { rooms.EnableControls(); });
    const TQZField* status = rooms.Active() ? &rooms.FieldByName(QStringLiteral("ROOM_STATUS_ID")) : nullptr;
    // A deleted room's place is taken by the next one: the row number only
    // moves on past a room that stays.
    int rowNo = 1;
    for (int ordinal = 1; ordinal <= count && rowNo <= rooms.RecordCount(); ++ordinal) {
        progress.Position(ordinal);
        rooms.SetRecNo(rowNo);
        if (!initialStatus.isEmpty() && status->AsString() == initialStatus
            && DeleteListedRoom(rooms, initialStatus, dependents))
            ++result.Changed;
        else
            ++rowNo;
        if (ordinal % kRoomBatchGroup == 0)
            progress.Canceled();
    }
    // The bodies of pictures and documents that no room refers to any more.
    ExecSQL(rooms.DatabaseName(),
            QStringLiteral("DELETE FROM QZ_ROOM_DETAIL_PICTURE_TABLE WHERE NOT(PICTURE_RECORD_ID IN (SELECT "
                           "PICTURE_RECORD_ID FROM QZ_ROOM_MASTER_PICTURE_TABLE))"));
    ExecSQL(rooms.DatabaseName(),
            QStringLiteral("DELETE FROM QZ_ROOM_DETAIL_FILE_TABLE WHERE NOT(FILE_RECORD_ID IN (SELECT FILE_RECORD_ID "
                           "FROM QZ_ROOM_MASTER_FILE_TABLE))"));
    return result;
}
