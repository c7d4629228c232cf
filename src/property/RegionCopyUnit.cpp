/*
 * Copies a region with its subregions and rooms under a new id, in one transaction. The caller's
 * region query must already hold the new region as an open insert; that row is saved first, and
 * its id becomes the root from which the ids of all copied rows are derived. Regions are applied
 * before the rooms, and both before the single commit. Both queries are borrowed: their insert
 * definitions and controls are restored on every way out, and a failure also discards the staged
 * rows.
 */
#include "RegionCopyUnit.h"

#include "QZConnection.h"
#include "QZDbError.h"
#include "QZMsgUnit.h"
#include "QZParentRowsUnit.h"
#include "QZRecordKeysUnit.h"
#include "QZSQLUnit.h"
#include "QZThreadUnit.h"
#include "QZTransaction.h"
#include "QZTreeConditionUnit.h"
#include "RoomRecordUnit.h"

#include <QHash>
#include <QScopeGuard>
#include <QSqlRecord>

#include <memory>
#include <vector>

namespace {

const QString kRegionKey = QStringLiteral("REGION_RECORD_ID");
const QString kRoomKey = QStringLiteral("ROOM_RECORD_ID");
const QString kPrior = QStringLiteral("PRIOR_ID");

// The columns a copied row does not take from its source: its place and
// key are new, and its stamps are the copier's.
const QStringList kRegionOwn{kPrior, kRegionKey, QStringLiteral("EDIT_NAME"), QStringLiteral("EDIT_DATE"),
                             QStringLiteral("CREATE_NAME"), QStringLiteral("CREATE_DATE")};
// Besides key, region and stamps, a copied room leaves behind its status and verification, so it
// does not count as verified because its source was.
const QStringList kRoomOwn{QStringLiteral("STATUS"),      QStringLiteral("VERIFY_NAME"), QStringLiteral("VERIFY_DATE"),
                           QStringLiteral("EDIT_NAME"),   QStringLiteral("EDIT_DATE"),   QStringLiteral("CREATE_NAME"),
                           QStringLiteral("CREATE_DATE"), kRoomKey,                      kRegionKey};

// A source row, read once: its column names and values.
struct TSourceRow {
    QStringList Names;
    QVariantList Values;
    // An unknown name gives an invalid QVariant instead of an error. Names are held in upper case,
    // so they must be asked for in upper case.
    QVariant Value(const QString& name) const { return Values.value(Names.indexOf(name)); }
};

std::vector<TSourceRow> ReadRows(TQZDatabase& db, const QString& sql)
{
    // All rows are loaded before the caller writes any, so rows added to the same table during the
    // copy cannot turn up as sources.
    std::vector<TSourceRow> rows;
    auto q = OpenADOQuery(db, sql);
    const QSqlRecord record = ResultColumns(*q);
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i).toUpper();
    for (bool more = q->isValid(); more; more = q->next()) {
        TSourceRow row;
        row.Names = names;
        for (int i = 0; i < record.count(); ++i)
            row.Values << q->value(i);
        rows.push_back(std::move(row));
    }
    return rows;
}

// The source row's columns into the appended row, except the row's own.
void CopyColumns(TQZQuery& target, const TSourceRow& source, const QStringList& own)
{
    for (int i = 0; i < source.Names.size(); ++i) {
        const QString& name = source.Names[i];
        if (own.contains(name))
            continue;
        // Columns the target query lacks, and fields that are not plain data, are passed over.
        TQZField* f = target.FindField(name);
        if (f && f->FieldKind() == TFieldKind::Data)
            f->SetValue(source.Values[i]);
    }
}

// The failed phase of a copy, for its message.
struct TCopyFailed {
    // This type does not derive from std::exception, so the outer handler for it is what turns it
    // into a message.
    QString Message;
};

} // namespace

QString ReRootedID(const QString& newRoot, const QString& id, int sourceLevel)
{
    // Ids hold three characters per level, so the source's own part is cut off and the rest goes
    // behind the new root. With source level 2 and new root "001005", "001002003" becomes
    // "001005003"; the source id "001002" itself leaves nothing and becomes "001005", which gives
    // direct children the right parent. Trimming removes padding blanks.
    return newRoot + id.mid(3 * sourceLevel, 40).trimmed();
}

TRegionCopyResult CopyRegion(TQZQuery& regions, TQZQuery& rooms, const TRegionCopyRequest& request, TQZThread* progress)
{
    TRegionCopyResult result;
    // Without an open insert there is no row to become the new root, so the default result is
    // returned before anything is changed.
    if (regions.State() != TDataSetState::Insert)
        return result;
    if (!rooms.Active())
        rooms.OpenData();
    TQZDatabase& db = regions.Database();
    const int level = request.SourceLevel;
    // The same condition selects the source regions and their rooms, so both phases cover the same
    // subtree.
    const QString where = SubTreeWhere(request.SourceID, level);

    // The rooms are staged in the query's own rows until the commit, their
    // keys drawn by the run (the query's own entry would read the clock once
    // a room).
    const bool roomsCached = rooms.CachedUpdates();
    TInsertDataArray* ownInserts = rooms.InsertData();
    TInsertDataArray runInserts;
    if (ownInserts)
        for (const TInsertData& e : *ownInserts)
            if (e.FieldName != kRoomKey)
                runInserts.push_back(e);
    rooms.SetInsertData(runInserts);
    rooms.SetCachedUpdates(true);
    // The copied regions take their ids and order numbers from their
    // sources: the region query draws none for them (a drawn number refused
    // by a check would be drawn again in the wrong place).
    TInsertDataArray* regionInserts = regions.InsertData();
    TInsertDataArray copiedInserts;
    if (regionInserts)
        for (const TInsertData& e : *regionInserts)
            if (e.FieldName != kRegionKey && e.FieldName != kPrior && e.FieldName != QLatin1String("ORDER_ID"))
                copiedInserts.push_back(e);
    rooms.DisableControls();
    regions.DisableControls();
    // Declared after the local definition arrays, the guard runs before they are destroyed, so the
    // queries get their own definitions back first.
    auto restore = qScopeGuard([&] {
        static TInsertDataArray none;
        rooms.SetInsertData(ownInserts ? *ownInserts : none);
        regions.SetInsertData(regionInserts ? *regionInserts : none);
        // Cached updates are switched back only when nothing is pending, so staged rows are not
        // left in a query without a cache.
        if (!rooms.UpdatesPending())
            rooms.SetCachedUpdates(roomsCached);
        rooms.EnableControls();
        regions.EnableControls();
        if (progress)
            progress->Stop();
    });
    auto discard = [&] {
        for (TQZQuery* q : {&regions, &rooms}) {
            // An open edit is cancelled first, then the flags are cleared, and last the rows
            // already staged are dropped.
            if (q->IsEditing())
                q->CancelRecord();
            q->ProgramEdit = false;
            q->DeferApply = false;
            if (q->Active() && q->UpdatesPending())
                q->CancelUpdates();
        }
    };

    try {
        // The transaction lives inside the try block, so it has already been destroyed when a
        // handler below calls discard. Any exit before Commit leaves nothing of either table
        // committed.
        TQZTransaction tx(db);
        const std::vector<TSourceRow> sourceRegions =
            ReadRows(db, QStringLiteral("SELECT * FROM QZ_REGION_TABLE WHERE ") + where);
        // The new region stands in the source's place, of the source's kind.
        const QString parent = regions.FieldByName(kPrior).AsString();
        regions.FieldByName(QStringLiteral("ORDER_ID")).SetAsString(request.OrderID);
        regions.FieldByName(QStringLiteral("REGION_NAME")).SetAsString(request.Name);
        regions.FieldByName(kPrior).SetAsString(parent);
        for (const TSourceRow& r : sourceRegions)
            if (r.Value(kRegionKey).toString() == request.SourceID)
                if (TQZField* type = regions.FindField(QStringLiteral("REGION_TYPE")))
                    type->SetValue(r.Value(QStringLiteral("REGION_TYPE")));
        // The id is taken from the open row before the save, and every copied region and room
        // hangs on it.
        const QString newId = regions.FieldByName(kRegionKey).AsString();
        regions.DeferApply = true;
        // This save stands outside the inner try blocks, so a refusal keeps its own error and is
        // not replaced by the general copy message.
        regions.SaveRecord(); // the region query's checks refuse with their message
        result.NewRegionID = newId;

        // Progress starts only after the root row has passed its checks, so a refused name does
        // not start it. A null progress is allowed throughout.
        if (progress) {
            progress->SetCaption(QStringLiteral("正在复制....."));
            progress->SetKind(crCopy);
            progress->SetProgressBar1(true);
            progress->SetMax1(int(sourceRegions.size()));
            progress->CanStop = false;
            progress->Start();
        }
        try {
            // The reduced definitions are set only now, because the root row saved above still
            // needed the query's own.
            regions.SetInsertData(copiedInserts);
            int ordinal = 0;
            for (const TSourceRow& r : sourceRegions) {
                if (progress)
                    progress->SetPosition1(++ordinal);
                // The source row itself is already represented by the new region. It moves the
                // progress on but is not counted in Regions.
                if (r.Value(kRegionKey).toString() == request.SourceID)
                    continue;
                regions.AppendRecord();
                CopyColumns(regions, r, kRegionOwn);
                regions.FieldByName(kPrior).SetAsString(ReRootedID(newId, r.Value(kPrior).toString(), level));
                regions.FieldByName(kRegionKey).SetAsString(ReRootedID(newId, r.Value(kRegionKey).toString(), level));
                regions.DeferApply = true;
                regions.SaveRecord();
                ++result.Regions;
            }
            // The staged regions are written together here, before the rooms phase asks for the
            // paths of their new ids.
            regions.ApplyUpdates();
        } catch (const EParentRowGone&) {
            throw; // the node chosen for the copy is gone: said already
        } catch (const std::exception&) {
            throw TCopyFailed{kCopyRegionFailed};
        }

        try {
            const std::vector<TSourceRow> sourceRooms =
                ReadRows(db, QStringLiteral("SELECT  * FROM QZ_ROOM_TABLE WHERE ") + where);
            if (progress) {
                progress->SetMax1(int(sourceRooms.size()));
                progress->SetPosition1(0);
            }
            TBulkRecordKeys keys(rooms, QStringLiteral("QZ_ROOM_TABLE"), kRoomKey, QStringLiteral("O"), 1);
            // The address and order key of each new region, read once.
            QHash<QString, std::pair<QString, QString>> places;
            int ordinal = 0;
            for (const TSourceRow& r : sourceRooms) {
                if (progress)
                    progress->SetPosition1(++ordinal);
                const QString region = ReRootedID(newId, r.Value(kRegionKey).toString(), level);
                // Many rooms share a region, so its path is looked up for the first of them and
                // reused for the rest.
                auto place = places.constFind(region);
                if (place == places.cend()) {
                    const TRegionPath path = GetRegionPath(region);
                    place = places.insert(region, {path.Names, path.Orders});
                }
                rooms.AppendRecord();
                // The source values go in first and the lines below overwrite them. In the other
                // order the source's initial status, address and order key would win, as these
                // columns are not in the excluded list.
                CopyColumns(rooms, r, kRoomOwn);
                rooms.FieldByName(kRoomKey).SetAsString(keys.Next());
                rooms.FieldByName(kRegionKey).SetAsString(region);
                rooms.FieldByName(QStringLiteral("ROOM_STATUS_ID")).SetAsString(request.InitialStatus);
                rooms.FieldByName(QStringLiteral("HOUSE_ADD")).SetAsString(place->first);
                rooms.FieldByName(QStringLiteral("HOUSE_ORDER_ID")).SetAsString(place->second);
                // The sale reset comes after the copy, because it has to act on the values just
                // taken from the source.
                ResetRoomSale(rooms, TRoomSaleReset::OtherUnit);
                rooms.DeferApply = true;
                rooms.SaveRecord();
                ++result.Rooms;
            }
            rooms.ApplyUpdates();
        } catch (const std::exception&) {
            throw TCopyFailed{kCopyRoomFailed};
        }
        tx.Commit();
    } catch (const TCopyFailed& failed) {
        discard();
        ShowMsg(failed.Message);
        // An empty result is returned, not the partly filled one, so counts and id of a discarded
        // copy do not reach the caller.
        return {};
    } catch (const EAbort&) {
        discard();
        return {};
    } catch (...) {
        discard();
        throw;
    }
    // Done is set only after the commit, so a true value means that regions and rooms are both
    // stored.
    result.Done = true;
    return result;
}
