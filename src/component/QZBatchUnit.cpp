#include "QZBatchUnit.h"

#include "ErrorMsgFormUnit.h"
#include "QZModalRunner.h"
#include "QZMsgUnit.h"

#include "QZTransaction.h"

#include <QScopeGuard>

#include <optional>

namespace {

// What a grouped run sets on the list while it lasts, and puts back: the
// run's writer, controls that do not follow it, quiet edits, changes sent
// a group at a time, and on a server each group's commit beginning the next
// group's transaction.
class TGroupedRun {
public:
    TGroupedRun(TQZQuery& list, TQZUpdateSQL* writer)
        : m_list(list), m_own(list.UpdateObject()), m_grouped(list.GroupedApply()),
          m_quiet(list, TQueryFlags::ProgramEdit)
    {
        if (writer)
            list.SetUpdateObject(writer);
        list.DisableControls();
        list.SetGroupedApply(true);
        if (list.Active())
            m_chain.emplace(list.Database());
    }
    ~TGroupedRun()
    {
        m_list.SetGroupedApply(m_grouped);
        m_list.SetUpdateObject(m_own);
        m_list.EnableControls();
    }
    // The next commit is the run's last.
    void Last()
    {
        if (m_chain)
            m_chain->Last();
    }

private:
    TQZQuery& m_list;
    TQZUpdateSQL* m_own;
    bool m_grouped;
    TQueryFlags m_quiet;
    std::optional<TQZTransactionChain> m_chain;
};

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
    const int count = ListedRows(list);
    TGroupedRun run(list, writer);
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
                if (ordinal == count)
                    run.Last();
                apply();
            }
            list.Next();
        }
        run.Last();
        if (list.Active())
            apply();
    } catch (...) {
        Unwind(list);
        throw;
    }
    return result;
}

TSkipRowsNotFound::TSkipRowsNotFound(TQZQuery& list, TUpdateKind kind, std::function<void(TQZDataSet&)> skipped)
    : m_list(list), m_own(list.OnUpdateError)
{
    list.OnUpdateError = [kind, skipped = std::move(skipped), own = m_own](TQZDataSet& ds, const EDatabaseError& error,
                                                                         TUpdateKind k, TUpdateAction& action) {
        if (k != kind || !dynamic_cast<const EUpdateNotApplied*>(&error)) {
            if (own)
                own(ds, error, k, action);
            return;
        }
        skipped(ds);
        action = TUpdateAction::Skip;
    };
}

TSkipRowsNotFound::~TSkipRowsNotFound() { m_list.OnUpdateError = m_own; }

TBatchResult RunGroupedDeletes(TQZQuery& list, TBatchProgress& progress, const std::function<bool()>& remove,
                               TQZUpdateSQL& writer, const std::function<void(TQZDataSet&)>& skipped,
                               const std::function<void()>& afterApply)
{
    TBatchResult result;
    const int count = ListedRows(list);
    if (count == 0)
        return result;
    TGroupedRun run(list, &writer);
    QList<TQZBookmark> stayed;
    TSkipRowsNotFound skip(list, TUpdateKind::Delete, [&](TQZDataSet& ds) {
        stayed << ds.ApplyingRow();
        if (skipped)
            skipped(ds);
    });
    // A deleted row leaves the list, the next row taking its place: the
    // index only moves on past a row that stays, and past the rows of a
    // group that come back.
    int row = 0, group = 0;
    const auto send = [&] {
        const int listed = list.RecordCount();
        try {
            list.ApplyUpdates();
        } catch (const std::exception&) {
            // Rolled back: the group's rows are stored as they were.
            Unwind(list);
        }
        if (afterApply)
            afterApply();
        // The last deleted first, so that each comes back to its place.
        for (auto row = stayed.crbegin(); row != stayed.crend(); ++row)
            list.RevertUpdate(*row);
        stayed.clear();
        const int back = list.RecordCount() - listed;
        row += back;
        result.Changed -= back;
        group = 0;
    };
    try {
        for (int ordinal = 1; ordinal <= count && row < list.RecordCount(); ++ordinal) {
            progress.Position(ordinal);
            list.SetRecNo(row + 1);
            if (!remove()) {
                ++row;
            } else {
                ++result.Changed;
                if (++group >= kBatchGroup) {
                    // With no row left after it, the group's commit is the run's last.
                    if (row >= list.RecordCount())
                        run.Last();
                    send();
                }
            }
            if (ordinal % kBatchGroup == 0)
                progress.Canceled();
        }
        run.Last();
        send();
    } catch (...) {
        Unwind(list);
        throw;
    }
    return result;
}

void ShowRefusedRows(const TBatchResult& result, QWidget* owner)
{
    if (result.Refused.isEmpty())
        return;
    TErrorMsgForm errors(owner);
    for (const QString& line : result.Refused)
        errors.AddLine(line);
    RunModal(errors);
}
