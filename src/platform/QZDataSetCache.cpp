// The data set: the change cache (cached updates, applying them through the
// writers in one transaction, cancelling and reverting them).
#include "QZDataSet.h"

#include "QZTransaction.h"
#include "QZUpdateSQL.h"

#include <QPointer>
#include <QScopeGuard>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The packed bytes of the value of `column` in a row, [begin, end).
std::pair<const char*, const char*> PackedValue(const char* row, int column)
{
    // Packed values have no fixed width, so the bounds are found by walking from the start of the
    // row: for column 2, two values are skipped, and the third then gives begin and end. The cost
    // grows with the column number.
    const char* p = row;
    for (int c = 0; c < column; ++c)
        QZRows::SkipValue(p);
    const char* begin = p;
    QZRows::SkipValue(p);
    return {begin, p};
}

} // namespace

// --- the change cache ---------------------------------------------------------------------

void TQZDataSet::SetCachedUpdates(bool cached)
{
    if (cached == m_cachedUpdates)
        return;
    // Refused before the flag changes, so after the exception the data set is still in cached mode
    // with its changes intact.
    if (!cached && UpdatesPending())
        throw EDataSetError(QStringLiteral("还有没有保存的修改，不能关闭缓存"));
    m_cachedUpdates = cached;
}

bool TQZDataSet::UpdatesPending() const { return PendingUpdateCount() > 0; }

// Changes already sent inside a transaction that is still open do not count. They count again if
// that transaction rolls back, because the rollback callback set in ApplyUpdates clears their
// flag.
int TQZDataSet::PendingUpdateCount() const
{
    int n = 0;
    for (const auto& [id, c] : m_changes)
        if (c.Status != TUpdateStatus::Unmodified && !c.AppliedInTransaction)
            ++n;
    return n;
}

// A record still being inserted has no entry in m_rows yet, so the state is asked first. A row
// without an entry in m_changes is Unmodified.
TUpdateStatus TQZDataSet::UpdateStatus() const
{
    if (m_state == TDataSetState::Insert)
        return TUpdateStatus::Inserted;
    if (m_cursor < 0 || m_cursor >= RecordCount())
        return TUpdateStatus::Unmodified;
    const auto it = m_changes.find(m_rows[size_t(m_cursor)].Id);
    return it == m_changes.end() ? TUpdateStatus::Unmodified : it->second.Status;
}

void TQZDataSet::SetUpdateObject(TQZUpdateSQL* updateObject) { m_updateObject = updateObject; }

void TQZDataSet::AddUpdateObject(TQZUpdateSQL* updateObject)
{
    if (updateObject && !m_extraWriters.contains(updateObject))
        m_extraWriters << updateObject;
}

void TQZDataSet::RemoveUpdateObject(TQZUpdateSQL* updateObject) { m_extraWriters.removeAll(updateObject); }

// The main writer comes first, then the extra ones in the order they were added;
// ApplyThroughWriters runs them in this order. Entries that have become null are left out, so
// callers need not test the pointers.
QList<TQZUpdateSQL*> TQZDataSet::UpdateObjects() const
{
    QList<TQZUpdateSQL*> out;
    if (m_updateObject)
        out << m_updateObject;
    for (const auto& w : m_extraWriters)
        if (w)
            out << w.data();
    return out;
}

// The values of the change are read from its packed rows as the writers
// ask for them: a writer of three columns reads three, not the row.
void TQZDataSet::BeginApplyValues(const char* values, const char* old, const std::vector<unsigned>* valuesAt,
                                   const std::vector<unsigned>* oldAt)
{
    m_applyNew.Reset(values, m_storedColumns, valuesAt);
    m_applyOld.Reset(old, m_storedColumns, oldAt);
    m_applying = true;
}

// True means the packed bytes of the field are known to be equal in the new and the old row; false
// can also mean that there is nothing to compare. An insert has no old row and gives false, while
// a delete uses the old row for both sides and gives true for its stored fields.
bool TQZDataSet::ApplyBytesSame(const TQZField& f) const
{
    if (!m_applying || f.m_kind != TFieldKind::Data || !m_applyNew.Row() || !m_applyOld.Row())
        return false;
    const int c = f.m_column;
    const char* a = m_applyNew.Begin(c);
    const char* b = m_applyOld.Begin(c);
    const size_t n = size_t(m_applyNew.End(c) - a);
    return n == size_t(m_applyOld.End(c) - b) && std::memcmp(a, b, n) == 0;
}

// Must follow each BeginApplyValues, also on the error paths: while m_applying is set, NewValueOf
// and OldValueOf read the change being applied instead of the current record.
void TQZDataSet::EndApplyValues()
{
    m_applyNew.Reset();
    m_applyOld.Reset();
    m_applying = false;
    m_applyingId = 0;
}

QVariant TQZDataSet::NewValueOf(const QString& fieldName) const { return NewValueOf(FieldByName(fieldName)); }
QVariant TQZDataSet::OldValueOf(const QString& fieldName) const { return OldValueOf(FieldByName(fieldName)); }

// During an apply, a stored field is read from the selected change, and for a delete that is the
// old row. Fields of other kinds have no packed column and go through the field itself.
QVariant TQZDataSet::NewValueOf(const TQZField& f) const
{
    if (m_applying && f.m_kind == TFieldKind::Data)
        return m_applyNew.Value(f.m_column);
    return f.Value();
}

QVariant TQZDataSet::OldValueOf(const TQZField& f) const
{
    if (m_applying && f.m_kind == TFieldKind::Data)
        return m_applyOld.Value(f.m_column);
    return f.OldValue();
}

void TQZDataSet::ReleaseWriters()
{
    for (TQZUpdateSQL* w : UpdateObjects())
        w->Release();
}

// At least one writer must have run a statement, otherwise the change would be taken as saved
// although nothing was sent.
void TQZDataSet::ApplyThroughWriters(TUpdateKind kind)
{
    const QList<TQZUpdateSQL*> writers = UpdateObjects();
    if (writers.isEmpty())
        throw EDataSetError(QStringLiteral("数据集没有更新语句，数据不能保存"));
    bool ran = false;
    // Apply stands on the left of the || so that each writer is called. With the operands the
    // other way round, the writers after the first successful one would be skipped.
    for (TQZUpdateSQL* w : writers)
        ran = w->Apply(*this, kind) || ran;
    if (!ran)
        throw EDataSetError(QStringLiteral("数据集没有可以执行的更新语句，数据不能保存"));
}

// One change through the writers (or the OnUpdateRecord handler), with the
// update-error handler choosing what follows a failure. True when applied,
// false when skipped. When the handler may go on after a failure, each try
// runs in a savepoint of its own, so that PostgreSQL's transaction stays usable.
bool TQZDataSet::ApplyChange(TUpdateKind kind)
{
    // The link is looked up only for a change that runs in a part of its own.
    const bool guarded = OnUpdateError && Database().Backend() == TBackend::PostgreSQL;
    // A new turn is taken only for Retry. Each turn makes its own part, since the one before has
    // been rolled back by then.
    for (;;) {
        std::unique_ptr<TQZTransaction> part;
        if (guarded)
            part = std::make_unique<TQZTransaction>(Database());
        try {
            bool done = true;
            // The handler replaces the writers altogether. An action it leaves untouched stays
            // Fail, so a handler has to set Applied to have its work counted.
            if (OnUpdateRecord) {
                TUpdateAction action = TUpdateAction::Fail;
                OnUpdateRecord(*this, kind, action);
                if (action == TUpdateAction::Skip)
                    done = false;
                else if (action == TUpdateAction::Abort)
                    throw EAbort();
                else if (action == TUpdateAction::Fail)
                    throw EDataSetError(QStringLiteral("数据保存过程发生错误"));
            } else {
                ApplyThroughWriters(kind);
            }
            if (part)
                part->Commit();
            return done;
        } catch (const EDatabaseError& e) {
            // Rolled back before the error handler is called, so that the handler can already use
            // the connection for queries of its own.
            if (part)
                part->Rollback();
            TUpdateAction action = TUpdateAction::Fail;
            DoUpdateError(e, kind, action);
            switch (action) {
            case TUpdateAction::Retry: continue;
            case TUpdateAction::Skip: return false;
            case TUpdateAction::Applied: return true;
            case TUpdateAction::Abort: throw EAbort();
            case TUpdateAction::Fail: throw;
            }
        }
    }
}

// Sends a single change at once, in its own transaction and without reading the cache: the caller
// hands over the packed rows. If ApplyChange throws, the values and writers are released first,
// and tx is left without its Commit.
void TQZDataSet::ApplyOneNow(TUpdateKind kind, const char* values, const char* old,
                             const std::vector<unsigned>* valuesAt, const std::vector<unsigned>* oldAt)
{
    TQZDatabase& db = Database();
    TQZTransaction tx(db);
    m_applyDb = &db;
    // Clears the link on each way out, exceptions included, so that m_applyDb does not outlive
    // this call.
    const auto linkDone = qScopeGuard([this] { m_applyDb = nullptr; });
    BeginApplyValues(values, old, valuesAt, oldAt);
    try {
        ApplyChange(kind);
    } catch (...) {
        EndApplyValues();
        ReleaseWriters();
        throw;
    }
    EndApplyValues();
    ReleaseWriters();
    tx.Commit();
}

// Makes one cached change the source for NewValueOf and OldValueOf and tells its kind. A delete
// uses its old row as both value sets, an insert has no old row, a modify has both. The id must be
// one from m_changes. False means that the row is no longer in the list; nothing is selected then
// and the caller passes over the change. The cursor may move, so ApplyUpdates puts it back at the
// end.
bool TQZDataSet::SelectChange(quint32 id, TUpdateKind* kind)
{
    const TChange& c = m_changes[id];
    *kind = TUpdateKind::Modify;
    const char* values = nullptr;
    const char* old = nullptr;
    if (c.Status == TUpdateStatus::Deleted) {
        *kind = TUpdateKind::Delete;
        values = old = c.Old;
    } else {
        const int at = RecordIndexOfId(id);
        if (at < 0)
            return false;
        values = RowData(at);
        if (c.Status == TUpdateStatus::Inserted)
            *kind = TUpdateKind::Insert;
        else
            old = c.Old;
        // The failing record is the current one while the error handler runs.
        m_cursor = at;
    }
    BeginApplyValues(values, old, c.NewAt.For(values), c.OldAt.For(old));
    m_applyingId = id;
    return true;
}

// Sends changes that share one statement text together and adds to applied the ids that went
// through. There are three outcomes: the whole group fails and its changes are tried one by one,
// all rows are changed, or some rows are reported missing and are settled singly afterwards.
void TQZDataSet::ApplyGroupOfChanges(TQZUpdateSQL& writer, TUpdateKind kind, const QString& text,
                                     const std::vector<quint32>& ids, std::vector<quint32>& applied)
{
    TQZDatabase& db = Database();
    // The writer calls this with an index into ids, not a row id, whenever it needs the values of
    // another change of the group.
    const auto select = [&](int i) {
        EndApplyValues();
        TUpdateKind k = kind;
        SelectChange(ids[size_t(i)], &k);
    };
    std::vector<int> missing;
    {
        // As ApplyChange: where the handler may go on after a failure, the
        // group runs in a part of its own (also where its rows are sent
        // apart, so that the rows before the failing one are undone too).
        std::unique_ptr<TQZTransaction> part;
        if (OnUpdateError && (db.Backend() == TBackend::PostgreSQL || !db.Dialect().GroupsInOneStatement()))
            part = std::make_unique<TQZTransaction>(db);
        try {
            missing = writer.ApplyGroup(*this, kind, text, int(ids.size()), select);
            if (part)
                part->Commit();
        } catch (const EDatabaseError&) {
            // Without an error handler nobody can choose to go on, so the first failure ends the
            // whole apply.
            if (!OnUpdateError)
                throw;
            if (part)
                part->Rollback();
            EndApplyValues();
            // Each change on its own, so that the handler hears of the one that failed.
            for (quint32 id : ids) {
                TUpdateKind k = kind;
                if (!SelectChange(id, &k))
                    continue;
                const bool done = ApplyChange(k);
                EndApplyValues();
                if (done)
                    applied.push_back(id);
            }
            return;
        }
        EndApplyValues();
    }
    // Walks ids and missing side by side, which needs missing in ascending order. With four ids
    // and missing {1, 3}, ids 0 and 2 are added as applied, and 1 and 3 are left for the loop
    // below.
    size_t next = 0;
    for (int i = 0; i < int(ids.size()); ++i) {
        if (next < missing.size() && missing[next] == i) {
            ++next;
            continue;
        }
        applied.push_back(ids[size_t(i)]);
    }
    // The rows the statement did not change, as a lone statement reports them.
    for (const int i : missing) {
        // The change is selected again so that the error handler sees its values and, for a row
        // still in the list, finds it as the current record.
        select(i);
        bool done = false;
        try {
            writer.RaiseNotApplied(*this, kind, text);
        } catch (const EDatabaseError& e) {
            if (!OnUpdateError)
                throw;
            TUpdateAction action = TUpdateAction::Fail;
            DoUpdateError(e, kind, action);
            switch (action) {
            // A retry leaves the group path: the change is sent alone through ApplyChange, which
            // handles any further failures itself.
            case TUpdateAction::Retry: done = ApplyChange(kind); break;
            case TUpdateAction::Skip: break;
            case TUpdateAction::Applied: done = true; break;
            case TUpdateAction::Abort: throw EAbort();
            case TUpdateAction::Fail: throw;
            }
        }
        EndApplyValues();
        if (done)
            applied.push_back(ids[size_t(i)]);
    }
}

// Sends the pending changes in one transaction, in the order of their sequence numbers. The cache
// entries are dropped only after the commit. If an enclosing transaction is open, they are just
// flagged, and its end decides whether they are dropped or become pending again.
void TQZDataSet::ApplyUpdates()
{
    CheckActive();
    // An edit still in the buffer has to be posted first, otherwise it would be missing from the
    // changes gathered below.
    if (IsEditing())
        Post();
    struct TItem {
        quint32 Id;
        quint64 Seq;
    };
    std::vector<TItem> items;
    for (const auto& [id, c] : m_changes)
        if (c.Status != TUpdateStatus::Unmodified && !c.AppliedInTransaction)
            items.push_back({id, c.Seq});
    if (items.empty())
        return;
    // The order of m_changes says nothing about the order of the edits, and statements can depend
    // on each other, such as a delete that must come before an insert reusing the same key.
    std::sort(items.begin(), items.end(), [](const TItem& a, const TItem& b) { return a.Seq < b.Seq; });

    TQZDatabase& db = Database();
    TQZTransaction tx(db);
    m_applyDb = &db;
    const auto linkDone = qScopeGuard([this] { m_applyDb = nullptr; });
    DoBeforeApply();
    std::vector<quint32> applied;
    const int cursorBefore = m_cursor;
    const QList<TQZUpdateSQL*> writers = UpdateObjects();
    // Grouping needs exactly one writer, because several writers each send their own statement per
    // change. It is also off with OnUpdateRecord, which has to be called for each change.
    TQZUpdateSQL* grouper = m_groupedApply && !OnUpdateRecord && writers.size() == 1 ? writers.first() : nullptr;
    try {
        for (size_t i = 0; i < items.size();) {
            TUpdateKind kind = TUpdateKind::Modify;
            if (!SelectChange(items[i].Id, &kind)) {
                ++i;
                continue;
            }
            if (grouper) {
                // The changes that follow and send the same statement go with this one.
                const QString text = grouper->GroupText(*this, kind);
                // An empty text means this change cannot be grouped, so it takes the single path
                // below.
                if (!text.isEmpty()) {
                    std::vector<quint32> group{items[i].Id};
                    size_t j = i + 1;
                    // Collects the unbroken run of changes with the same kind and text; stopping
                    // at the first different one keeps the sequence order. With texts A, A, A, B
                    // the group is the first three, j stops at 3 and the outer loop goes on from
                    // there. Changes whose rows are gone are passed over within the run.
                    for (; j < items.size(); ++j) {
                        EndApplyValues();
                        TUpdateKind next = TUpdateKind::Modify;
                        if (!SelectChange(items[j].Id, &next))
                            continue;
                        if (next != kind || grouper->GroupText(*this, next) != text)
                            break;
                        group.push_back(items[j].Id);
                    }
                    EndApplyValues();
                    if (group.size() >= 2) {
                        ApplyGroupOfChanges(*grouper, kind, text, group, applied);
                        i = j;
                        continue;
                    }
                    // Looking ahead has replaced the selected change, so the first one is selected
                    // again before it is applied alone.
                    SelectChange(items[i].Id, &kind);
                }
            }
            const bool done = ApplyChange(kind);
            EndApplyValues();
            if (done)
                applied.push_back(items[i].Id);
            ++i;
        }
    } catch (...) {
        EndApplyValues();
        ReleaseWriters();
        // The cursor stays on the record that failed, and the scroll signal lets the views follow
        // it there.
        if (m_cursor != cursorBefore)
            EmitScroll();
        throw; // the transaction rolls back; the cache stays as it was
    }
    ReleaseWriters();
    // On success the cursor returns to where the user left it, without a scroll signal, as the
    // moves during the apply were not announced either.
    if (m_cursor != cursorBefore && cursorBefore >= 0 && cursorBefore < RecordCount())
        m_cursor = cursorBefore;
    tx.Commit();
    if (tx.Outermost()) {
        FinishApplied(applied, false);
        return;
    }
    // Inside a longer transaction: the changes count as applied until it ends.
    for (quint32 id : applied)
        m_changes[id].AppliedInTransaction = true;
    // The callbacks can run long after this call, when the data set may already be destroyed; the
    // guarded pointer is null then and they do nothing.
    QPointer<TQZDataSet> self(this);
    TQZTransaction::AfterCommit(db, [self, applied] {
        if (self)
            self->FinishApplied(applied, true);
    });
    TQZTransaction::AfterRollback(db, [self, applied] {
        if (!self)
            return;
        for (quint32 id : applied) {
            // Looked up with find, because the entry may have been removed since the apply, and
            // operator[] would create an empty change for that id.
            auto it = self->m_changes.find(id);
            if (it != self->m_changes.end())
                it->second.AppliedInTransaction = false;
        }
    });
}

// Gives the sorted, distinct display texts that unsent inserts hold in this field and, with
// modifies set, also those of modified rows where the field really changed. Fields of another data
// set or without a stored column give an empty list.
QStringList TQZDataSet::PendingValues(const TQZField& field, bool modifies) const
{
    QStringList values;
    if (field.m_kind != TFieldKind::Data || &field.DataSet() != this)
        return values;
    const int column = field.m_column;
    for (const auto& [id, c] : m_changes) {
        if (c.AppliedInTransaction
            || !(c.Status == TUpdateStatus::Inserted || (modifies && c.Status == TUpdateStatus::Modified)))
            continue;
        const int at = RecordIndexOfId(id);
        if (at < 0)
            continue;
        const char* row = RowData(at);
        // Most modifies of a batch leave the field alone: their bytes are
        // compared, not decoded.
        if (c.Status == TUpdateStatus::Modified) {
            // Equal bytes settle most cases cheaply. When the bytes differ, the decoded values are
            // still compared, since SameStoredValue may count them as equal.
            const auto [now, nowEnd] = PackedValue(row, column);
            const auto [was, wasEnd] = PackedValue(c.Old, column);
            if ((nowEnd - now == wasEnd - was && std::memcmp(now, was, size_t(nowEnd - now)) == 0)
                || SameStoredValue(field, DecodeValue(row, column), DecodeValue(c.Old, column)))
                continue;
        }
        values << field.TextOf(DecodeValue(row, column));
    }
    values.sort();
    values.removeDuplicates();
    return values;
}

// Drops the entries of the applied changes; the rows keep their present values, which become the
// unmodified state. Ids without an entry are ignored.
void TQZDataSet::FinishApplied(const std::vector<quint32>& ids, bool joined)
{
    for (quint32 id : ids) {
        auto it = m_changes.find(id);
        // A row changed again after a joined apply keeps its new change.
        if (it != m_changes.end() && (!joined || it->second.AppliedInTransaction))
            m_changes.erase(it);
    }
    ++m_version;
}

// Removes only the entries with status Unmodified. Pending inserts, modifies and deletes stay in
// the cache.
void TQZDataSet::CommitUpdates()
{
    for (auto it = m_changes.begin(); it != m_changes.end();) {
        if (it->second.Status == TUpdateStatus::Unmodified)
            it = m_changes.erase(it);
        else
            ++it;
    }
}

// Forgets the change of the current row whatever its status, and keeps the row's present values.
// Does nothing during an edit.
void TQZDataSet::CommitRecordUpdate()
{
    if (m_cursor < 0 || m_cursor >= RecordCount() || IsEditing())
        return;
    m_changes.erase(m_rows[size_t(m_cursor)].Id);
}

// Takes the whole cache back in memory, without touching the database: inserted rows go, modified
// rows get their old data, deleted rows return. The views get one reset instead of a signal per
// row.
void TQZDataSet::CancelUpdates()
{
    if (!Active())
        return;
    if (IsEditing())
        Cancel();
    if (m_changes.empty())
        return;
    // Kept by row id because positions shift while rows are removed and put back. If the marked
    // row was a cancelled insert, it is not found and the clamped cursor stands.
    const TQZBookmark mark = GetBookmark();
    emit AboutToReset();
    // Deleted rows come back where they were, the last deleted first: each
    // goes back into the list as it stood when that row left it (rows
    // deleted one after another at one place come back in their order).
    struct TRestore {
        quint64 Seq;
        int At;
        TRow Row;
    };
    std::vector<TRestore> restore;
    for (auto it = m_changes.begin(); it != m_changes.end(); ++it) {
        const TChange& c = it->second;
        if (c.Status == TUpdateStatus::Deleted)
            restore.push_back({c.Seq, c.DeletedAt, TRow{c.Old, it->first}});
    }
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        const auto c = m_changes.find(it->Id);
        if (c == m_changes.end()) {
            ++it;
            continue;
        }
        if (c->second.Status == TUpdateStatus::Inserted) {
            it = m_rows.erase(it);
            continue;
        }
        if (c->second.Status == TUpdateStatus::Modified && c->second.Old)
            it->Data = c->second.Old;
        ++it;
    }
    // Example: from A, B, C, row A is deleted at 0 and then B, also at 0. Undoing B first gives B,
    // C, and undoing A then gives A, B, C. In the other order the result would be B, A, C.
    std::sort(restore.begin(), restore.end(), [](const TRestore& a, const TRestore& b) { return a.Seq > b.Seq; });
    // The position is clamped to the present length, so a place beyond the end appends the row.
    for (const TRestore& r : restore)
        m_rows.insert(m_rows.begin() + qBound(0, r.At, RecordCount()), r.Row);
    RowsMoved();
    m_changes.clear();
    ++m_version;
    m_cursor = m_rows.empty() ? -1 : qBound(0, m_cursor, RecordCount() - 1);
    emit Reset();
    if (mark.IsValid())
        if (const int at = RecordIndexOfId(mark.RowId); at >= 0)
            m_cursor = at;
    m_eof = m_rows.empty();
    EmitScroll();
}

// Undoes the cached change of the current row: an insert disappears, a modify gets its old data
// back. A deleted row cannot be current, so RevertUpdate brings those back by bookmark.
void TQZDataSet::RevertRecord()
{
    if (IsEditing())
        Cancel();
    if (m_cursor < 0 || m_cursor >= RecordCount())
        return;
    TRow& r = m_rows[size_t(m_cursor)];
    const auto it = m_changes.find(r.Id);
    if (it == m_changes.end())
        return;
    if (it->second.Status == TUpdateStatus::Inserted) {
        const int at = m_cursor;
        emit RowsAboutToBeRemoved(at, at);
        m_rows.erase(m_rows.begin() + at);
        RowsMoved();
        m_changes.erase(it);
        emit RowsRemoved(at, at);
        // The row that moved up becomes current, or the new last one: with three rows, removing
        // index 2 gives 1, and removing the only row gives -1.
        m_cursor = qMin(at, RecordCount() - 1);
        EmitScroll();
    } else if (it->second.Status == TUpdateStatus::Modified) {
        r.Data = it->second.Old;
        m_changes.erase(it);
        EmitData(nullptr);
        EmitRowChanged(m_cursor);
    }
    ++m_version;
}

void TQZDataSet::ForgetUpdate(const TQZBookmark& row)
{
    if (row.IsValid())
        m_changes.erase(row.RowId);
}

// Turns a posted but unsent insert back into the record being inserted, so that editing can go on.
// An insert already sent in the open transaction is refused, since posting it again would send it
// twice.
bool TQZDataSet::ResumeInsert(const TQZBookmark& row)
{
    if (!row.IsValid() || !Active() || IsEditing())
        return false;
    const auto it = m_changes.find(row.RowId);
    if (it == m_changes.end() || it->second.Status != TUpdateStatus::Inserted || it->second.AppliedInTransaction)
        return false;
    const int at = RecordIndexOfId(row.RowId);
    if (at < 0)
        return false;
    // This pointer is still read after the row and its change are erased, so erasing them must not
    // free the packed bytes.
    const char* data = m_rows[size_t(at)].Data;
    m_changes.erase(it);
    m_rows.erase(m_rows.begin() + at);
    RowsMoved();
    // The grids keep their rows: the record leaves the rows and is the one
    // being inserted at the same place.
    m_insertAt = at;
    m_cursor = qMin(m_cursorBeforeInsert, RecordCount() - 1);
    if (m_cursor < 0 && !m_rows.empty())
        m_cursor = 0;
    BeginBuffer(nullptr);
    for (int c = 0; c < m_storedColumns; ++c)
        SetBufferValue(c, DecodeValue(data, c));
    // The buffer was filled from a posted record, so it counts as modified although the user has
    // typed nothing since.
    m_modified = true;
    m_bof = m_eof = false;
    ++m_version;
    SetState(TDataSetState::Insert);
    EmitData(nullptr);
    EmitRowChanged(at);
    return true;
}

void TQZDataSet::RevertUpdate(const TQZBookmark& row)
{
    if (!row.IsValid() || IsEditing())
        return;
    const auto it = m_changes.find(row.RowId);
    if (it == m_changes.end())
        return;
    // Copied, because the entry is erased before its old data and position are used.
    const TChange c = it->second;
    if (c.Status == TUpdateStatus::Deleted) {
        m_changes.erase(it);
        const int at = qBound(0, c.DeletedAt, RecordCount());
        emit RowsAboutToBeInserted(at, at);
        // The row returns under its former id, so existing bookmarks find it again.
        m_rows.insert(m_rows.begin() + at, TRow{c.Old, row.RowId});
        RowsMoved();
        emit RowsInserted(at, at);
        m_cursor = at;
        m_eof = m_bof = false;
        ++m_version;
        EmitScroll();
        return;
    }
    if (const int i = RecordIndexOfId(row.RowId); i >= 0) {
        // RevertRecord works on the current row, so the cursor is moved there for the call and put
        // back afterwards if the position still exists.
        const int saved = m_cursor;
        m_cursor = i;
        RevertRecord();
        if (saved >= 0 && saved < RecordCount())
            m_cursor = saved;
    }
}

// ---------------------------------------------------------------------------
// Several caches in one transaction

void ApplyUpdates(TQZDatabase& database, const QList<TQZDataSet*>& dataSets)
{
    // This outer transaction turns those opened by the data sets into inner ones, provided they
    // use the same database, so their changes are only flagged until it ends. If the second data
    // set throws, the first one's changes are rolled back too and become pending again. The list
    // order is the order of sending: a master belongs before its details when both have inserts.
    TQZTransaction tx(database);
    for (TQZDataSet* ds : dataSets)
        if (ds)
            ds->ApplyUpdates();
    tx.Commit();
}
