#include "RoomBatchUnit.h"

#include "QZBind.h"
#include "QZConnection.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTransaction.h"
#include "QZTreeConditionUnit.h"
#include "QZUpdateSQL.h"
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
    const TQZDataSet::TUpdateErrorEvent own = rooms.OnUpdateError;
    rooms.OnUpdateError = [&](TQZDataSet& ds, const EDatabaseError& error, TUpdateKind kind, TUpdateAction& action) {
        if (kind != TUpdateKind::Modify || !dynamic_cast<const EUpdateNotApplied*>(&error)) {
            if (own)
                own(ds, error, kind, action);
            return;
        }
        refused << ds.OldValueOf(QStringLiteral("HOUSE_ADD")).toString()
                       + ds.OldValueOf(QStringLiteral("ROOM_ID")).toString().trimmed() + QStringLiteral("：") + kMoveRoomChanged;
        skipped << ds.GetBookmark();
        ++notMoved;
        action = TUpdateAction::Skip;
    };
    auto handler = qScopeGuard([&] { rooms.OnUpdateError = own; });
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

namespace {

// The statements of a batch delete, prepared once for all its rooms.
class TStoredRoomDelete {
public:
    TStoredRoomDelete(TQZDatabase& db, const QString& initialStatus, const TRoomDependentsDelete& dependents)
        : m_db(db), m_initial(initialStatus), m_dependents(dependents)
    {
        if (!m_dependents) {
            m_deleter = std::make_unique<TRoomDependentsDeleter>(db);
            m_dependents = [this](const QString& id) { return m_deleter->Delete(id); };
        }
    }

    // Deletes the room in a transaction of its own; false (the room and its
    // rows as they were) when it may not go or a step fails.
    bool Delete(const QString& id)
    {
        try {
            TQZTransaction tx(m_db);
            // Still in the initial status as stored: the room's row is held
            // from here to the end, so no sale elsewhere slips in between.
            if (Rows(m_lock, QStringLiteral("UPDATE QZ_ROOM_TABLE SET ROOM_STATUS_ID = ROOM_STATUS_ID WHERE "
                                            "ROOM_RECORD_ID = ? AND ROOM_STATUS_ID = ?"),
                     {id, m_initial})
                == 0)
                return false;
            QSqlQuery& receipts = Run(m_receipts,
                                      QStringLiteral("SELECT (SELECT COUNT(*) FROM QZ_ROOM_PAY_MONEY_TABLE WHERE ROOM_RECORD_ID = ?) + "
                                                     "(SELECT COUNT(*) FROM QZ_ROOM_COMMISSION_PAY_MONEY_TABLE WHERE "
                                                     "ROOM_RECORD_ID = ?)"),
                                      {id, id});
            const bool paid = receipts.next() && receipts.value(0).toLongLong() > 0;
            receipts.finish();
            // A failing step leaves the room, quietly, with all its rows.
            if (paid || !m_dependents(id).isEmpty())
                return false;
            if (Rows(m_room, QStringLiteral("DELETE FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = ?"), {id}) == 0)
                return false;
            tx.Commit();
            return true;
        } catch (const std::exception&) {
            // A statement that failed is prepared anew for the next room.
            for (std::unique_ptr<QSqlQuery>* q : {&m_lock, &m_receipts, &m_room})
                if (*q && (*q)->lastError().isValid())
                    TQZTransaction::KeepUntilEnd(m_db, std::shared_ptr<QSqlQuery>(std::move(*q)));
            return false;
        }
    }

private:
    QSqlQuery& Run(std::unique_ptr<QSqlQuery>& q, const QString& sql, const QVariantList& values)
    {
        if (!q) {
            q = std::make_unique<QSqlQuery>(m_db.Handle());
            if (!q->prepare(sql))
                throw EDatabaseError(q->lastError(), m_db.Backend(), sql);
        }
        BindValues(*q, values);
        if (!q->exec())
            throw EDatabaseError(q->lastError(), m_db.Backend(), sql);
        return *q;
    }
    int Rows(std::unique_ptr<QSqlQuery>& q, const QString& sql, const QVariantList& values)
    {
        return RowsAffected(Run(q, sql, values));
    }

    TQZDatabase& m_db;
    QString m_initial;
    TRoomDependentsDelete m_dependents;
    std::unique_ptr<TRoomDependentsDeleter> m_deleter;
    std::unique_ptr<QSqlQuery> m_lock, m_receipts, m_room;
};

} // namespace

TBatchResult BatchDeleteRooms(TQZQuery& rooms, const QString& initialStatus, const TRoomDependentsDelete& dependents,
                              TBatchProgress& progress)
{
    TBatchResult result;
    const int count = ListedRows(rooms);
    progress.Begin(QStringLiteral("正在删除....."), crDelete, count, false);
    auto end = qScopeGuard([&] { progress.End(); });
    if (count == 0 || initialStatus.isEmpty()) {
        if (rooms.HasDatabase())
            DeleteOrphanRoomBodies(rooms.Database());
        return result;
    }
    TQZDatabase& db = rooms.Database();
    TStoredRoomDelete store(db, initialStatus, dependents);
    const int idField = rooms.FieldByName(kRoomKey).Index();
    const int statusField = rooms.FieldByName(QStringLiteral("ROOM_STATUS_ID")).Index();
    result = RunListedDeletes(rooms, progress, [&](int row) {
        if (rooms.RowText(row, statusField) != initialStatus || !store.Delete(rooms.RowText(row, idField)))
            return false;
        // Gone from the database: the list's row goes without a change of its own.
        DropListedRow(rooms, row);
        return true;
    });
    // The bodies of pictures and documents that no room refers to any more.
    DeleteOrphanRoomBodies(db);
    return result;
}
