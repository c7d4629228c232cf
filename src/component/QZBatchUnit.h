#pragma once
// What the batch commands of the list windows share (the room list's and
// the viewing-client list's verify, move and delete): the progress window
// as a batch drives it, and the two loops over the listed rows.
//
// A grouped run edits the listed rows in list order into the list's cache
// of changes and sends the cache after every kBatchGroup rows, at a stop and
// after the last row; each send is one transaction (ApplyUpdates). When a
// row's change or a send fails, the group being sent is rolled back, the
// list is left with no row in edit and nothing pending (so no later save
// sends it), the caller's writer is restored and the error goes on to the
// caller: the groups sent before stay written, as after "停止".
//
// A delete run offers the listed rows one by one to the caller's delete,
// which deletes the row into the list's cache when it may go; the cache is
// sent through the run's writer after every kBatchGroup deleted rows and at
// the end, a group in one transaction (its rows a few statements of many
// rows, TQZUpdateSQL::DeleteWith and LockBeforeDelete). A group that cannot
// be sent is rolled back whole: its rows come back to their places in the
// list as they are stored, and the run goes on with the next group.
#include "QZQueryUnit.h"
#include "QZThreadUnit.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

inline constexpr int kBatchGroup = 100;

// The caller's progress window as a batch drives it: bar 1 counts the rows
// (the position is the row's ordinal, 1 for the first), "停止" is polled
// once per row.
class TBatchProgress {
public:
    explicit TBatchProgress(TQZThread& thread) : m_thread(thread) {}
    virtual ~TBatchProgress() = default;

    void Begin(const QString& caption, TOptionKind kind, int rows, bool canStop);
    void End();
    virtual void Position(int ordinal);
    // Lets the window repaint and see "停止"; whether it was pressed.
    virtual bool Canceled();

    TQZThread& Thread() const { return m_thread; }

private:
    TQZThread& m_thread;
};

struct TBatchResult {
    int Changed = 0;     // rows written (or deleted)
    bool Stopped = false;
    // Rows left as they were, one line each, for the message window.
    QStringList Refused;
};

// The rows of the list (0 when it is closed).
int ListedRows(const TQZQuery& list);

// Whether the list has rows to move (rows with a region): else
// "没有要移动的房产记录" is shown.
bool HasRowsToMove(const TQZQuery& list);

// Every listed row once, in list order: `change` edits the current row into
// the cache when it has to (true: it did); the cache is sent after every
// kBatchGroup rows (changed or not), at a stop and at the end; `afterApply`
// runs after each send. With `writer`, the list writes through it for the
// run. The list's controls do not follow it while the run lasts.
TBatchResult RunGroupedChanges(TQZQuery& list, TBatchProgress& progress, const std::function<bool()>& change,
                               TQZUpdateSQL* writer = nullptr, const std::function<void()>& afterApply = {});

// While it lives, a change of `kind` that the list's writer does not find
// as it was read (EUpdateNotApplied: another workstation changed or deleted
// the row) is skipped, `skipped` hearing of it with its change selected;
// any other error goes to the list's own update-error handler.
class TSkipRowsNotFound {
public:
    TSkipRowsNotFound(TQZQuery& list, TUpdateKind kind, std::function<void(TQZDataSet&)> skipped);
    ~TSkipRowsNotFound();
    TSkipRowsNotFound(const TSkipRowsNotFound&) = delete;
    TSkipRowsNotFound& operator=(const TSkipRowsNotFound&) = delete;

private:
    TQZQuery& m_list;
    TQZDataSet::TUpdateErrorEvent m_own;
};

// Every listed row once, in list order: `remove` deletes the current row
// into the cache when it may go (true: it did, and the next row takes its
// place). The list writes through `writer` for the run. A row the writer
// does not find as it was listed stays: `skipped` hears of it (its change
// selected) and, once its group is sent and `afterApply` has run, it comes
// back to its place in the list. The window repaints once every
// kBatchGroup rows. Changed counts the rows that went.
TBatchResult RunGroupedDeletes(TQZQuery& list, TBatchProgress& progress, const std::function<bool()>& remove,
                               TQZUpdateSQL& writer, const std::function<void(TQZDataSet&)>& skipped,
                               const std::function<void()>& afterApply = {});

// A listed row that another workstation changed or deleted since the list
// was read, named in TBatchResult::Refused as "<the row>：" and this.
inline const QString kDeleteRowChanged = QStringLiteral("已被其它用户修改或删除");

// The rows a run left as they were, one line each, in the message window
// (nothing when there are none).
void ShowRefusedRows(const TBatchResult& result, QWidget* owner);
