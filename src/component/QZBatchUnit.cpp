#include "QZBatchUnit.h"

#include "QZMsgUnit.h"

#include "QZTransaction.h"

#include <QScopeGuard>

#include <optional>

namespace {

// Ends a grouped run that failed: no edit left open, no pending change left
// to go out later through the list's own writer.
void Unwind(TQZQuery& list)
{
    if (list.IsEditing())
        list.Cancel();
    if (list.Active() && list.UpdatesPending())
        list.CancelUpdates();
}

} // namespace

// --- progress -----------------------------------------------------------------------------

void TBatchProgress::Begin(const QString& caption, TOptionKind kind, int rows, bool canStop)
{
    m_thread.SetCaption(caption);
    m_thread.SetKind(kind);
    m_thread.SetProgressBar1(true);
    m_thread.SetMax1(rows);
    m_thread.CanStop = canStop;
    m_thread.Start();
    m_thread.SetMax1(rows);
    m_thread.SetPosition1(0);
}

void TBatchProgress::End() { m_thread.Stop(); }

void TBatchProgress::Position(int ordinal) { m_thread.SetPosition1(ordinal); }

bool TBatchProgress::Canceled() { return m_thread.GetCanceled(); }

// --- the loops ----------------------------------------------------------------------------

int ListedRows(const TQZQuery& list) { return list.Active() ? list.RecordCount() : 0; }

bool HasRowsToMove(const TQZQuery& list)
{
    if (ListedRows(list) > 0 && !list.FieldByName(QStringLiteral("REGION_RECORD_ID")).AsString().isEmpty())
        return true;
    ShowMsg(QStringLiteral("没有要移动的房产记录"));
    return false;
}

TBatchResult RunGroupedChanges(TQZQuery& list, TBatchProgress& progress, const std::function<bool()>& change,
                               TQZUpdateSQL* writer, const std::function<void()>& afterApply)
{
    const auto apply = [&] {
        list.ApplyUpdates();
        if (afterApply)
            afterApply();
    };
    TBatchResult result;
    TQZUpdateSQL* own = list.UpdateObject();
    const int count = ListedRows(list);
    if (writer)
        list.SetUpdateObject(writer);
    list.DisableControls();
    // Quiet edits: no status rules, no checks.
    TQueryFlags quiet(list, TQueryFlags::ProgramEdit);
    // Each group goes in a few statements of many rows (on SQLite row by row
    // through one kept statement), and on a server its commit begins the
    // next group's transaction.
    const bool grouped = list.GroupedApply();
    list.SetGroupedApply(true);
    std::optional<TQZTransactionChain> chain;
    if (list.Active())
        chain.emplace(list.Database());
    auto restore = qScopeGuard([&] {
        list.SetGroupedApply(grouped);
        list.SetUpdateObject(own);
        list.EnableControls();
    });
    try {
        if (count > 0)
            list.First();
        int group = 0;
        for (int ordinal = 1; ordinal <= count; ++ordinal) {
            if (progress.Canceled()) {
                result.Stopped = true;
                break;
            }
            progress.Position(ordinal);
            if (change())
                ++result.Changed;
            if (++group >= kBatchGroup) {
                group = 0;
                if (ordinal == count && chain)
                    chain->Last();
                apply();
            }
            list.Next();
        }
        if (chain)
            chain->Last();
        if (list.Active())
            apply();
    } catch (...) {
        Unwind(list);
        throw;
    }
    return result;
}

TBatchResult RunListedDeletes(TQZQuery& list, TBatchProgress& progress, const std::function<bool(int row)>& remove)
{
    TBatchResult result;
    const int count = ListedRows(list);
    list.DisableControls();
    auto restore = qScopeGuard([&] { list.EnableControls(); });
    // A deleted row leaves the list, the next row taking its place: the
    // index only moves on past a row that stays.
    int row = 0;
    for (int ordinal = 1; ordinal <= count && row < list.RecordCount(); ++ordinal) {
        progress.Position(ordinal);
        if (remove(row))
            ++result.Changed;
        else
            ++row;
        if (ordinal % kBatchGroup == 0)
            progress.Canceled();
    }
    return result;
}

void DropListedRow(TQZQuery& list, int row)
{
    list.SetRecNo(row + 1);
    const TQZBookmark mark = list.GetBookmark();
    list.Delete();
    list.ForgetUpdate(mark);
}
